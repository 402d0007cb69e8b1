/*
 * Window that chooses swimmers and teams for the standard-record breakers output and then prints
 * that choice or writes it to files. Construction builds the controls, reads the game settings,
 * creates the work table and fills the two lists from the meet database, in that order. Both run
 * buttons go through select, which loads the standards and hands the selected list entries, the
 * judge options and the top-N text to runSelection on the work table. Printing then passes the
 * work database to the report; CmdExit_Click checks the destination folder and drive first and
 * then calls subWriteVekFiles. m_running blocks a second run and turns Escape, F10, End and
 * closing into a stop request, which the run reads through stopAsked.
 */
#include "exchange/achievers/frmDataStd.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/lists/drives.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "exchange/achievers/vekfiles.h"
#include "exchange/exchangeforms.h"
#include "exchange/import/veksys.h"
#include "platform/print/surface.h"
#include "platform/sys/drive.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace achievers;

namespace {

const QString kCaption = QStringLiteral("標準記録突破者出力");
const QString kNoData = QStringLiteral("該当するデータがありません。");
const QString kStopped = QStringLiteral("処理を中止しました。");
// Total size a removable destination is compared with in CmdExit_Click; a drive of any other size
// makes the user confirm before the write goes on.
constexpr qint64 kSize12 = 1250304;

// Places the widget in twips and returns it, so a control can be created and placed in one
// expression.
template <class W>
W* place(W* w, int l, int t, int wd, int h)
{
    ui::placeTwips(w, l, t, wd, h);
    return w;
}

// Collects the numbers fillLists stored under Qt::UserRole, for the selected items only and in
// list order.
QList<int32_t> picked(const QListWidget* list)
{
    QList<int32_t> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->data(Qt::UserRole).toInt();
    return out;
}

// Example: 42 becomes "   42"; numbers longer than five digits are not cut.
QString right5(int32_t n) { return QString::number(n).rightJustified(5, u' '); }

} // namespace

frmDataStd::frmDataStd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(exchange::kFrmDataStd));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(11400), ui::twipsToPixels(8280));
    setFont(prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false));
    // The drive checks are held as callables, so CmdExit_Click and the free-space callback it
    // gives subWriteVekFiles use the same checks.
    drive.removable = [](const QString& f) { return sys::GetDriveType(f) == sys::DRIVE_REMOVABLE; };
    drive.total = [](const QString& f) { return funDiskTotal(f); };
    drive.free = [](const QString& f) { return funDiskFree(f); };
    buildControls();
    // Returning true consumes the key. During a run every key is consumed, and only Escape and F10
    // have an effect: they request a stop.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        if (m_running) {
            // during a run the closing keys ask it to stop
            if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_F10)
                m_stop = true;
            return true;
        }
        switch (e->key()) {
        case Qt::Key_F4: CmdPrint_Click(); return true;
        case Qt::Key_F5: CmdExit_Click(); return true;
        case Qt::Key_F10: CmdEnd_Click(); return true;
        // Shift+A selects every entry in both lists; a plain A goes on to the control.
        case Qt::Key_A:
            if (e->modifiers() & Qt::ShiftModifier) {
                subSelectAllLists();
                return true;
            }
            return false;
        default: return false;
        }
    });

    // Form_Load
    Label2->setText(QStringLiteral("標準記録が設定されている競技のみ出力されます｡"));
    {
        // The settings must be loaded before fillLists, because it reads the affiliation slot from
        // mtypGame; the hourglass lasts for the whole loading block.
        ui::Hourglass wait;
        records::funGetGameSetting(mtypGame);
        subMakeVekWork();
        fillLists();
        subInitOptions();
    }
}

frmDataStd::~frmDataStd()
{
    // The list's handle goes with the window; a preview still open keeps its own.
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    // Compares by path, so only a handle that came from this window's work table is dropped from
    // the report request.
    if (m_work && r.gdbStd.IsOpen() && r.gdbStd.Name() == m_work->path())
        r.gdbStd = dao::Database();
}

