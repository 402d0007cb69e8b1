/*
 * Shows the results summary on two read-only grids, 男子 and 女子 on separate tabs, ranked once when
 * the window is built from the dialog's choice and kept in m_sheets for printing. registerSummary
 * registers the dialog and this window with copy-only edit traits. Its print trait writes the
 * front tab's sex into the global report options before printing or previewing. The renderer then
 * finds this window by name and draws the requested sheet, so print and preview need the summary
 * window open.
 */
#include "exchange/summary/frmSeisekiLst.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "core/text/errbox.h"
#include "exchange/exchangeforms.h"
#include "exchange/summary/frmPrintSei.h"
#include "platform/print/surface.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

frmSeisekiLst::frmSeisekiLst(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(exchange::kFrmSeisekiLst));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(12240), ui::twipsToPixels(8625) - ui::twipsToPixels(400));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    ui::placeTwips(SSTab1, 120, 600, 11655, 6375);
    const QStringList tabs{QStringLiteral("    男子    "), QStringLiteral("    女子    ")};
    for (int i = 0; i < 2; ++i) {
        auto* g = new ui::Grid;
        g->setObjectName(QStringLiteral("VSS_%1").arg(i + 1));
        g->setFont(prn::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, false));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->SetMaxCols(seiseki::kCols);
        g->SetMaxRows(seiseki::kDesignRows);
        // Column 1 is set apart; the ten places each take a pair of columns, wide then narrow,
        // which is why the heading row blanks the narrow one.
        g->SetColWidth(1, 8.5);
        for (int k = 1; k <= 10; ++k) {
            g->SetColWidth(2 * k, 11);
            g->SetColWidth(2 * k + 1, 4);
        }
        VSS[size_t(i)] = g;
        SSTab1->addTab(g, tabs[i]);
    }
    auto button = [this](const char* name, const char* caption, int l) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setFont(prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false));
        ui::placeTwips(b, l, 7320, 1455, 510);
        return b;
    };
    CmdPreview = button("CmdPreview", "ﾌﾟﾚﾋﾞｭｰ (F3)", 5190);
    CmdPrint = button("CmdPrint", "印刷 (F4)", 6870);
    CmdEnd = button("CmdEnd", "終了 (F10)", 9510);
    connect(CmdPreview, &QPushButton::clicked, this, &frmSeisekiLst::CmdPreview_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &frmSeisekiLst::CmdPrint_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmSeisekiLst::CmdEnd_Click);
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        switch (e->key()) {
        case Qt::Key_F3: CmdPreview_Click(); return true;
        case Qt::Key_F4: CmdPrint_Click(); return true;
        case Qt::Key_F10: CmdEnd_Click(); return true;
        default: return false;
        }
    });

    // Form_Load: the dialog's choice is read once; a later choice is
    // summarised after this window has been closed.
    seiseki::Choice choice;
    // When the dialog is closed or is not a frmPrintSei, the default Choice is ranked.
    if (auto* dialog = dynamic_cast<frmPrintSei*>(forms::findForm(QString::fromUtf8(exchange::kFrmPrintSei))))
        choice = dialog->choice();
    m_className = choice.className;
    setWindowTitle(QStringLiteral("成績一覧表") + QStringLiteral("：") + m_className);
    // The lambda runs at once and captures choice by reference. If the setting cannot be read,
    // m_loaded stays false and printData later hands out no sheet.
    TrapErrors(QStringLiteral("frmSeisekiLst"), [&] {
        if (!records::funGetGameSetting(m_game))
            return;
        m_loaded = true;
        for (int sex = 1; sex <= 2; ++sex) {
            // Each sex is ranked and shown in turn, stored at index sex-1, so 男子 is element 0.
            m_sheets[size_t(sex - 1)] = seiseki::rank(sex, choice, m_game);
            showSheet(sex);
        }
    });
}

