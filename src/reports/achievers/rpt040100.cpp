// 標準記録突破者一覧: every entrant of the work table once per event and slot
// kind with its best time, grouped by sex, stroke, distance and class, each
// group headed by the event's standard record.
#include "reports/achievers/achievers.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "reports/common/pages.h"
#include "reports/common/relayorder.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace reports::achievers {

using common::at;
using common::rAlign;
using mdlReport::RenderArgs;

namespace {

const QString kProc = QStringLiteral("funRpt040100");

// Line units of a page: an entry takes one (5 mm), a group header or a
// separator rule two (11 mm); at 45 the entry goes to the next page.
constexpr int kUnitsPerPage = 45;
constexpr double kBodyTop = 35;
constexpr double kRuleLeft = 10, kRuleRight = 204;
constexpr double kFooterY = 282;

// Columns, by the bytes of the 9-point body font that fit before the next one.
constexpr double kNameX = 27, kAffX = 70, kSchoolX = 125, kTimeX = 168;

struct Entry {
    QString entrant;
    std::array<QVariant, 4> group;   // sex, stroke, distance, class
    bool special = false;
    QVariant time;
};

// Where an entry lands: its page, whether it opens the page, starts a group
// (header above it) or follows a separator rule, its body line y and the
// group it prints under.
struct Placed {
    int32_t page = 1;
    bool opensPage = false;
    bool group = false;
    bool separator = false;
    double ruleY = 0;    // the group header's or the separator's line
    double y = 0;        // the entry's line
    std::array<QString, 4> key;
};

bool blank(const QVariant& v) { return v.isNull() || vb::Trim(v.toString()).isEmpty(); }

// The one pagination of the count and the drawing pass.
std::vector<Placed> paginate(const std::vector<Entry>& entries, int32_t& pages)
{
    std::vector<Placed> out;
    out.reserve(entries.size());
    int32_t page = 1;
    int units = 0;
    double y = kBodyTop;
    std::array<QString, 4> key;
    for (const Entry& e : entries) {
        Placed p;
        bool starts = false;
        for (size_t i = 0; i < 4; ++i)
            if (!e.group[i].isNull() && e.group[i].toString() != key[i]) {
                key[i] = e.group[i].toString();
                starts = true;
            }
        if (starts)
            units += 2;
        if (units >= kUnitsPerPage) {
            ++page;
            units = 2;
            starts = true;
        }
        p.page = page;
        p.opensPage = units == 2 || units == 0;
        if (p.opensPage)
            y = kBodyTop;
        p.group = starts;
        if (starts) {
            p.ruleY = y;
            y += 11;
        } else if (blank(e.time)) {
            p.separator = true;
            p.ruleY = y;
            units += 2;
            y += 11;
        }
        p.y = y;
        p.key = key;
        out.push_back(p);
        units += 1;
        y += 5;
    }
    pages = page;
    return out;
}

// A text column's value as it sorts, appended to key after its length:
// Null before every text.
void appendSortKey(QByteArray& key, const QVariant& v)
{
    const qsizetype at = key.size();
    key.append("\0\0", 2);
    if (!v.isNull()) {
        key.append('\1');
        dao::AppendTextSortKey(key, v.toString());
    }
    const qsizetype n = key.size() - at - 2;
    key[at] = char((n >> 8) & 0xFF);
    key[at + 1] = char(n & 0xFF);
}

// One entry per entrant, event and slot kind with its best time, in the
// order of the list: by sex, stroke, distance and class, then the best time,
// then the higher number first; of an entrant's two entries of one time,
// the other slot's before the special slot's. Texts compare as the work
// table's columns do. Grouped and sorted here, from one pass over the rows,
// rather than by two sorts of the table in the work file.
std::vector<Entry> readEntries(dao::Database work)
{
    struct Group {
        Entry e;
        // The sort keys of 選手番号, 性別, 種目, 距離 and クラス, each after
        // its length, then 特殊: the group's identity, and what it sorts by.
        QByteArray key;
        QByteArray bestKey;
        qint64 special = 0;
        bool specialNull = false;
        // The sort key of field i (0 選手番号 … 4 クラス).
        std::string_view field(int i) const
        {
            const char* p = key.constData();
            for (;; --i) {
                const size_t n = (size_t(uchar(p[0])) << 8) | uchar(p[1]);
                if (i == 0)
                    return {p + 2, n};
                p += 2 + n;
            }
        }
    };
    std::vector<Group> groups;
    QHash<QByteArray, size_t> index;
    {
        // Room for every row at once: growing the lists row by row moved them
        // into fresh memory again and again.
        dao::Recordset count =
            work.OpenRecordset(QStringLiteral("SELECT count(*) FROM ＶＥＫＳＹＳ出"), dao::dbOpenForwardOnly, dao::dbReadOnly);
        const qsizetype n = count.Value(0).toLongLong();
        groups.reserve(size_t(n));
        index.reserve(n);
    }
    dao::Recordset rs = work.OpenRecordset(
        QStringLiteral("SELECT 選手番号, 性別, 種目, 距離, クラス, 特殊, タイム FROM ＶＥＫＳＹＳ出"), dao::dbOpenForwardOnly,
        dao::dbReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::array<QVariant, 5> v{rs[0], rs[1], rs[2], rs[3], rs[4]};
        const QVariant special = rs[5];
        QByteArray key;
        key.reserve(64);
        for (const QVariant& field : v)
            appendSortKey(key, field);
        if (special.isNull())
            key.append('N');
        else
            key.append(QByteArray::number(special.toLongLong()));
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            Group g;
            g.e.entrant = v[0].toString();
            for (size_t i = 0; i < 4; ++i)
                g.e.group[i] = std::move(v[i + 1]);
            g.e.special = common::flag(special);
            g.special = special.toLongLong();
            g.specialNull = special.isNull();
            it = index.insert(key, groups.size());
            g.key = std::move(key);
            groups.push_back(std::move(g));
        }
        // Min(タイム): Null times do not count.
        Group& g = groups[*it];
        QVariant time = rs[6];
        if (!time.isNull()) {
            QByteArray t(1, '\1');
            dao::AppendTextSortKey(t, time.toString());
            if (g.e.time.isNull() || t < g.bestKey) {
                g.bestKey = std::move(t);
                g.e.time = std::move(time);
            }
        }
    }
    std::vector<Group*> order;
    order.reserve(groups.size());
    for (Group& g : groups)
        order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Group* a, const Group* b) {
        for (int i = 1; i <= 4; ++i)
            if (const std::string_view fa = a->field(i), fb = b->field(i); fa != fb)
                return fa < fb;
        if (a->bestKey != b->bestKey)
            return a->bestKey < b->bestKey;
        if (const std::string_view ea = a->field(0), eb = b->field(0); ea != eb)
            return ea > eb;
        if (a->specialNull != b->specialNull)
            return b->specialNull;
        return a->special > b->special;
    });
    std::vector<Entry> out;
    out.reserve(order.size());
    for (Group* g : order)
        out.push_back(std::move(g->e));
    return out;
}

