#include "exchange/summary/resultcsv.h"

#include "core/app/csvexports.h"
#include "core/db/meetdb.h"
#include "exchange/summary/fieldvalues.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "core/db/rankedrows.h"
#include "core/text/placing.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/sys/filewrite.h"
#include "platform/text/cp932.h"
#include "platform/text/textdate.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"
#include "reports/rptquery.h"

#include <QFileInfo>
#include <QFile>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace resultcsv {

namespace {

using records::typGameSetting;

// A value that cannot travel in a file without quoting: the run stops and
// says where.
struct Refusal : std::exception {
    explicit Refusal(QString m) : message(std::move(m)) {}
    QString message;
    const char* what() const noexcept override { return "refused"; }
};

using summaryfields::number;
using summaryfields::text;
using summaryfields::trimmed;

QVariant field(const dao::Recordset& r, const QString& name)
{
    // The spare column travels when the meet file has one.
    return r.HasField(name) ? r.Value(name) : QVariant();
}

// Lanes used by the event's round.
int16_t lanesOfRound(const typGameSetting& g, const QVariant& round)
{
    const QString r = vb::RTrim(text(round));
    if (r == QStringLiteral("予選")) return g.iOpt[1];
    if (r == QStringLiteral("タイム決勝")) return g.iOpt[2];
    if (r == QStringLiteral("準決勝")) return g.iOpt[6];
    return g.iOpt[4];
}

// Whole years at the meet's reference date; empty when either date is none.
QString ageText(const QVariant& birth, const typGameSetting& g)
{
    const auto b = vb::TextDate(trimmed(birth));
    const auto ref = vb::TextDate(vb::Trim(g.基準日));
    if (!b || !ref)
        return QString();
    return QString::number(records::funAge(*b, *ref));
}

// The three fields of one relay leg.
struct Leg {
    QString name, kana, third;
};

// What the columns of one data line read.
// A relay leg's swimmer, when there is one, and its birth date.
struct LegBirth {
    bool swimmer = false;
    QVariant birth;
};
using LegBirths = std::array<LegBirth, 4>;

struct Line {
    const dao::Recordset& r;
    int32_t heat = 0;
    int32_t lane = 0;
    QString place;
    std::array<Leg, 4> legs{};
    QString teamSchool;
};

struct Column {
    QString heading;
    std::function<QString(const Line&)> value;
};

using Layout = std::vector<Column>;

QString orgHeading(const typGameSetting& g)
{
    switch (g.iOpt[records::optDantai]) {
    case 1: return QStringLiteral("加盟団体名");
    case 2: return QStringLiteral("地域団体名");
    default: return QString();
    }
}

QString schoolHeading(const typGameSetting& g)
{
    switch (g.iOpt[records::optGakko]) {
    case 1: return QStringLiteral("学校");
    case 2: return QStringLiteral("学年");
    case 3: return QStringLiteral("年齢");
    default: return QString();
    }
}

QString teamSchoolHeading(const typGameSetting& g)
{
    switch (g.iOpt[records::optGakko]) {
    case 1:
    case 2: return QStringLiteral("学校");
    case 3: return QStringLiteral("年齢");
    default: return QString();
    }
}

bool agesWritten(const typGameSetting& g)
{
    return g.iOpt[records::optGakko] == 3;
}

Column col(const QString& heading, std::function<QString(const Line&)> f)
{
    return Column{heading, std::move(f)};
}

Column raw(const QString& heading, const QString& name)
{
    return col(heading, [name](const Line& l) { return text(field(l.r, name)); });
}

Column trim(const QString& heading, const QString& name)
{
    return col(heading, [name](const Line& l) { return trimmed(field(l.r, name)); });
}

Column heatCol()
{
    return col(QStringLiteral("組"), [](const Line& l) { return QString::number(l.heat); });
}

Column laneCol()
{
    return col(QStringLiteral("水路"), [](const Line& l) { return QString::number(l.lane); });
}

Column placeCol()
{
    return col(QStringLiteral("順位"), [](const Line& l) { return l.place; });
}

// The organisation of a swimmer or a team: the member federation's name
// when 団体名 is 1, else the regional organisation's.
Column orgCol(const typGameSetting& g, const QString& federation, const QString& region)
{
    const QString name = g.iOpt[records::optDantai] == 1 ? federation : region;
    return raw(orgHeading(g), name);
}

// The individual's school text or age.
Column schoolCol(const typGameSetting& g)
{
    if (agesWritten(g))
        return col(schoolHeading(g), [&g](const Line& l) { return ageText(l.r.Value(QStringLiteral("生年月日")), g); });
    return col(schoolHeading(g), [](const Line& l) {
        return text(l.r.Value(QStringLiteral("sGakuR"))) + text(l.r.Value(QStringLiteral("学年")));
    });
}

Column teamSchoolCol(const typGameSetting& g)
{
    return col(teamSchoolHeading(g), [](const Line& l) { return l.teamSchool; });
}

void addLegs(Layout& layout, const typGameSetting& g)
{
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        layout.push_back(col(n + QStringLiteral("泳"), [k](const Line& l) { return l.legs[size_t(k)].name; }));
        layout.push_back(col(n + QStringLiteral("泳カナ"), [k](const Line& l) { return l.legs[size_t(k)].kana; }));
        layout.push_back(col(schoolHeading(g), [k](const Line& l) { return l.legs[size_t(k)].third; }));
    }
}

