/*
 * Seeds events into 記録マスター. Preliminary heats are built from the entry and team tables;
 * semi-finals, finals and swim-offs are built from a ranked list of an earlier round's results.
 * All reads happen first, outside any write transaction, and every message is shown during them.
 * Writes then go through writeChecked, which opens one transaction, compares a SHA-1 stamp of the
 * target events' heat rows with the stamp taken at read time, and asks before overwriting rows
 * another terminal changed. funYosenHanList prepares each event with a shared SeedSettings cache
 * and an EntrantPool, then writes all agreed events together. The final and semi-final engines may
 * create swim-off events first, each committed in its own transaction by funSwimOff.
 */
#include "seeding/module3.h"

#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/records/progsetting.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"

#include <QCryptographicHash>

#include <numeric>
#include <optional>

namespace Module3 {

namespace {

const QString kNoTable = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾃｰﾌﾞﾙに対象のﾃﾞｰﾀがありません。このDBは使用できません。");
// Shown when ProgrammeGone ends a write: the programme row was read during preparation but was
// missing at update time.
const QString kGone = kNoTable + QStringLiteral("班組前には存在していた。");
const QString kNoSettings = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
const QString kWarning = QStringLiteral("Warning");
const QString kCrLf = QStringLiteral("\r\n");

// The programme row of a seeded event went away before the commit.
struct ProgrammeGone : std::exception {
    const char* what() const noexcept override { return "programme row gone"; }
};

// A null text is replaced by a non-null empty one; any other text passes unchanged.
QVariant text(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

void showNoLane() { ui::MsgBox(QStringLiteral("割り当てる水路がありません。"), ui::vbOKOnly, kWarning); }

// The lane table: usable flags of the first ten rows, and how many rows it has.
int readLaneTable(LaneFlags& usable)
{
    // Flags are reset first, so lanes past the table's last row stay unusable.
    usable.fill(false);
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 班組使用水路 FROM レーンボックス ORDER BY 番号"),
                                              dao::dbOpenForwardOnly);
    int rows = 0;
    // Counting goes on past ten rows so that callers can reject an oversized table; rows 11 and
    // later get no flag. A null flag reads as false.
    for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
        if (rows < 10)
            usable[size_t(rows)] = vb::CBool(Nz(rs.Value(0), 0));
    return rows;
}

QVariant scalar(const QString& sql, const dao::Params& params)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, params);
    // With no row the result is an invalid QVariant, which callers test with isValid; a row
    // holding null returns that null value instead.
    return rs.IsEOF() ? QVariant() : rs.Value(0);
}

bool programmeExists(int32_t uid)
{
    return !gdbMeet.OpenRecordset(QStringLiteral("SELECT UID FROM プログラム WHERE UID = ?"), dao::dbOpenForwardOnly,
                                  dao::Params{uid})
                .IsEOF();
}

// Four leg numbers of a legs text "a:b:c:d"; a part that is not a number is 0.
std::array<int32_t, 4> legsOf(const QString& legs)
{
    std::array<int32_t, 4> out{};
    const QStringList parts = legs.split(u':');
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        out[size_t(i)] = parts[i].trimmed().toInt();
    return out;
}

// Heat rows as the operator saw them: a group of events and their stamp.
using SeenRows = std::vector<std::pair<std::vector<int32_t>, QString>>;

// Runs write in one transaction, which takes the meet's write lock at once,
// after checking that the heat rows of every group are still as seen.
// When the meet's write mark taken before the rows were seen still stands,
// nothing has been written since and the rows need not be read again.
// Returns hanSeeded, hanNotSeeded (changed by another terminal and not to be
// overwritten) or hanFailed (after the message, the transaction undone).
int16_t writeChecked(const QString& proc, SeenRows seen, const std::function<void()>& write,
                     std::optional<std::pair<qint64, qint64>> markBefore = std::nullopt)
{
    // The loop repeats only after the operator agrees to overwrite; each pass opens a fresh
    // transaction.
    for (;;) {
        const int level = gwsMeet->TransactionLevel();
        try {
            gwsMeet->BeginTrans();
            bool changed = false;
            // The stamps are skipped only on the first pass, and only when the meet's write mark
            // equals the mark taken before the rows were seen.
            if (!markBefore || *markBefore != gdbMeet.WriteMark())
                for (auto& [uids, stamp] : seen) {
                    const QString now = heatRowsStamp(uids);
                    changed = changed || now != stamp;
                    // Each stamp is replaced with the one just read. After an accepted overwrite,
                    // the next pass therefore compares against those rows, and only a further
                    // change asks again.
                    stamp = now;
                }
            // Cleared so that every later pass reads the stamps.
            markBefore.reset();
            if (changed) {
                // The transaction is undone before the question, so none stays open while the box
                // waits.
                gwsMeet->Rollback();
                if (ui::MsgBox(QStringLiteral("他の端末で内容が変更されています。上書きしますか？"),
                               ui::vbYesNo | ui::vbExclamation, QStringLiteral("[Warning]")) != ui::vbYes)
                    return hanNotSeeded;
                continue;
            }
            // If write throws, whatever it did inside this transaction is rolled back by the
            // handlers below.
            write();
            gwsMeet->CommitTrans();
            return hanSeeded;
        } catch (const ProgrammeGone&) {
            if (gwsMeet->TransactionLevel() > level)
                RollbackMeet();
            ShowErrText(proc, kGone);
            return hanFailed;
        } catch (const std::exception& e) {
            if (gwsMeet->TransactionLevel() > level)
                RollbackMeet();
            ShowErrBox(proc, e);
            return hanFailed;
        }
    }
}

void deleteHeatRows(int32_t uid)
{
    // Removes every row of the event, reserve rows included.
    gdbMeet.Execute(QStringLiteral("DELETE FROM 記録マスター WHERE UID = ?"), dao::Params{uid});
}

