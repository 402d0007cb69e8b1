// The engine's SQL forms that the windows send, each run against a small
// meet-like database with the answer the engine gave.
#include "dbfixture.h"

#include <algorithm>
#include <tuple>

using namespace dao;

namespace {

enum class Run {
    Rows,          // open sql (arg bound to "?" when given), read the fields
    Find,          // open sql as a dynaset, FindFirst(arg), read the fields of the row found
    DeleteLoop,    // open sql as a dynaset, delete and move next until EOF; then Rows of arg
    DropQueries,   // save New1 and New2 (which reads New1), delete them in arg's order, reopen, then Rows of sql
};

struct Form {
    const char* name;
    Run run;
    const char* sql;
    const char* arg;
    const char* fields;     // "," separated; "" reads every field
    const char* expected;   // rows "|" separated, fields ","; "#n" an engine error; "-" no match
};

const Form kForms[] = {
    // Text compares without regard to case and width, on columns, literals,
    // expressions and parameters alike.
    {"column_literal_case_width", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 = 'abc高' ORDER BY 番号", nullptr, "",
     "1|2|3"},
    {"expression_literal", Run::Rows, "SELECT 番号 FROM テキスト WHERE Trim(値) = 'ＡＢＣ高' ORDER BY 番号", nullptr, "",
     "1|2|3"},
    {"expression_expression", Run::Rows,
     "SELECT count(*) FROM テキスト AS a INNER JOIN テキスト AS b ON RTrim(a.値) = RTrim(b.値) WHERE a.番号 = 1", nullptr,
     "", "3"},
    {"parameter_kana_width", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 = ? ORDER BY 番号", "ヤマダ", "", "6|7"},
    {"parameter_expression", Run::Rows, "SELECT 番号 FROM テキスト WHERE Trim(値) = ? ORDER BY 番号", "ABC高", "",
     "1|2|3"},
    {"literal_literal", Run::Rows, "SELECT IIf('１００ｍ' = '100M', 1, 0)", nullptr, "", "1"},
    {"distinct_expression", Run::Rows, "SELECT count(*) FROM (SELECT DISTINCT Trim(値) FROM テキスト WHERE 番号 <= 3)",
     nullptr, "", "1"},
    {"group_by_column", Run::Rows, "SELECT count(*) FROM (SELECT 値 FROM テキスト GROUP BY 値)", nullptr, "", "11"},
    // Order: Shift-JIS code after the folding (hiragana, katakana, then kanji in JIS order).
    {"order_japanese", Run::Rows, "SELECT 番号 FROM テキスト WHERE 番号 IN (4, 5, 6, 8, 14) ORDER BY 値, 番号", nullptr,
     "", "8|6|5|14|4"},
    {"order_desc_yoketsu", Run::Rows, "SELECT 値 FROM テキスト WHERE 番号 IN (4, 5) ORDER BY 値 DESC", nullptr, "",
     "予選|決勝"},
    {"order_expression", Run::Rows,
     "SELECT 番号 FROM テキスト WHERE 番号 IN (4, 5, 6, 8, 14) ORDER BY RTrim(値) DESC, 番号", nullptr, "",
     "4|14|5|6|8"},
    {"order_case_width_ties", Run::Rows, "SELECT 番号 FROM テキスト WHERE 番号 IN (1, 2, 3, 12) ORDER BY 値, 番号 DESC",
     nullptr, "", "3|2|1|12"},
    // LIKE with the engine's wildcards; % and _ are plain characters.
    {"like_star", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE '100*' ORDER BY 番号", nullptr, "", "9|10"},
    {"like_percent_literal", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE '100%' ORDER BY 番号", nullptr, "",
     "9"},
    {"like_underscore_literal", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE 'a_b' ORDER BY 番号", nullptr, "",
     "11"},
    {"like_question", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE 'A?B' ORDER BY 番号", nullptr, "", "11|12"},
    {"like_digit", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE '?#' ORDER BY 番号", nullptr, "", "13"},
    {"like_set", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE '[xyb]7' ORDER BY 番号", nullptr, "", "13"},
    {"like_range_width", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE '[a-c]*高' ORDER BY 番号", nullptr, "",
     "1|2|3"},
    {"like_negated_range", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE '[!a-c]##*' ORDER BY 番号", nullptr, "",
     "9|10"},
    {"like_bracketed_wildcard", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE '*[%]' ORDER BY 番号", nullptr, "",
     "9"},
    {"like_bound", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE ? ORDER BY 番号", "ヤマ*", "", "6|7"},
    {"like_bound_halfwidth", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE ? ORDER BY 番号", "ﾔﾏ*", "", "6|7"},
    {"like_built", Run::Rows, "SELECT 番号 FROM テキスト WHERE 値 LIKE 'ヤ' & '*' ORDER BY 番号", nullptr, "", "6|7"},
    {"not_like", Run::Rows, "SELECT count(*) FROM テキスト WHERE 値 NOT LIKE '*高'", nullptr, "", "11"},
    // "&" joins texts (Null as empty) and binds below arithmetic, above comparison.
    {"amp_concatenates", Run::Rows, "SELECT '#' & 番号 & 'x' FROM テキスト WHERE 番号 = 4", nullptr, "", "#4x"},
    {"amp_null", Run::Rows, "SELECT Null & 'a', 区分 & Null FROM テキスト WHERE 番号 = 4", nullptr, "", "a,0"},
    {"amp_arithmetic", Run::Rows, "SELECT 1 + 2 & 3 * 2", nullptr, "", "36"},
    {"amp_number_compare", Run::Rows, "SELECT 番号 FROM テキスト WHERE 区分 & 番号 = 04", nullptr, "", "4"},
    {"amp_in_function", Run::Rows, "SELECT Len(値 & 値) FROM テキスト WHERE 番号 = 4", nullptr, "", "4"},
    {"amp_find", Run::Find, "SELECT * FROM テキスト ORDER BY 番号", "区分 & 番号 = 010", "番号", "10"},
    {"amp_find_none", Run::Find, "SELECT * FROM テキスト ORDER BY 番号", "区分 & 番号 = 015", "番号", "-"},
    // Jet's double-quoted strings are texts, never names.
    {"double_quoted_empty", Run::Rows, "SELECT count(*) FROM テキスト WHERE 値 <> \"\"", nullptr, "", "14"},
    {"double_quoted_not_a_name", Run::Rows, "SELECT \"値\" FROM テキスト WHERE 番号 = 1", nullptr, "", "値"},
    {"double_quoted_quote", Run::Rows, "SELECT \"a'b\" & \"c\"\"d\"", nullptr, "", "a'bc\"d"},
    // DISTINCTROW is ignored.
    {"distinctrow", Run::Rows,
     "SELECT DISTINCTROW 選手.選手番号, 団体.団体名 FROM 選手 INNER JOIN 団体 ON 選手.団体1番号 = 団体.団体番号 ORDER BY "
     "選手.選手番号",
     nullptr, "", "1,東京|2,大阪"},
    // Fields of the same name from two tables (or two aliases of one) read as Table.Field.
    {"same_name_aliases", Run::Rows,
     "SELECT 選手.*, 団体1.団体名, 団体2.団体名 FROM (選手 LEFT JOIN 団体 AS 団体1 ON 選手.団体1番号 = 団体1.団体番号) "
     "LEFT JOIN 団体 AS 団体2 ON 選手.団体2番号 = 団体2.団体番号 ORDER BY 選手.選手番号",
     nullptr, "選手番号,団体1.団体名,団体2.団体名", "1,東京,大阪|2,大阪,"},
    {"same_name_tables", Run::Rows,
     "SELECT チームマスター.所属番号, 所属.所属番号 FROM チームマスター LEFT JOIN 所属 ON RTrim(チームマスター.チーム名) = "
     "RTrim(所属.所属名) ORDER BY チームマスター.チーム番号",
     nullptr, "チームマスター.所属番号,所属.所属番号,所属番号", "0,2,0|0,,0"},
    {"qualified_unique_field", Run::Rows, "SELECT 選手番号 FROM 選手 WHERE 選手番号 = 2", nullptr, "選手.選手番号", "2"},
    // "Delete, move next, until the end" reaches EOF.
    {"delete_loop_all", Run::DeleteLoop, "SELECT * FROM テキスト WHERE 番号 > 10", "SELECT count(*) FROM テキスト", "",
     "10"},
    {"delete_loop_single", Run::DeleteLoop, "SELECT * FROM テキスト WHERE 番号 = 14", "SELECT max(番号) FROM テキスト",
     "", "13"},
    // A saved query whose source was deleted fails only when run; the file always opens.
    {"drop_source_first", Run::DropQueries, "SELECT * FROM New2", "New1", "", "#3078"},
    {"drop_source_then_user", Run::DropQueries, "SELECT count(*) FROM テキスト", "New1,New2", "", "14"},
    {"drop_user_then_source", Run::DropQueries, "SELECT count(*) FROM テキスト", "New2,New1", "", "14"},
    {"drop_source_table_kept", Run::DropQueries, "SELECT 番号 FROM New1 ORDER BY 番号", "New2", "", "1|2"},
};

class JetForms : public DbTest, public ::testing::WithParamInterface<Form> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        TableDef t(QStringLiteral("テキスト"));
        t.CreateField(QStringLiteral("番号"), dbLong);
        t.CreateField(QStringLiteral("区分"), dbLong);
        t.CreateField(QStringLiteral("値"), dbText, 30);
        t.CreateIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("番号")}, true);
        t.CreateIndex(QStringLiteral("値"), {QStringLiteral("値")});
        db.AppendTableDef(t);
        const char* values[] = {"ABC高", "ＡＢＣ高", "abc高", "予選", "決勝", "ヤマダ", "ﾔﾏﾀﾞ",
                                "やまだ", "100%", "100M", "A_B", "AXB", "B7", "山田"};
        int no = 0;
        for (const char* v : values) {
            ++no;
            db.Execute(QStringLiteral("INSERT INTO テキスト VALUES (?, 0, ?)"), {no, QString::fromUtf8(v)});
        }
        TableDef g(QStringLiteral("団体"));
        g.CreateField(QStringLiteral("団体番号"), dbLong);
        g.CreateField(QStringLiteral("団体名"), dbText, 20);
        db.AppendTableDef(g);
        TableDef s(QStringLiteral("選手"));
        s.CreateField(QStringLiteral("選手番号"), dbLong);
        s.CreateField(QStringLiteral("団体1番号"), dbLong);
        s.CreateField(QStringLiteral("団体2番号"), dbLong);
        db.AppendTableDef(s);
        TableDef team(QStringLiteral("チームマスター"));
        team.CreateField(QStringLiteral("チーム番号"), dbLong);
        team.CreateField(QStringLiteral("チーム名"), dbText, 20);
        team.CreateField(QStringLiteral("所属番号"), dbLong);
        db.AppendTableDef(team);
        TableDef club(QStringLiteral("所属"));
        club.CreateField(QStringLiteral("所属番号"), dbLong);
        club.CreateField(QStringLiteral("所属名"), dbText, 20);
        db.AppendTableDef(club);
        db.Execute(QStringLiteral("INSERT INTO 団体 VALUES (1, '東京'), (2, '大阪')"));
        db.Execute(QStringLiteral("INSERT INTO 選手 VALUES (1, 1, 2), (2, 2, 9)"));
        db.Execute(QStringLiteral("INSERT INTO チームマスター VALUES (1, 'ＳＣ大阪  ', 0), (2, '無所属', 0)"));
        db.Execute(QStringLiteral("INSERT INTO 所属 VALUES (1, '東京SC'), (2, 'sc大阪')"));
    }

    static QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

    // The fields of the current row, "," separated.
    static QString row(Recordset& rs, const QString& fields)
    {
        QStringList out;
        if (fields.isEmpty()) {
            for (int i = 0; i < rs.FieldCount(); ++i)
                out << text(rs[i]);
        } else {
            for (const QString& f : fields.split(u','))
                out << text(rs[f]);
        }
        return out.join(u',');
    }

    QString rows(const QString& sql, const char* arg, const QString& fields)
    {
        Params p;
        if (arg)
            p.add(QString::fromUtf8(arg));
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot, p);
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out << row(rs, fields);
        return out.join(u'|');
    }

    QString answer(const Form& f)
    {
        const QString sql = QString::fromUtf8(f.sql);
        const QString fields = QString::fromUtf8(f.fields);
        const QString arg = QString::fromUtf8(f.arg ? f.arg : "");
        switch (f.run) {
        case Run::Rows:
            return rows(sql, f.arg, fields);
        case Run::Find: {
            Recordset rs = db.OpenRecordset(sql, dbOpenDynaset);
            rs.FindFirst(arg);
            return rs.NoMatch() ? QStringLiteral("-") : row(rs, fields);
        }
        case Run::DeleteLoop: {
            Recordset rs = db.OpenRecordset(sql, dbOpenDynaset);
            while (!rs.IsEOF()) {
                rs.Delete();
                rs.MoveNext();
            }
            return rows(arg, nullptr, fields);
        }
        case Run::DropQueries: {
            db.CreateQueryDef(QStringLiteral("New1"), QStringLiteral("SELECT 番号, 値 FROM テキスト WHERE 番号 < 3"));
            db.CreateQueryDef(QStringLiteral("New2"), QStringLiteral("SELECT * FROM New1 WHERE 番号 = 1"));
            for (const QString& name : arg.split(u','))
                db.DeleteQueryDef(name);
            db.Execute(QStringLiteral("UPDATE テキスト SET 区分 = 0 WHERE 番号 = 1"));   // later statements still run
            db.Close();
            db = DefaultWorkspace().OpenDatabase(path);
            return rows(sql, nullptr, fields);
        }
        }
        return QString();
    }
};

TEST_P(JetForms, GivesTheEnginesAnswer)
{
    const Form& f = GetParam();
    QString got;
    try {
        got = answer(f);
    } catch (const DaoError& e) {
        got = u'#' + QString::number(e.number);
        if (QString::fromUtf8(f.expected) != got)
            ADD_FAILURE() << e.what() << " / " << e.detail.toStdString();
    }
    EXPECT_EQ(got.toStdString(), std::string(f.expected)) << f.sql;
}

INSTANTIATE_TEST_SUITE_P(Forms, JetForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& i) { return std::string(i.param.name); });

} // namespace

// A name that Value answers is a field HasField knows, rows or none.
TEST_F(JetForms, HasFieldKnowsQualifiedNamesOnEveryResult)
{
    const QString sql = QStringLiteral(
        "SELECT 選手.*, 団体1.団体名, 団体2.団体名 FROM (選手 LEFT JOIN 団体 AS 団体1 ON 選手.団体1番号 = 団体1.団体番号) "
        "LEFT JOIN 団体 AS 団体2 ON 選手.団体2番号 = 団体2.団体番号 WHERE 選手.選手番号 = ?");
    for (int number : {1, 99}) {
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot, Params{number});
        EXPECT_EQ(rs.IsEOF(), number == 99);
        for (const char* name : {"団体1.団体名", "団体2.団体名", "選手.選手番号", "選手番号", "団体１番号"})
            EXPECT_TRUE(rs.HasField(QString::fromUtf8(name))) << name << " " << number;
        for (const char* name : {"団体3.団体名", "選手.団体名", "氏名"})
            EXPECT_FALSE(rs.HasField(QString::fromUtf8(name))) << name << " " << number;
    }
}

