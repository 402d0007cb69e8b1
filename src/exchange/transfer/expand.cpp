/*
 * Expands the staging table, filled from a transfer diskette set and keyed by record kind and
 * number, into the meet database tables. Expander::run calls the steps in a fixed order: settings,
 * record names, classes, lane boxes, programme, affiliations, teams, new records, swimmers with
 * their entries, pool conditions, and results. Later steps rely on earlier ones: programme dates
 * use the start year that settings stores, and results read back the programme, team, swimmer and
 * 新記録 rows written before them. Each step calls begin, which checks for a stop and sets m_step. A
 * malformed value throws FileDamage, and a skipped but tolerable value is added to m_warnings.
 */
#include "exchange/transfer/expand.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "exchange/transfer/disklayout.h"
#include "platform/text/vbfunc.h"

#include <QDate>

#include <algorithm>

#include <cmath>
#include <utility>
#include <vector>

namespace transfer {

using records::funCodeOf;
using records::funCodeToName;
using records::kCodeDistance;
using records::kCodeGaku;
using records::kCodeGakuOld;
using records::kCodeRound;
using records::kCodeStroke;

namespace {

using Values = std::vector<std::pair<QString, QVariant>>;

// Yes/no columns are written as -1 for true and 0 for false.
const QVariant kTrue(-1);
const QVariant kFalse(0);

// Positions are 1-based throughout, as in the record layouts below; the reading in affiliations is
// the one place cut by characters instead.
QString mid(const QString& text, int pos, int n) { return funMidB(text, pos, n); }
QString trim(const QString& text) { return vb::Trim(text); }
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
// Two digits with a leading zero, for 0 to 99: 3 gives "103" and then "03", and 12 gives "12".
QString last2(int n) { return QString::number(n + 100).right(2); }
// The metres right-aligned in four characters and "m".
QString distanceText(int metres) { return QStringLiteral("%1m").arg(metres, 4); }

// Builds one "?" per column and adds the parameters in the same order, so the pairs in values
// decide both the column list and the bound values.
void insertRow(const QString& table, const Values& values)
{
    QStringList columns, marks;
    dao::Params params;
    for (const auto& [column, value] : values) {
        columns << column;
        marks << QStringLiteral("?");
        params.add(value);
    }
    gdbMeet.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')),
                    params);
}

// Updates the rows the criterion finds; adds one with the key columns when none.
void updateOrAdd(const QString& table, const Values& key, const Values& values)
{
    // The SET parameters are added before the WHERE parameters, which matches their order in the
    // statement; reordering these loops would bind keys to the wrong placeholders.
    QStringList sets, where;
    dao::Params params;
    for (const auto& [column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        params.add(value);
    }
    for (const auto& [column, value] : key) {
        where << column + QStringLiteral(" = ?");
        params.add(value);
    }
    gdbMeet.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(u','), where.join(QStringLiteral(" AND "))),
                    params);
    // Nothing matched the key, so a row is inserted with the key columns followed by the value
    // columns.
    if (gdbMeet.RecordsAffected() == 0) {
        Values all = key;
        all.insert(all.end(), values.begin(), values.end());
        insertRow(table, all);
    }
}

// "yyyy/mm/dd" of a year text and month and day numbers; a date the calendar
// does not have is a value of the set the meet cannot take.
QString dateText(const QString& year4, int month, int day, const QString& file, int record, const QString& what)
{
    // For example, year "2023", month 2 and day 30 give "2023/02/30", which QDate rejects, so
    // FileDamage names the file, the record and the field.
    const QString text = year4 + u'/' + last2(month) + u'/' + last2(day);
    if (!QDate::fromString(text, QStringLiteral("yyyy/MM/dd")).isValid())
        throw FileDamage(file, record, what + QStringLiteral("の日付「%1」がありません。").arg(text));
    return text;
}

// The class of a class digit: "0" is class 10; a blank or another character none.
int classOfDigit(const QString& digit)
{
    // An empty text is treated like a blank, which gives class 0.
    const QChar c = digit.isEmpty() ? QChar(u' ') : digit.at(0);
    if (c == u'0')
        return 10;
    // '1' to '9' map to 1 to 9; '7', for example, gives 7.
    if (c >= u'1' && c <= u'9')
        return c.unicode() - u'0';
    return 0;
}

// 対象 of a record-name slot: 学童, 中学, 高校 for 1 to 3, else four blanks.
QString targetOf(const QString& digit)
{
    // Codes 1 to 3 are looked up in the kCodeGaku list, and any other code, including 0, gives the
    // four blanks.
    const int code = ToInteger(digit);
    return code >= 1 && code <= 3 ? funCodeToName(kCodeGaku, short(code)) : blanks(4);
}

// Gives the two-letter code for a known record name and an empty string for any other name;
// recordNames uses it only when m_ver2 is set.
QString kanaOfRecordName(const QString& name)
{
    static const std::pair<const char16_t*, const char16_t*> table[] = {
        {u"世界", u"WR"}, {u"ｱｼﾞｱ", u"AR"}, {u"日本", u"NR"}, {u"高校", u"HR"},
        {u"中学", u"JR"}, {u"学童", u"ER"}, {u"大会", u"GR"}};
    for (const auto& [n, k] : table)
        if (name == QString::fromUtf16(n))
            return QString::fromUtf16(k);
    return QStringLiteral("");
}

