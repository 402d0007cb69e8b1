/*
 * Tests the report SQL builders and the meet-setting lookups against a temporary meet database.
 * The local Meet type fills fixed tables with two events, four swimmers, a relay team and heat
 * rows. Its run method turns a RptQuery into a query definition on gdbMeet, sets the caller's
 * extra parameters, opens a snapshot and returns each row as the texts of the named columns. The
 * query tests pass a key, a number and a ReportRequest to funRptQuerySql or funSelProgSql, then
 * check row filters, row order, joins and bound values. The lookup tests change 大会設定 or the
 * programme and check funRefTaikai, funRefKyogiNo and the message boxes that ui::MsgBoxScript
 * lists.
 */
#include "reports/rptquery.h"

#include <gtest/gtest.h>

#include <QVariant>
#include "core/db/meetdb.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

using namespace mdlReport;

namespace {

using schema::Row;

// A fresh meet holding two events, four swimmers and a relay team.
class Meet {
public:
    // Each Meet owns its own TempMeet, so every test that builds one starts from exactly these
    // rows.
    Meet()
    {
        // mt1300 is emptied so the one school row below is the only one; its trailing blanks must
        // still match the swimmers' 学校 "中学校", which RelayLegsComeInLegOrder checks through sGakuR.
        t.exec(QStringLiteral("DELETE FROM mt1300"));
        t.insert(QStringLiteral("mt1300"), {{"sGaku", QStringLiteral("中学校  ")}, {"iSort", 1}, {"sGakuR", QStringLiteral("中")}});
        t.insert(QStringLiteral("プログラム"), {{"UID", 70001}, {"競技番号", 1}, {"種目", QStringLiteral("自由形")}, {"距離", QStringLiteral("50m")},
                                           {"予決", QStringLiteral("予選")}, {"クラス番号", 1}, {"組", 2}});
        t.insert(QStringLiteral("プログラム"), {{"UID", 70002}, {"競技番号", 2}, {"種目", QStringLiteral("リレー")}, {"距離", QStringLiteral("200m")},
                                           {"予決", QStringLiteral("タイム決勝")}, {"クラス番号", 0}, {"組", 1}});
        t.insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", QStringLiteral("中学")}});
        t.insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", QStringLiteral("高校")}});
        t.insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", QStringLiteral("東京都")}});
        t.insert(QStringLiteral("団体"), {{"団体番号", 13}, {"団体名", QStringLiteral("東京都水泳協会")}});
        t.insert(QStringLiteral("団体"), {{"団体番号", 5}, {"団体名", QStringLiteral("品川区")}});
        t.insert(QStringLiteral("所属"), {{"所属番号", 300}, {"所属名", QStringLiteral("マルネＳＣ")}});
        // 101: main slot 1; 102: the meet's default slot (4); 103: no main slot; 104: slot 3
        struct S { int no; const char* name; QVariant main; };
        // Swimmer 103 differs from the others: it has no main slot, its school is 高校, and its
        // federation and organisation numbers are Null.
        const S swimmers[] = {{101, "山田太郎", 1}, {102, "鈴木次郎", 4}, {103, "佐藤三郎", QVariant()}, {104, "高橋四郎", 3}};
        for (const S& w : swimmers) {
            const QString tag = QString::number(w.no);
            // Slot columns are derived from the swimmer number: slot k gets the code no*10+k, the
            // name "no-k" and the reading "nok". For example, 104 with main slot 3 yields 1043,
            // "104-3" and "104k3", which EventResultsFilterOrderAndMainAffiliation expects.
            t.insert(QStringLiteral("選手マスター"),
                     {{"選手番号", w.no}, {"氏名", QString::fromUtf8(w.name)}, {"主所属", w.main},
                      {"所属１", w.no * 10 + 1}, {"所属２", w.no * 10 + 2}, {"所属３", w.no * 10 + 3},
                      {"所属名称１", tag + "-1"}, {"所属名称２", tag + "-2"}, {"所属名称３", tag + "-3"},
                      {"所属名称１カナ", tag + "k1"}, {"所属名称２カナ", tag + "k2"}, {"所属名称３カナ", tag + "k3"},
                      {"学校", w.no == 103 ? QStringLiteral("高校") : QStringLiteral("中学校")},
                      {"加盟団体番号", w.no == 103 ? QVariant() : QVariant(13)}, {"団体番号", w.no == 103 ? QVariant() : QVariant(5)}});
        }
        // Team 9001 carries federation 13. It is the swimmer number of the only relay heat row
        // below (event 70002, lane 3).
        t.insert(QStringLiteral("チームマスター"), {{"チーム番号", 9001}, {"チーム名", QStringLiteral("マルネＳＣ Ａ")}, {"所属番号", 300},
                                                 {"加盟団体番号", 13}});
        // event 70001 heat 2: lanes 1-4 and a reserve row in lane 51; heat 1 one row
        struct H { int uid, heat, lane, swimmer, cls, status; const char* goal; };
        // Swimmer 0 with a Null time is an empty lane. Status 2 on swimmer 102 puts it after the
        // status-0 rows even though its 29.00 is the fastest time in heat 2.
        const H heats[] = {{70001, 2, 4, 104, 1, 0, "   31.00"}, {70001, 2, 1, 101, 1, 0, "   30.50"},
                           {70001, 2, 2, 102, 2, 2, "   29.00"}, {70001, 2, 3, 0, 0, 0, nullptr},
                           {70001, 2, 51, 103, 1, 0, "   28.00"}, {70001, 1, 5, 103, 1, 0, "   32.00"},
                           {70002, 1, 3, 9001, 0, 0, " 2:01.00"}};
        for (const H& h : heats)
            t.insert(QStringLiteral("記録マスター"), {{"UID", h.uid}, {"組", h.heat}, {"水路", h.lane}, {"選手番号", h.swimmer},
                                                   {"クラス番号", h.cls}, {"事由入力ステータス", h.status}, {"失格泳者", 0},
                                                   {"ゴール", h.goal ? QVariant(QString::fromLatin1(h.goal)) : QVariant()}});
    }