// The relay team's columns, by the names its query gives them: federation,
// region, team name, reading; then the team school and the four legs.
void addTeam(Layout& l, const typGameSetting& g, const std::array<QString, 4>& names)
{
    l.push_back(orgCol(g, names[0], names[1]));
    l.push_back(trim(QStringLiteral("チーム名"), names[2]));
    l.push_back(trim(QStringLiteral("チーム名カナ"), names[3]));
    l.push_back(teamSchoolCol(g));
    addLegs(l, g);
}

int16_t status(const dao::Recordset& r)
{
    const QVariant s = r.Value(QStringLiteral("事由入力ステータス"));
    return vb::IsNull(s) ? int16_t(-1) : int16_t(number(s));
}

bool timed(const dao::Recordset& r)
{
    const int16_t s = status(r);
    return s == 0 || s == 4;
}

bool hasEntrant(const dao::Recordset& r)
{
    return number(r.Value(QStringLiteral("選手番号"))) != 0;
}

// The goal time when the row swam (status 0 or 4), else empty.
Column goalCol()
{
    return col(QStringLiteral("ゴールタイム"), [](const Line& l) {
        return timed(l.r) ? text(l.r.Value(QStringLiteral("ゴール"))) : QString();
    });
}

// The disqualified leg when there is one.
Column dqLegCol(const QString& heading)
{
    return col(heading, [](const Line& l) {
        const int32_t n = number(l.r.Value(QStringLiteral("失格泳者")));
        return n != 0 ? QString::number(n) : QString();
    });
}

Column spareCol()
{
    return raw(QStringLiteral("予備"), QStringLiteral("予備"));
}

// ---- the layouts by file kind, individual or relay ----

Layout startList(const typGameSetting& g, bool relay, const QVariant& round)
{
    const QString r = vb::RTrim(text(round));
    const bool entry = r == QStringLiteral("予選") || r == QStringLiteral("タイム決勝");
    const QString seedColumn = entry ? QStringLiteral("エントリータイム") : QStringLiteral("予選タイム");
    Layout l{heatCol(), laneCol()};
    if (!relay) {
        l.push_back(orgCol(g, QStringLiteral("加盟団体1"), QStringLiteral("団体1")));
        l.push_back(trim(QStringLiteral("氏名"), QStringLiteral("氏名")));
        l.push_back(trim(QStringLiteral("カナ"), QStringLiteral("カナ")));
        l.back().heading = QStringLiteral("氏名カナ");
        // The affiliation slot: 主所属 1 to 3, or the meet's slot for 4.
        const int16_t meetSlot = g.iOpt[records::optShozoku];
        auto slot = [meetSlot](const Line& ln) {
            int32_t s = number(ln.r.Value(QStringLiteral("主所属")));
            if (s == 4)
                s = meetSlot;
            return s;
        };
        static const QString digit[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３")};
        l.push_back(col(QStringLiteral("所属名"), [slot](const Line& ln) {
            const int32_t s = slot(ln);
            return s >= 1 && s <= 3 ? trimmed(ln.r.Value(QStringLiteral("所属名称") + digit[s - 1])) : QString();
        }));
        l.push_back(col(QStringLiteral("所属名カナ"), [slot](const Line& ln) {
            const int32_t s = slot(ln);
            return s >= 1 && s <= 3 ? trimmed(ln.r.Value(QStringLiteral("所属名称") + digit[s - 1] + QStringLiteral("カナ")))
                                    : QString();
        }));
        l.push_back(schoolCol(g));
    } else {
        addTeam(l, g, {QStringLiteral("加盟団体2"), QStringLiteral("団体2"), QStringLiteral("チーム名"), QStringLiteral("ヨミガナ")});
    }
    l.push_back(spareCol());
    l.push_back(col(entry ? QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ") : QStringLiteral("予選ﾀｲﾑ"), [seedColumn](const Line& ln) {
        if (status(ln.r) != 0)
            return text(ln.r.Value(QStringLiteral("棄権印刷マーク")));
        const QVariant t = ln.r.Value(seedColumn);
        const QString check = vb::IsNull(t) ? QStringLiteral("99:99.99") : trimmed(t);
        return check == QStringLiteral("99:99.99") ? QString() : text(t);
    }));
    return l;
}

// The swimmer's or team's columns the two result files share after the
// lane (results query names).
void resultEntrant(Layout& l, const typGameSetting& g, bool relay)
{
    if (!relay) {
        l.push_back(orgCol(g, QStringLiteral("加盟1"), QStringLiteral("団体1")));
        l.push_back(trim(QStringLiteral("氏名"), QStringLiteral("名称1")));
        l.push_back(trim(QStringLiteral("氏名カナ"), QStringLiteral("カナ1")));
        l.push_back(trim(QStringLiteral("所属名"), QStringLiteral("所属名1")));
        l.push_back(trim(QStringLiteral("所属名カナ"), QStringLiteral("所属名カナ1")));
        l.push_back(schoolCol(g));
    } else {
        addTeam(l, g, {QStringLiteral("加盟2"), QStringLiteral("団体2"), QStringLiteral("名称2"), QStringLiteral("カナ2")});
    }
}

