#include "exchange/achievers/selection.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/hourglass.h"

#include <QCoreApplication>
#include <QHash>

#include <array>
#include <climits>

#include <exception>

namespace achievers {

namespace {

const QString kBlank9(9, u' ');

QString lastDigit(int code) { return QString::number(code).right(1); }

int16_t intOf(const QVariant& v) { return int16_t(funNullCnv(v, ncInteger, 0).toInt()); }
// Swimmer and team numbers are 32-bit wherever they travel; 0 for none.
int32_t numberOf(const QVariant& v)
{
    // The meet stores the numbers as numbers: no text to read them from.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        const qint64 n = v.toLongLong();
        if (n >= INT32_MIN && n <= INT32_MAX)
            return int32_t(n);
    }
    const QString t = vb::Trim(Nz(v).toString());
    return t.isEmpty() || !vb::IsNumeric(t) ? 0 : ToLong(t);
}
QString fixed(const QVariant& v, int16_t width) { return funNullCnv(v, ncFixedText, width).toString(); }

QString classCode(int n) { return QString::number(n).rightJustified(2, u' ').right(2); }

// The stroke name without its blank fill, half- or full-width.
QString strokeName(int code)
{
    QString t = records::funCodeToName(records::kCodeStroke, short(code));
    while (!t.isEmpty() && (t.back() == u' ' || t.back() == u'　'))
        t.chop(1);
    while (!t.isEmpty() && (t.front() == u' ' || t.front() == u'　'))
        t.remove(0, 1);
    return t;
}

} // namespace

// A programme row as the event and round tests read it.
struct Programme {
    QVariant sex, stroke, distance, round;
};

// One result row with the programme row it was joined to, as the steps
// read it.
struct Result {
    QVariant goal, split;
    QString entrant;                // 選手番号 as a text
    int32_t entrantNo = 0;          // and as a number, 0 for none
    double classNo = 0;
    bool hasClassNo = false;        // a number (a Null or a text equals no class)
    int16_t status = 0;             // 事由入力ステータス, 0 for Null
    int16_t dqLeg = 0;              // 失格泳者, 0 for Null
    int32_t programme = 0;          // index in MeetResults::programmes
    std::array<int32_t, 4> legs{};  // swimmer numbers, 0 for none
};

struct MeetResults {
    std::vector<Programme> programmes;
    // Fastest goal time first. The meet's sort keeps rows of equal times in
    // the order they are read, programme row by programme row, so that the
    // rows of one event come in the order a query of that event alone gives.
    std::vector<Result> rows;
    // How each programme row stands to an event (sex, distance and stroke
    // of a key), worked out once per event.
    mutable QHash<QString, std::vector<int8_t>> events;
};

namespace {

enum Round : int8_t { kOtherEvent, kFinal, kEarlierRound, kNoRound };

// "column = ?" with a whole number bound: a Null or a text is never equal.
bool isNumber(const QVariant& v)
{
    return !v.isNull() && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray;
}
bool sameNumber(const QVariant& v, int n) { return isNumber(v) && v.toDouble() == n; }

bool sameText(const QVariant& v, const QString& text) { return !v.isNull() && dao::TextEquals(v.toString(), text); }

std::shared_ptr<const MeetResults> readResults()
{
    auto out = std::make_shared<MeetResults>();
    // The whole meet in one pass: a query per event and round would walk the
    // programme and fetch the same rows again for every standard.
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral(
            "SELECT プログラム.UID, プログラム.性別, プログラム.種目, プログラム.距離, プログラム.予決,"
            " 記録マスター.クラス番号, 記録マスター.事由入力ステータス, 記録マスター.ゴール, 記録マスター.中間記録,"
            " 記録マスター.選手番号, 記録マスター.第１泳者, 記録マスター.第２泳者, 記録マスター.第３泳者,"
            " 記録マスター.第４泳者, 記録マスター.失格泳者 FROM プログラム CROSS JOIN 記録マスター"
            " ON 記録マスター.競技番号 = プログラム.競技番号 ORDER BY 記録マスター.ゴール"),
        dao::dbOpenForwardOnly, dao::dbReadOnly);
    {
        dao::Recordset count = gdbMeet.OpenRecordset(QStringLiteral("SELECT count(*) FROM 記録マスター"),
                                                     dao::dbOpenSnapshot, dao::dbReadOnly);
        out->rows.reserve(size_t(count.Value(0).toLongLong()));
    }
    QHash<qint64, int> programmes;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Result r;
        const qint64 uid = rs.Value(0).toLongLong();
        auto p = programmes.constFind(uid);
        if (p == programmes.constEnd()) {
            p = programmes.insert(uid, int(out->programmes.size()));
            out->programmes.push_back({rs.Value(1), rs.Value(2), rs.Value(3), rs.Value(4)});
        }
        r.programme = *p;
        const QVariant cls = rs.Value(5);
        r.hasClassNo = isNumber(cls);
        r.classNo = r.hasClassNo ? cls.toDouble() : 0;
        r.status = intOf(rs.Value(6));
        r.goal = rs.Value(7);
        r.split = rs.Value(8);
        const QVariant entrant = rs.Value(9);
        r.entrant = Nz(entrant).toString();
        r.entrantNo = numberOf(entrant);
        for (int i = 0; i < 4; ++i)
            r.legs[size_t(i)] = numberOf(rs.Value(10 + i));
        r.dqLeg = intOf(rs.Value(14));
        out->rows.push_back(std::move(r));
    }
    return out;
}

