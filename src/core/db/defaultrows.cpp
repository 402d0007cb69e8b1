/*
 * Writes the default rows of 大会設定, レーンボックス and 新記録名称 into the open meet. Each function opens its
 * table as a table recordset on gdbMeet, adds rows through addRow and closes it. No transaction is
 * begun here. Each row is a list of column name and value pairs, written in the order given.
 */
#include "core/db/defaultrows.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/text/vbfunc.h"

#include <utility>
#include <vector>

namespace defaultrows {

namespace {

using Values = std::vector<std::pair<const char*, QVariant>>;

void addRow(dao::Recordset& rs, const Values& values)
{
    // One AddNew and Update per row; columns not listed keep what the table layout gives a new
    // row.
    rs.AddNew();
    for (const auto& [column, value] : values)
        rs.SetValue(QString::fromUtf8(column), value);
    rs.Update();
}

// Boolean columns are stored as -1 for true and 0 for false.
const QVariant kTrue(-1);
const QVariant kFalse(0);

} // namespace

void writeSettings(SettingsSet set, bool classMode, const QString& meetName)
{
    QString name = meetName;
    // For example, with gstrMeetNo "3" the full row gets "(新規大会No.3)".
    if (vb::Trim(name).isEmpty())
        name = set == SettingsSet::Older ? QStringLiteral("(新規大会No.1)")
                                         : QStringLiteral("(新規大会No.") + gstrMeetNo + QStringLiteral(")");
    const QString empty(QStringLiteral(""));
    // In the order the columns are written; the older row stops at FLDF and
    // leaves out the columns added after the 4.6 layout.
    Values v = {
        {"大会名１", name}, {"大会名２", empty}, {"開催地", empty}, {"始期間", empty}, {"終期間", empty},
        {"備考", empty}, {"クラス分け", classMode ? kTrue : kFalse}, {"プール", 1}, {"タッチ板", 1},
        {"使用水路予選", 8}, {"使用水路タイム決勝", 8}, {"使用水路決勝", 8}, {"組内最少人数", 3},
        {"選手使用所属", 1}, {"選手エントリーチェック", 1}, {"大会名印刷", 1}, {"備考欄", 1},
        {"プールコンディション", 1}, {"新記録上段", 0}, {"新記録上段カナ", empty}, {"新記録下段", 0},
        {"新記録下段カナ", empty}, {"団体名", 1}, {"学校", 1}, {"ラップ", 1}, {"印刷用競技番号", 2},
    };
    // The first 26 columns plus FLDB to FLDF make the older row's 31; Full inserts 12 columns here
    // and 5 after FLDF, for 48.
    if (set == SettingsSet::Full)
        v.insert(v.end(), {{"sKaijo", empty}, {"使用水路準決勝", 8}, {"iHan", 1}, {"iHan1", 1}, {"iHan2", 1},
                           {"iHan3", 1}, {"bAve", kFalse}, {"bMultiClass", kFalse}, {"iMultiClass2", 1},
                           {"bStartList", kTrue}, {"iStartListPrint", 1}, {"iUseDantai", 2}});
    v.insert(v.end(), {{"FLDB", 1}, {"FLDC", 1}, {"FLDD", 1}, {"FLDE", 1}, {"FLDF", 1}});
    if (set == SettingsSet::Full)
        v.insert(v.end(), {{"iLMode1", 1}, {"iLMode2", 1}, {"iLSecond", 5}, {"iLSet", 1}, {"iLCount", 1}});
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("大会設定"), dao::dbOpenTable);
    addRow(rs, v);
    rs.Close();
}

void writeLaneBoxes()
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("レーンボックス"), dao::dbOpenTable);
    // Lane 10 gets box 0; lanes 1 to 9 get their own number.
    for (int lane = 1; lane <= 10; ++lane)
        addRow(rs, {{"番号", lane}, {"レーンボックス", lane % 10}, {"班組使用水路", kTrue}});
    rs.Close();
}

void writeRecordNames(bool classMode)
{
    struct Slot { const char* name; const char* kana; const char* target; };
    const Slot slots[6] = {{"世界", "WR", ""}, {"日本", "NR", ""}, {"高校", "HR", "高校"},
                           {"中学", "JR", "中学"}, {"学童", "ER", "学童"}, {"大会", "GR", ""}};
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("新記録名称"), dao::dbOpenTable);
    for (int n = 1; n <= 10; ++n) {
        // Slots 1 to 5 always take their name, slot 6 (大会/GR) only without classes, and slots 7 to
        // 10 stay blank.
        const bool named = n <= 5 || (n == 6 && !classMode);
        const Slot s = named ? slots[n - 1] : Slot{"", "", ""};
        addRow(rs, {{"記録区分番号", 0}, {"記録名称番号", n}, {"記録名称", QString::fromUtf8(s.name)},
                    {"カナ", QString::fromUtf8(s.kana)}, {"対象", QString::fromUtf8(s.target)}});
    }
    // With classes this adds 99 rows, so the table holds 109 rows in all.
    if (classMode)
        for (int category = 1; category <= 99; ++category)
            addRow(rs, {{"記録区分番号", category}, {"記録名称番号", 1}, {"記録名称", QStringLiteral("大会")},
                        {"カナ", QStringLiteral("GR")}, {"対象", QStringLiteral("")}});
    rs.Close();
}

} // namespace defaultrows