Layout heatResults(const typGameSetting& g, bool relay)
{
    Layout l{heatCol(), laneCol()};
    resultEntrant(l, g, relay);
    l.push_back(placeCol());
    l.push_back(goalCol());
    l.push_back(raw(QStringLiteral("事由"), QStringLiteral("棄権印刷マーク")));
    l.push_back(raw(relay ? QStringLiteral("第１泳者タイム") : QStringLiteral("800m"), QStringLiteral("中間記録")));
    l.push_back(dqLegCol(relay ? QStringLiteral("第１泳者事由") : QStringLiteral("中間事由")));
    l.push_back(spareCol());
    return l;
}

Layout eventResults(const typGameSetting& g, bool relay)
{
    Layout l{placeCol(), raw(QStringLiteral("組"), QStringLiteral("組")), raw(QStringLiteral("水路"), QStringLiteral("水路"))};
    resultEntrant(l, g, relay);
    l.push_back(goalCol());
    l.push_back(col(QStringLiteral("事由"), [relay](const Line& ln) {
        if (timed(ln.r))
            return text(ln.r.Value(QStringLiteral("新記録印刷マーク")));
        QString mark = text(ln.r.Value(QStringLiteral("棄権印刷マーク")));
        const int16_t s = status(ln.r);
        const int32_t leg = number(ln.r.Value(QStringLiteral("失格泳者")));
        // The leg is told only when a leg of the four was disqualified.
        if (relay && (s == 2 || s == 3) && leg >= 1 && leg <= 4)
            mark += QString::number(leg) + QStringLiteral("泳者");
        return mark;
    }));
    l.push_back(raw(relay ? QStringLiteral("第１泳者タイム") : QStringLiteral("800m"), QStringLiteral("中間記録")));
    l.push_back(raw(relay ? QStringLiteral("第１泳者事由") : QStringLiteral("中間事由"), QStringLiteral("中間新記録マーク")));
    l.push_back(raw(QStringLiteral("リアクションタイム"), QStringLiteral("リアクション")));
    if (relay) {
        l.push_back(raw(QStringLiteral("引き継ぎタイム１"), QStringLiteral("引継ぎ１")));
        l.push_back(raw(QStringLiteral("引き継ぎタイム２"), QStringLiteral("引継ぎ２")));
        l.push_back(raw(QStringLiteral("引き継ぎタイム３"), QStringLiteral("引継ぎ３")));
    }
    l.push_back(spareCol());
    return l;
}

Layout layoutOf(int16_t kind, const typGameSetting& g, bool relay, const QVariant& round)
{
    switch (kind) {
    case kStartList: return startList(g, relay, round);
    case kHeatResults: return heatResults(g, relay);
    default: return eventResults(g, relay);
    }
}

bool isRelay(const dao::Recordset& event)
{
    return number(event.Value(QStringLiteral("iTable"))) != 1 || vb::IsNull(event.Value(QStringLiteral("iTable")));
}

// The 60 lap slots of a row, elements 1 to 60.
QStringList lapsOf(const dao::Recordset& r)
{
    QString all;
    for (const char* name : {"ラップ１", "ラップ２", "ラップ３"})
        all += text(r.Value(QString::fromUtf8(name))).leftJustified(180, u' ', true);
    QStringList laps(61);
    subSplitLap(all, laps);
    return laps;
}

// A record line as its fields: four empty ones when there is no record name,
// the name and four empty ones when the name has no record.
QStringList recordLine(const dao::Recordset& event, const typGameSetting& g, int16_t setting, int16_t kind,
                       int16_t classNo)
{
    const QStringList none{QString(), QString(), QString(), QString()};
    if (setting == 0)
        return none;
    int32_t category = 0;
    if (setting > 0) {
        const int32_t eventClass = number(event.Value(QStringLiteral("クラス番号")));
        if (!g.クラス分け || eventClass == 0)
            return none;
        category = kind == kEventResults && classNo != 0 ? classNo : eventClass;
    }
    const int32_t slot = std::abs(int(setting));
    dao::Recordset names = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録名称 FROM 新記録名称 WHERE 記録区分番号 = ? AND 記録名称番号 = ?"), dao::dbOpenSnapshot,
        dao::Params{category, slot});
    if (names.IsEOF())
        return none;
    const QString name = trimmed(names.Value(0)) + QStringLiteral("記録");
    dao::Recordset rec = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録, 記録保持者, 所属, 会場 FROM 新記録 WHERE 記録区分番号 = ? AND 記録名称番号 = ?"
                       " AND 性別 = ? AND Trim(種目) = ? AND Trim(距離) = ?"),
        dao::dbOpenSnapshot,
        dao::Params{category, slot, event.Value(QStringLiteral("性別")), trimmed(event.Value(QStringLiteral("種目"))),
                    trimmed(event.Value(QStringLiteral("距離")))});
    if (rec.IsEOF())
        return QStringList{name} + none;
    // A record without a time writes an empty time.
    return {name, ReplaceAll(text(rec.Value(0)), QStringLiteral("#"), QStringLiteral("0")), text(rec.Value(1)),
            text(rec.Value(2)), text(rec.Value(3))};
}

