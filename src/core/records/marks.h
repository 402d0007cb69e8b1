#pragma once
// Status marks and record marks of a heat row of 記録マスター.
#include <QString>
#include <array>
#include <cstdint>

namespace records {

// 事由入力ステータス
enum JiyuStatus : short {
    JiyuNone = 0,
    JiyuKiken = 1,      // 棄権 (did not start)
    JiyuShikkaku = 2,   // 失格
    JiyuTochu = 3,      // 途中棄権
    JiyuOpen = 4,       // open swim
};

// Who stores the marks: each writer keeps its own forms, all of them valid
// stored data.
enum class MarkWriter { Capture, LineUp, Restore };

// The word the reports print for a status code ("" for none or unknown).
QString funJiyuReportWord(short status);
// 棄権印刷マーク stored by a writer.
QString funJiyuPrintMark(MarkWriter writer, short status);
// 棄権電光マーク stored by a writer.
QString funJiyuBoardMark(MarkWriter writer, short status);

// Result of comparing an own time with a record time, both time texts
// already brought to their comparing forms.
enum class RecordHit { None, New, Tie };
RecordHit funRecordHit(const QString& ownTime, const QString& recordTime);
// "新", "ﾀｲ" or "".
QString funRecordSuffix(RecordHit hit);

// One 10-byte record mark: name, suffix and the class marker ("*", " " or "").
QString funRecordMark(const QString& name, RecordHit hit, const QString& classMarker);

// Board mark of a matched record as a writer stores it. The line-up editor
// and the restore: the reading, on a tie its first character and "T" (the
// restore then keeps 2 bytes). Result capture: the trimmed reading in 10
// bytes, on a tie with its first character replaced by "T" ("T" when blank).
QString funRecordBoardMark(MarkWriter writer, const QString& kana, RecordHit hit);

// A time text that holds a time: not blank, not "99:99.99", not zero.
bool funTimePresent(const QString& time);

// Record-name slots 1 to 20 (element 0 unused): 1 to 10 category 0, 11 to 20
// the class category loaded last.
extern std::array<QString, 21> gstrRecName;
extern std::array<QString, 21> gstrRecKana;
extern std::array<short, 21> gintRecTarget;

// Fills the slots from 新記録名称 of the open meet: 1 to 10 from names 1 to 10
// of category 0, 11 to 20 from names 1 to 10 of `category` (blank when it is
// 0 or below). A slot without a name gets "優" or "ク" and the name number.
// 0 on success, otherwise the engine's error number (the slots filled so far
// stay).
int32_t subSinMeiLoad(short category);

// Record times of the restore, by time kind (0 goal, 1 intermediate) and slot.
using RecTimes = std::array<std::array<QString, 21>, 2>;

// Marks of a restored heat row against the loaded slots.
void subRestoreRecMark(const QString& goal, const QString& intermediate,
                       QString& marks, QString& interMarks, QString& board,
                       const QString& schoolLevels, const RecTimes& recTimes,
                       short strokeCode);

} // namespace records
