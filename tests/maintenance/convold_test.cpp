#include "maintenance/backupset.h"
#include "maintenance/convold.h"
#include "maintenance/upgrade.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "core/db/meettemplate.h"
#include "core/db/schema.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"
#include "maintfolders.h"
#include "support/samplemeet.h"
#include "support/smallfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace maintenance;

bool same(const QString& a, const char* b)
{
    return dao::FoldName(a) == dao::FoldName(QString::fromUtf8(b));
}

// The rows of a table, the named columns only, in the order the file keeps them.
std::vector<QVariantList> rowsOf(const QString& path, const QString& table, const QStringList& columns)
{
    std::vector<QVariantList> out;
    dao::Workspace ws;
    dao::Database db = ws.OpenDatabase(path, false, true);
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] ORDER BY rowid"),
                                             dao::dbOpenForwardOnly);
        while (!rs.IsEOF()) {
            QVariantList row;
            for (const QString& c : columns)
                row << rs.Value(c);
            out.push_back(row);
            rs.MoveNext();
        }
    }
    db.Close();
    return out;
}

QString cell(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

class FourSixTest : public MaintenanceFolders {
protected:
    void SetUp() override
    {
        MaintenanceFolders::SetUp();
        QString err;
        ASSERT_TRUE(samplemeet::makeSampleMeet(meets.path(), 1, {}, &summary, &err)) << err.toStdString();
        // Touch pads every 50 m: laps between the pads are dropped on the way
        // down. The events' point tables travel in SWPSET.
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET タッチ板 = 1"));
        gdbMeet.Execute(QStringLiteral("UPDATE プログラム SET Point = 競技番号 % 3"));
        // Two pool-condition rows whose keys the 4.6 file renumbers.
        gdbMeet.Execute(QStringLiteral("INSERT INTO プールコンディション (lUID, 時刻, 天気, 水温) VALUES (5, '09:00', '晴れ', 26.5)"));
        gdbMeet.Execute(QStringLiteral("INSERT INTO プールコンディション (lUID, 時刻, 天気, 水温) VALUES (9, '13:00', '曇り', 27)"));
        source = gdbMeet.Name();
        gstrMDBPath = source;
        gstrDBFolder = meets.path();
    }
    void TearDown() override
    {
        gintDBUpdating = 0;
        MaintenanceFolders::TearDown();
    }
    QString checkKey(const QString& key) const
    {
        return GetProfileEx(funPathJoin(gstrAppPath, QStringLiteral("DBCheck.ini")), QStringLiteral("DBCHK"), key);
    }

    QString source;
    samplemeet::Summary summary;
};

} // namespace

// The 4.6 backup of the sample meet, restored under another number and
// upgraded, gives back every row of every 4.6 table: the 4.6 columns as they
// were, except where the two layouts keep a value in another form.
TEST_F(FourSixTest, BackupRestoreUpgradeGivesTheMeetBackTableByTable)
{
    QString err;
    const QString converted = subDBConvOld(funPathJoin(gstrAppPath, QStringLiteral("OldDiziRer5.xxx")), nullptr, &err);
    ASSERT_FALSE(converted.isEmpty()) << err.toStdString();
    subMDBClose();
    BackupRequest req;
    req.meetFolder = meets.path();
    req.meetNo = 1;
    req.target = target.path();
    req.oldLayout = true;
    req.source = converted;
    ASSERT_EQ(BackupDatabase(req, {}), 0);
    QFile::remove(converted);
    ASSERT_TRUE(QFile::exists(funBupPartName(target.path(), 1, 1)));

    gstrMDBPath = QDir(meets.path()).filePath(QStringLiteral("Swim07.mdb"));
    ASSERT_EQ(funBackupRestore(target.path(), meets.path(), {}), 0);
    gintDBUpdating = -1;
    int16_t mode = 1;
    const UpgradeOutcome up = subDBUpdate(mode, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), nullptr);
    ASSERT_EQ(up.result, UpgradeResult::Done) << up.error.toStdString();
    const QString back = gstrMDBPath;

    const int tables = checkKey(QStringLiteral("OldTableCount")).toInt();
    ASSERT_GT(tables, 10);
    int compared = 0;
    for (int n = 1; n <= tables; ++n) {
        const QString name = checkKey(QStringLiteral("Table%1Name").arg(n));
        SCOPED_TRACE(name.toStdString());
        // The point settings' own tables carry them down and are filled on the way.
        if (same(name, "SWPSYS") || same(name, "SWPSET")) {
            ++compared;
            continue;
        }
        QStringList columns;
        for (int m = 1; m <= checkKey(QStringLiteral("Table%1Oldcount").arg(n)).toInt(); ++m)
            columns << checkKey(QStringLiteral("Table%1FieldName%2").arg(n).arg(m));
        const bool results = same(name, "記録マスター"), programme = same(name, "プログラム");
        if (programme)
            columns << QStringLiteral("Point");
        const auto before = rowsOf(source, name, columns);
        const auto after = rowsOf(back, name, columns);
        if (same(name, "大会設定")) {
            ASSERT_EQ(after.size(), 1u);
        } else {
            ASSERT_EQ(after.size(), before.size());
        }
        if (programme)
            EXPECT_EQ(int(after.size()), summary.events);
        QStringList want, got;
        for (size_t r = 0; r < before.size(); ++r) {
            QStringList w, g;
            for (int c = 0; c < columns.size(); ++c) {
                const QString& col = columns[c];
                QVariant was = before[r][c];
                const QVariant is = after[r][c];
                if (same(col, "UID") || same(col, "lUID")) {
                    // UID of the programme and the heat rows is the event number;
                    // any other key is numbered 1, 2, 3 ... in the order of the rows.
                    if (results || programme)
                        EXPECT_EQ(cell(is), cell(after[r][columns.indexOf(QStringLiteral("競技番号"))]));
                    else
                        EXPECT_EQ(cell(is), QString::number(r + 1));
                    continue;
                }
                if (results && (same(col, "ラップ１") || same(col, "ラップ２"))) {
                    continue;
                }
                if (results && same(col, "ラップ３")) {
                    const int i1 = columns.indexOf(QStringLiteral("ラップ１")), i2 = columns.indexOf(QStringLiteral("ラップ２"));
                    const QString laps = before[r][i1].toString() + before[r][i2].toString() + was.toString();
                    const QString down = (funLapDBConv(0, laps, 50) + QString(540, u' ')).left(540);
                    w << funLapDBConv(1, down, 50);
                    g << after[r][i1].toString() + after[r][i2].toString() + is.toString();
                    continue;
                }
                if (results && !was.isNull()
                    && (same(col, "ゴール") || same(col, "中間記録") || same(col, "エントリータイム") || same(col, "予選タイム")))
                    was = funTimeCnv(4, was.toString());
                if (same(name, "大会設定") && was.isNull() && is.toString().isEmpty())
                    was = is;   // a Null text of the settings travels as ""
                w << cell(was);
                g << cell(is);
            }
            want << w.join(u'|');
            got << g.join(u'|');
        }
        ASSERT_EQ(got.size(), want.size());
        for (int r = 0; r < got.size(); ++r)
            ASSERT_EQ(got[r].toStdString(), want[r].toStdString()) << "row " << r + 1 << " of " << columns.join(u',').toStdString();
        ++compared;
    }
    EXPECT_EQ(compared, tables);
    EXPECT_EQ(rowsOf(back, QStringLiteral("記録マスター"), {QStringLiteral("UID")}).size(), size_t(summary.heatRows));
}

