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

// The plan's numbers that the meet holds now.
QSet<int32_t> storedNumbers(const Plan& plan)
{
    const bool swimmers = plan.kind == Plan::Kind::Swimmers;
    QSet<int32_t> wanted;
    for (const PlanItem& it : plan.items)
        wanted.insert(it.no);
    QSet<int32_t> found;
    dao::Recordset rs = gdbMeet.OpenRecordset(swimmers ? QStringLiteral("SELECT 選手番号 FROM 選手マスター")
                                                       : QStringLiteral("SELECT チーム番号 FROM チームマスター"),
                                              dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int32_t n = vb::CLng(Nz(rs.Value(0), 0));
        if (wanted.contains(n))
            found.insert(n);
    }
    return found;
}

RunResult finish(const Plan& plan, ImportSink& sink)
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
    if (plan.items.isEmpty()) {
        sink.status(completedText(0, plan.errors));
        return RunResult::Done;
    }

    const bool swimmers = plan.kind == Plan::Kind::Swimmers;
    QSet<int32_t> told;
    try {
        told = storedNumbers(plan);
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
    guarded::Save save;
    if (swimmers)
        save.locks = {LOCK_SENSYU, LOCK_ENTRY};
    save.refusal = QString();
    save.stale = [&] {
        now = storedNumbers(plan);
        return now != told;
    };
    save.accept = [&] { told = now; };
    save.write = [&]() -> bool {
        QString dataName = swimmers ? QStringLiteral("選手") : QStringLiteral("チーム");
        try {
            Statements sql(plan);
            const int total = int(plan.items.size());
            sink.progress(total, 0);
            for (int i = 0; i < total; ++i) {
                if (sink.cancelled()) {
                    cancelled = true;
                    return false;
                }
                const PlanItem& it = plan.items[i];
                const bool stored = now.contains(it.no);
                dataName = swimmers ? QStringLiteral("選手") : QStringLiteral("チーム");
                if (stored && plan.update) {
                    sql.updateRow(it);
                } else {
                    if (stored)
                        sql.deleteRow(it.no);
                    sql.insertRow(it);
                }
                if (swimmers) {
                    dataName = QStringLiteral("エントリー");
                    if (stored)
                        gdbMeet.Execute(QStringLiteral("DELETE FROM エントリー WHERE 選手番号=?"), {it.no});
                    sql.insertEntries(it);
                }
                sink.progress(total, i + 1);
            }
            return true;
        } catch (const std::exception& e) {
            showWriteError(e, dataName);
            return false;
        }
    };
    save.proc = QStringLiteral("SubImport");
    const guarded::Result r = guarded::run(save);
    if (r == guarded::Result::Saved) {
        sink.status(completedText(int(plan.items.size()), plan.errors));
        return RunResult::Done;
    }
    if (cancelled) {
        sink.status(QString::fromUtf8(kCancelledText));
        return RunResult::Cancelled;
    }
    sink.status(QString::fromUtf8(kNotImported));
    return r == guarded::Result::Reloaded ? RunResult::NothingDone : RunResult::Failed;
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

// Reads the files, then checks and writes what the reader makes of them.
template <class Parse>
RunResult importFiles(const QStringList& paths, ImportSink& sink, Parse parse)
{
    QList<QByteArray> data;
    for (const QString& path : paths) {
        data << QByteArray();
        if (!readFile(path, data.last())) {
            sink.status(QString::fromUtf8(kNotImported));
            return RunResult::Failed;
        }
    }
    std::optional<Plan> plan = parse(data);
    // The plan holds all that is written: the files' room serves the writing.
    data.clear();
    return plan ? finish(*plan, sink) : RunResult::Failed;
}

RunResult SubImportSensyu(const QString& start, const QString& compPath, const QString& entPath, ImportSink& sink)
{
    return importFiles({compPath, entPath}, sink, [&](const QList<QByteArray>& d) -> std::optional<Plan> {
        const auto schools = meetSchools(sink);
        if (!schools)
            return std::nullopt;
        return parseSensyu(d[0], d[1], fileName(compPath), fileName(entPath), start, *schools,
                           QDate::currentDate().year(), sink);
    });
}

RunResult SubImportTeam(const QString& start, const QString& path, ImportSink& sink)
{
    return importFiles({path}, sink, [&](const QList<QByteArray>& d) -> std::optional<Plan> {
        const auto schools = meetSchools(sink);
        if (!schools)
            return std::nullopt;
        return parseTeam(d[0], fileName(path), start, *schools, sink);
    });
}

RunResult SubImportCsvSensyu(const QString& start, const QString& path, ImportSink& sink)
{
    return importFiles({path}, sink, [&](const QList<QByteArray>& d) -> std::optional<Plan> {
        return parseCsvSensyu(d[0], fileName(path), start, sink);
    });
}

RunResult SubImportCsvTeam(const QString& start, const QString& path, ImportSink& sink)
{
    return importFiles({path}, sink, [&](const QList<QByteArray>& d) -> std::optional<Plan> {
        return parseCsvTeam(d[0], fileName(path), start, sink);
    });
}

} // namespace Veksys