// The list as laid out from one state of the work table. A print counts its
// pages and then draws them, and a preview draws a page at a time: the table
// is read, grouped and sorted once for all of these calls while nothing
// writes to it.
struct Layout {
    QString file;
    const void* connection = nullptr;
    std::pair<qint64, qint64> mark{-1, -1};
    std::vector<Entry> entries;
    std::vector<Placed> placed;
    int32_t pages = 1;
};

const Layout& layout(dao::Database work)
{
    thread_local Layout last;
    if (!work.IsOpen())
        throw vb::Error(3420, QStringLiteral("オブジェクトが無効か、設定されていません。"));
    const std::pair<qint64, qint64> mark = work.WriteMark();
    if (last.connection == work.Handle() && last.file == work.Name() && last.mark == mark)
        return last;
    Layout fresh;
    fresh.entries = readEntries(work);
    fresh.placed = paginate(fresh.entries, fresh.pages);
    fresh.file = work.Name();
    fresh.connection = work.Handle();
    fresh.mark = mark;
    last = std::move(fresh);
    return last;
}

// The register columns the list prints of a swimmer and of a team.
struct Swimmer {
    QVariant name, mainSlot, grade, birth, shortSchool;
    std::array<QVariant, 3> affiliations;   // 所属名称１ to ３
};
struct Team {
    QVariant name, school;
};

