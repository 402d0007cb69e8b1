// The layout upgrade of a meet against a bare copy of its tables, each timed
// as a whole process:
//   maintenance_bench upgrade <meet> <folder>    the layout upgrade of a copy of <meet>
//   maintenance_bench copy <meet> <folder>       INSERT ... SELECT of every table of a copy of <meet>
//                                                into a fresh template copy (the upgrade's yardstick)
//   maintenance_bench older <folder> <copies>    makes <folder>/Older.mdb: the sample meet in the
//                                                4.6 layout, its rows repeated <copies> times with
//                                                the event, swimmer, team and class numbers shifted
// <meet> is an older-layout meet file; <folder> receives the copy worked on.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "maintenance/convold.h"
#include "maintenance/upgrade.h"
#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"
#include "support/samplemeet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    // Forces the offscreen platform so that the run needs no display, whatever the environment
    // sets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "usage: maintenance_bench upgrade|copy <meet> <folder>\n");
        return 2;
    }
    // Puts the program directory at the build's, so the templates DiziRer5.xxx and OldDiziRer5.xxx
    // are looked up there through gstrAppPath.
    samplemeet::useBuildProgramDir();
    ui::MsgBoxScript boxes;   // a box is told on stderr, never waited for
    boxes.onShow = [](const ui::MsgRecord& r) { std::fprintf(stderr, "box: %s\n", qPrintable(r.prompt)); };
    const QString mode = a[1], in = a[2], out = a[3];
    // Both the upgrade mode and the copy mode write to <folder>/Swim05.mdb. It is removed first
    // because QFile::copy does not overwrite an existing file.
    const QString target = QDir(out).filePath(QStringLiteral("Swim05.mdb"));
    QFile::remove(target);
    if (mode == QStringLiteral("upgrade")) {
        // Only this copy is named in the path globals below, so the upgrade works on the copy and
        // leaves <meet> as it was.
        QFile::copy(in, target);
        gstrDBFolder = out;
        gstrMDBPath = target;
        maintenance::gintDBUpdating = -1;
        int16_t report = 1;
        // The exit code is 0 only when the result is Done; any other result prints its error text
        // and exits with 1.
        const auto r = maintenance::subDBUpdate(report, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), nullptr);
        if (r.result != maintenance::UpgradeResult::Done)
            std::fprintf(stderr, "upgrade: %s\n", qPrintable(r.error));
        return r.result == maintenance::UpgradeResult::Done ? 0 : 1;
    }
    if (mode == QStringLiteral("copy")) {
        // The meet is copied into the folder first, as the upgrade's run does.
        const QString meet = QDir(out).filePath(QStringLiteral("Older.mdb"));
        // Removed first for the same reason as the target: QFile::copy will not replace a file
        // that is already there.
        QFile::remove(meet);
        QFile::copy(in, meet);
        // The fresh template becomes the target, so its tables start with the new layout's columns
        // and whatever rows the template holds.
        QFile::copy(funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), target);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(target).constData(), &db);
        dao::RegisterTextRules(db);
        // The older meet is reachable as schema "old" beside the template's "main", so one
        // statement can read from one and write into the other.
        const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(meet) + "' AS old";
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
        // Every table is written in this one transaction, and it is committed at the end.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // The list of tables comes from the older meet, so a table that only the template has is
        // left as the template holds it.
        sqlite3_prepare_v2(db, "SELECT name FROM old.sqlite_master WHERE type = 'table'", -1, &st, nullptr);
        QStringList tables;
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        auto columns = [db](const QString& schema, const QString& t) {
            QStringList cols;
            sqlite3_stmt* c = nullptr;
            const QByteArray q = ("PRAGMA " + schema + ".table_info([" + t + "])").toUtf8();
            sqlite3_prepare_v2(db, q.constData(), -1, &c, nullptr);
            while (sqlite3_step(c) == SQLITE_ROW)
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(c, 1)));
            sqlite3_finalize(c);
            return cols;
        };
        // The columns both layouts have, as the upgrade carries them.
        for (const QString& t : tables) {
            const QStringList mine = columns(QStringLiteral("main"), t);
            QStringList common;
            for (const QString& c : columns(QStringLiteral("old"), t))
                if (mine.contains(c))
                    common << QStringLiteral("[") + c + QStringLiteral("]");
            // A table the template lacks gives an empty "main" column list and so no shared
            // columns; it is skipped rather than copied.
            if (common.isEmpty())
                continue;
            const QString list = common.join(u',');
            // The template's rows are deleted first so that the copied rows do not collide with
            // them. Only the shared columns are named, so a new-layout column absent from the old
            // table takes its default.
            const QByteArray q = ("DELETE FROM main.[" + t + "]; INSERT INTO main.[" + t + "] (" + list + ") SELECT " + list
                                  + " FROM old.[" + t + "]")
                                     .toUtf8();
            sqlite3_exec(db, q.constData(), nullptr, nullptr, nullptr);
        }
        // Only the COMMIT's status decides the exit code.
        const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK ? 0 : 1;
    }
    if (mode == QStringLiteral("older")) {
        // In this mode the second argument is the folder and the third is <copies>. A count of 1
        // or less, or text that is not a number, adds no copies.
        const int copies = a[3].toInt();
        samplemeet::makeSampleMeetOrAbort(in, 1);
        gstrDBFolder = in;
        // The sample meet made just above is Swim01.mdb in that folder, and the path globals point
        // the conversion at it.
        gstrMDBPath = QDir(in).filePath(QStringLiteral("Swim01.mdb"));
        QString err;
        const QString converted =
            maintenance::subDBConvOld(funPathJoin(gstrAppPath, QStringLiteral("OldDiziRer5.xxx")), nullptr, &err);
        // The meet is closed before the converted file is renamed and then opened directly with
        // SQLite.
        subMDBClose();
        // subDBConvOld signals failure with an empty path, and the reason is then in err.
        if (converted.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
        const QString older = QDir(in).filePath(QStringLiteral("Older.mdb"));
        // QFile::rename fails if the destination exists, so any earlier Older.mdb is removed
        // first.
        QFile::remove(older);
        QFile::rename(converted, older);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(older).constData(), &db);
        dao::RegisterTextRules(db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Copy c of a row: its numbers moved out of the way of every other copy's.
        const std::map<QString, int> shift = {
            {QStringLiteral("UID"), 1000}, {QStringLiteral("競技番号"), 1000}, {QStringLiteral("lYosenUID"), 1000},
            {QStringLiteral("選手番号"), 2000}, {QStringLiteral("チーム番号"), 1000}, {QStringLiteral("クラス番号"), 10},
            {QStringLiteral("番号"), 10}, {QStringLiteral("第１泳者"), 2000}, {QStringLiteral("第２泳者"), 2000},
            {QStringLiteral("第３泳者"), 2000}, {QStringLiteral("第４泳者"), 2000}};
        QStringList tables;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString& t : tables) {
            // These three tables are kept with their single set of rows and are not repeated.
            if (t == QStringLiteral("大会設定") || t == QStringLiteral("mt1000") || t == QStringLiteral("SWPSYS"))
                continue;
            QStringList cols;
            const QByteArray info = ("PRAGMA table_info([" + t + "])").toUtf8();
            sqlite3_prepare_v2(db, info.constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            sqlite3_finalize(st);
            // Copy number c runs from 1 to copies − 1, because the original rows count as the
            // first copy.
            for (int c = 1; c < copies; ++c) {
                QStringList values;
                for (const QString& col : cols) {
                    const auto it = shift.find(col);
                    const QString q = QStringLiteral("[") + col + QStringLiteral("]");
                    // A listed column is shifted by its step times c, so in copy 3 the 選手番号 5
                    // becomes 6005. NULL and 0 are kept as they are, and unlisted columns are
                    // copied unchanged.
                    values << (it == shift.end() ? q
                                                 : QStringLiteral("CASE WHEN %1 IS NULL OR %1 = 0 THEN %1 ELSE %1 + %2 END")
                                                       .arg(q)
                                                       .arg(it->second * c));
                }
                // Suppose the original rows sit at rowids 1..M and every earlier insert was kept.
                // After c − 1 passes the largest rowid is c·M, and dividing by c selects the
                // original M rows again. For example, with M = 50 and c = 3 the bound is 150 / 3 =
                // 50. OR IGNORE drops a row whose shifted key still collides, instead of failing
                // the whole statement.
                const QByteArray q = ("INSERT OR IGNORE INTO [" + t + "] SELECT " + values.join(u',') + " FROM [" + t
                                      + "] WHERE rowid <= (SELECT max(rowid) FROM [" + t + "]) / " + QString::number(c))
                                         .toUtf8();
                char* e = nullptr;
                // A failing table is reported with SQLite's message, and the run goes on with the
                // next copy and table.
                if (sqlite3_exec(db, q.constData(), nullptr, nullptr, &e) != SQLITE_OK)
                    std::fprintf(stderr, "%s: %s\n", qPrintable(t), e);
            }
        }
        const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK ? 0 : 1;
    }
    return 2;
}
