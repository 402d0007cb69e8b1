// Reading the files, the question before numbers are replaced and the
// writing of a checked file in one transaction.
#include "exchange/import/filecheck.h"
#include "exchange/import/importers.h"
#include "exchange/import/veksys.h"

#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

namespace Veksys {

void ListSink::errLine(int32_t first, int32_t second, const QString& text) { lines << funErrLine(first, second, text); }

Schools loadSchools()
{
    Schools s;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT iSort, sGaku, iSt, iEd FROM mt1300"),
                                              dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext())
        s.insert(vb::CInt(rs.Value(0)), {vb::CStr(rs.Value(1)).trimmed(), vb::CInt(Nz(rs.Value(2), 0)),
                                         vb::CInt(Nz(rs.Value(3), 0))});
    return s;
}

Schools defaultSchools()
{
    return {{1, {QStringLiteral("小学"), 1, 6}}, {2, {QStringLiteral("中学"), 1, 3}},
            {3, {QStringLiteral("高校"), 1, 3}}, {4, {QStringLiteral("大学"), 1, 6}},
            {5, {QStringLiteral("一般"), 0, 9}}, {6, {QStringLiteral("高専"), 1, 5}}};
}

QString completedText(int taken, int errors)
{
    return funMsgFormat2(QStringLiteral("取り込みが完了しました（取込 %件・エラー %件）"), QString::number(taken),
                         QString::number(errors));
}

namespace {

const QString kSwimmers = QStringLiteral("選手マスター");
const QString kEntries = QStringLiteral("エントリー");
const QString kTeams = QStringLiteral("チームマスター");

// A file read whole; an error box and false when it cannot be.
bool readFile(const QString& path, QByteArray& data)
{
    QFile f(path);
    QString why;
    if (!QFileInfo(path).isFile())
        why = vb::ErrDescription(53);
    else if (f.size() > kMaxFileBytes)
        why = QStringLiteral("ファイルが大きすぎます。");
    else if (!f.open(QIODevice::ReadOnly))
        why = vb::ErrDescription(75);
    if (why.isEmpty()) {
        // Read as large as the file is, and on while it grows up to the
        // limit: a buffer of the limit's size would stay for the whole run.
        data = f.read(f.size());
        while (data.size() <= kMaxFileBytes && f.error() == QFileDevice::NoError) {
            const QByteArray more = f.read(64 * 1024);
            if (more.isEmpty())
                break;
            data += more;
        }
        if (f.error() != QFileDevice::NoError)
            why = vb::ErrDescription(57);
        else if (data.size() > kMaxFileBytes)
            why = QStringLiteral("ファイルが大きすぎます。");
    }
    if (why.isEmpty())
        return true;
    ui::MsgBox(why + QStringLiteral("\r\n") + path, ui::vbCritical);
    return false;
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// The box of a failure while writing, after the transaction is gone (the
// save holds its boxes).
void showWriteError(const std::exception& e, const QString& dataName)
{
    const vb::Error err = ErrOf(e);
    if (err.number() == 3022 || err.number() == 3260) {
        ui::MsgBox(QStringLiteral("他の端末がデータを扱っているため処理しませんでした。"), ui::vbExclamation);
        return;
    }
    ShowDBErrBox(e, ui::appTitle(), dataName);
}

// The statements of a run, written once: the layer keeps each one
// prepared, and every item only binds its values.
class Statements {
public:
    explicit Statements(const Plan& plan)
        : m_plan(plan),
          m_table(plan.kind == Plan::Kind::Swimmers ? kSwimmers : kTeams),
          m_key(plan.kind == Plan::Kind::Swimmers ? QStringLiteral("選手番号") : QStringLiteral("チーム番号")),
          m_keyAt(plan.rowColumns.indexOf(m_key)),
          m_insertRow(insertSql(m_table, plan.rowColumns, 1)),
          m_deleteRow(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_table, m_key))
    {
        QStringList sets;
        for (const QString& name : plan.rowColumns)
            if (name != m_key)
                sets << name + QStringLiteral("=?");
        m_updateRow = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(m_table, sets.join(u','), m_key);
    }

    void insertRow(const PlanItem& it) { gdbMeet.Execute(m_insertRow, dao::Params(it.row.values())); }

    void updateRow(const PlanItem& it)
    {
        dao::Params p;
        for (qsizetype i = 0; i < m_plan.rowColumns.size(); ++i)
            if (i != m_keyAt)
                p.add(it.row.value(i));
        p.add(it.no);
        gdbMeet.Execute(m_updateRow, p);
    }

    void deleteRow(int32_t no) { gdbMeet.Execute(m_deleteRow, {no}); }

    // The item's entries in one statement.
    void insertEntries(const PlanItem& it)
    {
        const qsizetype width = m_plan.entryColumns.size();
        if (it.entries.isEmpty() || width == 0)
            return;
        const qsizetype rows = it.entries.size() / width;
        QString& sql = m_insertEntries[rows];
        if (sql.isEmpty())
            sql = insertSql(kEntries, m_plan.entryColumns, rows);
        gdbMeet.Execute(sql, dao::Params(it.entries.values()));
    }

private:
    static QString insertSql(const QString& table, const QStringList& names, qsizetype rows)
    {
        const QString tuple = QStringLiteral("(") + QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(u',') +
                              QStringLiteral(")");
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, names.join(u','));
        for (qsizetype i = 0; i < rows; ++i)
            sql += (i > 0 ? QStringLiteral(",") : QString()) + tuple;
        return sql;
    }

