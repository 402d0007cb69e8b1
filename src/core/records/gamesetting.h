#pragma once
// The meet-settings record: a copy of the one 大会設定 row and of the lane
// boxes, loaded by each window, seeding step or report for itself. Nothing
// refreshes a loaded record; load it again to see a later save.
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>

namespace records {

struct typGameSetting {
    // Fixed-width texts, in Shift-JIS bytes.
    QString 大会名１;        // 50
    QString 大会名２;        // 50
    QString 開催地;          // 50
    QString 基準日;          // 10; 始期間 when blank
    QString 始期間;          // 10
    QString 終期間;          // 10
    QString 備考;            // 200
    QString sKaijo;          // 50
    bool クラス分け = false;
    int16_t プール = 0;
    int16_t タッチ板 = 0;
    // 1..7 lanes used by round code (iRound of the programme record);
    // 11..22 heat minimum and entry and print options. 0 and 8..10 are
    // never written by the loader.
    std::array<int16_t, 23> iOpt{};
    QString sLaneBox;        // character i: the board digit of lane i
    QString sHanLane;        // character i: "1" when seeding uses lane i
    bool bNew = false;
    int16_t iUseDantai = 0;
    int16_t FLDB = 0;
    int16_t FLDC = 0;
    int16_t FLDD = 0;
    int16_t FLDE = 0;
    int16_t FLDF = 0;
    QString sFLDBD;          // FLDB and FLDD as digits ("13")
    int16_t iLMode1 = 0;
    int16_t iLapStep = 0;    // metres between two lap times
    int16_t iStartListPrint = 0;
    bool bMultiClass = false;
    int16_t iMultiClass2 = 0;
    bool bAve = false;
    bool bStartList = false;
    int16_t iHan = 0;
    int16_t iHan1 = 0;
    int16_t iHan2 = 0;
    int16_t iHan3 = 0;
    bool P4Relay = false;
};

// Slots of iOpt beyond the lanes per round.
enum GameOptSlot : int {
    optKumiMin = 11,        // 組内最少人数
    optShozoku = 12,        // 選手使用所属
    optEntryCheck = 13,     // 選手エントリーチェック
    optTaikaiName = 14,     // 大会名印刷
    optBiko = 15,           // 備考欄
    optPoolCon = 16,        // プールコンディション
    optNewRecUpper = 17,    // 新記録上段
    optNewRecLower = 18,    // 新記録下段
    optDantai = 19,         // 団体名
    optGakko = 20,          // 学校
    optLap = 21,            // ラップ
    optPrintNo = 22,        // 印刷用競技番号
};

// Fills the record from the open meet. False when 大会設定 has no row (the
// record untouched) or on an error (the fields read before it are new);
// the message has been shown either way.
bool funGetGameSetting(typGameSetting& setting);

// One column of the 大会設定 row, converted to the target's type; Null or
// blank reads as an empty text (so it fails for a number or a Boolean).
// False after a message; the target is then left as it was.
bool funTaikaiGetValue(const QString& column, QVariant& target);
bool funTaikaiGetValue(const QString& column, QString& target);
bool funTaikaiGetValue(const QString& column, bool& target);
bool funTaikaiGetValue(const QString& column, int16_t& target);
bool funTaikaiGetValue(const QString& column, int32_t& target);
bool funTaikaiGetValue(const QString& column, double& target);

// Whether the meet uses class divisions; false after a message when it
// cannot be read.
bool funClassUmu();

} // namespace records
