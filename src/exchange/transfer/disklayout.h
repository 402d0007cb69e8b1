#pragma once
// The diskette transfer set of the older results system: files of 256-byte
// records, Shift-JIS text blank-padded, numbers little-endian (16-bit two's
// complement, 4-byte IEEE single). Each record layout is declared once as a
// table of fields: where a field lies on the diskette and where the staged
// text holds it. The restore walks it from diskette to staged text; the copy
// walks it the other way.
#include <QByteArray>
#include <QString>

#include <exception>
#include <vector>

namespace transfer {

inline constexpr int kRecordBytes = 256;
// The staged text keeps bytes 1 to 255 of a record's converted form.
inline constexpr int kStagedBytes = 255;
// The set's limits: a result names its team in three digits, and the event
// list keeps one digit of the number of an event's 競技 diskette.
inline constexpr int kMaxTeams = 999;
inline constexpr int kMaxKyougiDisks = 9;

enum class FieldKind {
    Text,    // Shift-JIS bytes, copied
    ZText,   // the same, but a zero byte stands for a blank (the 大会１ label starts as zero bytes)
    Int16,   // little-endian two's complement; staged as its decimal form, right-aligned, last characters kept
    Single,  // little-endian IEEE single; staged as its decimal form, whole
    Skip,    // not looked at; staged as blanks
};

struct Field {
    FieldKind kind;
    int diskPos;     // from 1
    int width;       // bytes on the diskette
    int stagedPos;   // from 1, in Shift-JIS bytes of the staged text
    int stagedWidth;
};

struct RecordLayout {
    const char* name;
    std::vector<Field> fields;
    int stagedLength;  // bytes of the converted form before the cut to 255
};

// Records staged as their bytes (class, record, team, affiliation, swimmer
// and supplement files, and the whole record of a result file).
const RecordLayout& plainLayout();
// MMEETD.DAT records 1 and 3: 180 text, six 16-bit numbers (2 characters
// each), 64 text.
const RecordLayout& meetLayout();
// MMEETD.DAT records 2 and 4: ten groups of 5 text and two singles, then 126
// text. A group is staged in 21 characters: the 5 bytes and each number in 8
// characters, so that a temperature keeps its fraction (26.25 stays 26.25).
const RecordLayout& conditionLayout();
inline constexpr int kConditionGroup = 21;
// MEVNTD.DAT: ten slots of 9 text, three 16-bit numbers (2 characters each)
// and 10 text, then 6 bytes (staged blank).
const RecordLayout& eventLayout();
// SHIKIF.DAT record 1 of disk 大会１: 2 text, two 16-bit numbers, 250 text
// (bytes no field fills are zero bytes);
// staged with blanks at 3-6 and the two numbers in 5 characters each at
// 64-68 and 69-73, where the diskette has bytes 58-67 of its text.
const RecordLayout& labelLayout();

// A malformed diskette file: which file, which record (from 1) and what.
class FileDamage : public std::exception {
public:
    FileDamage(QString file, int record, QString reason);
    QString file;
    int record;
    QString reason;
    // "入力元のファイルが壊れています。" with the file, the record and the reason.
    QString message() const;
    const char* what() const noexcept override { return "transfer file damage"; }
};

// The first byte (from 1) of bytes that are no Shift-JIS text (a control
// character, an undefined single byte, a lead byte without its trail), or 0
// when all are text. A lead byte as the last byte is a character cut by the
// end of the field and passes.
int badTextByte(const char* bytes, int n);

// A record's staged text after its layout. Throws FileDamage (naming file
// and record) when a text field holds bytes that are no text or a number is
// not finite. `record` must be kRecordBytes long.
QString stageRecord(const RecordLayout& layout, const QByteArray& record, const QString& file, int recordNo);

// A record's diskette bytes after its layout, the way back: a text field
// takes the bytes `text` holds at its place, a number field the next of
// `numbers` in the layout's order, and a skipped field keeps what `text`
// holds there. Throws std::logic_error when `text` is not kRecordBytes long
// or the numbers are not as many as the layout's number fields.
QByteArray writeRecord(const RecordLayout& layout, const QByteArray& text, const std::vector<double>& numbers);

// The 16-bit number at a diskette position (from 1).
int readInt16(const QByteArray& record, int pos);

} // namespace transfer
