// The line-up window's number lookup, validation, storing and the record
// and team look-ups they use.
#include "competition/competitionforms.h"
#include "competition/frmKSetGame.h"
#include "competition/frmKSetOrder.h"
#include "competition/orderrows.h"
#include "core/app/programmelist.h"
#include "core/app/forms.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/lookups.h"
#include "core/records/marks.h"
#include "core/records/progsetting.h"
#include "core/text/errbox.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QTreeWidget>

namespace competition::order {

QString rtrim(QString s)
{
    // Only spaces are removed; tabs and other blanks stay, so a value padded by a fixed-width
    // column compares equal to its unpadded form.
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

QString timeShown(const QString& stored)
{
    // The trimmed text is compared, so a padded "99:99.99" also shows as an empty cell; this is
    // the seed GetUpdate stores when no entry time is typed. Any other text keeps its length, with
    // each "#" turned into "0".
    if (stored.trimmed() == QStringLiteral("99:99.99"))
        return QString();
    return QString(stored).replace(QLatin1Char('#'), QLatin1Char('0'));
}

QDate dateOf(const QVariant& v)
{
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    const QString t = v.toString().trimmed();
    // The text is cut to its first 10 characters and tried in three formats in turn, and the first
    // valid date wins; e.g. "2001-04-05 10:00" reads as 2001-04-05 through the second format.
    for (const char* f : {"yyyy/MM/dd", "yyyy-MM-dd", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t.left(10), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

QString legField(int k)
{
    static const QString names[4] = {QStringLiteral("第１泳者"), QStringLiteral("第２泳者"),
                                     QStringLiteral("第３泳者"), QStringLiteral("第４泳者")};
    // There is no range check, so k must be 0 to 3, as every caller's loop or literal keeps it.
    return names[k];
}

QString mainAffiliationSql(int16_t slot)
{
    const QString u = QString::number(slot);
    // 主所属 1, 2 or 3 picks 所属名称１, ２ or ３ directly, while 主所属 4 defers to slot; e.g. with slot 2 a
    // swimmer whose 主所属 is 4 gets 所属名称２. The slot number is pasted into the SQL text as a literal,
    // not bound as a parameter.
    return QStringLiteral("IIf(選手マスター.主所属 = 1 Or (選手マスター.主所属 = 4 And %1 = 1),選手マスター.所属名称１,"
                          " IIf(選手マスター.主所属 = 2 Or (選手マスター.主所属 = 4 And %1 = 2),選手マスター.所属名称２,"
                          " IIf(選手マスター.主所属 = 3 Or (選手マスター.主所属 = 4 And %1 = 3),選手マスター.所属名称３)))")
        .arg(u);
}

QString heatRowsSql(int16_t slot)
{
    // Both masters are left-joined on 選手番号, so one statement serves individual and relay heats: a
    // team row fills the ...2 aliases and a swimmer row the ...1 aliases. The four ? are bound in
    // the order UID, 組, first lane, last lane, and rows come back in lane order.
    return QStringLiteral(
               "SELECT 記録マスター.*, チームマスター.チーム名 AS 名称2, チームマスター.学校 AS 学校2,"
               " 所属.所属名 AS 所属名2, 選手マスター.氏名 AS 名称1, 選手マスター.生年月日, %1 AS 所属名1,"
               " 選手マスター.学校 AS 学校1, 選手マスター.学年 AS 学年1, クラス.クラス名称,"
               " 加盟団体.加盟団体名称 AS 加盟2, 加盟団体_1.加盟団体名称 AS 加盟1, 団体.団体名 AS 団体2,"
               " 団体_1.団体名 AS 団体1"
               " FROM 記録マスター"
               " LEFT JOIN チームマスター ON 記録マスター.選手番号 = チームマスター.チーム番号"
               " LEFT JOIN 所属 ON チームマスター.所属番号 = 所属.所属番号"
               " LEFT JOIN 選手マスター ON 記録マスター.選手番号 = 選手マスター.選手番号"
               " LEFT JOIN クラス ON 記録マスター.クラス番号 = クラス.番号"
               " LEFT JOIN 加盟団体 ON チームマスター.加盟団体番号 = 加盟団体.加盟団体番号"
               " LEFT JOIN 加盟団体 AS 加盟団体_1 ON 選手マスター.加盟団体番号 = 加盟団体_1.加盟団体番号"
               " LEFT JOIN 団体 ON チームマスター.加盟団体番号 = 団体.団体番号"
               " LEFT JOIN 団体 AS 団体_1 ON 選手マスター.団体番号 = 団体_1.団体番号"
               " WHERE 記録マスター.UID = ? AND 記録マスター.組 = ?"
               " AND 記録マスター.水路 >= ? AND 記録マスター.水路 <= ?"
               " ORDER BY 記録マスター.水路")
        .arg(mainAffiliationSql(slot));
}

QString laneKey(int heat, int lane)
{
    // Heat and lane are packed as heat × 1000 + lane; e.g. heat 3 lane 5 gives "3005". This
    // matches the 組 * 1000 + 水路 key setStoredReader reads, and SaveData recovers the lane with %
    // 1000, which holds while lanes stay below 1000.
    return QString::number(heat * 1000 + lane);
}

QString reservesKey()
{
    // This fixed key is not a number, so it cannot collide with the numeric lane keys; it stands
    // for all reserve rows of the event at once.
    return QStringLiteral("補欠");
}

int32_t hundredthsOf(const QString& time)
{
    QString t = time;
    // "#" and "+" become "0", and "&" and "-" become blanks, before parsing; e.g. "1:0#.23" is
    // handed to funTextToHund as "1:00.23". A text that is blank after this gives -1 without
    // calling funTextToHund.
    t.replace(QLatin1Char('#'), QLatin1Char('0')).replace(QLatin1Char('+'), QLatin1Char('0'));
    t.replace(QLatin1Char('&'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    if (t.trimmed().isEmpty())
        return -1;
    return funTextToHund(t);
}

} // namespace competition::order

using namespace competition::order;

namespace {

int32_t numberOf(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Anything that is not a whole number from 0 to 99999999 reads as 0, and callers treat 0 as an
    // empty lane or row, so a typo in a number cell behaves like a blank one.
    return ok && n >= 0 && n <= 99999999 ? int32_t(n) : 0;
}

void refuse(ui::Grid* g, int row, int col, const QString& message)
{
    // Shows the warning, then puts focus and the active cell on the offending cell. SetActiveCell
    // takes the column before the row, the reverse of this helper's parameters.
    ui::MsgBox(message, ui::vbOKOnly, QStringLiteral("[Warning]"));
    g->setFocus();
    g->SetActiveCell(col, row);
}

// The fields the line-up window writes, as compared for another terminal's
// save between loading and storing.
const QStringList kStoredColumns = {
    QStringLiteral("選手番号"), QStringLiteral("クラス番号"), QStringLiteral("第１泳者"), QStringLiteral("第２泳者"),
    QStringLiteral("第３泳者"), QStringLiteral("第４泳者"), QStringLiteral("事由入力ステータス"),
    QStringLiteral("ゴール"), QStringLiteral("引継タイム１"), QStringLiteral("中間記録"),
    QStringLiteral("新記録印刷マーク"), QStringLiteral("エントリータイム"), QStringLiteral("予選タイム"),
    QStringLiteral("失格泳者"), QStringLiteral("ラップ１"), QStringLiteral("ラップ２"), QStringLiteral("ラップ３")};

// Print text per 事由入力ステータス index 0 to 4, which GetUpdate indexes after clamping. Indexes 0 and 4
// print nothing, and index 2 is the one for which GetCheck requires a 失格泳者 in relays.
const char* const kJiyuPrint[] = {"", "棄権", "失格", "途中棄権", ""};

} // namespace

QString competition::order::storedText(const dao::Recordset& rs)
{
    // The same column list feeds both the per-lane reader in setStoredReader and this per-row
    // text, so the stored values compared at save time cover exactly these fields.
    return guarded::rowText(rs, kStoredColumns);
}

// ---- lookup -------------------------------------------------------------

QString frmKSetOrder::classTextOf(int16_t number) const
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 番号, クラス名称 FROM クラス WHERE 番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{number});
    // A missing class gives the placeholder "(ｸﾗｽ不明)", which rowClass maps back to the window's
    // own class. Otherwise the text is "number:name", the form rowClass hands to funMojiCov.
    const QString out = rs.IsEOF() ? QStringLiteral("(ｸﾗｽ不明)")
                                   : Nz(rs.Value(0), 0).toString() + QLatin1Char(':') + Nz(rs.Value(1)).toString();
    rs.Close();
    return out;
}

void frmKSetOrder::subClassSet(ui::Grid* vas, int row)
{
    // Fills the class cell with the window's own class; this is used when no entry or
    // earlier-round row gave one.
    vas->SetText(ColClass, row, classTextOf(m_class));
}

bool frmKSetOrder::funYosenUmu()
{
    QString cond;
    // Semifinals and A/B finals need a 予選 programme of the same sex, stroke and distance, and
    // finals and swim-offs a 予選 or 準決勝 one. Any other round returns true without a query.
    if (m_yoketu == QStringLiteral("準決勝") || m_yoketu == QStringLiteral("Ａ決勝") || m_yoketu == QStringLiteral("Ｂ決勝"))
        cond = QStringLiteral(" AND RTrim(予決) = '予選'");
    else if (m_yoketu == QStringLiteral("決勝") || m_yoketu == QStringLiteral("スイムオフ"))
        cond = QStringLiteral(" AND RTrim(予決) In ('予選','準決勝')");
    else
        return true;
    QString sql = QStringLiteral("SELECT UID FROM プログラム WHERE 性別 = ? AND RTrim(種目) = ? AND RTrim(距離) = ?") + cond;
    dao::Params p{m_sex, m_kind, rtrim(m_dis)};
    // With classes, only the programme of the window's class counts.
    if (m_classes) {
        sql += QStringLiteral(" AND クラス番号 = ?");
        p.add(m_class);
    }
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p);
    const bool found = !rs.IsEOF();
    rs.Close();
    return found;
}

bool frmKSetOrder::GetSensyuListUp(int Row, ui::Grid* vas)
{
    return TrapErrors(QStringLiteral("GetSensyuListUp"), [&]() -> bool {
        // A number cell that reads as 0 still runs the lookup, which then finds no row and clears
        // the lane.
        const int32_t number = numberOf(vas->Text(ColNo, Row));
        const bool relay = m_table == 2;
        const QString sql =
            relay ? QStringLiteral("SELECT チームマスター.チーム名 AS 氏名, 所属.所属名, 団体.団体名, 加盟団体.加盟団体名称,"
                                   " チームマスター.学校, 0 AS 学年, 性別, チームマスター.第１泳者, チームマスター.第２泳者,"
                                   " チームマスター.第３泳者, チームマスター.第４泳者, NULL AS 生年月日"
                                   " FROM チームマスター LEFT JOIN 所属 ON チームマスター.所属番号 = 所属.所属番号"
                                   " LEFT JOIN 加盟団体 ON チームマスター.加盟団体番号 = 加盟団体.加盟団体番号"
                                   " LEFT JOIN 団体 ON チームマスター.加盟団体番号 = 団体.団体番号"
                                   " WHERE チームマスター.チーム番号 = ?")
                  : QStringLiteral("SELECT 選手マスター.氏名, %1 AS 所属名, 団体_1.団体名,"
                                   " 加盟団体_1.加盟団体名称, 選手マスター.学校, 選手マスター.学年, 性別,"
                                   " 選手マスター.生年月日"
                                   " FROM 選手マスター"
                                   " LEFT JOIN 加盟団体 AS 加盟団体_1 ON 選手マスター.加盟団体番号 = 加盟団体_1.加盟団体番号"
                                   " LEFT JOIN 団体 AS 団体_1 ON 選手マスター.団体番号 = 団体_1.団体番号"
                                   " WHERE 選手マスター.選手番号 = ?")
                        .arg(mainAffiliationSql(m_shozoku));
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, dao::Params{number});
        // When there is no such swimmer or team, the lane is cleared from ColNo to ColTime and the
        // lookup ends without a message.
        if (rs.IsEOF()) {
            rs.Close();
            vas->ClearRange(ColNo, Row, ColTime, Row);
            return true;
        }
        // Sex 3 accepts any entrant. A mismatch only warns, and the row is still filled.
        if (m_sex != 3 && Nz(rs[QStringLiteral("性別")], 0).toInt() != m_sex) {
            ui::MsgBox(QStringLiteral("性別が一致しません。確認して下さい。"), ui::vbInformation);
            vas->setFocus();
        }
        vas->SetText(ColName, Row, Nz(rs[QStringLiteral("氏名")]).toString());
        vas->SetText(ColShozoku, Row, Nz(rs[QStringLiteral("所属名")]).toString());
        // m_dantai chooses which body name fills ColDantai: 1 gives the 加盟団体 name, 2 the 団体 name,
        // and any other value leaves the cell empty.
        vas->SetText(ColDantai, Row, m_dantai == 1   ? Nz(rs[QStringLiteral("加盟団体名称")]).toString()
                                     : m_dantai == 2 ? Nz(rs[QStringLiteral("団体名")]).toString()
                                                     : QString());
        vas->SetText(ColGaku, Row, QString());
        const QString school = Nz(rs[QStringLiteral("学校")]).toString();
        // ColGaku stays empty unless the school's trimmed name is found in mt1300.
        dao::Recordset gk = gdbMeet.OpenRecordset(QStringLiteral("SELECT sGakuR FROM mt1300 WHERE sGaku = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{school.trimmed()});
        if (!gk.IsEOF()) {
            if (!relay) {
                vas->SetText(ColGaku, Row, gakuText(school, rs[QStringLiteral("学年")], rs[QStringLiteral("生年月日")]));
            } else if (!rtrim(school).isEmpty()) {
                // For a team, option value 3 shows the sum funCalcYear_Team returns for the four
                // legs at m_refDate, right-aligned in three characters and left empty when the sum
                // is 0. Other option values show the team's school text.
                if (m_setting.iOpt[records::optGakko] == 3) {
                    const int16_t sum = records::funCalcYear_Team(
                        m_refDate, Nz(rs[legField(0)], 0).toInt(), Nz(rs[legField(1)], 0).toInt(),
                        Nz(rs[legField(2)], 0).toInt(), Nz(rs[legField(3)], 0).toInt());
                    if (sum != 0)
                        vas->SetText(ColGaku, Row, QString::number(sum).rightJustified(3));
                } else {
                    vas->SetText(ColGaku, Row, school);
                }
            }
        }
        gk.Close();
        rs.Close();
        // Class and entry cells are cleared here, so a round with no matching row below leaves
        // them empty rather than showing the previous entrant's values.
        vas->SetText(ColClass, Row, QString());
        vas->SetText(ColEntry, Row, QString());

        const auto classText = [](const dao::Recordset& r) {
            return Nz(r[QStringLiteral("クラス番号")], 0).toString() + QLatin1Char(':') +
                   Nz(r[QStringLiteral("クラス名称")]).toString();
        };
        // Runs the statement with the class condition first, then without it.
        const auto firstRow = [&](const QString& base, const QString& classCond, const QString& order,
                                  const dao::Params& p, const std::function<void(const dao::Recordset&)>& use) {
            // Pass 0 adds the class condition and appends m_class as the last parameter, so
            // classCond must hold the statement's last ? before the ORDER BY. Without classes only
            // pass 1 runs, and the first row found is used.
            for (int pass = m_classes ? 0 : 1; pass < 2; ++pass) {
                dao::Params q = p;
                if (pass == 0)
                    q.add(m_class);
                dao::Recordset r = gdbMeet.OpenRecordset(base + (pass == 0 ? classCond : QString()) + order,
                                                         dao::dbOpenSnapshot, q);
                if (!r.IsEOF()) {
                    use(r);
                    r.Close();
                    return true;
                }
                r.Close();
            }
            return false;
        };

        const QString& y = m_yoketu;
        // Heats and timed finals take the seed from the entry, in エントリー for a swimmer or チームマスター
        // for a team, matched on sex, stroke and distance.
        if (y == QStringLiteral("予選") || y == QStringLiteral("タイム決勝")) {
            const QString base =
                relay ? QStringLiteral("SELECT エントリータイム, クラス番号, クラス名称 FROM チームマスター"
                                       " LEFT JOIN クラス ON チームマスター.クラス番号 = クラス.番号 WHERE チーム番号 = ?")
                      : QStringLiteral("SELECT エントリータイム, クラス番号, クラス名称 FROM エントリー"
                                       " LEFT JOIN クラス ON エントリー.クラス番号 = クラス.番号 WHERE 選手番号 = ?");
            const bool found = firstRow(
                base + QStringLiteral(" AND 性別 = ? AND RTrim(種目) = ? AND Trim(距離) = ?"),
                QStringLiteral(" AND クラス番号 = ?"), QString(), dao::Params{number, m_sex, m_kind, vb::Trim(m_dis)},
                [&](const dao::Recordset& r) {
                    if (m_classes)
                        vas->SetText(ColClass, Row, classText(r));
                    vas->SetText(ColEntry, Row, timeShown(Nz(r[QStringLiteral("エントリータイム")]).toString()));
                });
            // When no entry row matched even without the class condition, the window's own class
            // fills the class cell and the entry cell stays empty.
            if (!found && m_classes)
                subClassSet(vas, Row);
            return true;
        }
        const bool semi = y == QStringLiteral("準決勝") || y == QStringLiteral("Ａ決勝") || y == QStringLiteral("Ｂ決勝");
        const bool final = y == QStringLiteral("決勝") || y == QStringLiteral("スイムオフ");
        // Other rounds leave the class and entry cells empty.
        if (!semi && !final)
            return true;
        // Without any earlier-round programme, the lane keeps no seed and gets the window's class,
        // without a warning.
        if (!funYosenUmu()) {
            if (m_classes)
                subClassSet(vas, Row);
            return true;
        }
        // Later rounds seed from the entrant's ゴール in the earlier round's heat rows: 予選 for
        // semifinals and A/B finals, 予選 or 準決勝 for finals and swim-offs. For finals the rows are
        // ordered by class number and the first is used.
        const QString base =
            QStringLiteral("SELECT ゴール, プログラム.クラス番号, クラス名称 FROM プログラム"
                           " INNER JOIN 記録マスター ON プログラム.UID = 記録マスター.UID"
                           " LEFT JOIN クラス ON 記録マスター.クラス番号 = クラス.番号"
                           " WHERE 記録マスター.選手番号 = ? AND プログラム.性別 = ? AND RTrim(プログラム.種目) = ?"
                           " AND RTrim(プログラム.距離) = ?") +
            (semi ? QStringLiteral(" AND RTrim(プログラム.予決) = '予選'")
                  : QStringLiteral(" AND RTrim(プログラム.予決) In ('予選','準決勝')"));
        const bool found = firstRow(base, QStringLiteral(" AND プログラム.クラス番号 = ?"),
                                    final ? QStringLiteral(" ORDER BY プログラム.クラス番号") : QString(),
                                    dao::Params{number, m_sex, m_kind, rtrim(m_dis)}, [&](const dao::Recordset& r) {
                                        if (m_classes)
                                            vas->SetText(ColClass, Row, classText(r));
                                        vas->SetText(ColEntry, Row, timeShown(Nz(r[QStringLiteral("ゴール")]).toString()));
                                    });
        // An earlier round exists but the entrant swam in none of it, so the window warns; the
        // name cells filled above stay.
        if (!found) {
            if (m_classes)
                subClassSet(vas, Row);
            ui::MsgBox(QStringLiteral("該当選手は予選競技に参加していません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            vas->setFocus();
        }
        return true;
    });
}

// ---- record marks, team school ------------------------------------------

bool frmKSetOrder::funNewMoji(int32_t lNo, const QString& sTime, int16_t iLnCls, QString& sRet1, QString& sRet2)
{
    return TrapErrors(QStringLiteral("funNewMoji"), [&]() -> bool {
        // m_table 1 looks up a swimmer; any other value looks up a team.
        const QString who = m_table == 1 ? QStringLiteral("SELECT 性別, 学校 FROM 選手マスター WHERE 選手番号 = ?")
                                         : QStringLiteral("SELECT 性別, 学校 FROM チームマスター WHERE チーム番号 = ?");
        dao::Recordset en = gdbMeet.OpenRecordset(who, dao::dbOpenSnapshot, dao::Params{lNo});
        if (en.IsEOF())
            return false;
        // Sex 3 is kept as is, so records are then searched under sex 3. Otherwise the entrant's
        // own sex chooses the records.
        const int16_t sex = m_sex == 3 ? 3 : int16_t(Nz(en.Value(0), 0).toInt());
        QString school = rtrim(Nz(en.Value(1)).toString());
        en.Close();
        // An entrant's "小学" school is matched against records whose 対象 is "学童", the same rename
        // funTeamAssign stores for teams.
        if (school == QStringLiteral("小学"))
            school = QStringLiteral("学童");
        // Compared in hundredths, the marks of both times read as "0": a
        // stored "#" must not make an equal time differ.
        const int32_t own = hundredthsOf(sTime);
        if (own < 0)
            return false;
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 新記録名称.記録名称, 新記録名称.カナ, 新記録名称.対象, 新記録.記録区分番号, 新記録.記録"
                           " FROM 新記録名称 INNER JOIN 新記録 ON 新記録名称.記録名称番号 = 新記録.記録名称番号"
                           " AND 新記録名称.記録区分番号 = 新記録.記録区分番号"
                           " WHERE 新記録.性別 = ? AND RTrim(新記録.種目) = ? AND RTrim(新記録.距離) = ?"
                           " ORDER BY 新記録.記録区分番号, 新記録.記録名称番号"),
            dao::dbOpenSnapshot, dao::Params{sex, m_kind, rtrim(m_dis)});
        QString print, board;
        int n = 0;
        // At most three records mark the time. Rows are read by 記録区分番号 then 記録名称番号, so the first
        // qualifying record in that order also supplies the board mark.
        for (; !rs.IsEOF() && n < 3; rs.MoveNext()) {
            const int32_t rec = hundredthsOf(Nz(rs.Value(4)).toString());
            // A record is skipped when its text is no time, when it is 3600000 hundredths or more,
            // or when the entrant's time is slower. E.g. own 5823 against a record of 5830 counts
            // as New, and against 5823 as Tie.
            if (rec < 0 || rec >= 3600000 || own > rec)
                continue;
            const QString target = rtrim(Nz(rs.Value(2)).toString());
            // A record applies only when its 対象 is blank, "一般", or equal to the entrant's school.
            if (!(target.trimmed().isEmpty() || target == QStringLiteral("一般") || target == school))
                continue;
            const int category = Nz(rs.Value(3), 0).toInt();
            // With classes, category 0 applies to every class and any other category only to the
            // lane's class.
            if (m_classes && category != 0 && category != iLnCls)
                continue;
            ++n;
            const records::RecordHit hit = own == rec ? records::RecordHit::Tie : records::RecordHit::New;
            const QString name = Nz(rs.Value(0)).toString();
            // Records with a category above 0 are marked with "*", and the print marks of all hits
            // are concatenated.
            print += records::funRecordMark(rtrim(name), hit, category > 0 ? QStringLiteral("*") : QString());
            if (n == 1)
                board = records::funRecordBoardMark(records::MarkWriter::LineUp, rtrim(Nz(rs.Value(1)).toString()), hit);
        }
        rs.Close();
        // On success both outputs are replaced, so a time with no hits clears the caller's earlier
        // values.
        sRet1 = print;
        sRet2 = board;
        return true;
    });
}

bool competition::funTeamAssign(int32_t team, const std::array<int32_t, 4>& legs)
{
    return TrapErrors(QStringLiteral("funTeamAssign"), [&]() -> bool {
        QStringList schools;
        // Each leg's school is read in leg order. If any leg has no swimmer row, the team is left
        // unchanged and true is returned.
        for (int32_t leg : legs) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 学校 FROM 選手マスター WHERE 選手番号 = ?"),
                                                      dao::dbOpenSnapshot, dao::Params{leg});
            if (rs.IsEOF())
                return true;
            schools << Nz(rs.Value(0)).toString();
            rs.Close();
        }
        // Only four identical, non-blank schools give the team that school, with "小学" stored as
        // "学童"; any difference stores "一般". The comparison is exact, so trailing blanks matter.
        const bool same = !schools[0].trimmed().isEmpty() && schools[0] == schools[1] && schools[1] == schools[2] &&
                          schools[2] == schools[3];
        QString value = QStringLiteral("一般");
        if (same)
            value = rtrim(schools[0]) == QStringLiteral("小学") ? QStringLiteral("学童") : schools[0];
        gdbMeet.Execute(QStringLiteral("UPDATE チームマスター SET 学校 = ? WHERE チーム番号 = ?"), dao::Params{value, team});
        return true;
    });
}

// ---- validation ---------------------------------------------------------

bool frmKSetOrder::GetCheck()
{
    return TrapErrors(QStringLiteral("GetCheck"), [this]() -> bool {
        ui::Grid* g = vasData;
        // Rows run from 1 to DataRowCnt, and the row number is the lane.
        const int last = g->DataRowCnt();
        for (int r = 1; r <= last; ++r) {
            const int32_t no = numberOf(g->Text(ColNo, r));
            if (no == 0)
                continue;
            // With classes, every filled lane needs a class cell before its times are checked.
            if (m_classes && g->Text(ColClass, r).trimmed().isEmpty()) {
                refuse(g, r, ColClass, QStringLiteral("ｸﾗｽを設定してください。"));
                return false;
            }
            const auto time = [&](int c, const QString& message) {
                QString text = g->Text(c, r);
                // funTimeCheck may rewrite text. Result 2 refuses the cell, 0 writes the rewritten
                // text back to the grid, and any other result leaves the cell as typed.
                const int16_t v = funTimeCheck(text);
                if (v == 2) {
                    refuse(g, r, c, message);
                    return false;
                }
                if (v == 0)
                    g->SetText(c, r, text);
                return true;
            };
            if (!time(ColEntry, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑが正しく入力されていません。確認して下さい。")) ||
                !time(ColTime, QStringLiteral("ﾀｲﾑが正しく入力されていません。確認して下さい。")))
                return false;
            // Only visible lap columns are checked, and the column's header text in row 0 names
            // the lap in the message.
            for (int c = ColLap1; c <= ColLap60; ++c)
                if (!g->ColHidden(c) &&
                    !time(c, g->Text(c, 0) + QStringLiteral("のﾗｯﾌﾟが正しく入力されていません。確認して下さい。")))
                    return false;
            // In relays, reason index 2 requires a 失格泳者 choice above 0.
            if (m_table == 2 && g->ComboIndex(ColJiyu, r) == 2 && g->ComboIndex(ColShikkaku, r) <= 0) {
                refuse(g, r, ColShikkaku, QStringLiteral("失格泳者が入力されていません。確認して下さい。"));
                return false;
            }
            // Each filled number is compared only with later rows, so each duplicate pair is
            // caught from its earlier lane. Focus goes to the earlier lane, and the message names
            // the later one.
            for (int r2 = r + 1; r2 <= last; ++r2)
                if (numberOf(g->Text(ColNo, r2)) == no) {
                    refuse(g, r, ColNo, QString::number(r2) + QStringLiteral("ｺｰｽの登録№と重複しています。確認して下さい。"));
                    return false;
                }
        }
        // While the leg grid is shown, its column 1 must not repeat a swimmer; rows that read as 0
        // are skipped.
        if (!vasData2->isHidden()) {
            for (int l = 1; l <= vasData2->DataRowCnt(); ++l) {
                const int32_t no = numberOf(vasData2->Text(1, l));
                if (no == 0)
                    continue;
                for (int m = l + 1; m <= vasData2->DataRowCnt(); ++m)
                    if (numberOf(vasData2->Text(1, m)) == no) {
                        refuse(vasData2, l, 1, QString::number(m) + QStringLiteral("泳者の選手と重複しています。確認して下さい。"));
                        return false;
                    }
            }
        }
        // Hidden reserve rows are skipped. Unlike a lane, a visible reserve row must hold a valid
        // number, and it may not repeat a lane's entrant or another reserve.
        if (reserveRowsShown()) {
            ui::Grid* h = vasData3;
            const int lastH = h->DataRowCnt();
            for (int j = 1; j <= lastH; ++j) {
                if (h->RowHidden(j))
                    continue;
                const int32_t no = numberOf(h->Text(ColNo, j));
                if (no == 0) {
                    refuse(h, j, ColNo, QStringLiteral("正しい登録番号を入力してください。"));
                    return false;
                }
                for (int i = 1; i <= last; ++i)
                    if (numberOf(g->Text(ColNo, i)) == no) {
                        refuse(h, j, ColNo, QStringLiteral("補欠選手が、") + QString::number(i) +
                                                QStringLiteral("ｺｰｽの選手と重複しています。確認して下さい。"));
                        return false;
                    }
                // The same reserve twice would be stored twice.
                for (int j2 = j + 1; j2 <= lastH; ++j2)
                    if (!h->RowHidden(j2) && numberOf(h->Text(ColNo, j2)) == no) {
                        refuse(h, j2, ColNo, QStringLiteral("補欠選手が重複しています。確認して下さい。"));
                        return false;
                    }
            }
        }
        return true;
    });
}

// ---- storing ------------------------------------------------------------

int16_t frmKSetOrder::rowClass(ui::Grid* g, int row) const
{
    // An empty class cell stores class 0 without a message per lane.
    const QString text = g->Text(ColClass, row).trimmed();
    if (text.isEmpty())
        return 0;
    // The event's own class, whose name is not registered.
    if (text == QStringLiteral("(ｸﾗｽ不明)"))
        return m_class;
    // Any other text, such as the "number:name" form classTextOf writes, goes through funMojiCov's
    // "ComboSplit", and its result is read as the class number.
    return int16_t(records::funMojiCov(QStringLiteral("ComboSplit"), text).toInt());
}

bool frmKSetOrder::GetUpdate()
{
    records::typProgSetting prog;
    // Without the programme row nothing is written; prog supplies 競技番号 for every row stored below.
    if (!records::funGetProgSetting(prog, m_uid, records::progByUID)) {
        ShowErrText(QStringLiteral("GetUpdate"), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾃｰﾌﾞﾙに対象のﾃﾞｰﾀがありません。このDBは使用できません。"));
        return false;
    }
    ui::Grid* g = vasData;
    // Picks the lap column stored as 中間記録, column 12 + split. For relays split is distance ÷ lap
    // step ÷ 4, rounded; e.g. 400 with step 50 gives 2. For other races over 800 it is 800 ÷ step;
    // e.g. step 50 gives 16. Otherwise it is 0 and no split is stored.
    const int split = m_table == 2 ? int(std::lround(double(m_distance) / m_lapStep / 4))
                      : m_distance > 800 ? 800 / m_lapStep : 0;
    const bool entryRound = m_yoketu == QStringLiteral("予選") || m_yoketu == QStringLiteral("タイム決勝");
    // A valid cell gives its time as funTimeCheck rewrites it, and any other cell an empty string,
    // so invalid text is never stored in a time column.
    const auto timeOrEmpty = [](const QString& cell) {
        QString t = cell;
        return funTimeCheck(t) == 0 ? t : QString();
    };
    // Changed lanes are taken before writing, against the baseline takeShownLanes kept.
    // m_writtenLanes is rebuilt here for keysWritten.
    const QList<int> changed = changedLanes();
    m_writtenLanes.clear();
    QSet<int> existing;
    {
        // The heat's stored lanes decide between UPDATE and INSERT for each lane.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 水路 FROM 記録マスター WHERE UID = ? AND 組 = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{m_uid, m_kumi});
        for (; !rs.IsEOF(); rs.MoveNext())
            existing.insert(rs.Value(0).toInt());
        rs.Close();
    }
    for (int n = 1; n <= g->MaxRows(); ++n) {
        // A lane this window only shows is not written: another terminal may
        // have stored it since it was loaded. A lane without a row gets one.
        if (existing.contains(n) && !changed.contains(n))
            continue;
        m_writtenLanes << n;
        const int32_t no = numberOf(g->Text(ColNo, n));
        std::array<int32_t, 4> legs{};
        for (int k = 0; k < 4; ++k)
            legs[k] = numberOf(g->Text(ColLeg1 + k, n));
        // For relays, the team's school is set from its legs before the lane is written. A failure
        // stops the save partway, with earlier lanes already stored.
        if (m_table == 2 && !competition::funTeamAssign(no, legs))
            return false;
        QList<QPair<QString, QVariant>> f;
        f << qMakePair(QStringLiteral("競技番号"), QVariant(prog.競技番号)) << qMakePair(QStringLiteral("選手番号"), QVariant(no));
        int16_t cls = 0;
        // クラス番号 is written only with classes; otherwise an existing row's class is not touched.
        if (m_classes) {
            cls = rowClass(g, n);
            f << qMakePair(QStringLiteral("クラス番号"), QVariant(cls));
        }
        for (int k = 0; k < 4; ++k)
            f << qMakePair(legField(k), QVariant(legs[k]));
        int jiyu = g->ComboIndex(ColJiyu, n);
        // Reason indexes outside 0 to 4 are stored as 0, which also keeps the kJiyuPrint index in
        // range.
        if (jiyu < 0 || jiyu > 4)
            jiyu = 0;
        f << qMakePair(QStringLiteral("事由入力ステータス"), QVariant(jiyu))
          << qMakePair(QStringLiteral("棄権印刷マーク"), QVariant(QString::fromUtf8(kJiyuPrint[jiyu])))
          << qMakePair(QStringLiteral("棄権電光マーク"),
                       QVariant(records::funJiyuBoardMark(records::MarkWriter::LineUp, int16_t(jiyu))));
        // The time columns of the meet file hold the 8-character time text.
        const QString goal = timeOrEmpty(g->Text(ColTime, n));
        f << qMakePair(QStringLiteral("ゴール"), QVariant(goal))
          << qMakePair(QStringLiteral("引継タイム１"), QVariant(g->Text(ColDoTime, n)))
          << qMakePair(QStringLiteral("中間記録"), QVariant(split > 0 ? timeOrEmpty(g->Text(12 + split, n)) : QString()));
        QString print, board;
        // Record marks are computed only for a valid goal time. A failed lookup stores empty
        // marks.
        if (!goal.trimmed().isEmpty() && !funNewMoji(no, goal, m_classes ? cls : int16_t(0), print, board))
            print.clear(), board.clear();
        f << qMakePair(QStringLiteral("新記録印刷マーク"), QVariant(print))
          << qMakePair(QStringLiteral("新記録電光マーク"), QVariant(board));
        QString seed;
        // An empty lane stores an empty seed. A filled lane without a valid seed stores
        // "99:99.99", which timeShown displays as empty.
        if (no != 0) {
            seed = timeOrEmpty(g->Text(ColEntry, n));
            if (seed.isEmpty())
                seed = QStringLiteral("99:99.99");
        }
        // Heats and timed finals keep the seed as エントリータイム and later rounds as 予選タイム; the other
        // column is cleared.
        f << qMakePair(QStringLiteral("エントリータイム"), QVariant(entryRound ? seed : QString()))
          << qMakePair(QStringLiteral("予選タイム"), QVariant(entryRound ? QString() : seed));
        const int dq = g->ComboIndex(ColShikkaku, n);
        f << qMakePair(QStringLiteral("失格泳者"), QVariant(dq > 0 ? dq : 0));
        // The sixty lap cells are stored in three columns of twenty. Each cell is its time plus a
        // blank, or nine blanks, so every column is 180 characters when times are 8 characters.
        for (int part = 0; part < 3; ++part) {
            QString lap;
            for (int c = ColLap1 + part * 20; c < ColLap1 + part * 20 + 20; ++c) {
                const QString t = timeOrEmpty(g->Text(c, n));
                lap += t.isEmpty() ? QString(9, u' ') : t + QLatin1Char(' ');
            }
            f << qMakePair(QStringLiteral("ラップ") + QChar(u'１' + part), QVariant(lap));
        }
        dao::Params p;
        QString sql;
        // Existing rows get every field in f, and UID, 組 and 水路 are bound last for the WHERE.
        if (existing.contains(n)) {
            QStringList sets;
            for (const auto& [name, value] : f) {
                sets << name + QStringLiteral(" = ?");
                p.add(value);
            }
            sql = QStringLiteral("UPDATE 記録マスター SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE UID = ? AND 組 = ? AND 水路 = ?");
            p.add(m_uid).add(m_kumi).add(n);
        } else {
            // New rows bind UID, 組 and 水路 first, matching the column order.
            QStringList cols{QStringLiteral("UID"), QStringLiteral("組"), QStringLiteral("水路")};
            p.add(m_uid).add(m_kumi).add(n);
            for (const auto& [name, value] : f) {
                cols << name;
                p.add(value);
            }
            sql = QStringLiteral("INSERT INTO 記録マスター (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        gdbMeet.Execute(sql, p);
    }
    // Reserves are written only when they were edited and are shown. The flag also tells
    // keysWritten to include the reserves key.
    m_reservesWritten = m_hoketuUpd && reserveRowsShown();
    if (m_reservesWritten) {
        // All reserves of the event live under 組 1 from lane 50 up, whatever heat is shown. They
        // are deleted and re-inserted as lanes 50, 51 and on in grid order, skipping hidden and
        // empty rows, so the numbering closes gaps.
        gdbMeet.Execute(QStringLiteral("DELETE FROM 記録マスター WHERE UID = ? AND 組 = 1 AND 水路 >= 50"),
                        dao::Params{m_uid});
        int k = 0;
        for (int j = 1; j <= vasData3->DataRowCnt(); ++j) {
            const int32_t no = numberOf(vasData3->Text(ColNo, j));
            if (vasData3->RowHidden(j) || no == 0)
                continue;
            QString seed = timeOrEmpty(vasData3->Text(ColEntry, j));
            if (seed.isEmpty())
                seed = QStringLiteral("99:99.99");
            dao::Params p{m_uid, 50 + k, prog.競技番号, no, vasData3->Text(HoketuDoTime, j), entryRound ? seed : QString(),
                          entryRound ? QString() : seed};
            QString cols = QStringLiteral("UID, 組, 水路, 競技番号, 選手番号, 事由入力ステータス, 失格泳者, ゴール, 中間記録, "
                                          "新記録印刷マーク, 新記録電光マーク, 棄権印刷マーク, 棄権電光マーク, 引継タイム１, "
                                          "エントリータイム, 予選タイム");
            // Fixed values are 組 1, reason and disqualified swimmer 0, and empty goal, split and
            // marks. The seven ? take UID, lane, 競技番号, number, 引継タイム１, entry time and qualifying
            // time.
            QString marks = QStringLiteral("?, 1, ?, ?, ?, 0, 0, '', '', '', '', '', '', ?, ?, ?");
            if (m_classes) {
                cols += QStringLiteral(", クラス番号");
                marks += QStringLiteral(", ?");
                p.add(rowClass(vasData3, j));
            }
            gdbMeet.Execute(QStringLiteral("INSERT INTO 記録マスター (") + cols + QStringLiteral(") VALUES (") + marks +
                                QLatin1Char(')'),
                            p);
            ++k;
        }
    }
    return true;
}

void frmKSetOrder::setStoredReader()
{
    // Builds the stored values SaveData compares with: one entry per lane from 1 to MaxRows, keyed
    // like laneKey. When reserves are shown it adds one entry under reservesKey joining every
    // reserve row's "lane:text" with 0x1e, so adding, removing or renumbering any reserve changes
    // that single entry.
    m_stored.setReader([this] {
        guarded::StoredValues now = guarded::readRows(
            QStringLiteral("SELECT 組 * 1000 + 水路 AS 鍵, * FROM 記録マスター WHERE UID = ? AND 組 = ?"
                           " AND 水路 >= 1 AND 水路 <= ?"),
            QStringLiteral("鍵"), kStoredColumns, QString(), dao::Params{m_uid, m_kumi, vasData->MaxRows()});
        if (reserveRowsShown()) {
            QStringList stored;
            dao::Recordset rs = gdbMeet.OpenRecordset(
                QStringLiteral("SELECT * FROM 記録マスター WHERE UID = ? AND 組 = 1 AND 水路 >= 50 ORDER BY 水路"),
                dao::dbOpenSnapshot, dao::Params{m_uid});
            for (; !rs.IsEOF(); rs.MoveNext())
                stored << rs[QStringLiteral("水路")].toString() + QLatin1Char(':') + storedText(rs);
            rs.Close();
            now.insert(reservesKey(), stored.join(QChar(0x1e)));
        }
        return now;
    });
}

QString frmKSetOrder::laneSignature(int n) const
{
    const ui::Grid* g = vasData;
    // Valid times are compared in funTimeCheck's rewritten form and invalid ones as trimmed text.
    // Retyping a time in a form that rewrites to the same text therefore does not count as a
    // change.
    const auto time = [](const QString& cell) {
        QString t = cell;
        return funTimeCheck(t) == 0 ? t : cell.trimmed();
    };
    QStringList v;
    // The class is included only when classes are used, and the fields are joined with 0x1f.
    v << QString::number(numberOf(g->Text(ColNo, n))) << (m_classes ? QString::number(rowClass(vasData, n)) : QString())
      << time(g->Text(ColEntry, n)) << time(g->Text(ColTime, n)) << g->Text(ColDoTime, n)
      << QString::number(g->ComboIndex(ColJiyu, n)) << QString::number(g->ComboIndex(ColShikkaku, n));
    for (int c = ColLap1; c <= ColLap60; ++c)
        v << time(g->Text(c, n));
    for (int c = ColLeg1; c <= ColLeg4; ++c)
        v << QString::number(numberOf(g->Text(c, n)));
    return v.join(QChar(0x1f));
}

void frmKSetOrder::takeShownLanes()
{
    // Rebuilds the baseline from the grid as now shown, one signature per lane, for changedLanes
    // to compare against.
    m_laneShown.clear();
    for (int n = 1; n <= vasData->MaxRows(); ++n)
        m_laneShown << laneSignature(n);
}

QList<int> frmKSetOrder::changedLanes() const
{
    QList<int> out;
    // A lane beyond the baseline always counts as changed.
    for (int n = 1; n <= vasData->MaxRows(); ++n)
        if (n > m_laneShown.size() || laneSignature(n) != m_laneShown[n - 1])
            out << n;
    return out;
}

QStringList frmKSetOrder::keysToWrite() const
{
    // These are the keys a save is about to write, checked against the stored values before
    // writing; keysWritten lists what GetUpdate actually wrote.
    QStringList keys;
    for (int n : changedLanes())
        keys << laneKey(m_kumi, n);
    if (m_hoketuUpd && reserveRowsShown())
        keys << reservesKey();
    return keys;
}

QStringList frmKSetOrder::keysWritten() const
{
    QStringList keys;
    for (int n : m_writtenLanes)
        keys << laneKey(m_kumi, n);
    if (m_reservesWritten)
        keys << reservesKey();
    return keys;
}

void frmKSetOrder::reloadHeat()
{
    // If the reload fails, the flags and grid stay as they are.
    if (!GetListUp(m_uid, m_kumi))
        return;
    if (m_table == 2)
        showLegs(1);
    subHoketu();
    // After a reload, nothing counts as edited.
    m_upd = m_hoketuUpd = false;
}

bool frmKSetOrder::SaveData()
{
    // Validation runs before any lock is taken, and a refused cell ends the save.
    if (!GetCheck())
        return false;
    guarded::Save save;
    // The heat's own lock, the one result capture takes for its saves, and
    // heat 1's when the reserves are written with another heat.
    save.rowLocks << guarded::RowLock{LOCK_KIROKU, m_uid, m_kumi};
    // Reserves are stored under heat 1, so saving another heat with reserves shown also locks heat
    // 1.
    if (m_kumi != 1 && reserveRowsShown())
        save.rowLocks << guarded::RowLock{LOCK_KIROKU, m_uid, 1};
    save.stale = [this] {
        // Keeps the keys to write whose stored value now differs, for the question to report.
        m_staleKeys = m_stored.differing(keysToWrite());
        return !m_staleKeys.isEmpty();
    };
    save.question = [this] {
        QList<int> lanes;
        // Lane keys are decoded with % 1000, and the reserves key is reported separately.
        for (const QString& k : m_staleKeys)
            if (k != reservesKey())
                lanes << k.toInt() % 1000;
        return guarded::overwriteQuestion(guarded::laneDetail(lanes, m_staleKeys.contains(reservesKey())));
    };
    // Takes the current stored values of the keys to write as the known state.
    save.accept = [this] { m_stored.take(keysToWrite()); };
    save.reload = [this] { reloadHeat(); };
    save.write = [this] { return GetUpdate(); };
    // Only what was written becomes the new baseline: a lane another
    // terminal stored meanwhile still differs from what the window shows.
    save.baseline = [this] {
        m_stored.take(keysWritten());
        takeShownLanes();
    };
    save.saved = [this] {
        m_upd = m_hoketuUpd = false;
        programmeStatesChanged();
    };
    save.proc = QStringLiteral("Exit_SaveData");
    // Only a Saved result counts as success.
    return guarded::run(save) == guarded::Result::Saved;
}
