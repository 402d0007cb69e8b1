#pragma once
// The process-wide printer that every report prints through, and the printer
// dialog of the 設定 menu. Nothing is stored: a choice lasts until the process
// ends, and each start begins with the system's default printer.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace printer {

// Which values of a PrinterSetting were read from the printer.
enum : int {
    DM_ORIENTATION = 0x1,
    DM_PAPERSIZE = 0x2,
    DM_PAPERLENGTH = 0x4,
    DM_PAPERWIDTH = 0x8,
    DM_SCALE = 0x10,
    DM_COPIES = 0x100,
    DM_DEFAULTSOURCE = 0x200,
    DM_PRINTQUALITY = 0x400,
    DM_COLOR = 0x800,
    DM_DUPLEX = 0x1000,
};

// Paper size code of a user-defined size; other codes are the usual paper
// numbers (9 = A4, 11 = A5, 12 = B4 ...).
inline constexpr int DMPAPER_USER = 256;

// Flags the 設定 menu passes: no selection option, no page range, no
// print-to-file box.
inline constexpr int PD_SETUP_FLAGS = 0x10000C;

// The settings handed to the dialog and back.
struct PrinterSetting {
    QString DeviceName;
    QString DriverName;
    int Fields = 0;          // DM_ bits
    int Orientation = 1;     // 1 portrait, 2 landscape
    int PaperSize = 9;
    int PaperLength = 0;     // tenths of a millimetre, user-defined size only
    int PaperWidth = 0;
    int Scale = 100;         // percent
    int Copies = 1;
    int DefaultSource = 7;   // paper bin: 1 upper ... 7 automatic ...
    int PrintQuality = 0;    // dots per inch
    int Color = 2;           // 1 monochrome, 2 colour
    int Duplex = 1;          // 1 simplex, 2 long edge, 3 short edge
};

// The current printer; made on first use from the system's default printer.
QPrinter& CurrentPrinter();
// Its scale in percent (the printer object itself has none).
int CurrentZoom();

// The installed printers, in the system's order.
QStringList InstalledPrinters();

// Index of the first printer in the list whose name equals name without
// regard to letter case; -1 when none does.
int FindPrinter(const QStringList& printers, const QString& name);

// Primes the dialog with the current printer's settings and shows it; on OK
// makes the chosen printer the current one and copies the chosen settings onto
// it. False when the dialog was cancelled.
bool funShowPrinter(int flags, QWidget* owner);

// The 設定 menu's プリンタの設定: shows the dialog, or only says so when no
// printer is installed.
void mnuSetPeinter_Click(QWidget* owner);

// Test hook: while alive, the dialog is not shown; each call is recorded with
// the settings it was primed with and answered from the queue (an empty entry
// or an empty queue cancels). `installed` stands for the system's list of
// printers.
class PrinterDialogScript {
public:
    struct Call {
        int flags = 0;
        PrinterSetting primed;
    };
    PrinterDialogScript();
    ~PrinterDialogScript();
    PrinterDialogScript(const PrinterDialogScript&) = delete;
    PrinterDialogScript& operator=(const PrinterDialogScript&) = delete;

    void answer(const PrinterSetting& chosen) { m_answers.emplace_back(chosen); }
    void cancel() { m_answers.emplace_back(std::nullopt); }
    void installed(const QStringList& names) { m_installed = names; }
    const std::vector<Call>& calls() const { return m_calls; }

private:
    friend std::optional<PrinterSetting> runDialog(int, QWidget*, const PrinterSetting&);
    friend QStringList InstalledPrinters();
    std::optional<QStringList> m_installed;
    std::vector<std::optional<PrinterSetting>> m_answers;
    std::size_t m_next = 0;
    std::vector<Call> m_calls;
    PrinterDialogScript* m_previous = nullptr;
};

} // namespace printer
