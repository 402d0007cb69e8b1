#include "maintenance/upgrade.h"

#include "maintenance/oldsource.h"
#include "maintenance/rowcopy.h"
#include "maintenance/workfile.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/layoutcheck.h"
#include "core/db/meetdb.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/db/daocore.h"
#include "platform/db/jetsource.h"
#include "platform/sys/filewrite.h"
#include "platform/ui/msgbox.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <limits>
#include <optional>

#include <sqlite3.h>

namespace maintenance {

int16_t gintDBUpdating = 0;
QString gstrUpdMeetNo;

namespace {

constexpr int kMaxListedColumns = 100;

struct Cancel {};
struct Damaged {};

// What a file too damaged to read answers.
constexpr int kDamagedFile = 3049;
const QString kNotCurrent =
    QStringLiteral("アップデートしたデータベースが最新の形式になりません。元の大会データはそのままです。");

// A write the meet folder could not take, told as the meet's: the work file
// is the run's own, and the meet itself is what the operator knows.
QString writeFault(const QString& meet, int err)
{
    return sys::writeFailureMessage(meet, err) + QStringLiteral("\r\n元の大会データはそのままです。");
}

bool same(const QString& a, const char* b)
{
    return dao::FoldName(a) == dao::FoldName(QString::fromUtf8(b));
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

// Each listed column's rule, its older column and its slot.
enum class Rule { Renumber, FromEventNo, Lap12, Lap3, Time, Federation, Zero, Copy };
struct Col {
    QString name;
    Rule rule = Rule::Copy;
    int oldCol = -1;
    int src = -1;    // the older column a rule reads instead
    int slot = -1;
};

// The conversions of the copy as SQL functions of the work file's connection,
// for the rows that go across in one statement: each calls the conversion the
// row-by-row copy calls.
void timeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::string_view t(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                             size_t(sqlite3_value_bytes(argv[0])));
    thread_local std::string out;
    if (!TimeCnvStoredAscii(t, out))
        out = funTimeCnv(4, QString::fromUtf8(t.data(), qsizetype(t.size()))).toStdString();
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// upgrade_laps(interval, part, lap, lap, ...): part 0, 1 or 2 of the spread
// laps. A row's three parts come from one conversion: the last one is kept.
struct LapCache {
    std::string laps;     // the row's lap texts joined, as UTF-8
    std::string spread;   // its spread laps, as UTF-8
    size_t parts[4] = {};   // where each part starts, and the end
    int step = 0;
    bool valid = false;
};

void lapsFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* cache = static_cast<LapCache*>(sqlite3_user_data(ctx));
    const int step = sqlite3_value_int(argv[0]);
    const int part = std::clamp(sqlite3_value_int(argv[1]), 0, 2);
    thread_local std::string laps;
    laps.clear();
    for (int i = 2; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            laps.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])), size_t(sqlite3_value_bytes(argv[i])));
    if (!cache->valid || cache->step != step || cache->laps != laps) {
        if (LapDBSpreadAscii(laps, step, cache->spread)) {
            for (int k = 0; k <= 3; ++k)
                cache->parts[k] = std::min(cache->spread.size(), size_t(k) * 180);
        } else {
            // Other characters: the parts are cut by characters, not bytes.
            const QString spread = funLapDBConv(1, QString::fromUtf8(laps.data(), qsizetype(laps.size())), step);
            cache->spread.clear();
            for (int k = 0; k < 3; ++k) {
                cache->parts[k] = cache->spread.size();
                cache->spread += spread.mid(k * 180, 180).toStdString();
            }
            cache->parts[3] = cache->spread.size();
        }
        cache->laps = laps;
        cache->step = step;
        cache->valid = true;
    }
    const size_t from = cache->parts[part], to = cache->parts[part + 1];
    sqlite3_result_text(ctx, cache->spread.data() + from, int(to - from), SQLITE_TRANSIENT);
}

void federationFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QVariant v = sqlite3_value_type(argv[0]) == SQLITE_NULL
        ? QVariant()
        : QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                     sqlite3_value_bytes(argv[0])));
    const QByteArray out = funNullCnv(v, ncFixedText, 5).toString().toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// What a value of the older row must be to go across in the one statement
// as the row-by-row copy would take it: fit its field as stored, or be Null
// or a well-formed text of at most `most` characters (-1: any).
struct Fit {
    bool text = false;
    int most = -1;
    dao::FieldInfo field;
    bool readsAsStored = false;
};

bool fitsRule(const Fit& f, sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    if (!f.text)
        return takesAsStored(type, type == SQLITE_INTEGER ? sqlite3_value_int64(v) : 0,
                             type == SQLITE_TEXT ? sqlite3_value_text(v) : nullptr,
                             type == SQLITE_TEXT ? sqlite3_value_bytes(v) : 0, f.field, f.readsAsStored);
    if (type == SQLITE_NULL)
        return true;
    if (type != SQLITE_TEXT)
        return false;
    const qsizetype n = textLength(sqlite3_value_text(v), sqlite3_value_bytes(v));
    return n >= 0 && (f.most < 0 || n <= f.most);
}

// upgrade_fits(first, value, ...): whether every value fits its rule, the
// rules from the first'th on; one call looks at a whole row.
void fitsFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto& rules = *static_cast<const std::vector<Fit>*>(sqlite3_user_data(ctx));
    const int first = sqlite3_value_int(argv[0]);
    for (int i = 1; i < argc; ++i)
        if (!fitsRule(rules[size_t(first + i - 1)], argv[i])) {
            sqlite3_result_int(ctx, 0);
            return;
        }
    sqlite3_result_int(ctx, 1);
}

// What the one statement saw of the rows after the first.
struct RowNotes {
    qint64 seen = 0;
    qint64 dropped = 0;
    qint64 renumbered = 0;
    bool refused = false;     // a value the statement may not carry as it is
    bool cancelled = false;   // 終了 was pressed
    IUpgradeView* view = nullptr;
    sqlite3* db = nullptr;
};

// upgrade_note(values go across as they are, kept by the store rule,
// identifiers renumbered): whether the row goes in.
void noteFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* n = static_cast<RowNotes*>(sqlite3_user_data(ctx));
    ++n->seen;
    // As after every row copied one by one: the window shows the row, repaints
    // and hears its 終了.
    if (n->view) {
        n->view->progressValue(int(std::min<qint64>(n->seen + 1, std::numeric_limits<int>::max())));
        n->view->yield();
    }
    if (gintDBUpdating == 0) {
        n->cancelled = true;
        sqlite3_interrupt(n->db);
        sqlite3_result_int(ctx, 0);
        return;
    }
    n->renumbered += sqlite3_value_int64(argv[2]);
    if (sqlite3_value_int(argv[0]) == 0) {
        n->refused = true;
        sqlite3_result_int(ctx, 0);
        return;
    }
    const bool keep = sqlite3_value_int(argv[1]) != 0;
    if (!keep)
        ++n->dropped;
    sqlite3_result_int(ctx, keep ? 1 : 0);
}

QString bracket(const QString& name)
{
    return QStringLiteral("[") + name + QStringLiteral("]");
}

bool intField(const dao::FieldInfo& f)
{
    return f.type == dao::dbByte || f.type == dao::dbInteger || f.type == dao::dbLong;
}

qint64 intFieldMax(const dao::FieldInfo& f)
{
    return f.type == dao::dbByte ? 255 : f.type == dao::dbInteger ? 32767 : 2147483647LL;
}

bool textField(const dao::FieldInfo& f, int atLeast)
{
    return f.type == dao::dbMemo || (f.type == dao::dbText && (f.size <= 0 || f.size >= atLeast));
}

