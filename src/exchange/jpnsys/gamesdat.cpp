/*
 * Turns a meet header into the single comma-closed Games.Dat line and back, with both directions
 * driven by one field table built once. The table lists the 11 header fields, the 99 class names
 * and the 20 pool rows of four parts each, 190 fields in all, in file order. Encoding walks the
 * table calling valueOf for each field; decoding splits the line and walks the same table calling
 * assign for each piece. Because both sides share the table, adding or moving a Field changes the
 * writer and the reader together, and it shifts every later field number the error messages
 * report.
 */
#include "exchange/jpnsys/gamesdat.h"

#include "core/text/bytetext.h"
#include "platform/text/cp932.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <vector>

namespace jpnsys {

namespace {

enum class Kind { Text, Code, Day, Time, Temp };

// One field of the line; the writer and the reader both walk this table.
struct Field {
    QString name;
    Kind kind = Kind::Text;
    int maxBytes = 0;                          // Text: longest accepted
    QString GamesHeader::*text = nullptr;      // header texts
    int GamesHeader::*code = nullptr;          // header numbers
    int classSlot = 0;                         // 1..99 for a class name
    int poolRow = -1;                          // 0..19 for a pool condition
};

// A field's position in this table is its column in the line. Pool fields go in row by row, each
// row as day, time, water, air, so row r's part p sits at index 110 + 4r + p. For example, the
// second row's air temperature (r 1, p 3) is index 117 and is reported as field 118.
std::vector<Field> makeLayout()
{
    std::vector<Field> f;
    auto text = [&](const char* name, QString GamesHeader::*m, int max) {
        f.push_back({QString::fromUtf8(name), Kind::Text, max, m});
    };
    auto code = [&](const char* name, int GamesHeader::*m) {
        Field x;
        x.name = QString::fromUtf8(name);
        x.kind = Kind::Code;
        x.code = m;
        f.push_back(x);
    };
    text("大会コード", &GamesHeader::code, 7);
    code("使用水路", &GamesHeader::course);
    text("大会名１", &GamesHeader::name1, 50);
    text("大会名２", &GamesHeader::name2, 50);
    text("会場名", &GamesHeader::venue, 50);
    text("開催年度", &GamesHeader::fiscalYear, 4);
    text("開催年月日", &GamesHeader::date, 10);
    text("大会日数", &GamesHeader::days, 2);
    code("会場施設", &GamesHeader::facility);
    code("計時ｻｲﾄﾞ", &GamesHeader::side);
    code("計時ｼｽﾃﾑ", &GamesHeader::system);
    for (int n = 1; n <= kClassSlots; ++n) {
        Field x;
        x.name = QStringLiteral("クラス%1").arg(n);
        x.kind = Kind::Text;
        x.maxBytes = 20;
        x.classSlot = n;
        f.push_back(x);
    }
    const struct { const char* name; Kind kind; } parts[] = {
        {"日数", Kind::Day}, {"時間", Kind::Time}, {"水温", Kind::Temp}, {"室温", Kind::Temp}};
    for (int r = 0; r < kPoolRows; ++r)
        for (int p = 0; p < 4; ++p) {
            Field x;
            x.name = QStringLiteral("プールコンディション%1の%2").arg(r + 1).arg(QString::fromUtf8(parts[p].name));
            x.kind = parts[p].kind;
            x.poolRow = r;
            // Here maxBytes holds the part index p, not a length. Day, Time and Temp never check
            // lengths, and tempOf reads 2 as water and 3 as air.
            x.maxBytes = p;
            f.push_back(x);
        }
    return f;
}

const std::vector<Field>& layout()
{
    static const std::vector<Field> l = makeLayout();
    return l;
}

// "#0.0": one decimal, halves away from zero.
QString formatTemp(double v)
{
    // std::round sends halves away from zero, e.g. 23.46 → 234.6 → 235 → 23.5.
    double r = std::round(v * 10.0) / 10.0;
    // -0.04 rounds to -0.0, which compares equal to 0.0, so this assignment replaces it with +0.0.
    if (r == 0.0)
        r = 0.0;   // no "-0.0"
    return QString::number(r, 'f', 1);
}

// The pool part's index (2 water, 3 air) rides in maxBytes.
template <class H>
auto& tempOf(H& h, const Field& f)
{
    return f.maxBytes == 2 ? h.pool[f.poolRow].water : h.pool[f.poolRow].air;
}

QString valueOf(const GamesHeader& h, const Field& f)
{
    switch (f.kind) {
    case Kind::Text:
        if (f.classSlot > 0)
            return h.classNames[f.classSlot].trimmed();
        // the names go out trimmed, the code and dates as typed
        if (f.text == &GamesHeader::name1 || f.text == &GamesHeader::name2 || f.text == &GamesHeader::venue)
            return (h.*f.text).trimmed();
        return h.*f.text;
    case Kind::Code:
        return QString::number(h.*f.code);
    case Kind::Day:
        // The day is written with a blank on each side, e.g. day 3 as " 3 "; readNumber trims it
        // back on reading.
        return QStringLiteral(" %1 ").arg(h.pool[f.poolRow].day);
    case Kind::Time:
        return h.pool[f.poolRow].time;
    case Kind::Temp: {
        const auto& t = tempOf(h, f);
        return t ? formatTemp(*t) : QString();
    }
    }
    return QString();
}

// Parses a piece after trimming it. A blank piece counts as 0, so an empty Code, Day or Temp field
// is accepted. Integers allow a sign and 1 to 6 digits; reals allow up to 6 digits on each side of
// an optional point. A lone "." or a bare sign such as "+" passes the real pattern, so those two
// cases are refused separately.
bool readNumber(const QString& piece, double& out, bool integer)
{
    const QString s = piece.trimmed();
    if (s.isEmpty()) {
        out = 0;
        return true;
    }
    static const QRegularExpression intRe(QStringLiteral("^[+-]?\\d{1,6}$"));
    static const QRegularExpression realRe(QStringLiteral("^[+-]?\\d{0,6}(\\.\\d{0,6})?$"));
    if (!(integer ? intRe : realRe).match(s).hasMatch() || s == QLatin1String(".") || s.endsWith(u'+')
        || s.endsWith(u'-'))
        return false;
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}

bool assign(GamesHeader& h, const Field& f, const QString& piece)
{
    double v = 0;
    switch (f.kind) {
    case Kind::Text: {
        if (LenByte(piece) > f.maxBytes)
            return false;
        if (f.classSlot > 0)
            h.classNames[f.classSlot] = piece;
        else
            h.*f.text = piece;
        return true;
    }
    case Kind::Code:
        if (!readNumber(piece, v, true) || v < 0 || v > 99)
            return false;
        h.*f.code = int(v);
        return true;
    case Kind::Day:
        if (!readNumber(piece, v, true) || v < 0 || v > 10)
            return false;
        h.pool[f.poolRow].day = int(v);
        return true;
    case Kind::Time: {
        // Accepts leading blanks, hours 0..23 in one or two digits and minutes 00..59. A trailing
        // blank, or a piece made only of blanks, fails.
        static const QRegularExpression re(QStringLiteral("^\\s*([01]?\\d|2[0-3]):[0-5]\\d$"));
        if (!piece.isEmpty() && !re.match(piece).hasMatch())
            return false;
        h.pool[f.poolRow].time = piece.trimmed();
        return true;
    }
    case Kind::Temp:
        if (!readNumber(piece, v, false) || v < -99.99 || v > 99.99)
            return false;
        // single precision; what is written "0.0" shows as an empty cell
        v = double(float(v));
        // Example: "0.04" gives 0.4 before rounding, rounds to 0 and is stored as absent, which
        // matches the empty cell the writer produces for no value.
        tempOf(h, f) = std::round(v * 10.0) == 0.0 ? std::nullopt : std::optional<double>(v);
        return true;
    }
    return false;
}

} // namespace

// Every field, the last included, is closed by a comma and followed by CR LF. The whole line is
// then encoded to CP932 in one step.
QByteArray encodeGamesDat(const GamesHeader& h)
{
    QString line;
    for (const Field& f : layout()) {
        line += valueOf(h, f);
        line += u',';
    }
    line += QStringLiteral("\r\n");
    return cp932::encode(line);
}

bool decodeGamesDat(const QByteArray& bytes, GamesHeader& out, QString& error)
{
    // Only one final break is removed, either CR LF or LF alone. Any break still left afterwards,
    // including a lone trailing CR, counts as an extra line.
    QByteArray b = bytes;
    if (b.endsWith("\r\n"))
        b.chop(2);
    else if (b.endsWith('\n'))
        b.chop(1);
    if (b.contains('\n') || b.contains('\r')) {
        error = QStringLiteral("1行目の後に余分な行があります");
        return false;
    }
    const QStringList pieces = cp932::decode(b).split(u',');
    const auto& l = layout();
    // 190 fields, each closed by ",": the piece after the last one is empty.
    if (pieces.size() < int(l.size()) + 1) {
        // pieces.size() - 1 is the number of commas, i.e. of closed fields; e.g. 150 pieces are
        // reported as 149 fields.
        error = QStringLiteral("項目数が%1です（%2項目必要です）").arg(pieces.size() - 1).arg(l.size());
        return false;
    }
    if (pieces.size() > int(l.size()) + 1 || !pieces.back().isEmpty()) {
        error = QStringLiteral("%1項目より後に余分なデータがあります").arg(l.size());
        return false;
    }
    // Fields fill a fresh header, so a refused line leaves out unchanged. error names only the
    // first field that fails, numbered from 1.
    GamesHeader h;
    for (size_t i = 0; i < l.size(); ++i) {
        if (!assign(h, l[i], pieces[int(i)])) {
            error = gamesFieldName(int(i) + 1);
            return false;
        }
    }
    out = h;
    return true;
}

QString gamesFieldName(int n)
{
    const auto& l = layout();
    if (n < 1 || n > int(l.size()))
        return QString();
    return QStringLiteral("%1番目の項目（%2）").arg(n).arg(l[n - 1].name);
}

QString savedHeaderPath(const QString& dbFolder, const QString& meetNo)
{
    // The meet number is a plain prefix, e.g. meet "12" gives "12Games.Dat" inside dbFolder.
    return QDir(dbFolder).filePath(meetNo + QStringLiteral("Games.Dat"));
}

} // namespace jpnsys
