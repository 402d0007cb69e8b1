/*
 * Lets the user move meet-program events from the upper list into the lower one, pick an output
 * folder, and writes the chosen events through jpnsys::subWriteResultsDat together with the header
 * saved for the current meet. Both lists are filled from the same database query by fillList, and
 * only each line's leading event number is read back from the lower list when a run starts.
 * Command5_Click checks the destination, prepares a diskette through subPrepareOutputDisk when the
 * drive is removable, and gives the writer callbacks for status text, progress, further diskettes,
 * free space and stopping. m_running and m_stop are shared with the F10 and Escape keys and with
 * closeEvent, which during a run only ask the writer to stop rather than close the window.
 */
#include "exchange/jpnsys/frmDataJPNSysGame.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/lists/drives.h"
#include "core/lists/lists.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "exchange/exchangeforms.h"
#include "exchange/jpnsys/gamesdat.h"
#include "exchange/jpnsys/resultsdat.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"
#include "platform/sys/drive.h"
#include "platform/text/vbfunc.h"
#include "platform/text/widthconv.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace FuncKobru;

namespace {

const QString kCaption = QStringLiteral("JPNSYS記録データ出力");
const QString kSettingsError = QStringLiteral("大会設定読み込み時のエラー");
const QString kStopped = QStringLiteral("処理を中止しました。");
constexpr qint64 kSize12 = 1250304;
constexpr qint64 kSize144 = 1457664;

// Places a widget in twips and returns it, so a control can be created, positioned and stored in
// one expression.
template <class W>
W* place(W* w, int l, int t, int wd, int h)
{
    ui::placeTwips(w, l, t, wd, h);
    return w;
}

// A piece of an event line: left-aligned pieces are cut or padded, right-aligned
// ones padded in front and never cut; Null gives blanks.
QString leftPiece(const QVariant& v, int bytes)
{
    return v.isNull() ? QString(bytes, u' ') : funLeftB(Nz(v).toString(), bytes);
}

QString rightPiece(const QVariant& v, int bytes)
{
    if (v.isNull())
        return QString(bytes, u' ');
    // Example: a distance of 50 with a width of 5 gives LenByte("50") = 2, so three spaces are put
    // in front to make "   50"; a value of 5 or more bytes comes back whole and pushes the later
    // columns right.
    const QString t = vb::Trim(Nz(v).toString());
    const int have = LenByte(t);
    return have >= bytes ? t : QString(bytes - have, u' ') + t;
}

// The leading number of an event line (its event number, however many digits).
int32_t lineEventNo(const QString& line)
{
    // A line built by fillList starts with the event number right-aligned to 3 bytes, so "  5
    // 男子..." trims to "5  男子..." and gives 5; text that is not a number gives 0.
    return vb::Trim(line).section(u' ', 0, 0).toInt();
}

} // namespace

frmDataJPNSysGame::frmDataJPNSysGame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(exchange::kFrmDataJPNSysGame));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(9540), ui::twipsToPixels(8550));
    setFont(prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false));
    buildControls();
    // F5 starts a run, and F10 always goes to Command10_Click; Escape does so only during a run,
    // where Command10_Click only sets the stop flag.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F5) {
            Command5_Click();
            return true;
        }
        if (e->key() == Qt::Key_F10 || (m_running && e->key() == Qt::Key_Escape)) {
            Command10_Click();
            return true;
        }
        return false;
    });
    ui::Hourglass wait;
    subShowStatus(QString());
    subShowCurrent(QString());
    // The game setting is read once here and copied into the request of every run.
    records::funGetGameSetting(m_setting);
    // The close is queued instead of done here, so it runs after the constructor has returned and
    // the caller has the window.
    if (!subProgListLoad())
        closeLater();
}