constexpr const char* kOldSchema = "upgrade_old";

// Whether a meet file of this program passes the layout check as it is.
bool layoutIsCurrent(const QString& path)
{
    try {
        dao::Workspace ws;
        dao::Database db = ws.OpenDatabase(path, false, true);
        QString fault;
        const bool current = funLayoutCheck(db, &fault) == kDBCurrent;
        db.Close();
        return current;
    } catch (const dao::DaoError&) {
        return false;
    }
}

class Upgrade {
public:
    Upgrade(int16_t& mode, IUpgradeView* view) : m_mode(mode), m_view(view) {}
    UpgradeOutcome run(const QString& templatePath);

private:
    void copyTable(const QString& name, int columnCount);
    // The older table's rows after its first in one statement over the
    // attached file, when every value of them goes across as the row-by-row
    // copy would take it; false (nothing done) when the table needs that copy.
    bool copyRestAtOnce(const QString& stored, const OldRows& old, const std::vector<Col>& plan, const RowBuilder& row);
    void reportColumn(const QString& table, const QString& column, int number, const QString& description);
    void afterCopy();
    void attachOlder();
    QString checkKey(const QString& key) const { return m_list ? m_list->value(key) : QString(); }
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
    bool m_attached = false;   // the older file is attached to the work file's connection
    LapCache m_lapCache;
    std::optional<ProfileExSection> m_list;   // the table list of DBCheck.ini, read once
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
    const std::unique_ptr<OldRows> old = m_old->rows(name);
    if (!old->exists() || !old->next())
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
        m_view->progressRange(1, int(std::min<qint64>(old->count(), std::numeric_limits<int>::max())));

    // Each listed column's rule, its older column and its slot, found once for the table.
    std::vector<Col> plan;
    for (const QString& column : columns) {
        Col c;
        c.name = column;
        c.oldCol = old->col(column);
        c.src = c.oldCol;
        c.slot = row.slot(column);
        if (!results && !programme && (same(column, "UID") || same(column, "lUID"))) {
            c.rule = Rule::Renumber;
        } else if ((results || programme) && same(column, "UID")) {
            c.rule = Rule::FromEventNo;
            c.src = old->col(QStringLiteral("競技番号"));
        } else if (results && (same(column, "ラップ１") || same(column, "ラップ２"))) {
            c.rule = Rule::Lap12;
        } else if (results && same(column, "ラップ３")) {
            c.rule = Rule::Lap3;
        } else if (results && (same(column, "ゴール") || same(column, "中間記録") || same(column, "エントリータイム")
                               || same(column, "予選タイム"))) {
            c.rule = Rule::Time;
        } else if (same(name, "選手マスター") && same(column, "登録団体")) {
            c.rule = Rule::Federation;
            c.src = old->col(QStringLiteral("日水連コード"));
        } else if (programme && (same(column, "競技面") || same(column, "午前午後"))) {
            c.rule = Rule::Zero;
        }
        plan.push_back(c);
    }
    const int lapSlots[3] = {row.slot(QStringLiteral("ラップ１")), row.slot(QStringLiteral("ラップ２")),
                             row.slot(QStringLiteral("ラップ３"))};
    const QString missing = dao::ErrorText(dao::errItemNotFound);

