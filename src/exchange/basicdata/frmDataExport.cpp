/*
 * Form for moving meet data in and out of the meet database. One frame exports or imports a
 * new-record CSV for a chosen category and slot, or rebuilds new records from results; the other
 * exports or imports the seven basic-data tables in the folder picked in the drive and folder
 * lists. Exports first build every file's bytes, then hand them to writeFiles, which writes each
 * file beside its target before committing them together. Imports read and split every chosen file
 * before the meet is touched, then write inside guarded::run holding the chosen tables' locks.
 * m_running blocks a second run, and m_stop, set by Escape, 終了 or closing, is checked in
 * progress(), which throws Stopped to end an export.
 */
#include "exchange/basicdata/frmDataExport.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/lists/drives.h"
#include "core/lists/lists.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "exchange/basicdata/basicfiles.h"
#include "exchange/basicdata/newrecords.h"
#include "exchange/exchangeforms.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"
#include "platform/sys/drive.h"
#include "platform/sys/filewrite.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace FuncKobru;

namespace {

// The idle text of Label4, which rest() puts back after every run.
const QString kRest = QStringLiteral("対象データを選択して下さい");
const QString kSuccess = QStringLiteral("出力が正常に終了しました");
const QString kNoBackupHere = QStringLiteral("バックアップ先を確認してください。Marlune内にはバックアップできません。");
// Files from outside larger than this are no basic-data or record file of a meet.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

// One basic-data choice: the table whose layout it uses, the texts shown at each stage, and the
// locks its import takes.
struct Choice {
    const char* caption;
    const char* table;
    const char* question;     // name in the overwrite question
    const char* outText;
    const char* outFailure;
    const char* inText;
    const char* inFailure;
    QList<int> locks;
};

// The seven basic-data choices in the order the runs take them.
const std::array<Choice, 8>& choices()
{
    // Entry 0 is empty so that choice i matches check box ChkList[i] for i from 1 to 7. Choice 2
    // also carries the エントリー file, which Get_Data and CmdLoad2_Click add.
    static const std::array<Choice, 8> c = {{
        {},
        {"大会プログラムデータ", "プログラム", "大会プログラムデータ", "プログラムデータを出力中…", "プログラム出力",
         "プログラムデータを取込中…", "プログラムデータの取込に失敗しました", {LOCK_PROGRAM, LOCK_KIROKU}},
        {"選手・エントリーデータ", "選手マスター", "選手名・エントリー情報", "選手・エントリーデータを出力中…",
         "選手名・エントリー出力", "選手・エントリーデータを取込中…", "選手・エントリーデータの取込に失敗しました…",
         {LOCK_SENSYU, LOCK_ENTRY}},
        {"チーム", "チームマスター", "チーム名", "チームデータを出力中…", "チーム名出力", "チームデータを取込中…",
         "チームデータの取込に失敗しました…", {LOCK_ENTRY}},
        {"地域団体名", "団体", "地域団体名", "地域団体名データを出力中…", "地域団体名出力", "地域団体データを取込中…",
         "地域団体データの取込に失敗しました…", {LOCK_DANTAI}},
        {"所属名", "所属", "所属名", "所属名データを出力中…", "所属名出力", "所属名データを取込中…",
         "所属名データの取込に失敗しました…", {LOCK_SHOZOKU}},
        {"クラス", "クラス", "クラスデータ", "クラスデータを出力中…", "クラス出力", "クラスデータを取込中…",
         "クラスデータの取込に失敗しました…", {LOCK_CLASS}},
        {"ポイント", "SWPNT", "ポイントデータ", "ポイントデータを出力中…", "ポイント出力", "ポイントデータを取込中…",
         "ポイントデータの取込に失敗しました…", {LOCK_POINT}},
    }};
    return c;
}

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Thrown by progress() when a stop was asked for. Get_Data passes it on, and CmdSave2_Click and
// Get_NewRData catch it.
struct Stopped {};

// The question before the records are changed.
bool askBackupFirst()
{
    return ui::MsgBox(QStringLiteral("新記録データの更新をします。既存のデータを保持する場合は先に\r\n"
                                     "バックアップを行ってください"),
                      ui::vbInformation | ui::vbOKCancel)
           == ui::vbOK;
}

// Refuses a file above kMaxFileBytes before reading any of it. It returns true or throws, so
// callers only catch the exception.
bool readOutsideFile(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(vb::errFileNotFound, QStringLiteral("%1 を開けません。").arg(QFileInfo(path).fileName()));
    if (f.size() > kMaxFileBytes)
        throw vb::Error(vb::errInvalidCall, QStringLiteral("%1 は大きすぎます。").arg(QFileInfo(path).fileName()));
    bytes = f.readAll();
    return true;
}

} // namespace