// ---- the files ----

// The output files of one run: each written under a hidden work name in the
// target folder and renamed when complete, so a stopped run leaves no half
// file. Finished files are put in place a few dozen at a time and made
// lasting together: a run over every event costs the device a flush a batch
// instead of two a file.
class Output {
public:
    explicit Output(QString folder) : m_folder(std::move(folder)) {}

    // The first free name: first, then dup(1) .. dup(98). False when all are
    // taken; the run stops there, and what it completed is put in place
    // before the operator is told.
    bool open(const QString& first, const std::function<QString(int)>& dup)
    {
        QString name = first;
        for (int k = 1; exists(name); ++k) {
            if (k > 98) {
                place();
                return false;
            }
            name = dup(k);
        }
        m_name = name;
        m_line = 0;
        // The work name is hidden, so no reader takes it for a finished file.
        m_file = std::make_unique<sys::FileWriter>(m_folder + name);
        if (!m_file->open())
            throw vb::Error(vb::errPathNotFound, m_file->errorMessage());
        return true;
    }

    // Writes the fields, each followed by a comma, then the lap slots
    // (elements 1 on). A value that would break the layout is refused before
    // anything of the line is written.
    void fields(const QStringList& values, const QStringList& lapSlots = {})
    {
        QString line;
        for (const QString& v : values) {
            check(v);
            line += v + QLatin1Char(',');
        }
        for (int i = 1; i < lapSlots.size(); ++i)
            check(lapSlots[i]);
        funCsvTime(line, lapSlots);
        raw(line);
    }

    void raw(const QString& line)
    {
        ++m_line;
        if (!m_file->write(cp932::encode(line)) || !m_file->write("\r\n", 2))
            throw vb::Error(vb::errPermission, m_file->errorMessage());
    }

    // The file is complete; it takes its name with the next batch.
    void commit()
    {
        if (exists(m_name)) {
            discard();
            vb::Raise(vb::errFileExists);
        }
        m_finished.push_back(std::move(m_file));
        m_finishedNames << m_name;
        if (m_finished.size() >= kBatch)
            place();
    }

    // Puts every complete file in place; called when the run has written all.
    void finish() { place(); }

    // A stopped run leaves no work file behind.
    void discard()
    {
        if (!m_file)
            return;
        m_file->discard();
        m_file.reset();
    }

    // What a stopped run completed before it stopped is put in place as far
    // as it can be; the run tells the operator why it stopped.
    ~Output()
    {
        discard();
        try {
            place();
        } catch (...) {
        }
    }

    const QString& name() const { return m_name; }

private:
    static constexpr size_t kBatch = 64;

    bool exists(const QString& name) const
    {
        return m_finishedNames.contains(name) || QFileInfo(m_folder + name).isFile();
    }

    // The complete files take their names in the order they were written. A
    // name another program took meanwhile is not replaced: the files before
    // it are placed, it and the rest are dropped, and the run stops there.
    void place()
    {
        std::vector<std::unique_ptr<sys::FileWriter>> files;
        files.swap(m_finished);
        m_finishedNames.clear();
        size_t free = 0;
        while (free < files.size() && !QFileInfo(files[free]->path()).isFile())
            ++free;
        std::vector<sys::FileWriter*> batch;
        for (size_t i = 0; i < free; ++i)
            batch.push_back(files[i].get());
        QString why;
        const bool placed = batch.empty() || sys::commitTogether(batch, &why);
        for (size_t i = free; i < files.size(); ++i)
            files[i]->discard();
        if (!placed)
            throw vb::Error(vb::errPermission, why);
        if (free < files.size())
            vb::Raise(vb::errFileExists);
    }

    void check(const QString& v) const
    {
        for (const QChar c : v)
            if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
                throw Refusal(QStringLiteral("「") + QString(v).replace(u'\r', u' ').replace(u'\n', u' ')
                              + QStringLiteral("」にはカンマ、引用符または改行が含まれているため、CSVファイルに出力できません。\n")
                              + m_name + QStringLiteral("　") + QString::number(m_line + 1)
                              + QStringLiteral("行目\nデータを修正してから出力してください。"));
    }

    QString m_folder;
    QString m_name;
    int m_line = 0;
    std::unique_ptr<sys::FileWriter> m_file;
    std::vector<std::unique_ptr<sys::FileWriter>> m_finished;
    QStringList m_finishedNames;
};

// The events of the run and what every file needs of them.
struct Run {
    typGameSetting g;
    mdlReport::ReportRequest req;
    dao::Recordset events;
    QString numberColumn;
};