void frmDataStd::buildControls()
{
    // Helper lambdas that create controls with twip geometry. The list helper always gives
    // multi-selection lists in the right-hand column.
    auto frame = [this](const char* caption, int l, int t, int w, int h) {
        return place(new QGroupBox(QString::fromUtf8(caption), this), l, t, w, h);
    };
    auto label = [](QWidget* parent, const char* text, int l, int t, int w) {
        return place(new QLabel(QString::fromUtf8(text), parent), l, t, w, 270);
    };
    auto button = [this](const char* name, const char* caption, int l, int t, int w, int h) {
        auto* b = place(new QPushButton(QString::fromUtf8(caption), this), l, t, w, h);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    auto list = [this](const char* name, int t, int h) {
        auto* l = place(new QListWidget(this), 5640, t, 5640, h);
        l->setObjectName(QString::fromUtf8(name));
        l->setSelectionMode(QAbstractItemView::MultiSelection);
        return l;
    };

    auto* Frame1 = frame("出力先", 120, 60, 5400, 2700);
    Drive1 = new ui::DriveList(Frame1);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    ui::placeTwips(Drive1, 120, 300, 5160, 330);
    Dir1 = new ui::DirList(Frame1);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    ui::placeTwips(Dir1, 120, 720, 2520, 1860);
    File1 = new QListWidget(Frame1);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setSelectionMode(QAbstractItemView::NoSelection);
    ui::placeTwips(File1, 2760, 720, 2520, 1860);

    auto* Frame2 = frame("判定の対象", 120, 2820, 2640, 680);
    // Option1 uses indexes 0 and 1, while OptPrint uses 1 and 2; judgeOptions and CmdPrint_Click
    // read exactly these indexes.
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(i == 0 ? QStringLiteral("1/10秒") : QStringLiteral("1/100秒"), Frame2);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        ui::placeTwips(Option1[i], 150 + i * 1220, 300, 1180, 300);
    }
    auto* Frame5 = frame("印刷設定", 2880, 2820, 2640, 680);
    for (int i = 1; i <= 2; ++i) {
        OptPrint[i] = new QRadioButton(i == 1 ? QStringLiteral("印刷") : QStringLiteral("プレビュー"), Frame5);
        OptPrint[i]->setObjectName(QStringLiteral("OptPrint_%1").arg(i));
        ui::placeTwips(OptPrint[i], 150 + (i - 1) * 1100, 300, i == 1 ? 1000 : 1300, 300);
    }
    OptPrint[1]->setChecked(true);

    auto* Frame3 = frame("正式時間の判定", 120, 3560, 5400, 1140);
    const char* checks[] = {"自由形1500mの800mを判定する", "リレーの第１泳者を判定する", "ﾒﾄﾞﾚｰﾘﾚｰの第１泳者を判定する"};
    QCheckBox** boxes[] = {&Check1, &Check2, &Check3};
    for (int i = 0; i < 3; ++i) {
        *boxes[i] = new QCheckBox(QString::fromUtf8(checks[i]), Frame3);
        (*boxes[i])->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        ui::placeTwips(*boxes[i], 150, 270 + i * 270, 5100, 270);
    }

    auto* Frame4 = frame("選出優先順", 120, 4760, 5400, 2300);
    label(Frame4, "１．特枠選手（チーム）をエントリーの種目、タイムで抽出", 120, 290, 5200);
    label(Frame4, "２．予選・決勝・タイム決勝にかかわらず競技タイムで抽出", 120, 590, 5200);
    label(Frame4, "３．決勝・タイム決勝種目の上位○位までを抽出", 120, 890, 5200);
    label(Frame4, "～　上位○位が設定されている場合　～", 420, 1190, 4800);
    label(Frame4, "上位", 420, 1540, 500);
    Text1 = new QLineEdit(Frame4);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Up to three characters. select passes the text as it stands as the top-N limit, and
    // CmdPrint_Click reads it as a number for the report.
    Text1->setMaxLength(3);
    ui::placeTwips(Text1, 960, 1500, 600, 330);
    label(Frame4, "位まで出力", 1620, 1540, 1400);
    label(Frame4, "（エントリータイムは予選・決勝の早い方とする）", 420, 1900, 4900);
    label(this, "※クラスありの大会はクラス単位の標準記録判定を行います。", 120, 7110, 5400);

    label(this, "特枠選手：選手選択", 5640, 60, 3000);
    List2 = list("List2", 340, 2880);
    CmdAll2 = button("CmdAll2", "全選手選択", 5640, 3270, 1600, 380);
    CmdSKjo = button("CmdSKjo", "選択解除", 7340, 3270, 1400, 380);
    label(this, "特枠チーム：チーム選択", 5640, 3730, 3000);
    List1 = list("List1", 4010, 1820);
    CmdAll1 = button("CmdAll1", "全チーム選択", 5640, 5880, 1600, 380);
    CmdTKjo = button("CmdTKjo", "選択解除", 7340, 5880, 1400, 380);

    // Label9 and Label6 are rewritten during a run by the showCount and showNumber callbacks.
    Label9 = place(new QLabel(QStringLiteral("抽出者"), this), 5640, 6360, 2700, 300);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setFrameShape(QFrame::Box);
    Label6 = place(new QLabel(QStringLiteral("登録No."), this), 8460, 6360, 2820, 300);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFrameShape(QFrame::Box);
    ProgressBar1 = place(new QProgressBar(this), 5640, 6720, 5640, 240);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // The bar stays hidden until the progress callback reports a positive maximum.
    ProgressBar1->setVisible(false);
    CmdPrint = button("CmdPrint", "実行 (F4)", 5640, 7050, 1800, 480);
    CmdExit = button("CmdExit", "実行 (F5)", 7560, 7050, 1800, 480);
    CmdEnd = button("CmdEnd", "終了 (F10)", 9480, 7050, 1800, 480);
    Label2 = place(new QLabel(this), 120, 7620, 11160, 360);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameShape(QFrame::Box);
    Label2->setStyleSheet(QStringLiteral("color: blue;"));

    connect(CmdAll1, &QPushButton::clicked, this, &frmDataStd::CmdAll1_Click);
    connect(CmdAll2, &QPushButton::clicked, this, &frmDataStd::CmdAll2_Click);
    connect(CmdSKjo, &QPushButton::clicked, this, &frmDataStd::CmdSKjo_Click);
    connect(CmdTKjo, &QPushButton::clicked, this, &frmDataStd::CmdTKjo_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &frmDataStd::CmdPrint_Click);
    connect(CmdExit, &QPushButton::clicked, this, &frmDataStd::CmdExit_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmDataStd::CmdEnd_Click);
    // Each failed setPath asks for a disk. OK tries the new drive again; any other answer returns
    // to the folder shown before the change.
    connect(Drive1, &QComboBox::currentTextChanged, this, [this](const QString& d) {
        const QString before = Dir1->path();
        while (!Dir1->setPath(d)) {
            if (ui::MsgBox(QStringLiteral("ディスクをセットしてください。"), ui::vbOKCancel) != ui::vbOK) {
                // back to the folder in use
                const QSignalBlocker block(Drive1);
                Dir1->setPath(before);
                break;
            }
        }
    });
    connect(Dir1, &ui::DirList::pathChanged, this, [this] { refreshFiles(); });
}