frmDataExport::frmDataExport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(exchange::kFrmDataExport));
    setWindowTitle(QStringLiteral("基本情報入出力"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(8895), ui::twipsToPixels(7500));
    setFont(prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false));
    buildControls();
    // Function keys stand for the buttons even during a run, since each handler checks m_running
    // itself. Escape is taken only during a run, to ask for a stop; otherwise it passes on.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        switch (e->key()) {
        case Qt::Key_F1: CmdSave1_Click(); return true;
        case Qt::Key_F2: CmdLoad1_Click(); return true;
        case Qt::Key_F3: CmdSave2_Click(); return true;
        case Qt::Key_F4: CmdLoad2_Click(); return true;
        case Qt::Key_F5: CmdReLoad_Click(); return true;
        case Qt::Key_F10: CmdEnd_Click(); return true;
        case Qt::Key_Escape:
            if (!m_running)
                return false;
            m_stop = true;
            return true;
        default: return false;
        }
    });
    // Form_Load needs the combo boxes that buildControls creates.
    Form_Load();
}

void frmDataExport::buildControls()
{
    auto place = [](auto* w, int l, int t, int wd, int h) {
        ui::placeTwips(w, l, t, wd, h);
        return w;
    };
    auto button = [&](QWidget* parent, const char* name, const char* caption, int l, int t, int w, int h) {
        auto* b = place(new QPushButton(u8(caption), parent), l, t, w, h);
        b->setObjectName(u8(name));
        return b;
    };
    QFont bold = font();
    bold.setBold(true);

    auto* fraRec = place(new QGroupBox(QStringLiteral("新記録データ"), this), 225, 180, 8055, 2055);
    fraRec->setObjectName(QStringLiteral("Frame1"));
    fraRec->setFont(bold);
    auto* Label1 = place(new QLabel(QStringLiteral("ファイル名"), fraRec), 150, 240, 2295, 255);
    txtFile = place(new QLineEdit(fraRec), 135, 465, 3255, 300);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    CmdFile = button(fraRec, "CmdFile", "ファイル指定", 3495, 405, 1365, 375);
    CmdSave1 = button(fraRec, "CmdSave1", "出力 (F1)", 6495, 450, 1365, 510);
    auto* Label2 = place(new QLabel(QStringLiteral("該当種類"), fraRec), 120, 1080, 1575, 255);
    CmbShu = place(new QComboBox(fraRec), 135, 1305, 1935, 330);
    CmbShu->setObjectName(QStringLiteral("CmbShu"));
    auto* Label3 = place(new QLabel(QStringLiteral("該当区分"), fraRec), 2280, 1080, 975, 255);
    CmbKubun = place(new QComboBox(fraRec), 2295, 1305, 1500, 330);
    CmbKubun->setObjectName(QStringLiteral("CmbKubun"));
    CmdReLoad = button(fraRec, "CmdReLoad", "更新 (F5)", 4905, 1305, 1365, 510);
    CmdLoad1 = button(fraRec, "CmdLoad1", "取込 (F2)", 6495, 1305, 1365, 510);

    auto* fraBasic = place(new QGroupBox(QStringLiteral("基本データ"), this), 240, 2520, 8055, 3225);
    fraBasic->setObjectName(QStringLiteral("Frame2"));
    fraBasic->setFont(bold);
    Drive1 = place(new ui::DriveList(fraBasic), 120, 360, 3345, 330);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = place(new ui::DirList(fraBasic), 150, 840, 3360, 2190);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    // tops and widths are indexed by choice number, with entry 0 unused. The boxes are not in
    // choice order on screen: クラス (6) and ポイント (7) sit between プログラム (1) and 選手 (2).
    const int tops[] = {0, 405, 1545, 1935, 2310, 2700, 780, 1170};
    const int widths[] = {0, 2055, 2175, 1095, 1455, 1095, 975, 1095};
    for (int i = 1; i <= 7; ++i) {
        ChkList[i] = place(new QCheckBox(u8(choices()[i].caption), fraBasic), 3960, tops[i], widths[i] + 300, 255);
        ChkList[i]->setObjectName(QStringLiteral("ChkList%1").arg(i));
    }
    CmdSave2 = button(fraBasic, "CmdSave2", "出力 (F3)", 6495, 1440, 1365, 510);
    CmdLoad2 = button(fraBasic, "CmdLoad2", "取込 (F4)", 6495, 2385, 1365, 510);
    // The group boxes keep a bold title, and their children are set back to the window's font so
    // that only the titles are bold.
    for (QWidget* w : fraRec->findChildren<QWidget*>())
        w->setFont(font());
    for (QWidget* w : fraBasic->findChildren<QWidget*>())
        w->setFont(font());
    Q_UNUSED(Label1);
    Q_UNUSED(Label2);
    Q_UNUSED(Label3);

    ProgressBar1 = place(new QProgressBar(this), 225, 6030, 6120, 375);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    CmdEnd = button(this, "CmdEnd", "終了 (F10)", 6750, 5940, 1365, 510);
    Label4 = place(new QLabel(kRest, this), 240, 6600, 8055, 300);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFrameShape(QFrame::Box);
    Label4->setStyleSheet(QStringLiteral("color: blue;"));

    connect(CmdFile, &QPushButton::clicked, this, &frmDataExport::CmdFile_Click);
    connect(CmdSave1, &QPushButton::clicked, this, &frmDataExport::CmdSave1_Click);
    connect(CmdLoad1, &QPushButton::clicked, this, &frmDataExport::CmdLoad1_Click);
    connect(CmdReLoad, &QPushButton::clicked, this, &frmDataExport::CmdReLoad_Click);
    connect(CmdSave2, &QPushButton::clicked, this, &frmDataExport::CmdSave2_Click);
    connect(CmdLoad2, &QPushButton::clicked, this, &frmDataExport::CmdLoad2_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmDataExport::CmdEnd_Click);
    connect(CmbShu, &QComboBox::activated, this, [this] { CmbShu_Click(); });
    // Picking a drive shows its folder in Dir1, and Dir1's path is where basic-data files are
    // written and read.
    connect(Drive1, &QComboBox::currentTextChanged, this, [this](const QString& d) { Dir1->setPath(d); });
    Dir1->setPath(QDir::currentPath());
}

