#include "reports/rptquery.h"

#include <gtest/gtest.h>

#include <QVariant>
#include <sqlite3.h>

using namespace mdlReport;

namespace {

// A meet with only the columns the report queries read.
class Meet {
public:
    Meet()
    {
        sqlite3_open(":memory:", &db);
        exec(R"(
CREATE TABLE 記録マスター (UID INTEGER, 組 INTEGER, 水路 INTEGER, 競技番号 INTEGER, 選手番号 INTEGER, クラス番号 INTEGER,
  事由入力ステータス INTEGER, 失格泳者 INTEGER, ゴール TEXT);
CREATE TABLE 選手マスター (選手番号 INTEGER, 氏名 TEXT, カナ TEXT, 主所属 INTEGER, 所属１ INTEGER, 所属２ INTEGER, 所属３ INTEGER,
  所属名称１ TEXT, 所属名称２ TEXT, 所属名称３ TEXT, 所属名称１カナ TEXT, 所属名称２カナ TEXT, 所属名称３カナ TEXT,
  学校 TEXT, 学年 INTEGER, 生年月日 TEXT, 加盟団体番号 INTEGER, 団体番号 INTEGER);
CREATE TABLE チームマスター (チーム番号 INTEGER, チーム名 TEXT, ヨミガナ TEXT, 所属番号 INTEGER, 加盟団体番号 INTEGER, 学校 TEXT);
CREATE TABLE 所属 (所属番号 INTEGER, 所属名 TEXT);
CREATE TABLE 加盟団体 (加盟団体番号 INTEGER, 加盟団体名称 TEXT);
CREATE TABLE 団体 (団体番号 INTEGER, 団体名 TEXT);
CREATE TABLE クラス (番号 INTEGER, クラス名称 TEXT);
CREATE TABLE mt1300 (sGaku TEXT, sGakuR TEXT);
CREATE TABLE mt1100 (sKind TEXT, iTable INTEGER);
CREATE TABLE プログラム (UID INTEGER, 競技番号 INTEGER, 種目 TEXT, 距離 TEXT, 予決 TEXT, クラス番号 INTEGER, 組 INTEGER);

INSERT INTO プログラム VALUES (70001, 1, '自由形', '50m', '予選', 1, 2), (70002, 2, 'ﾌﾘｰﾘﾚｰ', '4×50m', 'ﾀｲﾑ決勝', 0, 1);
INSERT INTO mt1100 VALUES ('自由形  ', 1), ('ﾌﾘｰﾘﾚｰ', 2);
INSERT INTO クラス VALUES (1, '中学'), (2, '高校');
INSERT INTO mt1300 VALUES ('中学校  ', '中');
INSERT INTO 加盟団体 VALUES (13, '東京都');
INSERT INTO 団体 VALUES (13, '東京都水泳協会'), (5, '品川区');
INSERT INTO 所属 VALUES (300, 'マルネＳＣ');
-- 101: main slot 1; 102: the meet's default slot (4); 103: no main slot; 104: slot 3
INSERT INTO 選手マスター VALUES
 (101, '山田太郎', 'ﾔﾏﾀﾞﾀﾛｳ', 1, 11, 12, 13, '第一中', '第二中', '第三中', 'ﾀﾞｲｲﾁ', 'ﾀﾞｲﾆ', 'ﾀﾞｲｻﾝ', '中学校', 3, '2011/04/02', 13, 5),
 (102, '鈴木次郎', 'ｽｽﾞｷｼﾞﾛｳ', 4, 21, 22, 23, 'Ａ中', 'Ｂクラブ', 'Ｃ高', 'ｴｰ', 'ﾋﾞｰ', 'ｼｰ', '中学校', 2, '2012/05/03', 13, 5),
 (103, '佐藤三郎', 'ｻﾄｳｻﾌﾞﾛｳ', NULL, 31, 32, 33, 'Ｘ', 'Ｙ', 'Ｚ', 'x', 'y', 'z', '高校', 1, '2009/06/04', NULL, NULL),
 (104, '高橋四郎', 'ﾀｶﾊｼｼﾛｳ', 3, 41, 42, 43, 'Ｐ', 'Ｑ', 'Ｒ', 'p', 'q', 'r', '中学校', 1, '2011/07/05', 13, 5);
INSERT INTO チームマスター VALUES (9001, 'マルネＳＣ Ａ', 'ﾏﾙﾈｴｰ', 300, 13, '');
-- event 70001 heat 2: lanes 1-4 and a reserve row in lane 51; heat 1 one row
INSERT INTO 記録マスター VALUES
 (70001, 2, 4, 1, 104, 1, 0, 0, '   31.00'),
 (70001, 2, 1, 1, 101, 1, 0, 0, '   30.50'),
 (70001, 2, 2, 1, 102, 2, 2, 0, '   29.00'),
 (70001, 2, 3, 1, 0,   0, 0, 0, NULL),
 (70001, 2, 51, 1, 103, 1, 0, 0, '   28.00'),
 (70001, 1, 5, 1, 103, 1, 0, 0, '   32.00'),
 (70002, 1, 3, 2, 9001, 0, 0, 0, ' 2:01.00');
)");
    }
    ~Meet() { sqlite3_close(db); }

