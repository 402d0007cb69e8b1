// A process killed in the middle of an import leaves a meet that opens,
// passes the quick check and holds each swimmer as before or as imported.
#include "importfiles.h"

#include "core/db/meetdb.h"
#include "exchange/import/importers.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace importfiles;

namespace {

// Tells the parent through a pipe once the run is well into its writes,
// then waits to be killed.
class SignallingSink : public Veksys::ListSink {
public:
    SignallingSink(int fd, int after) : m_fd(fd), m_after(after) {}
    bool cancelled() override
    {
        if (++m_calls == m_after) {
            const char c = 'w';
            (void)!::write(m_fd, &c, 1);
            ::pause();
        }
        return false;
    }

private:
    int m_fd;
    int m_after;
    int m_calls = 0;
};

} // namespace

TEST_F(WindowFixture, AKillDuringAnImportLeavesAWholeMeet)
{
    for (int k = 1; k <= 5; ++k)
        meet->addSwimmer(k, QStringLiteral("既存%1").arg(k));
    QByteArray comp, ent;
    for (int k = 1; k <= 300; ++k) {
        comp += swcompRecord(k);
        ent += swentRecords(k);
    }
    const QString compPath = QDir(meet->folder()).filePath("SWCOMP.TXT");
    const QString entPath = QDir(meet->folder()).filePath("SWENT.TXT");
    for (const auto& [path, bytes] : {std::pair{compPath, comp}, std::pair{entPath, ent}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString meetPath = meet->path();
    subMDBClose();

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        if (!funMDBOpen(meetPath))
            ::_exit(3);
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbYes);
        // 300 records read, then 200 swimmers written in the transaction.
        SignallingSink sink(fds[1], 300 + 200);
        Veksys::SubImportSensyu(QString(), compPath, entPath, sink);
        ::_exit(4);
    }
    ::close(fds[1]);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1) << "the import did not reach its writes";
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_TRUE(funMDBOpen(meetPath));
    EXPECT_EQ(gdbMeet.QuickCheck(), QString());
    EXPECT_EQ(meet->scalar("SELECT COUNT(*) FROM 選手マスター").toInt(), 5);
    EXPECT_EQ(meet->scalar("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = 3").toString().trimmed(), QStringLiteral("既存3"));
    EXPECT_EQ(meet->scalar("SELECT COUNT(*) FROM エントリー").toInt(), 0);
}