// The rows the list looks up, read once per call, and each entry's number.
struct Lookups {
    QHash<int32_t, Swimmer> swimmers;
    QHash<int32_t, Team> teams;
    std::vector<int32_t> numbers;   // swimmer or team number of entries[i]
};

// Only the rows and the columns the list prints are kept: a meet's register
// is longer and wider than its list of achievers.
Lookups readLookups(const std::vector<Entry>& entries)
{
    Lookups l;
    QSet<int32_t> swimmerNos, teamNos;
    l.numbers.reserve(entries.size());
    for (const Entry& e : entries) {
        const bool team = e.entrant.startsWith(u'T');
        l.numbers.push_back(team ? ToLong(RightByte(e.entrant, 4)) : ToLong(e.entrant));
        (team ? teamNos : swimmerNos).insert(l.numbers.back());
    }
    if (!swimmerNos.isEmpty()) {
        dao::Recordset sw = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT s.選手番号, s.氏名, s.主所属, s.所属名称１, s.所属名称２, s.所属名称３, s.学年, s.生年月日,"
                           " mt1300.sGakuR FROM 選手マスター s LEFT JOIN mt1300 ON s.学校 = mt1300.sGaku"),
            dao::dbOpenForwardOnly, dao::dbReadOnly);
        for (; !sw.IsEOF(); sw.MoveNext()) {
            const int32_t no = common::num(sw[0]);
            if (swimmerNos.contains(no) && !l.swimmers.contains(no))
                l.swimmers.insert(no, Swimmer{sw[1], sw[2], sw[6], sw[7], sw[8], {sw[3], sw[4], sw[5]}});
        }
    }
    if (!teamNos.isEmpty()) {
        dao::Recordset tm = gdbMeet.OpenRecordset(QStringLiteral("SELECT チーム番号, チーム名, 学校 FROM チームマスター"),
                                                  dao::dbOpenForwardOnly, dao::dbReadOnly);
        for (; !tm.IsEOF(); tm.MoveNext()) {
            const int32_t no = common::num(tm[0]);
            if (teamNos.contains(no) && !l.teams.contains(no))
                l.teams.insert(no, Team{tm[1], tm[2]});
        }
    }
    return l;
}

double funRpt040100HDR(prn::Surface& s, const RenderArgs& a, const records::typGameSetting& g, int32_t page, double x,
                       double y)
{
    return common::header(QStringLiteral("funRpt040100HDR"), [&] {
        s.setFontName(a.req.gstrFontName1);
        s.setFontBold(false);
        s.setFontSize(9);
        if (g.iOpt[records::optTaikaiName] == 1) {
            at(s, x + 6, y, vb::Trim(g.大会名１));
            at(s, x + 6, y + 4, vb::Trim(g.大会名２));
            at(s, x + 6, y + 8, vb::Trim(g.開催地) + QStringLiteral("  ") + vb::Trim(g.sKaijo));
        }
        at(s, x + 175, y, QStringLiteral("Page") + rAlign(QString::number(page), 5));
        s.setFontSize(20);
        at(s, x + 60, y + 12, QStringLiteral("標準記録突破者一覧"));
        s.setFontSize(9);
        at(s, x + 150, y + 20, a.req.gstrStdJudge);
        if (a.req.gintStdCount != 0)
            at(s, x + 150, y + 24, QStringLiteral("上位") + QString::number(a.req.gintStdCount) + QStringLiteral("名"));
        s.setFontSize(11);
        at(s, x + 5, y + 30, QStringLiteral("登録No"));
        at(s, x + 23, y + 30, QStringLiteral("氏名（チーム名）"));
        at(s, x + 65, y + 30, QStringLiteral("所属名"));
        at(s, x + 120, y + 30, QStringLiteral("学校"));
        at(s, x + 168, y + 30, QStringLiteral("記録"));
        at(s, x + 185, y + 30, QStringLiteral("対象"));
        s.setDrawWidth(2);
        s.setDrawStyle(0);
        s.Line(kRuleLeft, y + 34, kRuleRight, y + 34);
        return y + 30;
    });
}

// The breaking time as the list prints it (nothing for none).
void drawTime(prn::Surface& s, double y, const QVariant& t)
{
    QString text = funTimeCnv(7, funTimeCnv(3, funNullCnv(t, ncFixedText, 9).toString()));
    while (text.endsWith(u' '))
        text.chop(1);
    if (!text.isEmpty())
        at(s, kTimeX, y, text);
}