    void exec(const char* sql)
    {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }

    // Runs the query with its own binds and the caller's; returns the rows
    // as the named columns' texts ("" for Null).
    std::vector<QStringList> run(const RptQuery& q, const QList<QPair<QString, QVariant>>& mine,
                                 const QStringList& columns)
    {
        std::vector<QStringList> rows;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = q.sql.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << "\n" << sql.constData();
        if (!st) return rows;
        for (const auto& [name, value] : q.binds + mine) {
            const int i = sqlite3_bind_parameter_index(st, (":" + name).toUtf8().constData());
            EXPECT_GT(i, 0) << name.toStdString();
            sqlite3_bind_int64(st, i, value.toLongLong());
        }
        // Every parameter of the text has a value.
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(st, i)).mid(1);
            bool bound = false;
            for (const auto& b : q.binds + mine) bound |= b.first == name;
            EXPECT_TRUE(bound) << name.toStdString();
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (const QString& c : columns) {
                int idx = -1;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    if (QString::fromUtf8(sqlite3_column_name(st, i)) == c) { idx = i; break; }
                EXPECT_GE(idx, 0) << c.toStdString();
                const auto* t = idx >= 0 ? sqlite3_column_text(st, idx) : nullptr;
                row << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString());
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        return rows;
    }

    sqlite3* db = nullptr;
};

using Binds = QList<QPair<QString, QVariant>>;

} // namespace

TEST(ReportQueries, KeysAreMatchedInUpperCase)
{
    ReportRequest req;
    EXPECT_EQ(funRptQuerySql(QStringLiteral("rpt030502"), 8, req).sql, funRptQuerySql(QStringLiteral("RPT030502"), 8, req).sql);
    EXPECT_EQ(funRptQuerySql(QStringLiteral("RPT030504"), 0, req).sql, funRptQuerySql(QStringLiteral("RPT030501"), 0, req).sql);
    EXPECT_TRUE(funRptQuerySql(QStringLiteral("RPT030503"), 8, req).isEmpty());
    EXPECT_TRUE(funRptQuerySql(QString(), 8, req).isEmpty());
}

TEST(ReportQueries, RelayLegsComeInLegOrder)
{
    Meet m;
    const auto rows = m.run(funRptQuerySql(QStringLiteral("RPT03020001"), 0),
                            Binds{{"wNo1", 104}, {"wNo2", 101}, {"wNo3", 999}, {"wNo4", 102}},
                            {QStringLiteral("選手番号"), QStringLiteral("番号"), QStringLiteral("sGakuR")});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"104", "1", "中"}));
    EXPECT_EQ(rows[1], (QStringList{"101", "2", "中"}));   // school matched after right trim
    EXPECT_EQ(rows[2], (QStringList{"102", "4", "中"}));
}

TEST(ReportQueries, StartListHeatRowsCarrySwimmerAndTeam)
{
    Meet m;
    const QStringList cols{QStringLiteral("水路"), QStringLiteral("氏名"), QStringLiteral("加盟団体1"), QStringLiteral("団体1"),
                           QStringLiteral("チーム名"), QStringLiteral("加盟団体2"), QStringLiteral("団体2")};
    auto rows = m.run(funRptQuerySql(QStringLiteral("RPT03020002"), 0), Binds{{"wUID", 70001}, {"wKumi", 2}, {"wSuiro", 2}}, cols);
    ASSERT_EQ(rows.size(), 4u);   // lanes 2, 3, 4 and the reserve row 51, in lane order
    EXPECT_EQ(rows[0], (QStringList{"2", "鈴木次郎", "東京都", "品川区", "", "", ""}));
    EXPECT_EQ(rows[1][0], "3");
    EXPECT_EQ(rows[1][1], "");
    EXPECT_EQ(rows[3][0], "51");

    rows = m.run(funRptQuerySql(QStringLiteral("RPT03020002"), 0), Binds{{"wUID", 70002}, {"wKumi", 1}, {"wSuiro", 1}}, cols);
    ASSERT_EQ(rows.size(), 1u);
    // A relay team's federation number is read both as a federation and as an organisation.
    EXPECT_EQ(rows[0], (QStringList{"3", "", "", "", "マルネＳＣ Ａ", "東京都", "東京都水泳協会"}));
}