// One lane or reserve row of a final or semi-final.
void insertResultSeat(int32_t uid, int heat, int lane, int32_t eventNo, const std::vector<Ranked>& list,
                      const Seat& seat, bool classes)
{
    static const QString sql = QStringLiteral(
        "INSERT INTO 記録マスター (UID, 組, 水路, 事由入力ステータス, 失格泳者, 競技番号, 選手番号, 予選タイム, "
        "クラス番号, 引継タイム１, 第１泳者, 第２泳者, 第３泳者, 第４泳者) VALUES (?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    dao::Params p{uid, heat, lane, eventNo};
    // An empty seat gets number 0, a null time, class 0, a null mark and legs of 0.
    if (seat.entry < 0) {
        p.add(0).add(QVariant()).add(0).add(QVariant()).add(0).add(0).add(0).add(0);
    } else {
        const Ranked& r = list[size_t(seat.entry)];
        const auto legs = legsOf(r.legs);
        // A blank time is written as 99:99.99. The seat's mark goes into 引継タイム１ and the four legs
        // follow in leg order.
        p.add(r.number)
            .add(r.time.trimmed().isEmpty() ? QStringLiteral("99:99.99") : r.time)
            .add(classes ? r.classNo : 0)
            .add(text(seat.mark));
        for (int32_t leg : legs)
            p.add(leg);
    }
    gdbMeet.Execute(sql, p);
}

void setEarlierRound(int32_t uid, int32_t earlierUid, int heats = 0)
{
    // A positive heats also sets 組; this is used by the semi-final. The final passes 0 and sets 組
    // separately.
    if (heats > 0)
        gdbMeet.Execute(QStringLiteral("UPDATE プログラム SET 組 = ?, lYosenUID = ? WHERE UID = ?"),
                        dao::Params{heats, earlierUid, uid});
    else
        gdbMeet.Execute(QStringLiteral("UPDATE プログラム SET lYosenUID = ? WHERE UID = ?"),
                        dao::Params{earlierUid, uid});
    // RecordsAffected refers to the UPDATE just run. Zero means the programme row has gone, and
    // ProgrammeGone makes writeChecked undo the whole write.
    if (gdbMeet.RecordsAffected() == 0)
        throw ProgrammeGone();
}

int32_t eventNoOf(int32_t uid)
{
    // A missing row or a null number gives 0.
    return vb::CLng(Nz(scalar(QStringLiteral("SELECT 競技番号 FROM プログラム WHERE UID = ?"), dao::Params{uid}), 0));
}

std::vector<int32_t> withB(int32_t uid, int32_t bUid)
{
    // For example, withB(7, 0) gives {7} and withB(7, 9) gives {7, 9}.
    std::vector<int32_t> v{uid};
    if (bUid > 0)
        v.push_back(bUid);
    return v;
}

} // namespace

int lanesForRound(const QString& yoketu, const std::array<int16_t, 23>& iOpt)
{
    // Each round reads its own slot of iOpt. Any other round, such as a swim-off, gets 10 lanes.
    const QString r = yoketu.trimmed();
    if (r == QStringLiteral("予選"))
        return iOpt[1];
    if (r == QStringLiteral("準決勝"))
        return iOpt[6];
    if (r == QStringLiteral("決勝") || r == QStringLiteral("Ａ決勝") || r == QStringLiteral("Ｂ決勝"))
        return iOpt[3];
    if (r == QStringLiteral("タイム決勝"))
        return iOpt[2];
    return 10;
}

QString heatRowsStamp(const std::vector<int32_t>& uids, qint64* rows)
{
    // The engine digests the rows itself (a null apart from an empty text),
    // so the check inside a seeding's transaction costs one step per row
    // and builds no text.
    static const QString sql = QStringLiteral(
        "SELECT Count(*), RowsDigest(組, 水路, 選手番号, エントリータイム, 予選タイム, ゴール, 事由入力ステータス, "
        "引継タイム１) FROM (SELECT 組, 水路, 選手番号, エントリータイム, 予選タイム, ゴール, 事由入力ステータス, 引継タイム１ "
        "FROM 記録マスター WHERE UID = ? ORDER BY 組, 水路)");
    // One digest covers all the given events in order, so the same rows under a different uid
    // order give a different stamp.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int32_t uid : uids) {
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, dao::Params{uid});
        const qint64 count = rs.Value(0).toLongLong();
        // The row counts of all events are added to *rows when a counter is passed; it must start
        // at 0.
        if (rows)
            *rows += count;
        // Each event adds the bytes "uid#count#digest" followed by 0x03, so the fields of adjacent
        // events cannot run together. For example, uid 12 with 16 rows adds "12#16#", its digest,
        // then 0x03. The result is 40 hex characters.
        hash.addData(QByteArray::number(uid) + '#' + QByteArray::number(count) + '#' + rs.Value(1).toString().toLatin1() +
                     '\x03');
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool hasHeatRows(int32_t uid)
{
    // True if the event has any heat row at all.
    return !gdbMeet.OpenRecordset(QStringLiteral("SELECT UID FROM 記録マスター WHERE UID = ?"), dao::dbOpenForwardOnly,
                                  dao::Params{uid})
                .IsEOF();
}

// ---------------------------------------------------------------- preliminary

namespace {

QString poolKey(bool relay, int16_t sex, const QString& stroke, const QString& distance)
{
    // Entries imported by earlier versions hold the distance right-aligned ("  50m"): both forms are one key.
    return (relay ? u'2' : u'1') + QString::number(sex) + u'|' + vb::RTrim(stroke) + u'|' + vb::Trim(distance);
}

// A class number that is a whole number, as the integer column gives it.
std::optional<qint64> wholeClass(const QVariant& v)
{
    // Only integer types give a class. A double or a text, even one holding a whole number, goes
    // to the unclassed rows.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
    default:
        return std::nullopt;
    }
}

} // namespace

