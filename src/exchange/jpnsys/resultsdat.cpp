/*
 * Writes the chosen events' results as RESULTS.DAT beside a copy of the saved Games.Dat, either
 * into one folder or across numbered diskettes. subWriteResultsDat builds a Run. Its go reads the
 * header bytes, opens the first destination, caches the swimmer, team and affiliation masters,
 * then calls writeEvent for each event number in request order. writeEvent maps the programme row
 * to JPNSYS codes and writes one CP932 line of 40 fields plus lap slots per recorded heat and
 * lane. Each destination's two files are committed together when it is finished; on a stop or an
 * error the open pair is dropped.
 */
#include "exchange/jpnsys/resultsdat.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/sys/drive.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"
#include "platform/text/widthconv.h"
#include "platform/ui/msgbox.h"
#include "platform/sys/filewrite.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>

#include <memory>

namespace jpnsys {

// Kind 1 codes the 予決 text, kind 2 the 種目 text and kind 4 the 距離 text; any other kind, or blank
// text, gives 0. For kinds 1 and 2 the text is widened first and the first listed key it contains
// wins. So "B決勝" becomes "Ｂ決勝" and gives 3, while unmatched text gets the default: 4 for kind 1, 6
// for kind 2.
int16_t funJPNCodeOf(int16_t kind, const QString& text)
{
    const QString t = vb::Trim(text);
    if (t.isEmpty())
        return 0;
    const QString wide = widthconv::toWide(t);
    auto firstHit = [&wide](std::initializer_list<std::pair<const char16_t*, int16_t>> tests, int16_t otherwise) {
        for (const auto& [key, code] : tests)
            if (wide.contains(QString::fromUtf16(key)))
                return code;
        return otherwise;
    };
    switch (kind) {
    case 1:
        return firstHit({{u"予", 1}, {u"タ", 2}, {u"Ｂ", 3}, {u"Ａ", 4}, {u"ス", 5}, {u"準", 6}}, 4);
    case 2:
        return firstHit({{u"自", 1}, {u"背", 2}, {u"平", 3}, {u"バ", 4}, {u"個", 5}, {u"メドレーリレー", 7}}, 6);
    case 4: {
        // Distance uses the trimmed, unwidened text with one trailing "m" removed, e.g. "100m" →
        // "100". Only results 25, 50, 100, 200, 400, 800 or 1500 from funTimeLead map to 1..7;
        // anything else gives 0.
        QString d = t;
        if (d.endsWith(u'm'))
            d.chop(1);
        switch (funTimeLead(d)) {
        case 25: return 1;
        case 50: return 2;
        case 100: return 3;
        case 200: return 4;
        case 400: return 5;
        case 800: return 6;
        case 1500: return 7;
        default: return 0;
        }
    }
    default:
        return 0;
    }
}

// The first matching character in this order decides, so "中学校" gives 2 through 中 before 校 is
// tried; no match gives 5. For 専 with a non-empty year, a year of 3 or less gives 3. A higher year
// gives 4, and year is rewritten 3 lower, e.g. "5" becomes "2".
int16_t funJPNSchoolCode(const QString& school, QString& year)
{
    auto has = [&school](const char16_t* c) { return school.contains(QString::fromUtf16(c)); };
    if (has(u"幼"))
        return 0;
    if (has(u"童") || has(u"小"))
        return 1;
    if (has(u"中"))
        return 2;
    if (has(u"校"))
        return 3;
    if (has(u"大"))
        return 4;
    if (has(u"専") && !year.isEmpty()) {
        const int16_t y = ToInteger(year);
        if (y <= 3)
            return 3;
        year = QString::number(y - 3);
        return 4;
    }
    return 5;
}

namespace {

// The 40 row fields of a line, in file order. The writer fills them by these
// positions and writes each without its trailing blanks.
enum RowField : int {
    fSex, fStroke, fDistance, fRound, fHeat, fLane, fStatus, fClass, fTeamName, fAffiliation,
    fSwimmer1,                       // four fields per swimmer: code, sex, name, birth date
    // fSchool is pinned at 26 because fSwimmer1 is 10 and four swimmers take four fields each.
    fSchool = 26, fYear, fDate, fUnused, fRegistered, fReaction, fTakeover1, fTakeover2, fTakeover3,
    fGoal, fSplit, fMark, fSplitMark, fFirstLegSchool,
};
// Breaks the build if this enum and kResultRowFields disagree on the row length.
static_assert(fFirstLegSchool == kResultRowFields - 1);

// The name of a row field, for a refusal the operator can act on.
QString fieldName(int i, bool relay)
{
    if (i >= fSwimmer1 && i < fSchool) {
        static const char16_t* const part[] = {u"日水連コード", u"性別", u"氏名", u"生年月日"};
        const QString name = QString::fromUtf16(part[(i - fSwimmer1) % 4]);
        return relay ? QStringLiteral("第%1泳者の").arg((i - fSwimmer1) / 4 + 1) + name : name;
    }
    switch (i) {
    case fTeamName: return QStringLiteral("チーム名");
    case fAffiliation: return QStringLiteral("所属");
    case fRegistered: return QStringLiteral("登録団体");
    case fReaction: return QStringLiteral("リアクション");
    case fTakeover1: case fTakeover2: case fTakeover3: return QStringLiteral("引継ぎ");
    case fGoal: return QStringLiteral("ゴール");
    case fSplit: return QStringLiteral("中間記録");
    case fMark: return QStringLiteral("新記録マーク");
    case fSplitMark: return QStringLiteral("中間新記録マーク");
    default: return QStringLiteral("%1番目の項目").arg(i + 1);
    }
}

QString cutTrim(const QVariant& v, int bytes)
{
    return vb::Trim(funNullCnv(v, ncFixedText, int16_t(bytes)).toString());
}

int16_t intOr(const QVariant& v, int16_t d)
{
    return funNullCnv(v, ncInteger, d).toInt();
}

QString lastDigit(int v)
{
    // Keeps one digit and drops the sign and the tens, e.g. -12 gives "2", so the sex and status
    // fields are each one character.
    return QString::number(std::abs(v) % 10);
}

// yyyy/mm/dd of a stored date text; "" when none, an error for a text that is no date.
QString dateField(const QVariant& v, bool required)
{
    const QString t = vb::Trim(Nz(v).toString());
    if (t.isEmpty()) {
        if (required)
            vb::Raise(vb::errInvalidNull);
        return QString();
    }
    const QDate d = QDate::fromString(LeftByte(t, 10), QStringLiteral("yyyy/M/d"));
    if (!d.isValid()) {
        if (required)
            vb::Raise(vb::errTypeMismatch);
        return LeftByte(t, 10);
    }
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

QString stampOrEmpty(const QVariant& v)
{
    // A blank or "-----" stamp is written empty; any other text goes out as stored.
    const QString t = Nz(v).toString();
    return (vb::Trim(t).isEmpty() || t == QLatin1String("-----")) ? QString() : t;
}

QString timeField(const QVariant& v)
{
    return funTimeCnv(1, funNullCnv(v, ncFixedText, 8).toString());
}

struct Swimmer {
    QVariant sex, name, birth, school, year, code, registered, mainAff, aff1, aff2, aff3;
};
struct Team {
    QVariant name, affiliation, school, registered, federation;
};

void fillSwimmerFields(QStringList& f, int first, const Swimmer& s)
{
    // Pads the code to 7 digits with leading zeros, e.g. "1234" → "0001234". A blank code pads to
    // seven zeros and is written empty.
    QString code = QStringLiteral("0000000") + cutTrim(s.code, 7);
    code = code.right(7);
    f[first] = code == QLatin1String("0000000") ? QString() : code;
    f[first + 1] = QString::number(intOr(s.sex, 1));
    f[first + 2] = cutTrim(s.name, 16);
    f[first + 3] = dateField(s.birth, false);
}

// Thrown to end the run with -1 and no further message box.
struct Stopped {};

class Run {
public:
    Run(const ResultsRequest& r, const ResultsTarget& t) : req(r), tgt(t) {}
    int16_t go();

private:
    void loadMasters();
    bool openDestination();   // false: the run ends (stopped)
    void finishDestination();
    void writeEvent(int32_t eventNo);
    void show(const std::function<void(const QString&)>& f, const QString& s) { if (f) f(s); }
    QString currentText(int32_t eventNo) const
    {
        return QStringLiteral("現在競技No.") + QString::number(eventNo).rightJustified(3, u' ') + QString(8, u' ');
    }

    const ResultsRequest& req;
    const ResultsTarget& tgt;
    // The saved Games.Dat bytes, written unchanged at the head of every destination.
    QByteArray header;
    int disk = 0;
    // The event now being written, so a destination opened in the middle of the run can show it.
    int32_t currentEvent = 0;
    int lineNo = 0;   // lines of the RESULTS.DAT being written
    std::unique_ptr<sys::FileWriter> results;
    std::unique_ptr<sys::FileWriter> games;
    // Masters cached by number; for a repeated number, the first row read is kept.
    QHash<int32_t, Swimmer> swimmers;
    QHash<int32_t, Team> teams;
    QHash<int32_t, QVariant> affiliations;
    int16_t useShozoku = 0;
};

void Run::loadMasters()
{
    dao::Recordset s = gdbMeet.OpenRecordset(QStringLiteral("大会設定"), dao::dbOpenSnapshot, dao::dbReadOnly);
    // Only the first settings row is read. Without one, useShozoku stays 0, so a main affiliation
    // of 4 yields no affiliation.
    if (!s.IsEOF())
        useShozoku = intOr(s.Value(QStringLiteral("選手使用所属")), 0);
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター ORDER BY 選手番号"),
                                              dao::dbOpenSnapshot, dao::dbReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // A null number is keyed as 0. writeEvent skips number 0 for lines and relay legs, so such
        // an entry is never used.
        const int32_t no = Nz(rs[QStringLiteral("選手番号")], 0).toInt();
        if (swimmers.contains(no))
            continue;
        swimmers.insert(no, {rs[QStringLiteral("性別")], rs[QStringLiteral("氏名")], rs[QStringLiteral("生年月日")],
                             rs[QStringLiteral("学校")], rs[QStringLiteral("学年")], rs[QStringLiteral("新日水連コード")],
                             rs[QStringLiteral("登録団体")], rs[QStringLiteral("主所属")],
                             rs[QStringLiteral("所属名称１")], rs[QStringLiteral("所属名称２")],
                             rs[QStringLiteral("所属名称３")]});
    }
    dao::Recordset tm = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM チームマスター ORDER BY チーム番号"),
                                              dao::dbOpenSnapshot, dao::dbReadOnly);
    for (; !tm.IsEOF(); tm.MoveNext()) {
        const int32_t no = Nz(tm[QStringLiteral("チーム番号")], 0).toInt();
        if (!teams.contains(no))
            teams.insert(no, {tm[QStringLiteral("チーム名")], tm[QStringLiteral("所属番号")], tm[QStringLiteral("学校")],
                              tm[QStringLiteral("登録団体")], tm[QStringLiteral("加盟団体番号")]});
    }
    dao::Recordset af = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 所属 ORDER BY 所属番号"),
                                              dao::dbOpenSnapshot, dao::dbReadOnly);
    for (; !af.IsEOF(); af.MoveNext()) {
        const int32_t no = Nz(af[QStringLiteral("所属番号")], 0).toInt();
        if (!affiliations.contains(no))
            affiliations.insert(no, af[QStringLiteral("所属名")]);
    }
}