TEST(ReportQueries, EventResultsFilterOrderAndMainAffiliation)
{
    Meet m;
    ReportRequest req;
    req.defaultAffiliationSlot = 2;
    const QStringList cols{QStringLiteral("選手番号"), QStringLiteral("所属"), QStringLiteral("所属名1"), QStringLiteral("所属名カナ1"),
                           QStringLiteral("クラス名称"), QStringLiteral("予決")};
    auto rows = m.run(funRptQuerySql(QStringLiteral("RPT030501"), 0, req), Binds{{"wUID", 70001}, {"wSuiro", 10}}, cols);
    // Empty lane and reserve row left out; ordered by status, then time.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (QStringList{"101", "11", "第一中", "ﾀﾞｲｲﾁ", "中学", "予選"}));
    EXPECT_EQ(rows[1], (QStringList{"104", "43", "Ｒ", "r", "中学", "予選"}));    // slot 3 beats the default
    EXPECT_EQ(rows[2], (QStringList{"103", "", "", "", "中学", "予選"}));       // no main slot: Null
    EXPECT_EQ(rows[3], (QStringList{"102", "22", "Ｂクラブ", "ﾋﾞｰ", "高校", "予選"})); // default slot 2; status 2 last

    // The class filter takes the class by its number.
    req.gintClassIndex = 2;
    const RptQuery q = funRptQuerySql(QStringLiteral("RPT030501"), 0, req);
    EXPECT_TRUE(q.sql.contains(QStringLiteral("クラス番号 = :pClass")));   // a bound value, not pasted text
    EXPECT_TRUE(q.binds.contains(qMakePair(QStringLiteral("pClass"), QVariant(2))));
    rows = m.run(q, Binds{{"wUID", 70001}, {"wSuiro", 10}}, cols);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "102");
}

TEST(ReportQueries, HeatResultsKeepEmptyLanesUpToTheBound)
{
    Meet m;
    ReportRequest req;
    req.gintClassIndex = 2;      // no class filter on results by heat
    const auto rows = m.run(funRptQuerySql(QStringLiteral("RPT030502"), 3, req), Binds{{"WUID", 70001}, {"WKUMI", 2}},
                            {QStringLiteral("水路"), QStringLiteral("名称1"), QStringLiteral("種目")});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"1", "山田太郎", "自由形"}));
    EXPECT_EQ(rows[1], (QStringList{"2", "鈴木次郎", "自由形"}));
    EXPECT_EQ(rows[2], (QStringList{"3", "", "自由形"}));
}

TEST(ReportQueries, SelectedEventsAreBoundAndCounted)
{
    Meet m;
    RptQuery q;
    EXPECT_EQ(funSelProgSql(q, {}), 0);
    EXPECT_TRUE(m.run(q, {}, {QStringLiteral("UID")}).empty());   // In (Null) selects nothing

    // 32-bit UIDs travel whole.
    EXPECT_EQ(funSelProgSql(q, {QStringLiteral("70002"), QStringLiteral(" 70001 ")}), 2);
    q.sql += QStringLiteral(" ORDER BY 競技番号");
    const auto rows = m.run(q, {}, {QStringLiteral("UID"), QStringLiteral("iTable"), QStringLiteral("クラス名称")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"70001", "1", "中学"}));
    EXPECT_EQ(rows[1], (QStringList{"70002", "2", ""}));

    // An item that is not a number is an error for the caller, never SQL.
    EXPECT_THROW(funSelProgSql(q, {QStringLiteral("1) OR (1=1")}), std::runtime_error);
    EXPECT_THROW(funSelProgSql(q, {QStringLiteral("99999999999")}), std::runtime_error);
}
