#pragma once
// A fresh database file in a temporary folder, and a way to run a piece of
// work in a second process.
#include "platform/db/dao.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Swim01.mdb"));
        db = dao::CreateDatabase(path);
    }
    void TearDown() override
    {
        while (dao::DefaultWorkspace().TransactionLevel() > 0)
            dao::DefaultWorkspace().Rollback();
        db.Close();
    }

    // Runs SQL on the bare connection and gives the first column of the first row.
    QVariant raw(const QString& sql);

    // Expects the call to throw DaoError with this number.
    static void expectError(int number, const std::function<void()>& f)
    {
        try {
            f();
            ADD_FAILURE() << "no error, expected " << number;
        } catch (const dao::DaoError& e) {
            EXPECT_EQ(e.number, number) << e.what();
            EXPECT_FALSE(e.description.isEmpty());
        }
    }

    QTemporaryDir dir;
    QString path;
    dao::Database db;
};

// Forks; the child runs body and leaves with its result as exit code.
// Returns the child's pid; wait with waitChild.
pid_t forkChild(const std::function<int()>& body);
int waitChild(pid_t pid);

// One-byte signals between processes.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe()
    {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void signal() { char c = 1; EXPECT_EQ(::write(fd[1], &c, 1), 1); }
    // False after 20 s without a signal (the other side failed).
    bool wait()
    {
        pollfd p{fd[0], POLLIN, 0};
        if (::poll(&p, 1, 20000) != 1)
            return false;
        char c = 0;
        return ::read(fd[0], &c, 1) == 1;
    }
};