QString shortRecordTime(const QVariant& value) { return funNullCnv(value, ncFixedText, 8).toString(); }

// Clears slots 1 to 20 of the column to eight blanks, then fills them from 新記録 for this sex,
// stroke and distance. Category 0 rows go to slots 1 to 10, and rows of the class go to slots 11
// to 20. With classNo 0 the "? > 0" test fails, so only category 0 rows are read.
void fillColumn(int column, int sex, const QString& stroke, const QString& distance, int classNo,
                records::RecTimes& table)
{
    for (int slot = 1; slot <= 20; ++slot)
        table[size_t(column)][size_t(slot)] = blanks(8);
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録区分番号, 記録名称番号, 記録 FROM 新記録 WHERE 性別 = ? AND 種目 = ? AND 距離 = ? "
                       "AND 記録名称番号 BETWEEN 1 AND 10 AND (記録区分番号 = 0 OR (? > 0 AND 記録区分番号 = ?))"),
        dao::dbOpenSnapshot, dao::Params{sex, stroke, distance, classNo, classNo});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // For example, category 3 with name number 1 lands in slot 11, and category 0 with name
        // number 4 lands in slot 4.
        const int slot = rs.Value(1).toInt() + (rs.Value(0).toInt() == 0 ? 0 : 10);
        table[size_t(column)][size_t(slot)] = shortRecordTime(rs.Value(2));
    }
    rs.Close();
}

} // namespace

// Column 0 holds the event's own records, and column 1 holds those of a second event chosen by
// code. Stroke 1 at distance code 7 uses stroke 1 at code 6. Stroke 6 uses stroke 1 two distance
// codes lower, and stroke 7 uses stroke 2 two codes lower. Any other event leaves column 1
// untouched.
void subLoadEventRecords(int sex, int strokeCode, int distanceCode, int classNo, records::RecTimes& table)
{
    const auto strokeName = [](int code) { return vb::Trim(funCodeToName(kCodeStroke, short(code))); };
    const auto distanceName = [](int code) { return funCodeToName(kCodeDistance, short(code)); };
    fillColumn(0, sex, strokeName(strokeCode), distanceName(distanceCode), classNo, table);
    if (strokeCode == 1 && distanceCode == 7)
        fillColumn(1, sex, strokeName(1), distanceName(6), classNo, table);
    else if (strokeCode == 6)
        fillColumn(1, sex, strokeName(1), distanceName(distanceCode - 2), classNo, table);
    else if (strokeCode == 7)
        fillColumn(1, sex, strokeName(2), distanceName(distanceCode - 2), classNo, table);
}

// Holds references only, so the staging table, the settings and the progress object must outlive
// the expander.
Expander::Expander(const Staging& staging, records::typGameSetting& setting, bool kz, bool ver2, Progress& progress)
    : m_staging(staging), m_gs(setting), m_kz(kz), m_ver2(ver2), m_progress(progress)
{
}

// Index 0 is a placeholder so that step numbers index the table directly; any step outside 1 to 12
// gives an empty string.
QString Expander::dataName(int step)
{
    static const char16_t* names[] = {u"",       u"大会設定", u"新記録名称",           u"クラス", u"レーンボックス",
                                      u"大会プログラム", u"所属名", u"チーム", u"新記録", u"選手", u"エントリー",
                                      u"プールコンディション", u"記録"};
    return step >= 1 && step <= 12 ? QString::fromUtf16(names[step]) : QString();
}

// The stop check runs before the step number changes, so a stop raised here reports the step that
// came before. An empty countText leaves the counter text as it is.
void Expander::begin(int step, const QString& countText)
{
    checkStop(m_progress);
    m_step = step;
    if (!countText.isEmpty())
        m_progress.count(countText);
}

void Expander::run()
{
    m_warnings.clear();
    m_progress.status(QStringLiteral("データを展開中...        "));
    m_progress.count(QString());
    m_progress.bar(0, 11);
    m_step = 1;
    m_progress.count(QStringLiteral("現在大会設定を処理中     "));
    // The label record (kind 10), the meet record (kind 3, number 1) and its second half (number
    // 2) are read once here, because several steps take fields from them.
    m_label = m_staging.get(stagingKey(10, 1));
    m_meet = m_staging.get(stagingKey(3, 1));
    m_meet2 = m_staging.get(stagingKey(3, 2));

    // The order matters: programme needs m_startYear and m_classMode from settings, and results
    // needs the programme, team and swimmer rows.
    settings();
    m_progress.bar(1, 11);
    recordNames();
    m_progress.bar(2, 11);
    classes();
    m_progress.bar(3, 11);
    laneBoxes();
    m_progress.bar(4, 11);
    programme();
    m_progress.bar(5, 11);
    affiliations();
    m_progress.bar(6, 11);
    teams();
    m_progress.bar(7, 11);
    newRecords();
    m_progress.bar(8, 11);
    swimmers();
    m_progress.bar(9, 11);
    poolConditions();
    m_progress.bar(10, 11);
    results();
    m_progress.bar(11, 11);
}

