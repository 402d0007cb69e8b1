/*
 * Rewrites SQL and filter text written in the engine's dialect into SQL that SQLite accepts, and
 * reads the shape of simple SELECTs. tokenize splits text into tokens whose texts join back into
 * the input, except that double-quoted texts become single-quoted, and every other function walks
 * that list. resolveSql and resolveCriteria map names through the given maps, turn parameters into
 * ":name" binds and rename functions whose names SQLite reads as keywords. They then hand their
 * output to jetForms, which adds the JET collation, drops DISTINCTROW and turns "&" runs into
 * vb_cat calls. findBaseTable and selectItems only inspect a query.
 */
#include "platform/db/sqltext.h"

#include "platform/db/dao.h"

#include <QSet>

namespace dao::detail {

QString Token::name() const
{
    // For "[Order Date]" this gives "Order Date"; Bracket and Quoted tokens lose their first and
    // last characters, and every other kind gives its text as is.
    if (kind == Bracket || kind == Quoted) {
        QString inner = text.mid(1, text.size() - 2);
        if (kind == Quoted)
            inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return inner;
    }
    return text;
}

static bool identStart(QChar c)
{
    // Code points from U+3000 up that are neither spaces nor punctuation also start a name, so
    // ideographic names tokenize as one Ident.
    return c.isLetter() || c == u'_' || (c.unicode() >= 0x3000 && !c.isSpace() && c.unicode() != 0x3000 && !c.isPunct());
}

static bool identPart(QChar c)
{
    // Digits and '$' may follow the first character, so "a1$" is one Ident, while "1a" starts a
    // Number.
    return identStart(c) || c.isDigit() || c.isNumber() || c == u'$';
}

std::vector<Token> tokenize(const QString& sql)
{
    // Each token's text is an exact slice of sql, so callers copy untouched tokens and get the
    // original text back.
    std::vector<Token> out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        int j = i + 1;
        Token::Kind kind = Token::Punct;
        // A character that matches no case becomes a one-character Punct, so ">=" is two tokens.
        // isComparison and the "&" handling rely on that.
        if (c.isSpace()) {
            while (j < n && sql[j].isSpace())
                ++j;
            kind = Token::Space;
        } else if (c == u'\'') {
            kind = Token::String;
            while (j < n) {
                if (sql[j] == u'\'') {
                    // A doubled quote is an escaped quote inside the text. An unterminated text
                    // runs to the end of the input.
                    if (j + 1 < n && sql[j + 1] == u'\'') { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
        } else if (c == u'"') {
            // The engine reads a double-quoted text as a text, never as a name.
            kind = Token::String;
            QString inner;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { inner += c; j += 2; continue; }
                    ++j;
                    break;
                }
                // A single quote inside is doubled, so "it's" is emitted as 'it''s', while a
                // doubled "" becomes one double quote.
                inner += sql[j] == u'\'' ? QStringLiteral("''") : QString(sql[j]);
                ++j;
            }
            out.push_back(Token{kind, u'\'' + inner + u'\''});
            i = j;
            continue;
        } else if (c == u'`') {
            kind = Token::Quoted;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
        } else if (c == u'[') {
            kind = Token::Bracket;
            // A bracketed name has no escape: the first ']' ends it, and an unclosed '[' runs to
            // the end.
            while (j < n && sql[j] != u']')
                ++j;
            if (j < n)
                ++j;
        } else if (c == u'-' && j < n && sql[j] == u'-') {
            kind = Token::Comment;
            while (j < n && sql[j] != u'\n')
                ++j;
        } else if (c == u'/' && j < n && sql[j] == u'*') {
            kind = Token::Comment;
            j = sql.indexOf(QStringLiteral("*/"), j + 1);
            j = j < 0 ? n : j + 2;
        } else if (c.unicode() < 128 && c.isDigit()) {
            kind = Token::Number;
            // ASCII letters, digits and dots extend a number, so "1.5", "1e5" and "0x1F" are
            // single tokens, while "1e-5" splits at the '-'.
            while (j < n && (sql[j].unicode() < 128 && (sql[j].isLetterOrNumber() || sql[j] == u'.')))
                ++j;
        } else if (c == u'?') {
            kind = Token::Param;
            while (j < n && sql[j].unicode() < 128 && sql[j].isDigit())
                ++j;
        } else if ((c == u':' || c == u'@' || c == u'$') && j < n && identPart(sql[j])) {
            kind = Token::Param;
            while (j < n && identPart(sql[j]))
                ++j;
        } else if (identStart(c)) {
            kind = Token::Ident;
            while (j < n && identPart(sql[j]))
                ++j;
        }
        out.push_back(Token{kind, sql.mid(i, j - i)});
        i = j;
    }
    return out;
}

QString quoteName(const QString& name)
{
    return u'[' + name + u']';
}

QString bindName(const QString& folded)
{
    // Every use of the same folded name yields the same bind name, so one bound value fills all of
    // them.
    return u':' + folded;
}

static int nextSolid(const std::vector<Token>& t, size_t from)
{
    for (size_t k = from; k < t.size(); ++k)
        if (t[k].kind != Token::Space && t[k].kind != Token::Comment)
            return int(k);
    return -1;
}

static int prevSolid(const std::vector<Token>& t, int from)
{
    for (int k = from; k >= 0; --k)
        if (t[k].kind != Token::Space && t[k].kind != Token::Comment)
            return k;
    return -1;
}

// Functions whose names SQLite reads as keywords go by the layer's names.
static QString functionName(const Token& tok)
{
    if (tok.isWord("LEFT"))
        return QStringLiteral("vb_left");
    if (tok.isWord("RIGHT"))
        return QStringLiteral("vb_right");
    if (tok.isWord("ISNULL"))
        return QStringLiteral("vb_isnull");
    return tok.text;
}

static QString renamed(const Token& tok, const QString& stored)
{
    // The author's spelling is kept when it already names the stored name exactly; otherwise the
    // stored name is bracketed.
    if (tok.name() == stored)
        return tok.text;
    return quoteName(stored);
}

// The engine's words SQLite reads otherwise: True and False are -1 and 0.
// True when the word at k (an unqualified identifier) was written to out.
static bool rewriteJetWord(const std::vector<Token>& t, size_t& k, QString& out)
{
    const Token& tok = t[k];
    // Only TRUE and FALSE are rewritten, to the runtime's -1 and 0; k is neither read past nor
    // moved.
    if (tok.isWord("TRUE")) {
        out += QStringLiteral("-1");
        return true;
    }
    if (tok.isWord("FALSE")) {
        out += QStringLiteral("0");
        return true;
    }
    return false;
}

// ------------------------------------------------------------ engine forms

namespace {

// Words that end an operand of "&" (the engine's "&" binds more loosely than
// arithmetic and more tightly than comparison).
bool isBoundaryWord(const Token& t)
{
    // Compared through isWord and only for Ident tokens, so a quoted or bracketed name that spells
    // one of these is not a boundary.
    static const char* words[] = {"AND", "OR", "NOT", "LIKE", "IS", "IN", "BETWEEN", "SELECT", "FROM", "WHERE",
                                  "AS", "ORDER", "BY", "GROUP", "HAVING", "ON", "JOIN", "THEN", "ELSE", "WHEN",
                                  "END", "CASE", "ASC", "DESC", "DISTINCT", "SET", "VALUES", "UNION", "ESCAPE",
                                  "COLLATE", "LIMIT", "OFFSET", "INTO", "ALL", "TOP"};
    if (t.kind != Token::Ident)
        return false;
    for (const char* w : words)
        if (t.isWord(w))
            return true;
    return false;
}

bool isComparison(const Token& t)
{
    // '!' is included so that "!=" and "<>", each two tokens, count as comparisons character by
    // character.
    return t.kind == Token::Punct && (t.text == u"=" || t.text == u"<" || t.text == u">" || t.text == u"!");
}

// Functions whose result is a text: it compares and sorts by the engine's rule.
bool isTextFunction(const Token& t)
{
    // The list uses the names after functionName's renaming, such as VB_LEFT, and VB_CAT, the call
    // that emitLevel itself writes.
    static const char* names[] = {"TRIM", "LTRIM", "RTRIM", "MID", "VB_LEFT", "VB_RIGHT", "UCASE", "LCASE", "STRCONV",
                                  "FORMAT", "CSTR", "STR", "SPACE", "IIF", "NZ", "VB_CAT"};
    if (t.kind != Token::Ident)
        return false;
    for (const char* n : names)
        if (t.isWord(n))
            return true;
    return false;
}

const QString kCollate = QStringLiteral(" COLLATE JET");

// One element of a nesting level: either a single token, or a whole parenthesized group whose text
// is already emitted and whose tok is its "(".
struct Item {
    QString text;
    const Token* tok;   // the token, or the "(" of a group
    bool group = false;
    bool space() const { return !group && (tok->kind == Token::Space || tok->kind == Token::Comment); }
    bool amp() const { return !group && tok->kind == Token::Punct && tok->text == u"&"; }
    bool boundary() const
    {
        // Commas, semicolons, comparison characters and boundary words split the runs that "&"
        // joins; a group is never a boundary.
        return !group && ((tok->kind == Token::Punct && (tok->text == u"," || tok->text == u";" || isComparison(*tok)))
                          || isBoundaryWord(*tok));
    }
    bool word(const char* w) const { return !group && tok->isWord(w); }
};

int solidAfter(const std::vector<Item>& it, int from)
{
    for (int k = from; k < int(it.size()); ++k)
        if (!it[size_t(k)].space())
            return k;
    return -1;
}

int solidBefore(const std::vector<Item>& it, int from)
{
    for (int k = from; k >= 0; --k)
        if (!it[size_t(k)].space())
            return k;
    return -1;
}

// True when the items next to a run of "&" (from `edge` on, stepping `dir`)
// compare it with a number written as digits: the joined text is then
// compared as the number it spells, as the engine compares text with a number.
bool comparedWithNumber(const std::vector<Item>& it, int edge, int dir)
{
    // Comparison characters are stepped over, so "a & b <= 12" sees the 12. A group or any other
    // token on the far side gives false.
    int k = dir > 0 ? solidAfter(it, edge) : solidBefore(it, edge);
    if (k < 0 || it[size_t(k)].group || !isComparison(*it[size_t(k)].tok))
        return false;
    while (k >= 0 && !it[size_t(k)].group && isComparison(*it[size_t(k)].tok))
        k = dir > 0 ? solidAfter(it, k + 1) : solidBefore(it, k - 1);
    return k >= 0 && !it[size_t(k)].group && it[size_t(k)].tok->kind == Token::Number;
}

// Every "(" is matched to its ")" by depth, counting Punct tokens only, and the inside is emitted
// recursively. An unmatched "(" takes the rest of the range, and no ")" is added for it.
QString emitLevel(const std::vector<Token>& t, size_t b, size_t e, bool collateLiterals)
{
    std::vector<Item> it;
    for (size_t k = b; k < e; ++k) {
        if (t[k].kind == Token::Punct && t[k].text == u"(") {
            int depth = 0;
            size_t m = k;
            for (; m < e; ++m) {
                if (t[m].kind != Token::Punct)
                    continue;
                if (t[m].text == u"(")
                    ++depth;
                else if (t[m].text == u")" && --depth == 0)
                    break;
            }
            Item g{u'(' + emitLevel(t, k + 1, m, collateLiterals) + (m < e ? QStringLiteral(")") : QString()), &t[k],
                   true};
            it.push_back(g);
            k = m;
            continue;
        }
        it.push_back(Item{t[k].text, &t[k]});
    }

    // Words and values of the engine: DISTINCTROW goes, texts and text results take the collation.
    for (int k = 0; k < int(it.size()); ++k) {
        Item& i = it[size_t(k)];
        // The word is dropped together with one following space item, so "SELECT DISTINCTROW a"
        // becomes "SELECT a".
        if (i.word("DISTINCTROW")) {
            i.text.clear();
            if (k + 1 < int(it.size()) && it[size_t(k + 1)].space())
                it[size_t(k + 1)].text.clear();
            continue;
        }
        const int nx = solidAfter(it, k + 1);
        // A literal after AS is an alias and one already followed by COLLATE has its collation, so
        // neither gets a second one. Literals are also skipped where literalsTakeCollation said
        // no.
        if (!i.group && i.tok->kind == Token::String && collateLiterals) {
            const int pv = solidBefore(it, k - 1);
            if (!(pv >= 0 && it[size_t(pv)].word("AS")) && !(nx >= 0 && it[size_t(nx)].word("COLLATE")))
                i.text += kCollate;
        } else if (!i.group && isTextFunction(*i.tok) && nx >= 0 && it[size_t(nx)].group) {
            const int after = solidAfter(it, nx + 1);
            if (!(after >= 0 && it[size_t(after)].word("COLLATE")))
                it[size_t(nx)].text += kCollate;
        }
    }

    // Runs between boundaries; a run with "&" becomes one vb_cat call.
    QString out;
    int k = 0;
    while (k < int(it.size())) {
        if (it[size_t(k)].boundary()) {
            out += it[size_t(k)].text;
            ++k;
            continue;
        }
        int end = k;
        bool hasAmp = false;
        while (end < int(it.size()) && !it[size_t(end)].boundary()) {
            hasAmp = hasAmp || it[size_t(end)].amp();
            ++end;
        }
        if (!hasAmp) {
            for (int m = k; m < end; ++m)
                out += it[size_t(m)].text;
            k = end;
            continue;
        }
        // Spacing before the first and after the last solid item stays outside the call, so "x = a
        // & b" becomes "x = vb_cat(a, b) COLLATE JET".
        const int first = solidAfter(it, k);
        const int last = solidBefore(it, end - 1);
        for (int m = k; m < first; ++m)
            out += it[size_t(m)].text;
        QStringList operands;
        QString cur;
        for (int m = first; m <= last; ++m) {
            if (it[size_t(m)].amp()) {
                operands << cur.trimmed();
                cur.clear();
            } else {
                cur += it[size_t(m)].text;
            }
        }
        operands << cur.trimmed();
        const QString call = QStringLiteral("vb_cat(") + operands.join(QStringLiteral(", ")) + u')';
        // When a number in digits sits across a comparison, the joined text is compared as a
        // number without collation: "a & b = 12" becomes "CAST(vb_cat(a, b) AS NUMERIC) = 12".
        if (comparedWithNumber(it, end, 1) || comparedWithNumber(it, k - 1, -1))
            out += QStringLiteral("CAST(") + call + QStringLiteral(" AS NUMERIC)");
        else
            out += call + kCollate;
        for (int m = last + 1; m < end; ++m)
            out += it[size_t(m)].text;
        k = end;
    }
    return out;
}

// Literals keep their plain form where SQLite wants a bare literal (column
// defaults and checks of a table definition, pragmas).
bool literalsTakeCollation(const std::vector<Token>& t)
{
    const int first = nextSolid(t, 0);
    if (first < 0)
        return true;
    if (t[first].isWord("PRAGMA") || t[first].isWord("ALTER") || t[first].isWord("DROP"))
        return false;
    if (!t[first].isWord("CREATE"))
        return true;
    int nx = nextSolid(t, size_t(first) + 1);
    while (nx >= 0 && (t[nx].isWord("TEMP") || t[nx].isWord("TEMPORARY")))
        nx = nextSolid(t, size_t(nx) + 1);
    return nx >= 0 && t[nx].isWord("VIEW");
}

} // namespace

QString jetForms(const QString& sql)
{
    const std::vector<Token> t = tokenize(sql);
    bool needed = false;
    // Text without a string literal, "&", DISTINCTROW or a text function is returned exactly as
    // given, without being emitted again.
    for (const Token& tok : t)
        if (tok.kind == Token::String || (tok.kind == Token::Punct && tok.text == u"&") || tok.isWord("DISTINCTROW")
            || isTextFunction(tok))
            needed = true;
    if (!needed)
        return sql;
    return emitLevel(t, 0, t.size(), literalsTakeCollation(t));
}

Resolved resolveSql(const QString& sql, const NameMap& tables, const NameMap& columns, bool queryMode)
{
    Resolved r;
    std::vector<Token> t = tokenize(sql);
    size_t start = 0;

    // PARAMETERS a Long, [b c] Text; ...
    int first = nextSolid(t, 0);
    // Each name takes the following token texts as its type up to ',' or ';'. For example
    // "PARAMETERS a Long, [b c] Text; SELECT ..." declares a and "b c", and the statement is taken
    // from after the ';'. A declaration block always turns on query mode.
    if (first >= 0 && t[first].isWord("PARAMETERS")) {
        size_t k = size_t(first) + 1;
        Declared cur;
        bool haveName = false;
        for (; k < t.size(); ++k) {
            const Token& tok = t[k];
            if (tok.kind == Token::Space || tok.kind == Token::Comment)
                continue;
            if (tok.kind == Token::Punct && (tok.text == u";" || tok.text == u",")) {
                if (haveName)
                    r.declared.push_back(cur);
                cur = Declared();
                haveName = false;
                if (tok.text == u";") { ++k; break; }
                continue;
            }
            if (!haveName && tok.isName()) {
                cur.name = FoldName(tok.name());
                haveName = true;
            } else if (haveName) {
                cur.type += tok.text;
            }
        }
        // When there is no ';', the block runs to the end and the last pending name is still
        // added.
        if (haveName && k >= t.size())
            r.declared.push_back(cur);
        start = k;
        queryMode = true;
    }

    // Bracket parameters found earlier in the loop count too, so a repeated [x] binds to the same
    // name each time.
    auto isDeclared = [&](const QString& folded) {
        for (const Declared& d : r.declared)
            if (d.name == folded)
                return true;
        return r.bracketParams.contains(folded);
    };

    // Names given to select items (AS x) are not parameters.
    QSet<QString> aliases;
    // Aliases are collected before the main loop, so a name is treated as an alias even where it
    // is used before its AS.
    for (size_t k = start; k < t.size(); ++k) {
        if (t[k].isWord("AS")) {
            int nx = nextSolid(t, k + 1);
            if (nx >= 0 && t[nx].isName())
                aliases.insert(FoldName(t[nx].name()));
        }
    }

    QString out;
    out.reserve(sql.size() + 16);
    for (size_t k = start; k < t.size(); ++k) {
        const Token& tok = t[k];
        if (tok.isName()) {
            const int nx = nextSolid(t, k + 1);
            // A called identifier only gets functionName's renaming; it is never looked up as a
            // table, column or parameter.
            const bool call = tok.kind == Token::Ident && nx >= 0 && t[nx].text == u"(";
            if (call) {
                out += functionName(tok);
                continue;
            }
            const QString folded = FoldName(tok.name());
            if (isDeclared(folded)) {
                out += bindName(folded);
                continue;
            }
            const int pv = prevSolid(t, int(k) - 1);
            // A name after '.' is not looked up as a table, so in t.y a column y that shares a
            // table's name maps as a column.
            const bool qualified = pv >= 0 && t[pv].text == u".";
            if (!qualified) {
                auto ti = tables.constFind(folded);
                if (ti != tables.constEnd()) {
                    out += renamed(tok, *ti);
                    continue;
                }
            }
            auto ci = columns.constFind(folded);
            if (ci != columns.constEnd()) {
                out += renamed(tok, *ci);
                continue;
            }
            if (tok.kind == Token::Ident && !qualified) {
                if (rewriteJetWord(t, k, out))
                    continue;
                // "DELETE * FROM" becomes "DELETE FROM": the '*' is dropped, and the spaces
                // between it and DELETE are kept.
                if (tok.isWord("DELETE") && nx >= 0 && t[nx].text == u"*") {
                    out += tok.text;
                    // drop the "*" (and keep the spacing before FROM)
                    for (size_t m = k + 1; m <= size_t(nx); ++m)
                        if (t[m].kind == Token::Space)
                            out += t[m].text;
                    k = size_t(nx);
                    continue;
                }
            }
            // In query mode, a bracketed name that is not mapped, not qualified, not an alias and
            // not followed by '.' is read as a parameter. For example, "WHERE ID = [Enter ID]"
            // binds to bindName of its folded name.
            if (queryMode && tok.kind == Token::Bracket && !qualified && !aliases.contains(folded)
                && !(nx >= 0 && t[nx].text == u".")) {
                r.bracketParams.push_back(folded);
                out += bindName(folded);
                continue;
            }
            out += tok.text;
            continue;
        }
        // ":x", "@x" and "$x" become the folded bind name of x; "?" and "?3" pass through
        // unchanged.
        if (tok.kind == Token::Param && tok.text.size() > 1 && tok.text[0] != u'?') {
            out += bindName(FoldName(tok.text.mid(1)));
            continue;
        }
        out += tok.text;
    }
    // jetForms runs last, so collation and vb_cat apply to the names as they were mapped.
    r.sql = jetForms(out);
    return r;
}

QString resolveCriteria(const QString& criteria, const NameMap& fields)
{
    std::vector<Token> t = tokenize(criteria);
    QString out;
    for (size_t k = 0; k < t.size(); ++k) {
        const Token& tok = t[k];
        if (!tok.isName()) {
            out += tok.text;
            continue;
        }
        const int nx = nextSolid(t, k + 1);
        if (tok.kind == Token::Ident && nx >= 0 && t[nx].text == u"(") {
            out += functionName(tok);
            continue;
        }
        // table.field: keep only the field
        if (nx >= 0 && t[nx].text == u".") {
            const int after = nextSolid(t, size_t(nx) + 1);
            // When the name after '.' is a known field, both the qualifier and the '.' are
            // dropped, together with any spacing between them. Setting k to the '.' lets the next
            // iteration map the field.
            if (after >= 0 && t[after].isName() && fields.contains(FoldName(t[after].name()))) {
                k = size_t(nx);
                continue;
            }
        }
        auto fi = fields.constFind(FoldName(tok.name()));
        if (fi != fields.constEnd()) {
            // The mapped text goes in as stored, without brackets, unlike resolveSql's renamed.
            out += *fi;
            continue;
        }
        if (tok.kind == Token::Ident && rewriteJetWord(t, k, out))
            continue;
        out += tok.text;
    }
    return jetForms(out);
}

BaseTable findBaseTable(const QString& sql)
{
    BaseTable b;
    std::vector<Token> t = tokenize(sql);
    int depth = 0;
    int selectTok = -1;
    int fromTok = -1;
    // offset is the character position of the current token, so selectEnd marks the end of the
    // word SELECT; "SELECT a FROM t" gives 6.
    int offset = 0;
    int selectEnd = -1;
    for (size_t k = 0; k < t.size(); ++k) {
        const Token& tok = t[k];
        if (tok.text == u"(")
            ++depth;
        else if (tok.text == u")")
            --depth;
        else if (depth == 0 && tok.kind == Token::Ident) {
            // An empty BaseTable means the query is not a plain single-table SELECT. The first
            // top-level word must be SELECT, and DISTINCT, GROUP, HAVING or a set operator
            // anywhere at top level rejects it.
            if (selectTok < 0) {
                if (!tok.isWord("SELECT"))
                    return BaseTable();
                selectTok = int(k);
                selectEnd = offset + tok.text.size();
            } else if (tok.isWord("DISTINCT") || tok.isWord("DISTINCTROW") || tok.isWord("GROUP") || tok.isWord("UNION")
                       || tok.isWord("EXCEPT") || tok.isWord("INTERSECT") || tok.isWord("HAVING")) {
                return BaseTable();
            } else if (fromTok < 0 && tok.isWord("FROM")) {
                fromTok = int(k);
            }
        }
        offset += tok.text.size();
    }
    if (selectTok < 0 || fromTok < 0)
        return BaseTable();
    // aggregate functions at the top of the select list
    for (int k = selectTok + 1; k < fromTok; ++k) {
        const Token& tok = t[size_t(k)];
        if (tok.kind == Token::Ident) {
            for (const char* a : {"COUNT", "SUM", "MAX", "MIN", "AVG", "TOTAL", "GROUP_CONCAT"}) {
                if (tok.isWord(a)) {
                    int nx = nextSolid(t, size_t(k) + 1);
                    if (nx >= 0 && t[nx].text == u"(")
                        return BaseTable();
                }
            }
        }
    }
    int k = nextSolid(t, size_t(fromTok) + 1);
    // Opening parentheses after FROM are skipped, so "FROM ((t INNER JOIN ..." still yields t.
    while (k >= 0 && t[k].text == u"(")
        k = nextSolid(t, size_t(k) + 1);
    if (k < 0 || !t[k].isName())
        return BaseTable();
    b.table = t[k].name();
    b.alias = b.table;
    int nx = nextSolid(t, size_t(k) + 1);
    if (nx >= 0 && t[nx].isWord("AS"))
        nx = nextSolid(t, size_t(nx) + 1);
    if (nx >= 0 && t[nx].isName()) {
        // A following join or clause keyword is not an alias, and the alias then stays the table's
        // own name.
        static const char* stop[] = {"WHERE", "LEFT", "RIGHT", "INNER", "OUTER", "JOIN", "CROSS", "NATURAL", "ORDER",
                                     "ON", "LIMIT", "FULL"};
        bool isKeyword = false;
        for (const char* s : stop)
            if (t[nx].isWord(s))
                isKeyword = true;
        if (!isKeyword)
            b.alias = t[nx].name();
    }
    b.selectEnd = selectEnd;
    return b;
}

std::vector<SelectItem> selectItems(const QString& sql)
{
    std::vector<SelectItem> out;
    const std::vector<Token> t = tokenize(sql);
    int depth = 0;
    bool inList = false;
    std::vector<const Token*> item;
    // Items are split at top-level commas and end at the top-level FROM. "*" and "t.*" mark a star
    // item, "t.c" records the qualifier t, and any other form gives an item with neither.
    auto finish = [&] {
        SelectItem s;
        if (item.size() == 1 && item[0]->text == u"*")
            s.star = true;
        else if (item.size() == 3 && item[0]->isName() && item[1]->text == u"." && item[2]->text == u"*")
            s.star = true;
        else if (item.size() == 3 && item[0]->isName() && item[1]->text == u"." && item[2]->isName())
            s.qualifier = item[0]->name();
        out.push_back(s);
        item.clear();
    };
    for (const Token& tok : t) {
        if (tok.kind == Token::Space || tok.kind == Token::Comment)
            continue;
        if (tok.text == u"(")
            ++depth;
        else if (tok.text == u")")
            --depth;
        if (!inList) {
            if (depth == 0 && tok.isWord("SELECT"))
                inList = true;
            continue;
        }
        // DISTINCT or ALL is skipped only before the first item of the list.
        if (depth == 0 && item.empty() && out.empty() && (tok.isWord("DISTINCT") || tok.isWord("ALL")))
            continue;
        if (depth == 0 && tok.isWord("FROM")) {
            finish();
            break;
        }
        if (depth == 0 && tok.text == u",") {
            finish();
            continue;
        }
        item.push_back(&tok);
    }
    return out;
}

} // namespace dao::detail
