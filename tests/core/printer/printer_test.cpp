/*
 * Tests the process-wide printer choice made through funShowPrinter and mnuSetPeinter_Click.
 * PrinterDialogScript scripts the printer dialog: answer() and cancel() give the outcomes of
 * successive calls in the order given, installed() sets the printer list the code sees, and
 * calls() records the flags and the primed setting of each call. ui::MsgBoxScript records message
 * boxes instead of showing them. Each test calls resetPrinter before it touches the shared
 * CurrentPrinter object, so one test's choices cannot leak into another. The last test uses no
 * script and gets the platform's QPrintDialog.
 */
#include "core/printer/printer.h"

#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QTimer>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace printer;

namespace {

// Puts the current printer back into a known state: A4 portrait, one copy.
void resetPrinter()
{
    QPrinter& p = CurrentPrinter();
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Portrait);
    p.setCopyCount(1);
    p.setColorMode(QPrinter::Color);
    p.setDuplex(QPrinter::DuplexNone);
}

// Builds a complete setting for the current device: paper code 9 (A4, as the standard-paper test
// shows), orientation 1, one copy and scale 100. Tests change only the fields they check.
PrinterSetting chosenFromCurrent()
{
    PrinterSetting s;
    s.DeviceName = CurrentPrinter().printerName();
    s.PaperSize = 9;
    s.Orientation = 1;
    s.Copies = 1;
    s.Scale = 100;
    s.Color = 2;
    s.Duplex = 1;
    s.DefaultSource = 7;
    return s;
}

} // namespace

TEST(PrinterSelection, ChoiceLastsForTheProcessAndPrimesTheNextDialog)
{
    resetPrinter();
    // The address is kept to prove that the choice is written into the same QPrinter object and
    // not into a new one.
    QPrinter* const before = &CurrentPrinter();
    ui::MsgBoxScript boxes;
    PrinterDialogScript dialog;
    PrinterSetting chosen = chosenFromCurrent();
    // With DMPAPER_USER the size comes from width and length in tenths of a millimetre, so 2000
    // and 1500 must come back as 200 x 150 mm.
    chosen.PaperSize = DMPAPER_USER;
    chosen.PaperWidth = 2000;   // 200 x 150 mm
    chosen.PaperLength = 1500;
    chosen.Orientation = 2;
    chosen.Copies = 3;
    chosen.Color = 1;
    chosen.Scale = 90;
    // The first funShowPrinter call takes this answer and the second call takes the cancel.
    dialog.answer(chosen);
    dialog.cancel();

    // An accepted dialog returns true, and a paper that is accepted raises no box.
    EXPECT_TRUE(funShowPrinter(PD_SETUP_FLAGS, nullptr));
    EXPECT_TRUE(boxes.shown().empty());

    // the same printer object carries the choice for every later report
    QPrinter& p = CurrentPrinter();
    EXPECT_EQ(&p, before);
    EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(p.copyCount(), 3);
    // Color 1 in the setting maps to GrayScale.
    EXPECT_EQ(p.colorMode(), QPrinter::GrayScale);
    // The scale is not held by QPrinter, so it is read back through CurrentZoom.
    EXPECT_EQ(CurrentZoom(), 90);
    const QSizeF mm = p.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(mm.width(), 200.0, 0.1);
    EXPECT_NEAR(mm.height(), 150.0, 0.1);

    // the next dialog opens on what was chosen; cancelling it keeps it
    EXPECT_FALSE(funShowPrinter(PD_SETUP_FLAGS, nullptr));
    // The second call's primed setting is what the next dialog opened with.
    ASSERT_EQ(dialog.calls().size(), 2u);
    const PrinterSetting& primed = dialog.calls()[1].primed;
    EXPECT_EQ(dialog.calls()[1].flags, PD_SETUP_FLAGS);
    EXPECT_EQ(primed.DeviceName, p.printerName());
    EXPECT_EQ(primed.PaperSize, DMPAPER_USER);
    EXPECT_EQ(primed.PaperWidth, 2000);
    EXPECT_EQ(primed.PaperLength, 1500);
    EXPECT_EQ(primed.Orientation, 2);
    EXPECT_EQ(primed.Copies, 3);
    EXPECT_EQ(primed.Color, 1);
    EXPECT_EQ(primed.Scale, 90);
    // Only these bits are required in Fields; other bits may also be set.
    const int userBits = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_ORIENTATION | DM_COPIES | DM_COLOR;
    EXPECT_EQ(primed.Fields & userBits, userBits);

    // The cancelled second dialog left the first choice in place.
    EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(p.copyCount(), 3);
    EXPECT_EQ(CurrentZoom(), 90);
    // Resets so that later tests start from A4 portrait.
    resetPrinter();
}

TEST(PrinterSelection, StandardPaperIsPrimedByItsCodeOnly)
{
    resetPrinter();
    PrinterDialogScript dialog;
    EXPECT_FALSE(funShowPrinter(PD_SETUP_FLAGS, nullptr));
    ASSERT_EQ(dialog.calls().size(), 1u);
    const PrinterSetting& primed = dialog.calls()[0].primed;
    // A standard paper is sent by its code alone: width and length stay 0 with their Fields bits
    // off, and DM_PAPERSIZE is on.
    EXPECT_EQ(primed.PaperSize, 9);  // A4
    EXPECT_EQ(primed.PaperWidth, 0);
    EXPECT_EQ(primed.PaperLength, 0);
    EXPECT_TRUE(primed.Fields & DM_PAPERSIZE);
    EXPECT_FALSE(primed.Fields & (DM_PAPERWIDTH | DM_PAPERLENGTH));
}