void Expander::settings()
{
    begin(1, QString());
    m_classMode = mid(m_label, 2, 1) == u"*";
    const int shozoku = ToInteger(mid(m_label, 7, 1));

    // Pool code "1" maps to 4, "2" to 2, "3" to 3 and "4" to 1; any other code leaves the stored
    // value unchanged.
    const QString pool = mid(m_meet, 196, 1);
    if (pool == u"1")
        m_gs.プール = 4;
    else if (pool == u"2")
        m_gs.プール = 2;
    else if (pool == u"3")
        m_gs.プール = 3;
    else if (pool == u"4")
        m_gs.プール = 1;
    const bool longCourse = m_gs.プール == 1 || m_gs.プール == 2;
    // With pool 1 or 2, pad code "1" gives 1 and "2" gives 2; with any other pool both codes give
    // 4. Other pad codes leave タッチ板 unchanged.
    const QString pads = mid(m_meet, 193, 1);
    if (pads == u"1")
        m_gs.タッチ板 = longCourse ? 1 : 4;
    else if (pads == u"2")
        m_gs.タッチ板 = longCourse ? 2 : 4;
    // For example, pool code "4" gives プール 1, and pad code "2" then gives タッチ板 2 and a lap step of
    // 100. Values 1 and 4 give a step of 50, and any other value gives 25.
    m_gs.iLapStep = (m_gs.タッチ板 == 1 || m_gs.タッチ板 == 4) ? 50 : m_gs.タッチ板 == 2 ? 100 : 25;

    // A blank or "00" lane count becomes 1. Rounds 3 to 7 all take the final's count.
    const int16_t prelim = std::max<int16_t>(ToInteger(mid(m_meet, 194, 2)), 1);
    const int16_t timed = std::max<int16_t>(ToInteger(mid(m_meet, 197, 2)), 1);
    const int16_t final = std::max<int16_t>(ToInteger(mid(m_meet, 199, 2)), 1);
    m_gs.iOpt[1] = prelim;
    m_gs.iOpt[2] = timed;
    for (int round = 3; round <= 7; ++round)
        m_gs.iOpt[size_t(round)] = final;
    // The KZ version always uses 3. Otherwise the label text "12" is clamped to 10 and "01" is
    // raised to 3.
    const int kumiMin = std::clamp<int>(m_kz ? 3 : ToInteger(mid(m_label, 50, 2)), 3, 10);
    m_gs.iOpt[records::optKumiMin] = int16_t(kumiMin);
    m_gs.iOpt[records::optShozoku] = int16_t(shozoku);

    m_gs.大会名１ = mid(m_meet, 1, 50);
    m_gs.大会名２ = mid(m_meet, 61, 50);
    m_gs.開催地 = mid(m_meet, 121, 50);
    // An all-zero date becomes today. A zero month or day alone becomes 1, so y=23, m=0, d=0 gives
    // January 1 of the year that funYear4 returns for "23".
    const auto meetDate = [this](int pos, const QString& what) {
        const int y = ToInteger(mid(m_meet, pos, 2));
        const int m = ToInteger(mid(m_meet, pos + 2, 2));
        const int d = ToInteger(mid(m_meet, pos + 4, 2));
        if (y == 0 && m == 0 && d == 0)
            return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        return dateText(records::funYear4(mid(m_meet, pos, 2)), m == 0 ? 1 : m, d == 0 ? 1 : d,
                        QStringLiteral("MMEETD.DAT"), 1, what);
    };
    m_gs.始期間 = meetDate(181, QStringLiteral("大会初日"));
    m_gs.終期間 = meetDate(187, QStringLiteral("大会最終日"));
    m_gs.クラス分け = m_classMode;
    // The start year is kept for the programme dates, which carry only a month and a day.
    m_startYear = m_gs.始期間.left(4);

    // The statement has no WHERE clause, so it updates every row of 大会設定. An empty table affects
    // no rows and throws DaoError.
    gdbMeet.Execute(
        QStringLiteral("UPDATE 大会設定 SET 大会名１ = ?, 大会名２ = ?, 開催地 = ?, 始期間 = ?, 終期間 = ?, クラス分け = ?, "
                       "プール = ?, タッチ板 = ?, 使用水路予選 = ?, 使用水路タイム決勝 = ?, 使用水路決勝 = ?, "
                       "使用水路準決勝 = ?, 組内最少人数 = ?, 選手使用所属 = ?"),
        dao::Params{m_gs.大会名１, m_gs.大会名２, m_gs.開催地, m_gs.始期間, m_gs.終期間, m_classMode ? kTrue : kFalse,
                    m_gs.プール, m_gs.タッチ板, prelim, timed, final, final, kumiMin, shozoku});
    if (gdbMeet.RecordsAffected() == 0)
        throw dao::DaoError(dao::errNoCurrentRecord, dao::ErrorText(dao::errNoCurrentRecord));
}

