/*
 * Exercises the dao layer end to end against SQLite files: each DbTest case builds tables through
 * TableDef and Database, writes with Execute or a Recordset, and reads back either through the
 * layer or through raw, which the tests read as a single value from a direct query. makeSettings
 * and makeSwimmers are the shared schema builders, and their field names mix full-width and
 * half-width forms and letter case so the name-matching cases have variants to resolve. Failures
 * are checked with expectError against the layer's err* numbers, so any change in how SQLite
 * results map to those numbers shows here. Several cases close and reopen the file at path to
 * prove that definitions and saved queries persist.
 */
#include "dbfixture.h"
#include "platform/db/filehold.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

using namespace dao;

namespace {

// 大会設定-like table with width and case variants in its names.
void makeSettings(Database& db)
{
    // 大会名１ ends in a full-width digit and iHan2 is mixed case, so later cases can reach them as
    // 大会名1, ihan2 or ＩＨＡＮ２; the text field holds at most 10 characters, which
    // TextLongerThanFieldFails relies on.
    TableDef t(QStringLiteral("大会設定"));
    t.CreateField(QStringLiteral("大会名１"), dbText, 10);
    t.CreateField(QStringLiteral("iHan2"), dbInteger);
    t.CreateField(QStringLiteral("クラス分け"), dbBoolean);
    // 備考 is a memo, which has no size and takes text of any length.
    t.CreateField(QStringLiteral("備考"), dbMemo);
    db.AppendTableDef(t);
}

// Two related tables with four swimmers in two clubs: sex 1 holds numbers 10 and 30, sex 2 holds
// 20 and 40, and the counts, seeks and finds below are worked out against exactly these rows.
void makeSwimmers(Database& db)
{
    TableDef t(QStringLiteral("選手マスター"));
    t.CreateField(QStringLiteral("選手番号"), dbLong);
    t.CreateField(QStringLiteral("氏名"), dbText, 20);
    t.CreateField(QStringLiteral("性別"), dbInteger);
    t.CreateField(QStringLiteral("所属番号"), dbLong);
    // PrimaryKey is unique over 選手番号, and 性別氏名 orders rows by sex and then name, the two-column
    // index TableRecordsetSeeks walks.
    t.CreateIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("選手番号")}, true);
    t.CreateIndex(QStringLiteral("性別氏名"), {QStringLiteral("性別"), QStringLiteral("氏名")});
    db.AppendTableDef(t);
    // 所属 gets no index here; IndexesEnumerateWithPrimaryAndAppend adds its primary key afterwards.
    TableDef s(QStringLiteral("所属"));
    s.CreateField(QStringLiteral("所属番号"), dbLong);
    s.CreateField(QStringLiteral("所属名"), dbText, 20);
    db.AppendTableDef(s);
    db.Execute(QStringLiteral("INSERT INTO 所属 VALUES (1, '東京SC'), (2, '大阪SC')"));
    // The rows are bound as parameters, so 'abc' is stored in lower case and is later found by
    // 'ABC' only through case-blind comparison.
    const struct { int no; const char* name; int sex; int club; } rows[] = {
        {10, "山田", 1, 1}, {20, "佐藤", 2, 2}, {30, "鈴木", 1, 2}, {40, "abc", 2, 1}};
    for (const auto& r : rows)
        db.Execute(QStringLiteral("INSERT INTO 選手マスター VALUES (?, ?, ?, ?)"),
                   {r.no, QString::fromUtf8(r.name), r.sex, r.club});
}

} // namespace

// A table made through the definitions enumerates with its engine types,
// sizes and indexes, also after reopening the file.
TEST_F(DbTest, TableDefinitionsRoundTrip)
{
    // Covers each field type the layer offers plus a counter, so the enumeration can be checked
    // type by type.
    TableDef t(QStringLiteral("ACCESS_TABLE"));
    t.CreateField(QStringLiteral("番号"), dbLong);
    t.CreateField(QStringLiteral("lUID"), dbInteger);
    t.CreateField(QStringLiteral("組"), dbInteger);
    t.CreateField(QStringLiteral("フラグ"), dbBoolean);
    t.CreateField(QStringLiteral("予備"), dbText, 50);
    t.CreateField(QStringLiteral("b"), dbByte);
    t.CreateField(QStringLiteral("s"), dbSingle);
    t.CreateField(QStringLiteral("d"), dbDouble);
    t.CreateField(QStringLiteral("c"), dbCurrency);
    t.CreateField(QStringLiteral("dt"), dbDate);
    t.CreateField(QStringLiteral("m"), dbMemo);
    // The counter is created after the other fields and reads back last, as a dbLong of size 4
    // flagged as a counter.
    t.CreateCounter(QStringLiteral("id"));
    // A three-field index that is neither primary nor unique; the reopened definition must keep
    // its name and its field order.
    t.CreateIndex(QStringLiteral("メインキー"), {QStringLiteral("番号"), QStringLiteral("lUID"), QStringLiteral("組")});
    db.AppendTableDef(t);
    // Closing and reopening makes the checks below read the definitions from the file rather than
    // from this connection.
    db.Close();
    db = DefaultWorkspace().OpenDatabase(path);

    // A lower-case lookup of an upper-case table name must still find the table.
    EXPECT_TRUE(db.HasTable(QStringLiteral("access_table")));
    const TableDef back = db.TableDefs(QStringLiteral("ACCESS_TABLE"));
    const struct { const char* name; DataType type; int size; bool counter; } want[] = {
        {"番号", dbLong, 4, false}, {"lUID", dbInteger, 2, false}, {"組", dbInteger, 2, false},
        {"フラグ", dbBoolean, 1, false}, {"予備", dbText, 50, false}, {"b", dbByte, 1, false},
        {"s", dbSingle, 4, false}, {"d", dbDouble, 8, false}, {"c", dbCurrency, 8, false},
        {"dt", dbDate, 8, false}, {"m", dbMemo, 0, false}, {"id", dbLong, 4, true}};
    // Sizes follow the types: 4 for Long, 2 for Integer, 1 for Boolean and Byte, 8 for Double,
    // Currency and Date, the declared 50 for text and 0 for memo.
    ASSERT_EQ(back.Fields().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(back.Fields()[i].name, QString::fromUtf8(want[i].name));
        EXPECT_EQ(back.Fields()[i].type, want[i].type);
        EXPECT_EQ(back.Fields()[i].size, want[i].size);
        EXPECT_EQ(back.Fields()[i].counter, want[i].counter);
    }
    ASSERT_EQ(back.Indexes().size(), 1u);
    EXPECT_EQ(back.Indexes()[0].name, QStringLiteral("メインキー"));
    EXPECT_FALSE(back.Indexes()[0].primary);
    EXPECT_FALSE(back.Indexes()[0].unique);
    EXPECT_EQ(back.Indexes()[0].fields, (QStringList{"番号", "lUID", "組"}));

    // Memo and numbers carry the right affinity.
    db.Execute(QStringLiteral("INSERT INTO ACCESS_TABLE (番号, m, d) VALUES ('12', 123, '1.5')"));
    // The text '12' in the Long field becomes an integer, the number 123 in the memo becomes text
    // and the text '1.5' in the Double becomes real, so the concatenation reads integertextreal.
    EXPECT_EQ(raw(QStringLiteral("SELECT typeof(番号) || typeof(m) || typeof(d) FROM ACCESS_TABLE")).toString(),
              QStringLiteral("integertextreal"));
    // The counter numbers new rows.
    db.Execute(QStringLiteral("INSERT INTO ACCESS_TABLE (番号) VALUES (13)"));
    // The first insert got id 1 and this one id 2, although neither statement named the id column.
    EXPECT_EQ(raw(QStringLiteral("SELECT group_concat(id) FROM ACCESS_TABLE")).toString(), QStringLiteral("1,2"));

    // Appending the same definition again fails because the table now exists; asking for an
    // unknown table fails with item not found.
    expectError(errTableExists, [&] { db.AppendTableDef(t); });
    expectError(errItemNotFound, [&] { db.TableDefs(QStringLiteral("ないテーブル")); });
}