    // Opens the query with its own values and the caller's; the rows as the
    // named columns' texts ("" for Null).
    std::vector<QStringList> run(const RptQuery& q, const QList<QPair<QString, QVariant>>& mine, const QStringList& columns)
    {
        // If the query fails, the error is reported together with the SQL, and whatever rows were
        // read before that point are returned. The callers' size assertions then fail as well.
        std::vector<QStringList> rows;
        try {
            dao::QueryDef qd = q.queryDef(gdbMeet);
            // The caller's values are set after queryDef has built the definition with the query's
            // own values.
            for (const auto& [name, value] : mine) qd.SetParameter(name, value);
            dao::Recordset rs = qd.OpenRecordset(dao::dbOpenSnapshot);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                QStringList row;
                for (const QString& c : columns) row << rs.Value(c).toString();
                rows.push_back(row);
            }
        } catch (const dao::DaoError& e) {
            ADD_FAILURE() << e.what() << "\n" << e.detail.toStdString() << "\n" << q.sql.toStdString();
        }
        return rows;
    }

    TempMeet t;
};

using Binds = QList<QPair<QString, QVariant>>;

} // namespace

TEST(ReportQueries, KeysAreMatchedInUpperCase)
{
    ReportRequest req;
    // Both calls use the same number 8 and the same request, so only the case of the key differs.
    EXPECT_EQ(funRptQuerySql(QStringLiteral("rpt030502"), 8, req).sql, funRptQuerySql(QStringLiteral("RPT030502"), 8, req).sql);
    // Under number 0, key RPT030504 produces the same SQL as RPT030501.
    EXPECT_EQ(funRptQuerySql(QStringLiteral("RPT030504"), 0, req).sql, funRptQuerySql(QStringLiteral("RPT030501"), 0, req).sql);
    // Key RPT030503 under 8, and an empty key, both produce a query whose isEmpty() is true.
    EXPECT_TRUE(funRptQuerySql(QStringLiteral("RPT030503"), 8, req).isEmpty());
    EXPECT_TRUE(funRptQuerySql(QString(), 8, req).isEmpty());
}

