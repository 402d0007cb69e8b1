#pragma once
// SQL text handling inside the database layer: tokens, name resolution
// against the schema and the engine forms accepted in SQL text.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace dao::detail {

struct Token {
    enum Kind { Space, Ident, Bracket, Quoted, String, Number, Param, Punct, Comment };
    Kind kind;
    QString text;   // as written
    QString name() const;  // identifier without its quotes
    bool isName() const { return kind == Ident || kind == Bracket || kind == Quoted; }
    bool isWord(const char* w) const { return kind == Ident && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
};

std::vector<Token> tokenize(const QString& sql);

// Folded name -> stored name.
using NameMap = QHash<QString, QString>;

struct Declared {
    QString name;   // folded
    QString type;   // as written (Long, Text, ...)
};

struct Resolved {
    QString sql;                    // text for SQLite
    std::vector<Declared> declared; // PARAMETERS clause, in order
    QStringList bracketParams;      // further [names] taken as parameters (folded)
};

// Rewrites sql for SQLite: names of tables and columns to their stored
// form, the PARAMETERS clause to named parameters, True/False to -1/0,
// "DELETE * FROM", Left(/Right( to the layer's functions, then jetForms. queryMode takes an undeclared [name] that names nothing in
// the schema as a parameter as well.
Resolved resolveSql(const QString& sql, const NameMap& tables, const NameMap& columns, bool queryMode);

// Rewrites a criterion of a recordset search: field names (qualified or not)
// to the aliases given in fields (folded field name -> alias).
QString resolveCriteria(const QString& criteria, const NameMap& fields);

// The engine's forms SQLite reads otherwise, on resolved SQL: "a & b" becomes
// vb_cat(a, b), DISTINCTROW goes, and texts (literals, text functions, joined
// texts) take the collation JET.
QString jetForms(const QString& sql);

QString quoteName(const QString& name);   // [name]
QString bindName(const QString& folded);  // :name form used for parameters

// The first table named after the outermost FROM, and the alias it goes by.
// Empty when the statement is not a plain SELECT that rows can be written
// back through (DISTINCT, GROUP BY, UNION, aggregates...).
struct BaseTable {
    QString table;
    QString alias;
    int selectEnd = -1;   // character offset just after SELECT
};
BaseTable findBaseTable(const QString& resolvedSql);

// The items of the outermost select list: "*" and "t.*" are stars, a bare
// "t.field" (no alias) gives its qualifier t; anything else neither.
struct SelectItem {
    QString qualifier;
    bool star = false;
};
std::vector<SelectItem> selectItems(const QString& resolvedSql);

} // namespace dao::detail
