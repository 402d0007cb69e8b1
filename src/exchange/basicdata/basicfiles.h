#pragma once
// The basic-data CSV files (R5Prog.csv and its siblings): one file per
// table, CP932, CR LF after every line; a header line of the column names,
// then one line per row with each value followed by ",". No quoting: a value
// holding "," or a line break cannot be written.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace basicdata {

// How a column's value goes out and comes back.
// Date: a date text goes out as yyyy/mm/dd whatever form it was stored in;
// a text that is no date goes out as stored.
enum class Out { Plain, ZeroWhenNull, Date };
enum class In { Plain, ZeroWhenEmpty, ZeroUnlessNumber };

struct Column {
    QString field;
    Out out = Out::Plain;
    In in = In::Plain;
};

struct Layout {
    QString file;      // "R5Prog.csv"
    QString table;     // "プログラム"
    std::vector<Column> columns;
};

// The eight layouts: プログラム, 選手マスター, エントリー, チームマスター, 団体,
// 所属, クラス, SWPNT.
const std::vector<Layout>& layouts();
// The layout of a table; null for a table no file carries.
const Layout* layoutOf(const QString& table);

// Progress of a long step: (rows done, rows in all).
using Progress = std::function<void(int done, int total)>;

// The file's bytes from the table of the open meet. Throws vb::Error (5)
// naming the row and column when a value holds "," or a line break.
QByteArray exportTable(const Layout& layout, const Progress& progress = {});

// The lines of a CP932 file: a line ends at CR LF or at a lone CR (a lone LF
// stays in its line); a last line without an end counts too.
QStringList splitLines(const QByteArray& bytes);

// The longest line a basic-data file may hold, in bytes.
inline constexpr qsizetype kMaxLineBytes = 4096;

// The rows of a file: the first line dropped, every further line cut at its
// commas. A line ends at CR LF or a lone CR. The whole file is checked first:
// False, with the reason naming the file and the line in `error` and no row,
// for an empty file, a line that is too long or not sound Shift-JIS text
// (control characters, a lone LF included), an empty line after the first,
// or a line with fewer columns than the layout.
bool splitFile(const Layout& layout, const QByteArray& bytes, std::vector<QStringList>& rows, QString& error);

// Replaces the table's rows by those of the file, inside the caller's
// transaction. Throws vb::Error naming the file, the line (counted from 1,
// the header being line 1) and the column when a value does not fit its
// field. `startDate` goes into 日付 of the programme rows.
void importRows(const Layout& layout, const std::vector<QStringList>& rows, const QString& startDate);

// After a programme load: the UID counter past the largest UID. The heat rows
// stay, also those of events the new programme no longer has.
void afterProgrammeLoad();

} // namespace basicdata
