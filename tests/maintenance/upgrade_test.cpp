#include "maintenance/frmDBUpDate.h"
#include "maintenance/upgrade.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "core/db/schema.h"
#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"
#include "support/programfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using maintenance::UpgradeResult;

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct Recorder : maintenance::IUpgradeView {
    QStringList lines;
    QStringList statuses;
    std::function<void()> onYield;
    void status(const QString& t) override { statuses << t; }
    void progressRange(int, int) override {}
    void progressValue(int) override {}
    void addLine(const QString& l) override { lines << l; }
    void yield() override
    {
        if (onYield)
            onYield();
    }
};

// An older meet file of the 4.6 layout, written as SQLite: every table of
// that layout with its 4.6 columns only, and the point settings in SWPSYS
// and SWPSET.
class OlderMeet {
public:
    OlderMeet()
    {
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("Swim03.mdb"));
        dao::Database db = dao::CreateDatabase(m_path);
        for (const schema::Table& t : schema::meetTables()) {
            if (!t.old || !t.inTemplate)
                continue;
            dao::TableDef def(t.name);
            for (const schema::Column& c : t.columns)
                if (c.old)
                    def.CreateField(c.name, schema::daoType(c.type), c.size);
            db.AppendTableDef(def);
        }
        m_db = db;
    }
    ~OlderMeet()
    {
        if (m_db.IsOpen())
            m_db.Close();
    }
    void insert(const QString& table, const schema::Row& row)
    {
        QStringList cols, marks;
        dao::Params p;
        for (const auto& [c, v] : row) {
            cols << QStringLiteral("[") + c + QStringLiteral("]");
            marks << QStringLiteral("?");
            p.add(v);
        }
        m_db.Execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                         .arg(table, cols.join(u','), marks.join(u',')),
                     p);
    }
    void addColumn(const QString& table, const QString& column)
    {
        dao::FieldInfo f;
        f.name = column;
        f.type = dao::dbInteger;
        m_db.AppendField(table, f);
    }
    void close() { m_db.Close(); }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    dao::Database m_db;
};

QVariant scalarOf(const QString& path, const QString& sql, const QVariantList& params = {})
{
    dao::Workspace ws;
    dao::Database db = ws.OpenDatabase(path, false, true);
    dao::Params p;
    for (const QVariant& v : params)
        p.add(v);
    QVariant out;
    {
        dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, p);
        out = rs.IsEOF() ? QVariant() : rs.Value(0);
    }
    db.Close();
    return out;
}

