/*
 * Describes each table of the meet database: its columns with type, text size and old flag, its
 * indexes, and any rows the template seeds. Each table is built by a function in the anonymous
 * namespace. meetTables() builds them all once into a function-local static, and accessTable()
 * keeps the lock table apart from that list. Table::column and findTable compare names through
 * foldName, so letter case and full-width letters do not matter. daoType maps each column type to
 * the engine's field type.
 */
#include "core/db/schema.h"

namespace schema {

namespace {

// These short builders keep the column lists readable. old defaults to true, and columns added
// later pass false.
Column B(const QString& n, bool old = true) { return {n, ColType::Boolean, 0, old}; }
Column I(const QString& n, bool old = true) { return {n, ColType::Integer, 0, old}; }
Column L(const QString& n, bool old = true) { return {n, ColType::Long, 0, old}; }
Column D(const QString& n, bool old = true) { return {n, ColType::Double, 0, old}; }
// Text is the only type that carries a size; the other builders leave it at 0.
Column T(const QString& n, int size, bool old = true) { return {n, ColType::Text, size, old}; }
// Dates are written yyyy/mm/dd; race times are the 8-character time text.
Column Date(const QString& n, bool old = true) { return T(n, 10, old); }
Column Time(const QString& n, bool old = true) { return T(n, 8, old); }

// Every primary key is named PrimaryKey and is both primary and unique. Plain indexes are neither,
// so they allow duplicate values.
Index Primary(const QStringList& cols) { return {QStringLiteral("PrimaryKey"), cols, true, true}; }
Index Plain(const QString& name, const QStringList& cols) { return {name, cols, false, false}; }

// Boolean columns store -1 for true and 0 for false, so seeded Boolean values use these QVariants
// rather than bool.
const QVariant True(-1);
const QVariant False(0);

// Builds the settings table with a single seed row. Columns the row leaves out, such as 基準日, bNew
// and P4Relay, stay Null, and the pairs need not follow the column order.
Table settings()
{
    Table t;
    t.name = QStringLiteral("大会設定");
    // Columns marked false must all come after the default ones. oldColumnCount() counts only the
    // leading run of old columns, so an old column placed after a new one would be counted as new.
    t.columns = {
        T("大会名１", 50), T("大会名２", 50), T("開催地", 50), Date("始期間"), Date("終期間"), Date("基準日"),
        T("備考", 200), B("クラス分け"), I("選手エントリーチェック"), I("選手使用所属"), B("bNew"),
        I("プール"), I("タッチ板"), I("使用水路予選"), I("使用水路タイム決勝"), I("使用水路決勝"),
        I("組内最少人数"), I("大会名印刷"), I("備考欄"), I("プールコンディション"), I("印刷用競技番号"),
        I("団体名"), I("学校"), I("ラップ"), I("新記録上段"), I("新記録下段"),
        T("新記録上段カナ", 50), T("新記録下段カナ", 50),
        // added after the 4.6 layout
        T("sKaijo", 50, false), I("使用水路準決勝", false), I("iHan", false), I("iHan1", false),
        I("iHan2", false), I("iHan3", false), B("bAve", false), B("bStartList", false),
        B("bMultiClass", false), I("iMultiClass2", false), I("iStartListPrint", false), I("iUseDantai", false),
        I("FLDB", false), I("FLDC", false), I("FLDD", false), I("FLDE", false), I("FLDF", false),
        B("P4Relay", false), I("iLMode1", false), I("iLMode2", false), I("iLSecond", false),
        I("iLSet", false), I("iLCount", false),
    };
    // The values the data initialisation writes, for a meet without classes.
    t.rows.push_back({
        {"大会名１", ""}, {"大会名２", ""}, {"開催地", ""}, {"始期間", ""}, {"終期間", ""}, {"備考", ""},
        {"クラス分け", False}, {"プール", 1}, {"タッチ板", 1}, {"使用水路予選", 8}, {"使用水路タイム決勝", 8},
        {"使用水路決勝", 8}, {"組内最少人数", 3}, {"選手使用所属", 1}, {"選手エントリーチェック", 1},
        {"大会名印刷", 1}, {"備考欄", 1}, {"プールコンディション", 1}, {"新記録上段", 0}, {"新記録上段カナ", ""},
        {"新記録下段", 0}, {"新記録下段カナ", ""}, {"団体名", 1}, {"学校", 1}, {"ラップ", 1},
        {"印刷用競技番号", 2}, {"sKaijo", ""}, {"使用水路準決勝", 8}, {"iHan", 1}, {"iHan1", 1}, {"iHan2", 1},
        {"iHan3", 1}, {"bAve", False}, {"bMultiClass", False}, {"iMultiClass2", 1}, {"bStartList", True},
        {"iStartListPrint", 1}, {"iUseDantai", 2}, {"FLDB", 1}, {"FLDC", 1}, {"FLDD", 1}, {"FLDE", 1},
        {"FLDF", 1}, {"iLMode1", 1}, {"iLMode2", 1}, {"iLSecond", 5}, {"iLSet", 1}, {"iLCount", 1},
    });
    return t;
}

Table laneBox()
{
    Table t;
    t.name = QStringLiteral("レーンボックス");
    t.columns = {I("番号"), I("レーンボックス"), B("班組使用水路")};
    t.indexes = {Primary({"番号"})};
    // Lanes 1 to 10 get the box number lane % 10, so lanes 1 to 9 map to boxes 1 to 9 and lane 10
    // maps to box 0. Every lane starts with 班組使用水路 set to true.
    for (int lane = 1; lane <= 10; ++lane)
        t.rows.push_back({{"番号", lane}, {"レーンボックス", lane % 10}, {"班組使用水路", True}});
    return t;
}

Table classes()
{
    Table t;
    t.name = QStringLiteral("クラス");
    t.columns = {I("番号"), T("クラス名称", 20), T("カナ", 20), Date("始生年月日"), Date("終生年月日"),
                 T("始学校", 10), T("終学校", 10), I("始学年"), I("終学年"), I("始年齢"), I("終年齢")};
    t.indexes = {Primary({"番号"})};
    return t;
}

Table programme()
{
    Table t;
    t.name = QStringLiteral("プログラム");
    t.columns = {L("UID"), L("競技番号"), L("印刷用番号"), I("性別"), T("種目", 20), T("距離", 10),
                 T("予決", 10), I("クラス番号"), I("組"), Date("日付"), T("時間", 10),
                 L("Point", false), B("計算", false), I("競技面", false), I("午前午後", false),
                 L("lYosenUID", false)};
    // The 競技番号 index is not unique, so this layout lets two rows share a 競技番号.
    t.indexes = {Primary({"UID"}), Plain("競技番号", {"競技番号"})};
    return t;
}

Table counters()
{
    Table t;
    t.name = QStringLiteral("mt1000");
    t.columns = {L("D0150")};
    // The table has one column and is seeded with one row holding 0.
    t.rows.push_back({{"D0150", 0}});
    return t;
}

Table strokes()
{
    Table t;
    t.name = QStringLiteral("mt1100");
    t.columns = {T("sKind", 20), I("iSort"), I("iTable")};
    t.indexes = {Primary({"iSort"})};
    const char* names[] = {"自由形", "背泳ぎ", "平泳ぎ", "バタフライ", "個人メドレー", "リレー", "メドレーリレー"};
    // iSort numbers the seven entries 1 to 7 in list order and is the primary key. The first five
    // entries get iTable 1 and the last two get 2.
    for (int i = 0; i < 7; ++i)
        t.rows.push_back({{"sKind", QString::fromUtf8(names[i])}, {"iSort", i + 1}, {"iTable", i < 5 ? 1 : 2}});
    return t;
}

Table distances()
{
    Table t;
    t.name = QStringLiteral("mt1200");
    t.columns = {T("sDis", 10), I("iSort"), I("iTable")};
    t.indexes = {Primary({"iSort"})};
    // iTable 2: a distance a relay may be swum over.
    const struct { const char* dis; int table; } rows[] = {
        {"25m", 1}, {"50m", 1}, {"100m", 1}, {"200m", 2}, {"300m", 2}, {"400m", 2}, {"800m", 2}, {"1500m", 1}};
    // iSort runs 1 to 8 in list order, so 25m is 1 and 1500m is 8.
    int sort = 0;
    for (const auto& r : rows)
        t.rows.push_back({{"sDis", QString::fromUtf8(r.dis)}, {"iSort", ++sort}, {"iTable", r.table}});
    return t;
}

Table schoolLevels()
{
    Table t;
    t.name = QStringLiteral("mt1300");
    t.columns = {T("sGaku", 10), I("iSort"), T("sGakuR", 6), I("iSt"), I("iEd")};
    t.indexes = {Primary({"iSort"})};
    const struct { const char* gaku; const char* shortForm; int st, ed; } rows[] = {
        {"小学", "小", 1, 6}, {"中学", "中", 1, 3}, {"高校", "高", 1, 3},
        {"大学", "大", 1, 6}, {"一般", "一般", 0, 9}, {"高専", "高専", 1, 5}};
    int sort = 0;
    // Each level gets iSort in list order plus its iSt/iEd pair, for example 1 and 6 for 小学 and 0
    // and 9 for 一般.
    for (const auto& r : rows)
        t.rows.push_back({{"sGaku", QString::fromUtf8(r.gaku)}, {"iSort", ++sort},
                          {"sGakuR", QString::fromUtf8(r.shortForm)}, {"iSt", r.st}, {"iEd", r.ed}});
    return t;
}

Table rounds()
{
    Table t;
    t.name = QStringLiteral("mt1400");
    t.columns = {T("sYoketu", 10), I("iSort")};
    t.indexes = {Primary({"iSort"})};
    const char* names[] = {"予選", "タイム決勝", "決勝", "Ｂ決勝", "スイムオフ", "準決勝", "Ａ決勝"};
    // iSort numbers the seven entries 1 to 7 in list order.
    for (int i = 0; i < 7; ++i)
        t.rows.push_back({{"sYoketu", QString::fromUtf8(names[i])}, {"iSort", i + 1}});
    return t;
}

Table swimmers()
{
    Table t;
    t.name = QStringLiteral("選手マスター");
    t.columns = {I("選手番号"), I("性別"), T("氏名", 30), T("カナ", 30),
                 I("所属１"), I("所属２"), I("所属３"),
                 T("所属名称１", 16), T("所属名称２", 16), T("所属名称３", 16),
                 T("所属名称１カナ", 16), T("所属名称２カナ", 16), T("所属名称３カナ", 16),
                 I("主所属"), T("学校", 10), I("学年"), Date("生年月日"), I("団体番号"),
                 T("日水連コード", 12), T("検索コード", 20), I("加盟団体番号"),
                 T("新日水連コード", 7, false), T("登録団体", 5, false)};
    t.indexes = {Primary({"選手番号"})};
    return t;
}

Table entries()
{
    Table t;
    t.name = QStringLiteral("エントリー");
    t.columns = {I("選手番号"), I("性別"), T("種目", 20), T("距離", 10), I("クラス番号"),
                 Time("エントリータイム"), B("不参加")};
    t.indexes = {Plain("選手番号", {"選手番号"})};
    return t;
}

Table teams()
{
    Table t;
    t.name = QStringLiteral("チームマスター");
    t.columns = {I("チーム番号"), T("チーム名", 50), T("ヨミガナ", 50), I("所属番号"),
                 I("第１泳者"), I("第２泳者"), I("第３泳者"), I("第４泳者"), I("加盟団体番号"),
                 T("登録団体", 5), T("学校", 10), I("性別"), T("種目", 20), T("距離", 10), I("クラス番号"),
                 Time("エントリータイム"), B("不参加")};
    t.indexes = {Primary({"チーム番号"})};
    return t;
}

Table heatRows()
{
    Table t;
    t.name = QStringLiteral("記録マスター");
    t.columns = {L("UID"), I("組"), I("水路"), L("競技番号"), L("選手番号"), I("クラス番号"),
                 L("第１泳者"), L("第２泳者"), L("第３泳者"), L("第４泳者"),
                 Time("エントリータイム"), Time("予選タイム"), Time("ゴール"), Time("中間記録"), Time("引継タイム１"),
                 T("ラップ１", 180), T("ラップ２", 180), T("ラップ３", 180),
                 T("リアクション", 5), T("引継ぎ１", 6), T("引継ぎ２", 6), T("引継ぎ３", 6),
                 I("LapCount"), I("事由入力ステータス"), T("棄権印刷マーク", 10), T("棄権電光マーク", 8),
                 I("失格泳者"), T("新記録印刷マーク", 30), T("新記録電光マーク", 30), T("中間新記録マーク", 30)};
    // This table has no primary key. The UID index spans UID, 組 and 水路 but is not unique.
    t.indexes = {Plain("UID", {"UID", "組", "水路"}), Plain("競技番号", {"競技番号"})};
    return t;
}

Table affiliations()
{
    Table t;
    t.name = QStringLiteral("所属");
    t.columns = {I("所属番号"), T("所属名", 16), T("ヨミガナ", 50)};
    t.indexes = {Primary({"所属番号"})};
    return t;
}

Table organisations()
{
    Table t;
    t.name = QStringLiteral("団体");
    t.columns = {I("団体番号"), T("団体名", 50), T("カナ", 50)};
    t.indexes = {Primary({"団体番号"})};
    return t;
}

Table records()
{
    Table t;
    t.name = QStringLiteral("新記録");
    t.columns = {I("記録区分番号"), I("記録名称番号"), I("性別"), T("種目", 20), T("距離", 10),
                 // The records editor takes 60 characters for each of the last three.
                 Time("記録"), Date("日付"), T("記録保持者", 60), T("所属", 60), T("会場", 60)};
    // This table has no primary key, and the five-column index does not enforce uniqueness.
    t.indexes = {Plain("記録区分番号", {"記録区分番号", "記録名称番号", "性別", "種目", "距離"})};
    return t;
}

Table recordNames()
{
    Table t;
    t.name = QStringLiteral("新記録名称");
    t.columns = {I("記録区分番号"), I("記録名称番号"), T("記録名称", 20), T("カナ", 10), T("対象", 10)};
    t.indexes = {Primary({"記録区分番号", "記録名称番号"})};
    const char* rows[][3] = {{"世界", "WR", ""}, {"日本", "NR", ""}, {"高校", "HR", "高校"},
                             {"中学", "JR", "中学"}, {"学童", "ER", "学童"}, {"大会", "GR", ""}};
    // Seeds ten slots under 記録区分番号 0. Slots 1 to 6 take their texts from rows in order, and slots
    // 7 to 10 get empty text rather than Null. The named test keeps slot - 1 within the six
    // entries of rows.
    for (int slot = 1; slot <= 10; ++slot) {
        const bool named = slot <= 6;
        t.rows.push_back({{"記録区分番号", 0}, {"記録名称番号", slot},
                          {"記録名称", named ? QString::fromUtf8(rows[slot - 1][0]) : QString("")},
                          {"カナ", named ? QString::fromUtf8(rows[slot - 1][1]) : QString("")},
                          {"対象", named ? QString::fromUtf8(rows[slot - 1][2]) : QString("")}});
    }
    return t;
}

Table poolConditions()
{
    Table t;
    t.name = QStringLiteral("プールコンディション");
    t.columns = {L("lUID"), Date("日付"), T("時刻", 10), T("天気", 10), D("室温"), D("水温"), D("湿度")};
    t.indexes = {Primary({"lUID"})};
    return t;
}

Table pointTables()
{
    Table t;
    t.name = QStringLiteral("SWPNT");
    t.columns = {L("FLDA")};
    // Adds the 20 Double columns FLDB to FLDU, so together with FLDA and FLDV the table has 22
    // columns.
    for (char c = 'B'; c <= 'U'; ++c)
        t.columns.push_back(D(QStringLiteral("FLD") + QChar(c)));
    t.columns.push_back(T("FLDV", 50));
    t.indexes = {Primary({"FLDA"})};
    return t;
}

Table pointSystem()
{
    Table t;
    t.name = QStringLiteral("SWPSYS");
    // This table has no indexes and no seed rows.
    t.columns = {L("FLDA"), I("FLDB"), I("FLDC"), I("FLDD"), I("FLDE"), I("FLDF")};
    return t;
}

Table pointSettings()
{
    Table t;
    t.name = QStringLiteral("SWPSET");
    t.columns = {L("FLDA"), L("FLDB")};
    // Adds the 12 Boolean columns FLDC to FLDN, which gives 14 columns in all.
    for (char c = 'C'; c <= 'N'; ++c)
        t.columns.push_back(B(QStringLiteral("FLD") + QChar(c)));
    t.indexes = {Primary({"FLDA"})};
    return t;
}

Table pointTotals()
{
    Table t;
    t.name = QStringLiteral("SWPTOT");
    t.columns = {L("FLDA"), L("FLDB"), T("FLDC", 50), D("FLDD")};
    return t;
}

Table pointResults()
{
    Table t;
    t.name = QStringLiteral("SWRSTN");
    t.columns = {L("FLDA"), L("FLDB"), L("FLDC"), D("FLDD")};
    return t;
}

Table multiClass()
{
    Table t;
    t.name = QStringLiteral("複数クラス指定");
    t.columns = {I("番号")};
    // The table is flagged as not old but is still shipped in the template and listed.
    t.old = false;
    return t;
}

Table federations()
{
    Table t;
    t.name = QStringLiteral("加盟団体");
    t.columns = {I("加盟団体番号"), T("加盟団体名称", 50)};
    t.indexes = {Plain("加盟団体名称", {"加盟団体名称"})};
    t.old = false;
    return t;
}

Table lockTable()
{
    Table t;
    t.name = QStringLiteral("ACCESS_TABLE");
    // lUID carries a 32-bit event UID; 16 bits would refuse heat locks above 32767.
    t.columns = {L("番号"), L("lUID"), I("組"), B("フラグ"), T("予備", 50)};
    t.indexes = {Plain("メインキー", {"番号", "lUID", "組"})};
    // With inTemplate and listed false, the lock table is neither shipped nor listed. It is also
    // kept out of meetTables(), so it is reached through accessTable() or findTable().
    t.inTemplate = false;
    t.listed = false;
    t.old = false;
    return t;
}

} // namespace

// Scans the columns in order and compares folded names, so "ｕｉｄ" finds UID. It returns a pointer
// into columns, or null when nothing matches.
const Column* Table::column(const QString& n) const
{
    const QString f = foldName(n);
    for (const Column& c : columns)
        if (foldName(c.name) == f)
            return &c;
    return nullptr;
}

// Counts columns from the front and stops at the first one not marked old. A table whose columns
// are all old gives columns.size(), and an empty table gives 0.
int Table::oldColumnCount() const
{
    int n = 0;
    while (n < int(columns.size()) && columns[n].old)
        ++n;
    return n;
}

const std::vector<Table>& meetTables()
{
    // Built once on the first call. The reference stays valid for the program's life, which keeps
    // the pointers from findTable and column() valid too.
    static const std::vector<Table> tables = {
        settings(), laneBox(), classes(), programme(), counters(), strokes(), distances(), schoolLevels(),
        rounds(), swimmers(), entries(), teams(), heatRows(), affiliations(), organisations(), records(),
        recordNames(), poolConditions(), pointTables(), pointSystem(), pointSettings(), pointTotals(),
        pointResults(), multiClass(), federations(),
    };
    return tables;
}

const Table& accessTable()
{
    static const Table t = lockTable();
    return t;
}

const Table* findTable(const QString& name)
{
    // Searches the meet tables first and the lock table last, and the first folded match wins.
    const QString f = foldName(name);
    for (const Table& t : meetTables())
        if (foldName(t.name) == f)
            return &t;
    if (foldName(accessTable().name) == f)
        return &accessTable();
    return nullptr;
}

dao::DataType daoType(ColType type)
{
    switch (type) {
    case ColType::Boolean: return dao::dbBoolean;
    case ColType::Integer: return dao::dbInteger;
    case ColType::Long: return dao::dbLong;
    case ColType::Double: return dao::dbDouble;
    // Text breaks out of the switch and reaches the dbText return, which is also what any
    // out-of-range value gets.
    case ColType::Text: break;
    }
    return dao::dbText;
}

// Maps the full-width ASCII block U+FF01 to U+FF5E onto U+0021 to U+007E by subtracting 0xFEE0,
// and turns U+3000 into a plain space, before lower-casing. For example, Ｕ (U+FF35) becomes U
// (0x55) and then u, so "ＵＩＤ" folds to "uid".
QString foldName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return out.toLower();
}

} // namespace schema
