/*
 * Registers the second-terminal jobs the settings tests run and supplies the SettingsTest set-up
 * and file helper. Each job writes inside one transaction while holding its lock, via lockedSave;
 * timedTerminal runs a job and measures how long the other process took.
 */
#include "frmSetTaikai_support.h"

#include "settings/registersettings.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/text/cp932.h"

#include "core/db/dblock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

namespace {

// Returns 3 when the lock can't be taken, 4 when releasing it fails, and 0 otherwise; the write
// runs entirely between take and release.
int lockedSave(int tb, const std::function<void()>& write)
{
    if (!DBWrite_Check(tb, true, 0, 0))
        return 3;
    gwsMeet->BeginTrans();
    write();
    gwsMeet->CommitTrans();
    return DBWrite_Check(tb, false, 0, 0) ? 0 : 4;
}

// Arguments are lock number, table, column and value; table and column are pasted into the SQL,
// while the value is bound.
[[maybe_unused]] const bool kStoreJob = registerTerminalJob(QStringLiteral("store"), [](const QStringList& a) {
    return lockedSave(a.value(0).toInt(), [&a] {
        gdbMeet.Execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(a.value(1), a.value(2)), dao::Params{a.value(3)});
    });
});

[[maybe_unused]] const bool kAddClassJob = registerTerminalJob(QStringLiteral("addClass"), [](const QStringList& a) {
    return lockedSave(LOCK_CLASS, [&a] {
        gdbMeet.Execute(QStringLiteral("INSERT INTO クラス (番号, クラス名称) VALUES (?, ?)"),
                        dao::Params{a.value(0).toInt(), a.value(1)});
    });
});

} // namespace

// The elapsed time includes starting the other process, so bounds on it must allow for start-up.
int timedTerminal(const QString& job, const QString& meetPath, qint64& ms)
{
    QElapsedTimer t;
    t.start();
    const int code = otherTerminal(job, meetPath);
    ms = t.elapsed();
    return code;
}

void SettingsTest::writeCp932(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp932::encode(text));
}

void SettingsTest::SetUp()
{
    WindowFixture::SetUp();
    // Registered after the window fixture, so each test sees the forms as start-up declares them.
    settings::registerForms();
}
