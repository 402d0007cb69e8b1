/*
 * Tests the Jet file reader against sample .mdb files: JetFile opens a file, reports its version
 * and table names, and ReadTable returns a JetTable whose columns carry name, type, size and a
 * binary flag, with rows as QVariant lists in column order. Two local helpers find a column's
 * index by exact name and the first row holding a given value in a column. The tests cover Jet 3
 * and Jet 4 files, text read in the header's code page, Null kept apart from empty text, and
 * refusal of files that are not Jet.
 */
#include "platform/db/jetsource.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString jetFile(const char* name)
{
    // The data folder comes from a build-time macro, and the file name goes under its jet
    // subfolder.
    return QStringLiteral(MARLUNE_TESTDATA_DIR "/jet/") + QString::fromLatin1(name);
}

int columnIndex(const dao::JetTable& t, const QString& name)
{
    // Names compare exactly, case included, and -1 means no such column; many asserts index with
    // the result directly, so they rely on the column existing.
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].name == name)
            return int(i);
    return -1;
}

const QVariantList* rowWhere(const dao::JetTable& t, const QString& col, const QVariant& v)
{
    // A missing column makes c negative, so the loop below matches nothing and the result is
    // nullptr.
    const int c = columnIndex(t, col);
    for (const QVariantList& r : t.rows)
        if (c >= 0 && r[c] == v)
            return &r;
    // The pointer points into t.rows and is valid only while t lives.
    return nullptr;
}

} // namespace

TEST(JetFile, Jet3TablesColumnsTypesAndValues)
{
    dao::JetFile f(jetFile("nwind.mdb"));
    EXPECT_EQ(f.JetVersion(), 3);
    const QStringList tables = f.TableNames();
    for (const char* t : {"Customers", "Employees", "Orders", "Order Details", "Products"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(t))) << t;
    // System catalog tables are left out of TableNames.
    EXPECT_FALSE(tables.contains(QStringLiteral("MSysObjects")));

    // Names compare as the engine compared them.
    const dao::JetTable products = f.ReadTable(QStringLiteral("PRODUCTS"));
    // The lookup used upper case, but the table keeps the spelling stored in the file.
    EXPECT_EQ(products.name, QStringLiteral("Products"));
    struct ColCase {
        const char* name;
        dao::DataType type;
        int size;
    };
    for (const ColCase& c : {ColCase{"ProductID", dao::dbLong, 0}, ColCase{"ProductName", dao::dbText, 40},
                             ColCase{"UnitPrice", dao::dbCurrency, 0}, ColCase{"UnitsInStock", dao::dbInteger, 0},
                             ColCase{"Discontinued", dao::dbBoolean, 0}}) {
        SCOPED_TRACE(c.name);
        const int i = columnIndex(products, QString::fromLatin1(c.name));
        ASSERT_GE(i, 0);
        EXPECT_EQ(products.columns[i].type, c.type);
        // A size of 0 in a case means its size is not checked.
        if (c.size)
            EXPECT_EQ(products.columns[i].size, c.size);
    }
    EXPECT_EQ(products.rows.size(), 77u);
    const QVariantList* chai = rowWhere(products, QStringLiteral("ProductID"), 1);
    ASSERT_TRUE(chai);
    EXPECT_EQ((*chai)[columnIndex(products, QStringLiteral("ProductName"))].toString(), QStringLiteral("Chai"));
    EXPECT_DOUBLE_EQ((*chai)[columnIndex(products, QStringLiteral("UnitPrice"))].toDouble(), 18.0);
    EXPECT_EQ((*chai)[columnIndex(products, QStringLiteral("UnitsInStock"))].toInt(), 39);
    EXPECT_EQ((*chai)[columnIndex(products, QStringLiteral("Discontinued"))].toInt(), 0);
    // Booleans come out as the meet files keep them: -1 and 0.
    int discontinued = 0;
    // At least one -1 shows that true is stored as -1, not as 1.
    for (const QVariantList& r : products.rows)
        if (r[columnIndex(products, QStringLiteral("Discontinued"))].toInt() == -1)
            ++discontinued;
    EXPECT_GT(discontinued, 0);

    // Dates, memo with a line break, Null.
    const dao::JetTable emp = f.ReadTable(QStringLiteral("Employees"));
    const QVariantList* nancy = rowWhere(emp, QStringLiteral("EmployeeID"), 1);
    ASSERT_TRUE(nancy);
    // BirthDate comes back as a date-time; only its date part is compared.
    EXPECT_EQ((*nancy)[columnIndex(emp, QStringLiteral("BirthDate"))].toDateTime().date(), QDate(1948, 12, 8));
    EXPECT_EQ(emp.columns[columnIndex(emp, QStringLiteral("Notes"))].type, dao::dbMemo);
    EXPECT_GT((*nancy)[columnIndex(emp, QStringLiteral("Notes"))].toString().size(), 100);
    EXPECT_TRUE((*nancy)[columnIndex(emp, QStringLiteral("Address"))].toString().contains(QLatin1Char('\n')));
    const QVariantList* boss = rowWhere(emp, QStringLiteral("EmployeeID"), 2);
    ASSERT_TRUE(boss);
    EXPECT_TRUE((*boss)[columnIndex(emp, QStringLiteral("ReportsTo"))].isNull());
    // Region only has to come back as a typed value, Null or not, while ReportsTo must be Null.
    EXPECT_TRUE((*boss)[columnIndex(emp, QStringLiteral("Region"))].isValid());
    EXPECT_TRUE(emp.columns[columnIndex(emp, QStringLiteral("Photo"))].binary);
    // The binary Photo column reads as a QByteArray of the stored bytes.
    EXPECT_GT((*nancy)[columnIndex(emp, QStringLiteral("Photo"))].toByteArray().size(), 1000);

    const dao::JetTable orders = f.ReadTable(QStringLiteral("Orders"));
    int nullRegion = 0;
    for (const QVariantList& r : orders.rows)
        if (r[columnIndex(orders, QStringLiteral("ShipRegion"))].isNull())
            ++nullRegion;
    EXPECT_GT(nullRegion, 0);
    // Some orders but not all have a Null ShipRegion, so Null is decided row by row, not for the
    // whole column.
    EXPECT_LT(nullRegion, int(orders.rows.size()));
}