// Loads the settings and opens the selected events in event-number order;
// nothing when the settings are missing or no event is selected.
std::optional<Run> startRun(const mdlReport::ReportRequest& req, const QString& extraCondition = QString())
{
    Run run;
    if (!records::funGetGameSetting(run.g))
        return std::nullopt;
    run.req = req;
    run.req.defaultAffiliationSlot = run.g.iOpt[records::optShozoku];
    mdlReport::RptQuery sel;
    if (mdlReport::funSelProgSql(sel) <= 0)
        return std::nullopt;
    run.events = gdbMeet.OpenRecordset(sel.sql + extraCondition + QStringLiteral(" ORDER BY 競技番号"),
                                       dao::dbOpenSnapshot, sel.params());
    run.numberColumn = run.g.iOpt[records::optPrintNo] == 1 ? QStringLiteral("印刷用番号") : QStringLiteral("競技番号");
    return run;
}

QString eventNumberText(const Run& run)
{
    return text(run.events.Value(run.numberColumn));
}

QString eventNumber000(const Run& run)
{
    const QVariant v = run.events.Value(run.numberColumn);
    return vb::IsNull(v) || trimmed(v).isEmpty() ? QString() : vb::Format(v, QStringLiteral("000"));
}

void writeHeader(Output& out, const Run& run, int16_t kind, int16_t lapFlag)
{
    // The meet's and the records' own texts may hold a comma too: the same refusal.
    for (const QStringList& line : SubCsvHeader(run.events, run.g, kind, lapFlag, run.req.gintClassIndex))
        out.fields(line);
}

// The legs of a relay line by the swimmer look-up of the result files.
std::array<Leg, 4> resultLegs(const dao::Recordset& r, const typGameSetting& g)
{
    std::array<Leg, 4> legs{};
    static const QString names[] = {QStringLiteral("第１泳者"), QStringLiteral("第２泳者"), QStringLiteral("第３泳者"),
                                    QStringLiteral("第４泳者")};
    for (int k = 0; k < 4; ++k) {
        const int32_t no = number(r.Value(names[k]));   // Null is no swimmer
        if (no == 0)
            continue;
        dao::Recordset s = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 氏名, カナ, 学校, 学年, 生年月日 FROM 選手マスター WHERE 選手番号 = ?"), dao::dbOpenSnapshot,
            dao::Params{no});
        if (s.IsEOF())
            continue;
        Leg& leg = legs[size_t(k)];
        leg.name = trimmed(s.Value(0));
        leg.kana = trimmed(s.Value(1));
        if (agesWritten(g))
            leg.third = ageText(s.Value(4), g);
        else if (!vb::IsNull(s.Value(2)))
            leg.third = text(s.Value(2)) + text(s.Value(3));
    }
    return legs;
}

// The team's age (sum of the legs' ages) or school text.
QString teamSchool(const dao::Recordset& r, const typGameSetting& g, const QString& schoolColumn,
                   const std::function<LegBirths()>& legBirths)
{
    if (agesWritten(g)) {
        const auto ref = vb::TextDate(vb::Trim(g.基準日));
        if (!ref)
            return QString();
        int sum = 0;
        for (const LegBirth& b : legBirths()) {
            if (!b.swimmer)
                continue;   // no swimmer on the leg: nothing to add
            const QString t = trimmed(b.birth);
            const auto d = t.isEmpty() ? std::nullopt : vb::TextDate(t);
            if (!d)
                return QString();   // a leg's birth date missing or no date: no age rather than a short sum
            sum += records::funAge(*d, *ref);
        }
        return sum == 0 ? QString() : QString::number(sum);
    }
    const QVariant s = r.Value(schoolColumn);
    return vb::IsNull(s) || text(s) == QStringLiteral("一般") ? QString() : text(s);
}

LegBirths birthsOf(const dao::Recordset& r)
{
    LegBirths out{};
    static const QString names[] = {QStringLiteral("第１泳者"), QStringLiteral("第２泳者"), QStringLiteral("第３泳者"),
                                    QStringLiteral("第４泳者")};
    for (int k = 0; k < 4; ++k) {
        const int32_t no = number(r.Value(names[k]));
        if (no == 0)
            continue;
        dao::Recordset s = gdbMeet.OpenRecordset(QStringLiteral("SELECT 生年月日 FROM 選手マスター WHERE 選手番号 = ?"),
                                                 dao::dbOpenSnapshot, dao::Params{no});
        if (!s.IsEOF())
            out[size_t(k)] = {true, s.Value(0)};
    }
    return out;
}

QStringList valuesOf(const Layout& layout, const Line& line)
{
    QStringList v;
    v.reserve(int(layout.size()));
    for (const Column& c : layout)
        v << c.value(line);
    return v;
}

// Runs a writer's body: a refusal shows its message, an error the error box
// under the writer's name; the file being written is thrown away either way.
bool trapRun(const QString& proc, const std::function<bool()>& body)
{
    try {
        return body();
    } catch (const Refusal& r) {
        ui::MsgBox(r.message, ui::vbExclamation);
        return false;
    } catch (const std::exception& e) {
        ShowErrBox(proc, ErrOf(e));
        return false;
    }
}

