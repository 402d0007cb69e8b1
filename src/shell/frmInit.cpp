/*
 * Runs the initial meet menu, which lists the numbered meet files (01 to 99) in the configured
 * database folder and lets the operator open, create or delete a meet, or choose another folder.
 * funListUp rebuilds the list and sets gstrDBFolder, and subButtons then enables the buttons from
 * its result. Each button runs through TrapErrors. Opening goes through funOpenMeet, which checks
 * the file's layout and may run the upgrade window; only then does the main window's
 * GetMenuSet(true) switch on the meet menus. Every list line starts with the two-digit meet
 * number, and the select, new and delete handlers parse that number back out of the line.
 */
#include "shell/frmInit.h"

#include <QFileInfo>
#include "core/text/errbox.h"

#include "core/app/appstate.h"
#include "core/app/childform.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/lists/lists.h"
#include "core/text/values.h"
#include "maintenance/frmDBUpDate.h"
#include "maintenance/maintenanceforms.h"
#include "maintenance/upgrade.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "shell/meetfiles.h"
#include "shell/shellini.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <exception>

namespace {


// Reads the Database entry of the Path section of the shell settings. funListUp falls back to the
// application folder when this is blank, but meetFolder refuses a blank value.
QString dbKey()
{
    return shellini::readText(QStringLiteral("Path"), QStringLiteral("Database"));
}

// The database folder of the configuration; when none is set the operator is
// told to set it and the result is empty.
QString meetFolder()
{
    // Unlike funListUp, there is no fallback to gstrAppPath here, so select, new and delete work
    // only with a configured folder.
    const QString folder = dbKey().trimmed();
    if (folder.isEmpty())
        ui::MsgBox(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの場所が不明です。ﾊﾟｽ設定を行ってください。"), ui::vbOKOnly,
                   QStringLiteral("[Warning]"));
    return folder;
}


} // namespace