const MeetResults& results(Selection& s)
{
    if (!s.results)
        s.results = readResults();
    return *s.results;
}

// The rows of the key's event: in every round (0), in 決勝 and タイム決勝 (1),
// or in the other rounds (2); fastest goal time first.
std::vector<const Result*> resultRows(const MeetResults& m, const QString& key, bool classes, int rounds)
{
    const QString event = key.left(3);
    auto it = m.events.constFind(event);
    if (it == m.events.constEnd()) {
        // The programme names the stroke and the distance as the name table
        // does, the distance perhaps right-aligned ("  50m"): blanks do not
        // count.
        const int sex = ToInteger(key.mid(0, 1));
        const QString stroke = strokeName(ToInteger(key.mid(2, 1)));
        const QString distance = vb::Trim(records::funCodeToName(records::kCodeDistance, ToInteger(key.mid(1, 1))));
        std::vector<int8_t> kinds;
        kinds.reserve(m.programmes.size());
        for (const Programme& p : m.programmes) {
            if (!sameNumber(p.sex, sex) || !sameText(p.stroke, stroke) || p.distance.isNull()
                || !dao::TextEquals(vb::Trim(p.distance.toString()), distance))
                kinds.push_back(kOtherEvent);
            else if (p.round.isNull())
                kinds.push_back(kNoRound);
            else if (sameText(p.round, QStringLiteral("決勝")) || sameText(p.round, QStringLiteral("タイム決勝")))
                kinds.push_back(kFinal);
            else
                kinds.push_back(kEarlierRound);
        }
        it = m.events.insert(event, std::move(kinds));
    }
    const std::vector<int8_t>& kinds = *it;
    const int cls = ToInteger(key.mid(3, 2));
    std::vector<const Result*> out;
    for (const Result& r : m.rows) {
        const int8_t kind = kinds[size_t(r.programme)];
        if (kind == kOtherEvent || (rounds != 0 && kind == kNoRound) || (rounds == 1 && kind != kFinal)
            || (rounds == 2 && kind != kEarlierRound))
            continue;
        if (classes && !(r.hasClassNo && r.classNo == cls))
            continue;
        out.push_back(&r);
    }
    return out;
}

// A row of the work table for the first event key.
WorkRow rowFor(const QString& key, const QString& entrant, const QString& time)
{
    WorkRow r;
    r.entrant = entrant;
    r.sex = key.mid(0, 1);
    r.stroke = key.mid(2, 1);
    r.distance = key.mid(1, 1);
    r.classCode = key.mid(3, 2);
    r.time = funNullCnv(funTimeCnv(10, time), ncFixedText, 8).toString();
    return r;
}

void counted(Selection& s)
{
    ++s.outCount;
    if (s.showCount)
        s.showCount(QStringLiteral("抽出者  ") + QString::number(s.outCount));
}