bool Run::openDestination()
{
    // The previous pair is committed before the next diskette is asked for. A commit failure
    // throws before any prompt appears.
    finishDestination();
    if (req.diskette) {
        ++disk;
        if (!tgt.nextDisk || !tgt.nextDisk(disk))
            return false;
        // This check runs after nextDisk has accepted the diskette, and refuses a destination that
        // is the program's own folder.
        if (sys::sameFolder(req.folder, req.programFolder)) {
            ui::MsgBox(QStringLiteral("選択されたドライブはMarluneドライブです。他を選択してください。"), ui::vbCritical);
            return false;
        }
        show(tgt.showStatus, QStringLiteral("競技%1フロッピー作成中...").arg(disk) + QString(6, u' '));
    } else {
        show(tgt.showStatus, QStringLiteral("出力中...") + QString(6, u' '));
    }
    show(tgt.showCurrent, currentText(currentEvent));
    games = std::make_unique<sys::FileWriter>(QDir(req.folder).filePath(QStringLiteral("Games.Dat")));
    results = std::make_unique<sys::FileWriter>(QDir(req.folder).filePath(QStringLiteral("RESULTS.DAT")));
    // lineNo restarts here, so the line numbers in messages count from the start of each
    // RESULTS.DAT.
    lineNo = 0;
    // The header is written first, so each Games.Dat is the saved file as read. An open or write
    // failure throws errPermission carrying the writer's message.
    if (!games->open() || !games->write(header))
        throw vb::Error(vb::errPermission, games->errorMessage());
    if (!results->open())
        throw vb::Error(vb::errPermission, results->errorMessage());
    return true;
}

