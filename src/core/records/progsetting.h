#pragma once
// The programme record (one プログラム row with its code-table sort numbers,
// round code and class name) and the code-table lookups between the texts
// of mt1100..mt1400 and their sort numbers.
#include <QString>

#include <cstdint>
#include <memory>

namespace records {

struct typProgSetting {
    int16_t 性別 = 0;
    QString 種目;            // trailing blanks removed
    QString 距離;            // as stored
    QString 予決;            // trimmed
    int16_t クラス番号 = 0;
    QString sSex;            // 男子 / 女子 / 混合 / ""
    QString sClassName;      // 20 bytes; blanks without classes, "クラス名なし" for a missing class
    QString sClassKana;      // 20 bytes
    int16_t iKindSort = 0;
    int16_t iDisSort = 0;
    int16_t iRound = 0;      // round code, the iOpt slot of the lanes used
    int16_t iKindTable = 0;  // 2: a relay stroke
    int16_t iDisTable = 0;   // 2: a distance swum in relays
    int32_t lDistance = 0;   // metres
    int32_t UID = 0;
    int32_t 競技番号 = 0;
    int32_t 印刷用番号 = 0;
    int16_t 組 = 0;
    int16_t 競技面 = 0;
    int16_t 午前午後 = 0;
};

// Round codes of the programme record (not the exchange-file codes).
enum RoundCode : int16_t {
    roundYosen = 1,       // 予選
    roundTimeFinal = 2,   // タイム決勝
    roundFinal = 3,       // 決勝
    roundBFinal = 4,      // Ｂ決勝
    roundSwimOff = 5,     // スイムオフ
    roundSemiFinal = 6,   // 準決勝
    roundAFinal = 7,      // Ａ決勝
};

// Round code of a 予決 text; any other text gives 1.
int16_t funRoundCode(const QString& yoketu);

// Modes of funGetProgSetting.
enum ProgKey : int16_t { progByUID = 1, progByEventNo = 2 };

// Fills the record from the プログラム row whose UID (mode 1) or 競技番号
// (any other mode) is number. Number 0: false, nothing shown, the record
// untouched. No row: the not-registered message, the record emptied, false.
// A stroke, distance or round missing from its code table, or an error:
// a message and false.
bool funGetProgSetting(typProgSetting& prog, int32_t number, int16_t mode);

// The code-table and class-name answers of one run over many events (a
// seeding run): each stroke, distance, round and class is asked of the meet
// once, then answered from here. Kept only for the run, as the settings are.
class ProgLookups {
public:
    ProgLookups();
    ~ProgLookups();
    ProgLookups(const ProgLookups&) = delete;
    ProgLookups& operator=(const ProgLookups&) = delete;
    struct Data;
    Data& data() { return *m_d; }

private:
    std::unique_ptr<Data> m_d;
};

// The same as above, with the code tables and class names kept in lookups.
bool funGetProgSetting(typProgSetting& prog, int32_t number, int16_t mode, ProgLookups& lookups);

// Code-table kinds.
enum CodeKind : int16_t { codeKind = 1, codeDis = 2, codeGaku = 3, codeYoketu = 4 };

// Text of a sort number, trimmed; "" when there is none. Kind and sort
// number outside 0..10 show the error box.
QString funGet_CtoS(int16_t kind, int16_t sort);
// Sort number of a text: 99 for a blank or unknown text (1 for an unknown
// 学童 of the school levels), -1 for a kind other than 1..4.
int16_t funGet_StoC(int16_t kind, const QString& text);

// The lookups above answer from a cache of the open meet's code texts; it is
// emptied whenever a meet is opened. codeTextQueries counts the table queries
// the lookups have made.
void clearCodeTextCache();
int codeTextQueries();

} // namespace records
