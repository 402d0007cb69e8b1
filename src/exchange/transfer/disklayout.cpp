/*
 * Builds each transfer record layout's field table once, on first use, and walks the tables in
 * both directions. stageRecord turns a 256-byte diskette record into staged text. It checks text
 * fields byte by byte with badTextByte, turns numbers into right-aligned decimal text, and decodes
 * from Shift-JIS only once every byte is text. writeRecord goes the other way: it copies the
 * caller's text and overlays each number field in layout order. Damage in a record is reported as
 * FileDamage naming the file and record; a caller's misuse is a std::logic_error.
 */
#include "exchange/transfer/disklayout.h"

#include "core/text/bytetext.h"
#include "platform/text/cp932.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace transfer {

namespace {

RecordLayout makePlain()
{
    // One text field covers all 256 bytes, so staging is the record's own bytes, checked and
    // decoded.
    return {"plain", {{FieldKind::Text, 1, kRecordBytes, 1, kRecordBytes}}, kRecordBytes};
}

RecordLayout makeMeet()
{
    // Text 1-180, six 16-bit numbers at 181, 183 … 191, then text 193-256; diskette and staged
    // positions coincide, each number staged in its own 2 characters.
    RecordLayout l{"meet", {{FieldKind::Text, 1, 180, 1, 180}}, kRecordBytes};
    for (int i = 0; i < 6; ++i)
        l.fields.push_back({FieldKind::Int16, 181 + 2 * i, 2, 181 + 2 * i, 2});
    l.fields.push_back({FieldKind::Text, 193, 64, 193, 64});
    return l;
}

RecordLayout makeCondition()
{
    // The staged length is ten groups of 21 characters plus 126, that is 336, longer than the
    // record because each single widens from 4 bytes to 8 characters.
    RecordLayout l{"condition", {}, 10 * kConditionGroup + 126};
    for (int g = 0; g < 10; ++g) {
        // A group takes 13 bytes on the diskette and 21 characters staged; for g = 2 the fields
        // lie at disk 27, 32, 36 and staged 43, 48, 56.
        const int d = 1 + 13 * g;
        const int s = 1 + kConditionGroup * g;
        l.fields.push_back({FieldKind::Text, d, 5, s, 5});
        l.fields.push_back({FieldKind::Single, d + 5, 4, s + 5, 8});
        l.fields.push_back({FieldKind::Single, d + 9, 4, s + 13, 8});
    }
    // The tail follows the tenth group: disk bytes 131-256, staged 211-336.
    l.fields.push_back({FieldKind::Text, 131, 126, 10 * kConditionGroup + 1, 126});
    return l;
}

RecordLayout makeEvent()
{
    RecordLayout l{"event", {}, kRecordBytes};
    for (int m = 0; m < 10; ++m) {
        // Each slot takes 25 bytes: 9 text at p, numbers at p+9, p+11, p+13 and 10 text at p+15,
        // so slot 3 starts at byte 76 and ten slots fill bytes 1-250.
        const int p = 1 + 25 * m;
        l.fields.push_back({FieldKind::Text, p, 9, p, 9});
        for (int i = 0; i < 3; ++i)
            l.fields.push_back({FieldKind::Int16, p + 9 + 2 * i, 2, p + 9 + 2 * i, 2});
        l.fields.push_back({FieldKind::Text, p + 15, 10, p + 15, 10});
    }
    // Bytes 251-256 stay blank in the staged text, since stageRecord skips this field.
    l.fields.push_back({FieldKind::Skip, 251, 6, 251, 6});
    return l;
}

RecordLayout makeLabel()
{
    // The numbers at disk bytes 3 and 5 are staged at 64-68 and 69-73. Staged 3-6 stay blank from
    // the initial fill, and the skipped disk bytes 64-73 leave the numbers alone in that staged
    // span.
    return {"label",
            {{FieldKind::ZText, 1, 2, 1, 2},
             {FieldKind::Int16, 3, 2, 64, 5},
             {FieldKind::Int16, 5, 2, 69, 5},
             {FieldKind::ZText, 7, 57, 7, 57},
             {FieldKind::Skip, 64, 10, 0, 0},
             {FieldKind::ZText, 74, 183, 74, 183}},
            kRecordBytes};
}

// The decimal form right-aligned in the width, cut to its last characters.
QByteArray rightAligned(const QByteArray& digits, int width)
{
    // A longer form keeps its last characters: 123 in width 2 gives "23", and 7 gives " 7".
    if (digits.size() >= width)
        return digits.right(width);
    return QByteArray(width - digits.size(), ' ') + digits;
}

} // namespace

// Function-local statics: each table is built on the first call and the returned reference stays
// valid for the rest of the run.
const RecordLayout& plainLayout() { static const RecordLayout l = makePlain(); return l; }
const RecordLayout& meetLayout() { static const RecordLayout l = makeMeet(); return l; }
const RecordLayout& conditionLayout() { static const RecordLayout l = makeCondition(); return l; }
const RecordLayout& eventLayout() { static const RecordLayout l = makeEvent(); return l; }
const RecordLayout& labelLayout() { static const RecordLayout l = makeLabel(); return l; }

FileDamage::FileDamage(QString f, int r, QString w) : file(std::move(f)), record(r), reason(std::move(w)) {}

QString FileDamage::message() const
{
    // The message lines are joined with CR LF.
    return QStringLiteral("入力元のファイルが壊れています。\r\nファイル：%1\r\nレコード：%2\r\n%3")
        .arg(file)
        .arg(record)
        .arg(reason);
}