// A start-list or heat file: kind letter, the number in three digits, "-"
// and the heat part; a name taken gets the number as stored and "-1" to
// "-98". False after the message when all are taken.
bool openNumbered(Output& out, const Run& run, const QString& letter, const QString& part)
{
    const QString plain = eventNumberText(run);
    if (out.open(letter + eventNumber000(run) + QLatin1Char('-') + part + QStringLiteral(".csv"), [&](int k) {
            return letter + plain + QLatin1Char('-') + part + QLatin1Char('-') + QString::number(k) + QStringLiteral(".csv");
        }))
        return true;
    ui::MsgBox(QStringLiteral("重複しているファイル名を変更してください"), ui::vbInformation);
    return false;
}

} // namespace

void funCsvTime(QString& line, const QStringList& laps)
{
    for (int i = 1; i < laps.size(); ++i)
        line += laps[i] == QStringLiteral("99:99.99") ? QStringLiteral(",") : laps[i] + QLatin1Char(',');
}

QList<QStringList> SubCsvHeader(const dao::Recordset& event, const typGameSetting& g, int16_t kind, int16_t lapFlag,
                                int16_t classNo)
{
    QList<QStringList> lines;
    lines << QStringList{g.大会名１, g.大会名２, g.開催地};
    switch (kind) {
    case kStartList: lines << QStringList{QStringLiteral("スタートリスト")}; break;
    case kHeatResults: lines << QStringList{QStringLiteral("組別結果")}; break;
    case kEventResults: lines << QStringList{QStringLiteral("種目別結果")}; break;
    default: lines << QStringList{}; break;
    }
    const QString numberColumn = g.iOpt[records::optPrintNo] == 1 ? QStringLiteral("印刷用番号") : QStringLiteral("競技番号");
    QStringList e{QStringLiteral("競技No:") + text(event.Value(numberColumn))};
    switch (number(event.Value(QStringLiteral("性別")))) {
    case 1: e << QStringLiteral("男子"); break;
    case 2: e << QStringLiteral("女子"); break;
    case 3: e << QStringLiteral("混合"); break;
    default: e << QString(); break;
    }
    e << text(event.Value(QStringLiteral("種目"))) << text(event.Value(QStringLiteral("距離")))
      << text(event.Value(QStringLiteral("予決")));
    QString className = text(event.Value(QStringLiteral("クラス名称")));
    if (kind == kEventResults && classNo != 0) {
        dao::Recordset c = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = ?"),
                                                 dao::dbOpenSnapshot, dao::Params{int(classNo)});
        if (!c.IsEOF())
            className = text(c.Value(0));
    }
    lines << (e << className);
    lines << recordLine(event, g, g.iOpt[records::optNewRecUpper], kind, classNo);
    lines << recordLine(event, g, g.iOpt[records::optNewRecLower], kind, classNo);
    QStringList headings;
    if (kind >= kStartList && kind <= kEventResults) {
        const bool relay = isRelay(event);
        for (const Column& c : layoutOf(kind, g, relay, event.Value(QStringLiteral("予決"))))
            headings << c.heading;
        if (kind == kHeatResults || (kind == kEventResults && lapFlag == 1))
            for (int k = 1; k <= (relay ? 32 : 60); ++k)
                headings << QString::number(25 * k) + QLatin1Char('m');
    }
    lines << headings;
    return lines;
}

