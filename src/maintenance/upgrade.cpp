#include "maintenance/upgrade.h"

#include "maintenance/oldsource.h"
#include "maintenance/rowcopy.h"
#include "maintenance/workfile.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/db/jetsource.h"
#include "platform/ui/msgbox.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace maintenance {

int16_t gintDBUpdating = 0;
QString gstrUpdMeetNo;

namespace {

constexpr int kMaxListedColumns = 100;

struct Cancel {};

bool same(const QString& a, const char* b)
{
    return dao::FoldName(a) == dao::FoldName(QString::fromUtf8(b));
}

QString checkKey(const QString& key)
{
    return GetProfileEx(gstrDBCheckPath, QStringLiteral("DBCHK"), key);
}

// The lap step of the meet's touch pads: the distance between two kept laps.
int lapInterval(const OldTable& settings)
{
    if (settings.rows.empty())
        return 25;
    const QVariant v = settings.value(0, QStringLiteral("タッチ板"));
    if (v.isNull())
        return 25;
    const int pads = v.toInt();
    return (pads == 1 || pads == 4) ? 50 : pads == 2 ? 100 : 25;
}

// The column of SWPSET that holds an event's point flag for the meet's point options.
QString pointFlagColumn(const OldTable& settings)
{
    if (settings.rows.empty())
        return QString();
    const QVariant b = settings.value(0, QStringLiteral("FLDB")), d = settings.value(0, QStringLiteral("FLDD"));
    if (b.isNull() || d.isNull())
        return QString();
    const int fb = b.toInt(), fd = d.toInt();
    if (fb < 1 || fb > 4 || fd < 1 || fd > 3)
        return QString();
    return QStringLiteral("FLD") + QChar(u'C' + (fb - 1) * 3 + (fd - 1));
}

class Upgrade {
public:
    Upgrade(int16_t& mode, IUpgradeView* view) : m_mode(mode), m_view(view) {}
    UpgradeOutcome run(const QString& templatePath);

private:
    void copyTable(const QString& name, int columnCount);
    void reportColumn(const QString& table, const QString& column, int number, const QString& description);
    void afterCopy();
    void status(const QString& t)
    {
        if (m_view)
            m_view->status(t);
    }

    int16_t& m_mode;
    IUpgradeView* m_view;
    std::unique_ptr<OldSource> m_old;
    dao::Workspace m_ws;
    dao::Database m_new;
    OldTable m_oldSettings;
    int m_tableNo = 0;
    QString m_lastTable;
    int m_lapStep = 25;
    bool m_firstRow = false;
    UpgradeOutcome m_out;
};

void Upgrade::reportColumn(const QString& table, const QString& column, int number, const QString& description)
{
    if (!m_firstRow)
        return;
    if (m_mode == 1) {
        if (!table.isEmpty() && !column.isEmpty() && m_view)
            m_view->addLine(table + QStringLiteral(",") + column + QStringLiteral("を追加"));
        return;
    }
    ui::MsgBox(QString::number(number) + QStringLiteral(":") + description + QStringLiteral("\r\n") + table
                   + QStringLiteral(",") + column,
               ui::vbInformation);
}

void Upgrade::copyTable(const QString& name, int columnCount)
{
    const bool settings = same(name, "大会設定");
    const bool results = same(name, "記録マスター");
    const bool programme = same(name, "プログラム");
    const QString stored = m_new.TableName(name);
    if (stored.isEmpty())
        return;   // the template has no such table: nothing to fill
    if (!settings)
        m_new.Execute(QStringLiteral("DELETE FROM [") + stored + QStringLiteral("]"));
    const OldTable old = m_old->read(name);
    if (!old.exists || old.rows.empty())
        return;

    RowBuilder row(m_new, stored);
    bool editSettings = false;
    if (settings) {
        dao::Recordset rs = m_new.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [") + stored + QStringLiteral("]"),
                                                dao::dbOpenSnapshot);
        editSettings = rs.Value(0).toInt() > 0;
    }

    if (m_mode == 1)
        status(name + QStringLiteral("をチェック中‥‥‥"));
    QStringList columns;
    for (int m = 1; m <= std::min(columnCount, kMaxListedColumns); ++m)
        columns << checkKey(QStringLiteral("Table%1FieldName%2").arg(m_tableNo).arg(m));
    if (m_view)
        m_view->progressRange(1, int(old.rows.size()));

