#pragma once
// File, folder and printer pickers: one entry each, so that tests can answer
// them and read what was asked. In the program they are Qt's dialogs.
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace ui {

enum class PickKind { OpenFile, SaveFile, Folder, Printer };

// The path (or printer name) chosen; empty when the operator cancelled.
// Filters may be given as Qt writes them ("CSV (*.csv);;全て (*.*)") or as the
// in the program's pipe-separated form ("CSVﾌｧｲﾙ (*.csv)|*.csv|全て|*.*").
QString PickOpenFile(const QString& title, const QString& startDir, const QString& filter = QString(),
                     QWidget* owner = nullptr);
QString PickSaveFile(const QString& title, const QString& startPath, const QString& filter = QString(),
                     QWidget* owner = nullptr);
QString PickFolder(const QString& title, const QString& startDir = QString(), QWidget* owner = nullptr);
// The printer chosen in the print dialog, primed with `current`.
QString PickPrinter(const QString& current, QWidget* owner = nullptr);

// A pipe-separated filter in Qt's form; Qt's form stays as it is.
QString qtFilter(const QString& filter);

struct PickRecord {
    PickKind kind;
    QString title;
    QString start;   // start folder, start path or current printer
    QString filter;  // as the caller passed it
    QString answer;
};

// Test hook: while alive, no dialog is shown; each pick is recorded and
// answered from the queue (an empty answer is a cancel; an empty queue cancels).
class PickerScript {
public:
    PickerScript();
    ~PickerScript();
    PickerScript(const PickerScript&) = delete;
    PickerScript& operator=(const PickerScript&) = delete;

    void answer(const QString& pathOrPrinter) { m_answers.push_back(pathOrPrinter); }
    void cancel() { m_answers.push_back(QString()); }
    const std::vector<PickRecord>& shown() const { return m_shown; }

private:
    friend QString scriptedPick(PickKind, const QString&, const QString&, const QString&, bool*);
    std::vector<QString> m_answers;
    std::vector<PickRecord> m_shown;
    PickerScript* m_previous = nullptr;
};

// Answers a pick from the active script; *scripted is false when there is none.
QString scriptedPick(PickKind kind, const QString& title, const QString& start, const QString& filter, bool* scripted);

} // namespace ui