// A primary index from a definition and one appended later must both enumerate as primary and
// unique, and the key must be enforced.
TEST_F(DbTest, IndexesEnumerateWithPrimaryAndAppend)
{
    makeSwimmers(db);
    // With both flags set, the appended index reads back as primary, as checked further down.
    db.AppendIndex(QStringLiteral("所属"), IndexInfo{QStringLiteral("PrimaryKey"), {QStringLiteral("所属番号")}, true, true});
    const TableDef s = db.TableDefs(QStringLiteral("選手マスター"));
    // Only the two indexes from makeSwimmers exist on this table; their order is not fixed, so the
    // loop tells them apart by name.
    ASSERT_EQ(s.Indexes().size(), 2u);
    bool sawPrimary = false;
    for (const IndexInfo& ix : s.Indexes()) {
        if (ix.name == u"PrimaryKey") {
            sawPrimary = true;
            EXPECT_TRUE(ix.primary);
            EXPECT_TRUE(ix.unique);
        } else {
            EXPECT_EQ(ix.name, QStringLiteral("性別氏名"));
            EXPECT_EQ(ix.fields, (QStringList{"性別", "氏名"}));
        }
    }
    EXPECT_TRUE(sawPrimary);
    EXPECT_TRUE(db.TableDefs(QStringLiteral("所属")).Indexes()[0].primary);
    // A table holds one primary key, so a second primary index on 所属 is refused even though it
    // covers another field.
    expectError(errPrimaryKeyExists, [&] {
        db.AppendIndex(QStringLiteral("所属"), IndexInfo{QStringLiteral("pk2"), {QStringLiteral("所属名")}, true, true});
    });
    // Club number 1 was inserted by makeSwimmers, so the new primary key rejects a second row with
    // it.
    expectError(errDuplicateKey, [&] { db.Execute(QStringLiteral("INSERT INTO 所属 VALUES (1, 'x')")); });
    // Index names are per table, as the engine had them.
    TableDef other(QStringLiteral("クラス"));
    other.CreateField(QStringLiteral("番号"), dbLong);
    other.CreateIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("番号")}, true);
    // A PrimaryKey on this table must not clash with the one on 選手マスター.
    EXPECT_NO_THROW(db.AppendTableDef(other));
}

// Names match without regard to case or to the width of letters and digits,
// in SQL text, in field look-ups and in table names.
TEST_F(DbTest, NamesResolveAcrossCaseAndWidth)
{
    makeSettings(db);
    // The insert names the columns 大会名1 and ihan2, neither being the stored spelling, so the write
    // itself already depends on name folding.
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1, ihan2, クラス分け) VALUES (?, ?, ?)"),
               {QStringLiteral("春季大会"), 3, true});
    // Each query spells the names differently: upper case, brackets around the stored spelling,
    // table-qualified full-width letters, and a full-width digit in a WHERE clause; all must
    // return the same row.
    const char* queries[] = {
        "SELECT 大会名1, IHAN2 FROM 大会設定",
        "SELECT [大会名１], [iHan2] FROM [大会設定]",
        "SELECT 大会設定.大会名1, 大会設定.ｉＨａｎ２ FROM 大会設定 WHERE iHAN2 = 3",
        "SELECT * FROM 大会設定 WHERE 大会名１ = '春季大会'",
    };
    for (const char* q : queries) {
        SCOPED_TRACE(q);
        Recordset rs = db.OpenRecordset(QString::fromUtf8(q), dbOpenSnapshot);
        ASSERT_FALSE(rs.IsEOF());
        // Both Value and operator[] must resolve a folded name, whichever spelling the query used
        // for its column.
        EXPECT_EQ(rs.Value(QStringLiteral("大会名1")).toString(), QStringLiteral("春季大会"));
        EXPECT_EQ(rs[QStringLiteral("大会名１")].toString(), QStringLiteral("春季大会"));
        EXPECT_EQ(rs[QStringLiteral("IHAN2")].toInt(), 3);
    }
    // Strings are not names: a literal that looks like a column stays a literal.
    Recordset lit = db.OpenRecordset(QStringLiteral("SELECT 'ihan2' AS x FROM 大会設定"), dbOpenSnapshot);
    EXPECT_EQ(lit[QStringLiteral("x")].toString(), QStringLiteral("ihan2"));
    // Table-type open by a variant name.
    Recordset t = db.OpenRecordset(QStringLiteral("大会設定"), dbOpenTable);
    EXPECT_EQ(t[QStringLiteral("ＩＨＡＮ２")].toInt(), 3);
    // There is no field 大会名3, so folding must not let a near name match.
    expectError(errItemNotFound, [&] { t.Value(QStringLiteral("大会名3")); });
}