QString lap(const QString& t)
{
    return t.rightJustified(8) + QLatin1Char(' ');
}

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        subUseScratchProgramFolder();
        subMDBClose();
        maintenance::gintDBUpdating = -1;
    }
    void TearDown() override
    {
        subMDBClose();
        maintenance::gintDBUpdating = 0;
    }
    maintenance::UpgradeOutcome upgrade(const OlderMeet& m, Recorder* view)
    {
        gstrDBFolder = m.folder();
        gstrMDBPath = m.path();
        int16_t mode = 1;
        return maintenance::subDBUpdate(mode, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), view);
    }
    // The settings row and swimmers 1 .. n.
    static void addSwimmers(OlderMeet& m, int n)
    {
        m.insert(QStringLiteral("大会設定"), {{"大会名１", "旧大会"}});
        for (int i = 1; i <= n; ++i)
            m.insert(QStringLiteral("選手マスター"), {{"選手番号", i}, {"氏名", QStringLiteral("選手%1").arg(i)}});
    }
    // The upgrade window for the meet as meet number 03, not yet shown.
    static frmDBUpDate* upgradeWindow(const OlderMeet& m)
    {
        gstrDBFolder = m.folder();
        gstrMDBPath = m.path();
        maintenance::gstrUpdMeetNo = QStringLiteral("03");
        maintenance::gintDBUpdating = 0;
        return new frmDBUpDate;
    }
    static QStringList folderFiles(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

TEST_F(UpgradeTest, FourSixLayoutIsCarriedAndConverted)
{
    OlderMeet m;
    // タッチ板 2: the older laps are kept every 100 m; a layout after 4.6 with
    // FLDB 4 / FLDD 1 in its settings picks SWPSET.FLDL.
    m.addColumn(QStringLiteral("大会設定"), QStringLiteral("FLDB"));
    m.addColumn(QStringLiteral("大会設定"), QStringLiteral("FLDD"));
    m.insert(QStringLiteral("大会設定"), {{"大会名１", "旧大会"}, {"タッチ板", 2}, {"プール", 1}, {"FLDB", 4}, {"FLDD", 1}});
    m.insert(QStringLiteral("mt1000"), {{"D0150", 2}});
    m.insert(QStringLiteral("SWPSYS"), {{"FLDB", 4}, {"FLDC", 2}, {"FLDD", 1}, {"FLDE", 0}, {"FLDF", QVariant()}});
    m.insert(QStringLiteral("SWPSET"), {{"FLDA", 7}, {"FLDB", 3}, {"FLDC", 0}, {"FLDL", -1}, {"FLDK", 0}});
    m.insert(QStringLiteral("SWPSET"), {{"FLDA", 99}, {"FLDB", 5}, {"FLDL", -1}});   // no such event
    m.insert(QStringLiteral("プログラム"), {{"UID", 501}, {"競技番号", 7}, {"性別", 1}, {"種目", "自由形"}, {"距離", "100m"}});
    m.insert(QStringLiteral("プログラム"), {{"UID", 502}, {"競技番号", 9}, {"性別", 2}, {"種目", "背泳ぎ"}, {"距離", "50m"}});
    const QString laps = lap(QStringLiteral("1:02.34")) + lap(QStringLiteral("2:10.0#")) + lap(QStringLiteral("99:99.99"));
    m.insert(QStringLiteral("記録マスター"), {{"UID", 501}, {"競技番号", 7}, {"組", 1}, {"水路", 4}, {"選手番号", 11},
                                           {"ゴール", " 3:20.0+"}, {"ラップ１", laps}, {"ラップ２", ""}, {"ラップ３", ""}});
    m.insert(QStringLiteral("記録マスター"), {{"UID", 502}, {"競技番号", 9}, {"組", 1}, {"水路", 5}, {"選手番号", 12},
                                           {"ゴール", "99:99.99"}, {"ラップ１", QStringLiteral(" １:05.0#　")}});
    for (int l : {5, 9, 12})
        m.insert(QStringLiteral("プールコンディション"), {{"lUID", l}, {"天気", "晴"}});
    // A later row whose every listed column is Null is not carried.
    m.insert(QStringLiteral("プールコンディション"), {{"lUID", QVariant()}});
    m.insert(QStringLiteral("選手マスター"), {{"選手番号", 11}, {"氏名", "山田太郎"}, {"日水連コード", "1234567890"}});
    m.insert(QStringLiteral("選手マスター"), {{"選手番号", 12}, {"氏名", "鈴木花子"}, {"日水連コード", QVariant()}});
    m.close();

    Recorder view;
    const auto out = upgrade(m, &view);
    ASSERT_EQ(out.result, UpgradeResult::Done) << out.error.toStdString();
    EXPECT_EQ(out.droppedRows, 1);
    EXPECT_GE(out.renumbered, 3);

    const QString p = m.path();
    // Identifiers: event numbers for the programme and the results, 1, 2, 3 elsewhere.
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT COUNT(*) FROM プログラム WHERE UID = 競技番号")).toInt(), 2);
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT UID FROM 記録マスター WHERE 水路 = 4")).toInt(), 7);
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT group_concat(lUID) FROM プールコンディション")).toString(),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT COUNT(*) FROM プログラム WHERE 競技面 = 0 AND 午前午後 = 0")).toInt(), 2);
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT D0150 FROM mt1000")).toInt(), 9);
    // Laps every 100 m move to slots 4, 8 and 12; the mark in the 8th place becomes 0.
    const QString spread = scalarOf(p, QStringLiteral("SELECT ラップ１ FROM 記録マスター WHERE 水路 = 4")).toString();
    ASSERT_EQ(spread.size(), 180);
    EXPECT_EQ(spread.mid(3 * 9, 9), lap(QStringLiteral("1:02.34")));
    EXPECT_EQ(spread.mid(7 * 9, 9), lap(QStringLiteral("2:10.00")));
    EXPECT_EQ(spread.mid(11 * 9, 9), QString(9, u' '));
    EXPECT_EQ(spread.left(27), QString(27, u' '));
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT ゴール FROM 記録マスター WHERE 水路 = 4")).toString(),
              QStringLiteral(" 3:20.00"));
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT ゴール FROM 記録マスター WHERE 水路 = 5")).toString(), QString(8, u' '));
    // A later row's full-width lap converts too, keeping the ninth character of its slot.
    const QString wide = scalarOf(p, QStringLiteral("SELECT ラップ１ FROM 記録マスター WHERE 水路 = 5")).toString();
    ASSERT_EQ(wide.size(), 180);
    EXPECT_EQ(wide.mid(3 * 9, 9), QStringLiteral(" 1:05.00　"));
    EXPECT_EQ(wide.left(27) + wide.mid(36), QString(171, u' '));
    // 登録団体 from the federation code; a Null code gives blanks.
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT 登録団体 FROM 選手マスター WHERE 選手番号 = 11")).toString(),
              QStringLiteral("12345"));
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT 登録団体 FROM 選手マスター WHERE 選手番号 = 12")).toString(),
              QStringLiteral("     "));
    // Point options move into the settings (0 and Null read as 1) and the programme.
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT FLDB || FLDC || FLDD || FLDE || FLDF FROM 大会設定")).toString(),
              QStringLiteral("42111"));
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT Point FROM プログラム WHERE 競技番号 = 7")).toInt(), 3);
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT 計算 FROM プログラム WHERE 競技番号 = 7")).toInt(), -1);
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT 大会名１ FROM 大会設定")).toString(), QStringLiteral("旧大会"));
    EXPECT_EQ(scalarOf(p, QStringLiteral("SELECT COUNT(*) FROM 大会設定")).toInt(), 1);

    // One line per column the older table lacked, from its first row only.
    EXPECT_EQ(view.lines.count(QStringLiteral("プログラム,競技面を追加")), 1);
    EXPECT_TRUE(view.statuses.contains(QStringLiteral("記録マスターをチェック中‥‥‥")));

    // The file now passes the layout check, and no work file is left beside it.
    ASSERT_TRUE(funMDBOpen(p, false));
    EXPECT_EQ(funDBCheck(), kDBCurrent);
    subMDBClose();
    EXPECT_EQ(folderFiles(m.folder()), QStringList{QStringLiteral("Swim03.mdb")});
}

