/*
 * Keeps one process-wide QPrinter and a zoom percentage, and converts between them and
 * PrinterSetting using the numeric codes and DM_ bits. funShowPrinter reads the current printer
 * into a PrinterSetting and passes it to runDialog, which primes a scratch printer, shows the
 * dialog and reads the scratch printer back. Only on OK are the chosen settings applied to the
 * current printer, paper first and then the rest. While a PrinterDialogScript exists, runDialog
 * and InstalledPrinters answer from it instead of the system, and scripts nest through m_previous.
 */
#include "core/printer/printer.h"

#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <array>
#include <utility>

namespace printer {

namespace {

// Created on first use by CurrentPrinter and deleted by the post routine registered there.
QPrinter* g_printer = nullptr;
// The zoom is kept here because QPrinter has no scale; applyRest sets it and readSettings reports
// it.
int g_zoom = 100;
// The innermost live script or null; the constructor pushes it and the destructor pops it.
PrinterDialogScript* g_script = nullptr;

void deletePrinter()
{
    delete g_printer;
    g_printer = nullptr;
}

// Paper bins by their numbers (1 upper, 2 lower ... 15 form source).
constexpr std::array<std::pair<QPrinter::PaperSource, int>, 13> kBins{{
    {QPrinter::OnlyOne, 1}, {QPrinter::Lower, 2}, {QPrinter::Middle, 3}, {QPrinter::Manual, 4},
    {QPrinter::Envelope, 5}, {QPrinter::EnvelopeManual, 6}, {QPrinter::Auto, 7}, {QPrinter::Tractor, 8},
    {QPrinter::SmallFormat, 9}, {QPrinter::LargeFormat, 10}, {QPrinter::LargeCapacity, 11},
    {QPrinter::Cassette, 14}, {QPrinter::FormSource, 15},
}};

// Sources missing from the table read as 7, the same number QPrinter::Auto has.
int binNumber(QPrinter::PaperSource s)
{
    for (const auto& [src, n] : kBins)
        if (src == s)
            return n;
    return 7;
}

// Numbers missing from the table, 12 and 13 among them, give no source, so applyRest leaves the
// bin alone.
std::optional<QPrinter::PaperSource> binSource(int n)
{
    for (const auto& [src, num] : kBins)
        if (num == n)
            return src;
    return std::nullopt;
}

// DuplexAuto and DuplexLongSide both reach the default and give 2.
int duplexNumber(QPrinter::DuplexMode d)
{
    switch (d) {
    case QPrinter::DuplexNone: return 1;
    case QPrinter::DuplexShortSide: return 3;
    default: return 2;
    }
}

std::optional<QPrinter::DuplexMode> duplexMode(int n)
{
    switch (n) {
    case 1: return QPrinter::DuplexNone;
    case 2: return QPrinter::DuplexLongSide;
    case 3: return QPrinter::DuplexShortSide;
    default: return std::nullopt;
    }
}

// The settings of a printer, with the bit of every value read.
PrinterSetting readSettings(QPrinter& p, int zoom)
{
    PrinterSetting s;
    s.DeviceName = p.printerName();
    if (!s.DeviceName.isEmpty())
        s.DriverName = QPrinterInfo::printerInfo(s.DeviceName).makeAndModel();
    const QPageLayout layout = p.pageLayout();
    const QPageSize size = layout.pageSize();
    // A custom size, or a standard one that reports the user code, is written in tenths of a
    // millimetre: 210 x 297 mm becomes 2100 x 2970.
    if (size.isValid() && (size.id() == QPageSize::Custom || size.windowsId() == DMPAPER_USER)) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        s.Fields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
        s.PaperSize = DMPAPER_USER;
        s.PaperWidth = qRound(mm.width() * 10);
        s.PaperLength = qRound(mm.height() * 10);
    } else if (size.isValid()) {
        s.Fields |= DM_PAPERSIZE;
        s.PaperSize = size.windowsId();
        s.PaperWidth = s.PaperLength = 0;
    }
    s.DefaultSource = binNumber(p.paperSource());
    s.Fields |= DM_DEFAULTSOURCE;
    s.PrintQuality = p.resolution();
    s.Fields |= DM_PRINTQUALITY;
    s.Color = p.colorMode() == QPrinter::GrayScale ? 1 : 2;
    s.Fields |= DM_COLOR;
    s.Duplex = duplexNumber(p.duplex());
    s.Fields |= DM_DUPLEX;
    s.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    s.Fields |= DM_ORIENTATION;
    // The scale comes from the zoom passed in, never from the printer.
    s.Scale = zoom;
    s.Fields |= DM_SCALE;
    s.Copies = p.copyCount();
    s.Fields |= DM_COPIES;
    return s;
}

// The paper of the settings on the printer; false when it refuses it.
bool applyPaper(QPrinter& p, const PrinterSetting& s)
{
    // Width 2100 and length 2970 become an exact-match 210 x 297 mm size; zero or negative lengths
    // are refused before any size is built.
    if (s.PaperSize == DMPAPER_USER) {
        if (s.PaperWidth <= 0 || s.PaperLength <= 0)
            return false;
        const QPageSize size(QSizeF(s.PaperWidth / 10.0, s.PaperLength / 10.0), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
        return size.isValid() && p.setPageSize(size);
    }
    const QPageSize::PageSizeId id = QPageSize::id(s.PaperSize);
    // Codes QPageSize does not know map to Custom and are refused, as are zero and negative codes.
    if (s.PaperSize <= 0 || id == QPageSize::Custom)
        return false;
    return p.setPageSize(QPageSize(id));
}

// Every other setting; one the printer refuses is skipped.
void applyRest(QPrinter& p, const PrinterSetting& s)
{
    // Each value is checked against its known range and skipped otherwise, so Color 3 or Duplex 0
    // changes nothing.
    if (const auto bin = binSource(s.DefaultSource))
        p.setPaperSource(*bin);
    if (s.PrintQuality > 0)
        p.setResolution(s.PrintQuality);
    if (s.Color == 1 || s.Color == 2)
        p.setColorMode(s.Color == 1 ? QPrinter::GrayScale : QPrinter::Color);
    if (const auto d = duplexMode(s.Duplex))
        p.setDuplex(*d);
    if (s.Orientation == 1 || s.Orientation == 2)
        p.setPageOrientation(s.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Scale goes to g_zoom rather than to the printer, which is why runDialog saves and restores
    // g_zoom around this call.
    if (s.Scale > 0)
        g_zoom = s.Scale;
    if (s.Copies > 0)
        p.setCopyCount(s.Copies);
}

} // namespace

// Shows the system's dialog on a scratch printer primed with the settings, so
// that a cancel leaves the current printer untouched.
std::optional<PrinterSetting> runDialog(int flags, QWidget* owner, const PrinterSetting& primed)
{
    // Under a script the call is logged with its flags and primed settings and answered with the
    // next queued entry; once the queue is used up, calls cancel.
    if (g_script) {
        g_script->m_calls.push_back({flags, primed});
        if (g_script->m_next >= g_script->m_answers.size())
            return std::nullopt;
        return g_script->m_answers[g_script->m_next++];
    }
    QPrinter scratch;
    // The scratch printer takes the primed device only if it is installed (names compared without
    // case), using the spelling from the installed list.
    const int index = FindPrinter(InstalledPrinters(), primed.DeviceName);
    if (index >= 0)
        scratch.setPrinterName(InstalledPrinters().at(index));
    // Paper is applied only when the primed settings carry the paper bit; if it is refused, the
    // scratch printer keeps its own size.
    if (primed.Fields & DM_PAPERSIZE)
        applyPaper(scratch, primed);
    // applyRest writes g_zoom, so it is saved first and put back afterwards; a cancel then leaves
    // the zoom unchanged, and the saved value is what readSettings reports.
    const int zoom = g_zoom;
    applyRest(scratch, primed);
    g_zoom = zoom;

    QPrintDialog dialog(&scratch, owner);
    // Page size is always offered, and each flag bit removes one option: 0x4 selection, 0x8 page
    // range, 0x100000 print to file. PD_SETUP_FLAGS (0x10000C) removes all three.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (!(flags & 0x4))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(flags & 0x8))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!(flags & 0x100000))
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return readSettings(scratch, zoom);
}

QPrinter& CurrentPrinter()
{
    if (!g_printer) {
        // If the system has no default printer, the new QPrinter keeps the printer Qt picks for
        // it.
        g_printer = new QPrinter(QPrinter::HighResolution);
        const QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (!def.isNull())
            g_printer->setPrinterName(def.printerName());
        // the printer must go before the application's platform does
        qAddPostRoutine(deletePrinter);
    }
    return *g_printer;
}

int CurrentZoom()
{
    return g_zoom;
}

QStringList InstalledPrinters()
{
    if (g_script && g_script->m_installed)
        return *g_script->m_installed;
    return QPrinterInfo::availablePrinterNames();
}

int FindPrinter(const QStringList& printers, const QString& name)
{
    for (int i = 0; i < printers.size(); ++i)
        if (printers.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool funShowPrinter(int flags, QWidget* owner)
{
    QPrinter& current = CurrentPrinter();
    const std::optional<PrinterSetting> chosen = runDialog(flags, owner, readSettings(current, g_zoom));
    if (!chosen)
        return false;

    // A chosen name that is not installed leaves the current printer as it was, and the name is
    // set only when it differs.
    const QStringList printers = InstalledPrinters();
    const int index = FindPrinter(printers, chosen->DeviceName);
    if (index >= 0 && printers.at(index) != current.printerName())
        current.setPrinterName(printers.at(index));

    // A refused paper size shows a message, but the other settings are still applied and the
    // result is still true.
    if (!applyPaper(current, *chosen))
        ui::MsgBox(QStringLiteral("指定された用紙サイズが不正です"), ui::vbOKOnly, QStringLiteral("プリンタの設定"));
    applyRest(current, *chosen);
    return true;
}

void mnuSetPeinter_Click(QWidget* owner)
{
    // Without a printer the dialog has nothing to offer: the message says so
    // and the command ends.
    if (InstalledPrinters().isEmpty()) {
        ui::MsgBox(QStringLiteral("プリンタがインストールされていません"), ui::vbOKOnly, QStringLiteral("印刷エラー"));
        return;
    }
    funShowPrinter(PD_SETUP_FLAGS, owner);
}

// The new script hides any outer one until it is destroyed, so scripts must be destroyed in the
// reverse order of their creation.
PrinterDialogScript::PrinterDialogScript() : m_previous(g_script)
{
    g_script = this;
}

PrinterDialogScript::~PrinterDialogScript()
{
    g_script = m_previous;
}

} // namespace printer