// Builds the form by hand at fixed twip places. The public widget members set here are read by the
// handlers below, and each button click is wrapped in TrapErrors under its event name, so an error
// is reported with that name.
frmInit::frmInit(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInit"));
    setWindowTitle(QStringLiteral("初期ﾒﾆｭｰ"));
    // Places in twips of the inner area (W by H): the path row, the list of
    // meets, and the five buttons along the bottom.
    const int W = 9540, H = 6330;
    // The size is fixed, so the twip places below stay valid.
    setFixedSize(ui::twipsToPixels(W), ui::twipsToPixels(H));

    auto* lbl = new QLabel(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾊﾟｽ"), this);
    ui::placeTwips(lbl, 150, 180, 1350, 330);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    // The path box runs from 1500 to 9390 twips, which leaves the same 150-twip margin on the
    // right as on the left (9540 - 150).
    ui::placeTwips(txtPath, 1500, 150, W - 1650, 360);

    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    // A monospaced font keeps the fixed-width list lines in columns, so the dates line up under
    // one another.
    QFont mono(QStringLiteral("IPAGothic"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(9);
    lstList->setFont(mono);
    // The list is W - 300 wide, giving 150-twip margins on both sides. Its height of H - 1500 =
    // 4830 ends it at 5490, above the buttons that start at H - 690 = 5640.
    ui::placeTwips(lstList, 150, 660, W - 300, H - 1500);
    // Tab into the list marks its first meet as chosen (as Down marks the
    // next): what is highlighted is what 大会選択 opens.
    connect(lstList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        // This acts only when nothing is selected yet, so a click or key that already selects an
        // item is left as it is.
        if (now.isValid() && !lstList->selectionModel()->hasSelection())
            lstList->selectionModel()->select(now, QItemSelectionModel::ClearAndSelect);
    });
    // A double-click takes the same path as the 大会選択 button.
    connect(lstList, &QListWidget::itemDoubleClicked, this, [this] { TrapErrors("lstList_DblClick", [this] { cmdSel_Click(); }); });

    // Each entry holds the member to fill, its object name and its caption. The loop creates the
    // buttons in this left-to-right order.
    struct B { QPushButton** p; const char* name; const char* caption; };
    const B buttons[] = {{&cmdSel, "cmdSel", "大会選択 (F1)"}, {&cmdNew, "cmdNew", "新規大会 (F3)"},
                         {&cmdDel, "cmdDel", "大会削除 (F5)"}, {&cmdPath, "cmdPath", "ﾊﾟｽ設定 (F9)"},
                         {&cmdClose, "cmdClose", "閉じる (F10)"}};
    const int bw = 1740;
    int x = 150;
    // The buttons are 1740 twips wide with 120-twip gaps: x = 150, 2010, 3870, 5730, 7590. The
    // last one ends at 9330, inside W = 9540.
    for (const auto& b : buttons) {
        *b.p = new QPushButton(QString::fromUtf8(b.caption), this);
        (*b.p)->setObjectName(QString::fromUtf8(b.name));
        ui::placeTwips(*b.p, x, H - 690, bw, 540);
        (*b.p)->setFocusPolicy(Qt::TabFocus);
        x += bw + 120;
    }
    connect(cmdSel, &QPushButton::clicked, this, [this] { TrapErrors("cmdSel_Click", [this] { cmdSel_Click(); }); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { TrapErrors("cmdNew_Click", [this] { cmdNew_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { TrapErrors("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(cmdPath, &QPushButton::clicked, this, [this] { TrapErrors("cmdPath_Click", [this] { cmdPath_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { TrapErrors("cmdClose_Click", [this] { cmdClose_Click(); }); });
}

namespace {

// Cut or blank-padded to `bytes` Shift-JIS bytes.
QString fixedWidth(const QString& text, int bytes)
{
    // The width is narrowed to int16_t; the widths used in this file are 10 and 70.
    return funNullCnv(QVariant(text), ncFixedText, static_cast<int16_t>(bytes)).toString();
}

} // namespace

// Builds "NN " (the number zero-padded, so 7 gives "07 "), then the name in 70 bytes, then the
// start and end dates in 10 bytes each, joined by ～. A blank date becomes ten spaces. cmdSel_Click
// relies on the date part being 21 characters long when it cuts the name back out.
QString frmInit::funListLine(int nn, const QString& name, const QString& start, const QString& end)
{
    auto day = [](const QString& d) { return d.isEmpty() ? QString(10, QLatin1Char(' ')) : fixedWidth(d, 10); };
    return QStringLiteral("%1 ").arg(nn, 2, 10, QLatin1Char('0')) + fixedWidth(name, 70) + day(start)
        + QStringLiteral("～") + day(end);
}

// Uses the same columns as funListLine, with a marker text in the name column and blank dates. The
// leading number still parses, so the delete and new handlers can use the number of an unreadable
// file.
QString frmInit::funBadLine(int nn)
{
    return QStringLiteral("%1 ").arg(nn, 2, 10, QLatin1Char('0'))
        + fixedWidth(QStringLiteral("＊大会データとして読めないファイルです＊"), 70)
        + QString(10, QLatin1Char(' ')) + QStringLiteral("～") + QString(10, QLatin1Char(' '));
}

// Select, new and delete follow `listed`, which is false when funListUp stopped at a meet without
// its setting. An empty list also disables select and delete, since there is nothing to act on.
// Path and close are not changed here.
void frmInit::subButtons(bool listed)
{
    cmdSel->setEnabled(listed);
    cmdNew->setEnabled(listed);
    cmdDel->setEnabled(listed);
    if (lstList->count() == 0) {
        cmdSel->setEnabled(false);
        cmdDel->setEnabled(false);
    }
}

// Clears the path box, rebuilds the list, moves the surrounding frame to the top-left corner and
// puts the main window's plain title back, since no meet is open at this point.
void frmInit::Form_Load()
{
    TrapErrors("Form_Load", [this] {
        txtPath->clear();
        subButtons(funListUp());
        if (parentWidget())
            parentWidget()->move(0, 0);
        if (glngMainForm)
            glngMainForm->setCaption(gstrWindowTitle);
    });
}

// Probes the numbers 1 to 99 in order, so the rows are in ascending number order, with gaps where
// no file exists; cmdNew_Click depends on this order. A file whose header read returns 0 stops the
// scan with false, which leaves the list cut short. A negative result adds a marked line, with the
// error text as its tooltip and UserRole set to false.
bool frmInit::funListUp()
{
    lstList->clear();
    QString folder = dbKey().trimmed();
    if (folder.isEmpty())
        folder = gstrAppPath;
    txtPath->setText(folder);
    // gstrDBFolder is set to the folder actually shown, including the application-folder fallback.
    gstrDBFolder = folder;
    meetfiles::subSweepWorkFiles(folder);
    for (int nn = 1; nn <= 99; ++nn) {
        const QString path = meetfiles::funMeetPath(folder, nn);
        // A folder in a meet file's place is listed as unreadable, not passed over.
        if (funFileExist(path) != 1 && !QFileInfo(path).isDir())
            continue;
        QString name, start, end, err;
        const int r = meetfiles::funReadHeader(path, &name, &start, &end, &err);
        if (r == 0) {
            ui::MsgBox(QString::number(nn) + QStringLiteral("番目のﾃﾞｰﾀﾍﾞｰｽに大会設定が存在しません。"), ui::vbOKOnly,
                       QStringLiteral("[Warning]"));
            return false;
        }
        if (r < 0) {
            // One unreadable or foreign file is marked; the others still list.
            auto* it = new QListWidgetItem(funBadLine(nn), lstList);
            it->setData(Qt::UserRole, false);
            it->setToolTip(err);
            continue;
        }
        auto* it = new QListWidgetItem(funListLine(nn, name, start, end), lstList);
        it->setData(Qt::UserRole, true);
    }
    return true;
}

// Sets the global meet number and path before any check; they stay set even when the open fails. A
// current file opens straight away. An unusable one is closed. An older one is closed, upgraded
// after the operator confirms, then reopened, and it must then check as current. The method
// returns true only with the meet left open and the caption set.
bool frmInit::funOpenMeet(const QString& path, const QString& nn, const QString& caption)
{
    gstrMeetNo = nn;
    gstrMDBPath = path;
    // A Jet file of the earlier Windows program cannot be opened as it is: it
    // is an older layout whose upgrade reads it.
    int check = kDBOlder;
    if (!maintenance::funIsJetMeet(path)) {
        if (!meetfiles::funOpen(path))
            return false;
        check = meetfiles::funCheck();
    }
    if (check == kDBUnusable) {
        // The check told the operator why; the meet stays closed.
        meetfiles::subClose();
        return false;
    }
    if (check == kDBOlder) {
        const int answer = ui::MsgBox(QStringLiteral("最新データベースではありません。最新データにアップデートしますか？"),
                                      ui::vbOKCancel | ui::vbInformation);
        // The meet is closed before the operator's answer is acted on, so the upgrade window works
        // on a closed file, and a cancel leaves nothing open.
        meetfiles::subClose();
        if (answer != ui::vbOK)
            return false;
        maintenance::gstrUpdMeetNo = nn;
        // The upgrade runs while its window is shown; then the meet is opened and checked again.
        QWidget* w = forms::showForm(QString::fromUtf8(maintenance::kFrmDBUpDate), forms::Show::Fresh);
        if (auto* f = dynamic_cast<frmDBUpDate*>(w))
            f->Start();
        // A Jet file still in place was not upgraded: the upgrade window said why.
        if (maintenance::funIsJetMeet(path) || !meetfiles::funOpen(path))
            return false;
        if (meetfiles::funCheck() != kDBCurrent) {
            meetfiles::subClose();
            return false;
        }
    }
    if (glngMainForm)
        glngMainForm->setCaption(caption);
    return true;
}

// Needs an item that is both current and selected. After a successful open the form hides. If
// GetMenuSet then fails, the form stays hidden with marluneKeepLoaded set, so frmMain::subShowInit
// shows it again without rebuilding the list. On success the mark is cleared and the form closes.
void frmInit::cmdSel_Click()
{
    ui::Hourglass hg;
    QListWidgetItem* it = lstList->currentItem();
    if (!it || !it->isSelected()) {
        ui::MsgBox(QStringLiteral("大会を選択してください。"), ui::vbOKOnly, QStringLiteral("大会選択"));
        return;
    }
    const QString folder = meetFolder();
    if (folder.isEmpty())
        return;
    const QString line = it->text();
    // For the line "07 …", nn is "07": it gives 7 for the path and keeps "07" for the caption.
    const QString nn = line.left(2);
    const QString path = meetfiles::funMeetPath(folder, nn.toInt());
    // mid(3) drops "07 ", chopped(21) drops the two 10-character dates and the ～, and trimmed
    // removes the blank padding of the 70-byte name.
    const QString name = line.mid(3).chopped(21).trimmed();
    const QString caption = funWindowTitle() + QStringLiteral("[") + name + QStringLiteral("] ファイルNo") + nn;
    if (!funOpenMeet(path, nn, caption))
        return;
    setProperty("marluneKeepLoaded", true);
    hide();
    if (!glngMainForm || !glngMainForm->GetMenuSet(true))
        return;
    setProperty("marluneKeepLoaded", QVariant());
    close();
}

// Finds the first unused number by walking the ascending rows while their numbers run 1, 2, 3 and
// so on. Rows 01, 02, 04 give n = 3. Marked unreadable lines count as taken, and with rows 01 to
// 99 present n reaches 100 and the request is refused.
void frmInit::cmdNew_Click()
{
    int n = 1;
    for (int k = 0; k < lstList->count(); ++k) {
        if (lstList->item(k)->text().left(2).toInt() != n)
            break;
        ++n;
    }
    if (n >= 100) {
        ui::MsgBox(QStringLiteral("これ以上大会は登録できません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
        return;
    }
    const QString folder = meetFolder();
    if (folder.isEmpty())
        return;
    const QString source = funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx"));
    if (funFileExist(source) != 1) {
        ui::MsgBox(QStringLiteral("オリジナルのMDBが見つかりません。コピーに失敗しました。"), ui::vbOKOnly,
                   QStringLiteral("[Warning]"));
        return;
    }
    // Another PC may have taken the number meanwhile: an existing file is
    // never replaced, the next free number is taken instead.
    QString target;
    // funCreateExclusive returns 1 when it created the file and a negative value on error. Any
    // other result means the number is taken, so the loop tries the next one.
    for (;; ++n) {
        if (n >= 100) {
            ui::MsgBox(QStringLiteral("これ以上大会は登録できません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            return;
        }
        target = meetfiles::funMeetPath(folder, n);
        QString err;
        const int r = meetfiles::funCreateExclusive(source, target, &err);
        if (r == 1)
            break;
        if (r < 0) {
            ShowErrBox(QStringLiteral("cmdNew_Click"), 0, err);
            return;
        }
    }
    const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    // The caption's brackets are empty because the new meet has no name yet.
    if (!funOpenMeet(target, nn, funWindowTitle() + QStringLiteral("[] ファイルNo") + nn))
        return;
    // Unlike cmdSel_Click there is no hide and no keep-loaded mark; the form closes only when the
    // menus were set.
    if (glngMainForm && glngMainForm->GetMenuSet(true))
        close();
}

// Returns silently when nothing is selected, unlike select. The folder is checked only after the
// operator confirms. On failure the error number and text come from funDeleteMeet; on success the
// list is rebuilt.
void frmInit::cmdDel_Click()
{
    QListWidgetItem* it = lstList->currentItem();
    if (!it || !it->isSelected())
        return;
    const QString line = it->text();
    const QString nn = line.left(2);
    const QString prompt = QStringLiteral("大会№") + nn + QStringLiteral("[") + line.mid(3) + QStringLiteral("]\n\n")
        + QStringLiteral("この大会を削除します。この処理を行うとこの大会データは全てなくなります。\n")
        + QStringLiteral("バックアップを取ってから実行してください。\n\nよろしいですか？\n");
    if (ui::MsgBox(prompt, ui::vbOKCancel, QStringLiteral("Information")) != ui::vbOK)
        return;
    const QString folder = meetFolder();
    if (folder.isEmpty())
        return;
    const QString path = meetfiles::funMeetPath(folder, nn.toInt());
    if (meetfiles::funIsOpen(path)) {
        // The open meet would vanish under every window that uses it.
        ui::MsgBox(QStringLiteral("この大会は使用中のため削除できません。"), ui::vbOKOnly | ui::vbExclamation,
                   QStringLiteral("[Warning]"));
        return;
    }
    int number = 0;
    QString err;
    if (!meetfiles::funDeleteMeet(path, &number, &err)) {
        ShowErrBox(QStringLiteral("cmdDel_Click"), number, err);
        return;
    }
    subButtons(funListUp());
}

void frmInit::cmdPath_Click()
{
    QString chosen;
    // A result of 0 from BrowseFolder is taken as a cancel.
    if (BrowseFolder(chosen, QString(), 0, QStringLiteral("データベースフォルダ選択"), nullptr, this) == 0)
        return;   // cancelled
    if (chosen.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("データベースフォルダを選択してください。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
        return;
    }
    const QString folder = chosen.trimmed();
    // cleanPath removes trailing separators and "." or ".." parts, so different spellings of the
    // application folder compare equal. Letter case is not folded.
    if (QDir::cleanPath(folder) == QDir::cleanPath(gstrAppPath)) {
        QApplication::beep();
        ui::MsgBox(QStringLiteral("バックアップ先を確認してください。Marlune内にはバックアップできません。"), ui::vbCritical);
        return;
    }
    // If the setting cannot be written, the list keeps showing the old folder.
    if (!shellini::writeText(QStringLiteral("Path"), QStringLiteral("Database"), folder))
        return;
    subButtons(funListUp());
}

void frmInit::cmdClose_Click()
{
    close();
}

// The F keys go through click(), so they take the same TrapErrors path as the mouse, and a
// disabled button ignores its key. All other keys get the default handling.
void frmInit::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F1: cmdSel->click(); return;
    case Qt::Key_F3: cmdNew->click(); return;
    case Qt::Key_F5: cmdDel->click(); return;
    case Qt::Key_F9: cmdPath->click(); return;
    case Qt::Key_F10: cmdClose->click(); return;
    default: QWidget::keyPressEvent(e);
    }
}