// The rows after a table's first go across in one statement; a value that
// the new column cannot take makes the table go row by row, where it fails
// that column alone. Either way each row comes out as the rules make it.
TEST_F(UpgradeTest, LaterRowsComeOutAsTheRulesMakeThemInBulkOrRowByRow)
{
    struct Variant {
        const char* name;
        bool unfit;      // 組 too large for its column
        bool longTime;   // a ゴール of nine characters
    };
    for (const Variant& v : {Variant{"every value fits", false, false},
                             Variant{"a number too large for its column", true, false},
                             Variant{"a time text too long", false, true}}) {
        SCOPED_TRACE(v.name);
        const bool unfit = v.unfit, longTime = v.longTime;
        OlderMeet m;
        m.insert(QStringLiteral("大会設定"), {{"大会名１", "旧大会"}, {"タッチ板", 1}});
        const QString laps = lap(QStringLiteral("30.12")) + lap(QStringLiteral("1:02.3#"));
        m.insert(QStringLiteral("記録マスター"), {{"UID", 1}, {"競技番号", 7}, {"組", 1}, {"水路", 3}, {"選手番号", 11},
                                               {"ゴール", " 1:02.34"}});
        m.insert(QStringLiteral("記録マスター"), {{"UID", 2}, {"競技番号", 7}, {"組", unfit ? 70000 : 2}, {"水路", 4},
                                               {"選手番号", 12}, {"ゴール", QVariant()}, {"ラップ１", laps}});
        m.insert(QStringLiteral("記録マスター"), {{"UID", 3}, {"競技番号", 8}, {"組", 1}, {"水路", 5}, {"選手番号", 13},
                                               {"ゴール", "   59.9+"}});
        m.insert(QStringLiteral("記録マスター"), {{"UID", QVariant()}});   // every listed column Null: not carried
        for (int i = 1; i <= 3; ++i)
            m.insert(QStringLiteral("選手マスター"),
                     {{"選手番号", i}, {"氏名", QStringLiteral("選手%1").arg(i)},
                      {"日水連コード", i == 2 ? QVariant() : QVariant(QStringLiteral("4321%1000000").arg(i))}});
        m.close();
        if (longTime) {
            // Older files were not held to the column widths of this layout.
            sqlite3* h = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(m.path()).constData(), &h), SQLITE_OK);
            dao::RegisterTextRules(h);
            EXPECT_EQ(sqlite3_exec(h, "PRAGMA ignore_check_constraints = 1; "
                                      "UPDATE 記録マスター SET ゴール = '   59.9+ ' WHERE 選手番号 = 13",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(h);
        }

        const auto out = upgrade(m, nullptr);
        ASSERT_EQ(out.result, UpgradeResult::Done) << out.error.toStdString();
        EXPECT_EQ(out.droppedRows, 1);
        const QString p = m.path();
        auto text = [&](const char* sql) { return scalarOf(p, QString::fromUtf8(sql)).toString(); };
        // In the older order; UID from the event number; the unfit 組 keeps the new row's Null.
        EXPECT_EQ(text("SELECT group_concat(選手番号 || ':' || UID || ':' || ifnull(組, '-'), ' ') FROM "
                       "(SELECT * FROM 記録マスター ORDER BY rowid)"),
                  unfit ? QStringLiteral("11:7:1 12:7:- 13:8:1") : QStringLiteral("11:7:1 12:7:2 13:8:1"));
        // A Null time, or one longer than the column once converted, fails
        // and keeps the new row's value; the others convert.
        EXPECT_EQ(text("SELECT group_concat(ifnull(ゴール, '-'), '|') FROM (SELECT * FROM 記録マスター ORDER BY rowid)"),
                  longTime ? QStringLiteral(" 1:02.34|-|-") : QStringLiteral(" 1:02.34|-|   59.90"));
        // Laps every 50 m move to slots 2 and 4, the mark in the 8th place becoming 0.
        const QString spread = text("SELECT ラップ１ FROM 記録マスター WHERE 選手番号 = 12");
        ASSERT_EQ(spread.size(), 180);
        EXPECT_EQ(spread.left(36), QString(9, u' ') + lap(QStringLiteral("30.12")) + QString(9, u' ')
                                       + lap(QStringLiteral("1:02.30")));
        EXPECT_EQ(text("SELECT ラップ２ || ラップ３ FROM 記録マスター WHERE 選手番号 = 12"), QString(360, u' '));
        EXPECT_EQ(text("SELECT ラップ１ FROM 記録マスター WHERE 選手番号 = 13"), QString());
        EXPECT_EQ(text("SELECT group_concat(登録団体, '|') FROM (SELECT * FROM 選手マスター ORDER BY rowid)"),
                  QStringLiteral("43211|     |43213"));
    }
}