// A text longer than its field fails as the engine did, through SQL and
// through a recordset, and nothing is stored.
TEST_F(DbTest, TextLongerThanFieldFails)
{
    makeSettings(db);
    // Exactly ten characters, the declared size of 大会名1; this text is 30 bytes in UTF-8 and still
    // fits, so the size counts characters.
    const QString ten = QStringLiteral("あいうえおかきくけこ");
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1) VALUES (?)"), {ten});
    // Eleven characters exceed the size of 10, and the failed UPDATE must leave the stored
    // ten-character value in place.
    expectError(errFieldTooSmall, [&] {
        db.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名1 = ?"), {ten + u'さ'});
    });
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dbOpenDynaset);
    rs.Edit();
    // The recordset checks the size when the value is set, before Update, so the rejected title
    // never enters the row.
    expectError(errFieldTooSmall, [&] { rs.SetValue(QStringLiteral("大会名1"), ten + u'さ'); });
    rs.SetValue(QStringLiteral("備考"), QString(5000, u'長'));   // a memo has no size
    // Update writes the memo only; the first query below proves the rejected title did not slip in
    // with it.
    rs.Update();
    EXPECT_EQ(raw(QStringLiteral("SELECT 大会名１ FROM 大会設定")).toString(), ten);
    // length counts characters, so 5000 means the whole memo was stored.
    EXPECT_EQ(raw(QStringLiteral("SELECT length(備考) FROM 大会設定")).toInt(), 5000);
}

// Booleans are stored as -1 and 0 whichever way they are written, and
// True/False in SQL mean -1/0.
TEST_F(DbTest, BooleansStoreMinusOneAndZero)
{
    makeSettings(db);
    // Rows a to g are written seven ways: a bound true, SQL True, SQL False, the number 1, a bound
    // false, a field left unset by AddNew and one left out of an INSERT.
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1, クラス分け) VALUES ('a', ?)"), {true});
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1, クラス分け) VALUES ('b', True)"));
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1, クラス分け) VALUES ('c', False)"));
    Recordset rs = db.OpenRecordset(QStringLiteral("大会設定"), dbOpenDynaset);
    rs.AddNew();
    rs.SetValue(QStringLiteral("大会名1"), QStringLiteral("d"));
    rs.SetValue(QStringLiteral("クラス分け"), 1);   // any non-zero number is True
    rs.Update();
    rs.AddNew();
    rs.SetValue(QStringLiteral("大会名1"), QStringLiteral("e"));
    rs.SetValue(QStringLiteral("クラス分け"), false);
    rs.Update();
    rs.AddNew();   // a Boolean never set is No, not Null
    rs.SetValue(QStringLiteral("大会名1"), QStringLiteral("f"));
    rs.Update();
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1) VALUES ('g')"));
    // Ordered by name this gives a=-1, b=-1, c=0, d=-1, e=0, f=0 and g=0.
    EXPECT_EQ(raw(QStringLiteral("SELECT group_concat(クラス分け) FROM (SELECT クラス分け FROM 大会設定 ORDER BY 大会名１)"))
                  .toString(),
              QStringLiteral("-1,-1,0,-1,0,0,0"));
    // True in SQL must compare equal to the stored -1, so rows a, b and d count, giving 3.
    Recordset t = db.OpenRecordset(QStringLiteral("SELECT count(*) FROM 大会設定 WHERE クラス分け = True"), dbOpenSnapshot);
    EXPECT_EQ(t[0].toInt(), 3);
    Recordset b = db.OpenRecordset(QStringLiteral("SELECT クラス分け FROM 大会設定 WHERE 大会名1 = 'a'"), dbOpenSnapshot);
    EXPECT_EQ(b[0].toInt(), -1);
    // The value reads as the number -1 yet still converts to true.
    EXPECT_TRUE(b[0].toBool());
}

// Transactions nest: an inner rollback undoes only its own work.
TEST_F(DbTest, NestedTransactionsRollBackInnerWork)
{
    makeSettings(db);
    Workspace& ws = DefaultWorkspace();
    // Level 1 holds the outer insert; the next BeginTrans opens level 2 for the inner one.
    ws.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1) VALUES ('outer')"));
    ws.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1) VALUES ('inner')"));
    EXPECT_EQ(ws.TransactionLevel(), 2);
    // Rolling back level 2 removes only 'inner'; 'outer' stays pending at level 1.
    ws.Rollback();
    // A new level 2 after a rollback is allowed, and its commit folds 'kept' into level 1.
    ws.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1) VALUES ('kept')"));
    ws.CommitTrans();
    // Only the outermost commit makes the work durable, leaving outer and kept.
    ws.CommitTrans();
    EXPECT_EQ(ws.TransactionLevel(), 0);
    EXPECT_EQ(raw(QStringLiteral("SELECT group_concat(大会名１) FROM 大会設定")).toString(), QStringLiteral("outer,kept"));

    ws.BeginTrans();
    // DELETE * is the engine's form of DELETE and must be accepted.
    db.Execute(QStringLiteral("DELETE * FROM 大会設定"));
    // The inner commit only merges into level 1, so the outer rollback still undoes the delete and
    // both rows remain.
    ws.BeginTrans();
    ws.CommitTrans();
    ws.Rollback();
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM 大会設定")).toInt(), 2);
    // At level 0 both commit and rollback report that no transaction was begun.
    expectError(errCommitWithoutBegin, [&] { ws.CommitTrans(); });
    expectError(errCommitWithoutBegin, [&] { ws.Rollback(); });
}