void Expander::recordNames()
{
    begin(2, QStringLiteral("現在新記録名称を処理中   "));
    // Name slots 7 to 10 are always written empty. Slots 1 to 6 come from the label at different
    // offsets for the KZ and normal layouts; for n=1 the normal layout reads the name at 18, the
    // kana at 52 and the target at 42.
    for (int n = 1; n <= 10; ++n) {
        QString name, kana, target;
        if (n >= 7) {
            name = kana = target = QStringLiteral("");
        } else if (m_kz) {
            name = trim(mid(m_label, 33 + 4 * (n - 1), 4));
            kana = trim(mid(m_label, 8 + 2 * (n - 1), 2));
            target = targetOf(mid(m_label, 57 + (n - 1), 1));
        } else {
            name = trim(mid(m_label, 18 + 4 * (n - 1), 4));
            kana = m_ver2 ? kanaOfRecordName(name) : trim(mid(m_label, 52 + 2 * (n - 1), 2));
            target = targetOf(mid(m_label, 42 + (n - 1), 1));
        }
        updateOrAdd(QStringLiteral("新記録名称"), {{QStringLiteral("記録区分番号"), 0}, {QStringLiteral("記録名称番号"), n}},
                    {{QStringLiteral("記録名称"), name}, {QStringLiteral("カナ"), kana}, {QStringLiteral("対象"), target}});
    }
    // In class mode each class 1 to 10 gets one 大会/GR name in slot 1.
    if (m_classMode)
        for (int k = 1; k <= 10; ++k)
            updateOrAdd(QStringLiteral("新記録名称"), {{QStringLiteral("記録区分番号"), k}, {QStringLiteral("記録名称番号"), 1}},
                        {{QStringLiteral("記録名称"), QStringLiteral("大会")}, {QStringLiteral("カナ"), QStringLiteral("GR")},
                         {QStringLiteral("対象"), QStringLiteral("")}});
    // This is called only after every name row above has been written.
    records::subSinMeiLoad(1);
}

void Expander::classes()
{
    begin(3, QStringLiteral("現在クラス設定を処理中   "));
    // Two class records each hold five 20-character names at a 30-character stride, with their
    // kana at 151 plus 10 per slot. Names from the second record are numbered 6 to 10, and a blank
    // name is skipped.
    for (int r = 1; r <= 2; ++r) {
        const QString rec = m_staging.get(stagingKey(2, r));
        for (int j = 1; j <= 5; ++j) {
            const QString name = mid(rec, 30 * (j - 1) + 1, 20);
            if (trim(name).isEmpty())
                continue;
            insertRow(QStringLiteral("クラス"), {{QStringLiteral("番号"), r == 1 ? j : j + 5},
                                                {QStringLiteral("クラス名称"), name},
                                                {QStringLiteral("カナ"), mid(rec, 151 + 10 * (j - 1), 10) + blanks(10)}});
        }
    }
}

void Expander::laneBoxes()
{
    begin(4, QStringLiteral("現在L-BOX設定を処理中    "));
    for (int lane = 1; lane <= 10; ++lane) {
        // The box digit comes from label position 7+lane, or 22+lane for KZ. A blank keeps the
        // default lane%10, so lane 10 gets box 0.
        const QString box = mid(m_label, m_kz ? 22 + lane : 7 + lane, 1);
        int digit = lane % 10;
        if (box != u" ") {
            // isDigit also accepts digits from other scripts, so anything above '9' is rejected as
            // well.
            if (box.size() != 1 || !box.at(0).isDigit() || box.at(0).unicode() > u'9')
                throw FileDamage(QStringLiteral("SHIKIF.DAT"), 1,
                                 QStringLiteral("%1レーンのレーンボックス「%2」が数字ではありません。").arg(lane).arg(box));
            digit = box.at(0).unicode() - u'0';
        }
        // The KZ version marks every lane as used. Otherwise a 0 at position lane+79 (lane+51 for
        // ver2) marks the lane used.
        const bool used = m_kz || ToInteger(mid(m_label, lane + (m_ver2 ? 51 : 79), 1)) == 0;
        updateOrAdd(QStringLiteral("レーンボックス"), {{QStringLiteral("番号"), lane}},
                    {{QStringLiteral("レーンボックス"), digit}, {QStringLiteral("班組使用水路"), used ? kTrue : kFalse}});
    }
}