TEST_F(UpgradeTest, EarlierBuildsNarrowOrCaseSensitiveColumnsAreAnOlderLayout)
{
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "narrow 新記録電光マーク" : "no text collation");
        TempMeet meet(4);
        ASSERT_TRUE(meet.ok());
        meet.addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"));
        meet.exec(QStringLiteral("INSERT INTO 選手マスター (選手番号, 氏名, カナ) VALUES (1, 'abc', 'ABC')"));
        const QString path = meet.path();
        subMDBClose();
        // Rebuild one table the way an earlier build declared it.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
        dao::RegisterTextRules(h);
        char* sql = nullptr;
        QByteArray ddl;
        {
            sqlite3_stmt* st = nullptr;
            const char* table = variant == 0 ? "記録マスター" : "選手マスター";
            sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE name = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            ddl = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            QString d = QString::fromUtf8(ddl);
            if (variant == 0) {
                const int at = d.indexOf(QStringLiteral("[新記録電光マーク]"));
                ASSERT_GE(at, 0);
                const int end = d.indexOf(u',', at);
                d.replace(at, end - at, QStringLiteral("[新記録電光マーク] VARCHAR(10) COLLATE JET CHECK(length([新記録電光マーク]) <= 10)"));
            } else {
                d.replace(QStringLiteral(" COLLATE JET"), QString());
            }
            const QByteArray t = QByteArray(table);
            const QByteArray script = "BEGIN; ALTER TABLE [" + t + "] RENAME TO old_t; " + d.toUtf8()
                + "; INSERT INTO [" + t + "] SELECT * FROM old_t; DROP TABLE old_t; COMMIT;";
            ASSERT_EQ(sqlite3_exec(h, script.constData(), nullptr, nullptr, &sql), SQLITE_OK) << (sql ? sql : "");
        }
        sqlite3_close(h);

        ASSERT_TRUE(funMDBOpen(path, false));
        EXPECT_EQ(funDBCheck(), kDBOlder);
        subMDBClose();
        gstrDBFolder = meet.folder();
        gstrMDBPath = path;
        int16_t mode = 1;
        Recorder view;
        const auto out = maintenance::subDBUpdate(mode, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), &view);
        ASSERT_EQ(out.result, UpgradeResult::Done) << out.error.toStdString();
        ASSERT_TRUE(funMDBOpen(path, false));
        EXPECT_EQ(funDBCheck(), kDBCurrent);
        // The text rules are back: names compare without letter case.
        EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM 選手マスター WHERE 氏名 = 'ABC'")).toInt(), 1);
        EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM プログラム")).toInt(), 1);
        subMDBClose();
    }
}