TEST(JetFile, Jet4DatesAndTexts)
{
    dao::JetFile f(jetFile("DateTestDatabase.mdb"));
    EXPECT_EQ(f.JetVersion(), 4);
    const dao::JetTable t = f.ReadTable(QStringLiteral("DateTest"));
    // At least six rows are needed because rows with IDCol 1 and 6 are read below.
    ASSERT_GE(t.rows.size(), 6u);
    EXPECT_EQ(t.columns[columnIndex(t, QStringLiteral("ShortTextCol"))].size, 255);
    EXPECT_EQ(t.columns[columnIndex(t, QStringLiteral("LongTextCol"))].type, dao::dbMemo);
    EXPECT_EQ(t.columns[columnIndex(t, QStringLiteral("DateCol"))].type, dao::dbDate);
    const QVariantList* first = rowWhere(t, QStringLiteral("IDCol"), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[columnIndex(t, QStringLiteral("ShortTextCol"))].toString(), QStringLiteral("Hello"));
    const QDateTime dt = (*first)[columnIndex(t, QStringLiteral("DateTimeCol"))].toDateTime();
    ASSERT_TRUE(dt.isValid());
    EXPECT_EQ(dt.date().year(), 2021);
    const QVariantList* sixth = rowWhere(t, QStringLiteral("IDCol"), 6);
    ASSERT_TRUE(sixth);
    // The memo keeps the stored CR LF pair as it is.
    EXPECT_EQ((*sixth)[columnIndex(t, QStringLiteral("LongTextCol"))].toString(), QStringLiteral("New line\r\nin field"));
}

