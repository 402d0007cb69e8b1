#pragma once
// The JPNSYS meet header Games.Dat: one CP932 line of 190 fields, each
// followed by ",", then CR LF. The operator keeps it as NNGames.Dat in the
// meet-database folder; the results output copies it beside RESULTS.DAT.
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace jpnsys {

inline constexpr int kClassSlots = 99;
inline constexpr int kPoolRows = 20;
inline constexpr int kGamesFields = 190;

struct PoolRow {
    int day = 0;                      // 1..10, 0 none
    QString time;                     // "hh:mm" or ""
    std::optional<double> water;      // 水温
    std::optional<double> air;        // 室温
};

struct GamesHeader {
    QString code;         // 大会コード, 7 characters
    int course = 0;       // 使用水路 1, 2, 0
    QString name1;
    QString name2;
    QString venue;
    QString fiscalYear;   // 開催年度
    QString date;         // 開催年月日 yyyy/mm/dd
    QString days;         // 大会日数
    int facility = 0;     // 会場施設 1, 2, 0
    int side = 0;         // 計時ｻｲﾄﾞ 1, 2, 0
    int system = 0;       // 計時ｼｽﾃﾑ 1, 2, 0
    std::array<QString, kClassSlots + 1> classNames;   // [1..99]; [0] is never written
    std::array<PoolRow, kPoolRows> pool;
};

// The file's bytes (CP932, CR LF).
QByteArray encodeGamesDat(const GamesHeader& h);

// Reads the bytes back. False when they are not such a line: fewer than 190
// fields, a number field that is not a number or out of range; `error`
// then names the field ("12番目の項目（クラス1）").
bool decodeGamesDat(const QByteArray& bytes, GamesHeader& h, QString& error);

// Name of field n (1..190) as the messages give it.
QString gamesFieldName(int n);

// The path of the saved header of the open meet: the meet-database folder
// and NNGames.Dat.
QString savedHeaderPath(const QString& dbFolder, const QString& meetNo);

} // namespace jpnsys