void showNumber(Selection& s, const QString& number)
{
    if (s.showNumber)
        s.showNumber(number);
}

void addRow(Selection& s, const WorkRow& r)
{
    s.work.add(r);
    counted(s);
}

// The four legs of a relay row, each with its own row in the relay's event.
void addLegs(Selection& s, const Result& r, const QString& key, const QString& time)
{
    for (const int32_t no : r.legs) {
        if (no > 0)
            addRow(s, rowFor(key, swimmerKey(no), time));
    }
}

// The box of a step's failure, titled with the window's caption.
void showFailure(const std::exception& e, const QString& caption, const QString& data)
{
    ShowDBErrBox(e, caption, data);
}

bool judged(const Result& r, const QString& key, const QString& race, const QString& prepared, const JudgeOptions& o)
{
    const int16_t status = r.status;
    const QChar code = key.at(2);
    if (status == 1 || status == 3)
        return false;
    if (status == 2) {
        const bool legCounts = (code == u'6' && o.relayFirst == 1) || (code == u'7' && o.medleyFirst == 1);
        if (!legCounts || r.dqLeg == 1)
            return false;
    }
    return passesStandard(prepared, race, o.precision);
}

} // namespace

bool passesStandard(const QString& prepared, const QString& race, int16_t precision)
{
    const QString t = funTimeCnv(4, funTimeCnv(6, race));
    if (funTimeLead(t) <= 0)
        return false;
    const int n = precision == 1 ? 7 : 8;
    return !(prepared.left(n) < t.left(n));
}

Standard subLoadStdRecord(const dao::Recordset& rs, bool classes)
{
    Standard s;
    s.sex = QString::number(intOf(rs[QStringLiteral("性別")]));
    s.distance = QString::number(records::funCodeOf(records::kCodeDistance, fixed(rs[QStringLiteral("距離")], 5)));
    s.stroke = QString::number(records::funCodeOf(records::kCodeStroke, fixed(rs[QStringLiteral("種目")], 14)));
    if (classes) {
        const QVariant cat = rs[QStringLiteral("記録区分番号")];
        const int n = vb::Trim(Nz(cat).toString()).isEmpty() ? 100 : intOf(cat);
        s.classCode = classCode(n - 100);
    } else {
        s.classCode = QStringLiteral(" 1");
    }
    s.time = fixed(rs[QStringLiteral("記録")], 8);
    return s;
}

std::vector<Standard> loadStandards(bool classes)
{
    std::vector<Standard> out;
    dao::Recordset rs = gdbMeet.OpenRecordset(
        classes ? QStringLiteral("SELECT * FROM 新記録 WHERE 記録区分番号 >= 101")
                : QStringLiteral("SELECT * FROM 新記録 WHERE 記録区分番号 = 100"),
        dao::dbOpenSnapshot, dao::dbReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.push_back(subLoadStdRecord(rs, classes));
    return out;
}

// A picked swimmer's entry or a picked team, as its special-slot work row:
// both tables carry the event, class, entry time and sex under the same names.
static WorkRow specialRow(const Selection& s, dao::Recordset& rs, const QString& entrant)
{
    WorkRow r;
    r.entrant = entrant;
    r.stroke = lastDigit(records::funCodeOf(records::kCodeStroke, fixed(rs[QStringLiteral("種目")], 14)));
    r.distance = lastDigit(records::funCodeOf(records::kCodeDistance, fixed(rs[QStringLiteral("距離")], 5)));
    r.classCode = s.classes ? classCode(intOf(rs[QStringLiteral("クラス番号")])) : QStringLiteral(" 1");
    const QVariant entry = rs[QStringLiteral("エントリータイム")];
    r.time = vb::Trim(Nz(entry).toString()).isEmpty() ? QStringLiteral("99:99.99") : funTimeCnv(10, entry.toString()).left(8);
    const QString sex = vb::Trim(Nz(rs[QStringLiteral("性別")]).toString());
    r.sex = QString::number(intOf(sex.right(1)));
    r.special = true;
    return r;
}

void funSelectSpecialSwimmers(Selection& s, const QList<int32_t>& picked, int16_t& result)
{
    ui::Hourglass wait;
    result = -1;
    try {
        for (int32_t no : picked) {
            result = 0;
            counted(s);
            showNumber(s, QStringLiteral("登録No. ") + QString::number(no));
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM エントリー WHERE 選手番号 = ?"),
                                                      dao::dbOpenSnapshot, dao::Params{no}, dao::dbReadOnly);
            if (rs.IsEOF()) {
                // The swimmer still reaches the output, with no event.
                WorkRow r;
                r.entrant = swimmerKey(no);
                s.work.add(r);
                continue;
            }
            for (int n = 0; n < 10 && !rs.IsEOF(); ++n, rs.MoveNext()) {
                s.work.add(specialRow(s, rs, swimmerKey(no)));
            }
        }
    } catch (const std::exception& e) {
        result = -999;
        showFailure(e, s.caption, QStringLiteral("エントリー"));
    }
}