void frmDataExport::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // placeTopLeft's result is kept, so the form is placed at the first show where placing
    // succeeds and is not moved again on later shows.
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

void frmDataExport::closeEvent(QCloseEvent* e)
{
    // During a run, closing only asks the run to stop. The window stays open until the user closes
    // it again after the run.
    if (m_running) {
        m_stop = true;
        e->ignore();
        return;
    }
    e->accept();
}

void frmDataExport::Form_Load()
{
    TrapErrors(QStringLiteral("Form_Load"), [this] {
        // the item data is the record category: 0 優先, else the class number
        subListAdd(CmbShu, QStringLiteral("優先"), 0);
        CmbShu->setCurrentIndex(0);
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM クラス WHERE クラス名称 IS NOT NULL AND クラス名称 <> '' ORDER BY 番号"),
            dao::dbOpenSnapshot, dao::dbReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            subListAdd(CmbShu, Nz(rs[QStringLiteral("クラス名称")]).toString(), Nz(rs[QStringLiteral("番号")], 0).toInt());
        rs.Close();
        CmbShu_Click();
        if (CmbKubun->count() > 0)
            CmbKubun->setCurrentIndex(0);
    });
    // m_setting is read once here and later passed to updateFromResults by CmdReLoad_Click.
    records::funGetGameSetting(m_setting);
}