void EntrantPool::read(const QString& where, const dao::Params& params)
{
    m_rows.clear();
    // Individual entries and relay teams go into one map; the first character of the key keeps
    // them apart.
    const bool relayTable[] = {false, true};
    for (bool relay : relayTable) {
        dao::Recordset rs = gdbMeet.OpenRecordset(
            (relay ? QStringLiteral("SELECT チーム番号, エントリータイム, クラス番号, 性別, 種目, 距離 FROM チームマスター")
                   : QStringLiteral("SELECT 選手番号, エントリータイム, クラス番号, 性別, 種目, 距離 FROM エントリー")) +
                QStringLiteral(" WHERE Nz(不参加, 0) = 0 AND 性別 IS NOT NULL") + where,
            dao::dbOpenForwardOnly, params);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // operator[] creates the group the first time its key is seen.
            Group& g = m_rows[poolKey(relay, vb::CInt(rs.Value(3)), Nz(rs.Value(4), QString()).toString(),
                                      Nz(rs.Value(5), QString()).toString())];
            g.rows.push_back({rs.Value(0), Nz(rs.Value(1), QString()).toString(), rs.Value(2)});
            const std::optional<qint64> cls = wholeClass(g.rows.back().classNo);
            (cls ? g.byClass[*cls] : g.unclassed).push_back(qsizetype(g.rows.size()) - 1);
        }
    }
}

void EntrantPool::load()
{
    read(QString(), {});
}

void EntrantPool::load(int16_t sex, const QString& stroke, const QString& distance)
{
    // The SQL trims the same way poolKey does, so the filtered rows fall under the key that pick
    // looks up.
    read(QStringLiteral(" AND 性別 = ? AND RTrim(種目) = ? AND Trim(距離) = ?"),
         dao::Params{sex, vb::RTrim(stroke), vb::Trim(distance)});
}

std::vector<Entrant> EntrantPool::pick(bool relay, int16_t sex, const QString& stroke, const QString& distance,
                                       bool classesOn, const std::vector<int16_t>& classes) const
{
    std::vector<Entrant> out;
    const auto it = m_rows.constFind(poolKey(relay, sex, stroke, distance));
    if (it == m_rows.constEnd())
        return out;
    // The places of the rows that may be the event's, in the order read.
    std::vector<qsizetype> places;
    // Without classes, every row is taken in read order.
    if (!classesOn) {
        places.resize(it->rows.size());
        std::iota(places.begin(), places.end(), qsizetype(0));
    } else {
        // The unclassed rows are always considered: a row whose class column came back as a
        // non-integer type can still match after conversion; null ones are dropped below.
        places = it->unclassed;
        std::vector<int16_t> wanted = classes;
        std::sort(wanted.begin(), wanted.end());
        // Duplicate classes are removed so a class listed twice does not add its rows twice.
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        for (int16_t c : wanted) {
            const auto bucket = it->byClass.constFind(c);
            if (bucket != it->byClass.constEnd())
                places.insert(places.end(), bucket->begin(), bucket->end());
        }
        // Sorting restores read order across classes. For example, rows 0 (class 2), 1 (class 1)
        // and 2 (class 2) with classes {2, 1} give places {0, 2, 1}, which sorts to {0, 1, 2}.
        std::sort(places.begin(), places.end());
    }
    for (qsizetype at : places) {
        const Row* r = &it->rows[size_t(at)];
        // With classes on, a row is kept only when its class, converted to an integer, is in the
        // requested list.
        if (classesOn &&
            (r->classNo.isNull() || std::find(classes.begin(), classes.end(), vb::CInt(r->classNo)) == classes.end()))
            continue;
        // A null entrant number raises instead of being seeded.
        if (r->number.isNull())
            vb::Raise(vb::errInvalidNull);
        out.push_back({vb::CLng(r->number), r->time, classesOn ? vb::CInt(r->classNo) : int16_t(0)});
    }
    return out;
}

// Holds values read once for a whole seeding run and shared by every event read with the same
// SeedSettings. Each optional stays empty until first needed, so an unused value is never read.
struct SeedSettings::Data {
    std::optional<bool> game;   // 大会設定 has its row
    records::typGameSetting gs;
    std::optional<int> laneRows;
    LaneFlags usable{};
    std::optional<std::vector<int16_t>> together;
    // A stroke missing from mt1100 is cached as none, so it is looked up only once per run.
    QHash<QString, std::optional<bool>> relay;   // by stroke; none when not in mt1100
    records::ProgLookups lookups;
};

SeedSettings::SeedSettings() : m_d(std::make_unique<Data>()) {}
SeedSettings::~SeedSettings() = default;