// On a DAO error only the message is shown and m_work stays empty; select then throws error 91.
void frmDataStd::subMakeVekWork()
{
    try {
        m_work = std::make_unique<WorkTable>();
    } catch (const dao::DaoError& e) {
        ui::MsgBox(e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")"), ui::vbOKOnly);
    }
}

void frmDataStd::fillLists()
{
    // step names the stage being read, so ShowDBErrBox can report where a failure happened.
    QString step = QStringLiteral("選手");
    try {
        const int16_t slot = mtypGame.iOpt[records::optShozoku];
        dao::Recordset sw = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 選手番号, 氏名, 主所属, 所属名称１, 所属名称２, 所属名称３ FROM 選手マスター"),
            dao::dbOpenSnapshot, dao::dbReadOnly);
        step = QStringLiteral("チーム");
        dao::Recordset tm = gdbMeet.OpenRecordset(QStringLiteral("SELECT チーム番号, チーム名 FROM チームマスター"),
                                                  dao::dbOpenSnapshot, dao::dbReadOnly);
        step = QStringLiteral("大会設定");
        const QString slots[] = {QStringLiteral("所属名称１"), QStringLiteral("所属名称２"), QStringLiteral("所属名称３")};
        for (; !sw.IsEOF(); sw.MoveNext()) {
            const int32_t no = Nz(sw[QStringLiteral("選手番号")], 0).toInt();
            // A main affiliation of 4 is replaced by the slot from the meet settings. Only the
            // values 1 to 3 pick a name column; any other value leaves the affiliation empty.
            int main = funNullCnv(sw[QStringLiteral("主所属")], ncInteger, 0).toInt();
            if (main == 4)
                main = slot;
            const QString aff = main >= 1 && main <= 3 ? Nz(sw[slots[main - 1]]).toString() : QString();
            const QString name = funLeftB(LeftByte(Nz(sw[QStringLiteral("氏名")]).toString(), 12), 14);
            auto* item = new QListWidgetItem(
                Veksys::funMsgFormat3(QStringLiteral("%  %  %"), right5(no), name, funLeftB(aff, 12)), List2);
            // The number is kept apart from the display text; picked reads it back from here.
            item->setData(Qt::UserRole, no);
        }
        for (; !tm.IsEOF(); tm.MoveNext()) {
            const int32_t no = Nz(tm[QStringLiteral("チーム番号")], 0).toInt();
            auto* item = new QListWidgetItem(
                right5(no) + QStringLiteral(" ") + funLeftB(Nz(tm[QStringLiteral("チーム名")]).toString(), 28), List1);
            item->setData(Qt::UserRole, no);
        }
    } catch (const std::exception& e) {
        ShowDBErrBox(e, kCaption, step);
    }
}