    int idCounter = 1;
    const OldRows& from = *old;
    for (int r = 0;; ++r) {
        // The first row has gone across by itself, telling what is missing;
        // the rest go in one statement where nothing in them needs a row of its own.
        if (r == 1 && !settings && copyRestAtOnce(stored, *old, plan, row))
            break;
        if (r > 0 && !old->next())
            break;
        m_firstRow = r == 0;
        bool store = m_firstRow;
        row.clear();
        QString laps;
        if (m_view)
            m_view->progressValue(r + 1);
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
            auto copy = [&](int slot, int column) {
                if (slot < 0)
                    return fail(dao::errItemNotFound, missing);
                try {
                    row.putFrom(slot, from, column);
                } catch (const dao::DaoError& e) {
                    fail(e.number, e.description);
                }
            };
            switch (c.rule) {
            case Rule::Renumber: {
                const QVariant before = c.oldCol >= 0 ? from.value(c.oldCol) : QVariant();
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
                    copy(c.slot, c.src);
                break;
            case Rule::Lap12:
                if (c.oldCol < 0)
                    fail(dao::errItemNotFound, missing);
                else
                    laps += from.value(c.oldCol).toString();
                break;
            case Rule::Lap3:
                if (c.oldCol < 0) {
                    fail(dao::errItemNotFound, missing);
                } else {
                    laps += from.value(c.oldCol).toString();
                    const QString spread = funLapDBConv(1, laps, m_lapStep);
                    laps.clear();
                    for (int k = 0; k < 3; ++k)
                        put(lapSlots[k], spread.mid(k * 180, 180));
                }
                break;
            case Rule::Time:
                if (c.oldCol < 0)
                    fail(dao::errItemNotFound, missing);
                else if (from.isNull(c.oldCol))
                    fail(94, QStringLiteral("Null の使い方が不正です。"));
                else
                    put(c.slot, funTimeCnv(4, from.value(c.oldCol).toString()));
                break;
            case Rule::Federation:
                if (c.src < 0)
                    fail(dao::errItemNotFound, missing);
                else
                    put(c.slot, funNullCnv(from.value(c.src), ncFixedText, 5));
                break;
            case Rule::Zero:
                put(c.slot, 0);
                break;
            }
            if (!failed && (c.oldCol < 0 || !from.isNull(c.oldCol)))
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

bool Upgrade::copyRestAtOnce(const QString& stored, const OldRows& old, const std::vector<Col>& plan,
                             const RowBuilder& row)
{
    if (!m_attached || !old.statement() || old.tableName().isEmpty())
        return false;
    sqlite3* db = m_new.Handle();
    const auto& fields = row.fields();
    const QString from = QString::fromLatin1(kOldSchema) + QStringLiteral(".") + bracket(old.tableName());
    auto ref = [&](int column) { return QStringLiteral("o.") + bracket(old.columns()[column]); };

    // What a column not set in a row holds: the template's default.
    QHash<QString, QString> defaults;
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("PRAGMA main.table_info(") + bracket(stored) + QStringLiteral(")")).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* d = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
            defaults.insert(dao::FoldName(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))),
                            d ? QString::fromUtf8(d) : QStringLiteral("NULL"));
        }
        sqlite3_finalize(st);
    }

    QStringList targets, values, counts, renumbered;
    std::vector<Fit> fitRules;
    QStringList fitValues;
    auto mustFit = [&](int column, Fit f) {
        fitRules.push_back(std::move(f));
        fitValues << ref(column);
    };
    QHash<int, int> at;   // slot -> its place in targets
    auto assign = [&](int slot, const QString& expr) {
        if (at.contains(slot)) {
            values[at.value(slot)] = expr;
            return;
        }
        at.insert(slot, int(targets.size()));
        targets << bracket(fields[size_t(slot)].name);
        values << expr;
    };
    auto notNull = [&](int column) { return ref(column) + QStringLiteral(" IS NOT NULL"); };
    bool always = false;   // a column that counts for the store rule in every row
    // A column put without failing counts when the older row holds a value
    // in it, and in every row when the older table lacks it.
    auto countsUnlessMissing = [&](const Col& c) {
        if (c.oldCol < 0)
            always = true;
        else
            counts << notNull(c.oldCol);
    };
    int renumberColumns = 0;
    for (const Col& c : plan)
        renumberColumns += c.rule == Rule::Renumber ? 1 : 0;
    int renumberIndex = 0;
    qint64 renumberTop = 0;   // the largest field a renumbered column goes into
    QStringList laps;
    const int lapSlots[3] = {row.slot(QStringLiteral("ラップ１")), row.slot(QStringLiteral("ラップ２")),
                             row.slot(QStringLiteral("ラップ３"))};
    auto textChecked = [&](int column, int most) {
        if (!old.readsAsStored(column))
            return false;
        Fit f;
        f.text = true;
        f.most = most;
        mustFit(column, f);
        return true;
    };

    for (const Col& c : plan) {
        switch (c.rule) {
        case Rule::Renumber: {
            const int j = renumberIndex++;
            if (c.slot < 0)
                break;
            if (!intField(fields[size_t(c.slot)]))
                return false;
            renumberTop = std::max(renumberTop, intFieldMax(fields[size_t(c.slot)]));
            const QString id = QStringLiteral("((o.rowid - first.id) * %1 + %2)").arg(renumberColumns).arg(j + 1);
            assign(c.slot, id);
            renumbered << (c.oldCol < 0 ? QStringLiteral("1")
                                        : QStringLiteral("(%1 IS NULL OR %1 <> %2)").arg(ref(c.oldCol), id));
            break;
        }
        case Rule::FromEventNo:
        case Rule::Copy: {
            if (c.src < 0 || c.slot < 0)
                break;   // fails in every row: the column keeps its default and does not count
            const dao::FieldInfo& f = fields[size_t(c.slot)];
            Fit fit;
            fit.field = f;
            fit.readsAsStored = old.readsAsStored(c.src);
            mustFit(c.src, fit);
            assign(c.slot, ref(c.src));
            countsUnlessMissing(c);
            break;
        }
        case Rule::Lap12:
            if (c.oldCol < 0)
                break;
            if (!textChecked(c.oldCol, -1))
                return false;
            laps << ref(c.oldCol);
            counts << notNull(c.oldCol);
            break;
        case Rule::Lap3: {
            if (c.oldCol < 0)
                break;
            if (!textChecked(c.oldCol, -1))
                return false;
            laps << ref(c.oldCol);
            bool failed = false;
            for (int k = 0; k < 3; ++k) {
                if (lapSlots[k] < 0) {
                    failed = true;
                    continue;
                }
                if (!textField(fields[size_t(lapSlots[k])], 180))
                    return false;
                assign(lapSlots[k],
                       QStringLiteral("upgrade_laps(%1, %2, %3)").arg(m_lapStep).arg(k).arg(laps.join(QStringLiteral(", "))));
            }
            laps.clear();
            if (!failed)
                counts << notNull(c.oldCol);
            break;
        }
        case Rule::Time:
            if (c.oldCol < 0 || c.slot < 0)
                break;
            // A text of up to 8 characters converts to 8; a Null fails and keeps the default.
            if (!textField(fields[size_t(c.slot)], 8) || !textChecked(c.oldCol, 8))
                return false;
            assign(c.slot, QStringLiteral("CASE WHEN %1 IS NULL THEN %2 ELSE upgrade_time(%1) END")
                               .arg(ref(c.oldCol), defaults.value(dao::FoldName(fields[size_t(c.slot)].name),
                                                                  QStringLiteral("NULL"))));
            counts << notNull(c.oldCol);
            break;
        case Rule::Federation:
            if (c.src < 0 || c.slot < 0)
                break;
            if (!textField(fields[size_t(c.slot)], 5) || !textChecked(c.src, -1))
                return false;
            assign(c.slot, QStringLiteral("upgrade_federation(%1)").arg(ref(c.src)));
            countsUnlessMissing(c);
            break;
        case Rule::Zero:
            if (c.slot < 0)
                break;
            if (!intField(fields[size_t(c.slot)]))
                return false;
            assign(c.slot, QStringLiteral("0"));
            countsUnlessMissing(c);
            break;
        }
    }
    if (targets.isEmpty())
        return false;   // rows of defaults only: the row-by-row copy makes them
    const QString keep = always ? QStringLiteral("1") : counts.isEmpty() ? QStringLiteral("0") : counts.join(QStringLiteral(" OR "));
    const QString firstRow = QStringLiteral("(SELECT min(rowid) AS id FROM ") + from + QStringLiteral(") AS first");

    // Renumbering goes by the rows' places, which their rowids tell only
    // when they follow on without a gap.
    if (renumberColumns > 0) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT count(*), min(rowid), max(rowid) FROM ") + from).toUtf8();
        bool fits = false;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const qint64 n = sqlite3_column_int64(st, 0);
            fits = sqlite3_column_int64(st, 2) - sqlite3_column_int64(st, 1) + 1 == n && n * renumberColumns <= renumberTop;
        }
        sqlite3_finalize(st);
        if (!fits)
            return false;
    }

    // One pass: each row is looked at once, where it is kept or dropped and
    // counted; a value that would not go across as the row-by-row copy takes
    // it undoes the statement, and that copy goes on from the second row.
    RowNotes notes;
    notes.view = m_view;
    notes.db = db;
    sqlite3_create_function(db, "upgrade_note", 3, SQLITE_UTF8, &notes, noteFunction, nullptr, nullptr);
    sqlite3_create_function(db, "upgrade_fits", -1, SQLITE_UTF8, &fitRules, fitsFunction, nullptr, nullptr);
    // A whole row in one call, in parts where a table has more columns than a call takes.
    QStringList checks;
    constexpr int kPerCall = 100;
    for (qsizetype at = 0; at < fitValues.size(); at += kPerCall)
        checks << QStringLiteral("upgrade_fits(%1, %2)").arg(at).arg(QStringList(fitValues.mid(at, kPerCall)).join(u','));
    const QString insert =
        QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM %4 AS o, %5 "
                       "WHERE o.rowid > first.id AND upgrade_note(%6, %7, %8)")
            .arg(bracket(stored), targets.join(u','), values.join(u','), from, firstRow,
                 checks.isEmpty() ? QStringLiteral("1") : checks.join(QStringLiteral(" AND ")), keep,
                 renumbered.isEmpty() ? QStringLiteral("0") : renumbered.join(QStringLiteral(" + ")));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, insert.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_exec(db, "SAVEPOINT upgrade_rows", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const int rc = sqlite3_step(st);
    const qint64 inserted = sqlite3_changes64(db);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE || notes.refused) {
        sqlite3_exec(db, "ROLLBACK TO upgrade_rows; RELEASE upgrade_rows", nullptr, nullptr, nullptr);
        if (notes.cancelled)
            throw Cancel{};
        // Whatever stopped the statement, the rows go one by one, each met
        // as the row-by-row copy meets it.
        return false;
    }
    sqlite3_exec(db, "RELEASE upgrade_rows", nullptr, nullptr, nullptr);
    const qint64 total = notes.seen + 1;
    const qint64 dropped = notes.dropped;
    const qint64 newNumbers = notes.renumbered;
    // Rows the table's keys or rules turned away, as the row-by-row copy counts them.
    m_out.refusedRows += int(total - 1 - dropped - inserted);
    m_out.droppedRows += int(dropped);
    m_out.renumbered += int(newNumbers);
    return true;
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

