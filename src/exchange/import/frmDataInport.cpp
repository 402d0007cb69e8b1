/*
 * The import window for VEKSYS and CSV files of player and team data. cmdRead_Click chooses the
 * importer from the tab and option buttons and runs it to its end. A Sink feeds the importer's
 * error lines, status and progress into the window and, once per record, handles pending events
 * and checks gblnImportCancel. An InputGuard blocks input to the rest of the main window for as
 * long as the run lasts. m_running and setButtons keep this window's own buttons idle meanwhile.
 * The cancel button, or the window's destruction, sets gblnImportCancel to -1. Afterwards
 * ERR_Print can print the error list at 50 lines a page.
 */
#include "exchange/import/frmDataInport.h"

#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/printer/printer.h"
#include "core/text/errbox.h"
#include "exchange/import/veksys.h"
#include "platform/print/backends.h"
#include "platform/print/surface.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using Veksys::gblnImportCancel;

// The window as the importers see it: they write its list, status line and
// bar, and let it handle its events once per record.
class frmDataInport::Sink : public Veksys::ImportSink {
public:
    // The window is held by QPointer because it may be destroyed during processEvents. After that,
    // every call does nothing and cancelled reports true.
    explicit Sink(frmDataInport* w) : m_w(w) {}
    void errLine(int32_t first, int32_t second, const QString& text) override
    {
        if (m_w)
            m_w->List1->addItem(Veksys::funErrLine(first, second, text));
    }
    void status(const QString& text) override
    {
        if (m_w)
            m_w->Label1->setText(text);
    }
    void progress(int maximum, int value) override
    {
        if (!m_w)
            return;
        m_w->PrgBar->setMaximum(std::max(1, maximum));
        // The maximum is at least 1 and the value is capped to it, so a zero total gives an empty
        // bar instead of a busy one.
        m_w->PrgBar->setValue(std::min(value, std::max(1, maximum)));
    }
    bool cancelled() override
    {
        QCoreApplication::processEvents();
        // -1 is the cancel value that CmdCancel_Click and the destructor set.
        return gblnImportCancel == -1 || !m_w;
    }

private:
    QPointer<frmDataInport> m_w;
};

// While a run lasts, the other windows of the main window take no input:
// the import holds its transaction between records, and only this window's
// cancel button may act then.
class frmDataInport::InputGuard : public QObject {
public:
    // An application-wide filter lasting as long as the guard object, which cmdRead_Click scopes
    // to the importer call.
    explicit InputGuard(frmDataInport* w) : m_w(w) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only input events and close requests are weighed; all other events pass.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !m_w)
            return false;
        QWidget* main = glngMainForm ? glngMainForm->form() : nullptr;
        // Only widgets of the main form that are not this window or inside it are blocked. Widgets
        // outside the main form, such as message boxes, still get input.
        const bool inMain = main && (w == main || main->isAncestorOf(w));
        const bool inSelf = w == m_w || m_w->isAncestorOf(w);
        if (inMain && !inSelf) {
            // Returning true swallows the event, so the target widget never sees it.
            e->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<frmDataInport> m_w;
};