TEST(PrinterSelection, RefusedPaperIsReportedAndTheOtherSettingsStillApply)
{
    struct Case { int size, width, length; };
    // Three refused papers: the unknown code 9999, a user size with a zero width, and a negative
    // code.
    for (const Case c : {Case{9999, 0, 0}, Case{DMPAPER_USER, 0, 1500}, Case{-1, 0, 0}}) {
        SCOPED_TRACE(c.size);
        resetPrinter();
        ui::MsgBoxScript boxes;
        PrinterDialogScript dialog;
        PrinterSetting chosen = chosenFromCurrent();
        chosen.PaperSize = c.size;
        chosen.PaperWidth = c.width;
        chosen.PaperLength = c.length;
        chosen.Copies = 2;
        chosen.Orientation = 2;
        dialog.answer(chosen);
        EXPECT_TRUE(funShowPrinter(PD_SETUP_FLAGS, nullptr));
        // Each refused paper raises exactly one OK-only box, and the call still returns true.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("指定された用紙サイズが不正です"));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("プリンタの設定"));
        EXPECT_EQ(boxes.shown()[0].buttons, ui::vbOKOnly);
        // Copies and orientation are still applied, while the paper stays at the A4 set by
        // resetPrinter.
        EXPECT_EQ(CurrentPrinter().copyCount(), 2);
        EXPECT_EQ(CurrentPrinter().pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(CurrentPrinter().pageLayout().pageSize().id(), QPageSize::A4);
    }
    resetPrinter();
}

TEST(PrinterSelection, ChosenPrinterIsFoundByNameWithoutRegardToCase)
{
    // Two entries differ only in case, and the lookup answers with the first match, so "desk-lbp"
    // finds index 1 and not 2.
    const QStringList list = {QStringLiteral("Office"), QStringLiteral("Desk-LBP"), QStringLiteral("desk-lbp")};
    struct Case { const char* name; int index; };
    // A prefix such as "Desk" and the empty name both give -1, so only whole names match.
    for (const Case c : {Case{"Office", 0}, Case{"OFFICE", 0}, Case{"DESK-LBP", 1}, Case{"desk-lbp", 1},
                         Case{"Desk", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindPrinter(list, QString::fromLatin1(c.name)), c.index);
    }

    // a name that no installed printer carries leaves the current printer
    resetPrinter();
    const QString before = CurrentPrinter().printerName();
    PrinterDialogScript dialog;
    PrinterSetting chosen = chosenFromCurrent();
    // A device name that matches nothing leaves the printer unchanged, and the call still returns
    // true.
    chosen.DeviceName = QStringLiteral("marlune-no-such-printer");
    dialog.answer(chosen);
    EXPECT_TRUE(funShowPrinter(PD_SETUP_FLAGS, nullptr));
    EXPECT_EQ(CurrentPrinter().printerName(), before);

    // an installed one named in other letter case becomes the current printer
    const QStringList installed = InstalledPrinters();
    // Skipped on machines with no printer installed.
    if (!installed.isEmpty()) {
        // The upper-cased name must resolve to the installed spelling.
        chosen.DeviceName = installed.first().toUpper();
        dialog.answer(chosen);
        EXPECT_TRUE(funShowPrinter(PD_SETUP_FLAGS, nullptr));
        EXPECT_EQ(CurrentPrinter().printerName(), installed.first());
    }
}

TEST(PrinterSelection, MenuShowsTheDialogOrOnlySaysThatNoPrinterIsInstalled)
{
    // Runs once with no printers installed and once with one printer.
    for (const QStringList& installed : {QStringList{}, QStringList{QStringLiteral("Office")}}) {
        SCOPED_TRACE(installed.size());
        resetPrinter();
        ui::MsgBoxScript boxes;
        PrinterDialogScript dialog;
        dialog.installed(installed);
        dialog.cancel();
        mnuSetPeinter_Click(nullptr);

        if (installed.isEmpty()) {
            // The message ends the command: no empty dialog follows it.
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("プリンタがインストールされていません"));
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("印刷エラー"));
            EXPECT_EQ(boxes.shown()[0].buttons, ui::vbOKOnly);
            EXPECT_TRUE(dialog.calls().empty());
        } else {
            EXPECT_TRUE(boxes.shown().empty());
            ASSERT_EQ(dialog.calls().size(), 1u);
            EXPECT_EQ(dialog.calls()[0].flags, 0x10000C);
        }
        // Both runs end without a choice, so the copy count stays at the 1 set by resetPrinter.
        EXPECT_EQ(CurrentPrinter().copyCount(), 1);
    }
}

TEST(PrinterSelection, SystemDialogCancelledLeavesThePrinterAsItWas)
{
    resetPrinter();
    // A copy count of 2 marks the state, so a cancel that reset the printer would show here.
    CurrentPrinter().setCopyCount(2);
    const QString name = CurrentPrinter().printerName();
    bool sawDialog = false;
    // The zero-delay timer fires inside the modal dialog's own event loop. It checks that the
    // modal widget is a QPrintDialog and rejects it.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            sawDialog = qobject_cast<QPrintDialog*>(w) != nullptr;
            static_cast<QDialog*>(w)->reject();
        }
    });
    // A rejected system dialog returns false.
    EXPECT_FALSE(funShowPrinter(PD_SETUP_FLAGS, nullptr));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(CurrentPrinter().copyCount(), 2);
    EXPECT_EQ(CurrentPrinter().printerName(), name);
    resetPrinter();
}