void Run::finishDestination()
{
    if (!results)
        return;
    QString failure;
    // Both files are committed as a pair. On failure this throws before the reset, and go drops
    // the writers.
    if (!sys::commitTogether({results.get(), games.get()}, &failure))
        throw vb::Error(vb::errPermission, failure);
    games.reset();
    results.reset();
}

void Run::writeEvent(int32_t eventNo)
{
    // Only the first programme row of the event, ordered by UID, supplies sex, stroke, distance,
    // round, heat count and date. An event without a programme row writes nothing.
    dao::Recordset prog = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT * FROM プログラム WHERE 競技番号 = ? ORDER BY 競技番号, UID"), dao::dbOpenSnapshot,
        dao::Params{eventNo}, dao::dbReadOnly);
    if (prog.IsEOF())
        return;
    QStringList head(4);
    head[fSex] = lastDigit(intOr(prog[QStringLiteral("性別")], 3));
    const int16_t stroke = funJPNCodeOf(2, funNullCnv(prog[QStringLiteral("種目")], ncFixedText, 14).toString());
    head[fStroke] = QString::number(stroke);
    head[fDistance] =
        QString::number(funJPNCodeOf(4, funNullCnv(prog[QStringLiteral("距離")], ncFixedText, 5).toString()));
    const int16_t round = funJPNCodeOf(1, funNullCnv(prog[QStringLiteral("予決")], ncFixedText, 10).toString());
    head[fRound] = QString::number(round);
    // Stroke 6 and stroke 7 are written as relays, with team and leg fields. Stroke 6 is also the
    // code any unmatched 種目 text receives.
    const bool relay = stroke == 6 || stroke == 7;
    const int heats = intOr(prog[QStringLiteral("組")], 0);
    const auto& o = req.setting.iOpt;
    int lanes = 0;
    // The number of lanes scanned per heat depends on the round code: 1 uses o[1], 2 uses o[2], 3
    // to 5 use o[3], and 0 or 6 use the largest of the three.
    switch (round) {
    case 1: lanes = o[1]; break;
    case 2: lanes = o[2]; break;
    case 3: case 4: case 5: lanes = o[3]; break;
    default: lanes = funMax3(o[1], o[2], o[3]); break;
    }
    QString date;
    // A missing or invalid date ends the whole run. It is rethrown with the same error number and
    // a message naming the event.
    try {
        date = dateField(prog[QStringLiteral("日付")], true);
    } catch (const vb::Error& e) {
        // the operator mends the event, so the message says which
        throw vb::Error(e.number(), e.number() == vb::errInvalidNull
                                        ? QStringLiteral("競技No.%1 の日付がありません。").arg(eventNo)
                                        : QStringLiteral("競技No.%1 の日付「%2」は日付ではありません。")
                                              .arg(eventNo)
                                              .arg(vb::Trim(Nz(prog[QStringLiteral("日付")]).toString())));
    }

    dao::Recordset rows = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 記録マスター WHERE 競技番号 = ?"),
                                                dao::dbOpenSnapshot, dao::Params{eventNo}, dao::dbReadOnly);
    const int32_t count = funRecCount(rows);
    if (count <= 0)
        return;
    // an event is never split: it starts on a diskette with room for it
    if (req.diskette && tgt.diskFree && tgt.diskFree() < qint64(count) * 1000) {
        if (!openDestination())
            throw Stopped{};
    }
    if (tgt.progress)
        tgt.progress(count + 2, 0);
    QHash<quint64, QVariantMap> byLane;
    const QStringList names = rows.FieldNames();
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        // Heat goes in the high 16 bits and lane in the low, e.g. heat 2, lane 5 gives 0x20005.
        // The first record for a heat and lane wins; later duplicates are skipped.
        const quint64 key = (quint64(quint16(intOr(rows[QStringLiteral("組")], 0))) << 16)
                            | quint16(intOr(rows[QStringLiteral("水路")], 0));
        if (byLane.contains(key))
            continue;
        // Every column is copied because rows is walked only once here, and the records are read
        // again later by heat and lane.
        QVariantMap m;
        for (const QString& n : names)
            m.insert(n, rows[n]);
        byLane.insert(key, m);
    }
    auto val = [](const QVariantMap& m, const char16_t* n) { return m.value(QString::fromUtf16(n)); };
    int done = 0;
    // Lines come out in heat then lane order, whatever order the records arrive in. Records whose
    // heat or lane falls outside 1..heats or 1..lanes are not written.
    for (int heat = 1; heat <= heats; ++heat)
        for (int lane = 1; lane <= lanes; ++lane) {
            const auto it = byLane.constFind((quint64(quint16(heat)) << 16) | quint16(lane));
            if (it == byLane.constEnd())
                continue;
            const QVariantMap& r = *it;
            const int32_t who = Nz(val(r, u"選手番号"), 0).toInt();
            if (who == 0)
                continue;
            QStringList f(kResultRowFields);
            for (int i = 0; i < 4; ++i)
                f[i] = head[i];
            f[fHeat] = QString::number(heat).rightJustified(3, u' ');
            f[fLane] = QString::number(lane).rightJustified(2, u' ');
            int status = intOr(val(r, u"事由入力ステータス"), 0);
            f[fClass] = req.setting.クラス分け ? QString::number(intOr(val(r, u"クラス番号"), 0)) : QStringLiteral("0");
            f[fDate] = date;
            f[fReaction] = stampOrEmpty(val(r, u"リアクション"));
            f[fTakeover1] = stampOrEmpty(val(r, u"引継ぎ１"));
            f[fTakeover2] = stampOrEmpty(val(r, u"引継ぎ２"));
            f[fTakeover3] = stampOrEmpty(val(r, u"引継ぎ３"));
            f[fGoal] = timeField(val(r, u"ゴール"));
            f[fSplit] = timeField(val(r, u"中間記録"));
            f[fMark] = funNullCnv(val(r, u"新記録印刷マーク"), ncFixedText, 10).toString();
            f[fSplitMark] = funNullCnv(val(r, u"中間新記録マーク"), ncFixedText, 10).toString();
            if (!relay) {
                const auto s = swimmers.constFind(who);
                if (s != swimmers.constEnd()) {
                    // A main affiliation of 1..3 picks 所属名称１..３, and 4 takes the meet setting's
                    // slot; anything else leaves the affiliation empty. A swimmer missing from the
                    // master leaves all of these fields empty.
                    int slot = intOr(s->mainAff, 0);
                    if (slot == 4)
                        slot = useShozoku;
                    const QVariant aff = slot == 1 ? s->aff1 : slot == 2 ? s->aff2 : slot == 3 ? s->aff3 : QVariant();
                    f[fAffiliation] = cutTrim(funNullCnv(aff, ncFixedText, 16), 20);
                    fillSwimmerFields(f, fSwimmer1, *s);
                    // year is never empty here ("0" when none), so a 専 school always reaches the
                    // year branch and may come back with year lowered by 3.
                    QString year = QString::number(intOr(s->year, 0));
                    f[fSchool] = QString::number(
                        funJPNSchoolCode(funNullCnv(s->school, ncFixedText, 4).toString(), year));
                    f[fYear] = year;
                    f[fRegistered] = funNullCnv(s->registered, ncFixedText, 5).toString();
                }
            } else {
                const auto t = teams.constFind(who);
                if (t != teams.constEnd()) {
                    f[fTeamName] = cutTrim(t->name, 20);
                    QString noYear;
                    // Teams pass an empty year, so a 専 school is graded 5.
                    f[fSchool] = QString::number(
                        funJPNSchoolCode(funNullCnv(t->school, ncFixedText, 4).toString(), noYear));
                    QString reg = funNullCnv(t->registered, ncFixedText, 5).toString();
                    // A blank registration falls back to the federation number in two digits
                    // followed by "000", e.g. 7 gives "07000".
                    if (vb::Trim(reg).isEmpty())
                        reg = QString::number(intOr(t->federation, 0)).rightJustified(2, u'0') + QStringLiteral("000");
                    f[fRegistered] = reg;
                    const auto a = affiliations.constFind(Nz(t->affiliation, 0).toInt());
                    if (a != affiliations.constEnd())
                        f[fAffiliation] = cutTrim(*a, 20);
                }
                // Status 2 becomes 4 plus the disqualified leg, defaulting to 1, taken mod 10: leg
                // 3 gives 7 and the default gives 5.
                if (status == 2)
                    status = (4 + intOr(val(r, u"失格泳者"), 1)) % 10;
                static const char16_t* const legs[] = {u"第１泳者", u"第２泳者", u"第３泳者", u"第４泳者"};
                for (int leg = 0; leg < 4; ++leg) {
                    const int32_t no = Nz(val(r, legs[leg]), 0).toInt();
                    // A leg number of 0, or one not in the master, leaves that leg's four fields
                    // empty.
                    const auto s = no == 0 ? swimmers.constEnd() : swimmers.constFind(no);
                    if (s == swimmers.constEnd())
                        continue;
                    fillSwimmerFields(f, fSwimmer1 + 4 * leg, *s);
                    if (leg == 0) {
                        QString year = QString::number(intOr(s->year, 0));
                        const int16_t level =
                            funJPNSchoolCode(funNullCnv(s->school, ncFixedText, 4).toString(), year);
                        // School level and year are joined, e.g. level 2 and year "3" give "23".
                        f[fFirstLegSchool] = QString::number(level) + year;
                    }
                }
            }
            f[fStatus] = lastDigit(status);

            // Counted before the checks, so an error names the line this record would have filled.
            ++lineNo;
            QString line;
            for (int i = 0; i < f.size(); ++i) {
                // a comma would shift every later field at the reader
                if (f[i].contains(u',') || f[i].contains(u'\r') || f[i].contains(u'\n'))
                    throw vb::Error(vb::errInvalidCall,
                                    QStringLiteral("RESULTS.DAT の %1行目（競技No.%2 %3組 %4水路 %5）に「,」または改行が"
                                                   "あるため出力できません。")
                                        .arg(lineNo)
                                        .arg(eventNo)
                                        .arg(heat)
                                        .arg(lane)
                                        .arg(fieldName(i, relay)));
                // Trailing blanks are dropped but leading ones are kept, so padded heat and lane
                // stay aligned. Each row field, the last included, is closed by a comma before the
                // laps.
                line += vb::RTrim(f[i]) + u',';
            }
            // The three 180-byte lap texts are joined, and slot i is the 8 bytes starting at byte
            // 9i+1. For example, slot 2 covers bytes 19..26, and the ninth byte of each step is
            // skipped.
            const QString laps = funNullCnv(val(r, u"ラップ１"), ncFixedText, 180).toString()
                                 + funNullCnv(val(r, u"ラップ２"), ncFixedText, 180).toString()
                                 + funNullCnv(val(r, u"ラップ３"), ncFixedText, 180).toString();
            for (int i = 0; i < kResultLapFields; ++i) {
                const QString slot = MidByte(laps, 9 * i + 1, 8);
                if (slot.contains(u',') || slot.contains(u'\r') || slot.contains(u'\n'))
                    throw vb::Error(vb::errInvalidCall,
                                    QStringLiteral("RESULTS.DAT の %1行目（競技No.%2 %3組 %4水路 ラップ）に「,」または改行が"
                                                   "あるため出力できません。")
                                        .arg(lineNo)
                                        .arg(eventNo)
                                        .arg(heat)
                                        .arg(lane));
                // Lap slots are separated by commas but not closed by one, so the line ends
                // without a comma. Blank slots stay empty.
                if (i > 0)
                    line += u',';
                if (!vb::Trim(slot).isEmpty())
                    line += slot;
            }
            line += QStringLiteral("\r\n");
            const QByteArray bytes = cp932::encode(line);
            if (!results->write(bytes))
                throw vb::Error(vb::errPermission, results->errorMessage());
            if (tgt.progress)
                tgt.progress(count + 2, ++done);
        }
}