void frmDataStd::subInitOptions()
{
    // An empty database folder falls back to the user's home folder.
    Dir1->setPath(gstrDBFolder.isEmpty() ? QDir::homePath() : gstrDBFolder);
    refreshFiles();
    Option1[0]->setChecked(true);
    Check1->setChecked(true);
    Check2->setChecked(true);
    Check3->setChecked(true);
    Label2->setText(QStringLiteral("標準記録が設定されている競技のみ出力されます。出力先を選択してください。"));
    Text1->clear();
}

void frmDataStd::refreshFiles()
{
    File1->clear();
    File1->addItems(QDir(Dir1->path()).entryList(QDir::Files, QDir::Name));
}

void frmDataStd::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Places the window only on its first show, so later shows keep any position the user has
    // chosen.
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

void frmDataStd::closeEvent(QCloseEvent* e)
{
    // A close during a run only requests a stop and keeps the window open; a close after the run
    // has ended is accepted.
    if (m_running) {
        m_stop = true;
        e->ignore();
        return;
    }
    e->accept();
}

void frmDataStd::CmdAll1_Click() { List1->selectAll(); }
void frmDataStd::CmdAll2_Click() { List2->selectAll(); }

void frmDataStd::CmdSKjo_Click()
{
    if (List2->count() > 0) {
        List2->clearSelection();
        List2->setFocus();
    }
}

void frmDataStd::CmdTKjo_Click()
{
    if (List1->count() > 0) {
        List1->clearSelection();
        List1->setFocus();
    }
}

void frmDataStd::subSelectAllLists()
{
    List1->selectAll();
    List2->selectAll();
}

void frmDataStd::CmdEnd_Click()
{
    // During a run the End button and F10 request a stop instead of closing the window.
    if (m_running) {
        m_stop = true;
        return;
    }
    forms::closeForm(this);
}

JudgeOptions frmDataStd::judgeOptions() const
{
    JudgeOptions o;
    // Each option is encoded as 1 when checked and 2 when not.
    o.precision = Option1[0]->isChecked() ? 1 : 2;
    o.split1500 = Check1->isChecked() ? 1 : 2;
    o.relayFirst = Check2->isChecked() ? 1 : 2;
    o.medleyFirst = Check3->isChecked() ? 1 : 2;
    return o;
}

bool frmDataStd::stopAsked()
{
    // Processing events lets key presses, close requests and End clicks reach the handlers that
    // set m_stop while a run is going on.
    QCoreApplication::processEvents();
    return m_stop;
}

bool frmDataStd::select(bool printing)
{
    // Answers true only when the selection finished and chose at least one entry; m_outCount holds
    // the count for either outcome.
    m_outCount = 0;
    if (!m_work)
        throw vb::Error(91, QStringLiteral("オブジェクト変数が設定されていません。"));
    std::vector<Standard> standards;
    try {
        standards = loadStandards(mtypGame.クラス分け);
    } catch (const std::exception& e) {
        ShowDBErrBox(e, kCaption, QStringLiteral("新記録"));
        return false;
    }
    Selection s(*m_work);
    s.classes = mtypGame.クラス分け;
    s.judge = judgeOptions();
    s.topN = Text1->text();
    s.caption = kCaption;
    s.showCount = [this](const QString& t) { Label9->setText(t); };
    s.showNumber = [this](const QString& t) { Label6->setText(t); };
    // Cleared before every run, so a stop requested during an earlier run cannot end this one.
    m_stop = false;
    const SelectEnd end = runSelection(s, picked(List2), picked(List1), standards, [this] { return stopAsked(); });
    m_outCount = s.outCount;
    if (end == SelectEnd::Failed)
        return false;
    if (end == SelectEnd::Stopped) {
        ui::MsgBox(kStopped, ui::vbExclamation, kCaption);
        return false;
    }
    // A failed special-slot step has shown its message; the run goes on
    // with what was chosen before it, the print ends.
    if (end == SelectEnd::SpecialFailed && printing)
        return false;
    // Reached also after a failed special-slot step when writing files, so that output uses what
    // was chosen before the step.
    if (m_outCount == 0) {
        ui::MsgBox(kNoData, ui::vbExclamation);
        return false;
    }
    return true;
}