// A text cut to the bytes its column holds and trimmed.
QString cut(const QVariant& v, int16_t bytes) { return vb::Trim(funNullCnv(v, ncFixedText, bytes).toString()); }

// What the group headers look up, once per name or event of a call.
struct GroupNames {
    QHash<int16_t, QString> classes;
    QHash<QString, QString> standards;
};

void drawGroup(prn::Surface& s, const Placed& p, const records::typGameSetting& g, GroupNames& names)
{
    const double y = p.ruleY;
    s.setDrawWidth(1);
    s.setDrawStyle(0);
    s.Line(kRuleLeft, y + 5, kRuleRight, y + 5);
    s.setFontBold(true);
    const int16_t sex = ToInteger(p.key[0]), stroke = ToInteger(p.key[1]), dist = ToInteger(p.key[2]),
                  cls = ToInteger(p.key[3]);
    at(s, 27, y + 6, records::funCodeToName(records::kCodeSex, sex));
    at(s, 45, y + 6, records::funCodeToName(records::kCodeStroke, stroke));
    at(s, 85, y + 6, records::funCodeToName(records::kCodeDistance, dist));
    auto className = names.classes.constFind(cls);
    if (className == names.classes.constEnd())
        className = names.classes.insert(cls, records::funClassName(cls));
    at(s, 132, y + 6, *className);
    const QString groupKey = p.key[0] + u'|' + p.key[1] + u'|' + p.key[2] + u'|' + p.key[3];
    QHash<QString, QString>& standards = names.standards;
    if (!standards.contains(groupKey)) {
        // The stroke code is mt1100's sort number, but the distance code is
        // not mt1200's (400 m is code 5 and the sixth distance there): the
        // distance row is found by the distance it names.
        dao::Recordset names = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT mt1100.sKind, mt1200.sDis FROM mt1100, mt1200 WHERE mt1100.iSort = ? AND RTrim(mt1200.sDis) = ?"),
            dao::dbOpenSnapshot,
            dao::Params{stroke, vb::Trim(records::funCodeToName(records::kCodeDistance, dist))});
        if (names.IsEOF())
            throw vb::Error(3021, dao::ErrorText(3021));
        const int category = g.クラス分け ? 100 + cls : 100;
        dao::Recordset rec = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 記録 FROM 新記録 WHERE 記録区分番号 = ? AND 性別 = ? AND 種目 = ? AND 距離 = ?"),
            dao::dbOpenSnapshot, dao::Params{category, sex, names[0], names[1]});
        standards.insert(groupKey, rec.IsEOF() ? QString() : funNullCnv(rec[0], ncFixedText, 8).toString());
    }
    const QString record = standards.value(groupKey);
    if (!record.isNull())
        at(s, 167, y + 6, record);
    s.Line(kRuleLeft, y + 10, kRuleRight, y + 10);
    s.setFontBold(false);
}

void drawSwimmer(prn::Surface& s, const Entry& e, int32_t no, const Placed& p, const Lookups& l,
                 const records::typGameSetting& g, const QDate& refDate)
{
    const auto it = l.swimmers.constFind(no);
    if (it == l.swimmers.constEnd())
        return;
    const Swimmer& sw = *it;
    const double y = p.y;
    at(s, 15, y, rAlign(QString::number(no), 4));
    at(s, kNameX, y, cut(sw.name, int16_t(common::bytesIn(kAffX - kNameX, 9))));
    int slot = common::num(sw.mainSlot);
    if (slot == 4)
        slot = g.iOpt[records::optShozoku];
    if (slot >= 1 && slot <= 3)
        at(s, kAffX, y, funNullCnv(sw.affiliations[size_t(slot - 1)], ncFixedText, 14).toString());
    const QVariant& grade = sw.grade;
    const bool hasGrade = !grade.isNull() && common::num(grade) != 0;
    switch (g.iOpt[records::optGakko]) {
    case 1: {
        const QVariant& shortName = sw.shortSchool;
        if (!blank(shortName))
            at(s, kSchoolX, y, vb::Trim(shortName.toString()) + (hasGrade ? QString::number(common::num(grade)) : QString()));
        break;
    }
    case 2:
        if (hasGrade)
            at(s, kSchoolX, y, QString::number(common::num(grade)) + QStringLiteral("年"));
        break;
    case 3: {
        const QDate birth =
            QDate::fromString(vb::Trim(Nz(sw.birth).toString()), QStringLiteral("yyyy/M/d"));
        if (birth.isValid())
            at(s, kSchoolX, y, rAlign(QString::number(records::funAge(birth, refDate)), 3));
        break;
    }
    default: break;
    }
    if (ToInteger(e.group[1].toString()) < 6)
        drawTime(s, y, e.time);
    if (e.special)
        at(s, 192, y, QStringLiteral("特"));
}