TEST(JetFile, RefusesWhatIsNoJetFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notJet = dir.filePath(QStringLiteral("Swim01.mdb"));
    QFile f(notJet);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given explicitly because the literal holds a NUL byte, and writing a plain
    // const char* would stop at that byte.
    f.write("SQLite format 3\0 and so on", 26);
    f.close();
    const QString truncated = dir.filePath(QStringLiteral("cut.mdb"));
    QFile src(jetFile("nwind.mdb"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Only the first 3000 bytes of a real Jet file are copied, so the copy starts like Jet but has
    // no full catalog.
    cut.write(src.read(3000));
    cut.close();

    EXPECT_FALSE(dao::IsJetFile(notJet));
    EXPECT_TRUE(dao::IsJetFile(jetFile("nwind.mdb")));
    // Each bad path either throws one of the two listed error numbers or opens with no tables; a
    // missing file must not count as a valid database.
    for (const QString& p : {notJet, truncated, dir.filePath(QStringLiteral("missing.mdb"))}) {
        SCOPED_TRACE(p.toStdString());
        try {
            dao::JetFile jf(p);
            // A truncated file may open its header; its catalog cannot hold tables.
            EXPECT_TRUE(jf.TableNames().isEmpty());
        } catch (const dao::DaoError& e) {
            EXPECT_TRUE(e.number == dao::errNotADatabase || e.number == dao::errFileNotFound) << e.number;
        }
    }
    dao::JetFile nw(jetFile("nwind.mdb"));
    // A table name that is not in the file throws a DaoError.
    EXPECT_THROW(nw.ReadTable(QStringLiteral("選手マスター")), dao::DaoError);
}

// Jet 3 text is read in the code page the file's header names (1252 here),
// not in the meet files' own 932.
TEST(JetFile, Jet3TextTakesTheHeadersCodePage)
{
    dao::JetFile f(jetFile("nwind.mdb"));
    // The table name holds a letter outside ASCII, so it only matches if decoded in the header's
    // code page; on failure all the names are printed.
    EXPECT_TRUE(f.TableNames().contains(QStringLiteral("Umsätze"))) << f.TableNames().join(u',').toStdString();
    const dao::JetTable customers = f.ReadTable(QStringLiteral("Customers"));
    // CustomerID is a text key, so the row is looked up by a string.
    const QVariantList* bergs = rowWhere(customers, QStringLiteral("CustomerID"), QStringLiteral("BERGS"));
    ASSERT_TRUE(bergs);
    EXPECT_EQ((*bergs)[columnIndex(customers, QStringLiteral("CompanyName"))].toString(), QStringLiteral("Berglunds snabbköp"));
    EXPECT_EQ((*bergs)[columnIndex(customers, QStringLiteral("City"))].toString(), QStringLiteral("Luleå"));
}

// An empty text and Null stay apart: a time column holding "" is not Null.
// EmptyText.mdb is DateTestDatabase.mdb with two bytes changed: row 1's
// ShortTextCol ends where it starts (an empty text), row 2's is marked Null.
TEST(JetFile, EmptyTextIsNotNull)
{
    dao::JetFile f(jetFile("EmptyText.mdb"));
    const dao::JetTable t = f.ReadTable(QStringLiteral("DateTest"));
    const int text = columnIndex(t, QStringLiteral("ShortTextCol"));
    const QVariantList* first = rowWhere(t, QStringLiteral("IDCol"), 1);
    const QVariantList* second = rowWhere(t, QStringLiteral("IDCol"), 2);
    const QVariantList* third = rowWhere(t, QStringLiteral("IDCol"), 3);
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE((*first)[text].isNull());
    // Empty but not Null: the value compares equal to an empty QString.
    EXPECT_EQ((*first)[text].toString(), QString());
    EXPECT_TRUE((*second)[text].isNull());
    // Row 3 is untouched and keeps its text, as a control.
    EXPECT_FALSE((*third)[text].toString().isEmpty());
    // The other columns of those rows read as before.
    EXPECT_EQ((*first)[columnIndex(t, QStringLiteral("LongTextCol"))].toString(), QStringLiteral("Hello"));
    // The changed row-2 text did not shift the other columns of that row.
    EXPECT_EQ((*second)[columnIndex(t, QStringLiteral("LongTextCol"))].toString(), QStringLiteral("Year 9999"));
}