// A 4.6 file that refuses a row stops the conversion with a message naming
// the table; no copy is handed to the backup as if it were whole.
TEST_F(FourSixTest, ARefusedRowStopsTheConversion)
{
    // A 4.6 template whose programme key does not number itself.
    QTemporaryDir tpl;
    const QString path = QDir(tpl.path()).filePath(QStringLiteral("OldDiziRer5.xxx"));
    {
        dao::Database db = dao::CreateDatabase(path);
        for (const schema::Table& t : schema::meetTables()) {
            if (!t.inTemplate || !t.old)
                continue;
            schema::Table old = t;
            old.columns.clear();
            for (const schema::Column& c : t.columns)
                if (c.old)
                    old.columns.push_back(c);
            old.indexes.clear();
            if (same(t.name, "プログラム"))
                old.indexes.push_back({QStringLiteral("PrimaryKey"), {QStringLiteral("UID")}, true, true});
            schema::createTable(db, old);
        }
        db.Close();
    }
    QString err;
    EXPECT_TRUE(subDBConvOld(path, nullptr, &err).isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("プログラムの1行目を4.6形式のファイルに書き込めません。"))) << err.toStdString();
    EXPECT_EQ(QDir(meets.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files).join(u' ').toStdString(), "Swim01.mdb");
}

// A meet folder that cannot take the 4.6 copy, at the template's copy or while
// the rows go in, stops the backup: the operator is told the meet's copy and
// the reason in words, never the work file's name or an engine number, and no
// copy missing a table's rows is handed on to be packed.
TEST_F(FourSixTest, AFolderThatTakesNoMoreBytesStopsTheCopyNamingTheMeet)
{
    const QString templ = funPathJoin(gstrAppPath, QStringLiteral("OldDiziRer5.xxx"));
    const qint64 templateSize = QFileInfo(templ).size();
    ASSERT_GT(templateSize, 0);
    const struct {
        const char* what;
        qint64 room;
    } cases[] = {
        {"the template's copy", templateSize / 2},
        {"the rows", templateSize + 16 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::SmallFs fs(4096);
        if (!fs.ok()) {
            std::cout << "no right to mount a small file system here: the full-folder case is not run\n";
            return;
        }
        fs.fill(c.room);
        gstrDBFolder = fs.path();
        QString err;
        EXPECT_TRUE(subDBConvOld(templ, nullptr, &err).isEmpty());
        EXPECT_TRUE(err.startsWith(QStringLiteral("「Swim01.mdbの4.6形式の写し」を書き込めませんでした。\r\n")))
            << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("NewReSwim"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("3043"))) << err.toStdString();
        EXPECT_TRUE(QDir(fs.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files | QDir::Hidden).isEmpty());
    }
    gstrDBFolder = meets.path();
}