// Texts compared without a query are equal exactly when a query of the
// column finds them: case, width and half-width voiced kana alike.
TEST_F(JetForms, TextEqualsFindsWhatTheColumnFinds)
{
    Recordset all = db.OpenRecordset(QStringLiteral("SELECT 番号, 値 FROM テキスト ORDER BY 番号"), dbOpenSnapshot);
    std::vector<std::pair<int, QString>> values;
    for (; !all.IsEOF(); all.MoveNext())
        values.emplace_back(all[0].toInt(), all[1].toString());
    for (const auto& [no, value] : values) {
        QStringList byQuery, byText;
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT 番号 FROM テキスト WHERE 値 = ? ORDER BY 番号"),
                                        dbOpenSnapshot, Params{value});
        for (; !rs.IsEOF(); rs.MoveNext())
            byQuery << rs[0].toString();
        for (const auto& [other, text] : values)
            if (TextEquals(value, text))
                byText << QString::number(other);
        EXPECT_EQ(byText, byQuery) << value.toStdString();
    }
    // a prefix or a trailing blank is another text
    EXPECT_FALSE(TextEquals(QStringLiteral("abc"), QStringLiteral("ABC高")));
    EXPECT_FALSE(TextEquals(QStringLiteral("50m "), QStringLiteral("50m")));
    EXPECT_TRUE(TextEquals(QStringLiteral("Aﾔﾏﾀﾞ"), QStringLiteral("ａヤマダ")));
}