// Every check that fails shows its message and returns false with result left at hanFailed. Only
// after every read succeeds does the result become hanSeeded.
bool readPrelimEvent(int32_t uid, PrelimEvent& ev, int16_t& result, const EntrantPool* pool, SeedSettings* settings)
{
    static const QString proc = QStringLiteral("funYosenHan");
    result = hanFailed;
    SeedSettings ownSettings;
    // Without a shared cache, a local one serves this event alone.
    SeedSettings::Data& run = (settings ? *settings : ownSettings).data();
    records::typProgSetting prog;
    if (!records::funGetProgSetting(prog, uid, records::progByUID, run.lookups)) {
        ShowErrText(proc, kNoTable);
        return false;
    }
    if (!run.game)
        run.game = records::funGetGameSetting(run.gs);
    if (!*run.game) {
        run.game.reset();   // asked again for the next event, as it was
        ShowErrText(proc, kNoSettings);
        return false;
    }
    const records::typGameSetting& gs = run.gs;
    ev.uid = uid;
    ev.eventNo = prog.競技番号;
    ev.lanes = lanesForRound(prog.予決, gs.iOpt);
    ev.classes = gs.クラス分け;
    ev.options = {gs.iHan, gs.iHan1, gs.iHan2, gs.iHan3, gs.bAve, gs.iOpt[records::optKumiMin]};

    const QString stroke = vb::RTrim(prog.種目);
    auto kindIt = run.relay.constFind(stroke);
    if (kindIt == run.relay.constEnd()) {
        dao::Recordset kind = gdbMeet.OpenRecordset(QStringLiteral("SELECT iTable FROM mt1100 WHERE RTrim(sKind) = ?"),
                                                    dao::dbOpenForwardOnly, dao::Params{stroke});
        std::optional<bool> relay;
        if (!kind.IsEOF())
            relay = vb::Val(vb::Trim(Nz(kind.Value(0), QString()).toString())) == 2;
        kindIt = run.relay.insert(stroke, relay);
    }
    if (!*kindIt) {
        ShowErrText(proc, QStringLiteral("存在しない種目が選択されています。このDBは使用できません。"));
        return false;
    }
    ev.relay = **kindIt;

    if (!run.laneRows)
        run.laneRows = readLaneTable(run.usable);
    ev.usable = run.usable;
    // The flags come from the cache; only the first ten rows of the lane table have any.
    const int laneRows = *run.laneRows;
    if (laneRows == 0) {
        ui::MsgBox(QStringLiteral("Error:パラメータがありません"));
        return false;
    }
    if (laneRows > 10)
        vb::Raise(vb::errSubscript);

    // Classes seeded together.
    std::vector<int16_t> classes{prog.クラス番号};
    bool multi = false;
    if (ev.classes && gs.bMultiClass) {
        if (!run.together) {
            dao::Recordset rs = gdbMeet.OpenRecordset(
                QStringLiteral("SELECT クラス.番号 FROM クラス INNER JOIN 複数クラス指定 ON クラス.番号 = 複数クラス指定.番号 "
                               "ORDER BY クラス.番号"),
                dao::dbOpenForwardOnly);
            std::vector<int16_t> together;
            for (; !rs.IsEOF(); rs.MoveNext())
                together.push_back(vb::CInt(rs.Value(0)));
            run.together = std::move(together);
        }
        // An empty together list leaves the event's own class and keeps multi false.
        if (!run.together->empty())
            classes = *run.together, multi = true;
    }
    EntrantPool own;
    // When no pool is given, a pool is loaded for this event's sex, stroke and distance alone.
    if (!pool) {
        own.load(prog.性別, prog.種目, prog.距離);
        pool = &own;
    }
    ev.entrants = pool->pick(ev.relay, prog.性別, prog.種目, prog.距離, ev.classes, classes);
    // The second flag holds for method 5 with iHan1 set to 2. The third holds when several classes
    // are seeded together and iMultiClass2 is 2.
    orderEntrants(ev.entrants, ev.options.iHan == 5 && ev.options.iHan1 == 2, multi && gs.iMultiClass2 == 2);
    result = hanSeeded;
    return true;
}

void writePrelimRows(const PrelimEvent& ev, const HeatGrid& grid)
{
    // Old rows are deleted inside the caller's transaction, so a failed write restores them.
    deleteHeatRows(ev.uid);
    // One statement per heat.
    QString sql = QStringLiteral("INSERT INTO 記録マスター (UID, 組, 水路, 事由入力ステータス, 失格泳者, 競技番号, 選手番号, "
                                 "エントリータイム, クラス番号) VALUES ");
    // The statement has one tuple per lane. For example, 8 lanes and 3 heats give three executions
    // of 8 tuples, each binding 56 values.
    for (int lane = 1; lane <= grid.lanes; ++lane)
        sql += lane == 1 ? QStringLiteral("(?, ?, ?, 0, 0, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, 0, 0, ?, ?, ?, ?)");
    for (int heat = 1; heat <= grid.heats; ++heat) {
        dao::Params p;
        for (int lane = 1; lane <= grid.lanes; ++lane) {
            const Cell& c = grid.at(heat, lane);
            // Every lane of every heat gets a row, empty cells included, with whatever the grid
            // holds.
            p.add(ev.uid).add(heat).add(lane).add(ev.eventNo).add(c.number).add(text(c.time)).add(ev.classes ? c.classNo : 0);
        }
        gdbMeet.Execute(sql, p);
    }
    // 組 records the new heat count; zero rows affected means the programme row has gone.
    gdbMeet.Execute(QStringLiteral("UPDATE プログラム SET 組 = ? WHERE UID = ?"), dao::Params{grid.heats, ev.uid});
    if (gdbMeet.RecordsAffected() == 0)
        throw ProgrammeGone();
}