    const Plan& m_plan;
    const QString m_table;
    const QString m_key;
    const qsizetype m_keyAt;
    const QString m_insertRow;
    const QString m_deleteRow;
    QString m_updateRow;
    QHash<qsizetype, QString> m_insertEntries;
};

// The numbers of a run that the meet holds now (all of them when
// `wanted` is empty).
QSet<int32_t> storedNumbers(Plan::Kind kind, const QSet<int32_t>& wanted)
{
    QSet<int32_t> found;
    dao::Recordset rs = gdbMeet.OpenRecordset(kind == Plan::Kind::Swimmers
                                                  ? QStringLiteral("SELECT 選手番号 FROM 選手マスター")
                                                  : QStringLiteral("SELECT チーム番号 FROM チームマスター"),
                                              dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int32_t n = vb::CLng(Nz(rs.Value(0), 0));
        if (wanted.isEmpty() || wanted.contains(n))
            found.insert(n);
    }
    return found;
}

// Stores the records of a walk one by one, in the open transaction.
class Writer {
public:
    Writer(Plan::Kind kind, const QSet<int32_t>& stored) : m_swimmers(kind == Plan::Kind::Swimmers), m_stored(stored) {}

    void take(const Plan& plan, const PlanItem& it)
    {
        // The statements are formed once the first record has named the
        // columns.
        if (!m_sql)
            m_sql.emplace(plan);
        // A number the file holds twice is stored by its first record and
        // replaced by the later one.
        const bool stored = m_stored.contains(it.no) || m_written.contains(it.no);
        dataName = m_swimmers ? QStringLiteral("選手") : QStringLiteral("チーム");
        if (stored && plan.update) {
            m_sql->updateRow(it);
        } else {
            if (stored)
                m_sql->deleteRow(it.no);
            m_sql->insertRow(it);
        }
        if (m_swimmers) {
            dataName = QStringLiteral("エントリー");
            if (stored)
                gdbMeet.Execute(QStringLiteral("DELETE FROM エントリー WHERE 選手番号=?"), {it.no});
            m_sql->insertEntries(it);
        }
        m_written.insert(it.no);
    }
    // The numbers stored.
    int written() const { return int(m_written.size()); }
    // What the last write was about, for its error box.
    QString dataName;

private:
    const bool m_swimmers;
    const QSet<int32_t>& m_stored;
    QSet<int32_t> m_written;
    std::optional<Statements> m_sql;
};

// A walk of the files: the sink it reports to and the taker of its records.
using Walk = std::function<std::optional<Plan>(ImportSink&, const TakeItem&)>;

// The error lines of a check, held until the files are found sound: a
// file refused whole lists nothing.
class HeldSink : public ImportSink {
public:
    explicit HeldSink(ImportSink& out) : m_out(out) {}
    void errLine(int32_t first, int32_t second, const QString& text) override { m_lines.push_back({first, second, text}); }
    void status(const QString& text) override { m_out.status(text); }
    void progress(int maximum, int value) override { m_out.progress(maximum, value); }
    bool cancelled() override { return m_out.cancelled(); }
    void release()
    {
        for (const Line& l : m_lines)
            m_out.errLine(l.first, l.second, l.text);
        m_lines.clear();
    }

private:
    struct Line {
        int32_t first;
        int32_t second;
        QString text;
    };
    ImportSink& m_out;
    std::vector<Line> m_lines;
};

// The writing's second walk: the check has listed everything already.
class ListsNothing : public ImportSink {
public:
    explicit ListsNothing(ImportSink& out) : m_out(out) {}
    void errLine(int32_t, int32_t, const QString&) override {}
    void status(const QString&) override {}
    void progress(int maximum, int value) override { m_out.progress(maximum, value); }
    bool cancelled() override { return m_out.cancelled(); }

private:
    ImportSink& m_out;
};

