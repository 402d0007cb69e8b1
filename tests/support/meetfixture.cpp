/*
 * Test helpers around the process-wide open meet. TempMeet copies the template DiziRer5.xxx from
 * the program folder into its own temporary folder and opens it with funMDBOpen. Its insert, exec,
 * scalar and add helpers all act on gdbMeet, so they reach whichever meet is open. The destructor
 * closes the meet only while gdbMeet still has its file open. MeetFixture creates one TempMeet per
 * test; WindowFixture also builds the lock table and points gstrAppPath at an empty folder,
 * restoring it afterwards. dumpTables snapshots any database file as text.
 */
#include "meetfixture.h"

#include "core/app/appstate.h"
#include "core/db/meettemplate.h"

#include <QFile>

QMap<QString, QStringList> dumpTables(const QString& path)
{
    QMap<QString, QStringList> out;
    dao::Workspace ws;
    // Uses its own workspace, so the file can be read without touching gdbMeet.
    dao::Database db = ws.OpenDatabase(path, false, true);
    for (const QString& t : db.TableDefNames()) {
        QStringList rows;
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [") + t + QStringLiteral("]"),
                                             dao::dbOpenForwardOnly);
        while (!rs.IsEOF()) {
            QStringList cells;
            for (int i = 0; i < rs.FieldCount(); ++i)
                cells << (rs.Value(i).isNull() ? QStringLiteral("<null>") : rs.Value(i).toString());
            rows << cells.join(u'|');
            rs.MoveNext();
        }
        // Sorting makes two dumps equal whatever order the rows were written in.
        rows.sort();
        out.insert(t, rows);
    }
    db.Close();
    return out;
}

QString testProgramDir()
{
    const QString dir = qEnvironmentVariable("MARLUNE_PROGRAM_DIR");
    // A program folder that is already set is kept; only an empty one takes the variable's value.
    if (gstrAppPath.isEmpty())
        gstrAppPath = dir;
    return dir;
}

TempMeet::TempMeet(int meetNo)
{
    const QString tpl = funPathJoin(testProgramDir(), QStringLiteral("DiziRer5.xxx"));
    // The meet number is padded to two digits: 1 gives Swim01.mdb and 12 gives Swim12.mdb.
    m_path = funPathJoin(m_dir.path(), QStringLiteral("Swim%1.mdb").arg(meetNo, 2, 10, QLatin1Char('0')));
    if (!m_dir.isValid() || !QFile::copy(tpl, m_path)) {
        ADD_FAILURE() << "cannot copy the template " << tpl.toStdString();
        return;
    }
    // Makes the copy readable and writable by its owner, whatever permissions the template had.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_ok = funMDBOpen(m_path, false);
    if (!m_ok) {
        ADD_FAILURE() << "cannot open " << m_path.toStdString();
        return;
    }
    // The template brings the shipped federation list; a test adds the few
    // federations it names, so that each number means one row.
    gdbMeet.Execute(QStringLiteral("DELETE FROM 加盟団体"));
}

TempMeet::~TempMeet()
{
    // Leaves the meet open when another file has been opened as gdbMeet since.
    if (gdbMeet.IsOpen() && gdbMeet.Name() == m_path)
        subMDBClose();
}

void TempMeet::insert(const QString& table, const schema::Row& row)
{
    schema::insertRow(gdbMeet, table, row);
}

void TempMeet::exec(const QString& sql, const QVariantList& params)
{
    // Values are bound in list order, one for each ? in the statement.
    dao::Params p;
    for (const QVariant& v : params)
        p.add(v);
    gdbMeet.Execute(sql, p, dao::dbFailOnError);
}

QVariant TempMeet::scalar(const QString& sql, const QVariantList& params)
{
    dao::Params p;
    for (const QVariant& v : params)
        p.add(v);
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p);
    // A query with no rows gives a null QVariant, not an error.
    return rs.IsEOF() ? QVariant() : rs.Value(0);
}

void TempMeet::addEvent(int32_t uid, int no, int sex, const QString& stroke, const QString& distance,
                        const QString& round, int classNo, int heats)
{
    // The event number also serves as the print number, and the date is always the first day's.
    insert(QStringLiteral("プログラム"),
           {{"UID", uid}, {"競技番号", no}, {"印刷用番号", no}, {"性別", sex}, {"種目", stroke}, {"距離", distance},
            {"予決", round}, {"クラス番号", classNo}, {"組", heats}, {"Point", 0}, {"計算", 0},
            {"日付", "2026/07/25"}, {"時間", ""}, {"競技面", 0}, {"午前午後", 0}, {"lYosenUID", 0}});
}

void TempMeet::addSwimmer(int no, const QString& name, int sex, int affiliation)
{
    insert(QStringLiteral("選手マスター"),
           {{"選手番号", no}, {"性別", sex}, {"氏名", name}, {"カナ", ""}, {"所属１", affiliation}, {"所属２", 0},
            {"所属３", 0}, {"主所属", 1}, {"学校", ""}, {"学年", 0}, {"生年月日", ""}, {"団体番号", 0},
            {"加盟団体番号", 0}});
}

void TempMeet::addEntry(int swimmer, const QString& stroke, const QString& distance, const QString& entryTime,
                        int sex, int classNo)
{
    insert(QStringLiteral("エントリー"), {{"選手番号", swimmer}, {"性別", sex}, {"種目", stroke}, {"距離", distance},
                                         {"クラス番号", classNo}, {"エントリータイム", entryTime}, {"不参加", 0}});
}

void TempMeet::addHeatRow(int32_t uid, int heat, int lane, int swimmer, const QString& goal)
{
    // The event number is copied from the programme row, so addEvent with the same uid must come
    // first; otherwise the number is a null QVariant.
    const QVariant no = scalar(QStringLiteral("SELECT 競技番号 FROM プログラム WHERE UID = ?"), {uid});
    insert(QStringLiteral("記録マスター"), {{"UID", uid}, {"組", heat}, {"水路", lane}, {"競技番号", no},
                                           {"選手番号", swimmer}, {"ゴール", goal}, {"事由入力ステータス", 0}});
}

void MeetFixture::SetUp()
{
    meet = std::make_unique<TempMeet>();
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_TRUE(meet->ok());
}

void MeetFixture::TearDown()
{
    meet.reset();
}

void WindowFixture::SetUp()
{
    MeetFixture::SetUp();
    ASSERT_TRUE(meet && meet->ok());
    // Window tests need the lock table in the open meet.
    ASSERT_TRUE(subMakeAccessTable());
    ASSERT_TRUE(m_program.isValid());
    // Saved after MeetFixture::SetUp, which may have filled an empty gstrAppPath from the
    // environment; TearDown restores this value.
    m_savedAppPath = gstrAppPath;
    gstrAppPath = m_program.path();
}

void WindowFixture::TearDown()
{
    // The program folder is restored before the meet closes, the reverse of SetUp.
    gstrAppPath = m_savedAppPath;
    MeetFixture::TearDown();
}