namespace {

// One event read, planned and agreed to, waiting to be written.
struct PreparedPrelim {
    PrelimEvent ev;
    HeatGrid grid;
    // The stamp of the event's heat rows at read time, checked again inside the write.
    QString seen;
};

// Reads and plans one event and asks before replacing its rows; every
// message of the seeding is shown here, before any transaction.
int16_t preparePrelim(int32_t uid, const EntrantPool* pool, SeedSettings& settings, PreparedPrelim& out)
{
    try {
        int16_t result = hanFailed;
        qint64 rows = 0;
        {
            // The event's reads take the meet's lock once; a failure's box
            // is shown once they are over.
            ui::MsgBoxHold hold;
            // The read transaction ends with this block, before any message box or question.
            dao::ReadTransaction read(gdbMeet);
            if (!readPrelimEvent(uid, out.ev, result, pool, &settings))
                return result;
            out.grid = planPreliminary(out.ev.entrants, out.ev.lanes, out.ev.usable, out.ev.options);
            // The stamp is taken only when seeding will go ahead, and its row count tells whether
            // the event was seeded before.
            if (out.grid.status == PlanStatus::Seeded)
                out.seen = heatRowsStamp({uid}, &rows);
        }
        const int n = int(out.ev.entrants.size());
        // Each plan status other than Seeded shows its own message and returns hanNotSeeded, which
        // lets the run go on to the next event.
        switch (out.grid.status) {
        case PlanStatus::NoLane:
            showNoLane();
            return hanNotSeeded;
        case PlanStatus::NoEntrant:
            ui::MsgBox(QStringLiteral("班組を行うエントリーがありません。"), ui::vbOKOnly, kWarning);
            return hanNotSeeded;
        case PlanStatus::TooManyHeats:
            ui::MsgBox(QStringLiteral("１種目の組数が１００組以上になりました。") + kCrLf +
                           QString::number(out.grid.heats) + QStringLiteral("組　　ｴﾝﾄﾘｰ数：") + QString::number(n) +
                           kCrLf + QStringLiteral("班組が行えません。"),
                       ui::vbCritical, kWarning);
            return hanNotSeeded;
        case PlanStatus::MixedTooFew:
            ui::MsgBox(QStringLiteral("この班組パターンでは") + QString::number(out.grid.needed) +
                           QStringLiteral("人以上のエントリー者が必要です。"),
                       ui::vbOKOnly, kWarning);
            return hanNotSeeded;
        case PlanStatus::Seeded:
            break;
        }
        // The question is asked only when the event already has heat rows.
        if (rows > 0 &&
            ui::MsgBox(QStringLiteral("№") + QString::number(out.ev.eventNo) +
                           QStringLiteral("は、既に班組が行われています。続けますか？"),
                       ui::vbYesNo, QStringLiteral("[Warning]")) != ui::vbYes)
            return hanNotSeeded;
        return hanSeeded;
    } catch (const std::exception& e) {
        // Any exception while reading gives hanFailed, which stops funYosenHanList before later
        // events.
        ShowErrBox(QStringLiteral("funYosenHan"), e);
        return hanFailed;
    }
}

} // namespace

int16_t funYosenHan(int32_t uid, const std::function<void(int heats)>& onSeeded, const EntrantPool* pool)
{
    // The single-event callback drops the uid.
    std::vector<int16_t> results = funYosenHanList({uid}, [&](int32_t, int heats) {
        if (onSeeded)
            onSeeded(heats);
    }, pool);
    return results.empty() ? hanFailed : results.front();
}

std::vector<int16_t> funYosenHanList(const std::vector<int32_t>& uids,
                                     const std::function<void(int32_t uid, int heats)>& onSeeded,
                                     const EntrantPool* pool)
{
    std::vector<int16_t> results;
    std::vector<PreparedPrelim> ready;
    SeedSettings settings;
    std::optional<std::pair<qint64, qint64>> mark;
    try {
        // The mark is taken before any event is read, so a write made during the preparation
        // forces the stamps to be compared.
        mark = gdbMeet.WriteMark();
    } catch (const std::exception&) {
        // The rows are then compared inside the transaction, as always.
    }
    // Events that were not seeded are skipped. A failure stops the loop, so results can be shorter
    // than uids.
    for (int32_t uid : uids) {
        PreparedPrelim p;
        results.push_back(preparePrelim(uid, pool, settings, p));
        if (results.back() == hanSeeded)
            ready.push_back(std::move(p));
        else if (results.back() == hanFailed)
            break;
    }
    // When no event was agreed to, no transaction is opened.
    if (ready.empty())
        return results;
    SeenRows seen;
    for (const PreparedPrelim& p : ready)
        seen.push_back({{p.ev.uid}, p.seen});
    // All agreed events are written in one transaction, so one failure leaves none of them
    // written.
    const int16_t written = writeChecked(QStringLiteral("funYosenHan"), seen, [&] {
        for (const PreparedPrelim& p : ready)
            writePrelimRows(p.ev, p.grid);
    }, mark);
    // k walks ready in step with the seeded results. For example, results [seeded, not seeded,
    // seeded] for A, B and C map ready[0] to A and ready[1] to C, and both take the written
    // outcome.
    for (size_t i = 0, k = 0; i < results.size(); ++i) {
        if (results[i] != hanSeeded)
            continue;
        results[i] = written;
        if (written == hanSeeded && onSeeded)
            onSeeded(ready[k].ev.uid, ready[k].grid.heats);
        ++k;
    }
    return results;
}

// ---------------------------------------------------------------- results