void drawTeam(prn::Surface& s, const Entry& e, int32_t no, const Placed& p, const Lookups& l,
              const records::typGameSetting& g, const QDate& refDate)
{
    const auto it = l.teams.constFind(no);
    if (it == l.teams.constEnd())
        return;
    const Team& tm = *it;
    const double y = p.y;
    at(s, 15, y, rAlign(QString::number(no), 4));
    at(s, kNameX, y, cut(tm.name, int16_t(common::bytesIn(kSchoolX - kNameX, 9))));
    if (g.iOpt[records::optGakko] != 3) {
        const QVariant& school = tm.school;
        if (!blank(school))
            at(s, kSchoolX, y, school.toString());
    } else {
        dao::Recordset legs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 第１泳者, 第２泳者, 第３泳者, 第４泳者 FROM チームマスター WHERE チーム番号 = ?"),
            dao::dbOpenSnapshot, dao::Params{no});
        if (!legs.IsEOF() && common::funChkRelayOrder(legs))
            at(s, kSchoolX, y,
               QStringLiteral(" ")
                   + QString::number(records::funCalcYear_Team(refDate, common::num(legs[0]), common::num(legs[1]),
                                                               common::num(legs[2]), common::num(legs[3]))));
    }
    if (ToInteger(e.group[1].toString()) >= 6)
        drawTime(s, y, e.time);
    if (e.special)
        at(s, 185, y, QStringLiteral("特"));
}

} // namespace

int32_t funRpt040100(RenderArgs& a)
{
    records::typGameSetting g;
    if (!records::funGetGameSetting(g))
        return 0;
    return common::guarded(kProc, [&]() -> int32_t {
        // Ages need the reference date; the other school columns do not.
        const QDate refDate = QDate::fromString(vb::Trim(g.基準日), QStringLiteral("yyyy/M/d"));
        if (g.iOpt[records::optGakko] == 3 && !refDate.isValid())
            throw vb::Error(13, QStringLiteral("型が一致しません。"));
        const Layout& laid = layout(a.req.gdbStd);
        const std::vector<Entry>& entries = laid.entries;
        const std::vector<Placed>& placed = laid.placed;
        const int32_t pages = laid.pages;
        if (a.countOnly)
            return pages;
        const Lookups lookups = readLookups(entries);
        GroupNames names;
        prn::Surface& s = a.target;
        return common::drawPages(a, pages, kProc, [&](int32_t page) {
            for (size_t i = 0; i < entries.size(); ++i) {
                const Placed& p = placed[i];
                if (p.page != page)
                    continue;
                if (p.opensPage) {
                    funRpt040100HDR(s, a, g, page, 5, 5);
                    mdlReport::SubDrawFOT(s, 10, int32_t(kFooterY), 194, 129);
                }
                if (p.group) {
                    drawGroup(s, p, g, names);
                } else if (p.separator) {
                    s.setDrawWidth(1);
                    s.setDrawStyle(0);
                    s.Line(kRuleLeft, p.ruleY + 5, kRuleRight, p.ruleY + 5);
                }
                s.setFontSize(9);
                s.setFontBold(false);
                if (entries[i].entrant.startsWith(u'T'))
                    drawTeam(s, entries[i], lookups.numbers[i], p, lookups, g, refDate);
                else
                    drawSwimmer(s, entries[i], lookups.numbers[i], p, lookups, g, refDate);
            }
        });
    });
}

void registerRenderers()
{
    mdlReport::registerRenderer(QStringLiteral("Rpt040100"), funRpt040100);
}

} // namespace reports::achievers
