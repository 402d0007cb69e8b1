/*
 * Loads the one 大会設定 row and the レーンボックス rows of the open meet into a typGameSetting, and reads
 * single columns of that row for callers that need only one value. funGetGameSetting opens a
 * snapshot of the settings, copies each column through funNullCnv with its own Null default,
 * closes it, and then builds the two ten-character lane strings. TrapErrors catches any error
 * raised along the way. The funTaikaiGetValue overloads all go through readSetting and differ only
 * in the conversion applied to the value it returns. funClassUmu opens the table on its own and
 * reads only the class flag.
 */
#include "core/records/gamesetting.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"

#include <map>

namespace records {

namespace {

// Shared by funGetGameSetting and readSetting; shown when 大会設定 holds no row.
const QString kNoRow = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");

// A Null column becomes nullDefault, which is 1 for most options here and 3 or 0 for a few. The
// value is then truncated to 16 bits.
int16_t intOf(const dao::Recordset& rs, const char* column, int16_t nullDefault)
{
    return int16_t(funNullCnv(rs.Value(QString::fromUtf8(column)), ncInteger, nullDefault).toInt());
}

// The widths passed by fillFromRow match the byte widths noted on the record's fields.
QString textOf(const dao::Recordset& rs, const char* column, int16_t width)
{
    return funNullCnv(rs.Value(QString::fromUtf8(column)), ncFixedText, width).toString();
}

// A Yes/No column of a stored meet is never Null: an unwritten one
// (bNew and P4Relay of a fresh meet) reads as No.
bool boolOf(const QVariant& v)
{
    // IsNull is tested first, so CBool never receives a Null.
    return !vb::IsNull(v) && vb::CBool(v);
}

bool boolOf(const dao::Recordset& rs, const char* column)
{
    return boolOf(rs.Value(QString::fromUtf8(column)));
}

// rs must stand on the settings row. Every field of the record except sLaneBox and sHanLane is
// written here.
void fillFromRow(typGameSetting& g, const dao::Recordset& rs)
{
    g.大会名１ = textOf(rs, "大会名１", 50);
    g.大会名２ = textOf(rs, "大会名２", 50);
    g.開催地 = textOf(rs, "開催地", 50);
    g.基準日 = textOf(rs, "基準日", 10);
    // A blank or all-space 基準日 is replaced by the 始期間 column, read straight from the row because
    // the 始期間 field has not been set yet.
    if (vb::Trim(g.基準日).isEmpty())
        g.基準日 = textOf(rs, "始期間", 10);
    g.始期間 = textOf(rs, "始期間", 10);
    g.終期間 = textOf(rs, "終期間", 10);
    g.備考 = textOf(rs, "備考", 200);
    g.sKaijo = textOf(rs, "sKaijo", 50);
    g.クラス分け = boolOf(rs, "クラス分け");
    g.プール = intOf(rs, "プール", 1);
    g.タッチ板 = intOf(rs, "タッチ板", 1);

    // Only 予選, タイム決勝, 決勝 and 準決勝 have lane columns; the other
    // finals use the lanes of 決勝.
    g.iOpt[1] = intOf(rs, "使用水路予選", 1);
    g.iOpt[2] = intOf(rs, "使用水路タイム決勝", 1);
    g.iOpt[3] = intOf(rs, "使用水路決勝", 1);
    // Slots follow funRoundCode's numbering: 4 is Ｂ決勝, 5 is スイムオフ and 7 is Ａ決勝, all copied from
    // slot 3. Slot 6 (準決勝) is read from its own column below.
    g.iOpt[4] = g.iOpt[3];
    g.iOpt[5] = g.iOpt[3];
    g.iOpt[6] = intOf(rs, "使用水路準決勝", 1);
    g.iOpt[7] = g.iOpt[3];
    // 組内最少人数 defaults to 3 on Null, unlike the other option slots.
    g.iOpt[optKumiMin] = intOf(rs, "組内最少人数", 3);
    g.iOpt[optShozoku] = intOf(rs, "選手使用所属", 1);
    g.iOpt[optEntryCheck] = intOf(rs, "選手エントリーチェック", 1);
    g.iOpt[optTaikaiName] = intOf(rs, "大会名印刷", 1);
    g.iOpt[optBiko] = intOf(rs, "備考欄", 1);
    g.iOpt[optPoolCon] = intOf(rs, "プールコンディション", 1);
    // The two new-record print options default to 0 rather than 1 when Null.
    g.iOpt[optNewRecUpper] = intOf(rs, "新記録上段", 0);
    g.iOpt[optNewRecLower] = intOf(rs, "新記録下段", 0);
    g.iOpt[optDantai] = intOf(rs, "団体名", 1);
    g.iOpt[optGakko] = intOf(rs, "学校", 1);
    g.iOpt[optLap] = intOf(rs, "ラップ", 1);
    g.iOpt[optPrintNo] = intOf(rs, "印刷用競技番号", 1);

    g.bNew = boolOf(rs, "bNew");
    g.iUseDantai = intOf(rs, "iUseDantai", 1);
    g.FLDB = intOf(rs, "FLDB", 1);
    g.FLDC = intOf(rs, "FLDC", 1);
    g.FLDD = intOf(rs, "FLDD", 1);
    g.FLDE = intOf(rs, "FLDE", 1);
    g.FLDF = intOf(rs, "FLDF", 1);
    // Each value contributes all its decimal digits, so FLDB 12 with FLDD 3 gives "123", and a
    // negative value adds a minus sign.
    g.sFLDBD = QString::number(g.FLDB) + QString::number(g.FLDD);
    g.iLMode1 = intOf(rs, "iLMode1", 1);
    g.iStartListPrint = intOf(rs, "iStartListPrint", 1);
    g.bMultiClass = boolOf(rs, "bMultiClass");
    g.iMultiClass2 = intOf(rs, "iMultiClass2", 1);
    g.bAve = boolOf(rs, "bAve");
    g.bStartList = boolOf(rs, "bStartList");
    g.iHan = intOf(rs, "iHan", 1);
    g.iHan1 = intOf(rs, "iHan1", 1);
    g.iHan2 = intOf(rs, "iHan2", 1);
    g.iHan3 = intOf(rs, "iHan3", 1);
    g.P4Relay = boolOf(rs, "P4Relay");

    // Pads at both ends of a long course, or at one end of a short one: a
    // lap time every 50 m.
    switch (g.タッチ板) {
    // Codes 1 and 4 give 50 m and 2 gives 100 m. Any other value, including 0 and 3, gives 25 m.
    case 1:
    case 4: g.iLapStep = 50; break;
    case 2: g.iLapStep = 100; break;
    default: g.iLapStep = 25; break;
    }
}

// Lane i without a row keeps its own number on the board and is used.
void fillLanes(typGameSetting& g)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("Select * from レーンボックス"), dao::dbOpenSnapshot);
    std::map<int, std::pair<QChar, QChar>> lanes;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QVariant no = rs.Value(QStringLiteral("番号"));
        // Rows whose 番号 is Null or not numeric are skipped.
        if (vb::IsNull(no) || !vb::IsNumeric(no))
            continue;
        const int lane = vb::CLng(no);
        // Lane numbers outside 1..10 are dropped. Which row is first for a repeated lane depends
        // on the order the recordset returns, since the query has no ORDER BY.
        if (lane < 1 || lane > 10 || lanes.count(lane))
            continue;   // the first row of a lane counts
        const QVariant box = rs.Value(QStringLiteral("レーンボックス"));
        // Only the last decimal digit of the box number is kept: box 12 gives '2', -3 gives '3',
        // and a Null box gives '0'.
        const QString digits = QString::number(funNullCnv(box, ncInteger, 0).toInt());
        // A Null 班組使用水路 counts as not used, because boolOf checks for Null.
        const bool used = boolOf(rs.Value(QStringLiteral("班組使用水路")));
        lanes[lane] = {digits.back(), used ? u'1' : u'0'};
    }
    rs.Close();

    g.sLaneBox.clear();
    g.sHanLane.clear();
    // Both strings end up exactly ten characters long, with index 0 standing for lane 1.
    for (int lane = 1; lane <= 10; ++lane) {
        const auto it = lanes.find(lane);
        if (it == lanes.end()) {
            // A missing lane shows the last digit of its own number, so lane 10 becomes '0'.
            g.sLaneBox += QChar(u'0' + lane % 10);
            g.sHanLane += u'1';
        } else {
            g.sLaneBox += it->second.first;
            g.sHanLane += it->second.second;
        }
    }
}