bool RptCsv01(const QString& folder, const mdlReport::ReportRequest& req)
{
    const QString proc = QStringLiteral("RptCsv01");
    return trapRun(proc, [&] {
        std::optional<Run> run = startRun(req);
        if (!run)
            return false;
        const typGameSetting& g = run->g;
        const int32_t firstHeat = req.glngRptOpt[1];
        const int32_t lastHeat = req.glngRptOpt[2];
        dao::QueryDef legQ = mdlReport::funRptQuerySql(QStringLiteral("RPT03020001"), 0, run->req).queryDef(gdbMeet);
        dao::QueryDef heatQ = mdlReport::funRptQuerySql(QStringLiteral("RPT03020002"), 0, run->req).queryDef(gdbMeet);
        const QString heatText = firstHeat == 1 && lastHeat == 999
                                     ? QStringLiteral("00")
                                     : vb::Format(firstHeat, QStringLiteral("00")) + QLatin1Char('-')
                                           + vb::Format(lastHeat, QStringLiteral("00"));
        Output out(folder);
        for (dao::Recordset& ev = run->events; !ev.IsEOF(); ev.MoveNext()) {
            if (!openNumbered(out, *run, QStringLiteral("S"), heatText))
                return false;
            writeHeader(out, *run, kStartList, 0);
            const bool relay = isRelay(ev);
            const Layout layout = layoutOf(kStartList, g, relay, ev.Value(QStringLiteral("予決")));
            const int16_t lanes = lanesOfRound(g, ev.Value(QStringLiteral("予決")));
            const int32_t heats = number(ev.Value(QStringLiteral("組")));
            for (int32_t heat = firstHeat; heat <= std::min(lastHeat, heats); ++heat) {
                heatQ.SetParameter(QStringLiteral("wUID"), ev.Value(QStringLiteral("UID")));
                heatQ.SetParameter(QStringLiteral("wKumi"), heat);
                heatQ.SetParameter(QStringLiteral("wSuiro"), 1);
                dao::Recordset rows = heatQ.OpenRecordset(dao::dbOpenSnapshot);
                // Lines go by the row's own lane: a missing lane gets the
                // short line, and reserves (lanes 50 on) never take one.
                std::map<int32_t, int> rowOfLane;
                for (int i = 0; !rows.IsEOF(); rows.MoveNext(), ++i) {
                    const int32_t lane = number(rows.Value(QStringLiteral("水路")));
                    if (lane >= 1 && lane <= lanes)
                        rowOfLane.emplace(lane, i);
                }
                for (int32_t lane = 1; lane <= lanes; ++lane) {
                    const auto it = rowOfLane.find(lane);
                    if (it == rowOfLane.end()) {
                        out.fields({QString::number(heat), QString::number(lane)});
                        continue;
                    }
                    rows.SetAbsolutePosition(it->second);
                    Line line{rows};
                    line.heat = heat;
                    line.lane = lane;
                    if (relay) {
                        static const QString legNames[] = {QStringLiteral("第１泳者"), QStringLiteral("第２泳者"),
                                                           QStringLiteral("第３泳者"), QStringLiteral("第４泳者")};
                        for (int k = 0; k < 4; ++k)
                            legQ.SetParameter(QStringLiteral("wNo%1").arg(k + 1), rows.Value(legNames[k]));
                        dao::Recordset legRows = legQ.OpenRecordset(dao::dbOpenSnapshot);
                        LegBirths births{};
                        for (; !legRows.IsEOF(); legRows.MoveNext()) {
                            const int32_t k = number(legRows.Value(QStringLiteral("番号")));
                            if (k < 1 || k > 4)
                                continue;
                            Leg& leg = line.legs[size_t(k - 1)];
                            leg.name = trimmed(legRows.Value(QStringLiteral("氏名")));
                            leg.kana = trimmed(legRows.Value(QStringLiteral("カナ")));
                            births[size_t(k - 1)] = {true, legRows.Value(QStringLiteral("生年月日"))};
                            if (agesWritten(g))
                                leg.third = ageText(births[size_t(k - 1)].birth, g);
                            else if (!vb::IsNull(legRows.Value(QStringLiteral("sGakuR"))))
                                leg.third = text(legRows.Value(QStringLiteral("sGakuR")))
                                          + text(legRows.Value(QStringLiteral("学年")));
                        }
                        line.teamSchool = teamSchool(rows, g, QStringLiteral("学校2"), [&] { return births; });
                    }
                    out.fields(valuesOf(layout, line));
                }
            }
            out.commit();
        }
        out.finish();
        return true;
    });
}

bool RptCsv02(const QString& folder, int32_t heat, const mdlReport::ReportRequest& req)
{
    const QString proc = QStringLiteral("RptCsv02");
    return trapRun(proc, [&] {
        std::optional<Run> run =
            heat != 0 ? startRun(req, QStringLiteral(" AND プログラム.組 >= ") + QString::number(heat)) : startRun(req);
        if (!run)
            return false;
        const typGameSetting& g = run->g;
        // One prepared query per lane count: each event keeps its own lanes.
        std::map<int16_t, dao::QueryDef> heatQueries;
        Output out(folder);
        for (dao::Recordset& ev = run->events; !ev.IsEOF(); ev.MoveNext()) {
            const int16_t lanes = lanesOfRound(g, ev.Value(QStringLiteral("予決")));
            auto q = heatQueries.find(lanes);
            if (q == heatQueries.end())
                q = heatQueries.emplace(lanes, mdlReport::funRptQuerySql(QStringLiteral("RPT030502"), lanes, run->req)
                                                   .queryDef(gdbMeet)).first;
            const bool relay = isRelay(ev);
            const Layout layout = layoutOf(kHeatResults, g, relay, ev.Value(QStringLiteral("予決")));
            const QVariant uid = ev.Value(QStringLiteral("UID"));
            const int32_t first = heat != 0 ? heat : 1;
            const int32_t last = heat != 0 ? heat : number(ev.Value(QStringLiteral("組")));
            for (int32_t h = first; h <= last; ++h) {
                if (!openNumbered(out, *run, QStringLiteral("K"), vb::Format(h, QStringLiteral("00"))))
                    return false;
                writeHeader(out, *run, kHeatResults, 0);
                // Places within the heat: timed rows with an entrant, ranked
                // on hundredths as the printed results are.
                std::map<int32_t, QString> placeOfLane;
                {
                    RankedRows ranked(gdbMeet.OpenRecordset(
                        QStringLiteral("SELECT 水路, 選手番号, 事由入力ステータス, ゴール, 失格泳者, 組 FROM 記録マスター"
                                       " WHERE UID = ? AND 水路 <= ? AND 組 = ?"),
                        dao::dbOpenSnapshot, dao::Params{uid, int(lanes), h}));
                    const dao::Recordset& p = ranked.row();
                    Placing placing;
                    for (; !ranked.IsEOF(); ranked.MoveNext()) {
                        const QString goal = funCleanTime(p.Value(3));
                        if (vb::IsNull(p.Value(2)) || number(p.Value(2)) != 0 || number(p.Value(1)) == 0 || goal.isEmpty())
                            continue;
                        placeOfLane[number(p.Value(0))] = QString::number(placing.rank(goal));
                    }
                }
                q->second.SetParameter(QStringLiteral("WUID"), uid);
                q->second.SetParameter(QStringLiteral("WKUMI"), h);
                dao::Recordset rows = q->second.OpenRecordset(dao::dbOpenSnapshot);
                for (; !rows.IsEOF(); rows.MoveNext()) {
                    const int32_t lane = number(rows.Value(QStringLiteral("水路")));
                    if (lane < 1)
                        continue;
                    if (!hasEntrant(rows)) {
                        out.fields({QString::number(h), QString::number(lane)});
                        continue;
                    }
                    Line line{rows};
                    line.heat = h;
                    line.lane = lane;
                    line.place = placeOfLane.count(lane) ? placeOfLane[lane] : QString();
                    if (relay) {
                        line.legs = resultLegs(rows, g);
                        line.teamSchool = teamSchool(rows, g, QStringLiteral("学校2"), [&] { return birthsOf(rows); });
                    }
                    out.fields(valuesOf(layout, line), timed(rows) ? lapsOf(rows) : QStringList());
                }
                out.commit();
            }
        }
        out.finish();
        return true;
    });
}

