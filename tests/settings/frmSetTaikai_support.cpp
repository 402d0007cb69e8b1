#include "frmSetTaikai_support.h"

#include "core/app/appstate.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

void SettingsTest::SetUp()
{
    MeetFixture::SetUp();
    ASSERT_TRUE(meet && meet->ok());
    ASSERT_TRUE(subMakeAccessTable());
    ASSERT_TRUE(m_program.isValid());
    m_savedAppPath = gstrAppPath;
    gstrAppPath = m_program.path();
}

void SettingsTest::TearDown()
{
    gstrAppPath = m_savedAppPath;
    MeetFixture::TearDown();
}

void SettingsTest::writeCp932(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp932::encode(text));
}

void CaptionOnlyMain::showChild(QWidget* w, bool)
{
    w->show();
}

namespace {

const char* const kJobVar = "MARLUNE_SETTINGS_TERMINAL";
const char* const kMeetVar = "MARLUNE_SETTINGS_TERMINAL_MEET";

int runJob(const QString& job, const QString& meetPath)
{
    ui::MsgBoxScript boxes;   // a box would hang the helper
    if (!funMDBOpen(meetPath))
        return 10;
    const QStringList a = job.split(QLatin1Char(':'));
    int rc = 9;
    if (a.value(0) == QStringLiteral("take"))
        rc = DBWrite_Check(a.value(1).toInt(), true, 0, 0) ? 0 : 3;
    subMDBClose();
    return rc;
}

class TerminalJob : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString job = qEnvironmentVariable(kJobVar);
        if (!job.isEmpty())
            std::exit(runJob(job, qEnvironmentVariable(kMeetVar)));
    }
};
[[maybe_unused]] ::testing::Environment* const kTerminalJob = ::testing::AddGlobalTestEnvironment(new TerminalJob);

} // namespace

int otherTerminal(const QString& job, const QString& meetPath)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kJobVar), job);
    env.insert(QString::fromLatin1(kMeetVar), meetPath);
    p.setProcessEnvironment(env);
    // Any one test, so that the environments are set up.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KameiList.*")});
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitCode();
}