frmDataInport::frmDataInport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDataInport"));
    setWindowTitle(QStringLiteral("VEKSYS・CSV取込"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    ui::resizeForm(this, ui::twipsToPixels(8310), ui::twipsToPixels(8760));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    ui::placeTwips(SSTab1, 120, 120, 8070, 2760);
    auto* vek = new QWidget;
    auto* csv = new QWidget;
    SSTab1->addTab(vek, QStringLiteral("ＶＥＫＳＹＳ"));
    SSTab1->addTab(csv, QStringLiteral("ＣＳＶファイル"));

    DriveVEK = new ui::DriveList(vek);
    DriveVEK->setObjectName(QStringLiteral("DriveVEK"));
    ui::placeTwips(DriveVEK, 240, 180, 3840, 330);
    DirVEK = new ui::DirList(vek);
    DirVEK->setObjectName(QStringLiteral("DirVEK"));
    ui::placeTwips(DirVEK, 240, 600, 3840, 1680);
    auto* fraVek = new QGroupBox(QStringLiteral("対象データ選択"), vek);
    ui::placeTwips(fraVek, 4320, 120, 3360, 1200);
    // The same two captions serve the VEKSYS options and the CSV options.
    const char* const vekCaptions[2] = {"選手データ", "チームデータ"};
    for (int i = 0; i < 2; ++i) {
        OptVEK[i] = new QRadioButton(QString::fromUtf8(vekCaptions[i]), fraVek);
        OptVEK[i]->setObjectName(QStringLiteral("OptVEK_%1").arg(i));
        ui::placeTwips(OptVEK[i], 240, 330 + i * 390, 2880, 330);
        // Changing the data kind clears the status line and bar left by an earlier run.
        connect(OptVEK[i], &QRadioButton::clicked, this, [this] { clearProgress(); });
    }
    OptVEK[0]->setChecked(true);

    for (int i = 0; i < 2; ++i) {
        OptCsv[i] = new QRadioButton(QString::fromUtf8(vekCaptions[i]), csv);
        OptCsv[i]->setObjectName(QStringLiteral("OptCsv_%1").arg(i));
        // The CSV options are not auto-exclusive. OptCsv_Click keeps exactly one chosen and clears
        // the other option's path.
        OptCsv[i]->setAutoExclusive(false);
        ui::placeTwips(OptCsv[i], 240, 180 + i * 1080, 2400, 330);
        connect(OptCsv[i], &QRadioButton::clicked, this, [this, i] { OptCsv_Click(i); });
        txtCSV[i] = new QLineEdit(csv);
        txtCSV[i]->setObjectName(QStringLiteral("txtCSV_%1").arg(i));
        ui::placeTwips(txtCSV[i], 480, 540 + i * 1080, 5700, 330);
        auto* b = new QPushButton(QStringLiteral("ファイル指定"), csv);
        // These buttons are numbered 3 and 4; cmdFileSel_Click maps 3 to the first box and any
        // other number to the second.
        b->setObjectName(QStringLiteral("cmdFileSel_%1").arg(i + 3));
        ui::placeTwips(b, 6300, 510 + i * 1080, 1380, 390);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdFileSel_Click(i + 3); });
        cmdFileSel[i + 3] = b;
    }
    OptCsv[0]->setChecked(true);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { clearProgress(); });

    auto* fraIO = new QGroupBox(this);
    ui::placeTwips(fraIO, 120, 2940, 8070, 900);
    // The first option, "fill from a start number", is checked by default. Only with it does
    // cmdRead_Click read txtNo.
    OptIO[1] = new QRadioButton(QStringLiteral("先頭の登録Ｎｏを指定し空きを詰めて入力"), fraIO);
    OptIO[1]->setObjectName(QStringLiteral("OptIO_1"));
    ui::placeTwips(OptIO[1], 240, 120, 4560, 330);
    OptIO[2] = new QRadioButton(QStringLiteral("データ・フロッピーの登録Ｎｏ．のまま入力"), fraIO);
    OptIO[2]->setObjectName(QStringLiteral("OptIO_2"));
    ui::placeTwips(OptIO[2], 240, 480, 4560, 330);
    OptIO[1]->setChecked(true);
    auto* lblNo = new QLabel(QStringLiteral("先頭の登録Ｎｏ"), fraIO);
    ui::placeTwips(lblNo, 5040, 150, 1560, 300);
    txtNo = new QLineEdit(QStringLiteral("1"), fraIO);
    txtNo->setObjectName(QStringLiteral("txtNo"));
    txtNo->setAlignment(Qt::AlignRight);
    ui::placeTwips(txtNo, 6600, 120, 1200, 330);

    auto* fraErr = new QGroupBox(QStringLiteral("エラーリスト"), this);
    ui::placeTwips(fraErr, 120, 3900, 8070, 3000);
    const QFont gothic9 = prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false);
    auto* head = new QLabel(QStringLiteral("     元Ｎｏ     新Ｎｏ      内容"), fraErr);
    head->setFont(gothic9);
    ui::placeTwips(head, 120, 300, 7800, 270);
    List1 = new QListWidget(fraErr);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(gothic9);
    ui::placeTwips(List1, 120, 570, 7830, 2310);

    PrgBar = new QProgressBar(this);
    PrgBar->setObjectName(QStringLiteral("PrgBar"));
    PrgBar->setTextVisible(false);
    // A 0..1 range shows an empty bar rather than Qt's busy bar for a 0..0 range.
    PrgBar->setRange(0, 1);
    PrgBar->setValue(0);
    ui::placeTwips(PrgBar, 120, 6990, 8070, 270);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameShape(QFrame::Box);
    Label1->setFont(prn::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    ui::placeTwips(Label1, 120, 7320, 8070, 420);

    auto button = [this](const QString& name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        ui::placeTwips(b, left, 7920, 1860, 570);
        return b;
    };
    cmdRead = button(QStringLiteral("cmdRead"), QStringLiteral("実行 (F5)"), 120);
    cmdWrite = button(QStringLiteral("cmdWrite"), QStringLiteral("印刷 (F4)"), 2190);
    CmdCancel = button(QStringLiteral("CmdCancel"), QStringLiteral("中止 (F9)"), 4260);
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("終了 (F10)"), 6330);
    connect(cmdRead, &QPushButton::clicked, this, &frmDataInport::cmdRead_Click);
    connect(cmdWrite, &QPushButton::clicked, this, &frmDataInport::cmdWrite_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmDataInport::CmdCancel_Click);
    // Closing is refused while a run lasts. TrapErrors wraps close so that failures go through the
    // shared error handling.
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (!m_running)
            TrapErrors(QStringLiteral("cmdClose_Click"), [this] { close(); });
    });
    // A disabled button takes no key: F4, F5 and F10 do nothing while a run lasts.
    ui::installFunctionKeys(this);

    connect(DriveVEK, &QComboBox::currentIndexChanged, this, [this] {
        // A drive that cannot be opened is reported as error 71 with its standard description.
        if (!DirVEK->setPath(DriveVEK->drive()))
            ShowErrBox(QStringLiteral("driveVEK_Change"), 71, vb::ErrDescription(71));
    });
    // With no drive to offer, the list starts at the home folder.
    DirVEK->setPath(DriveVEK->drive().isEmpty() ? QDir::homePath() : DriveVEK->drive());
    // Clears a cancel left over from an earlier window, because the flag is shared.
    gblnImportCancel = 0;
}

