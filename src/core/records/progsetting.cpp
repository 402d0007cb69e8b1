/*
 * Reads a programme row together with the code-table rows it names, and converts between
 * code-table sort numbers and their texts. readProgSetting is the path behind both
 * funGetProgSetting overloads. It reads the プログラム row by UID or 競技番号, checks that its stroke,
 * distance and round exist in mt1100, mt1200 and mt1400, and adds the class name. A ProgLookups
 * passed in keeps those answers by text, so a run over many events queries each distinct value
 * once. funGet_CtoS and funGet_StoC share a static 11×11 text cache indexed by kind and sort,
 * which is cleared whenever a meet is opened, and they count their database queries in g_queries.
 */
#include "core/records/progsetting.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"

#include <QHash>

#include <array>

namespace records {

namespace {

// The four code tables, with their text columns.
struct CodeTable { const char16_t* table; const char16_t* column; };
// kind - 1 indexes this array, from mt1100 for kind 1 to mt1400 for kind 4.
constexpr CodeTable kCodeTables[] = {
    {u"mt1100", u"sKind"}, {u"mt1200", u"sDis"}, {u"mt1300", u"sGaku"}, {u"mt1400", u"sYoketu"}};

QString selectOf(int16_t kind)
{
    const CodeTable& t = kCodeTables[kind - 1];
    // The text column is aliased fld1, so both lookups read it under one name.
    return QStringLiteral("Select %1 as fld1 , iSort from %2 ").arg(QString::fromUtf16(t.column), QString::fromUtf16(t.table));
}

// The texts live for the whole program and are shared by every caller. The hook is registered
// once, on the first call through static initialisation, so meets opened after that clear the
// cache.
std::array<std::array<QString, 11>, 11>& cache()
{
    static std::array<std::array<QString, 11>, 11> texts;
    // Sort numbers belong to one meet's tables.
    static const int hook = addMeetOpenedHook(clearCodeTextCache);
    (void)hook;
    return texts;
}

// Counts only lookups that reached the database, not cache hits; nothing in this file resets it.
int g_queries = 0;

// Both indexes of the cache must be 0..10. Anything else raises a subscript error, which
// TrapErrors in the callers catches.
void checkSubscript(int index)
{
    if (index < 0 || index > 10)
        vb::Raise(vb::errSubscript);
}

// A Null iSort or iTable reads as 1.
int16_t intOrOne(const QVariant& v)
{
    return int16_t(funNullCnv(v, ncInteger, 1).toInt());
}

// 16-bit and 32-bit fields pass through their decimal text, as the
// numeric-text conversions read it.
QString decimalText(const dao::Recordset& rs, const QString& column)
{
    return vb::CStr(rs.Value(column));
}

const QString kProc = QStringLiteral("funGetProgSetting");

} // namespace

void clearCodeTextCache()
{
    for (auto& row : cache())
        for (QString& t : row)
            t.clear();
}

int codeTextQueries()
{
    return g_queries;
}

// A blank or unlisted round text falls back to roundYosen; " 決勝 " trims to 決勝 and gives 3.
int16_t funRoundCode(const QString& yoketu)
{
    static const char16_t* const rounds[] = {u"予選", u"タイム決勝", u"決勝", u"Ｂ決勝", u"スイムオフ", u"準決勝", u"Ａ決勝"};
    const QString t = vb::Trim(yoketu);
    for (int i = 0; i < 7; ++i)
        if (t == QString::fromUtf16(rounds[i]))
            return int16_t(i + 1);
    return roundYosen;
}

// Lives as long as its ProgLookups object. codes index 0 holds strokes, 1 distances and 2 rounds.
struct ProgLookups::Data {
    // By the text asked: the code row's iSort and iTable (unused for rounds).
    std::array<QHash<QString, std::pair<int16_t, int16_t>>, 3> codes;
    QHash<int16_t, std::pair<QString, QString>> classes;   // name, kana
};

ProgLookups::ProgLookups() : m_d(std::make_unique<Data>()) {}
ProgLookups::~ProgLookups() = default;

namespace {

bool readProgSetting(typProgSetting& prog, int32_t number, int16_t mode, ProgLookups::Data* kept)
{
    // Number 0 returns false with no message and leaves prog unchanged.
    if (number == 0)
        return false;
    return TrapErrors(kProc, [&] {
        const QString sql = mode == progByUID ? QStringLiteral("SELECT * FROM プログラム WHERE UID = ?")
                                              : QStringLiteral("SELECT * FROM プログラム WHERE 競技番号 = ?");
        {
            dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, dao::Params{number});
            if (rs.IsEOF()) {
                rs.Close();
                ShowErrText(kProc, QStringLiteral("この番号は登録されていません。ご確認ください。"));
                // After the message, a missing row resets prog to its defaults.
                prog = typProgSetting{};
                return false;
            }
            prog.クラス番号 = vb::CInt(rs.Value(QStringLiteral("クラス番号")));
            prog.性別 = vb::CInt(rs.Value(QStringLiteral("性別")));
            prog.種目 = vb::RTrim(vb::CStr(rs.Value(QStringLiteral("種目"))));
            prog.距離 = vb::CStr(rs.Value(QStringLiteral("距離")));
            prog.予決 = vb::Trim(vb::CStr(rs.Value(QStringLiteral("予決"))));
            // 距離 without its last character, so "100" followed by one unit character gives 100; a
            // remainder that is not a number gives 0.
            const QString metres = vb::Left(prog.距離, vb::Len(prog.距離) - 1);
            prog.lDistance = vb::IsNumeric(metres) ? vb::CLng(metres) : 0;
            prog.sSex = funMojiOut(QStringLiteral("性別"), prog.性別);
            prog.UID = ToLong(decimalText(rs, QStringLiteral("UID")));
            prog.競技番号 = ToLong(decimalText(rs, QStringLiteral("競技番号")));
            prog.印刷用番号 = ToLong(decimalText(rs, QStringLiteral("印刷用番号")));
            prog.組 = ToInteger(decimalText(rs, QStringLiteral("組")));
            // Rows added outside the programme register (a swim-off of an older version)
            // may hold no pool side or part of the day: that is "なし", not a broken meet.
            prog.競技面 = ToInteger(vb::CStr(Nz(rs.Value(QStringLiteral("競技面")), 0)));
            prog.午前午後 = ToInteger(vb::CStr(Nz(rs.Value(QStringLiteral("午前午後")), 0)));
        }

        // The stroke, distance and round must each be a row of its code table.
        struct Step { const char16_t* sql; const QString* value; const char16_t* column; };
        // The order of the steps matches the indexes of kept->codes. Stroke and round compare the
        // right-trimmed stored text, and distance compares the text as stored, since 距離 is not
        // trimmed.
        const Step steps[] = {
            {u"SELECT * FROM mt1100 WHERE RTrim(sKind) = ?", &prog.種目, u"種目"},
            {u"SELECT * FROM mt1200 WHERE sDis = ?", &prog.距離, u"距離"},
            {u"SELECT * FROM mt1400 WHERE RTrim(sYoketu) = ?", &prog.予決, u"予決"},
        };
        for (int i = 0; i < 3; ++i) {
            // On a hit, stroke and distance reuse the kept sort and table numbers, while the round
            // is recomputed from its text because its pair is unused.
            if (kept) {
                const auto it = kept->codes[size_t(i)].constFind(*steps[i].value);
                if (it != kept->codes[size_t(i)].constEnd()) {
                    if (i == 0)
                        prog.iKindSort = it->first, prog.iKindTable = it->second;
                    else if (i == 1)
                        prog.iDisSort = it->first, prog.iDisTable = it->second;
                    else
                        prog.iRound = funRoundCode(prog.予決);
                    continue;
                }
            }
            dao::Recordset rs = gdbMeet.OpenRecordset(QString::fromUtf16(steps[i].sql), dao::dbOpenSnapshot,
                                                      dao::Params{*steps[i].value});
            // The message names the failing column. Fields set before this step stay in prog.
            if (rs.IsEOF()) {
                rs.Close();
                const QString column = QString::fromUtf16(steps[i].column);
                ShowErrText(kProc + QStringLiteral("(") + column + QStringLiteral(")"),
                            QStringLiteral("存在しない") + column +
                                QStringLiteral("が選択されています。このDBは使用できません。"));
                return false;
            }
            if (i == 0) {
                prog.iKindSort = intOrOne(rs.Value(QStringLiteral("iSort")));
                prog.iKindTable = intOrOne(rs.Value(QStringLiteral("iTable")));
            } else if (i == 1) {
                prog.iDisSort = intOrOne(rs.Value(QStringLiteral("iSort")));
                prog.iDisTable = intOrOne(rs.Value(QStringLiteral("iTable")));
            } else {
                prog.iRound = funRoundCode(prog.予決);
            }
            // Only texts that were found are kept, so a failing text is queried again on the next
            // call.
            if (kept)
                kept->codes[size_t(i)].insert(*steps[i].value, i == 0   ? std::pair{prog.iKindSort, prog.iKindTable}
                                                               : i == 1 ? std::pair{prog.iDisSort, prog.iDisTable}
                                                                        : std::pair<int16_t, int16_t>{});
            rs.Close();
        }

        // Class names are kept by number as well, including the blank and "クラス名なし" results that
        // funClassName gives.
        if (kept) {
            const auto it = kept->classes.constFind(prog.クラス番号);
            if (it != kept->classes.constEnd()) {
                prog.sClassName = it->first;
                prog.sClassKana = it->second;
                return true;
            }
        }
        prog.sClassName = funClassName(prog.クラス番号, &prog.sClassKana);
        if (kept)
            kept->classes.insert(prog.クラス番号, {prog.sClassName, prog.sClassKana});
        return true;
    });
}

} // namespace