void frmDataExport::CmbShu_Click()
{
    CmbKubun->clear();
    if (CmbShu->currentIndex() < 0)
        return;
    TrapErrors(QStringLiteral("CmbShu_Click"), [this] {
        // the item data is the slot 記録名称番号
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM 新記録名称 WHERE 記録区分番号 = ? AND 記録名称 IS NOT NULL AND 記録名称 <> '' "
                           "ORDER BY 記録名称番号"),
            dao::dbOpenSnapshot, dao::Params{funListData(CmbShu)}, dao::dbReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            subListAdd(CmbKubun, Nz(rs[QStringLiteral("記録名称")]).toString(),
                       Nz(rs[QStringLiteral("記録名称番号")], 0).toInt());
    });
    // This leaves the slot unselected. Form_Load then picks the first slot, but after a later
    // category change the user must choose one, and the record buttons refuse to run until they
    // do.
    CmbKubun->setCurrentIndex(-1);
}

void frmDataExport::CmdEnd_Click()
{
    // During a run this button stops the run instead of closing the form.
    if (m_running) {
        m_stop = true;
        return;
    }
    forms::closeForm(this);
}

void frmDataExport::rest()
{
    Label4->setText(kRest);
    ProgressBar1->hide();
}

void frmDataExport::ended(const QString& text)
{
    // Behind its message the window shows the run done, not the last
    // table's count (an empty table's 0%) under its progress text; once the
    // message is answered the window is at rest again.
    ProgressBar1->setMaximum(std::max(ProgressBar1->maximum(), 1));
    ProgressBar1->setValue(ProgressBar1->maximum());
    Label4->setText(text);
    ui::MsgBox(text, ui::vbInformation);
    rest();
}

void frmDataExport::progress(int done, int total)
{
    // A total of 0 still gives a maximum of 1, so an empty table shows an empty bar rather than a
    // busy one.
    ProgressBar1->setMaximum(std::max(total, 1));
    ProgressBar1->setValue(done);
    // a run outside any transaction lets the operator stop it (Escape or 終了)
    QCoreApplication::processEvents();
    // The throw leaves exportTable or exportRecords partway through a table, before anything of
    // that table has reached disk.
    if (m_stop)
        throw Stopped{};
}

bool frmDataExport::funConfirmOverwrite(const QString& path, const QString& name)
{
    // Returns true when no file is there yet, otherwise the operator's answer. A refusal skips
    // only that choice in CmdSave2_Click.
    if (!QFile::exists(path))
        return true;
    // the old file stays until the new one replaces it whole
    return ui::MsgBox(name + QStringLiteral("のファイルはすでに存在してます。\r\n上書きしてもよろしいですか？"),
                      ui::vbInformation | ui::vbOKCancel)
           == ui::vbOK;
}

