// The one schema description against what the build made of it: the template
// meet database and DBCheck.ini must describe the same layout.
#include "core/app/appstate.h"
#include "core/db/meettemplate.h"
#include "core/db/schema.h"
#include "platform/ini/profile.h"
#include "support/meetfixture.h"

#include <QSet>

namespace {

// Reads a key from the [DBCHK] section of the given ini file, with an empty default and a
// 256-character limit. A missing key gives an empty string, which toInt() turns into 0.
QString iniValue(const QString& file, const QString& key)
{
    QString out;
    profile::GetPrivateProfileString(QStringLiteral("DBCHK"), key, QString(), out, 256, file);
    return out;
}

} // namespace

// Checks the description against itself. Table names must be unique per table, and column names
// unique within a table, both compared after schema::foldName. Index columns and initial-row
// columns must exist. Text values in the initial rows must fit their columns.
TEST(Schema, DescriptionIsConsistent)
{
    QSet<QString> tableNames;
    for (const schema::Table& t : schema::meetTables()) {
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_FALSE(tableNames.contains(schema::foldName(t.name)));
        tableNames.insert(schema::foldName(t.name));
        QSet<QString> cols;
        for (const schema::Column& c : t.columns) {
            EXPECT_FALSE(cols.contains(schema::foldName(c.name))) << c.name.toStdString();
            cols.insert(schema::foldName(c.name));
            // The size and the type must agree both ways: a Text column needs a size above 0, and
            // any other type must have a size of 0 or less.
            EXPECT_EQ(c.type == schema::ColType::Text, c.size > 0) << c.name.toStdString();
        }
        // The 4.6 columns must lead each table: the 4.6 conversion takes the first Oldcount names.
        int old = 0;
        // Only the number of columns marked old is compared with oldColumnCount().
        for (const schema::Column& c : t.columns)
            old += c.old ? 1 : 0;
        EXPECT_EQ(t.oldColumnCount(), old);
        for (const schema::Index& ix : t.indexes)
            for (const QString& c : ix.columns)
                EXPECT_NE(t.column(c), nullptr) << ix.name.toStdString() << " " << c.toStdString();
        // ASSERT_NE ends the test at the first unknown column, since col is dereferenced right
        // after.
        for (const schema::Row& r : t.rows)
            for (const auto& [c, v] : r) {
                const schema::Column* col = t.column(c);
                ASSERT_NE(col, nullptr) << c.toStdString();
                if (col->type == schema::ColType::Text) {
                    // The length is counted in QString UTF-16 units.
                    EXPECT_LE(v.toString().size(), col->size) << c.toStdString();
                }
            }
    }
    // access_table is described, but inTemplate is false. Its lUID column must be Long.
    const schema::Table* lock = schema::findTable(QStringLiteral("access_table"));
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->inTemplate);
    EXPECT_EQ(lock->column(QStringLiteral("lUID"))->type, schema::ColType::Long);
    // Names are found as the engine finds them.
    EXPECT_NE(schema::findTable(QStringLiteral("MT1100")), nullptr);
    EXPECT_NE(schema::findTable(QStringLiteral("大会設定"))->column(QStringLiteral("大会名1")), nullptr);
    EXPECT_NE(schema::findTable(QStringLiteral("大会設定"))->column(QStringLiteral("ihan2")), nullptr);
}

// Opens a fresh meet from the template and compares each described table. Columns must match in
// order, name and dao type, and Text columns in size too. Each described index must be present by
// name with the same fields and primary flag. The row count must equal the described initial rows.
// Indexes that exist only in the template are not looked at.
TEST(Schema, TemplateHoldsEveryTableColumnIndexAndRow)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    for (const schema::Table& t : schema::meetTables()) {
        SCOPED_TRACE(t.name.toStdString());
        ASSERT_TRUE(gdbMeet.HasTable(t.name));
        const dao::TableDef def = gdbMeet.TableDefs(t.name);
        ASSERT_EQ(def.Fields().size(), t.columns.size());
        for (size_t i = 0; i < t.columns.size(); ++i) {
            EXPECT_EQ(def.Fields()[i].name, t.columns[i].name);
            EXPECT_EQ(def.Fields()[i].type, schema::daoType(t.columns[i].type)) << t.columns[i].name.toStdString();
            if (t.columns[i].type == schema::ColType::Text) {
                EXPECT_EQ(def.Fields()[i].size, t.columns[i].size) << t.columns[i].name.toStdString();
            }
        }
        for (const schema::Index& ix : t.indexes) {
            bool found = false;
            // The loop does not stop at a match, so every index with this name has its fields and
            // primary flag compared.
            for (const dao::IndexInfo& have : def.Indexes())
                if (have.name == ix.name) {
                    found = true;
                    EXPECT_EQ(have.fields, ix.columns);
                    EXPECT_EQ(have.primary, ix.primary);
                }
            EXPECT_TRUE(found) << ix.name.toStdString();
        }
        // The table name is put in square brackets, which SQL reads as a quoted identifier.
        EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM [") + t.name + QStringLiteral("]")).toInt(),
                  int(t.rows.size()));
    }
    // The lock table is made by the first layout check, not shipped.
    EXPECT_FALSE(gdbMeet.HasTable(QStringLiteral("ACCESS_TABLE")));
}

