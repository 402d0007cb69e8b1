/*
 * Shows a report one page at a time in a scrollable picture and prints either every page or the
 * typed one. Each draw goes through mdlReport::dispatch with the stored request: the preview draws
 * into the picture surface m_pic, the print button into a printer surface, and the page total that
 * dispatch returns becomes m_count, which bounds all paging. The first activation fills the main
 * window, goes back to page 1, and closes the window when the report has no pages. m_closing stops
 * any further drawing once a close has begun.
 */
#include "reports/frmpreview.h"

#include "platform/ui/twips.h"
#include "core/text/errbox.h"

#include "core/app/appstate.h"
#include "core/printer/printer.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <exception>

namespace {

// The picture frame starts below this band, at 600 twips.
constexpr int kTopBand = 600;   // twips: the navigation row above the page

// Hourglass for the length of a step, normal cursor again in every case.
struct Hourglass {
    // The destructor restores the cursor even when the step throws, so each override is matched by
    // exactly one restore.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

QToolButton* pageButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& name, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    return b;
}

} // namespace

frmPreview::frmPreview(const mdlReport::ReportRequest& request, QWidget* parent)
    : QWidget(parent), m_req(request), m_pic(std::make_unique<prn::PictureSurface>(96))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"));
    // Closing the window also destroys it.
    setAttribute(Qt::WA_DeleteOnClose, true);

    Label1 = new QLabel(QStringLiteral("ページ"), this);
    CmdMaxDown = pageButton(this, QStyle::SP_MediaSkipBackward, QStringLiteral("CmdMaxDown"), QStringLiteral("最初のページ"));
    CmdDown = pageButton(this, QStyle::SP_MediaSeekBackward, QStringLiteral("CmdDown"), QStringLiteral("前のページ"));
    txtPage = new QLineEdit(QStringLiteral("1"), this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setAlignment(Qt::AlignRight);
    CmdUp = pageButton(this, QStyle::SP_MediaSeekForward, QStringLiteral("CmdUp"), QStringLiteral("次のページ"));
    CmdMaxUp = pageButton(this, QStyle::SP_MediaSkipForward, QStringLiteral("CmdMaxUp"), QStringLiteral("最後のページ"));
    lblMaxPage = new QLabel(QStringLiteral("/"), this);
    Label2 = new QLabel(QStringLiteral("印刷プレビュー画面"), this);
    chkAllPrnt = new QCheckBox(QStringLiteral("全てのﾍﾟｰｼﾞを印刷する"), this);
    cmdPrint = new QPushButton(QStringLiteral("印刷 (F4)"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose = new QPushButton(QStringLiteral("閉じる (F10)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    picFrame = new QWidget(this);
    picFrame->setObjectName(QStringLiteral("picFrame"));
    picDoc = new QLabel(picFrame);
    picDoc->setObjectName(QStringLiteral("picDoc"));
    picDoc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    VScroll1 = new QScrollBar(Qt::Vertical, this);

    // The navigation row, left to right, in twips.
    const int h = 360;
    // Each control is followed by a 60-twip gap: Label1 at 120, 660 wide, puts CmdMaxDown at 840.
    int x = 120;
    auto place = [&](QWidget* w, int width) { ui::placeTwips(w, x, 120, width, h); x += width + 60; };
    place(Label1, 660);
    place(CmdMaxDown, 420);
    place(CmdDown, 420);
    place(txtPage, 840);
    place(CmdUp, 420);
    place(CmdMaxUp, 420);
    place(lblMaxPage, 840);
    place(Label2, 2700);
    place(chkAllPrnt, 2850);
    // Print and close start at x 0; resizeEvent moves them to the right end of the row.
    ui::placeTwips(cmdPrint, 0, 120, 1650, h);
    ui::placeTwips(cmdClose, 0, 120, 1650, h);

    // Shows the surface before any report is drawn and sizes the picture and bars to it.
    showPicture();

    connect(CmdMaxDown, &QToolButton::clicked, this, [this] { CmdMaxDown_Click(); });
    connect(CmdDown, &QToolButton::clicked, this, [this] { CmdDown_Click(); });
    connect(CmdUp, &QToolButton::clicked, this, [this] { CmdUp_Click(); });
    connect(CmdMaxUp, &QToolButton::clicked, this, [this] { CmdMaxUp_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // The bars move the picture inside picFrame by the negative of their value.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { picDoc->move(-v, picDoc->y()); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { picDoc->move(picDoc->x(), -v); });

    // Keys reach the window before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // The initial size before fillMainWindow maximises an MDI sub-window.
    resize(ui::twipsToPixels(15000), ui::twipsToPixels(11400));
}

frmPreview::~frmPreview() = default;

void frmPreview::setRequest(const mdlReport::ReportRequest& request)
{
    // The new request is marked as not yet drawn; Form_Activate marks it drawn.
    m_req = request;
    m_drawnRequest = false;
}

QImage frmPreview::pageImage() const { return m_pic->image(); }

void frmPreview::showPicture()
{
    const QImage& img = m_pic->image();
    picDoc->setPixmap(QPixmap::fromImage(img));
    // At the same size only the pixmap changes, so the scroll position survives paging through
    // pages of one orientation.
    if (picDoc->size() == img.size()) return;
    // A landscape page after a portrait one (or back): the bars span the
    // new picture, which starts at its top left.
    picDoc->resize(img.size());
    setScrollBars(true);
}

void frmPreview::setScrollBars(bool resetValues)
{
    // max is how far the picture overflows the frame. A picture 1100 high in a 700 frame gives
    // range 0 to 400, page step 40 and single step 20.
    auto setBar = [&](QScrollBar* bar, int max) {
        bar->setRange(0, max > 0 ? max : 0);
        if (resetValues) bar->setValue(0);
        // A bar is disabled when the picture fits.
        bar->setEnabled(max > 0);
        if (max > 0) {
            bar->setPageStep(qMax(1, int(max / 10.0 + 0.5)));
            bar->setSingleStep(qMax(1, int(max / 20.0 + 0.5)));
        }
    };
    setBar(VScroll1, picDoc->height() - picFrame->height());
    setBar(HScroll1, picDoc->width() - picFrame->width());
    // The picture returns to the top left, matching bars reset to 0.
    if (resetValues) picDoc->move(0, 0);
}

void frmPreview::fillMainWindow()
{
    // Form_Load: the window fills the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) sub->showMaximized();
}

void frmPreview::Form_Activate()
{
    // Nothing is drawn once a close has begun.
    if (m_closing) return;
    if (!m_activated) fillMainWindow();
    m_activated = true;
    m_drawnRequest = true;
    try {
        {
            Hourglass wait;
            setScrollBars(true);
            m_page = 1;
            txtPage->setText(QStringLiteral("1"));
            m_pic->Cls();
            DrawPreview();
        }
        if (m_closing) return;
        // PrintControl has set m_count; a report of no pages closes the window.
        if (m_count > 0)
            lblMaxPage->setText(QStringLiteral("/") + QString::number(m_count));
        else
            closeSelf();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Activate"), e);
    }
}

void frmPreview::DrawPreview()
{
    // The dispatch gives the picture the report's page and its millimetres.
    PrintControl(*m_pic, m_page);
    showPicture();
}

int32_t frmPreview::PrintControl(prn::Surface& target, int32_t last)
{
    // The preview passes m_page as both the page and the last page, so one page is drawn into
    // target.
    const auto r = mdlReport::dispatch(target, m_page, last, false, m_req, 2, QStringLiteral("PrintControl"));
    if (!r.selected) {
        m_count = 0;
        closeSelf();
        return 0;
    }
    // A page whose drawing failed (the box has been shown) leaves the
    // count as it was, so the operator can still page elsewhere.
    if (!r.failed) m_count = r.pages;
    return r.pages;
}

bool frmPreview::readPageBox(int32_t& n, const QString& proc)
{
    bool ok = false;
    // The box is read as a number, range-checked and rounded, so "2.6" gives page 3; text that is
    // no number shows error 13 instead.
    const double v = txtPage->text().trimmed().toDouble(&ok);
    if (!ok || v > INT32_MAX || v < INT32_MIN) {
        ShowErrBox(proc, 13, QStringLiteral("型が一致しません。"));
        return false;
    }
    n = int32_t(qRound64(v));
    return true;
}

void frmPreview::drawPage(int32_t page, const QString& status)
{
    Label2->setText(status);
    // Lets the status label repaint before drawing while clicks wait, so no page button acts in
    // the middle of a draw.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_pic->Cls();
    m_page = page;
    DrawPreview();
    // The box shows the page actually drawn.
    txtPage->setText(QString::number(m_page));
    Label2->setText(QStringLiteral("印刷プレビュー画面"));
}

void frmPreview::pageStep(Step s, const QString& proc)
{
    try {
        int32_t n = 0;
        if (!readPageBox(n, proc)) return;
        // Only pages of the report are drawn; a typed number outside it
        // moves nothing.
        auto inReport = [&](int32_t p) { return p >= 1 && p <= m_count; };
        Hourglass wait;
        switch (s) {
        case Step::First:
            // First: draws page 1 unless the box already says 1 or holds no positive number.
            if (n != 1 && n > 0) drawPage(1, QStringLiteral("1ページ目生成中…"));
            break;
        case Step::Previous:
            // Previous: n - 1 must be a page of the report. With m_count 5, box 3 draws page 2;
            // box 9 draws nothing.
            if (n != 1 && inReport(n - 1)) drawPage(n - 1, QStringLiteral("前ページ生成中…"));
            break;
        case Step::Next:
            // Next: box 5 of 5 draws nothing; box 4 draws page 5.
            if (inReport(n + 1)) drawPage(n + 1, QStringLiteral("次ページ生成中…"));
            break;
        case Step::Last:
            // Last: draws m_count only when the box is below it.
            if (n <= m_count && n < m_count) drawPage(m_count, QStringLiteral("最終ページ生成中…"));
            break;
        }
    } catch (const std::exception& e) {
        // drawPage may have thrown before putting the status text back, so it is reset here.
        Label2->setText(QStringLiteral("印刷プレビュー画面"));
        ShowErrBox(proc, e);
    }
}

void frmPreview::CmdMaxDown_Click() { pageStep(Step::First, QStringLiteral("CmdMaxDown_Click")); }
void frmPreview::CmdDown_Click() { pageStep(Step::Previous, QStringLiteral("CmdDown_Click")); }
void frmPreview::CmdUp_Click() { pageStep(Step::Next, QStringLiteral("CmdUp_Click")); }
void frmPreview::CmdMaxUp_Click() { pageStep(Step::Last, QStringLiteral("CmdMaxUp_Click")); }

void frmPreview::txtPage_KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    try {
        bool ok = false;
        const double v = txtPage->text().trimmed().toDouble(&ok);
        // An unreadable number or one below 1 becomes 0 and leads to the message; "0" and "abc"
        // both do.
        const int32_t n = ok && v >= 1 && v <= INT32_MAX ? int32_t(qRound64(v)) : 0;
        if (n > 0 && n <= m_count) {
            Hourglass wait;
            drawPage(n, QString::number(n) + QStringLiteral("ページ生成中…"));
        } else {
            ui::MsgBox(QStringLiteral("そのページは存在しません"), ui::vbCritical);
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("txtPage_KeyDown"), e);
    }
}

void frmPreview::cmdPrint_Click()
{
    try {
        int32_t first = 0, last = 0;
        // Every page from 1 to the total known from the last draw.
        if (chkAllPrnt->isChecked()) {
            first = 1;
            last = m_count;
        } else {
            // The typed page is printed only when the report has it.
            if (!readPageBox(first, QStringLiteral("cmdPrint_Click"))) return;
            if (first < 1 || first > m_count) {
                ui::MsgBox(QStringLiteral("そのページは存在しません"), ui::vbCritical);
                return;
            }
            last = first;
        }
        // The surface is for the current printer and is owned here until the document is finished
        // or killed.
        std::unique_ptr<prn::Surface> printer = prn::makePrinter(&printer::CurrentPrinter());

        mdlReport::DispatchResult r;
        {
            Hourglass wait;
            m_page = first;
            // The print range first to last is drawn in one dispatch; m_page is set to first.
            r = mdlReport::dispatch(*printer, first, last, false, m_req, 2, QStringLiteral("PrintControl"));
        }
        if (!r.selected) {
            // With no selection the printer document is dropped and the window closes.
            printer->KillDoc();
            closeSelf();
            return;
        }
        // The total changes only when the print produced pages.
        if (r.pages > 0) m_count = r.pages;
        mdlReport::finishDocument(*printer, r.pages, r.failed, QStringLiteral("cmdPrint_Click"));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("cmdPrint_Click"), e);
    }
}

void frmPreview::cmdClose_Click() { closeSelf(); }

void frmPreview::closeSelf()
{
    m_closing = true;
    // Inside an MDI sub-window the sub-window is closed, otherwise this widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void frmPreview::closeEvent(QCloseEvent* e)
{
    m_closing = true;
    // Every close, by button, key or the window frame, sets the report's gintLapMode to 2.
    mdlReport::gRpt().gintLapMode = 2;
    QWidget::closeEvent(e);
}

void frmPreview::keyPressEvent(QKeyEvent* e)
{
    // F4 prints and F10 closes when the form itself has focus.
    if (e->key() == Qt::Key_F4) { cmdPrint_Click(); return; }
    if (e->key() == Qt::Key_F10) { cmdClose_Click(); return; }
    QWidget::keyPressEvent(e);
}

bool frmPreview::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The filter sits on every child, so F4 and F10 work whichever control has focus, and
        // Enter in the page box jumps to that page and is consumed.
        if (k->key() == Qt::Key_F4) { cmdPrint_Click(); return true; }
        if (k->key() == Qt::Key_F10) { cmdClose_Click(); return true; }
        if (o == txtPage && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            txtPage_KeyDown(k->key());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmPreview::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // In twips of the inner area: the page below the navigation row, the
    // bars to its right and below it, the print and close buttons at the
    // right end of the row.
    const int W = ui::pixelsToTwips(width()), H = ui::pixelsToTwips(height());
    // Bar sizes come from their size hints, converted to twips.
    const int sb = ui::pixelsToTwips(VScroll1->sizeHint().width());
    const int hb = ui::pixelsToTwips(HScroll1->sizeHint().height());
    // Close sits 120 twips from the right edge; print sits 120 twips to its left.
    ui::placeTwips(cmdClose, W - 1650 - 120, 120, 1650, 360);
    ui::placeTwips(cmdPrint, W - 1650 - 120 - 1650 - 120, 120, 1650, 360);
    // The frame and bars are placed only when the window is large enough to give them no negative
    // size.
    if (H - kTopBand - hb >= 0 && W - sb >= 0) {
        ui::placeTwips(picFrame, 0, kTopBand, W - sb, H - kTopBand - hb);
        ui::placeTwips(VScroll1, W - sb, kTopBand, sb, H - kTopBand - hb);
        ui::placeTwips(HScroll1, 0, H - hb, W - sb, hb);
        // false keeps the bar values, so a resize does not scroll back to the top.
        setScrollBars(false);
    }
}

void frmPreview::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_activated) fillMainWindow();
    // The main window activates its children; a window shown on its own
    // draws its first page once it is up.
    if (!m_activated)
        QMetaObject::invokeMethod(this, [this] { if (!m_activated) Form_Activate(); }, Qt::QueuedConnection);
}

bool frmPreview::event(QEvent* e)
{
    return QWidget::event(e);
}