int badTextByte(const char* bytes, int n)
{
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (cp932::isLeadByte(b)) {
            // A lead byte that ends the field passes here; stageRecord blanks it afterwards.
            if (i + 1 == n)
                return 0;
            const auto t = static_cast<unsigned char>(bytes[i + 1]);
            // The returned position is that of the lead byte, so a bad pair at bytes 4-5 reports
            // 4.
            if (t < 0x40 || t == 0x7F || t > 0xFC)
                return i + 1;
            // A pair the code page does not define would not keep its two bytes.
            if (cp932::decode(QByteArray(bytes + i, 2)) == QLatin1String("?"))
                return i + 1;
            // The trail byte has been checked, so the loop skips it.
            ++i;
            continue;
        }
        // A single byte that is not a lead byte is refused if it is a control character, DEL,
        // 0x80, 0xA0 or 0xFD-0xFF; ASCII and single-byte katakana pass.
        if (b < 0x20 || b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD)
            return i + 1;
    }
    return 0;
}

int readInt16(const QByteArray& record, int pos)
{
    // pos counts from 1, so the low byte sits at index pos-1 and the high byte at pos. For
    // example, bytes FE FF read as -2.
    const auto lo = static_cast<unsigned char>(record.at(pos - 1));
    const auto hi = static_cast<unsigned char>(record.at(pos));
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

QByteArray writeRecord(const RecordLayout& layout, const QByteArray& text, const std::vector<double>& numbers)
{
    if (text.size() != kRecordBytes)
        throw std::logic_error(std::string("transfer record of ") + layout.name + ": not one record long");
    QByteArray record = text;
    // The index of the next unused number; it must reach exactly numbers.size() by the end.
    size_t next = 0;
    for (const Field& f : layout.fields) {
        // Text and skipped fields keep the bytes `text` already holds at their place.
        if (f.kind != FieldKind::Int16 && f.kind != FieldKind::Single)
            continue;
        if (next == numbers.size())
            throw std::logic_error(std::string("transfer record of ") + layout.name + ": too few numbers");
        const double v = numbers[next++];
        if (f.kind == FieldKind::Int16) {
            // The copy hands on whole numbers; the diskette keeps their low 16 bits.
            const auto n = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int32_t>(v)));
            record[f.diskPos - 1] = char(n & 0xFF);
            record[f.diskPos] = char(n >> 8);
        } else {
            // The value narrows to single precision, and its four bytes are written low byte
            // first.
            const auto single = static_cast<float>(v);
            uint32_t bits = 0;
            std::memcpy(&bits, &single, 4);
            for (int i = 0; i < 4; ++i)
                record[f.diskPos - 1 + i] = char((bits >> (8 * i)) & 0xFF);
        }
    }
    if (next != numbers.size())
        throw std::logic_error(std::string("transfer record of ") + layout.name + ": too many numbers");
    return record;
}

QString stageRecord(const RecordLayout& layout, const QByteArray& record, const QString& file, int recordNo)
{
    if (record.size() != kRecordBytes)
        throw FileDamage(file, recordNo, QStringLiteral("レコードが途中で切れています。"));
    // The fill of blanks leaves every staged position no field writes blank, such as label 3-6.
    QByteArray staged(layout.stagedLength, ' ');
    for (const Field& f : layout.fields) {
        QByteArray value;
        switch (f.kind) {
        case FieldKind::Skip:
            continue;
        case FieldKind::Text:
        case FieldKind::ZText: {
            value = record.mid(f.diskPos - 1, f.width);
            if (f.kind == FieldKind::ZText)
                value.replace('\0', ' ');
            // bad counts from 1 within the field, so the reported byte is diskPos + bad - 1: a
            // field at 15 with bad 3 names byte 17.
            if (const int bad = badTextByte(value.constData(), int(value.size())))
                throw FileDamage(file, recordNo,
                                 QStringLiteral("%1バイト目が文字ではありません。").arg(f.diskPos + bad - 1));
            // A character cut by the end of the field keeps no half.
            if (!value.isEmpty() && cp932::isLeadByte(static_cast<unsigned char>(value.back())))
                value.back() = ' ';
            break;
        }
        case FieldKind::Int16:
            // For example, a 16-bit value of 8 staged in 2 characters becomes " 8".
            value = rightAligned(QByteArray::number(readInt16(record, f.diskPos)), f.stagedWidth);
            break;
        case FieldKind::Single: {
            float v = 0;
            std::memcpy(&v, record.constData() + f.diskPos - 1, 4);  // little-endian hosts only
            // NaN, infinities and magnitudes of 1000 or more stop the read as damage rather than
            // being staged.
            if (!std::isfinite(v) || std::fabs(v) >= 1000.0f)
                throw FileDamage(file, recordNo,
                                 QStringLiteral("%1バイト目からの数値が範囲外です。").arg(f.diskPos));
            // Up to six significant digits: 26.25 is staged as "   26.25" in 8 characters.
            value = rightAligned(QByteArray::number(double(v), 'g', 6), f.stagedWidth);
            break;
        }
        }
        // leftJustified with truncation makes the value exactly stagedWidth, so the fields after
        // it keep their places.
        staged.replace(f.stagedPos - 1, f.stagedWidth, value.leftJustified(f.stagedWidth, ' ', true));
    }
    // Every byte is text now, each character keeping its bytes, so positions
    // in the staged text are those of the layout.
    return cp932::decode(staged);
}

} // namespace transfer