bool readRoundResults(const QString& proc, int32_t uid, int16_t classNo, std::vector<ResultRow>& rows)
{
    const QVariant stroke = scalar(QStringLiteral("SELECT 種目 FROM プログラム WHERE UID = ?"), dao::Params{uid});
    // An invalid value means the programme row is missing; a row with a null stroke goes on and
    // matches no mt1100 row.
    if (!stroke.isValid()) {
        ShowErrText(proc, QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾃｰﾌﾞﾙにﾚｺｰﾄﾞがありません。何らかの理由によりなくなりました。"));
        return false;
    }
    dao::Recordset kind = gdbMeet.OpenRecordset(QStringLiteral("SELECT iTable FROM mt1100 WHERE RTrim(sKind) = ?"),
                                                dao::dbOpenForwardOnly,
                                                dao::Params{vb::RTrim(Nz(stroke, QString()).toString())});
    if (kind.IsEOF()) {
        ShowErrText(proc, QStringLiteral("種目ﾃｰﾌﾞﾙにﾚｺｰﾄﾞがありません。何らかの理由によりなくなりました。"));
        return false;
    }
    // A null iTable reads 0, so the event is treated as individual.
    const bool relay = vb::CInt(Nz(kind.Value(0), 0)) == 2;
    // The query skips rows with a status, a missing or zero entrant, or a blank goal. Rows are
    // ranked by the goal text, then heat and lane.
    const QString sql =
        QStringLiteral("SELECT 記録マスター.選手番号, 記録マスター.ゴール, 記録マスター.クラス番号, クラス.クラス名称, ") +
        (relay ? QStringLiteral("チームマスター.チーム名 As 名称, 記録マスター.第１泳者, 記録マスター.第２泳者, "
                                "記録マスター.第３泳者, 記録マスター.第４泳者 "
                                "FROM (記録マスター LEFT JOIN チームマスター ON 記録マスター.選手番号 = チームマスター.チーム番号)")
               : QStringLiteral("選手マスター.氏名 As 名称, 0, 0, 0, 0 "
                                "FROM (記録マスター LEFT JOIN 選手マスター ON 記録マスター.選手番号 = 選手マスター.選手番号)")) +
        QStringLiteral(" LEFT JOIN クラス ON 記録マスター.クラス番号 = クラス.番号"
                       " WHERE (記録マスター.事由入力ステータス = 0 OR 記録マスター.事由入力ステータス IS NULL)"
                       " AND 記録マスター.UID = ?"
                       " AND 記録マスター.選手番号 IS NOT NULL AND 記録マスター.選手番号 <> 0"
                       " AND 記録マスター.ゴール IS NOT NULL AND Trim(記録マスター.ゴール) <> ''"
                       " ORDER BY 記録マスター.ゴール, 記録マスター.組, 記録マスター.水路");
    rows.clear();
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, dao::Params{uid});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QVariant cls = rs.Value(2);
        // classNo 0 takes every row. Rows with a null class are kept for any class.
        if (classNo != 0 && !cls.isNull() && vb::CInt(cls) != classNo)
            continue;
        ResultRow row;
        row.ranked.number = vb::CLng(rs.Value(0));
        const QString goal = Nz(rs.Value(1), QString()).toString();
        // A goal of 99:99.99 becomes an empty time, and every # becomes 0.
        row.ranked.time = vb::Trim(goal) == QLatin1String("99:99.99") ? QString() : ReplaceAll(goal, QStringLiteral("#"), QStringLiteral("0"));
        row.ranked.classNo = cls.isNull() ? int16_t(0) : vb::CInt(cls);
        row.className = vb::RTrim(Nz(rs.Value(3), QString()).toString());
        row.name = vb::RTrim(Nz(rs.Value(4), QString()).toString());
        QStringList legs;
        // The individual query selects 0 for the leg columns, so individuals get "0:0:0:0".
        for (int i = 5; i <= 8; ++i)
            legs << QString::number(vb::CLng(Nz(rs.Value(i), 0)));
        row.ranked.legs = legs.join(u':');
        rows.push_back(std::move(row));
    }
    return true;
}

// ---------------------------------------------------------------- swim-off