    // Each listed column's rule, its older column and its slot, found once for the table.
    enum class Rule { Renumber, FromEventNo, Lap12, Lap3, Time, Federation, Zero, Copy };
    struct Col {
        QString name;
        Rule rule = Rule::Copy;
        int oldCol = -1;
        int src = -1;    // the older column a rule reads instead
        int slot = -1;
    };
    std::vector<Col> plan;
    for (const QString& column : columns) {
        Col c;
        c.name = column;
        c.oldCol = old.col(column);
        c.src = c.oldCol;
        c.slot = row.slot(column);
        if (!results && !programme && (same(column, "UID") || same(column, "lUID"))) {
            c.rule = Rule::Renumber;
        } else if ((results || programme) && same(column, "UID")) {
            c.rule = Rule::FromEventNo;
            c.src = old.col(QStringLiteral("競技番号"));
        } else if (results && (same(column, "ラップ１") || same(column, "ラップ２"))) {
            c.rule = Rule::Lap12;
        } else if (results && same(column, "ラップ３")) {
            c.rule = Rule::Lap3;
        } else if (results && (same(column, "ゴール") || same(column, "中間記録") || same(column, "エントリータイム")
                               || same(column, "予選タイム"))) {
            c.rule = Rule::Time;
        } else if (same(name, "選手マスター") && same(column, "登録団体")) {
            c.rule = Rule::Federation;
            c.src = old.col(QStringLiteral("日水連コード"));
        } else if (programme && (same(column, "競技面") || same(column, "午前午後"))) {
            c.rule = Rule::Zero;
        }
        plan.push_back(c);
    }
    const int lapSlots[3] = {row.slot(QStringLiteral("ラップ１")), row.slot(QStringLiteral("ラップ２")),
                             row.slot(QStringLiteral("ラップ３"))};
    const QString missing = dao::ErrorText(dao::errItemNotFound);

    int idCounter = 1;
    for (size_t r = 0; r < old.rows.size(); ++r) {
        m_firstRow = r == 0;
        bool store = m_firstRow;
        row.clear();
        QString laps;
        const QVariantList& from = old.rows[r];
        if (m_view)
            m_view->progressValue(int(r + 1));
        for (const Col& c : plan) {
            if (gintDBUpdating == 0)
                throw Cancel{};
            if (c.oldCol < 0 && !c.name.isEmpty() && m_firstRow && m_mode == 1 && m_view)
                m_view->addLine(name + QStringLiteral(",") + c.name + QStringLiteral("を追加"));
            bool failed = false;
            auto fail = [&](int number, const QString& description) {
                failed = true;
                // A missing column has been told already.
                if (c.oldCol >= 0)
                    reportColumn(name, c.name, number, description);
            };
            auto put = [&](int slot, const QVariant& v) {
                if (slot < 0)
                    return fail(dao::errItemNotFound, missing);
                try {
                    row.putSlot(slot, v);
                } catch (const dao::DaoError& e) {
                    fail(e.number, e.description);
                }
            };
            switch (c.rule) {
            case Rule::Renumber: {
                const QVariant before = c.oldCol >= 0 ? from[c.oldCol] : QVariant();
                const int id = idCounter++;
                put(c.slot, id);
                if (before.isNull() || before.toLongLong() != id)
                    ++m_out.renumbered;
                continue;   // not counted for the store rule
            }
            case Rule::FromEventNo:
            case Rule::Copy:
                if (c.src < 0)
                    fail(dao::errItemNotFound, missing);
                else
                    put(c.slot, from[c.src]);
                break;
            case Rule::Lap12:
                if (c.oldCol < 0)
                    fail(dao::errItemNotFound, missing);
                else
                    laps += from[c.oldCol].toString();
                break;
            case Rule::Lap3:
                if (c.oldCol < 0) {
                    fail(dao::errItemNotFound, missing);
                } else {
                    laps += from[c.oldCol].toString();
                    const QString spread = funLapDBConv(1, laps, m_lapStep);
                    laps.clear();
                    for (int k = 0; k < 3; ++k)
                        put(lapSlots[k], spread.mid(k * 180, 180));
                }
                break;
            case Rule::Time:
                if (c.oldCol < 0)
                    fail(dao::errItemNotFound, missing);
                else if (from[c.oldCol].isNull())
                    fail(94, QStringLiteral("Null の使い方が不正です。"));
                else
                    put(c.slot, funTimeCnv(4, from[c.oldCol].toString()));
                break;
            case Rule::Federation:
                if (c.src < 0)
                    fail(dao::errItemNotFound, missing);
                else
                    put(c.slot, funNullCnv(from[c.src], ncFixedText, 5));
                break;
            case Rule::Zero:
                put(c.slot, 0);
                break;
            }
            if (!failed && (c.oldCol < 0 || !from[c.oldCol].isNull()))
                store = true;
        }
        if (store) {
            if (!row.store(editSettings))
                ++m_out.refusedRows;
        } else {
            ++m_out.droppedRows;
        }
        m_firstRow = false;
        if (m_view)
            m_view->yield();
    }
}