void frmDataJPNSysGame::buildControls()
{
    auto list = [this](const char* name, int t) {
        auto* l = place(new QListWidget(this), 120, t, 9300, 2150);
        l->setObjectName(QString::fromUtf8(name));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Sorting is by line text; because event numbers are right-aligned to 3 bytes, numbers of
        // up to three digits sort in numeric order ("  5" before " 12").
        l->setSortingEnabled(true);
        return l;
    };
    auto button = [this](const char* name, const char* caption, int l, int t, int w, int h) {
        auto* b = place(new QPushButton(QString::fromUtf8(caption), this), l, t, w, h);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    Label7 = place(new QLabel(this), 120, 60, 9300, 270);
    Label7->setObjectName(QStringLiteral("Label7"));
    List1 = list("List1", 330);
    CommandA = button("CommandA", "▼", 2400, 2520, 900, 360);
    CommandB = button("CommandB", "▲", 3400, 2520, 900, 360);
    CommandC = button("CommandC", "▼▼", 5200, 2520, 900, 360);
    CommandD = button("CommandD", "▲▲", 6200, 2520, 900, 360);
    Label5 = place(new QLabel(this), 120, 2940, 9300, 270);
    Label5->setObjectName(QStringLiteral("Label5"));
    List2 = list("List2", 3210);
    Label2 = place(new QLabel(this), 120, 5430, 9300, 300);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameShape(QFrame::Box);
    Label2->setStyleSheet(QStringLiteral("color: blue;"));

    auto* Frame1 = place(new QGroupBox(QStringLiteral("出力先"), this), 120, 5790, 5700, 2640);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* Label6 = new QLabel(QStringLiteral("ドライブ選択"), Frame1);
    ui::placeTwips(Label6, 120, 300, 1400, 300);
    Drive1 = new ui::DriveList(Frame1);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    ui::placeTwips(Drive1, 1560, 270, 4000, 330);
    Dir1 = new ui::DirList(Frame1);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    ui::placeTwips(Dir1, 120, 690, 2700, 1830);
    File1 = new QListWidget(Frame1);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setSelectionMode(QAbstractItemView::NoSelection);
    ui::placeTwips(File1, 2900, 690, 2660, 1830);

    Label3 = place(new QLabel(this), 5950, 5850, 3470, 330);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFrameShape(QFrame::Box);
    Label4 = place(new QLabel(this), 5950, 6270, 3470, 330);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFrameShape(QFrame::Box);
    ProgressBar1 = place(new QProgressBar(this), 5950, 6690, 3470, 300);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    Command5 = button("Command5", "実行(F5)", 5950, 7800, 1600, 540);
    Command10 = button("Command10", "終了(F10)", 7820, 7800, 1600, 540);

    connect(CommandA, &QPushButton::clicked, this, &frmDataJPNSysGame::CommandA_Click);
    connect(CommandB, &QPushButton::clicked, this, &frmDataJPNSysGame::CommandB_Click);
    connect(CommandC, &QPushButton::clicked, this, &frmDataJPNSysGame::CommandC_Click);
    connect(CommandD, &QPushButton::clicked, this, &frmDataJPNSysGame::CommandD_Click);
    connect(Command5, &QPushButton::clicked, this, &frmDataJPNSysGame::Command5_Click);
    connect(Command10, &QPushButton::clicked, this, &frmDataJPNSysGame::Command10_Click);
    // a press in one list takes the choice away from the other
    connect(List1, &QListWidget::itemPressed, this, [this] {
        List2->clearSelection();
        CommandA->setEnabled(true);
        CommandC->setEnabled(true);
        CommandB->setEnabled(false);
        CommandD->setEnabled(false);
    });
    connect(List2, &QListWidget::itemPressed, this, [this] {
        List1->clearSelection();
        CommandB->setEnabled(true);
        CommandD->setEnabled(true);
        CommandA->setEnabled(false);
        CommandC->setEnabled(false);
    });
    connect(Drive1, &QComboBox::currentTextChanged, this, [this](const QString& d) {
        // When the new drive cannot be opened, the user is asked to insert a disk and the folder
        // list keeps its old path.
        if (!Dir1->setPath(d))
            ui::MsgBox(QStringLiteral("ディスクをセットしてください。"), ui::vbOKOnly);
    });
    connect(Dir1, &ui::DirList::pathChanged, this, [this] { refreshFiles(); });
    // the meet-database folder's drive at first
    const QString start = gstrDBFolder.isEmpty() ? QDir::homePath() : gstrDBFolder;
    Dir1->setPath(start);
    refreshFiles();
}

void frmDataJPNSysGame::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_placed keeps the window from being moved again on later shows; it stays false, and
    // placement is tried again, while placeTopLeft reports failure.
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

void frmDataJPNSysGame::closeLater()
{
    // Closing through a zero-delay timer lets the caller, such as the constructor or
    // Command5_Click, finish first.
    QTimer::singleShot(0, this, [this] { forms::closeForm(this); });
}

void frmDataJPNSysGame::refreshFiles()
{
    File1->clear();
    const QDir d(Dir1->path());
    // Shows only the plain file names in the chosen folder, sorted by name; the list has no
    // selection and is for display only.
    File1->addItems(d.entryList(QDir::Files, QDir::Name));
}

bool frmDataJPNSysGame::funGetPrintNoSetting()
{
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("大会設定"), dao::dbOpenSnapshot, dao::dbReadOnly);
        // Zero rows or more than one row both count as a settings error; no message is shown here,
        // and callers show kSettingsError.
        if (funRecCount(rs) != 1)
            return false;
        // A Null setting becomes 0, so print numbers are shown only when the setting is exactly 1.
        m_printNo = funNullCnv(rs[QStringLiteral("印刷用競技番号")], ncInteger, 0).toInt() == 1;
        return true;
    } catch (const std::exception& e) {
        ShowDBErrBox(e, kCaption, QStringLiteral("大会設定"));
        return false;
    }
}

