#pragma once
// A fresh meet for a test: the built template copied into a temporary folder
// as Swim01.mdb and opened as the process-wide meet (gwsMeet / gdbMeet).
#include "core/db/meetdb.h"
#include "core/db/schema.h"
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Every table of a database file as text, its rows sorted, by table name.
QMap<QString, QStringList> dumpTables(const QString& path);

// The program folder of the build (env MARLUNE_PROGRAM_DIR); gstrAppPath is
// set to it when it is empty.
QString testProgramDir();

class TempMeet {
public:
    // Copies the template and opens it; check ok() (a failure is also an
    // ADD_FAILURE in the running test).
    explicit TempMeet(int meetNo = 1);
    ~TempMeet();   // closes the meet if it is still the open one

    bool ok() const { return m_ok; }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }

    // Appends one row to a table of the open meet (columns not named stay Null).
    void insert(const QString& table, const schema::Row& row);
    // Runs one statement with bound values.
    void exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row of a query, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // A programme row with the usual columns (class 0, date of the first day).
    void addEvent(int32_t uid, int no, int sex, const QString& stroke, const QString& distance,
                  const QString& round = QStringLiteral("タイム決勝"), int classNo = 0, int heats = 0);
    void addSwimmer(int no, const QString& name, int sex = 1, int affiliation = 1);
    void addEntry(int swimmer, const QString& stroke, const QString& distance, const QString& entryTime,
                  int sex = 1, int classNo = 0);
    void addHeatRow(int32_t uid, int heat, int lane, int swimmer, const QString& goal = QString());

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
};

// A test fixture holding a fresh open meet in `meet`.
class MeetFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TempMeet> meet;
};

// A fresh open meet with its lock table, for tests of windows; the program
// folder (DiziRer5.ini and the files beside the program) is an empty
// temporary folder for the length of the test.
class WindowFixture : public MeetFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    QString programDir() const { return m_program.path(); }

private:
    QTemporaryDir m_program;
    QString m_savedAppPath;
};