// The named column of the first 大会設定 row through funNullCnv's plain kind.
// False (after the no-row message) when the table is empty.
bool readSetting(const QString& column, QVariant& value)
{
    // Only the first row returned is read. The message goes out under funTaikaiGetValue's name
    // because getConverted is the caller.
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenDynaset);
    if (rs.IsEOF()) {
        rs.Close();
        ShowErrText(QStringLiteral("funTaikaiGetValue"), kNoRow);
        return false;
    }
    value = funNullCnv(rs.Value(column), ncText, 0);
    rs.Close();
    return true;
}

// target is assigned only after readSetting succeeded and conv returned. A missing row or a
// conversion that raises therefore leaves target as it was.
template <class T, class Conv>
bool getConverted(const QString& column, T& target, Conv conv)
{
    return TrapErrors(QStringLiteral("funTaikaiGetValue"), [&] {
        QVariant value;
        if (!readSetting(column, value))
            return false;
        target = conv(value);
        return true;
    });
}

} // namespace

// The row's fields are filled and its recordset closed before fillLanes opens the lane table. An
// error in fillLanes therefore leaves the row fields already written.
bool funGetGameSetting(typGameSetting& setting)
{
    return TrapErrors(QStringLiteral("funGetGameSetting"), [&] {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenSnapshot);
        if (rs.IsEOF()) {
            rs.Close();
            ShowErrText(QStringLiteral("funGetGameSetting"), kNoRow);
            return false;
        }
        fillFromRow(setting, rs);
        rs.Close();
        fillLanes(setting);
        return true;
    });
}