// The end of a run whose files are refused, hold no record or were
// stopped; nothing when the run goes on.
std::optional<RunResult> ended(const Plan& plan, ImportSink& sink)
{
    if (!plan.fileError.isEmpty()) {
        sink.status(QString::fromUtf8(kNotImported));
        ui::MsgBox(plan.fileError, ui::vbCritical);
        return RunResult::Refused;
    }
    if (plan.noData) {
        sink.status(QString::fromUtf8(kNotImported));
        ui::MsgBox(QStringLiteral("データがみつかりませんでした"), ui::vbCritical);
        return RunResult::NothingDone;
    }
    if (plan.cancelled) {
        sink.status(QString::fromUtf8(kCancelledText));
        return RunResult::Cancelled;
    }
    return std::nullopt;
}

guarded::Save importSave(Plan::Kind kind)
{
    guarded::Save save;
    if (kind == Plan::Kind::Swimmers)
        save.locks = {LOCK_SENSYU, LOCK_ENTRY};
    save.refusal = QString();
    save.proc = QStringLiteral("SubImport");
    return save;
}

// Checks the files, asks before stored numbers are replaced, then writes
// in a second walk.
RunResult checkThenWrite(Plan::Kind kind, const Walk& walk, ImportSink& sink)
{
    QSet<int32_t> numbers;
    HeldSink held(sink);
    const std::optional<Plan> checked = walk(held, [&numbers](const Plan&, PlanItem& it) {
        numbers.insert(it.no);
        return true;
    });
    if (!checked) {
        sink.status(QString::fromUtf8(kNotImported));
        return RunResult::Failed;
    }
    const Plan& plan = *checked;
    if (plan.fileError.isEmpty())
        held.release();
    if (const auto end = ended(plan, sink))
        return *end;
    if (numbers.isEmpty()) {
        sink.status(completedText(0, plan.errors));
        return RunResult::Done;
    }

    const bool swimmers = kind == Plan::Kind::Swimmers;
    QSet<int32_t> told;
    try {
        told = storedNumbers(kind, numbers);
    } catch (const std::exception& e) {
        sink.status(QString::fromUtf8(kNotImported));
        showWriteError(e, swimmers ? QStringLiteral("選手") : QStringLiteral("チーム"));
        return RunResult::Failed;
    }
    // Their heat rows and relay legs would point at the new person.
    if (!told.isEmpty()) {
        const QString q = funMsgFormat(
            swimmers ? QStringLiteral("登録済みの選手番号が%件あります。$これらの選手とそのエントリーは取り込むデータに置き換わります"
                                      "（組・リレーの泳者の番号はそのまま残ります）。$取り込みますか？")
                     : QStringLiteral("登録済みのチーム番号が%件あります。$これらのチームは取り込むデータに置き換わります。$取り込みますか？"),
            {QString::number(told.size())});
        if (ui::MsgBox(q, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) {
            sink.status(QString::fromUtf8(kNotImported));
            return RunResult::NothingDone;
        }
    }

    QSet<int32_t> now;
    bool cancelled = false;
    guarded::Save save = importSave(kind);
    save.stale = [&] {
        now = storedNumbers(kind, numbers);
        return now != told;
    };
    save.accept = [&] { told = now; };
    save.write = [&]() -> bool {
        Writer writer(kind, now);
        try {
            ListsNothing quiet(sink);
            const std::optional<Plan> again = walk(quiet, [&writer](const Plan& p, PlanItem& it) {
                writer.take(p, it);
                return true;
            });
            cancelled = again && again->cancelled;
            return again && !cancelled && again->fileError.isEmpty();
        } catch (const std::exception& e) {
            showWriteError(e, writer.dataName);
            return false;
        }
    };
    const guarded::Result r = guarded::run(save);
    if (r == guarded::Result::Saved) {
        sink.status(completedText(int(numbers.size()), plan.errors));
        return RunResult::Done;
    }
    if (cancelled) {
        sink.status(QString::fromUtf8(kCancelledText));
        return RunResult::Cancelled;
    }
    sink.status(QString::fromUtf8(kNotImported));
    return r == guarded::Result::Reloaded ? RunResult::NothingDone : RunResult::Failed;
}

// The page cache of the meet kept small while a run writes: pages past it
// go to the file before the commit, so that the run's memory stays with the
// file's bytes and not with the meet it writes. Put back as it was after.
class SmallPageCache {
public:
    SmallPageCache()
    {
        try {
            m_before = gdbMeet.SetPageCacheKiB(kImportCacheKiB);
        } catch (const dao::DaoError&) {
            m_before = 0;
        }
    }
    ~SmallPageCache()
    {
        try {
            if (m_before > 0 && gdbMeet.IsOpen())
                gdbMeet.SetPageCacheKiB(m_before);
        } catch (const dao::DaoError&) {
        }
    }
    SmallPageCache(const SmallPageCache&) = delete;
    SmallPageCache& operator=(const SmallPageCache&) = delete;

private:
    static constexpr int kImportCacheKiB = 256;
    int m_before = 0;
};

// Reads the files and imports them. Most runs bring numbers the meet does
// not hold yet: one walk then checks and writes at once, in the
// transaction. A record whose number is stored already ends that walk
// (rolled back), since the operator is asked first: the files are then
// checked, the question asked, and written in a second walk.
RunResult importFiles(const QStringList& paths, Plan::Kind kind, ImportSink& sink,
                      const std::function<std::optional<Plan>(const QList<QByteArray>&, ImportSink&, const TakeItem&)>& parse)
{
    QList<QByteArray> data;
    for (const QString& path : paths) {
        data << QByteArray();
        if (!readFile(path, data.last())) {
            sink.status(QString::fromUtf8(kNotImported));
            return RunResult::Failed;
        }
    }
    const Walk walk = [&](ImportSink& out, const TakeItem& take) { return parse(data, out, take); };
    const SmallPageCache cache;

    HeldSink held(sink);
    std::optional<Plan> plan;
    bool stored = false;
    int written = 0;
    guarded::Save save = importSave(kind);
    save.write = [&]() -> bool {
        const QSet<int32_t> none;
        Writer writer(kind, none);
        try {
            const QSet<int32_t> meet = storedNumbers(kind, {});
            plan = walk(held, [&](const Plan& p, PlanItem& it) {
                if (meet.contains(it.no)) {
                    stored = true;
                    return false;
                }
                writer.take(p, it);
                return true;
            });
            written = writer.written();
            return plan && !stored && plan->fileError.isEmpty() && !plan->noData && !plan->cancelled;
        } catch (const std::exception& e) {
            showWriteError(e, writer.dataName);
            return false;
        }
    };
    const guarded::Result r = guarded::run(save);
    if (r == guarded::Result::Saved) {
        held.release();
        sink.status(completedText(written, plan->errors));
        return RunResult::Done;
    }
    if (plan && stored)
        return checkThenWrite(kind, walk, sink);
    if (plan && plan->fileError.isEmpty())
        held.release();
    if (plan)
        if (const auto end = ended(*plan, sink))
            return *end;
    sink.status(QString::fromUtf8(kNotImported));
    return RunResult::Failed;
}

// Schools of the open meet; a failure is shown and gives nothing.
std::optional<Schools> meetSchools(ImportSink& sink)
{
    try {
        return loadSchools();
    } catch (const std::exception& e) {
        sink.status(QString::fromUtf8(kNotImported));
        ShowErrBox(QStringLiteral("SubImport"), e);
        return std::nullopt;
    }
}

} // namespace