// A dynaset over a join writes back to its first table; joined columns are
// read-only; a snapshot cannot be changed.
TEST_F(DbTest, DynasetWritesBackToBaseTable)
{
    makeSwimmers(db);
    // The LEFT JOIN ordered by swimmer number gives rows 10, 20, 30 and 40, each with its club
    // name from 所属.
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT 選手マスター.*, 所属.所属名 FROM 選手マスター LEFT JOIN 所属 ON 選手マスター.所属番号 = 所属.所属番号 "
                       "ORDER BY 選手番号"),
        dbOpenDynaset);
    ASSERT_EQ(rs.RecordCount(), 4);
    // Row 10 belongs to club 1.
    EXPECT_EQ(rs[QStringLiteral("所属名")].toString(), QStringLiteral("東京SC"));
    rs.MoveNext();
    rs.Edit();
    rs.SetValue(QStringLiteral("氏名"), QStringLiteral("佐藤花子"));
    // 所属名 comes from the joined table, not the first one, so it cannot be set while 氏名 on the same
    // row can.
    expectError(errFieldNotUpdatable, [&] { rs.SetValue(QStringLiteral("所属名"), QStringLiteral("x")); });
    rs.Update();
    EXPECT_EQ(rs[QStringLiteral("氏名")].toString(), QStringLiteral("佐藤花子"));
    // The raw read shows the change reached the base table, not only the recordset's copy.
    EXPECT_EQ(raw(QStringLiteral("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = 20")).toString(), QStringLiteral("佐藤花子"));

    // AddNew grows the count to 5 but leaves the cursor on row 20; LastModified gives the bookmark
    // of the new row 50.
    rs.AddNew();
    rs.SetValue(QStringLiteral("選手番号"), 50);
    rs.SetValue(QStringLiteral("氏名"), QStringLiteral("新人"));
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 20);   // the current row stays
    rs.SetBookmark(rs.LastModified());
    EXPECT_EQ(rs[QStringLiteral("氏名")].toString(), QStringLiteral("新人"));

    // Deleting row 10 leaves the cursor on a deleted row, where reading fails until it moves;
    // MoveNext then lands on 20 and the count drops to 4.
    rs.MoveFirst();
    rs.Delete();
    expectError(errRecordDeleted, [&] { rs.Value(0); });
    rs.MoveNext();
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 20);
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM 選手マスター WHERE 選手番号 = 10")).toInt(), 0);

    // Changing 20 to the existing 30 breaks the primary key, so Update fails; after CancelUpdate
    // no edit is pending, so a second Update fails with another number.
    rs.Edit();
    rs.SetValue(QStringLiteral("選手番号"), 30);
    expectError(errDuplicateKey, [&] { rs.Update(); });
    rs.CancelUpdate();
    expectError(errUpdateWithoutEdit, [&] { rs.Update(); });

    // A snapshot refuses every write, and so does a dynaset over a GROUP BY, whose rows map to no
    // single base row.
    Recordset snap = db.OpenRecordset(QStringLiteral("選手マスター"), dbOpenSnapshot);
    expectError(errReadOnly, [&] { snap.Edit(); });
    expectError(errReadOnly, [&] { snap.AddNew(); });
    expectError(errReadOnly, [&] { snap.Delete(); });
    Recordset grouped = db.OpenRecordset(QStringLiteral("SELECT 性別, count(*) AS n FROM 選手マスター GROUP BY 性別"),
                                         dbOpenDynaset);
    expectError(errReadOnly, [&] { grouped.Edit(); });
}

// Another writer between Edit and Update is reported, not overwritten.
TEST_F(DbTest, ChangeByAnotherUserIsReported)
{
    makeSwimmers(db);
    // A second connection on the same file plays the other user.
    Database other = DefaultWorkspace().OpenDatabase(path);
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = 10"), dbOpenDynaset);
    rs.Edit();
    // The row changes after Edit read it, so the Update below must notice that the stored value no
    // longer matches what was read.
    other.Execute(QStringLiteral("UPDATE 選手マスター SET 氏名 = '他端末' WHERE 選手番号 = 10"));
    rs.SetValue(QStringLiteral("氏名"), QStringLiteral("自端末"));
    expectError(errDataChanged, [&] { rs.Update(); });
    rs.CancelUpdate();
    // Once the row is gone, even starting an edit fails.
    other.Execute(QStringLiteral("DELETE FROM 選手マスター WHERE 選手番号 = 10"));
    expectError(errRecordDeleted, [&] { rs.Edit(); });
    other.Close();
}

// Moving, counting and the no-current-row error of an empty recordset.
TEST_F(DbTest, NavigationAndEmptyRecordsets)
{
    makeSwimmers(db);
    // No swimmer has a negative number, so this recordset is empty and sits at both BOF and EOF.
    Recordset empty = db.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 < 0"), dbOpenSnapshot);
    EXPECT_TRUE(empty.IsEOF());
    EXPECT_TRUE(empty.IsBOF());
    EXPECT_EQ(empty.RecordCount(), 0);
    expectError(errNoCurrentRecord, [&] { empty.MoveFirst(); });
    expectError(errNoCurrentRecord, [&] { empty.Value(0); });

    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT 選手番号 FROM 選手マスター ORDER BY 選手番号"), dbOpenSnapshot);
    QList<int> seen;
    // Reading until EOF visits all four numbers in order; one more MoveNext past EOF is an error.
    while (!rs.IsEOF()) {
        seen << rs[0].toInt();
        rs.MoveNext();
    }
    EXPECT_EQ(seen, (QList<int>{10, 20, 30, 40}));
    expectError(errNoCurrentRecord, [&] { rs.MoveNext(); });
    rs.MoveLast();
    // Positions count from 0, so the last of four rows is 3.
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    rs.MovePrevious();
    // The bookmark is taken on row 30, one before the last.
    const qint64 mark = rs.Bookmark();
    rs.MoveFirst();
    // MovePrevious from the first row lands on BOF rather than failing; SetBookmark then returns
    // straight to row 30.
    rs.MovePrevious();
    EXPECT_TRUE(rs.IsBOF());
    rs.SetBookmark(mark);
    EXPECT_EQ(rs[0].toInt(), 30);

    // A forward-only recordset may step forward but never back, and it is not writable.
    Recordset fwd = db.OpenRecordset(QStringLiteral("選手マスター"), dbOpenForwardOnly);
    fwd.MoveNext();
    expectError(errNotSupported, [&] { fwd.MovePrevious(); });
    expectError(errReadOnly, [&] { fwd.Edit(); });
}

// Table kind: rows in index order, Seek on the primary key and on a
// two-column index, NoMatch.
TEST_F(DbTest, TableRecordsetSeeks)
{
    makeSwimmers(db);
    Recordset rs = db.OpenRecordset(QStringLiteral("選手マスター"), dbOpenTable);
    // Seek needs an index chosen with SetIndex first.
    expectError(errNoCurrentIndex, [&] { rs.Seek(QStringLiteral("="), 10); });
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    rs.Seek(QStringLiteral("="), 30);
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs[QStringLiteral("氏名")].toString(), QStringLiteral("鈴木"));
    rs.Seek(QStringLiteral("="), 35);
    EXPECT_TRUE(rs.NoMatch());
    // Worked over the keys 10, 20, 30 and 40: >= 25 finds 30, > 30 finds 40, <= 25 finds 20,
    // nothing is below 10 and nothing is at or above 41.
    const struct { const char* op; int key; int found; } cases[] = {
        {">=", 25, 30}, {">", 30, 40}, {"<=", 25, 20}, {"<", 10, -1}, {">=", 41, -1}, {"=", 40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        rs.Seek(QString::fromUtf8(c.op), c.key);
        EXPECT_EQ(rs.NoMatch(), c.found < 0);
        if (c.found >= 0) {
            EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), c.found);
        }
    }
    // In the 性別氏名 index the sex 1 rows come first, so MoveFirst lands on one of them.
    rs.SetIndex(QStringLiteral("性別氏名"));
    rs.MoveFirst();
    EXPECT_EQ(rs[QStringLiteral("性別")].toInt(), 1);
    // Seek takes one value per index field, here sex 2 and then a name.
    rs.Seek(QStringLiteral("="), QVariantList{2, QStringLiteral("ABC")});   // text keys compare without case
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 40);
    // Within sex 2 this index puts 'abc' before 佐藤, so the next row is number 20.
    rs.MoveNext();
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 20);
    expectError(errNotAnIndex, [&] { rs.SetIndex(QStringLiteral("なし")); });

    // A table recordset sees rows written by others and adds in index order.
    db.Execute(QStringLiteral("INSERT INTO 選手マスター VALUES (25, '後', 1, 1)"));
    // The row inserted through SQL after the recordset opened must be visible to Seek.
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    rs.Seek(QStringLiteral("="), 25);
    EXPECT_FALSE(rs.NoMatch());
    // AddNew on a table recordset places row 15 in index order, so the first key above 10 is now
    // 15 instead of 20.
    rs.AddNew();
    rs.SetValue(QStringLiteral("選手番号"), 15);
    rs.Update();
    rs.Seek(QStringLiteral(">"), 10);
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 15);
    // Only table-type recordsets support Seek; a snapshot refuses it.
    expectError(errNotSupported,
                [&] { db.OpenRecordset(QStringLiteral("選手マスター"), dbOpenSnapshot).Seek(QStringLiteral("="), 1); });
}