bool frmDataExport::writeFiles(const QList<QPair<QString, QByteArray>>& files, const QString& proc)
{
    try {
        // On a removable drive the free space must cover all the files together, and the loop asks
        // for a disk change until it does or the operator cancels.
        if (m_removable) {
            qint64 need = 0;
            for (const auto& f : files)
                need += f.second.size();
            // Free space is measured in the first file's folder; every caller here puts all the
            // files of one call in one folder.
            const QString folder = QFileInfo(files.front().first).absolutePath();
            while (funDiskFree(folder) < need) {
                if (ui::MsgBox(QStringLiteral("ディスクの空き容量が不足しています\r\nフロッピーを交換してください"),
                               ui::vbInformation | ui::vbOKCancel)
                    != ui::vbOK) {
                    ui::MsgBox(QStringLiteral("処理を中断しました"), ui::vbCritical);
                    return false;
                }
            }
        }
        // every file is written whole beside its target before any replaces
        // an earlier one; a refused write leaves all the earlier files
        std::vector<std::unique_ptr<sys::FileWriter>> out;
        std::vector<sys::FileWriter*> set;
        QString failure;
        for (const auto& f : files) {
            out.push_back(std::make_unique<sys::FileWriter>(f.first));
            set.push_back(out.back().get());
            // A writer that fails to open or write ends the call before commitTogether, so no
            // target has been replaced at that point.
            if (!out.back()->open() || !out.back()->write(f.second)) {
                ui::MsgBox(out.back()->errorMessage(), ui::vbCritical);
                return false;
            }
        }
        if (!sys::commitTogether(set, &failure)) {
            ui::MsgBox(failure, ui::vbCritical);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // Any other exception, from the free-space check for one, is shown under proc and reported
        // as false.
        ShowErrBox(proc, e);
        return false;
    }
}

bool frmDataExport::Get_Data(int choice)
{
    ui::Hourglass wait;
    const basicdata::Layout* layout = basicdata::layoutOf(u8(choices()[choice].table));
    QList<QPair<QString, QByteArray>> files;
    const QDir dir(Dir1->path());
    try {
        ProgressBar1->show();
        auto step = [this](int d, int t) { progress(d, t); };
        // Choice 2 also builds R5Entry.csv. Both files go to writeFiles in one call, so neither
        // replaces an existing file until both are written whole.
        files.append({dir.filePath(layout->file), basicdata::exportTable(*layout, step)});
        if (layout->table == QStringLiteral("選手マスター")) {
            const basicdata::Layout* entries = basicdata::layoutOf(QStringLiteral("エントリー"));
            files.append({dir.filePath(entries->file), basicdata::exportTable(*entries, step)});
        }
    } catch (const Stopped&) {
        // Stopped goes on to CmdSave2_Click's own handler. Any other error is shown here and
        // returns false, which also ends the run there.
        throw;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Get_Data"), e);
        return false;
    }
    return writeFiles(files, QStringLiteral("Get_Data"));
}

void frmDataExport::CmdSave2_Click()
{
    if (m_running)
        return;
    bool any = false;
    for (int i = 1; i <= 7; ++i)
        any = any || ChkList[i]->checkState() == Qt::Checked;
    if (!any) {
        ui::MsgBox(QStringLiteral("出力するデータを選んで下さい"), ui::vbInformation);
        return;
    }
    const QString folder = Dir1->path();
    // The application's own folder is refused as a target.
    if (sys::sameFolder(folder, gstrAppPath)) {
        QApplication::beep();
        ui::MsgBox(kNoBackupHere, ui::vbCritical);
        return;
    }
    // A target that is not removable needs the operator's consent, and m_removable false then
    // skips the free-space check in writeFiles.
    if (funDriveType(folder) != QLatin1String("DRIVE_REMOVABLE")) {
        QApplication::beep();
        if (ui::MsgBox(QStringLiteral("保存先がフロッピードライブではありません。\r\nよろしいですか？"),
                       ui::vbExclamation | ui::vbOKCancel)
            != ui::vbOK)
            return;
        m_removable = false;
    } else {
        m_removable = true;
    }
    m_running = true;
    m_stop = false;
    ProgressBar1->show();
    try {
        // Choices run in number order. A choice whose file exists and is declined is skipped, and
        // the rest still run.
        for (int i = 1; i <= 7; ++i) {
            if (ChkList[i]->checkState() != Qt::Checked)
                continue;
            const Choice& c = choices()[i];
            const basicdata::Layout* layout = basicdata::layoutOf(u8(c.table));
            // Only the main table's file is asked about, so for choice 2 R5Entry.csv is replaced
            // without a question.
            if (!funConfirmOverwrite(QDir(folder).filePath(layout->file), u8(c.question)))
                continue;
            Label4->setText(u8(c.outText));
            ProgressBar1->setValue(1);
            QCoreApplication::processEvents();
            // The first failing choice ends the run, and files written by earlier choices stay.
            if (!Get_Data(i)) {
                ui::MsgBox(u8(c.outFailure) + QStringLiteral("に失敗しました"), ui::vbCritical);
                rest();
                m_running = false;
                return;
            }
        }
    } catch (const Stopped&) {
        // what the earlier choices wrote stays; the table in hand wrote nothing
        ui::MsgBox(QStringLiteral("処理を中断しました"), ui::vbExclamation);
        rest();
        m_running = false;
        return;
    }
    m_running = false;
    ended(kSuccess);
}

void frmDataExport::CmdLoad2_Click()
{
    if (m_running)
        return;
    QList<int> chosen;
    for (int i = 1; i <= 7; ++i)
        if (ChkList[i]->checkState() == Qt::Checked)
            chosen << i;
    if (chosen.isEmpty()) {
        ui::MsgBox(QStringLiteral("取り込むデータを選んで下さい"), ui::vbInformation);
        return;
    }
    const QDir dir(Dir1->path());
    // Every file is read and cut into rows before the meet is touched.
    struct Load {
        int choice;
        const basicdata::Layout* layout;
        std::vector<QStringList> rows;
    };
    std::vector<Load> loads;
    for (int i : chosen) {
        const Choice& c = choices()[i];
        Label4->setText(u8(c.inText));
        QList<const basicdata::Layout*> parts = {basicdata::layoutOf(u8(c.table))};
        // Choice 2 reads R5Sensyu.csv and then R5Entry.csv, each as its own Load.
        if (i == 2)
            parts << basicdata::layoutOf(QStringLiteral("エントリー"));
        for (const basicdata::Layout* l : parts) {
            const QString path = dir.filePath(l->file);
            // A missing or unreadable file ends the import before anything is written, with that
            // choice's failure text.
            if (!QFileInfo(path).isFile()) {
                Label4->setText(u8(c.inFailure));
                return;
            }
            Load load{i, l, {}};
            try {
                QByteArray bytes;
                readOutsideFile(path, bytes);
                QString why;
                if (!basicdata::splitFile(*l, bytes, load.rows, why))
                    throw vb::Error(vb::errTypeMismatch, why);
            } catch (const std::exception& e) {
                ShowErrBox(QStringLiteral("Set_Data"), e);
                Label4->setText(u8(c.inFailure));
                return;
            }
            loads.push_back(std::move(load));
        }
    }
    records::typGameSetting setting;
    records::funGetGameSetting(setting);
    // Programme rows take the trimmed 始期間 of the game setting as their 日付.
    const QString startDate = vb::Trim(setting.始期間);

    guarded::Save save;
    // Locks are merged without duplicates: choices 2 and 3 both list LOCK_ENTRY, which is taken
    // once.
    for (int i : chosen)
        for (int lock : choices()[i].locks)
            if (!save.locks.contains(lock))
                save.locks << lock;
    int failed = 0;
    save.proc = QStringLiteral("Set_Data");
    // One transaction for the whole run: a failure leaves every table as it was.
    save.write = [&] {
        // Tables are replaced in the order of loads. The first failing choice is kept in failed
        // for the label, and returning false leaves the undoing to guarded::run.
        for (const Load& l : loads) {
            Label4->setText(u8(choices()[l.choice].inText));
            Label4->repaint();
            try {
                basicdata::importRows(*l.layout, l.rows, startDate);
                if (l.layout->table == QStringLiteral("プログラム"))
                    basicdata::afterProgrammeLoad();
            } catch (const std::exception& e) {
                failed = l.choice;
                ShowErrBox(QStringLiteral("Set_Data"), e);
                return false;
            }
        }
        return true;
    };
    // While this is set, the buttons and function keys do nothing and closing is refused.
    m_running = true;
    const guarded::Result r = guarded::run(save);
    m_running = false;
    if (r != guarded::Result::Saved) {
        // failed stays 0 when the run failed without an importRows error, and the label then shows
        // its idle text.
        Label4->setText(failed ? u8(choices()[failed].inFailure) : kRest);
        return;
    }
    ui::MsgBox(QStringLiteral("取込が正常に終了しました"), ui::vbInformation);
    Label4->setText(kRest);
}

void frmDataExport::CmdFile_Click()
{
    // a name not there yet may be given: the same dialog serves the export
    const QString chosen = ui::PickSaveFile(QStringLiteral("ファイル選択"), QStringLiteral("NewRecord01"),
                                            QStringLiteral("テキスト ファイル (*.csv);;すべてのファイル (*.*)"), this);
    // A cancelled dialog puts back NewRecord01, which CmdSave1_Click refuses because it does not
    // end in CSV.
    txtFile->setText(chosen.isEmpty() ? QStringLiteral("NewRecord01") : chosen);
}

void frmDataExport::CmdSave1_Click()
{
    if (m_running)
        return;
    const QString name = vb::Trim(txtFile->text());
    // Only the last three letters are checked, in any case: "a.csv" and "acsv" pass, but "a.txt"
    // does not.
    if (name.isEmpty() || name.right(3).toUpper() != QLatin1String("CSV")) {
        ui::MsgBox(QStringLiteral("新記録データの保存先に誤りがあります"), ui::vbInformation);
        return;
    }
    const QString folder = QFileInfo(name).absolutePath();
    if (funDriveType(folder) != QLatin1String("DRIVE_REMOVABLE")) {
        QApplication::beep();
        m_removable = false;
        if (ui::MsgBox(QStringLiteral("新記録データの保存先がフロッピードライブではありません。\r\nよろしいですか？"),
                       ui::vbExclamation | ui::vbOKCancel)
            != ui::vbOK)
            return;
    } else {
        m_removable = true;
    }
    // This is checked after the drive question, so the operator may answer that question before
    // the folder is refused.
    if (sys::sameFolder(folder, gstrAppPath)) {
        QApplication::beep();
        ui::MsgBox(kNoBackupHere, ui::vbCritical);
        return;
    }
    if (QFile::exists(name)
        && ui::MsgBox(QStringLiteral("同じ名前のファイルがあります。上書きしてもよろしいですか？"),
                      ui::vbExclamation | ui::vbYesNo, QStringLiteral("上書き確認"))
               != ui::vbYes)
        return;
    // Both a category and a slot must be chosen, because their item data become the numbers that
    // the export uses.
    if (CmbShu->currentIndex() < 0 || CmbKubun->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("該当種類、区分を選択して下さい"), ui::vbInformation);
        return;
    }
    Label4->setText(QStringLiteral("新記録データを出力中…"));
    QCoreApplication::processEvents();
    if (Get_NewRData(name)) {
        ended(kSuccess);
    } else {
        ui::MsgBox(QStringLiteral("新記録出力に失敗しました"), ui::vbCritical);
        rest();
    }
}