bool RptCsv03(const QString& folder, int16_t lapFlag, const mdlReport::ReportRequest& req)
{
    const QString proc = QStringLiteral("RptCsv03");
    return trapRun(proc, [&] {
        std::optional<Run> run = startRun(req);
        if (!run)
            return false;
        const typGameSetting& g = run->g;
        dao::QueryDef q = mdlReport::funRptQuerySql(QStringLiteral("RPT030501"), 0, run->req).queryDef(gdbMeet);
        Output out(folder);
        for (dao::Recordset& ev = run->events; !ev.IsEOF(); ev.MoveNext()) {
            const QString number3 = eventNumber000(*run);
            if (!out.open(QStringLiteral("R") + number3 + QStringLiteral(".csv"), [&](int k) {
                    return QStringLiteral("R") + number3 + QLatin1Char('-') + QString::number(k) + QStringLiteral(".csv");
                })) {
                ui::MsgBox(QStringLiteral("出力管理数が最大になりました。ファイル出力先を変更してください"), ui::vbInformation);
                return false;
            }
            writeHeader(out, *run, kEventResults, lapFlag);
            const bool relay = isRelay(ev);
            const Layout layout = layoutOf(kEventResults, g, relay, ev.Value(QStringLiteral("予決")));
            q.SetParameter(QStringLiteral("wUID"), ev.Value(QStringLiteral("UID")));
            q.SetParameter(QStringLiteral("wSuiro"), int(lanesOfRound(g, ev.Value(QStringLiteral("予決")))));
            // Places over all heats, as the printed results by event give
            // them and in their order: only rows that swam with a goal time
            // count, so a row not yet swum never pushes the others down, and
            // times compare on their hundredths.
            RankedRows ranked(q.OpenRecordset(dao::dbOpenSnapshot));
            const dao::Recordset& rows = ranked.row();
            Placing placing;
            for (; !ranked.IsEOF(); ranked.MoveNext()) {
                if (!hasEntrant(rows))
                    continue;
                Line line{rows};
                const int16_t s = status(rows);
                const QString goal = funCleanTime(rows.Value(QStringLiteral("ゴール")));
                if (s == 0 && !goal.isEmpty()) {
                    line.place = QString::number(placing.rank(goal));
                } else {
                    placing.skip();
                    if (s == 4)
                        line.place = QStringLiteral("OPEN");
                }
                if (relay) {
                    line.legs = resultLegs(rows, g);
                    line.teamSchool = teamSchool(rows, g, QStringLiteral("学校2"), [&] { return birthsOf(rows); });
                }
                out.fields(valuesOf(layout, line), lapFlag == 1 ? lapsOf(rows) : QStringList());
            }
            out.commit();
        }
        out.finish();
        return true;
    });
}

void registerWriters()
{
    csvexports::registerWriter(QStringLiteral("RptCsv01"), [](const QString& folder, int32_t, int16_t, int16_t) {
        return RptCsv01(folder, mdlReport::gRpt());
    });
    csvexports::registerWriter(QStringLiteral("RptCsv02"), [](const QString& folder, int32_t heat, int16_t, int16_t) {
        return RptCsv02(folder, heat, mdlReport::gRpt());
    });
    csvexports::registerWriter(QStringLiteral("RptCsv03"),
                               [](const QString& folder, int32_t, int16_t, int16_t lapFlag) {
                                   return RptCsv03(folder, lapFlag, mdlReport::gRpt());
                               });
}

} // namespace resultcsv