bool funTaikaiGetValue(const QString& column, QVariant& target)
{
    // The QVariant overload passes the value from funNullCnv through unchanged.
    return getConverted(column, target, [](const QVariant& v) { return v; });
}

bool funTaikaiGetValue(const QString& column, QString& target)
{
    return getConverted(column, target, [](const QVariant& v) { return vb::CStr(v); });
}

bool funTaikaiGetValue(const QString& column, bool& target)
{
    return getConverted(column, target, [](const QVariant& v) { return vb::CBool(v); });
}

bool funTaikaiGetValue(const QString& column, int16_t& target)
{
    return getConverted(column, target, [](const QVariant& v) { return vb::CInt(v); });
}

bool funTaikaiGetValue(const QString& column, int32_t& target)
{
    return getConverted(column, target, [](const QVariant& v) { return vb::CLng(v); });
}

bool funTaikaiGetValue(const QString& column, double& target)
{
    return getConverted(column, target, [](const QVariant& v) { return vb::CDbl(v); });
}

// Opens 大会設定 as a read-only table recordset and reads the flag of its current record; a Null flag
// gives false. Only std::exception is caught here, and it is reported through ShowDBErrBox.
bool funClassUmu()
{
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("大会設定"), dao::dbOpenTable, dao::dbReadOnly);
        const bool classes = boolOf(rs.Value(QStringLiteral("クラス分け")));
        rs.Close();
        return classes;
    } catch (const std::exception& e) {
        ShowDBErrBox(e, QStringLiteral("クラス有無取得"), QStringLiteral("大会設定"));
        return false;
    }
}

} // namespace records