bool frmDataExport::Get_NewRData(const QString& path)
{
    m_running = true;
    m_stop = false;
    QByteArray bytes;
    try {
        ProgressBar1->show();
        // The captions and item data of both combo boxes go to exportRecords. A stop or an error
        // returns false before any file is touched.
        bytes = newrecords::exportRecords(CmbShu->currentText(), CmbKubun->currentText(), funListData(CmbShu),
                                          funListData(CmbKubun), [this](int d, int t) { progress(d, t); });
    } catch (const Stopped&) {
        m_running = false;
        return false;
    } catch (const std::exception& e) {
        m_running = false;
        ShowErrBox(QStringLiteral("Get_NewRData"), e);
        return false;
    }
    // m_running covers only building the bytes, not writeFiles.
    m_running = false;
    return writeFiles({{path, bytes}}, QStringLiteral("Get_NewRData"));
}

void frmDataExport::CmdLoad1_Click()
{
    if (m_running)
        return;
    if (!askBackupFirst())
        return;
    Label4->setText(QStringLiteral("新記録データを取込中…"));
    QCoreApplication::processEvents();
    const QString name = txtFile->text();
    auto fail = [this] { Label4->setText(QStringLiteral("新記録データの取込に失敗しました")); };
    if (!QFileInfo(name).isFile()) {
        ui::MsgBox(QStringLiteral("そのファイルは存在しません"), ui::vbInformation);
        return fail();
    }
    // The test looks for ".csv" anywhere in the name and in lower case only: "x.CSV" is refused
    // and "a.csv.bak" passes.
    if (!name.contains(QLatin1String(".csv"))) {
        ui::MsgBox(QStringLiteral("ファイルが違います。xxx.csvファイルを指定して下さい"), ui::vbCritical);
        return fail();
    }
    if (CmbShu->currentIndex() < 0 || CmbKubun->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("種類、区分を選択して下さい"), ui::vbInformation);
        return fail();
    }
    QByteArray bytes;
    try {
        readOutsideFile(name, bytes);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Set_NewRec"), e);
        return fail();
    }
    // The category and the slot are taken from the item data before the transaction opens.
    const int category = funListData(CmbShu);
    const int slot = funListData(CmbKubun);
    guarded::Save save;
    save.locks = {LOCK_NEWREC};
    save.proc = QStringLiteral("Set_NewRec");
    save.write = [&] {
        try {
            // importRecords runs under LOCK_NEWREC. An error is shown here, and returning false
            // makes the run fail, after which the label shows the failure.
            newrecords::importRecords(bytes, QFileInfo(name).fileName(), category, slot);
            return true;
        } catch (const std::exception& e) {
            ShowErrBox(QStringLiteral("Set_NewRec"), e);
            return false;
        }
    };
    if (guarded::run(save) != guarded::Result::Saved)
        return fail();
    ui::MsgBox(QStringLiteral("新記録データの取込が正常に終了しました"), ui::vbInformation);
    Label4->setText(kRest);
}