void Expander::programme()
{
    begin(5, QStringLiteral("現在大会ﾌﾟﾛｸﾞﾗﾑを処理中 "));
    // There are 60 records of ten 25-character slots, giving events 1 to 600; record 3, slot 4 is
    // event 24. In a slot, byte 1 is the sex, 2 the stroke, 3 to 6 the distance, 7 the round, 8
    // and 9 the heats, 10 and 11 the month, 12 and 13 the day, and 16 the class digit.
    for (int r = 1; r <= 60; ++r) {
        checkStop(m_progress);
        const QString rec = m_staging.get(stagingKey(4, r));
        for (int m = 1; m <= 10; ++m) {
            const QString e = mid(rec, 25 * (m - 1) + 1, 25);
            // A slot is skipped if its first six bytes are blank, or if its stroke or round code
            // has no name.
            if (trim(mid(e, 1, 6)).isEmpty())
                continue;
            const QString stroke = trim(funCodeToName(kCodeStroke, ToInteger(mid(e, 2, 1))));
            if (stroke.isEmpty())
                continue;
            const QString round = trim(funCodeToName(kCodeRound, ToInteger(mid(e, 7, 1))));
            if (round.isEmpty())
                continue;
            const int event = (r - 1) * 10 + m;
            // An impossible date throws FileDamage naming MEVNTD.DAT, the record and the event.
            const QString date = dateText(m_startYear, ToInteger(mid(e, 10, 2)), ToInteger(mid(e, 12, 2)),
                                          QStringLiteral("MEVNTD.DAT"), r, QStringLiteral("競技No.%1").arg(event));
            insertRow(QStringLiteral("プログラム"),
                      {{QStringLiteral("UID"), event},
                       {QStringLiteral("競技番号"), event},
                       {QStringLiteral("印刷用番号"), event},
                       {QStringLiteral("組"), ToInteger(mid(e, 8, 2))},
                       {QStringLiteral("種目"), stroke},
                       {QStringLiteral("距離"), distanceText(ToInteger(mid(e, 3, 4)))},
                       {QStringLiteral("クラス番号"), m_classMode ? classOfDigit(mid(e, 16, 1)) : 0},
                       {QStringLiteral("性別"), ToInteger(mid(e, 1, 1))},
                       {QStringLiteral("予決"), round},
                       {QStringLiteral("日付"), date}});
        }
    }
}

void Expander::affiliations()
{
    begin(6, QStringLiteral("現在所属ﾃﾞｰﾀを処理中     "));
    // Names are in records 1 to 100 and their readings in records 101 to 200, ten per record,
    // giving affiliation numbers 1 to 1000. A slot is skipped only when both the name and the
    // reading are blank.
    for (int i = 1; i <= 100; ++i) {
        const QString names = m_staging.get(stagingKey(9, i));
        const QString readings = m_staging.get(stagingKey(9, i + 100));
        for (int m = 1; m <= 10; ++m) {
            const QString name = mid(names, 16 * (m - 1) + 1, 16);
            // The reading is cut by characters, not bytes.
            const QString reading = readings.mid(15 * (m - 1), 15).leftJustified(15, u' ');
            if (trim(name + reading).isEmpty())
                continue;
            insertRow(QStringLiteral("所属"), {{QStringLiteral("所属番号"), (i - 1) * 10 + m},
                                              {QStringLiteral("所属名"), name},
                                              {QStringLiteral("ヨミガナ"), reading}});
        }
    }
}

void Expander::teams()
{
    begin(7, QStringLiteral("現在チームを処理中       "));
    m_staging.scan(8, [&](const Staging::Row& row) {
        checkStop(m_progress);
        // The team number is characters 3 to 7 of the key. Blank data and numbers outside 1 to
        // kMaxTeams are skipped.
        const int team = ToInteger(row.key.mid(2, 5));
        const QString& rec = row.data;
        if (trim(rec).isEmpty() || team < 1 || team > kMaxTeams)
            return;
        const QString name = mid(rec, 1, 20);
        const QString reading = mid(rec, 23, 14);
        if (trim(name + reading).isEmpty())
            return;
        // The name takes bytes 1 to 20, the reading 23 to 36, and the school code byte 21; the
        // other columns start at 0.
        insertRow(QStringLiteral("チームマスター"),
                  {{QStringLiteral("チーム番号"), team},
                   {QStringLiteral("チーム名"), name + blanks(10)},
                   {QStringLiteral("ヨミガナ"), reading},
                   {QStringLiteral("学校"), funCodeToName(kCodeGaku, ToInteger(mid(rec, 21, 1)))},
                   {QStringLiteral("所属番号"), 0},
                   {QStringLiteral("加盟団体番号"), 0},
                   {QStringLiteral("性別"), 0},
                   {QStringLiteral("クラス番号"), 0}});
    });
}

void Expander::newRecords()
{
    begin(8, QStringLiteral("現在新記録を処理中       "));
    m_staging.scan(6, [&](const Staging::Row& row) {
        checkStop(m_progress);
        // Characters 3 to 7 of the key hold the stroke code and then the four-digit distance.
        if (trim(row.key.mid(2, 5)).isEmpty())
            return;
        const QString stroke = trim(funCodeToName(kCodeStroke, ToInteger(row.key.mid(2, 1))));
        if (stroke.isEmpty())
            return;
        const QString distance = distanceText(ToInteger(row.key.mid(3, 4)));
        const QString data = row.data + u' ';
        const auto add = [&](int category, int slot, int sex, const QString& time) {
            if (trim(time).isEmpty())
                return;
            insertRow(QStringLiteral("新記録"), {{QStringLiteral("記録区分番号"), category},
                                                {QStringLiteral("記録名称番号"), slot},
                                                {QStringLiteral("性別"), sex},
                                                {QStringLiteral("種目"), stroke},
                                                {QStringLiteral("距離"), distance},
                                                {QStringLiteral("記録"), time}});
        };
        // The six general slots are eight bytes each, from position 1 for men and position 89 for
        // women. A blank time adds no row.
        for (int sex = 1; sex <= 2; ++sex)
            for (int slot = 1; slot <= 6; ++slot)
                add(0, slot, sex, mid(data, (sex == 1 ? 1 : 89) + 8 * (slot - 1), 8));
        if (m_classMode) {
            // Class times are split into two runs of five for each sex. For men, class 7 falls at
            // byte 9 of the second run, which is data position 185.
            const QString men = mid(data, 49, 40) + mid(data, 177, 40);
            const QString women = mid(data, 137, 40) + mid(data, 217, 40);
            for (int c = 1; c <= 10; ++c) {
                add(c, 1, 1, mid(men, 8 * (c - 1) + 1, 8));
                add(c, 1, 2, mid(women, 8 * (c - 1) + 1, 8));
            }
        }
    });
}