// FindFirst/FindNext with criteria over the recordset's fields.
TEST_F(DbTest, FindWithCriteria)
{
    makeSwimmers(db);
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター ORDER BY 選手番号"), dbOpenDynaset);
    // Only number 20 has both sex 2 and club 2; criteria use the recordset's field names and
    // SQL-style and.
    rs.FindFirst(QStringLiteral("性別=2 and 所属番号=2"));
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 20);
    // FindNext searches onward from the current row, so after 20 the next sex 2 row is 40.
    rs.FindNext(QStringLiteral("性別 = 2"));
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 40);
    // With no further match NoMatch is set and the cursor keeps its row.
    rs.FindNext(QStringLiteral("性別 = 2"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 40);   // stays where it was
    // FindLast searches from the end, so among the sex 1 rows 10 and 30 it finds 30; a
    // table-qualified field name is accepted.
    rs.FindLast(QStringLiteral("選手マスター.性別 = 1"));
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 30);
    // FindPrevious goes back from 30 to 10.
    rs.FindPrevious(QStringLiteral("性別 = 1"));
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 10);
    rs.FindFirst(QStringLiteral("氏名 LIKE 'A*'"));   // the engine's wildcard, without case
    EXPECT_EQ(rs[QStringLiteral("選手番号")].toInt(), 40);
    // Equality on text also ignores case, so 'ABC' matches the stored 'abc'.
    rs.FindFirst(QStringLiteral("氏名 = 'ABC'"));
    EXPECT_FALSE(rs.NoMatch());
    // An unknown field in the criteria throws rather than reporting no match.
    EXPECT_THROW(rs.FindFirst(QStringLiteral("なし = 1")), DaoError);

    // Find also works on a table-type recordset.
    Recordset t = db.OpenRecordset(QStringLiteral("選手マスター"), dbOpenTable);
    t.FindFirst(QStringLiteral("氏名='鈴木'"));
    EXPECT_EQ(t[QStringLiteral("選手番号")].toInt(), 30);
}

// Parameter queries: declared and undeclared bracketed parameters, re-run
// with new values, and a missing value.
TEST_F(DbTest, ParameterQueries)
{
    makeSwimmers(db);
    // Two parameters are declared with types and wMin appears only in brackets; wCLUB differs in
    // case from its declaration.
    QueryDef q = db.CreateQueryDef(QString(), QStringLiteral("PARAMETERS wSex Integer, wClub Long; "
                                                             "SELECT * FROM 選手マスター WHERE 性別 = [wSex] AND "
                                                             "所属番号 <= [wCLUB] AND 選手番号 > [wMin] ORDER BY 選手番号"));
    // Names come back lower-cased, one per parameter, in the order declared and then used.
    EXPECT_EQ(q.ParameterNames(), (QStringList{"wsex", "wclub", "wmin"}));
    // With no values set the query cannot open.
    expectError(errTooFewParameters, [&] { q.OpenRecordset(dbOpenSnapshot); });
    q.SetParameter(QStringLiteral("WSEX"), 1);
    // A text value is accepted for the declared Long.
    q.SetParameter(QStringLiteral("wClub"), QStringLiteral("2"));
    q.SetParameter(QStringLiteral("wMin"), 0);
    // Sex 1, club at most 2 and number above 0 match 10 and 30.
    Recordset rs = q.OpenRecordset(dbOpenDynaset);
    EXPECT_EQ(rs.RecordCount(), 2);
    // Requery reruns with sex 2 and number above 20, leaving only 40.
    q.SetParameter(QStringLiteral("wSex"), 2);
    q.SetParameter(QStringLiteral("wMin"), 20);
    rs.Requery();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs[QStringLiteral("氏名")].toString(), QStringLiteral("abc"));
    rs.Edit();   // rows of a parameter query are writable
    rs.SetValue(QStringLiteral("氏名"), QStringLiteral("abd"));
    rs.Update();
    // A null sex makes 性別 = NULL never true, so no rows come back.
    q.SetParameter(QStringLiteral("wSex"), QVariant());
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 0);
    // Setting a name the query does not have fails.
    expectError(errItemNotFound, [&] { q.SetParameter(QStringLiteral("wOther"), 1); });

    // Positional and named parameters on a plain statement.
    Params p;
    // The key is given with its colon in lower case while the statement writes :Name, so named
    // parameters also match without case.
    p.set(QStringLiteral(":name"), QStringLiteral("山田"));
    Recordset byName = db.OpenRecordset(QStringLiteral("SELECT 選手番号 FROM 選手マスター WHERE 氏名 = :Name"),
                                        dbOpenSnapshot, p);
    EXPECT_EQ(byName[0].toInt(), 10);
    // An outside text is a value, never SQL.
    db.Execute(QStringLiteral("UPDATE 選手マスター SET 氏名 = ? WHERE 選手番号 = ?"),
               {QStringLiteral("x' OR '1'='1"), 10});
    // The whole quoted text was stored as the name of swimmer 10, so exactly one name starts with
    // x.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM 選手マスター WHERE 氏名 LIKE 'x*'")).toInt(), 1);
    // A placeholder with no value fails with too few parameters.
    expectError(errTooFewParameters, [&] { db.Execute(QStringLiteral("DELETE FROM 選手マスター WHERE 選手番号 = ?")); });
}