void frmDataExport::CmdReLoad_Click()
{
    if (m_running)
        return;
    if (!askBackupFirst())
        return;
    ui::Hourglass wait;
    Label4->setText(QStringLiteral("新記録データを更新中…"));
    QCoreApplication::processEvents();
    guarded::Save save;
    save.locks = {LOCK_NEWREC};
    save.proc = QStringLiteral("Set_NewRec");
    save.write = [this] {
        try {
            ProgressBar1->setValue(0);
            // The bar moves while the transaction is open; no event runs meanwhile.
            const newrecords::Update u = newrecords::updateFromResults(m_setting, [this](int d, int t) {
                ProgressBar1->setMaximum(std::max(t, 1));
                ProgressBar1->setValue(d);
                ProgressBar1->repaint();
            });
            // NothingMarked and UnknownStroke are outcomes rather than exceptions. Each returns
            // false, so guarded::run reports no save and the label shows that the update failed.
            if (u == newrecords::Update::NothingMarked) {
                ui::MsgBox(QStringLiteral("新記録は発生していませんでした"), ui::vbInformation);
                return false;
            }
            if (u == newrecords::Update::UnknownStroke) {
                ui::MsgBox(QStringLiteral("[Form_Load:存在しない種目が選択されています。このDBは使用できません。"),
                           ui::vbCritical);
                return false;
            }
            return true;
        } catch (const std::exception& e) {
            ShowErrBox(QStringLiteral("Set_NewRec"), e);
            return false;
        }
    };
    if (guarded::run(save) != guarded::Result::Saved) {
        Label4->setText(QStringLiteral("新記録データの更新に失敗しました"));
        return;
    }
    ui::MsgBox(QStringLiteral("新記録データの取込が正常に終了しました"), ui::vbInformation);
    Label4->setText(kRest);
}