void Expander::swimmers()
{
    begin(9, QStringLiteral("現在選手を処理中"));
    // The swimmer number is characters 3 to 7 of the key. A blank key or blank data is skipped.
    m_staging.scan(1, [&](const Staging::Row& row) {
        checkStop(m_progress);
        if (trim(row.key.mid(2, 5)).isEmpty() || trim(row.data).isEmpty())
            return;
        // The step is set back to 9 for each swimmer, because the entry loop below switches it to
        // 10.
        m_step = 9;
        const int n = ToInteger(row.key.mid(2, 5));
        const QString& d = row.data;
        // Each supplement record holds two swimmers of 128 bytes each: n=5 reads the first half of
        // record 3, and n=6 reads its second half.
        const QString supplement = m_staging.get(stagingKey(11, (n - 1) / 2 + 1));
        const QString half = mid(supplement, n % 2 == 1 ? 1 : 129, 128);

        const QChar sexDigit = mid(d, 12, 1).at(0);
        // A sex digit below '5' gives 1, and any other gives 2.
        const int sex = sexDigit.unicode() < u'5' ? 1 : 2;
        // The birth date rides in the federation code, where a partial or
        // zero date ("000000") is common: that swimmer comes in without one.
        const QString birth = mid(d, 6, 6);
        QString birthText = QStringLiteral("");
        if (!trim(birth).isEmpty()) {
            // The first two digits go through funYear4. An invalid result such as "000000" becomes
            // a warning with the number and name, and the swimmer is stored with an empty date.
            birthText = records::funYear4(birth.left(2)) + u'/' + birth.mid(2, 2) + u'/' + birth.mid(4, 2);
            if (!QDate::fromString(birthText, QStringLiteral("yyyy/MM/dd")).isValid()) {
                m_warnings << QStringLiteral("登録No.%1 %2：生年月日「%3」は日付でないため、生年月日なしで取り込みました。")
                                  .arg(n)
                                  .arg(trim(mid(d, 13, 16)), birth);
                birthText = QStringLiteral("");
            }
        }
        // A main affiliation of 0 becomes 4.
        int mainAff = ToInteger(mid(d, 220, 1));
        if (mainAff == 0)
            mainAff = 4;
        insertRow(QStringLiteral("選手マスター"),
                  {{QStringLiteral("選手番号"), n},
                   {QStringLiteral("性別"), sex},
                   {QStringLiteral("氏名"), mid(d, 13, 16) + blanks(14)},
                   {QStringLiteral("カナ"), mid(d, 221, 18) + blanks(12)},
                   {QStringLiteral("所属１"), ToInteger(mid(d, 242, 3))},
                   {QStringLiteral("所属２"), ToInteger(mid(d, 245, 3))},
                   {QStringLiteral("所属３"), ToInteger(mid(d, 248, 3))},
                   {QStringLiteral("所属名称１"), mid(d, 29, 16)},
                   {QStringLiteral("所属名称２"), mid(d, 45, 16)},
                   {QStringLiteral("所属名称３"), mid(d, 61, 16)},
                   {QStringLiteral("所属名称１カナ"), mid(half, 6, 15) + u' '},
                   {QStringLiteral("所属名称２カナ"), mid(half, 21, 15) + u' '},
                   {QStringLiteral("所属名称３カナ"), mid(half, 36, 15) + u' '},
                   {QStringLiteral("主所属"), mainAff},
                   {QStringLiteral("学校"), funCodeToName(kCodeGakuOld, ToInteger(mid(d, 77, 1)))},
                   {QStringLiteral("学年"), ToInteger(mid(d, 78, 1))},
                   {QStringLiteral("生年月日"), birthText},
                   {QStringLiteral("日水連コード"), mid(d, 1, 12)},
                   {QStringLiteral("新日水連コード"), mid(half, 73, 7)},
                   {QStringLiteral("登録団体"), mid(d, 1, 5)}});

        // The entries written below count as step 10.
        m_step = 10;
        // Outside class mode an entry belongs to no class.
        const int classNo = m_classMode ? classOfDigit(mid(d, 219, 1)) : 0;
        // Ten 14-byte entry slots start at byte 79. In each, byte 1 is the stroke, 2 to 5 the
        // distance, and 7 to 14 the time; a slot whose first five bytes are blank is skipped.
        for (int k = 1; k <= 10; ++k) {
            const QString slot = mid(d, 79 + 14 * (k - 1), 14);
            if (trim(mid(slot, 1, 5)).isEmpty())
                continue;
            const QString time = mid(slot, 7, 8);
            insertRow(QStringLiteral("エントリー"),
                      {{QStringLiteral("選手番号"), n},
                       {QStringLiteral("性別"), sex},
                       {QStringLiteral("種目"), trim(funCodeToName(kCodeStroke, ToInteger(mid(slot, 1, 1))))},
                       {QStringLiteral("距離"), distanceText(ToInteger(mid(slot, 2, 4)))},
                       {QStringLiteral("クラス番号"), classNo},
                       {QStringLiteral("エントリータイム"),
                        funTimeLead(time) != 0 ? funTimeCnv(2, time) : QStringLiteral("99:99.99")}});
        }
    });
}