frmDataInport::~frmDataInport()
{
    // A window closed by its frame while a run lasts stops the run.
    if (m_running)
        gblnImportCancel = -1;
}

void frmDataInport::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The enclosing frame is moved to the top-left only on the first show, and only when there is
    // a parent and a main form.
    if (QWidget* frame = parentWidget(); !m_placed && frame && glngMainForm) {
        frame->move(0, 0);
        m_placed = true;
    }
}

void frmDataInport::clearProgress()
{
    Label1->clear();
    PrgBar->setValue(0);
}

QString frmDataInport::folder() const
{
    QString f = DirVEK->path();
    // Ensures a trailing separator so that file names such as SWCOMP.TXT can be appended directly.
    if (!f.endsWith(QDir::separator()) && !f.endsWith(u'/'))
        f += QDir::separator();
    return f;
}

void frmDataInport::setButtons(bool enabled)
{
    // CmdCancel is left out, so it stays the one working button during a run.
    cmdRead->setEnabled(enabled);
    cmdWrite->setEnabled(enabled);
    Command3->setEnabled(enabled);
}

void frmDataInport::cmdRead_Click()
{
    if (m_running)
        return;
    PrgBar->setValue(0);
    List1->clear();
    QString start;
    if (OptIO[1]->isChecked()) {
        // Only the fill-from-start mode needs the start number. In the other mode start stays
        // empty.
        if (!vb::IsNumeric(txtNo->text())) {
            ui::MsgBox(QStringLiteral("先頭の登録Ｎｏは数値で入力して下さい"), ui::vbInformation);
            return;
        }
        start = txtNo->text();
    }
    gblnImportCancel = 0;
    setButtons(false);
    m_running = true;
    // The window may be destroyed during the run's event processing, so self is checked before the
    // window is touched again.
    QPointer<frmDataInport> self(this);
    Veksys::RunResult result = Veksys::RunResult::Failed;
    {
        // The guard and the sink end with this block, which removes the input block before the
        // result is handled.
        InputGuard guard(this);
        Sink sink(this);
        try {
            if (SSTab1->currentIndex() == 0) {
                if (OptVEK[0]->isChecked())
                    result = Veksys::SubImportSensyu(start, folder() + QStringLiteral("SWCOMP.TXT"),
                                                     folder() + QStringLiteral("SWENT.TXT"), sink);
                else
                    result = Veksys::SubImportTeam(start, folder() + QStringLiteral("SWTEAM.TXT"), sink);
            } else if (OptCsv[0]->isChecked()) {
                result = Veksys::SubImportCsvSensyu(start, txtCSV[0]->text(), sink);
            } else if (OptCsv[1]->isChecked()) {
                result = Veksys::SubImportCsvTeam(start, txtCSV[1]->text(), sink);
            } else {
                // Neither CSV option checked; OptCsv_Click normally prevents this.
                result = Veksys::RunResult::NothingDone;
            }
        } catch (const std::exception& e) {
            // An exception from an importer is shown in an error box, and the result stays Failed.
            ShowErrBox(QStringLiteral("cmdRead_Click"), e);
        }
    }
    if (!self)
        return;
    // m_result keeps the outcome of the last run.
    m_result = result;
    m_running = false;
    // A bar left full would tell of rows that were not stored.
    if (result != Veksys::RunResult::Done)
        PrgBar->setValue(0);
    // The buttons come back only once the importer has returned.
    setButtons(true);
}

