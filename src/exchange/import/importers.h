#pragma once
// The four importers of the import window: VEKSYS swimmers with entries,
// VEKSYS relay teams, CSV swimmers with entries and CSV relay teams.
//
// A run reads its file whole and checks it before anything is written: a
// file that is not sound (cut, over-long, not Shift-JIS) is refused naming
// the file and the record, and changes nothing. Every record is checked;
// a refused one is listed and skipped. The sound ones are then written in
// one transaction under the lock rows the editors take, after the operator
// agreed to replace the numbers the meet already holds. A cancel or a
// failure rolls everything back. No run keeps the rows it stores: a file
// of new numbers is checked and written in one walk inside the
// transaction; a file holding stored numbers is checked first (keeping
// only its numbers), the operator asked, and written in a second walk.
// A run's memory does not grow with the file beyond the file's bytes.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace Veksys {

// What an importer tells the window as it goes.
class ImportSink {
public:
    virtual ~ImportSink() = default;
    // Appends one line to the error list.
    virtual void errLine(int32_t first, int32_t second, const QString& text) = 0;
    virtual void status(const QString& text) = 0;
    virtual void progress(int maximum, int value) = 0;
    // Lets the window handle its events; true when the operator asked to
    // stop.
    virtual bool cancelled() = 0;
};

// A sink that keeps the lines and never stops (the fuzz targets and tests).
class ListSink : public ImportSink {
public:
    void errLine(int32_t first, int32_t second, const QString& text) override;
    void status(const QString& text) override { lastStatus = text; }
    void progress(int, int) override {}
    bool cancelled() override { return cancelAfter >= 0 && --cancelAfter < 0; }
    QStringList lines;
    QString lastStatus;
    int cancelAfter = -1;   // >= 0: stop after that many records
};

// The school kinds of mt1300 (iSort to the name and its grades).
struct School {
    QString name;
    int first = 0;
    int last = 0;
};
using Schools = QHash<int, School>;
Schools loadSchools();
// The table as the template meet holds it.
Schools defaultSchools();

// The values of a row, or of a swimmer's entry rows one after another,
// kept small: a plan holds thousands of swimmers before anything is
// written. Whole numbers stay in place and texts share one buffer; any
// other value keeps its QVariant.
class PlanValues {
public:
    void reserve(qsizetype values, qsizetype chars);
    // Gives back the room reserved or grown beyond what the values hold.
    void squeeze();
    PlanValues& add(const QVariant& value);
    qsizetype size() const { return qsizetype(m_cells.size()); }
    bool isEmpty() const { return m_cells.empty(); }
    // A text refers to the buffer (no copy): valid while these values
    // stay as they are.
    QVariant value(qsizetype i) const;
    QVariantList values(qsizetype from = 0, qsizetype count = -1) const;

private:
    enum class Kind : uint32_t { Null, Int, Text, Other };
    struct Cell {
        uint32_t at : 30;   // a text's offset, or an other value's index
        Kind kind : 2;
        int32_t n;          // the number, or the text's length
    };
    static constexpr uint32_t kMaxAt = (1u << 30) - 1;
    static_assert(sizeof(Cell) == 8);
    std::vector<Cell> m_cells;
    std::vector<char16_t> m_text;
    QVariantList m_other;
};

// One swimmer or team to store: the values of the plan's columns.
struct PlanItem {
    int32_t no = 0;
    PlanValues row;
    // Swimmers only: the values of each entry row, one row after another.
    PlanValues entries;
};

struct Plan {
    enum class Kind { Swimmers, Teams };
    Kind kind = Kind::Swimmers;
    // True: a number already stored keeps its columns this file does not
    // carry (the CSV files); false: it is deleted and added anew.
    bool update = false;
    QStringList rowColumns;
    QStringList entryColumns;
    QList<PlanItem> items;
    int refused = 0;          // records refused
    int errors = 0;           // error-list lines
    QString fileError;        // the file is not sound: nothing is stored
    bool noData = false;      // no record in the file
    bool cancelled = false;
};

// Takes one record the checks kept, in file order, with the plan so far
// (its column names); false stops the walk.
using TakeItem = std::function<bool(const Plan&, PlanItem&)>;

// The readers. `start`: empty keeps the file's numbers, else the first
// number to give. The records kept go into the plan's items, or to `take`
// when it is given (the plan then holds none). They read no database: the
// fuzz targets run them alone.
Plan parseSensyu(const QByteArray& comp, const QByteArray& ent, const QString& compName, const QString& entName,
                 const QString& start, const Schools& schools, int currentYear, ImportSink& sink,
                 const TakeItem& take = {});
Plan parseTeam(const QByteArray& data, const QString& fileName, const QString& start, const Schools& schools,
               ImportSink& sink, const TakeItem& take = {});
Plan parseCsvSensyu(const QByteArray& data, const QString& fileName, const QString& start, ImportSink& sink,
                    const TakeItem& take = {});
Plan parseCsvTeam(const QByteArray& data, const QString& fileName, const QString& start, ImportSink& sink,
                  const TakeItem& take = {});

// Outcome of a run, as its status line tells it.
enum class RunResult { Done, NothingDone, Cancelled, Refused, Failed };

// The runs of the import window: read, check, ask, write.
RunResult SubImportSensyu(const QString& start, const QString& compPath, const QString& entPath, ImportSink& sink);
RunResult SubImportTeam(const QString& start, const QString& path, ImportSink& sink);
RunResult SubImportCsvSensyu(const QString& start, const QString& path, ImportSink& sink);
RunResult SubImportCsvTeam(const QString& start, const QString& path, ImportSink& sink);

// Texts of the status line.
QString completedText(int taken, int errors);
inline constexpr const char* kProcessing = "取り込みファイルの処理中です";
inline constexpr const char* kCancelledText = "取り込みを中止しました";
inline constexpr const char* kNotImported = "取り込みは行いませんでした";

} // namespace Veksys