// A text's sort key, alone or appended after other bytes, orders the texts
// as a query of the column sorts them, mixed ASCII and Japanese included.
TEST_F(JetForms, SortKeysOrderTextsAsTheColumnSorts)
{
    db.Execute(QStringLiteral("INSERT INTO テキスト VALUES (15, 0, 'B7ﾔﾏﾀﾞ'), (16, 0, 'b7ヤマダ'), (17, 0, 'B7やまだ'),"
                              " (18, 0, ''), (19, 0, '   27.00'), (20, 0, ' 1:02.34'), (21, 0, 'ﾊﾟ'), (22, 0, 'パ')"));
    QStringList byQuery;
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT 番号 FROM テキスト ORDER BY 値, 番号"), dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext())
        byQuery << rs[0].toString();
    std::vector<std::tuple<QByteArray, int, QString>> keyed;
    Recordset all = db.OpenRecordset(QStringLiteral("SELECT 番号, 値 FROM テキスト"), dbOpenSnapshot);
    for (; !all.IsEOF(); all.MoveNext()) {
        const QString value = all[1].toString();
        QByteArray appended("prefix");
        AppendTextSortKey(appended, value);
        EXPECT_EQ(appended, QByteArray("prefix") + TextSortKey(value)) << value.toStdString();
        keyed.emplace_back(TextSortKey(value), all[0].toInt(), value);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
    });
    QStringList byKey;
    for (const auto& k : keyed)
        byKey << QString::number(std::get<1>(k));
    EXPECT_EQ(byKey, byQuery);
    // equal keys exactly for the texts the column finds equal
    EXPECT_EQ(TextSortKey(QStringLiteral("B7ﾔﾏﾀﾞ")), TextSortKey(QStringLiteral("b7ヤマダ")));
    EXPECT_EQ(TextSortKey(QStringLiteral("ﾊﾟ")), TextSortKey(QStringLiteral("パ")));
    EXPECT_NE(TextSortKey(QStringLiteral("B7ﾔﾏﾀﾞ")), TextSortKey(QStringLiteral("B7やまだ")));
}

// Names and keys fold letter case and the width of letters and digits;
// kana and kanji stay as they are.
TEST(FoldName, FoldsCaseAndWidthAlike)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"abc_1", "abc_1"},
        {"ABC_1 Z", "abc_1 z"},
        {"ＡｂＣ１", "abc1"},
        {"選手Ｎｏ　A", "選手no a"},
        {"ﾔﾏﾀﾞ", "ﾔﾏﾀﾞ"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FoldName(QString::fromUtf8(in)).toStdString(), std::string(out)) << in;
    // a name passed on is left as it was
    const QString name = QStringLiteral("Swim");
    EXPECT_EQ(FoldName(name), QStringLiteral("swim"));
    EXPECT_EQ(name, QStringLiteral("Swim"));
}