void frmSeisekiLst::showSheet(int sex)
{
    ui::Grid* g = VSS[size_t(sex - 1)];
    const seiseki::Sheet& s = sheet(sex);
    // Redraw stays off while every cell is written and is switched back on at the end.
    g->SetReDraw(false);
    g->SetMaxRows(s.rowCount());
    // Row 0 is the heading row, so rows run 0 to rowCount inclusive against a grid sized to
    // rowCount data rows.
    for (int r = 0; r <= s.rowCount(); ++r)
        for (int c = 1; c <= seiseki::kCols; ++c) {
            const QString t = s.text(r, c);
            // Only data cells listed in the sheet's right set become right-aligned static text;
            // heading cells keep the grid's default type.
            if (r > 0 && s.right.count({r, c})) {
                ui::CellType type = ui::CellType::staticText();
                type.align = Qt::AlignRight | Qt::AlignVCenter;
                g->SetCellType(c, r, type);
            }
            // a place's two headings read as one
            g->SetText(c, r, r == 0 && c % 2 == 1 && c > 1 ? QString() : t);
        }
    g->SetReDraw(true);
}

QWidget* frmSeisekiLst::activeControl() const
{
    // The copy trait uses this grid, so Copy acts on the tab in front.
    return VSS[size_t(frontSex() - 1)];
}

int frmSeisekiLst::frontSex() const
{
    // Any tab index other than 1, including none, counts as 男子.
    return SSTab1->currentIndex() == 1 ? 2 : 1;
}

seiseki::PrintData frmSeisekiLst::printData(int sex) const
{
    seiseki::PrintData d;
    // A null sheet tells the drawing code that the settings never loaded.
    d.sheet = m_loaded ? &sheet(sex) : nullptr;
    d.sex = sex;
    d.className = m_className;
    d.g = m_game;
    return d;
}

void frmSeisekiLst::CmdPreview_Click()
{
    mdlReport::funPreview(this);
}

void frmSeisekiLst::CmdPrint_Click()
{
    mdlReport::funPrint(this);
}

void frmSeisekiLst::CmdEnd_Click()
{
    close();
}

namespace seiseki {

void registerSummary()
{
    const QString dialog = QString::fromUtf8(exchange::kFrmPrintSei);
    const QString summary = QString::fromUtf8(exchange::kFrmSeisekiLst);
    forms::registerForm(dialog, [] { return static_cast<QWidget*>(new frmPrintSei); });
    // Copy only, and no Edit command acts on the dialog.
    formtraits::registerTraits(dialog, {.edit = formtraits::kEditCopyOnly});
    forms::registerForm(summary, [] { return static_cast<QWidget*>(new frmSeisekiLst); });
    formtraits::registerTraits(
        summary, {.edit = formtraits::kEditCopyOnly,
                  .editTarget = formtraits::editTargetOf<frmSeisekiLst>([](frmSeisekiLst& w, formtraits::EditCmd cmd) {
                      formtraits::EditTarget t;
                      // Only Copy gets a grid; any other command gets an empty target.
                      if (cmd == formtraits::EditCmd::Copy)
                          t.grid = w.activeControl();
                      return t;
                  }),
                  .print = [](QWidget* form, bool print) {
                      auto* w = dynamic_cast<frmSeisekiLst*>(form);
                      if (!w)
                          return;
                      // The report identifier and option 0 are set globally before the print or
                      // preview call, because the renderer reads them back from its request.
                      mdlReport::gRpt().gstrRptID = kReportId;
                      mdlReport::gRpt().glngRptOpt[0] = w->frontSex();
                      if (print)
                          mdlReport::SubPrint(form);
                      else
                          mdlReport::SubPreviewShow();
                  }});
    mdlReport::registerRenderer(kReportId, [summary](mdlReport::RenderArgs& a) -> int32_t {
        // A closed summary window makes the renderer return 0 without drawing.
        auto* w = dynamic_cast<frmSeisekiLst*>(forms::findForm(summary));
        if (!w)
            return 0;
        // Any option value other than 2 draws the 男子 sheet.
        const int sex = a.req.glngRptOpt[0] == 2 ? 2 : 1;
        return drawPages(a.target, w->printData(sex), a.first, a.last, a.countOnly);
    }, {}, prn::Orientation::Landscape);
}

} // namespace seiseki