void Upgrade::afterCopy()
{
    // Each step stands alone: one that cannot run leaves the next to run.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const dao::DaoError&) {
        }
    };
    step([&] {
        dao::Recordset mx = m_new.OpenRecordset(QStringLiteral("SELECT Max(UID) FROM プログラム"), dao::dbOpenSnapshot);
        const QVariant top = mx.Value(0);
        mx.Close();
        dao::Recordset mt = m_new.OpenRecordset(QStringLiteral("SELECT * FROM mt1000"), dao::dbOpenDynaset);
        if (mt.IsEOF())
            return;
        mt.Edit();
        mt.SetValue(QStringLiteral("D0150"), top);
        mt.Update();
    });
    step([&] {
        const OldTable sys = m_old->read(QStringLiteral("SWPSYS"));
        if (!sys.exists || sys.rows.empty())
            return;
        dao::Recordset rs = m_new.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenDynaset);
        if (rs.IsEOF())
            return;
        rs.Edit();
        for (const char* f : {"FLDB", "FLDC", "FLDD", "FLDE", "FLDF"}) {
            const QVariant v = sys.value(0, QString::fromLatin1(f));
            rs.SetValue(QString::fromLatin1(f), (v.isNull() || v.toInt() == 0) ? QVariant(1) : v);
        }
        rs.Update();
    });
    step([&] {
        const OldTable set = m_old->read(QStringLiteral("SWPSET"));
        if (!set.exists)
            return;
        const QString flag = pointFlagColumn(m_oldSettings);
        for (size_t r = 0; r < set.rows.size(); ++r) {
            step([&] {
                dao::Params p;
                p.add(set.value(r, QStringLiteral("FLDA")));
                dao::Recordset rs = m_new.OpenRecordset(
                    QStringLiteral("SELECT プログラム.Point, プログラム.計算 FROM プログラム WHERE 競技番号 = ?"),
                    dao::dbOpenDynaset, p);
                if (rs.IsEOF())
                    return;
                rs.Edit();
                rs.SetValue(QStringLiteral("Point"), set.value(r, QStringLiteral("FLDB")));
                if (!flag.isEmpty())
                    rs.SetValue(QStringLiteral("計算"), set.value(r, flag));
                rs.Update();
            });
        }
    });
    step([&] {
        dao::Recordset events =
            m_new.OpenRecordset(QStringLiteral("SELECT DISTINCT 競技番号 FROM 記録マスター"), dao::dbOpenSnapshot);
        if (funRecCount(events) <= 0)
            return;
        m_mode = 0;
        events.MoveFirst();
        while (!events.IsEOF()) {
            const QVariant n = events.Value(0);
            try {
                dao::Params p;
                p.add(n);
                dao::Recordset prog = m_new.OpenRecordset(QStringLiteral("SELECT UID FROM プログラム WHERE 競技番号 = ?"),
                                                          dao::dbOpenSnapshot, p);
                if (!prog.IsEOF() && prog.Value(0) != n) {
                    dao::Params q;
                    q.add(prog.Value(0)).add(n);
                    m_new.Execute(QStringLiteral("UPDATE 記録マスター SET UID = ? WHERE 競技番号 = ?"), q);
                }
            } catch (const dao::DaoError& e) {
                ui::MsgBox(QString::number(e.number) + QStringLiteral(":") + e.description + QStringLiteral("\r\n")
                               + m_lastTable + QStringLiteral(","),
                           ui::vbInformation);
            }
            events.MoveNext();
        }
    });
}