// Spot checks of template values. Both sides are compared as strings, so an int expected value
// such as -1 matches a stored -1 whatever type the query returns.
TEST(Schema, TemplateRowsCarryTheInitialValues)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    struct Case {
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"SELECT COUNT(*) FROM 大会設定", 1},
        {"SELECT 使用水路決勝 FROM 大会設定", 8},
        {"SELECT 組内最少人数 FROM 大会設定", 3},
        {"SELECT bStartList FROM 大会設定", -1},
        {"SELECT bAve FROM 大会設定", 0},
        {"SELECT 印刷用競技番号 FROM 大会設定", 2},
        {"SELECT iUseDantai FROM 大会設定", 2},
        {"SELECT iLSecond FROM 大会設定", 5},
        {"SELECT 基準日 IS NULL FROM 大会設定", 1},
        {"SELECT GROUP_CONCAT(レーンボックス, '') FROM (SELECT レーンボックス FROM レーンボックス ORDER BY 番号)", "1234567890"},
        {"SELECT COUNT(*) FROM レーンボックス WHERE 班組使用水路 = -1", 10},
        {"SELECT D0150 FROM mt1000", 0},
        {"SELECT iTable FROM mt1100 WHERE sKind = 'メドレーリレー'", 2},
        {"SELECT iTable FROM mt1100 WHERE sKind = '個人メドレー'", 1},
        {"SELECT iTable FROM mt1200 WHERE sDis = '400m'", 2},
        {"SELECT iSort FROM mt1300 WHERE sGaku = '高専'", 6},
        {"SELECT iSort FROM mt1400 WHERE sYoketu = 'Ａ決勝'", 7},
        {"SELECT COUNT(*) FROM mt1400", 7},
        {"SELECT カナ FROM 新記録名称 WHERE 記録区分番号 = 0 AND 記録名称番号 = 6", "GR"},
        {"SELECT COUNT(*) FROM 新記録名称", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meet.scalar(QString::fromUtf8(c.sql)).toString(), c.expected.toString()) << c.sql;
}

// Checks DBCheck.ini in the test program directory. TableCount must equal the number of listed
// tables. OldTableCount must lie between 1 and one less than that. Each TableN entry names a
// described table and lists its field count, old count and field names in column order.
TEST(Schema, DBCheckIniListsTheTemplateLayout)
{
    const QString ini = funPathJoin(testProgramDir(), QStringLiteral("DBCheck.ini"));
    ASSERT_TRUE(QFileInfo(ini).isFile());
    int listed = 0;
    for (const schema::Table& t : schema::meetTables())
        listed += t.listed ? 1 : 0;
    ASSERT_EQ(iniValue(ini, QStringLiteral("TableCount")).toInt(), listed);
    const int oldTables = iniValue(ini, QStringLiteral("OldTableCount")).toInt();
    EXPECT_GT(oldTables, 0);
    EXPECT_LT(oldTables, listed);
    for (int n = 1; n <= listed; ++n) {
        const QString key = QStringLiteral("Table") + QString::number(n);
        const schema::Table* t = schema::findTable(iniValue(ini, key + QStringLiteral("Name")));
        ASSERT_NE(t, nullptr) << n;
        // Old tables must come first. With OldTableCount 5, Table1 to Table5 must be old and
        // Table6 onward must not.
        EXPECT_EQ(t->old, n <= oldTables) << n;
        const int count = iniValue(ini, key + QStringLiteral("Fieldcount")).toInt();
        ASSERT_EQ(count, int(t->columns.size()));
        // Tables that are not old must show an Oldcount of 0.
        EXPECT_EQ(iniValue(ini, key + QStringLiteral("Oldcount")).toInt(), t->old ? t->oldColumnCount() : 0);
        for (int m = 1; m <= count; ++m)
            EXPECT_EQ(iniValue(ini, key + QStringLiteral("FieldName") + QString::number(m)), t->columns[m - 1].name);
    }
}