TEST(ReportQueries, RelayLegsComeInLegOrder)
{
    Meet m;
    // Swimmer 999 is not in 選手マスター, so it is dropped. The remaining legs keep their bound
    // positions (1, 2 and 4), which 番号 reports.
    const auto rows = m.run(funRptQuerySql(QStringLiteral("RPT03020001"), 0, gRpt()),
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
    // wSuiro 2 keeps lanes 2 and up in heat 2. Lane 1 (swimmer 101) is therefore missing, while
    // reserve lane 51 is included.
    auto rows = m.run(funRptQuerySql(QStringLiteral("RPT03020002"), 0, gRpt()), Binds{{"wUID", 70001}, {"wKumi", 2}, {"wSuiro", 2}}, cols);
    ASSERT_EQ(rows.size(), 4u);   // lanes 2, 3, 4 and the reserve row 51, in lane order
    // Swimmer 102 has federation 13 and organisation 5, giving 東京都 and 品川区. The team columns stay
    // empty because lane 2 holds a swimmer, not a team.
    EXPECT_EQ(rows[0], (QStringList{"2", "鈴木次郎", "東京都", "品川区", "", "", ""}));
    EXPECT_EQ(rows[1][0], "3");
    // Lane 3 holds swimmer 0, so its name is Null.
    EXPECT_EQ(rows[1][1], "");
    EXPECT_EQ(rows[3][0], "51");

    // wSuiro 1 keeps the relay's only row, which is in lane 3.
    rows = m.run(funRptQuerySql(QStringLiteral("RPT03020002"), 0, gRpt()), Binds{{"wUID", 70002}, {"wKumi", 1}, {"wSuiro", 1}}, cols);
    ASSERT_EQ(rows.size(), 1u);
    // A relay team's federation number is read both as a federation and as an organisation.
    EXPECT_EQ(rows[0], (QStringList{"3", "", "", "", "マルネＳＣ Ａ", "東京都", "東京都水泳協会"}));
}

TEST(ReportQueries, EventResultsFilterOrderAndMainAffiliation)
{
    Meet m;
    ReportRequest req;
    // Default slot 2 applies only to swimmer 102, whose main slot is 4.
    req.defaultAffiliationSlot = 2;
    const QStringList cols{QStringLiteral("選手番号"), QStringLiteral("所属"), QStringLiteral("所属名1"), QStringLiteral("所属名カナ1"),
                           QStringLiteral("クラス名称"), QStringLiteral("予決")};
    // wSuiro 10 excludes reserve lane 51 (103 at 28.00). Worked order for status 0: 101 at 30.50,
    // 104 at 31.00, then 103's heat-1 row at 32.00; 102 comes last because of status 2.
    auto rows = m.run(funRptQuerySql(QStringLiteral("RPT030501"), 0, req), Binds{{"wUID", 70001}, {"wSuiro", 10}}, cols);
    // Empty lane and reserve row left out; ordered by status, then time.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (QStringList{"101", "1011", "101-1", "101k1", "中学", "予選"}));
    EXPECT_EQ(rows[1], (QStringList{"104", "1043", "104-3", "104k3", "中学", "予選"}));  // slot 3 beats the default
    EXPECT_EQ(rows[2], (QStringList{"103", "", "", "", "中学", "予選"}));              // no main slot: Null
    EXPECT_EQ(rows[3], (QStringList{"102", "1022", "102-2", "102k2", "高校", "予選"}));  // default slot 2; status 2 last

    // The class filter takes the class by its number.
    req.gintClassIndex = 2;
    // With class index 2, only rows whose クラス番号 is 2 remain. That is swimmer 102 alone.
    const RptQuery q = funRptQuerySql(QStringLiteral("RPT030501"), 0, req);
    EXPECT_TRUE(q.sql.contains(QStringLiteral("クラス番号 = [pClass]")));   // a bound value, not pasted text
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
    // Bound 3 keeps lanes 1 to 3 of heat 2, so swimmer 104 in lane 4 is left out. The parameter
    // names are upper-case here.
    const auto rows = m.run(funRptQuerySql(QStringLiteral("RPT030502"), 3, req), Binds{{"WUID", 70001}, {"WKUMI", 2}},
                            {QStringLiteral("水路"), QStringLiteral("名称1"), QStringLiteral("種目")});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"1", "山田太郎", "自由形"}));
    EXPECT_EQ(rows[1], (QStringList{"2", "鈴木次郎", "自由形"}));
    // Lane 3 has no swimmer but is still listed, with an empty name.
    EXPECT_EQ(rows[2], (QStringList{"3", "", "自由形"}));
}