void funSelectSpecialTeams(Selection& s, const QList<int32_t>& picked, int16_t& result)
{
    ui::Hourglass wait;
    result = -1;
    try {
        for (int32_t no : picked) {
            result = 0;
            counted(s);
            showNumber(s, QStringLiteral("登録No. ") + QString::number(no));
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM チームマスター WHERE チーム番号 = ?"),
                                                      dao::dbOpenSnapshot, dao::Params{no}, dao::dbReadOnly);
            if (rs.IsEOF()) {
                // gone since the list was filled
                --s.outCount;
                continue;
            }
            s.work.add(specialRow(s, rs, teamKey(no)));
        }
    } catch (const std::exception& e) {
        result = -999;
        showFailure(e, s.caption, QStringLiteral("チーム"));
    }
}

void funSelectByTime(Selection& s, int16_t& flag)
{
    ui::Hourglass wait;
    if (vb::Trim(s.standard.time).isEmpty())
        return;
    const QString prepared = funTimeCnv(6, s.standard.time);
    const QString key1 = s.standard.key();
    const QString sex = s.standard.sex, dist = s.standard.distance, stroke = s.standard.stroke,
                  cls = s.standard.classCode;
    QString key2;
    const bool shortDist = dist == u"2" || dist == u"3" || dist == u"4";
    const QString relayDist = shortDist ? QString(QStringLiteral("456").at(dist.toInt() - 2)) : QString();
    if (stroke == u"1" && s.judge.split1500 == 1 && dist == u"6")
        key2 = sex + QStringLiteral("7") + stroke + cls;
    else if (stroke == u"1" && s.judge.relayFirst == 1 && shortDist)
        key2 = sex + relayDist + QStringLiteral("6") + cls;
    else if (stroke == u"2" && s.judge.medleyFirst == 1 && shortDist)
        key2 = sex + relayDist + QStringLiteral("7") + cls;

    try {
        for (int pass = 1; pass <= 2; ++pass) {
            const QString key = pass == 1 ? key1 : key2;
            if (key.isEmpty())
                break;
            flag = -1;
            const bool relay = key.at(2) > u'5';
            for (const Result* rs : resultRows(results(s), key, s.classes, 0)) {
                if (rs->entrantNo < 1)
                    continue;
                const QVariant& raw = pass == 1 ? rs->goal : rs->split;
                const QString race = raw.isNull() || raw.toString().isEmpty() ? kBlank9 : raw.toString();
                if (!judged(*rs, key, race, prepared, s.judge))
                    continue;
                const QString& number = rs->entrant;
                const Found found = s.work.find(number, race, relay, s.standard);
                if (found == kStays)
                    continue;
                showNumber(s, QStringLiteral("登録No. ") + number.rightJustified(5, u' '));
                if (!relay || pass == 1) {
                    const QString entrant = relay ? teamKey(number) : swimmerKey(number);
                    const WorkRow row = rowFor(key1, entrant, race);
                    if (found == kImproves) {
                        s.work.replaceTime(row.time);
                        counted(s);
                    } else {
                        addRow(s, row);
                    }
                    if (relay)
                        addLegs(s, *rs, key1, race);
                } else {
                    // a relay's first leg judged for the individual standard
                    const int32_t first = rs->legs[0];
                    if (first > 0)
                        addRow(s, rowFor(key1, swimmerKey(first), race));
                }
            }
        }
    } catch (const std::exception& e) {
        showFailure(e, s.caption, QStringLiteral("記録"));
    }
    showNumber(s, QString());
}