void frmDataStd::CmdExit_Click()
{
    if (m_running)
        return;
    CmdExit->setEnabled(false);
    // Resets m_running and enables the button again on every way out, including the early returns
    // and exceptions.
    struct Enable {
        frmDataStd* w;
        ~Enable()
        {
            w->m_running = false;
            w->CmdExit->setEnabled(true);
        }
    } enable{this};
    try {
        const QString folder = Dir1->path();
        // A destination inside the application folder is refused before any drive checks are made.
        if (sys::sameFolder(folder, gstrAppPath)) {
            QApplication::beep();
            ui::MsgBox(QStringLiteral("保存先を確認してください。Marlune内には保存できません。"), ui::vbCritical);
            return;
        }
        const bool removable = drive.removable(folder);
        if (removable) {
            // On a removable drive, a total size other than kSize12 needs a Yes to go on, and free
            // space below kVekMinFree stops the write. Any other drive needs an OK to go on.
            if (drive.total(folder) != kSize12
                && ui::MsgBox(QStringLiteral("今から出力するデータを他のシステムが読み込むような事がある場合は\r"
                                             "１．２メガ・フォーマットのＦＤＤへ出力してください。\r処理を続けますか？"),
                              ui::vbQuestion | ui::vbYesNo)
                       != ui::vbYes)
                return;
            if (drive.free(folder) < kVekMinFree) {
                ui::MsgBox(QStringLiteral("出力先に十分な空きがありません。"), ui::vbExclamation);
                return;
            }
        } else {
            QApplication::beep();
            if (ui::MsgBox(QStringLiteral("バックアップ先がフロッピードライブではありません。\r\nよろしいですか？"),
                           ui::vbExclamation | ui::vbOKCancel)
                != ui::vbOK)
                return;
        }
        // Set only after the dialogs above, so the stop keys begin to count from the selection
        // onward.
        m_running = true;
        if (!select(false))
            return;
        VekTarget t;
        t.folder = folder;
        t.removable = removable;
        // Free space is read again on each call, which lets subWriteVekFiles end with kVekNoSpace
        // partway through the write.
        t.freeBytes = [this, folder] { return drive.free(folder); };
        t.affiliationSlot = mtypGame.iOpt[records::optShozoku];
        t.showNumber = [this](const QString& n) { Label6->setText(n); };
        t.progress = [this](int maximum, int value) {
            ProgressBar1->setVisible(maximum > 0);
            ProgressBar1->setEnabled(maximum > 0);
            if (maximum > 0) {
                ProgressBar1->setMaximum(maximum);
                ProgressBar1->setValue(value);
            }
        };
        t.stopRequested = [this] { return stopAsked(); };
        const int16_t result = subWriteVekFiles(m_work->database(), t);
        // The file list is refreshed before the result is checked, so written files appear even
        // when the write ended early.
        refreshFiles();
        // No message is shown here for kVekFailed.
        if (result == kVekFailed)
            return;
        if (result == kVekNoSpace)
            ui::MsgBox(QStringLiteral("出力先に十分な空きがなくなったため、処理を中断しました。"), ui::vbExclamation);
        else if (result == kVekStopped)
            ui::MsgBox(kStopped, ui::vbExclamation, kCaption);
        else
            ui::MsgBox(QStringLiteral("処理を終了しました。"), ui::vbOKOnly);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("cmdClose_Click"), e);
    }
}

void frmDataStd::CmdPrint_Click()
{
    if (m_running)
        return;
    try {
        // m_running covers only the selection; it is cleared before the report opens, so stop keys
        // no longer apply. The catch clears it again if select throws.
        m_running = true;
        const bool chosen = select(true);
        m_running = false;
        if (!chosen)
            return;
        mdlReport::ReportRequest& r = mdlReport::gRpt();
        r.gstrStdJudge = Option1[0]->isChecked() ? QStringLiteral("判定対象    1/10秒まで")
                                                 : QStringLiteral("判定対象   1/100秒まで");
        // A top-N text that is not numeric reaches the report as 0.
        r.gintStdCount = vb::IsNumeric(Text1->text()) ? ToInteger(Text1->text()) : 0;
        // The report reads the chosen entries from the work database; the destructor drops this
        // handle when the window goes.
        r.gdbStd = m_work->database();
        if (OptPrint[1]->isChecked()) {
            if (!mdlReport::funPrint(this))
                ui::MsgBox(QStringLiteral("印刷できませんでした。"), ui::vbExclamation);
        } else {
            mdlReport::funPreview(this);
        }
    } catch (const std::exception& e) {
        m_running = false;
        ShowErrBox(QStringLiteral("CmdPrint_Click"), e);
    }
}
