#include "core/db/meetdb.h"
#include "core/db/layoutcheck.h"
#include "core/text/errbox.h"

#include "core/app/appstate.h"
#include "core/db/schema.h"
#include "platform/db/filehold.h"
#include "core/config/inifile.h"
#include "core/text/numconv.h"
#include "platform/ui/msgbox.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <map>
#include <utility>

dao::Workspace* gwsMeet = nullptr;
dao::Database gdbMeet;
QString gstrDBCheckPath;
int16_t gintDBCheckCount[2] = {0, 0};

namespace {

std::map<int, std::function<void()>>& hooks()
{
    static std::map<int, std::function<void()>> h;
    return h;
}

int readCheckCount(const QString& key)
{
    return ToInteger(GetProfileEx(gstrDBCheckPath, QStringLiteral("DBCHK"), key));
}

// Earlier builds of this program wrote some text columns narrower, or
// without the engine's text rules: every column the schema lists for the
// table must be there, and a text column must have the size and the
// collation the schema gives it now.
bool funColumnsCurrent(dao::Database& db, const dao::TableDef& def)
{
    const schema::Table* t = schema::findTable(def.Name());
    if (!t)
        return true;
    QHash<QString, const dao::FieldInfo*> have;
    for (const dao::FieldInfo& f : def.Fields())
        have.insert(dao::FoldName(f.name), &f);
    for (const schema::Column& want : t->columns) {
        const dao::FieldInfo* f = have.value(dao::FoldName(want.name));
        if (!f)
            return false;
        if (want.type != schema::ColType::Text)
            continue;
        if (f->type != dao::dbText || f->size != want.size)
            return false;
        if (dao::ColumnCollation(db, def.Name(), f->name).compare(QLatin1String("JET"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

int addMeetOpenedHook(std::function<void()> hook)
{
    static int next = 0;
    hooks().emplace(++next, std::move(hook));
    return next;
}

void removeMeetOpenedHook(int id)
{
    hooks().erase(id);
}

void RollbackMeet() noexcept
{
    try {
        if (gwsMeet && gwsMeet->TransactionLevel() > 0)
            gwsMeet->Rollback();
    } catch (const std::exception&) {
    }
}

void subMDBClose()
{
    if (gdbMeet.IsOpen())
        gdbMeet.Close();
    gdbMeet = dao::Database();
}

bool funMDBOpen(const QString& path, bool exclusive)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    if (info.isDir()) {
        // A folder in the meet file's place is told, not passed over.
        ShowErrBox(QStringLiteral("funMDBOpen"), dao::errCannotOpenFile, dao::ErrorText(dao::errCannotOpenFile, path),
                   QStringLiteral("DAO.Workspace"));
        return false;
    }

    // One meet at a time: the handle of the meet open before is given up first,
    // also so that an exclusive reopen of the same file is not refused by ourselves.
    subMDBClose();
    try {
        gwsMeet = &dao::DefaultWorkspace();
        dao::Database db = gwsMeet->OpenDatabase(path, exclusive, false);
        // Reading the table list proves the file is a database the engine can use.
        db.TableDefNames();
        // A meet with damaged pages is refused before anything is written into it.
        const QString fault = db.QuickCheck();
        if (!fault.isEmpty()) {
            db.Close();
            throw dao::DaoError(3049, dao::ErrorText(3049, info.fileName()), QStringLiteral("DAO.Workspace"), fault);
        }
        gdbMeet = db;
    } catch (const dao::DaoError& e) {
        subMDBClose();
        // The checks after the open are part of opening: a lock met there
        // is told as the open's own refusal.
        const dao::DaoError shown = dao::OpenRefusal(e, info.fileName());
        ShowErrBox(QStringLiteral("funMDBOpen"), shown.number, shown.description, shown.source);
        return false;
    }
    for (auto& [id, hook] : hooks())
        hook();
    return true;
}

namespace {

const QString kListFault = QStringLiteral("DBCheck.iniが読めません。このシステムのインストールを確認してください。");

// Reads the table count of DBCheck.ini into gintDBCheckCount (0); false when
// the list is missing or empty.
bool funReadCheckList()
{
    gstrDBCheckPath = funPathJoin(gstrAppPath, QStringLiteral("DBCheck.ini"));
    gintDBCheckCount[0] = 0;
    gintDBCheckCount[1] = 0;
    const QFileInfo ini(gstrDBCheckPath);
    if (!ini.isFile() || !ini.isReadable())
        return false;
    const int tableCount = readCheckCount(QStringLiteral("TableCount"));
    gintDBCheckCount[0] = int16_t(tableCount);
    return tableCount > 0;
}

// Numbers, texts and the rest: a column the program reads as one must not
// hold the other (widths of whole numbers may differ between layouts).
int kindOf(dao::DataType t)
{
    switch (t) {
    case dao::dbBoolean:
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong: return 1;
    case dao::dbCurrency:
    case dao::dbSingle:
    case dao::dbDouble: return 2;
    case dao::dbText:
    case dao::dbMemo: return 3;
    case dao::dbDate: return 4;
    }
    return 0;
}

bool kindFits(schema::ColType want, dao::DataType have)
{
    const int k = kindOf(have);
    switch (want) {
    case schema::ColType::Boolean:
    case schema::ColType::Integer:
    case schema::ColType::Long: return k == 1;
    case schema::ColType::Double: return k == 1 || k == 2;
    case schema::ColType::Text: return k == 3;
    }
    return false;
}

// Which layout a table of the file has by its column names: every column the
// list names for it (current), or every column of the 4.6 layout and only
// later ones missing (older). A table lacking a column that every layout
// has fits none of them: the upgrade would carry an empty table in its place.
struct TableFit {
    int16_t layout = kDBCurrent;
    QString fault;
};

TableFit funTableFit(const ProfileExSection& list, const QString& key, int fields, const dao::TableDef& def)
{
    QSet<QString> have;
    for (const dao::FieldInfo& f : def.Fields())
        have.insert(dao::FoldName(f.name));
    QStringList lacking;
    int firstLacking = 0;
    for (int m = 1; m <= fields; ++m) {
        const QString column = list.value(key + QStringLiteral("FieldName") + QString::number(m));
        // A list without the column names tells only the count.
        if (column.trimmed().isEmpty())
            return {};
        if (have.contains(dao::FoldName(column)))
            continue;
        if (lacking.isEmpty())
            firstLacking = m;
        lacking << column;
    }
    if (lacking.isEmpty())
        return {};
    // A list without the older layout cannot tell an older table from another.
    const QString oldCount = list.value(key + QStringLiteral("Oldcount"));
    if (oldCount.trimmed().isEmpty())
        return {kDBOlder, QString()};
    const int old = ToInteger(oldCount);
    if (old > 0 && firstLacking > old)
        return {kDBOlder, QString()};
    return {kDBUnusable,
            QStringLiteral("%1の列「%2」%3がありません。")
                .arg(def.Name(), lacking.first(),
                     lacking.size() > 1 ? QStringLiteral("ほか%1列").arg(lacking.size() - 1) : QString())};
}

} // namespace

int16_t funLayoutCheck(dao::Database& db, QString* fault)
{
    fault->clear();
    if (!funReadCheckList()) {
        *fault = kListFault;
        return kDBUnusable;
    }
    const int tableCount = gintDBCheckCount[0];
    try {
        // Views and triggers would run SQL of the file's own whenever the
        // program reads or writes the tables they stand on.
        QStringList foreign = dao::ForeignObjects(db);
        // Each named by its kind in the operator's words.
        for (QString& f : foreign) {
            static const std::pair<QString, QString> kinds[] = {
                {QStringLiteral("view "), QStringLiteral("ビュー ")},
                {QStringLiteral("trigger "), QStringLiteral("トリガー ")},
                {QStringLiteral("virtual table "), QStringLiteral("仮想テーブル ")}};
            for (const auto& [kind, word] : kinds)
                if (f.startsWith(kind)) {
                    f = word + f.mid(kind.size());
                    break;
                }
        }
        if (!foreign.isEmpty()) {
            *fault = QStringLiteral("大会データにない定義（ビュー・トリガー）があります：")
                     + QStringList(foreign.mid(0, 3)).join(QStringLiteral("、"))
                     + (foreign.size() > 3 ? QStringLiteral(" ほか%1件").arg(foreign.size() - 3) : QString());
            return kDBUnusable;
        }
        // A file without the meet's own settings (an empty file, another
        // program's database) is no meet of any layout.
        if (!db.HasTable(QStringLiteral("大会設定"))) {
            *fault = QStringLiteral("大会設定がありません。");
            return kDBUnusable;
        }
        {
            dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [大会設定]"), dao::dbOpenForwardOnly);
            if (rs.Value(0).toLongLong() < 1) {
                *fault = QStringLiteral("大会設定に行がありません。");
                return kDBUnusable;
            }
        }
        // Columns the program knows under their names must hold what it reads from them.
        for (const schema::Table& t : schema::meetTables()) {
            if (!db.HasTable(t.name))
                continue;
            const dao::TableDef def = db.TableDefs(t.name);
            for (const dao::FieldInfo& f : def.Fields()) {
                const schema::Column* want = t.column(f.name);
                if (want && !kindFits(want->type, f.type)) {
                    *fault = QStringLiteral("%1の列「%2」の型が違います。").arg(def.Name(), f.name);
                    return kDBUnusable;
                }
            }
        }
    } catch (const dao::DaoError& e) {
        *fault = e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")");
        return kDBUnusable;
    }

    const ProfileExSection list(gstrDBCheckPath, QStringLiteral("DBCHK"));
    bool older = false;
    for (int i = 1; i <= tableCount; ++i) {
        const QString key = QStringLiteral("Table") + QString::number(i);
        const QString name = list.value(key + QStringLiteral("Name"));
        const int fields = ToInteger(list.value(key + QStringLiteral("Fieldcount")));
        gintDBCheckCount[1] = int16_t(fields);
        try {
            // A table an older layout lacks is made by the upgrade.
            if (name.trimmed().isEmpty() || !db.HasTable(name)) {
                older = true;
                continue;
            }
            const dao::TableDef def = db.TableDefs(name);
            const TableFit fit = funTableFit(list, key, fields, def);
            if (fit.layout == kDBUnusable) {
                *fault = fit.fault;
                return kDBUnusable;
            }
            // The table's definition counts its columns: an empty table is not an older layout.
            if (fit.layout == kDBOlder || int(def.Fields().size()) < fields || !funColumnsCurrent(db, def))
                older = true;
        } catch (const dao::DaoError&) {
            older = true;
        }
    }
    return older ? kDBOlder : kDBCurrent;
}

int16_t funDBCheck()
{
    if (!funReadCheckList()) {
        ui::MsgBox(QStringLiteral("[funDBCheck:") + kListFault, ui::vbCritical);
        return kDBUnusable;
    }
    if (!gdbMeet.IsOpen())
        return kDBOlder;
    QString fault;
    const int16_t layout = funLayoutCheck(gdbMeet, &fault);
    if (layout == kDBUnusable) {
        // Neither upgraded nor written: the operator is told what the file is.
        ui::MsgBox(QFileInfo(gdbMeet.Name()).fileName() + QStringLiteral("は大会データとして読めないファイルです。\r") + fault,
                   ui::vbCritical);
        return kDBUnusable;
    }
    if (layout == kDBOlder)
        return kDBOlder;
    // Without the lock table no save could be serialised with other terminals.
    return subMakeAccessTable() ? kDBCurrent : kDBUnusable;
}

QString funMeetFileFault(const QString& path)
{
    try {
        dao::Workspace ws;
        dao::Database db = ws.OpenDatabase(path, false, true);
        QString fault;
        // The engine's account of damaged pages means nothing to the
        // operator: the file is told as damaged, as at the open.
        if (!db.QuickCheck().isEmpty())
            fault = dao::ErrorText(3049, QFileInfo(path).fileName()) + QStringLiteral("(3049)");
        else
            funLayoutCheck(db, &fault);
        db.Close();
        return fault;
    } catch (const dao::DaoError& e) {
        return e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")");
    }
}

bool subMakeAccessTable()
{
    const schema::Table& t = schema::accessTable();
    try {
        if (gdbMeet.HasTable(t.name))
            return true;
        dao::TableDef def(t.name);
        for (const schema::Column& c : t.columns)
            def.CreateField(c.name, schema::daoType(c.type), c.size);
        for (const schema::Index& ix : t.indexes)
            def.CreateIndex(ix.name, ix.columns, ix.primary, ix.unique);
        gdbMeet.AppendTableDef(def);
        return true;
    } catch (const dao::DaoError& e) {
        // Another terminal made it between our look and our append.
        if (e.number == dao::errTableExists || e.number == dao::errDatabaseExists)
            return true;
        ui::MsgBox(e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")"), ui::vbOKOnly);
        return false;
    }
}

void SubTableClear(const QString& tableName)
{
    // Only a table of this meet is named in the statement, under its stored name.
    const QString stored = gdbMeet.TableName(tableName);
    if (stored.isEmpty())
        throw dao::DaoError(dao::errTableNotFound, dao::ErrorText(dao::errTableNotFound, tableName));
    gdbMeet.Execute(QStringLiteral("DELETE FROM [") + stored + QStringLiteral("]"), dao::dbFailOnError);
}

int32_t funRecCount(dao::Recordset& rs)
{
    try {
        const bool hasRow = !rs.IsEOF() && !rs.IsBOF();
        const qint64 mark = hasRow ? rs.Bookmark() : 0;
        int32_t n = 0;
        try {
            rs.MoveFirst();
        } catch (const dao::DaoError& e) {
            if (e.number == dao::errNoCurrentRecord)
                return 0;
            throw;
        }
        while (!rs.IsEOF()) {
            ++n;
            rs.MoveNext();
        }
        if (hasRow) {
            try {
                rs.SetBookmark(mark);
            } catch (const dao::DaoError&) {
            }
        }
        return n;
    } catch (const dao::DaoError&) {
        return -1;
    }
}