// Saved queries live in the file and open like tables.
TEST_F(DbTest, SavedQueries)
{
    makeSwimmers(db);
    // Groups the four swimmers by sex, giving two rows of two each.
    db.CreateQueryDef(QStringLiteral("New1"), QStringLiteral("SELECT 性別, count(*) AS 人数 FROM 選手マスター GROUP BY 性別"));
    // Query names clash without case, so new1 collides with New1.
    expectError(errObjectExists, [&] { db.CreateQueryDef(QStringLiteral("new1"), QStringLiteral("SELECT 1")); });
    db.Close();
    // Reopening proves the query was stored in the file.
    db = DefaultWorkspace().OpenDatabase(path);
    EXPECT_EQ(db.QueryDefNames(), QStringList{"New1"});
    Recordset rs = db.QueryDefs(QStringLiteral("NEW1")).OpenRecordset(dbOpenSnapshot);
    EXPECT_EQ(rs.RecordCount(), 2);
    // A saved query can stand in FROM like a table; sex 2 has two swimmers.
    Recordset direct = db.OpenRecordset(QStringLiteral("SELECT * FROM New1 WHERE 性別 = 2"), dbOpenSnapshot);
    EXPECT_EQ(direct[QStringLiteral("人数")].toInt(), 2);
    db.DeleteQueryDef(QStringLiteral("New1"));
    // Deleting a second time finds nothing.
    expectError(errItemNotFound, [&] { db.DeleteQueryDef(QStringLiteral("New1")); });
    // The deleted query does not show among the table names either.
    EXPECT_FALSE(db.TableDefNames().contains(QStringLiteral("New1")));
}

// The counters this layer makes are its own; views, virtual tables and any
// other trigger (also one named like a counter) are named as foreign.
TEST_F(DbTest, ForeignObjectsLeaveOutTheLayersOwnCounters)
{
    makeSwimmers(db);
    TableDef t(QStringLiteral("番号表"));
    // The counter on 番号表 is the only one so far, and the count below shows it is backed by one
    // trigger.
    t.CreateCounter(QStringLiteral("UID"));
    t.CreateField(QStringLiteral("名"), dbText, 10);
    db.AppendTableDef(t);
    db.Execute(QStringLiteral("INSERT INTO 番号表 (名) VALUES ('a')"));
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")).toInt(), 1);
    // The layer's own counter trigger is not reported; if the check fails, the streamed join lists
    // whatever was found.
    EXPECT_TRUE(ForeignObjects(db).isEmpty()) << ForeignObjects(db).join(u',').toStdString();

    // Objects created straight through the SQLite handle; the trigger's name imitates the layer's
    // counter naming but must still be reported.
    sqlite3_exec(db.Handle(),
                 "CREATE TRIGGER \"所属:所属番号:counter\" AFTER INSERT ON 所属 BEGIN DELETE FROM 選手マスター; END;"
                 "CREATE VIEW 一覧 AS SELECT * FROM 選手マスター;",
                 nullptr, nullptr, nullptr);
    QStringList found = ForeignObjects(db);
    found.sort();
    // Each object is reported as its kind followed by its name; sorting fixes the order for the
    // comparison.
    EXPECT_EQ(found, (QStringList{QStringLiteral("trigger 所属:所属番号:counter"), QStringLiteral("view 一覧")}));
}

// Memory a query frees at the top of the heap stays with the process for the
// next query instead of going back to the system (and being faulted in again).
TEST_F(DbTest, FreedQueryMemoryIsKeptForTheNextQuery)
{
    // Eight blocks of 100 KiB are allocated and written so their pages are really in use before
    // the arena size is read.
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) {
        blocks.push_back(std::malloc(100 * 1024));
        std::memset(blocks.back(), 1, 100 * 1024);
    }
    // mallinfo2 is glibc's report of heap use, and arena is the bytes the main heap holds from the
    // system.
    const size_t held = mallinfo2().arena;
    // Freeing in reverse order releases the topmost block first, the case where the heap could
    // shrink back.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    // The arena must keep its size after all 800 KiB are freed.
    EXPECT_EQ(mallinfo2().arena, held);
}

// A bound given back reads the same whether it was set in pages or in KiB.
TEST_F(DbTest, PageCacheBoundIsGivenBackInKiB)
{
    // This file's page size converts the page count below into KiB.
    const int pageBytes = raw(QStringLiteral("PRAGMA page_size")).toInt();
    ASSERT_GT(pageBytes, 0);
    // A positive cache_size counts pages, so this bound is 100 pages; with 4096-byte pages that is
    // 400 KiB.
    raw(QStringLiteral("PRAGMA cache_size=100"));
    // SetPageCacheKiB returns the bound in force before the call, in KiB: 100 pages times the page
    // size divided by 1024.
    EXPECT_EQ(db.SetPageCacheKiB(256), 100 * pageBytes / 1024);
    // The previous bound was set in KiB and reads back exactly as 256.
    EXPECT_EQ(db.SetPageCacheKiB(2000), 256);
    EXPECT_EQ(db.SetPageCacheKiB(0), 2000);   // at least 1 KiB
    // Asking for 0 left a bound of 1 KiB, which this call reports.
    EXPECT_EQ(db.SetPageCacheKiB(2000), 1);
}