void Expander::poolConditions()
{
    begin(11, QStringLiteral("現在ﾌﾟｰﾙｺﾝﾃﾞｨｼｮﾝを処理中"));
    const QDate first = QDate::fromString(m_gs.始期間, QStringLiteral("yyyy/MM/dd"));
    int uid = 0;
    for (int g = 0; g <= 9; ++g) {
        // Ten groups of kConditionGroup bytes are read. A group is skipped if its first five bytes
        // are blank or its hour is not above 0.
        const QString group = mid(m_meet2, kConditionGroup * g + 1, kConditionGroup);
        if (trim(mid(group, 1, 5)).isEmpty() || ToInteger(mid(group, 1, 2)) <= 0)
            continue;
        const QString code = mid(group, 5, 1);
        // Codes "1" to "3" name the weather, and any other code stores an empty text.
        const QString weather = code == u"1"   ? QStringLiteral("晴れ")
                                : code == u"2" ? QStringLiteral("雨  ")
                                : code == u"3" ? QStringLiteral("曇り")
                                               : QStringLiteral("");
        insertRow(QStringLiteral("プールコンディション"),
                  {{QStringLiteral("lUID"), ++uid},
                   {QStringLiteral("日付"), first.addDays(g / 2).toString(QStringLiteral("yyyy/MM/dd"))},
                   {QStringLiteral("時刻"), mid(group, 1, 2) + u':' + mid(group, 3, 2)},
                   {QStringLiteral("天気"), weather},
                   {QStringLiteral("室温"), trim(mid(group, 6, 8)).toDouble()},
                   {QStringLiteral("水温"), trim(mid(group, 14, 8)).toDouble()}});
    }
}