TEST(ReportQueries, SelectedEventsAreBoundAndCounted)
{
    Meet m;
    RptQuery q;
    // funSelProgSql returns the number of items it bound. Zero items return 0.
    EXPECT_EQ(funSelProgSql(q, {}), 0);
    EXPECT_TRUE(m.run(q, {}, {QStringLiteral("UID")}).empty());   // In (Null) selects nothing

    // 32-bit UIDs travel whole.
    EXPECT_EQ(funSelProgSql(q, {QStringLiteral("70002"), QStringLiteral(" 70001 ")}), 2);
    // Appending ORDER BY makes the two rows come back by event number for the checks below.
    q.sql += QStringLiteral(" ORDER BY 競技番号");
    const auto rows = m.run(q, {}, {QStringLiteral("UID"), QStringLiteral("iTable"), QStringLiteral("クラス名称")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"70001", "1", "中学"}));
    // Event 70002 has class 0, which has no クラス row, so the class name is Null.
    EXPECT_EQ(rows[1], (QStringList{"70002", "2", ""}));   // a relay stroke; no class

    // An item that is not a number is a conversion error for the caller, never SQL;
    // one beyond 32 bits an overflow.
    const struct { const char* item; int number; } bad[] = {{"1) OR (1=1", 13}, {"99999999999", 6}};
    for (const auto& c : bad) {
        try {
            funSelProgSql(q, {QString::fromUtf8(c.item)});
            // This line is reached only when funSelProgSql did not throw for the bad item.
            ADD_FAILURE() << c.item;
        } catch (const vb::Error& e) {
            // The expected error numbers are 13 for the non-numeric item and 6 for the
            // eleven-digit one.
            EXPECT_EQ(e.number(), c.number) << c.item;
        }
    }
}

TEST(ReportLookups, MeetSettingByNumber)
{
    TempMeet t;
    ASSERT_TRUE(t.ok());
    t.exec(QStringLiteral("UPDATE 大会設定 SET 選手使用所属 = 3, 大会名印刷 = 2, 備考欄 = 0, プールコンディション = 1, 団体名 = 2,"
                          " 学校 = 0, ラップ = 2, 印刷用競技番号 = 1"));
    ui::MsgBoxScript boxes;
    // The nonzero expectations follow the order of the columns set above. Indexes 0 and 9 give 0.
    const int16_t want[] = {0, 3, 2, 0, 1, 2, 0, 2, 1, 0};
    for (int16_t i = 0; i <= 9; ++i) EXPECT_EQ(funRefTaikai(i), want[i]) << i;
    // Valid stored settings produce no message box.
    EXPECT_TRUE(boxes.shown().empty());

    t.exec(QStringLiteral("UPDATE 大会設定 SET ラップ = NULL"));
    // A Null setting yields 0 and one box tagged with the function name.
    EXPECT_EQ(funRefTaikai(7), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funRefTaikai:94]")));

    // Clearing the boxes lets the missing-row case be counted on its own.
    boxes.clear();
    t.exec(QStringLiteral("DELETE FROM 大会設定"));
    // With no 大会設定 row at all, the result is also 0, but under a different tag.
    EXPECT_EQ(funRefTaikai(1), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funRefTaikai:3021]")));
}

TEST(ReportLookups, EventNumberOfAProgrammeUid)
{
    TempMeet t;
    ASSERT_TRUE(t.ok());
    // A UID above 16 bits must find its own row, not a wrapped one.
    t.addEvent(70000, 12, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    // 70000 − 65536 = 4464, so this decoy row, with event number 99, is found only if the UID is
    // cut to 16 bits.
    t.addEvent(4464, 99, 1, QStringLiteral("自由形"), QStringLiteral("100m"));   // 70000 wrapped to 16 bits
    ui::MsgBoxScript boxes;
    EXPECT_EQ(funRefKyogiNo(70000), 12);
    // UID 0 returns 0 without any box.
    EXPECT_EQ(funRefKyogiNo(0), 0);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(funRefKyogiNo(70001), 0);   // an earlier round that was deleted
    // Only the unknown UID 70001 raises a box, and its prompt comes from funGetProgSetting.
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("[funGetProgSetting:この番号は登録されていません。ご確認ください。")});
}