TEST_F(UpgradeTest, CancelAndRefusalsLeaveTheMeetAsItWas)
{
    OlderMeet m;
    addSwimmers(m, 30);
    m.close();
    const QByteArray before = fileHash(m.path());

    // 終了 pressed during the copy.
    Recorder view;
    int rows = 0;
    view.onYield = [&] {
        if (++rows == 5)
            maintenance::gintDBUpdating = 0;
    };
    auto out = upgrade(m, &view);
    EXPECT_EQ(out.result, UpgradeResult::Cancelled);
    EXPECT_EQ(fileHash(m.path()), before);
    EXPECT_EQ(folderFiles(m.folder()), QStringList{QStringLiteral("Swim03.mdb")});

    // Another terminal has the meet open: the upgrade does not start.
    maintenance::gintDBUpdating = -1;
    {
        dao::Workspace other;
        dao::Database held = other.OpenDatabase(m.path(), false, false);
        out = upgrade(m, nullptr);
        held.Close();
    }
    EXPECT_EQ(out.result, UpgradeResult::Failed);
    EXPECT_TRUE(out.error.contains(QStringLiteral("使用中"))) << out.error.toStdString();
    EXPECT_EQ(fileHash(m.path()), before);

    // A damaged page in an older table stops the upgrade instead of leaving
    // that table's rows behind.
    {
        QTemporaryDir copyDir;
        const QString damaged = QDir(copyDir.path()).filePath(QStringLiteral("Swim03.mdb"));
        ASSERT_TRUE(QFile::copy(m.path(), damaged));
        QFile::setPermissions(damaged, QFile::ReadOwner | QFile::WriteOwner);
        int root = 0, pageSize = 0;
        {
            sqlite3* h = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(damaged).constData(), &h), SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                  "WHERE name = '選手マスター'", -1, &st, nullptr);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            root = sqlite3_column_int(st, 0);
            pageSize = sqlite3_column_int(st, 1);
            sqlite3_finalize(st);
            sqlite3_close(h);
        }
        ASSERT_GT(root, 1);
        {
            QFile f(damaged);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
            ASSERT_EQ(f.write(QByteArray(pageSize, char(0xFF))), pageSize);
        }
        const QByteArray damagedBefore = fileHash(damaged);
        gstrDBFolder = copyDir.path();
        gstrMDBPath = damaged;
        int16_t mode = 1;
        out = maintenance::subDBUpdate(mode, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), nullptr);
        EXPECT_EQ(out.result, UpgradeResult::Failed);
        EXPECT_EQ(out.error, QStringLiteral("アップデートしたデータベースが最新の形式になりません。元の大会データはそのままです。"));
        EXPECT_EQ(fileHash(damaged), damagedBefore);
        EXPECT_EQ(folderFiles(copyDir.path()), QStringList{QStringLiteral("Swim03.mdb")});
    }

    // A Jet file that is no meet (no 大会設定) is never replaced.
    QTemporaryDir dir;
    const QString jet = QDir(dir.path()).filePath(QStringLiteral("Swim02.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MARLUNE_TESTDATA_DIR "/jet/nwind.mdb"), jet));
    QFile::setPermissions(jet, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray jetBefore = fileHash(jet);
    EXPECT_TRUE(maintenance::funIsJetMeet(jet));
    gstrDBFolder = dir.path();
    gstrMDBPath = jet;
    int16_t mode = 1;
    out = maintenance::subDBUpdate(mode, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), nullptr);
    EXPECT_EQ(out.result, UpgradeResult::Failed);
    EXPECT_EQ(fileHash(jet), jetBefore);
    EXPECT_EQ(folderFiles(dir.path()), QStringList{QStringLiteral("Swim02.mdb")});
}

TEST_F(UpgradeTest, WindowRunsOnceOnTheScreenAndReportsTheOutcome)
{
    OlderMeet m;
    m.insert(QStringLiteral("大会設定"), {{"大会名１", "旧大会"}});
    m.insert(QStringLiteral("プログラム"), {{"UID", 3}, {"競技番号", 3}});
    m.close();
    ui::MsgBoxScript boxes;
    auto* w = upgradeWindow(m);
    // Showing and activating the window runs nothing: the run starts once the
    // window is on the screen, where the operator watches it.
    bool onScreen = false;
    QTimer::singleShot(0, w, [w, &onScreen] { onScreen = w->windowHandle() && w->windowHandle()->isVisible(); });
    w->show();
    w->Form_Activate();
    EXPECT_TRUE(boxes.prompts().isEmpty());
    w->Start();
    EXPECT_TRUE(onScreen);
    EXPECT_EQ(w->outcome().result, UpgradeResult::Done) << w->outcome().error.toStdString();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("レストア・コンバートが終了しました")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ファイルNo.03にアップデートしました"));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_GE(w->List1->count(), 1);
    // The meet is open in the current layout; a later activation repeats nothing.
    EXPECT_TRUE(gdbMeet.IsOpen());
    boxes.clear();
    w->Form_Activate();
    w->Start();
    EXPECT_TRUE(boxes.prompts().isEmpty());
    w->Command1_Click();
    EXPECT_EQ(maintenance::gintDBUpdating, 0);
}

// The window serves its events during the run, though not after every row:
// 終了 pressed as the run starts is heard and the meet stays as it was.
TEST_F(UpgradeTest, WindowHearsItsEndButtonDuringTheRun)
{
    OlderMeet m;
    addSwimmers(m, 300);
    m.close();
    const QByteArray before = fileHash(m.path());
    ui::MsgBoxScript boxes;
    auto* w = upgradeWindow(m);
    QTimer::singleShot(0, w, [w] { w->Command1_Click(); });
    w->show();
    w->Start();
    EXPECT_EQ(w->outcome().result, UpgradeResult::Cancelled);
    EXPECT_EQ(fileHash(m.path()), before);
    EXPECT_EQ(folderFiles(m.folder()), QStringList{QStringLiteral("Swim03.mdb")});
    EXPECT_FALSE(gdbMeet.IsOpen());
}

namespace {

// The files this process writes may grow to `bytes` and no further, as on a
// device that takes no more: a write past it fails with the system's error.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cap = m_saved;
        cap.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &cap) == 0;
    }
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool set() const { return m_set; }

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