bool funSwimOff(const std::vector<Ranked>& list, const std::vector<int>& members, const QString& tiedTime,
                int32_t eventUid, int32_t earlierUid)
{
    static const QString proc = QStringLiteral("funSwimOff");
    QString failText;   // a fixed failure, shown once the transaction is undone
    int32_t eventNo = 0;
    const int level = gwsMeet->TransactionLevel();
    try {
        dao::Recordset settings =
            gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス分け FROM 大会設定"), dao::dbOpenForwardOnly);
        if (settings.IsEOF()) {
            ShowErrText(proc, kNoSettings);
            return false;
        }
        const bool classes = vb::CBool(Nz(settings.Value(0), 0));
        LaneFlags usable;
        const int laneRows = readLaneTable(usable);
        if (laneRows == 0) {
            ShowErrText(proc, kNoSettings);
            return false;
        }
        if (laneRows > 10)
            vb::Raise(vb::errSubscript);
        // free counts the usable lanes, and the message below reports it.
        int free = 0;
        for (bool u : usable)
            free += u ? 1 : 0;
        if (free == 0) {
            showNoLane();
            return false;
        }
        // swimOffLanes returns one lane per member when there are enough. A shorter list means the
        // members outnumber the usable lanes.
        const std::vector<int> lanes = swimOffLanes(int(members.size()), usable);
        if (lanes.size() != members.size()) {
            ui::MsgBox(QStringLiteral("スイムオフの対象者（") + QString::number(members.size()) +
                           QStringLiteral("名）が使用できる水路の数（") + QString::number(free) +
                           QStringLiteral("）を超えています。") + kCrLf +
                           QStringLiteral("スイムオフ競技は作成できません。"),
                       ui::vbExclamation, kWarning);
            return false;
        }

        // The transaction starts only after every check, since those checks return without one.
        gwsMeet->BeginTrans();
        dao::Recordset counter = gdbMeet.OpenRecordset(QStringLiteral("SELECT D0150 FROM mt1000"), dao::dbOpenForwardOnly);
        if (counter.IsEOF())
            throw dao::DaoError(dao::errNoCurrentRecord, dao::ErrorText(dao::errNoCurrentRecord));
        // mt1000.D0150 holds the last UID given out. For example, 120 gives the new event UID 121,
        // and the counter is written back within the same transaction.
        const int32_t newUid = vb::CLng(Nz(counter.Value(0), 0)) + 1;
        counter.Close();
        const QVariant maxNo = scalar(QStringLiteral("SELECT Max(競技番号) As lMax FROM プログラム"), {});
        dao::Recordset ev = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 種目, 距離, クラス番号, 性別, 日付, 時間, 競技面, 午前午後 FROM プログラム WHERE UID = ?"),
            dao::dbOpenForwardOnly, dao::Params{eventUid});
        // A null maximum means the programme table has no numbered row. The new event number is
        // the maximum plus 1.
        if (maxNo.isNull() || ev.IsEOF())
            failText = kNoTable;
        else if (programmeExists(newUid))
            failText = QStringLiteral("ｽｲﾑｵﾌﾚｺｰﾄﾞ作成中にｴﾗｰが発生しました。(ﾌﾟﾛｸﾞﾗﾑ)");
        // A fixed failure is rolled back before its message, so no transaction is open while the
        // box waits.
        if (!failText.isEmpty()) {
            RollbackMeet();
            ShowErrText(proc, failText);
            return false;
        }
        eventNo = vb::CLng(maxNo) + 1;
        // The pool side and part of the day come from the seeded event: capture and the
        // line-up read them like any programme row's.
        gdbMeet.Execute(QStringLiteral("INSERT INTO プログラム (UID, 競技番号, 印刷用番号, 組, 種目, 距離, クラス番号, 性別, "
                                       "日付, 時間, 予決, Point, 競技面, 午前午後, lYosenUID) "
                                       "VALUES (?, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                        dao::Params{newUid, eventNo, ev.Value(0), ev.Value(1), ev.Value(2), ev.Value(3), ev.Value(4),
                                    ev.Value(5), QStringLiteral("スイムオフ"), Nz(ev.Value(6), 0), Nz(ev.Value(7), 0),
                                    earlierUid});
        ev.Close();
        // Any rows already held under the new UID are removed before the lanes are written.
        deleteHeatRows(newUid);
        // All ten lanes are written. A lane with no member gets number 0, legs 0, class 0 and an
        // empty time; each member's lane gets the tied time.
        for (int lane = 1; lane <= 10; ++lane) {
            int32_t number = 0;
            int16_t cls = 0;
            std::array<int32_t, 4> legs{};
            QString time;
            // Member i swims in lane lanes[i], and its ranked entry is list[members[i]].
            for (size_t i = 0; i < lanes.size(); ++i)
                if (lanes[i] == lane) {
                    const Ranked& r = list[size_t(members[i])];
                    number = r.number;
                    cls = classes ? r.classNo : int16_t(0);
                    legs = legsOf(r.legs);
                    time = tiedTime;
                }
            // The lane rows carry the swim-off's event number like every other heat row.
            gdbMeet.Execute(
                QStringLiteral("INSERT INTO 記録マスター (UID, 組, 水路, 競技番号, 選手番号, 第１泳者, 第２泳者, 第３泳者, "
                               "第４泳者, クラス番号, 予選タイム, エントリータイム, 事由入力ステータス, 失格泳者, "
                               "棄権印刷マーク, 棄権電光マーク, ゴール, 中間記録, 新記録印刷マーク, 新記録電光マーク, "
                               "ラップ１, ラップ２, ラップ３) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, 0, "
                               "'', '', '', '', '', '', '', '', '')"),
                dao::Params{newUid, lane, eventNo, number, legs[0], legs[1], legs[2], legs[3], cls, text(time)});
        }
        gdbMeet.Execute(QStringLiteral("UPDATE mt1000 SET D0150 = ?"), dao::Params{newUid});
        gwsMeet->CommitTrans();
    } catch (const std::exception& e) {
        if (gwsMeet->TransactionLevel() > level)
            RollbackMeet();
        ShowErrBox(proc, e);
        return false;
    }
    // The event number is announced only after the commit.
    ui::MsgBox(QStringLiteral("競技№") + QString::number(eventNo) + QStringLiteral("でスイムオフが作成されます。"),
               ui::vbOKOnly, QStringLiteral("Information"));
    return true;
}

// ---------------------------------------------------------------- final