bool funGetProgSetting(typProgSetting& prog, int32_t number, int16_t mode)
{
    return readProgSetting(prog, number, mode, nullptr);
}

bool funGetProgSetting(typProgSetting& prog, int32_t number, int16_t mode, ProgLookups& lookups)
{
    return readProgSetting(prog, number, mode, &lookups.data());
}

QString funGet_CtoS(int16_t kind, int16_t sort)
{
    QString result;
    TrapErrors(QStringLiteral("funGet_CtoS"), [&] {
        // An out-of-range kind or sort raises inside TrapErrors, so result stays empty.
        checkSubscript(kind);
        checkSubscript(sort);
        QString& entry = cache()[kind][sort];
        // A blank entry counts as not cached, so a text stored blank is queried again each time.
        if (!vb::Trim(entry).isEmpty()) {
            result = vb::Trim(entry);
            return;
        }
        // Kinds inside the cache's range but outside codeKind..codeYoketu give an empty text
        // without a query.
        if (kind < codeKind || kind > codeYoketu)
            return;
        ++g_queries;
        dao::Recordset rs = gdbMeet.OpenRecordset(selectOf(kind) + QStringLiteral(" Where iSort = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{sort});
        if (!rs.IsEOF()) {
            // Only a found row fills the cache; a missing row leaves result empty.
            entry = vb::Trim(vb::CStr(rs.Value(QStringLiteral("fld1"))));
            result = entry;
        }
        rs.Close();
    });
    return result;
}

int16_t funGet_StoC(int16_t kind, const QString& text)
{
    // 99 is the answer for a blank text and for a text with no row.
    int16_t result = 99;
    const QString wanted = vb::Trim(text);
    if (wanted.isEmpty())
        return 99;
    TrapErrors(QStringLiteral("funGet_StoC"), [&] {
        checkSubscript(kind);
        int16_t candidate = 0;
        // The cache is scanned with the last match winning. Sort 0 is never returned from the
        // cache, because 0 means nothing was found.
        for (int16_t sort = 0; sort <= 10; ++sort)
            if (cache()[kind][sort] == wanted)
                candidate = sort;
        if (candidate != 0) {
            result = candidate;
            return;
        }
        if (kind < codeKind || kind > codeYoketu) {
            // -1 marks a kind that has no code table.
            result = -1;
            return;
        }
        ++g_queries;
        const QString column = QString::fromUtf16(kCodeTables[kind - 1].column);
        dao::Recordset rs = gdbMeet.OpenRecordset(
            selectOf(kind) + QStringLiteral(" Where Trim(%1) = ?").arg(column), dao::dbOpenSnapshot, dao::Params{wanted});
        if (rs.IsEOF()) {
            rs.Close();
            // 学童 still maps to 1 for codeGaku when mt1300 has no such row.
            result = (kind == codeGaku && wanted == QStringLiteral("学童")) ? 1 : 99;
            return;
        }
        const int16_t sort = vb::CInt(rs.Value(QStringLiteral("iSort")));
        const QString stored = vb::Trim(vb::CStr(rs.Value(QStringLiteral("fld1"))));
        rs.Close();
        // A stored iSort outside 0..10 raises, so result keeps 99 and nothing is cached.
        checkSubscript(sort);
        cache()[kind][sort] = stored;
        result = sort;
    });
    return result;
}

} // namespace records