void Upgrade::attachOlder()
{
    // Outside the work file's transaction, as attaching must be; without it
    // every table goes row by row.
    const QString path = m_old->sqlitePath();
    if (path.isEmpty())
        return;
    sqlite3* db = m_new.Handle();
    sqlite3_create_function(db, "upgrade_time", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, timeFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "upgrade_laps", -1, SQLITE_UTF8, &m_lapCache, lapsFunction, nullptr, nullptr);
    sqlite3_create_function(db, "upgrade_federation", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            federationFunction, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("ATTACH DATABASE ? AS ") + kOldSchema;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray file = QFile::encodeName(path);
        sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        m_attached = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
}

UpgradeOutcome Upgrade::run(const QString& templatePath)
{
    const QString meet = gstrMDBPath;
    // The open meet's handle is given up: the file is now held by the upgrade alone.
    subMDBClose();
    // The table list of this installation; without it the copy would carry
    // nothing and the swap would put an empty meet in the meet's place.
    gstrDBCheckPath = funPathJoin(gstrAppPath, QStringLiteral("DBCheck.ini"));
    m_list.emplace(gstrDBCheckPath, QStringLiteral("DBCHK"));
    const int tables = ToInteger(checkKey(QStringLiteral("TableCount")));
    if (tables <= 0) {
        m_out.error = QStringLiteral("DBCheck.iniが読めません。このシステムのインストールを確認してください。");
        return m_out;
    }
    // A meet already in the current layout is never copied over: the
    // conversions would take its laps, times and sessions for older forms.
    if (!funIsJetMeet(meet) && layoutIsCurrent(meet)) {
        m_out.result = UpgradeResult::Current;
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
    if (!work.ok()) {
        m_out.error = writeFault(meet, work.error());
        return m_out;
    }
    WorkFile::CopyFault copyFault;
    QString err;
    if (!work.copyFrom(templatePath, &err, &copyFault)) {
        m_out.error = copyFault.reading ? QStringLiteral("作業ファイルを作成できません。") + err
                                        : writeFault(meet, copyFault.number);
        return m_out;
    }
    try {
        m_new = m_ws.OpenDatabase(work.path(), true, false);
        attachOlder();
        // One transaction over the work file: nothing of it counts until the swap.
        // Deferred: an immediate start would also lock the attached older
        // file for writing, which its own connection holds.
        if (sqlite3_exec(m_new.Handle(), m_attached ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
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
            } catch (const dao::DaoError& e) {
                // A damaged page stops the run: passing the table over would
                // put a meet without its rows in the meet's place.
                if (e.number == kDamagedFile || e.number == dao::errNotADatabase)
                    throw Damaged{};
                // So does a write the work file could not take.
                if (isWriteFailure(e))
                    throw;
                // A table that cannot be reached is passed over; the others are carried.
            }
        }
        afterCopy();
        if (sqlite3_exec(m_new.Handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw dao::DaoError(dao::errDiskOrNetwork, dao::ErrorText(dao::errDiskOrNetwork));

        // The copy must pass the layout check before it may take the meet's place.
        // The check is of the work file alone: the older file, only read, is
        // let go first, and a damaged page met in it has already stopped the run.
        if (m_attached) {
            const QByteArray detach = QByteArray("DETACH DATABASE ") + kOldSchema;
            sqlite3_exec(m_new.Handle(), detach.constData(), nullptr, nullptr, nullptr);
            m_attached = false;
        }
        const QString fault = m_new.QuickCheck();
        gdbMeet = m_new;
        const int16_t check = funDBCheck();
        gdbMeet = dao::Database();
        m_new.Close();
        if (!fault.isEmpty() || check != kDBCurrent) {
            m_out.error = kNotCurrent;
            return m_out;
        }
        m_old->replaceWith(work.path());
        work.release();
    } catch (const Damaged&) {
        if (m_new.IsOpen())
            m_new.Close();
        m_out.error = kNotCurrent;
        return m_out;
    } catch (const Cancel&) {
        gdbMeet = dao::Database();
        if (m_new.IsOpen())
            m_new.Close();
        m_out.result = UpgradeResult::Cancelled;
        return m_out;
    } catch (const dao::DaoError& e) {
        // Read before the work file's connection closes.
        const int sysErr = isWriteFailure(e) ? writeFailureNumber(m_new, e) : 0;
        gdbMeet = dao::Database();
        if (m_new.IsOpen())
            m_new.Close();
        if (isWriteFailure(e))
            m_out.error = writeFault(meet, sysErr);
        else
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