bool funKessyouHan(const std::vector<Ranked>& list, int32_t earlierUid, int32_t bUid, int32_t finalUid,
                   const QString& seenStamp)
{
    static const QString proc = QStringLiteral("funKessyouHan");
    FinalPlan plan;
    bool classes = false;
    int32_t finalNo = 0, bNo = 0;
    QString seen = seenStamp;
    try {
        // The B final's round is read only when a B final is given; if either round is missing,
        // nothing is seeded.
        const QVariant finalRound =
            scalar(QStringLiteral("SELECT 予決 FROM プログラム WHERE UID = ?"), dao::Params{finalUid});
        QVariant bRound;
        if (bUid >= 1)
            bRound = scalar(QStringLiteral("SELECT 予決 FROM プログラム WHERE UID = ?"), dao::Params{bUid});
        if (!finalRound.isValid() || (bUid >= 1 && !bRound.isValid())) {
            ShowErrText(proc, kNoTable);
            return false;
        }
        dao::Recordset gs = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス分け, 使用水路決勝 FROM 大会設定"),
                                                  dao::dbOpenForwardOnly);
        if (gs.IsEOF()) {
            ShowErrText(proc, kNoSettings);
            return false;
        }
        classes = vb::CBool(Nz(gs.Value(0), 0));
        // A final's lane count comes from 使用水路決勝, not from lanesForRound.
        const int lanes = vb::CInt(Nz(gs.Value(1), 0));
        LaneFlags usable;
        if (readLaneTable(usable) == 0) {
            ui::MsgBox(QStringLiteral("Error:パラメータがありません"));
            return false;
        }
        plan = planFinal(list, lanes, usable, vb::Trim(Nz(finalRound, QString()).toString()),
                         vb::Trim(Nz(bRound, QString()).toString()));
        // NoLane shows its message and returns true with nothing written.
        if (plan.status == PlanStatus::NoLane) {
            showNoLane();
            return true;
        }
        finalNo = eventNoOf(finalUid);
        bNo = bUid > 0 ? eventNoOf(bUid) : 0;
        // When the caller passes no stamp, the rows are stamped here, after the reads and before
        // any question.
        if (seen.isEmpty())
            seen = heatRowsStamp(withB(finalUid, bUid));
    } catch (const std::exception& e) {
        ShowErrBox(proc, e);
        return false;
    }

    // Each cut that is present is offered as a swim-off, defaulting to No. A declined cut is
    // seeded as planned. A failed swim-off ends the seeding before any final row is written, while
    // swim-offs already made stay committed.
    for (const auto* cut : {&plan.heatCut, &plan.reserveCut}) {
        if (!*cut)
            continue;
        if (ui::MsgBox(QStringLiteral("スイムオフが発生しました。スイムオフ競技を作成しますか？"),
                       ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2) != ui::vbYes)
            continue;
        if (!funSwimOff(list, (*cut)->members, (*cut)->time, finalUid, earlierUid))
            return false;
    }

    const int16_t r = writeChecked(proc, {{withB(finalUid, bUid), seen}}, [&] {
        deleteHeatRows(finalUid);
        if (bUid > 0)
            deleteHeatRows(bUid);
        // Every heat of a final is heat 1 of its own event, using lanes 1 to plan.lanes.
        auto writeHeat = [&](int32_t uid, int32_t no, const std::vector<Seat>& seats) {
            for (int lane = 1; lane <= plan.lanes; ++lane)
                insertResultSeat(uid, 1, lane, no, list, seats[size_t(lane - 1)], classes);
        };
        // Two heats means a B final: plan.heat[1] goes to the B event and plan.heat[0] to the
        // final.
        if (plan.heats == 2)
            writeHeat(bUid, bNo, plan.heat[1]);
        writeHeat(finalUid, finalNo, plan.heat[0]);
        // Reserves use lanes 50, 51 and so on, on the B final when the plan says so, otherwise on
        // the final.
        const int32_t owner = plan.reservesToB ? bUid : finalUid;
        const int32_t ownerNo = plan.reservesToB ? bNo : finalNo;
        for (size_t n = 0; n < plan.reserves.size(); ++n)
            insertResultSeat(owner, 1, 50 + int(n), ownerNo, list, plan.reserves[n], classes);
        // Both events record the earlier round; a missing programme row throws and undoes the
        // whole write.
        setEarlierRound(finalUid, earlierUid);
        if (bUid != 0)
            setEarlierRound(bUid, earlierUid);
        // A final registered without a heat count would print no start list
        // for the heat just written.
        static const QString oneHeat =
            QStringLiteral("UPDATE プログラム SET 組 = 1 WHERE UID = ? AND (組 IS NULL OR 組 < 1)");
        gdbMeet.Execute(oneHeat, dao::Params{finalUid});
        if (plan.heats == 2)
            gdbMeet.Execute(oneHeat, dao::Params{bUid});
    });
    return r == hanSeeded;
}

// ---------------------------------------------------------------- semi-final

bool funJunKetuHan(const std::vector<Ranked>& list, int32_t earlierUid, int32_t bUid, int32_t semiUid,
                   const QString& seenStamp)
{
    static const QString proc = QStringLiteral("funJunKetuHan");
    SemiPlan plan;
    bool classes = false;
    int32_t semiNo = 0;
    QString seen = seenStamp;
    try {
        records::typProgSetting prog;
        if (!records::funGetProgSetting(prog, semiUid, records::progByUID)) {
            ShowErrText(proc, kNoTable);
            return false;
        }
        records::typGameSetting gs;
        if (!records::funGetGameSetting(gs)) {
            ShowErrText(proc, kNoSettings);
            return false;
        }
        classes = gs.クラス分け;
        semiNo = prog.競技番号;
        const int lanes = lanesForRound(prog.予決, gs.iOpt);
        LaneFlags seedLanes;
        // A character 0 in sHanLane leaves that lane unused, and lanes past the text's end are
        // usable. For example, "1101" uses lanes 1, 2, 4 and 5 to 10.
        for (int i = 0; i < 10; ++i)
            seedLanes[size_t(i)] = i >= gs.sHanLane.size() || gs.sHanLane.at(i) != u'0';
        plan = planSemiFinal(list, lanes, seedLanes);
        if (plan.status == PlanStatus::NoLane) {
            showNoLane();
            // NoLane shows its message and returns true with nothing written.
            return true;
        }
        if (seen.isEmpty())
            seen = heatRowsStamp(withB(semiUid, bUid));
    } catch (const std::exception& e) {
        ShowErrBox(proc, e);
        return false;
    }
    // A semi-final's cut is turned into a swim-off without asking. A failure ends the seeding
    // before the semi-final is written.
    if (plan.cut && !funSwimOff(list, plan.cut->members, plan.cut->time, semiUid, earlierUid))
        return false;

    const int16_t r = writeChecked(proc, {{withB(semiUid, bUid), seen}}, [&] {
        deleteHeatRows(semiUid);
        if (bUid > 0)
            deleteHeatRows(bUid);
        // Heats are numbered from 1 and fill lanes 1 to plan.lanes from plan.heat.
        for (int h = 1; h <= plan.heats; ++h)
            for (int lane = 1; lane <= plan.lanes; ++lane)
                insertResultSeat(semiUid, h, lane, semiNo, list, plan.heat[size_t(h - 1)][size_t(lane - 1)], classes);
        // Reserves sit on heat 1 in lanes 50 and upward.
        for (size_t n = 0; n < plan.reserves.size(); ++n)
            insertResultSeat(semiUid, 1, 50 + int(n), semiNo, list, plan.reserves[n], classes);
        // The semi-final also stores its heat count; the B event only records the earlier round.
        setEarlierRound(semiUid, earlierUid, plan.heats);
        if (bUid != 0)
            setEarlierRound(bUid, earlierUid);
    });
    return r == hanSeeded;
}

} // namespace Module3