void Expander::results()
{
    begin(12, QStringLiteral("現在記録を処理中"));
    // These values carry over from row to row, so the programme lookup below runs only when the
    // event number changes.
    int previous = -1;
    bool found = false;
    int distance = 0, interval = 25, lapCount = 1, classNo = 0;
    short roundCode = 0, strokeCode = 0;
    m_staging.scan(5, [&](const Staging::Row& row) {
        checkStop(m_progress);
        if (trim(row.key.mid(2, 5)).isEmpty())
            return;
        // The two data parts are joined. The event is at 1 to 3, the heat at 4 and 5, and the lane
        // at 6 and 7; only rows whose record byte 1 is "*" are results.
        const QString text = row.data + row.data2;
        // Record byte b stands at position 7 + b.
        const auto rec = [&text](int byte, int n) { return mid(text, 7 + byte, n); };
        if (rec(1, 1) != u"*")
            return;
        const int event = ToInteger(mid(text, 1, 3));
        const int heat = ToInteger(mid(text, 4, 2));
        const int lane = ToInteger(mid(text, 6, 2));
        if (event != previous) {
            previous = event;
            dao::Recordset p = gdbMeet.OpenRecordset(
                QStringLiteral("SELECT 性別, 種目, 距離, 予決, クラス番号 FROM プログラム WHERE UID = ?"),
                dao::dbOpenSnapshot, dao::Params{event});
            found = !p.IsEOF();
            if (found) {
                const QString dis = p.Value(2).toString();
                distance = ToInteger(dis.left(4));
                interval = m_gs.iLapStep > 0 ? m_gs.iLapStep : 25;
                // The lap count is distance/step rounded, and at least 1: 200m with a 50m step
                // gives 4.
                lapCount = std::max(1, int(std::nearbyint(double(distance) / interval)));
                roundCode = funCodeOf(kCodeRound, p.Value(3).toString());
                strokeCode = funCodeOf(kCodeStroke, p.Value(1).toString());
                classNo = p.Value(4).toInt();
                subLoadEventRecords(p.Value(0).toInt(), strokeCode, funCodeOf(kCodeDistance, dis), classNo,
                                    m_recTimes);
            }
            p.Close();
        }
        // A result whose event the programme does not have would be stored
        // under another event's settings; it is left out and named.
        if (!found) {
            m_warnings << QStringLiteral("競技No.%1 %2組 %3水路：大会プログラムにない競技の記録は取り込みませんでした。")
                              .arg(event)
                              .arg(heat)
                              .arg(lane);
            return;
        }
        // A seed time ending in '･' has that character replaced by a blank.
        const int status = ToInteger(rec(6, 1));
        QString seed = rec(247, 8);
        if (seed.endsWith(u'･'))
            seed[seed.size() - 1] = u' ';
        // Round codes 1 and 2 put the seed in エントリータイム; any other round puts it in 予選タイム.
        const bool entryRound = roundCode == 1 || roundCode == 2;

        // The laps of the race stand from record byte 7, 8 characters each;
        // the goal is the last of them.
        const int window = lapCount * 8;
        // With 4 laps the window is 32, so goalPos is 38, which is lap 4 at record byte 31. When
        // the goal would run past position 510, blanks are used instead.
        const int goalPos = 7 + 7 + window - 8;
        const QString goalText = goalPos + 7 <= 510 ? mid(text, goalPos, 8) : blanks(8);
        const QString goal = funTimeCnv(1, funTimeCnv(11, goalText));
        // The lap text is cut or padded to 240 characters, which is 30 laps.
        const QString lapString = window >= 240 ? rec(7, 240) : rec(7, window) + blanks(240 - window);

        int swimmer = 0, legs[4] = {0, 0, 0, 0}, dq = 0;
        QString split = QStringLiteral("");
        QString schools = blanks(4);
        const bool relay = strokeCode == 6 || strokeCode == 7;
        // A relay row takes the team number from 3 bytes at byte 2, four 4-byte legs from byte
        // 155, and the disqualified swimmer from byte 5.
        if (relay) {
            swimmer = ToInteger(rec(2, 3));
            for (int i = 0; i < 4; ++i)
                legs[i] = ToInteger(rec(155 + 4 * i, 4));
            dq = ToInteger(rec(5, 1));
            // The split is the lap at a quarter of the distance: 400m with a 50m step gives lap 2.
            // A lap beyond 30 is read as blanks.
            const int s = (distance / 4) / interval;
            if (s >= 1)
                split = funTimeCnv(1, funTimeCnv(11, s <= 30 ? mid(lapString, 8 * (s - 1) + 1, 8) : blanks(8)));
            dao::Recordset t = gdbMeet.OpenRecordset(QStringLiteral("SELECT 学校 FROM チームマスター WHERE チーム番号 = ?"),
                                                     dao::dbOpenSnapshot, dao::Params{swimmer});
            // The team's level is the last two of the first four bytes of 学校, followed by two
            // blanks. For an individual swimmer the same two characters are doubled, and an
            // unknown number keeps four blanks.
            if (!t.IsEOF())
                schools = funLeftB(t.Value(0).toString(), 4).right(2) + blanks(2);
            t.Close();
        } else {
            swimmer = ToInteger(rec(2, 4));
            dao::Recordset s = gdbMeet.OpenRecordset(QStringLiteral("SELECT 学校 FROM 選手マスター WHERE 選手番号 = ?"),
                                                     dao::dbOpenSnapshot, dao::Params{swimmer});
            if (!s.IsEOF()) {
                const QString level = funLeftB(s.Value(0).toString(), 4).right(2);
                schools = level + level;
            }
            s.Close();
        }
        QString marks, splitMarks, board;
        records::subRestoreRecMark(goal, split, marks, splitMarks, board, schools, m_recTimes, strokeCode);
        QString laps = funLapSysConv(1, lapString, false, interval);
        // Any result other than 540 characters is replaced by blanks, so the three 180-character
        // lap columns are always filled.
        if (laps.size() != 540)
            laps = blanks(540);
        // The time columns hold the 8-character time text.
        insertRow(QStringLiteral("記録マスター"),
                  {{QStringLiteral("UID"), event},
                   {QStringLiteral("競技番号"), event},
                   {QStringLiteral("組"), heat},
                   {QStringLiteral("水路"), lane},
                   {QStringLiteral("事由入力ステータス"), status},
                   {QStringLiteral("選手番号"), swimmer},
                   {QStringLiteral("第１泳者"), legs[0]},
                   {QStringLiteral("第２泳者"), legs[1]},
                   {QStringLiteral("第３泳者"), legs[2]},
                   {QStringLiteral("第４泳者"), legs[3]},
                   {QStringLiteral("失格泳者"), dq},
                   {QStringLiteral("ゴール"), funTimeCnv(2, goal)},
                   {QStringLiteral("中間記録"), funTimeCnv(2, split)},
                   {QStringLiteral("エントリータイム"), entryRound ? seed : QStringLiteral(" ")},
                   {QStringLiteral("予選タイム"), entryRound ? QStringLiteral(" ") : seed},
                   {QStringLiteral("ラップ１"), laps.mid(0, 180)},
                   {QStringLiteral("ラップ２"), laps.mid(180, 180)},
                   {QStringLiteral("ラップ３"), laps.mid(360, 180)},
                   {QStringLiteral("クラス番号"), classNo},
                   {QStringLiteral("新記録印刷マーク"), funLeftB(marks, 30)},
                   {QStringLiteral("新記録電光マーク"), funLeftB(board, 30)},
                   {QStringLiteral("中間新記録マーク"), funLeftB(splitMarks, 30)},
                   {QStringLiteral("棄権印刷マーク"), records::funJiyuPrintMark(records::MarkWriter::Restore, short(status))},
                   {QStringLiteral("棄権電光マーク"),
                    funLeftB(records::funJiyuBoardMark(records::MarkWriter::Restore, short(status)), 8)}});
    });
}

} // namespace transfer