bool frmDataJPNSysGame::subProgListLoad()
{
    if (!funGetPrintNoSetting()) {
        ui::MsgBox(kSettingsError, ui::vbCritical, kCaption);
        return false;
    }
    try {
        // The class flag decides both the query and the class column, so it is read before the
        // first fillList.
        m_classes = records::funClassUmu();
        List1->clear();
        fillList(List1);
        List2->clear();
        Label2->setText(QStringLiteral("出力する大会プログラムを下のリストに移動し、出力先を選択してください"));
        subShowStatus(QString());
        subShowCurrent(QString());
        return true;
    } catch (const std::exception& e) {
        ShowDBErrBox(e, kCaption, QStringLiteral("大会プログラム"));
        return false;
    }
}

void frmDataJPNSysGame::fillList(QListWidget* target)
{
    // The header is set on both labels and must keep the same column widths as the lines built
    // below; the print-number column appears in both only when m_printNo is set.
    QString head = m_printNo ? QStringLiteral(" No 印刷No 性別") : QStringLiteral(" No  性別");
    head += QStringLiteral("  種目") + QString(13, u' ') + QStringLiteral("距離  予決") + QString(8, u' ')
            + QStringLiteral("組  ") + (m_classes ? QStringLiteral("クラス") : QStringLiteral("　　　"))
            + QString(18, u' ') + QStringLiteral("開催日") + QString(4, u' ') + QStringLiteral("時刻");
    Label7->setText(head);
    Label5->setText(head);
    // with classes only the events whose class is registered
    const QString sql = m_classes ? QStringLiteral("SELECT 競技番号,印刷用番号,組,種目,距離,性別,予決,日付,時間,"
                                                   "クラス番号 FROM プログラム,クラス WHERE 番号 = クラス番号")
                                  : QStringLiteral("SELECT * FROM プログラム");
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
    const QString two(2, u' ');
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QString line = rightPiece(rs[QStringLiteral("競技番号")], 3) + two;
        if (m_printNo)
            line += rightPiece(rs[QStringLiteral("印刷用番号")], 3) + QString(3, u' ');
        // Sex codes 1, 2 and 3 give 男子, 女子 and 混合; a Null or any other code gives four blanks, so
        // the following columns stay aligned.
        const int sex = funNullCnv(rs[QStringLiteral("性別")], ncInteger, 0).toInt();
        line += (sex == 1 ? QStringLiteral("男子") : sex == 2 ? QStringLiteral("女子")
                 : sex == 3 ? QStringLiteral("混合") : QString(4, u' '))
                + two;
        line += leftPiece(rs[QStringLiteral("種目")], 14) + two;
        line += rightPiece(rs[QStringLiteral("距離")], 5) + two;
        line += leftPiece(rs[QStringLiteral("予決")], 10) + two;
        line += rightPiece(rs[QStringLiteral("組")], 2) + two;
        line += (m_classes ? records::funClassName(
                                 int16_t(funNullCnv(rs[QStringLiteral("クラス番号")], ncInteger, 0).toInt()))
                           : QString(20, u' '))
                + two;
        line += leftPiece(rs[QStringLiteral("日付")], 10) + two;
        line += leftPiece(rs[QStringLiteral("時間")], 5);
        target->addItem(line);
    }
}