UpgradeOutcome Upgrade::run(const QString& templatePath)
{
    const QString meet = gstrMDBPath;
    // The open meet's handle is given up: the file is now held by the upgrade alone.
    subMDBClose();
    // The table list of this installation; without it the copy would carry
    // nothing and the swap would put an empty meet in the meet's place.
    gstrDBCheckPath = funPathJoin(gstrAppPath, QStringLiteral("DBCheck.ini"));
    const int tables = ToInteger(checkKey(QStringLiteral("TableCount")));
    if (tables <= 0) {
        m_out.error = QStringLiteral("DBCheck.iniが読めません。このシステムのインストールを確認してください。");
        return m_out;
    }
    try {
        m_old = OldSource::open(meet);
    } catch (const dao::DaoError& e) {
        m_out.error = (e.number == dao::errFileInUse || e.number == dao::errDatabaseExclusive
                       || e.number == dao::errOpenedExclusively)
                          ? QStringLiteral("他の端末でこの大会データを使用中のため、アップデートできません。")
                          : e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")");
        return m_out;
    }

    WorkFile work(gstrDBFolder, QStringLiteral("NewSwim"), QStringLiteral(".mdb"));
    QString err;
    if (!work.ok() || !work.copyFrom(templatePath, &err)) {
        m_out.error = QStringLiteral("作業ファイルを作成できません。") + err;
        return m_out;
    }
    try {
        m_new = m_ws.OpenDatabase(work.path(), true, false);
        // One transaction over the work file: nothing of it counts until the swap.
        if (sqlite3_exec(m_new.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw dao::DaoError(dao::errDiskOrNetwork, dao::ErrorText(dao::errDiskOrNetwork));
        m_oldSettings = m_old->read(QStringLiteral("大会設定"));
        if (!m_oldSettings.exists) {
            // Another program's database in a meet file's place is never replaced.
            m_new.Close();
            m_out.error = QFileInfo(meet).fileName() + QStringLiteral("は大会データとして読めないファイルです。");
            return m_out;
        }
        m_lapStep = lapInterval(m_oldSettings);
        for (int n = 1; n <= tables; ++n) {
            m_tableNo = n;
            const QString key = QStringLiteral("Table") + QString::number(n);
            const QString name = checkKey(key + QStringLiteral("Name"));
            if (name.trimmed().isEmpty())
                continue;
            m_lastTable = name;
            try {
                copyTable(name, ToInteger(checkKey(key + QStringLiteral("Fieldcount"))));
            } catch (const dao::DaoError&) {
                // A table that cannot be reached is passed over; the others are carried.
            }
        }
        afterCopy();
        if (sqlite3_exec(m_new.Handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw dao::DaoError(dao::errDiskOrNetwork, dao::ErrorText(dao::errDiskOrNetwork));

        // The copy must pass the layout check before it may take the meet's place.
        const QString fault = m_new.QuickCheck();
        gdbMeet = m_new;
        const int16_t check = funDBCheck();
        gdbMeet = dao::Database();
        m_new.Close();
        if (!fault.isEmpty() || check != kDBCurrent) {
            m_out.error = QStringLiteral("アップデートしたデータベースが最新の形式になりません。元の大会データはそのままです。");
            return m_out;
        }
        m_old->replaceWith(work.path());
        work.release();
    } catch (const Cancel&) {
        gdbMeet = dao::Database();
        if (m_new.IsOpen())
            m_new.Close();
        m_out.result = UpgradeResult::Cancelled;
        return m_out;
    } catch (const dao::DaoError& e) {
        gdbMeet = dao::Database();
        if (m_new.IsOpen())
            m_new.Close();
        m_out.error = e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")");
        return m_out;
    }
    m_out.result = UpgradeResult::Done;
    return m_out;
}

} // namespace

UpgradeOutcome subDBUpdate(int16_t& reportMode, const QString& templatePath, IUpgradeView* view)
{
    Upgrade u(reportMode, view);
    return u.run(templatePath);
}

bool funIsJetMeet(const QString& path)
{
    return dao::IsJetFile(path);
}

} // namespace maintenance