void funSelectTopN(Selection& s, int16_t& flag)
{
    ui::Hourglass wait;
    if (!vb::IsNumeric(s.topN))
        return;
    const int16_t n = ToInteger(s.topN);
    if (n == 0)
        return;
    const QString key = s.standard.key();
    const bool relay = key.at(2) > u'5';
    try {
        flag = -1;
        // The best valid swim of the earlier rounds of each entrant, read in
        // one pass over those rounds.
        const MeetResults& meet = results(s);
        QHash<QString, QString> earlier;
        for (const Result* other : resultRows(meet, key, s.classes, 2)) {
            const QString g = fixed(other->goal, 8);
            const int16_t st = other->status;
            if ((st != 0 && st != 4) || funTimeLead(funTimeCnv(4, g)) <= 0)
                continue;
            const QString& no = other->entrant;
            auto it = earlier.find(no);
            if (it == earlier.end())
                earlier.insert(no, g);
            else if (g < *it)
                *it = g;
        }
        int rows = 0, place = 0;
        QString previous;
        for (const Result* rs : resultRows(meet, key, s.classes, 1)) {
            const int16_t status = rs->status;
            const QString goal = fixed(rs->goal, 8);
            if (rs->entrantNo < 1 || (status != 0 && status != 4) || vb::Trim(goal).isEmpty())
                continue;
            ++rows;
            if (goal != previous)
                place = rows;
            previous = goal;
            if (place > n)
                continue;
            // The recorded time is the faster of the final and the entrant's
            // best valid swim of the earlier rounds.
            const QString& number = rs->entrant;
            QString time = goal;
            if (const auto it = earlier.constFind(number); it != earlier.constEnd() && *it < time)
                time = *it;
            if (s.work.find(number, time, relay, s.standard) != kNone)
                continue;
            showNumber(s, QStringLiteral("登録No. ") + number.rightJustified(5, u' '));
            addRow(s, rowFor(key, relay ? teamKey(number) : swimmerKey(number), time));
            if (relay)
                addLegs(s, *rs, key, time);
        }
    } catch (const std::exception& e) {
        showFailure(e, s.caption, QStringLiteral("記録"));
    }
    showNumber(s, QString());
}

namespace {

SelectEnd selectAll(Selection& s, const QList<int32_t>& swimmers, const QList<int32_t>& teams,
                    const std::vector<Standard>& standards, const std::function<bool()>& stop)
{
    s.work.clear();
    int16_t result = 0;
    funSelectSpecialSwimmers(s, swimmers, result);
    if (result != 0 && result != -1)
        return SelectEnd::SpecialFailed;
    result = 0;
    funSelectSpecialTeams(s, teams, result);
    if (result != 0 && result != -1)
        return SelectEnd::SpecialFailed;
    for (const Standard& standard : standards) {
        if (stop && stop())
            return SelectEnd::Stopped;
        s.standard = standard;
        int16_t flag = 0;
        funSelectByTime(s, flag);
        funSelectTopN(s, flag);
    }
    return SelectEnd::Done;
}

} // namespace

SelectEnd runSelection(Selection& s, const QList<int32_t>& swimmers, const QList<int32_t>& teams,
                       const std::vector<Standard>& standards, const std::function<bool()>& stop)
{
    s.outCount = 0;
    s.results.reset();
    WorkTable::Batch batch(s.work);
    const SelectEnd end = selectAll(s, swimmers, teams, standards, stop);
    // The rows chosen so far are kept also after a stop or a failed step;
    // rows the work file could not keep are no selection to print or write.
    try {
        batch.commit();
    } catch (const std::exception& e) {
        s.outCount = 0;
        showFailure(e, s.caption, QString::fromUtf8(kWorkTable));
        return SelectEnd::Failed;
    }
    return end;
}

} // namespace achievers