void frmDataJPNSysGame::CommandA_Click() { subMoveList1To2(this); }
void frmDataJPNSysGame::CommandB_Click() { subMoveList2To1(this); }

void frmDataJPNSysGame::CommandC_Click()
{
    // Moving everything refills List2 from the database instead of moving items, so List2 ends up
    // holding every event however the lists were split before.
    ui::Hourglass wait;
    TrapErrors(QStringLiteral("CommandC_Click"), [this] {
        List2->clear();
        fillList(List2);
        List1->clear();
    });
}

void frmDataJPNSysGame::CommandD_Click()
{
    ui::Hourglass wait;
    // The same refill as CommandC_Click in the other direction: List1 gets all events and List2 is
    // emptied.
    TrapErrors(QStringLiteral("CommandD_Click"), [this] {
        List1->clear();
        fillList(List1);
        List2->clear();
    });
}

void frmDataJPNSysGame::subShowStatus(const QString& text) { Label3->setText(text); }
void frmDataJPNSysGame::subShowCurrent(const QString& text) { Label4->setText(text); }

void frmDataJPNSysGame::subPrepareOutputDisk(const QString& label, int diskNo, int16_t& cancel)
{
    // The caller checks cancel for -1; 0 means the disk or folder is ready.
    cancel = 0;
    const QString drive = Dir1->path();
    // Disk number 0, as sent by Command5_Click, skips the insert prompt and the write probe; the
    // writer's further disks (1 and up) get both.
    if (diskNo > 0) {
        subShowStatus(QString());
        subShowCurrent(QString());
        if (ui::MsgBox(QStringLiteral("［") + label + widthconv::toWide(QString::number(diskNo))
                           + QStringLiteral("］フロッピーを作成します。"),
                       ui::vbInformation | ui::vbOKCancel)
            != ui::vbOK) {
            cancel = -1;
            return;
        }
        // the diskette can be written
        for (;;) {
            // Writability is probed by creating and then removing a temporary file; the loop ends
            // only on a successful write or a Cancel at any prompt.
            QFile probe(QDir(drive).filePath(QStringLiteral("TEMPJPN.DAT")));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.close();
                probe.remove();
                break;
            }
            // An existing but unwritable folder is taken as a write-protected disk and a missing
            // one as no disk; both then ask for the disk again.
            if (QDir(drive).exists()) {
                ui::MsgBox(QStringLiteral("ディスクを書き込み可にして挿入してください。"), ui::vbExclamation);
                if (ui::MsgBox(QStringLiteral("ディスクを挿入してください。"), ui::vbExclamation | ui::vbOKCancel)
                    != ui::vbOK) {
                    cancel = -1;
                    return;
                }
                continue;
            }
            if (ui::MsgBox(QStringLiteral("ディスクを挿入してください。"), ui::vbExclamation | ui::vbOKCancel)
                != ui::vbOK) {
                cancel = -1;
                return;
            }
        }
    }
    // Only a removable drive passes; every other type gets its own message and cancels the output.
    const QString type = funDriveType(drive);
    if (type != QLatin1String("DRIVE_REMOVABLE")) {
        const QString second = QStringLiteral("\r出力先は必ず実行する端末自身のＦＤＤを選択してください。");
        QString text;
        if (type == QLatin1String("DRIVE_UNKNOWN"))
            text = QStringLiteral("指定のドライブは未知のタイプです。");
        else if (type == QLatin1String("DRIVE_NOT_EXIST"))
            text = QStringLiteral("指定のドライブは存在しません。");
        else if (type == QLatin1String("DRIVE_FIXED"))
            text = QStringLiteral("指定のドライブはハードディスクです。") + second;
        else if (type == QLatin1String("DRIVE_REMOTE"))
            text = QStringLiteral("指定のドライブはネットワーク上のドライブです。") + second;
        else if (type == QLatin1String("DRIVE_CDROM"))
            text = QStringLiteral("指定のドライブはＣＤ－ＲＯＭドライブです。") + second;
        else if (type == QLatin1String("DRIVE_RAMDISK"))
            text = QStringLiteral("指定のドライブはＲＡＭドライブです。") + second;
        else
            text = QStringLiteral("ドライブ認識エラーです。");
        ui::MsgBox(text, ui::vbInformation);
        cancel = -1;
        return;
    }
    const qint64 total = funDiskTotal(drive);
    if (total != kSize12 && total != kSize144) {
        ui::MsgBox(QStringLiteral("出力先のＦＤは１．２または１．４４メガ・フォーマットではありません。"), ui::vbCritical,
                   kCaption);
        cancel = -1;
        return;
    }
    // The format question is asked until the user agrees once; m_formatMark is then 1 and later
    // disks in this window skip it.
    if (m_formatMark != 1) {
        const QString q = total == kSize144 ? QStringLiteral("出力先のＦＤは１．４メガ・フォーマットです。")
                                            : QStringLiteral("出力先のＦＤは１．２メガ・フォーマットです。");
        if (ui::MsgBox(q + QStringLiteral("\r処理を続けますか？"), ui::vbQuestion | ui::vbYesNo, kCaption) != ui::vbYes) {
            cancel = -1;
            return;
        }
        m_formatMark = 1;
    }
    // Free space lower than total capacity means the disk already holds data, so the user must
    // agree to clear it before writing.
    if (funDiskFree(drive) != total) {
        if (ui::MsgBox(QStringLiteral("フォルダ内のデータは全て消去されます。\r処理を続けますか？"),
                       ui::vbQuestion | ui::vbYesNo, kCaption)
            != ui::vbYes) {
            cancel = -1;
            return;
        }
        m_formatMark = 1;
        ui::Hourglass wait;
        subShowStatus(QStringLiteral("既存ファイル削除中...        "));
        QDir d(drive);
        // Only the files directly in the folder are deleted; if free space still does not equal
        // the total afterwards, for example because subfolders remain, the output is cancelled.
        for (const QString& f : d.entryList(QDir::Files))
            d.remove(f);
        refreshFiles();
        subShowStatus(QString());
        if (funDiskFree(drive) != total) {
            ui::MsgBox(QStringLiteral("空き容量が足りません。確認して下さい。"), ui::vbQuestion, kCaption);
            cancel = -1;
        }
    }
}