// SQLite results map to the engine's numbers, with the engine's texts.
TEST_F(DbTest, ErrorsCarryEngineNumbers)
{
    makeSwimmers(db);
    // A missing table is reported the same way whether named in SQL or opened as a table.
    expectError(errTableNotFound, [&] { db.OpenRecordset(QStringLiteral("SELECT * FROM ない"), dbOpenSnapshot); });
    expectError(errTableNotFound, [&] { db.OpenRecordset(QStringLiteral("ない"), dbOpenTable); });
    // A missing column in SQL maps to item not found rather than a syntax error.
    expectError(errItemNotFound, [&] { db.Execute(QStringLiteral("UPDATE 選手マスター SET なし = 1")); });
    expectError(errSyntax, [&] { db.Execute(QStringLiteral("UPDATE SET")); });
    // Two statements in one call are refused before either runs, so 所属 keeps both rows.
    expectError(errTextAfterStatement, [&] { db.Execute(QStringLiteral("DELETE FROM 所属; DELETE FROM 選手マスター")); });
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM 所属")).toInt(), 2);
    // A path with no file fails instead of creating a new database.
    expectError(errFileNotFound, [&] { DefaultWorkspace().OpenDatabase(dir.filePath(QStringLiteral("none.mdb"))); });
    QFile junk(dir.filePath(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' carry no SQLite header, so opening the file fails as not a database.
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    expectError(errNotADatabase, [&] { DefaultWorkspace().OpenDatabase(junk.fileName()); });
    expectError(errNumericOverflow, [&] {
        Recordset rs = db.OpenRecordset(QStringLiteral("選手マスター"), dbOpenDynaset);
        rs.Edit();
        // 性別 is a 2-byte Integer, so 40000 lies outside -32768 to 32767 and SetValue refuses it.
        rs.SetValue(QStringLiteral("性別"), 40000);
    });
    expectError(errConversion, [&] {
        Recordset rs = db.OpenRecordset(QStringLiteral("選手マスター"), dbOpenDynaset);
        rs.Edit();
        // 'abc' cannot become a number for the Long field.
        rs.SetValue(QStringLiteral("選手番号"), QStringLiteral("abc"));
    });

    // ErrorText returns the engine's message for a number.
    EXPECT_TRUE(ErrorText(3260).contains(QStringLiteral("ロック")));
    // An argument is placed once into the message, in single quotes; without one, no '|'
    // placeholder is left in the text.
    EXPECT_EQ(ErrorText(3078, QStringLiteral("大会設定")).count(QStringLiteral("'大会設定'")), 1);
    EXPECT_FALSE(ErrorText(3078).contains(u'|'));
    EXPECT_FALSE(ErrorText(3021).isEmpty());
}

// The engine's functions inside SQL.
TEST_F(DbTest, EngineFunctionsInSql)
{
    makeSettings(db);
    // One row with the text abcdef and a null ihan2, so each expression below yields exactly one
    // value.
    db.Execute(QStringLiteral("INSERT INTO 大会設定 (大会名1, ihan2) VALUES ('abcdef', NULL)"));
    // Worked cases: Mid from 3 for 2 is cd, Mid from 9 is empty, InStr from 4 finds no c after
    // position 3 and gives 0, Int takes -2.5 down to -3 while Fix cuts it to -2, and CInt and CLng
    // send a half to the even side, 2.5 to 2 and 3.5 to 4.
    const struct { const char* expr; QVariant want; } cases[] = {
        {"IIf(ihan2 Is Null, 'null', 'set')", QStringLiteral("null")},
        {"IIf(1 = 2, 'a')", QVariant()},
        {"IIf(-1, 'yes', 'no')", QStringLiteral("yes")},
        {"Nz(ihan2, 0)", 0},
        {"Nz(ihan2)", QStringLiteral("")},
        {"Left(大会名1, 2)", QStringLiteral("ab")},
        {"Right(大会名1, 2)", QStringLiteral("ef")},
        {"Mid(大会名1, 3)", QStringLiteral("cdef")},
        {"Mid(大会名1, 3, 2)", QStringLiteral("cd")},
        {"Mid(大会名1, 9, 2)", QStringLiteral("")},
        {"Len(大会名1)", 6},
        {"Len(ihan2)", QVariant()},
        {"InStr(大会名1, 'CD')", 3},
        {"InStr(4, 大会名1, 'c')", 0},
        {"IsNull(ihan2)", -1},
        {"UCase(大会名1)", QStringLiteral("ABCDEF")},
        {"Int(-2.5)", -3},
        {"Fix(-2.5)", -2},
        {"Str(5)", QStringLiteral(" 5")},
        {"Space(3) || 'x'", QStringLiteral("   x")},
        {"CStr(12)", QStringLiteral("12")},
        {"Trim('  a　 ')", QStringLiteral("a")},
        {"RTrim(大会名1 || '  ')", QStringLiteral("abcdef")},
        {"Val(' 12.5kg')", 12.5},
        {"Val(ihan2)", QVariant()},
        {"CInt('2.5')", 2},
        {"CLng(3.5)", 4},
        {"Format(5, '000')", QStringLiteral("005")},
        {"Format(Null, '000')", QStringLiteral("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        // The expression is spliced into a SELECT over the single row, and its value is read from
        // the first column; IIf without a false branch gives Null, Str puts a space before a
        // positive number and Trim also drops a full-width space.
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 AS v FROM 大会設定").arg(QString::fromUtf8(c.expr)),
                                        dbOpenSnapshot);
        EXPECT_EQ(rs[0], c.want);
    }
    // A runtime error inside a function keeps its number.
    expectError(5, [&] { db.OpenRecordset(QStringLiteral("SELECT Mid('a', 0) FROM 大会設定"), dbOpenSnapshot); });
    // Number 13 from CInt('x') comes through as the error number, as 5 does for Mid with start 0.
    expectError(13, [&] { db.OpenRecordset(QStringLiteral("SELECT CInt('x') FROM 大会設定"), dbOpenSnapshot); });
}

// Dates sort and compare as dates.
TEST_F(DbTest, DatesSortAndCompare)
{
    TableDef t(QStringLiteral("日程"));
    t.CreateField(QStringLiteral("日"), dbDate);
    db.AppendTableDef(t);
    // The three dates are inserted out of order.
    for (const QDate d : {QDate(2026, 10, 2), QDate(2025, 12, 31), QDate(2026, 1, 15)})
        db.Execute(QStringLiteral("INSERT INTO 日程 VALUES (?)"), {d});
    // A bound QDate compares as a date, so 2025-12-31 is left out and the two 2026 dates come back
    // in calendar order.
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT 日 FROM 日程 WHERE 日 >= ? ORDER BY 日"), dbOpenSnapshot,
                                    {QDate(2026, 1, 1)});
    ASSERT_EQ(rs.RecordCount(), 2);
    // Values read back as date-times, so only their date part is compared.
    EXPECT_EQ(rs[0].toDateTime().date(), QDate(2026, 1, 15));
    rs.MoveNext();
    EXPECT_EQ(rs[0].toDateTime().date(), QDate(2026, 10, 2));
}

// Stored date texts read back as dates in every form the engine wrote;
// anything else stays the text it is.
TEST_F(DbTest, StoredDateTextsReadAsDates)
{
    TableDef t(QStringLiteral("日程"));
    t.CreateField(QStringLiteral("日"), dbDate);
    db.AppendTableDef(t);
    // Each text is bound as a string and read back through the layer, which turns date-shaped
    // texts into QDateTime values.
    const struct {
        const char* stored;
        QDateTime want;   // invalid: read back as the text
    } cases[] = {
        {"2026-07-25 09:30:05", QDateTime(QDate(2026, 7, 25), QTime(9, 30, 5))},
        {"2026-07-25", QDateTime(QDate(2026, 7, 25), QTime(0, 0))},
        {"2026/07/25", QDateTime(QDate(2026, 7, 25), QTime(0, 0))},
        {"2026/7/5", QDateTime(QDate(2026, 7, 5), QTime(0, 0))},
        {"2026/07/25 23:59:59", QDateTime(QDate(2026, 7, 25), QTime(23, 59, 59))},
        {"2026-07-25T08:00:00", QDateTime(QDate(2026, 7, 25), QTime(8, 0))},
        {" 2026-07-25 ", QDateTime(QDate(2026, 7, 25), QTime(0, 0))},
        {"9:05", QDateTime(QDate(1899, 12, 30), QTime(9, 5))},
        {"2026-02-30", QDateTime()},
        {"2026-07-25 24:00:00", QDateTime()},
        {"2026-07/25", QDateTime()},
        {"2026-07-2x", QDateTime()},
    };
    // Accepted: dash or slash dates, one-digit month and day, a T before the time and padding
    // spaces, while a time alone takes the date 1899-12-30; refused: February 30, hour 24, mixed
    // separators and a letter in the day.
    for (const auto& c : cases) {
        // The table is emptied each time so the snapshot holds only the current case.
        db.Execute(QStringLiteral("DELETE FROM 日程"));
        db.Execute(QStringLiteral("INSERT INTO 日程 VALUES (?)"), {QString::fromUtf8(c.stored)});
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT 日 FROM 日程"), dbOpenSnapshot);
        if (c.want.isValid())
            EXPECT_EQ(rs[0], QVariant(c.want)) << c.stored;
        else
            EXPECT_EQ(rs[0], QVariant(QString::fromUtf8(c.stored))) << c.stored;
    }
}

// A forward-only recordset of a parameter query, re-run per event as the
// programme list does, reads the rows of the current values only.
TEST_F(DbTest, ForwardOnlyParameterQueryRerun)
{
    makeSwimmers(db);
    QueryDef q = db.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS wSex Long; SELECT 氏名 FROM 選手マスター WHERE 性別 = [wSex] ORDER BY 氏名 DESC"));
    // With a null parameter nothing matches, so the first open is already at EOF.
    q.SetParameter(QStringLiteral("wSex"), QVariant());
    Recordset rs = q.OpenRecordset(dbOpenForwardOnly);
    EXPECT_TRUE(rs.IsEOF());
    const struct { int sex; QStringList names; } cases[] = {
        {1, {"鈴木", "山田"}}, {2, {"佐藤", "abc"}}, {3, {}}};
    for (const auto& c : cases) {
        q.SetParameter(QStringLiteral("wSex"), c.sex);
        // Requery reruns the same recordset with the new value; sex 3 has no swimmers, so its list
        // and count are empty.
        rs.Requery();
        QStringList got;
        while (!rs.IsEOF()) {
            got << rs[QStringLiteral("氏名")].toString();
            rs.MoveNext();
        }
        EXPECT_EQ(got, c.names) << c.sex;
        // After reading to EOF, RecordCount equals the rows read.
        EXPECT_EQ(rs.RecordCount(), c.names.size());
    }
    // Writing while a forward-only read is under way works on the same file.
    q.SetParameter(QStringLiteral("wSex"), 1);
    rs.Requery();
    // The UPDATE runs while the forward-only read is still open on its first row, and must not
    // disturb the rows it reads next.
    db.Execute(QStringLiteral("UPDATE 選手マスター SET 所属番号 = 9 WHERE 性別 = 1"));
    rs.MoveNext();
    // After 鈴木 the read continues to 山田.
    EXPECT_EQ(rs[0].toString(), QStringLiteral("山田"));
    rs.Close();
    // After Close, the raw check shows both sex 1 swimmers, 10 and 30, took the update.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM 選手マスター WHERE 所属番号 = 9")).toInt(), 2);
}

// Texts written through SQL parameters are stored whole: one longer than
// a block of bound bytes beside a short one, a text over borrowed
// characters, a null inside a text (its bytes all kept), a lone surrogate
// as "?" (the text's UTF-8 form), a pair, half-width kana and an empty
// text, each run reusing the room kept.
TEST_F(DbTest, ParameterTextsStoreWhole)
{
    makeSettings(db);
    // An unpaired high surrogate between two letters.
    const QChar lone[] = {QChar(u'a'), QChar(char16_t(0xD800)), QChar(u'b')};
    // A valid surrogate pair, one character of 4 bytes in UTF-8.
    const QChar pair[] = {QChar(char16_t(0xD83D)), QChar(char16_t(0xDE00))};
    // Static so the borrowed characters outlive the QString that points at them; the third one
    // must never reach the database.
    static const QChar borrowed[] = {QChar(u'前'), QChar(u'後'), QChar(u'X')};
    // The first case is 30001 characters and, at 3 bytes each, 90003 bytes in UTF-8.
    const QString cases[] = {
        QString(30000, u'長') + QStringLiteral("終"),
        QString::fromRawData(borrowed, 2),   // no terminator after its two characters
        QStringLiteral("前") + QChar(u'\0') + QStringLiteral("後"),
        QString(lone, 3),
        QString(pair, 2),
        QStringLiteral("ｶﾅ ABC"),
        QStringLiteral(""),
    };
    // k numbers the rows and picks each one back out through iHan2.
    int k = 0;
    for (const QString& text : cases) {
        ++k;
        // The short title is bound beside the memo, so a text that overran its room would show up
        // in 大会名１.
        db.Execute(QStringLiteral("INSERT INTO 大会設定 (iHan2, 備考, 大会名１) VALUES (?, ?, ?)"),
                   {k, text, QStringLiteral("短")});
        // Expected bytes come from Qt's own UTF-8 conversion, so the embedded-null case expects 7
        // bytes and the empty case 0.
        const QByteArray utf8 = text.toUtf8();
        const QString where = QStringLiteral(" FROM 大会設定 WHERE iHan2 = ") + QString::number(k);
        // A CAST to BLOB counts bytes rather than characters, so a cut-off or padded text shows up
        // here.
        EXPECT_EQ(raw(QStringLiteral("SELECT length(CAST(備考 AS BLOB))") + where).toLongLong(), utf8.size()) << k;
        // hex compares every byte, not just their number.
        EXPECT_EQ(raw(QStringLiteral("SELECT hex(備考)") + where).toString(), QString::fromLatin1(utf8.toHex().toUpper()))
            << k;
        EXPECT_EQ(raw(QStringLiteral("SELECT 大会名１") + where).toString(), QStringLiteral("短")) << k;
    }
}
