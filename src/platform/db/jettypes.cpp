// Field types of the engine and the declared SQLite types that carry them.
#include "platform/db/dao.h"
#include "platform/db/daocore.h"

#include <QHash>

#include <QRegularExpression>

#include <utility>

namespace dao {

// Folds a name for case-insensitive lookup. ASCII-only strings are lower-cased in place by adding
// 0x20 to A–Z, and returned untouched when they hold no capital. Other strings first have Unicode
// full-width ASCII forms and the ideographic space mapped to plain ASCII, then are case-folded, so
// "ＡＢ" and "ab" both fold to "ab".
QString FoldName(QString s)
{
    // Most names and keys are ASCII: folded in place, and not copied at all
    // when there is nothing to fold.
    bool ascii = true, upper = false;
    for (const QChar c : std::as_const(s)) {
        // ascii stays true only while every character is below 0x80; upper records whether any A–Z
        // occurs.
        ascii = ascii && c.unicode() < 0x80;
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (ascii) {
        if (upper)
            for (QChar& c : s)
                if (c >= u'A' && c <= u'Z')
                    c = QChar(c.unicode() + 0x20);
        return s;
    }
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // U+FF01..U+FF5E sit at a fixed offset from '!'..'~', so subtracting 0xFF01 and adding
        // 0x21 gives the ASCII character: U+FF21 becomes 0x41, 'A'.
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    // Folding after the mapping lets the full-width capitals fold as well.
    return std::move(s).toCaseFolded();
}

// Byte size of each fixed-width type. Text defaults to 50 characters, and Memo's 0 means no fixed
// size. A value outside the enum also gives 0.
int DefaultSize(DataType type)
{
    switch (type) {
    case dbBoolean: return 1;
    case dbByte: return 1;
    case dbInteger: return 2;
    case dbLong: return 4;
    case dbCurrency: return 8;
    case dbSingle: return 4;
    case dbDouble: return 8;
    case dbDate: return 8;
    case dbText: return 50;
    case dbMemo: return 0;
    }
    return 0;
}

// Each name starts with a word that TypeFromDeclared matches by prefix, so the type survives a
// round trip. A trailing INTEGER or REAL gives SQLite's usual affinity for that storage. Text with
// a size of 0 or less is written as VARCHAR(50).
QString DeclaredType(DataType type, int size, bool counter)
{
    switch (type) {
    case dbBoolean: return QStringLiteral("BOOLEAN INTEGER");
    case dbByte: return QStringLiteral("TINYINT");
    case dbInteger: return QStringLiteral("SMALLINT");
    case dbLong: return counter ? QStringLiteral("COUNTER INTEGER") : QStringLiteral("INTEGER");
    case dbCurrency: return QStringLiteral("CURRENCY REAL");
    case dbSingle: return QStringLiteral("FLOAT");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    case dbText: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 50);
    case dbMemo: return QStringLiteral("LONGTEXT");
    }
    return QString();
}

// The declaration is upper-cased, so matching ignores case. The order of the tests matters: the
// boolean, counter, byte, smallint, currency and date prefixes come before the broad "contains
// INT" test. That keeps "SMALLINT" as Integer rather than Long, and keeps the counter flag on
// "COUNTER INTEGER".
JetType TypeFromDeclared(const QString& declaredIn)
{
    JetType t;
    const QString d = declaredIn.trimmed().toUpper();
    static const QRegularExpression sizeRe(QStringLiteral("\\((\\d+)"));
    auto m = sizeRe.match(d);
    // The first parenthesised number is the size, e.g. "VARCHAR(80)" gives 80. Only the text
    // branch uses it.
    const int size = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (d.startsWith(u"BOOLEAN") || d.startsWith(u"BIT") || d.startsWith(u"YESNO") || d.startsWith(u"LOGICAL")) {
        t.type = dbBoolean;
    } else if (d.startsWith(u"COUNTER") || d.startsWith(u"AUTOINCREMENT")) {
        t.type = dbLong;
        t.counter = true;
    } else if (d.startsWith(u"TINYINT") || d.startsWith(u"BYTE")) {
        t.type = dbByte;
    } else if (d.startsWith(u"SMALLINT") || d.startsWith(u"SHORT")) {
        t.type = dbInteger;
    } else if (d.startsWith(u"CURRENCY") || d.startsWith(u"MONEY")) {
        t.type = dbCurrency;
    } else if (d.startsWith(u"DATE") || d.startsWith(u"TIME")) {
        t.type = dbDate;
    } else if (d.contains(u"INT") || d.startsWith(u"LONG INT")) {
        t.type = dbLong;
    } else if (d.startsWith(u"FLOAT") || d.startsWith(u"SINGLE") || d.startsWith(u"REAL")) {
        t.type = dbSingle;
    } else if (d.contains(u"DOUB") || d.contains(u"REAL") || d.contains(u"NUMERIC") || d.contains(u"DECIMAL")) {
        t.type = dbDouble;
    } else if (d.startsWith(u"LONGTEXT") || d.startsWith(u"MEMO") || d == u"TEXT" || d.contains(u"CLOB")) {
        t.type = dbMemo;
    } else if (d.contains(u"CHAR") || d.startsWith(u"TEXT")) {
        t.type = dbText;
        // Text without a size gets 255, not the 50 that DeclaredType writes. It returns early so
        // DefaultSize does not overwrite the size.
        t.size = size > 0 ? size : 255;
        return t;
    } else {
        // An empty declaration also lands here.
        t.type = dbMemo;   // undeclared: any value
    }
    t.size = DefaultSize(t.type);
    return t;
}

// Per-thread cache keyed by the raw declaration bytes, so each distinct declaration is parsed once
// per thread. A null pointer is treated as the empty declaration, which maps to Memo.
const JetType& detail::declaredType(const char* declared)
{
    thread_local QHash<QByteArray, JetType> known;
    const QByteArray key(declared ? declared : "");
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, TypeFromDeclared(QString::fromUtf8(key)));
    return *it;
}

// Strips one leading ':', '@' or '$', then one enclosing pair of brackets, and folds the rest. So
// ":[Order Date]" and "order date" give the same key. Each call appends an entry, even for a name
// already set.
Params& Params::set(const QString& name, const QVariant& value)
{
    QString n = name;
    if (n.startsWith(u':') || n.startsWith(u'@') || n.startsWith(u'$'))
        n = n.mid(1);
    if (n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2);
    m_named.emplace_back(FoldName(n), value);
    return *this;
}

FieldInfo& TableDef::CreateField(const QString& name, DataType type, int size)
{
    FieldInfo f;
    f.name = name;
    f.type = type;
    // A size of 0 or less takes the type's default, e.g. Text gets 50.
    f.size = size > 0 ? size : DefaultSize(type);
    m_fields.push_back(f);
    return m_fields.back();
}

// Long with the counter flag, which DeclaredType writes as "COUNTER INTEGER".
FieldInfo& TableDef::CreateCounter(const QString& name)
{
    FieldInfo& f = CreateField(name, dbLong);
    f.counter = true;
    return f;
}

IndexInfo& TableDef::CreateIndex(const QString& name, const QStringList& fields, bool primary, bool unique)
{
    IndexInfo i;
    i.name = name;
    i.fields = fields;
    i.primary = primary;
    // A primary index is always unique.
    i.unique = unique || primary;
    m_indexes.push_back(i);
    return m_indexes.back();
}

} // namespace dao