void frmDataInport::CmdCancel_Click()
{
    if (!m_running)
        return;
    gblnImportCancel = -1;
}

void frmDataInport::OptCsv_Click(int index)
{
    clearProgress();
    if (OptCsv[index]->isChecked()) {
        // Choosing one CSV kind unchecks the other and empties its path.
        OptCsv[1 - index]->setChecked(false);
        txtCSV[1 - index]->clear();
    } else {
        // One of the two stays chosen.
        OptCsv[index]->setChecked(true);
    }
}

void frmDataInport::cmdFileSel_Click(int index)
{
    const int box = index == 3 ? 0 : 1;
    // The picker starts in the folder of the path already in this box.
    const QString name = ui::PickOpenFile(QStringLiteral("ファイル選択"), QFileInfo(txtCSV[box]->text()).path(),
                                          QStringLiteral("すべてのファイル (*.*)|*.*|テキスト ファイル (*.txt;*.csv)|*.txt;*.csv"),
                                          this);
    // The box's option is chosen whatever the picker returned, and choosing it clears the other
    // option's path.
    OptCsv[box]->setChecked(true);
    OptCsv_Click(box);
    txtCSV[box]->setText(name);
}

QString frmDataInport::printTitle() const
{
    if (SSTab1->currentIndex() == 0)
        return OptVEK[0]->isChecked() ? QStringLiteral("ＶＥＫ選手取り込み") : QStringLiteral("ＶＥＫチーム取り込み");
    return OptCsv[0]->isChecked() ? QStringLiteral("ＣＳＶ選手取り込み") : QStringLiteral("ＣＳＶチーム取り込み");
}

bool frmDataInport::ERR_Print(prn::Surface& p)
{
    // Twips on A4: 1440 to the inch.
    p.setScaleWidth(210.0 / 25.4 * 1440.0);
    p.setScaleHeight(297.0 / 25.4 * 1440.0);
    p.setFontName(QStringLiteral("ＭＳ 明朝"));
    auto putLine = [&p](double x, double y, double size, const QString& text) {
        p.setCurrent(x, y);
        p.setFontSize(size);
        p.PrintStay(text);
    };
    const QString title = printTitle();
    const QString head = QStringLiteral("元Ｎｏ    新Ｎｏ        内容                                ");
    const int count = List1->count();
    List1->setCurrentRow(0);
    for (int i = 0; i < count; ++i) {
        // 50 rows a page, each row 250 twips below the last from 1500. Row i = 50 starts a new
        // page at onPage 0, and row 49 sits at 1500 + 49 × 250 = 13750.
        const int onPage = i % 50;
        if (onPage == 0) {
            if (i > 0)
                p.NewPage();
            p.setFontBold(true);
            putLine(2000, 700, 20, title + QStringLiteral("エラーリスト"));
            p.setFontBold(false);
            putLine(900, 1200, 12, head);
            // The column head is underlined.
            const double under = 1200 + p.textHeight();
            p.Line(900, under, 900 + p.textWidth(head), under);
        }
        putLine(1, 1500 + onPage * 250, 11, List1->item(i)->text());
    }
    p.EndDoc();
    // Success is read from the surface's error state after EndDoc.
    return !p.hasError();
}

void frmDataInport::cmdWrite_Click()
{
    if (m_running)
        return;
    if (List1->count() == 0) {
        ui::MsgBox(QStringLiteral("印刷するデータがありません"), ui::vbInformation);
        return;
    }
    PrgBar->setValue(0);
    Label1->setText(QStringLiteral("印刷中‥‥‥"));
    bool ok = false;
    QString why;
    try {
        std::unique_ptr<prn::Surface> surface = prn::makePrinter(&printer::CurrentPrinter());
        // makePrinter may return null. ok then stays false and why stays empty, so the message
        // falls back to the standard description of error 482.
        ok = surface && ERR_Print(*surface);
        if (surface && !ok)
            why = surface->errorText();
    } catch (const std::exception& e) {
        // An exception while printing gives its description as the reason, and the code below
        // reports it.
        why = ErrOf(e).description();
    }
    if (ok) {
        Label1->setText(QStringLiteral("印刷が完了しました"));
        return;
    }
    Label1->setText(QStringLiteral("印刷できませんでした"));
    ShowErrBox(QStringLiteral("ERR_Print"), 482, why.isEmpty() ? vb::ErrDescription(482) : why);
}