int16_t Run::go()
{
    int16_t stopped = 0;
    try {
        // The saved header must be readable before anything is written; otherwise errFileNotFound
        // ends the run.
        QFile h(req.headerPath);
        if (!h.open(QIODevice::ReadOnly))
            throw vb::Error(vb::errFileNotFound);
        header = h.readAll();
        h.close();
        // The first destination, and for diskettes the first prompt, comes before the masters are
        // loaded.
        if (!openDestination())
            throw Stopped{};
        loadMasters();
        for (int32_t no : req.events) {
            // A stop request is checked only between events, so an event already being written is
            // finished first.
            if (tgt.stopRequested && tgt.stopRequested())
                throw Stopped{};
            currentEvent = no;
            show(tgt.showCurrent, QStringLiteral("現在競技No.") + QString::number(no).rightJustified(3, u' '));
            writeEvent(no);
        }
        // Commits the last destination; without this call, the resets below would drop the final
        // output.
        finishDestination();
    } catch (const Stopped&) {
        // the diskette check or the operator stopped the run, its message shown
        stopped = -1;
    } catch (const std::exception& e) {
        const vb::Error err = ErrOf(e);
        // The writers are dropped before the message box opens, so the uncommitted output is gone
        // while the error is shown.
        results.reset();
        games.reset();
        ui::MsgBox(err.description() + QStringLiteral("(%1)").arg(err.number()), ui::vbOKOnly);
        stopped = -1;
    }
    // what was not completed is dropped; finished diskettes stay
    results.reset();
    games.reset();
    show(tgt.showStatus, QString());
    show(tgt.showCurrent, QString());
    if (tgt.progress)
        tgt.progress(0, 0);
    // 0 when every event was written and committed; -1 when the run stopped or failed.
    return stopped;
}

} // namespace

int16_t subWriteResultsDat(const ResultsRequest& request, const ResultsTarget& target)
{
    // run lives on this stack frame, so the request and target references it holds stay valid for
    // the whole of go.
    Run run(request, target);
    return run.go();
}

} // namespace jpnsys