// A meet folder that cannot take the upgrade's work file, at the template's
// copy or while the rows go in, stops the run: the operator is told the
// meet and the reason in words, never the work file's name or an engine
// number, and the meet stays as it was with no work file beside it.
TEST_F(UpgradeTest, AFolderThatTakesNoMoreBytesIsToldAsTheMeetsFailure)
{
    OlderMeet m;
    addSwimmers(m, 2000);
    m.close();
    const QByteArray before = fileHash(m.path());
    const QString templ = funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx"));
    const qint64 templateSize = QFileInfo(templ).size();
    ASSERT_GT(templateSize, 0);
    const struct {
        const char* what;
        qint64 cap;
    } cases[] = {
        {"the template's copy", templateSize / 2},
        {"the rows", templateSize + 16 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        maintenance::gintDBUpdating = -1;
        maintenance::UpgradeOutcome out;
        {
            FileSizeCap cap(rlim_t(c.cap));
            ASSERT_TRUE(cap.set());
            out = upgrade(m, nullptr);
        }
        EXPECT_EQ(out.result, UpgradeResult::Failed);
        EXPECT_TRUE(out.error.startsWith(QStringLiteral("「Swim03.mdb」を書き込めませんでした。\r\nファイルが大きすぎます。")))
            << out.error.toStdString();
        EXPECT_TRUE(out.error.endsWith(QStringLiteral("元の大会データはそのままです。"))) << out.error.toStdString();
        EXPECT_FALSE(out.error.contains(QStringLiteral("NewSwim"))) << out.error.toStdString();
        EXPECT_FALSE(out.error.contains(QStringLiteral("3043"))) << out.error.toStdString();
        EXPECT_EQ(fileHash(m.path()), before);
        EXPECT_EQ(folderFiles(m.folder()), QStringList{QStringLiteral("Swim03.mdb")});
    }
    // With room again the same meet upgrades whole.
    maintenance::gintDBUpdating = -1;
    const auto out = upgrade(m, nullptr);
    ASSERT_EQ(out.result, UpgradeResult::Done) << out.error.toStdString();
    EXPECT_EQ(scalarOf(m.path(), QStringLiteral("SELECT COUNT(*) FROM 選手マスター")).toInt(), 2000);
}