RunResult SubImportSensyu(const QString& start, const QString& compPath, const QString& entPath, ImportSink& sink)
{
    // Read once, before the check: both walks see the same schools.
    std::optional<Schools> schools;
    const int year = QDate::currentDate().year();
    return importFiles({compPath, entPath}, Plan::Kind::Swimmers, sink,
                       [&](const QList<QByteArray>& d, ImportSink& out, const TakeItem& take) -> std::optional<Plan> {
                           if (!schools && !(schools = meetSchools(sink)))
                               return std::nullopt;
                           return parseSensyu(d[0], d[1], fileName(compPath), fileName(entPath), start, *schools, year,
                                              out, take);
                       });
}

RunResult SubImportTeam(const QString& start, const QString& path, ImportSink& sink)
{
    std::optional<Schools> schools;
    return importFiles({path}, Plan::Kind::Teams, sink,
                       [&](const QList<QByteArray>& d, ImportSink& out, const TakeItem& take) -> std::optional<Plan> {
                           if (!schools && !(schools = meetSchools(sink)))
                               return std::nullopt;
                           return parseTeam(d[0], fileName(path), start, *schools, out, take);
                       });
}

RunResult SubImportCsvSensyu(const QString& start, const QString& path, ImportSink& sink)
{
    return importFiles({path}, Plan::Kind::Swimmers, sink,
                       [&](const QList<QByteArray>& d, ImportSink& out, const TakeItem& take) -> std::optional<Plan> {
                           return parseCsvSensyu(d[0], fileName(path), start, out, take);
                       });
}

RunResult SubImportCsvTeam(const QString& start, const QString& path, ImportSink& sink)
{
    return importFiles({path}, Plan::Kind::Teams, sink,
                       [&](const QList<QByteArray>& d, ImportSink& out, const TakeItem& take) -> std::optional<Plan> {
                           return parseCsvTeam(d[0], fileName(path), start, out, take);
                       });
}

} // namespace Veksys