void frmDataJPNSysGame::Command5_Click()
{
    // Guards against a second run while one is in progress, for instance through F5, which
    // bypasses the disabled button.
    if (m_running)
        return;
    Command5->setEnabled(false);
    // The destructor re-enables the button and clears m_running on every return path below,
    // including the early ones.
    struct Enable {
        frmDataJPNSysGame* w;
        ~Enable() { w->Command5->setEnabled(true); w->m_running = false; }
    } enable{this};
    if (List2->count() == 0) {
        ui::MsgBox(QStringLiteral("出力対象プログラムを選択してください。"), ui::vbCritical);
        return;
    }
    const QString folder = Dir1->path();
    // neither the program nor the meets are ever a report's destination
    if (sys::sameFolder(folder, gstrAppPath) || sys::sameFolder(folder, gstrDBFolder)
        || (!gstrMDBPath.isEmpty() && sys::sameFolder(folder, QFileInfo(gstrMDBPath).absolutePath()))) {
        QApplication::beep();
        ui::MsgBox(QStringLiteral("バックアップ先を確認してください。Marlune内にはバックアップできません。"),
                   ui::vbCritical);
        return;
    }
    int16_t result = 0;
    bool diskette = false;
    // A removable drive is checked once with disk number 0; any other folder needs only the user's
    // confirmation.
    if (funDriveType(folder) == QLatin1String("DRIVE_REMOVABLE")) {
        subPrepareOutputDisk(QString(), 0, result);
        diskette = true;
    } else {
        QApplication::beep();
        // only Games.Dat and RESULTS.DAT are replaced: the folder keeps its other files
        if (ui::MsgBox(QStringLiteral("保存先がフロッピードライブではありません。\r\nよろしいですか？"),
                       ui::vbExclamation | ui::vbOKCancel)
            != ui::vbOK)
            result = -1;
    }
    if (result == -1) {
        ui::MsgBox(kStopped, ui::vbExclamation, kCaption);
        return;
    }
    jpnsys::ResultsRequest req;
    // Events go to the writer in the order List2 shows them, which is its sorted order.
    for (int i = 0; i < List2->count(); ++i)
        req.events << lineEventNo(List2->item(i)->text());
    req.folder = folder;
    req.diskette = diskette;
    req.headerPath = jpnsys::savedHeaderPath(gstrDBFolder, gstrMeetNo);
    req.programFolder = gstrAppPath;
    req.setting = m_setting;
    jpnsys::ResultsTarget tgt;
    tgt.showStatus = [this](const QString& s) { subShowStatus(s); };
    tgt.showCurrent = [this](const QString& s) { subShowCurrent(s); };
    tgt.progress = [this](int max, int value) {
        // The maximum is kept at least 1, because a QProgressBar with minimum and maximum both 0
        // shows a busy indicator instead of a value.
        ProgressBar1->setMaximum(std::max(max, 1));
        ProgressBar1->setValue(value);
    };
    // Called by the writer for each further diskette n; returning false stops the run.
    tgt.nextDisk = [this](int n) {
        int16_t cancel = 0;
        subPrepareOutputDisk(QStringLiteral("競技"), n, cancel);
        return cancel != -1;
    };
    tgt.diskFree = [folder] { return funDiskFree(folder); };
    // The stop flag is cleared before each run so that a stop request from an earlier run does not
    // end this one.
    m_stop = false;
    tgt.stopRequested = [this] {
        // Processing events here is what lets F10, Escape or a close request set m_stop while the
        // writer is running.
        QCoreApplication::processEvents();
        return m_stop;
    };
    m_running = true;
    result = jpnsys::subWriteResultsDat(req, tgt);
    m_running = false;
    if (result != 0)
        ui::MsgBox(kStopped, ui::vbExclamation, kCaption);
    else
        ui::MsgBox(QStringLiteral("処理を完了しました。"), ui::vbInformation, kCaption);
    refreshFiles();
    // The print-number setting is read again after each run; if it can no longer be read, the
    // window closes.
    if (!funGetPrintNoSetting()) {
        ui::MsgBox(kSettingsError, ui::vbCritical, kCaption);
        closeLater();
    }
}

void frmDataJPNSysGame::Command10_Click()
{
    // during a run the key asks the run to stop after the event in hand
    if (m_running) {
        m_stop = true;
        return;
    }
    // Outside a run the window closes at once.
    forms::closeForm(this);
}

void frmDataJPNSysGame::closeEvent(QCloseEvent* e)
{
    // A close during a run is refused and turned into a stop request; the window has to be closed
    // again after the run ends.
    if (m_running) {
        m_stop = true;
        e->ignore();
        return;
    }
    e->accept();
}
