/*
 * Builds the dialog that chooses what the results summary shows: events moved between two lists,
 * how many places to show, and a class. The constructor lays out the controls in twips, wires the
 * buttons and F5/F10, reads the meet setting and loads every programme event into List1. The class
 * controls are hidden when the meet is not split by class. Running it opens the summary window,
 * which calls choice() on this dialog while it is being constructed, so the dialog's state at that
 * moment is what gets summarised.
 */
#include "exchange/summary/frmPrintSei.h"

#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "core/lists/lists.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "exchange/exchangeforms.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Names and places the widget in one expression and returns the same pointer, so each control is
// created, named and positioned on a single line.
template <class W>
W* place(W* w, const char* name, int l, int t, int wd, int h)
{
    w->setObjectName(QString::fromUtf8(name));
    ui::placeTwips(w, l, t, wd, h);
    return w;
}

} // namespace

frmPrintSei::frmPrintSei(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(exchange::kFrmPrintSei));
    setWindowTitle(QStringLiteral("成績一覧表印刷"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(6195), ui::twipsToPixels(6735) - ui::twipsToPixels(400));
    const QFont listFont = prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false);
    // Both lists share left edge, width and font; extended selection lets several events be picked
    // for one move.
    auto list = [&](const char* name, int t, int h) {
        auto* l = place(new QListWidget(this), name, 180, t, 5655, h);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setFont(listFont);
        return l;
    };
    auto button = [this](const char* name, const char* caption, int l, int t, int w, int h) {
        return place(new QPushButton(QString::fromUtf8(caption), this), name, l, t, w, h);
    };
    List1 = list("List1", 180, 1500);
    Command1 = button("Command1", "▼", 300, 1860, 1095, 375);
    Command2 = button("Command2", "▲", 1620, 1860, 1095, 375);
    Command3 = button("Command3", "▼▼", 3300, 1860, 1095, 375);
    Command4 = button("Command4", "▲▲", 4620, 1860, 1095, 375);
    List2 = list("List2", 2460, 1680);
    Label1 = place(new QLabel(QStringLiteral("表示順位"), this), "Label1", 300, 4620, 840, 300);
    CmbJuni = place(new QComboBox(this), "CmbJuni", 1140, 4620, 1455, 300);
    for (int k = 1; k <= 10; ++k)
        CmbJuni->addItem(k < 10 ? QStringLiteral("　") + QString(QChar(u'０' + k)) + QStringLiteral("位まで")
                                : QStringLiteral("１０位まで"));
    Label2 = place(new QLabel(QStringLiteral("クラス選択"), this), "Label2", 2700, 4380, 960, 300);
    cmbClass = place(new QComboBox(this), "cmbClass", 3660, 4380, 1935, 300);
    chkClass = place(new QCheckBox(QStringLiteral("クラス混在時個別指定をする"), this), "chkClass", 2700, 4860, 3105, 255);
    CmdExit = button("CmdExit", "実行(F5)", 2760, 5295, 1365, 510);
    CmdEnd = button("CmdEnd", "終了(F10)", 4470, 5295, 1365, 510);

    connect(Command1, &QPushButton::clicked, this, &frmPrintSei::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPrintSei::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmPrintSei::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmPrintSei::Command4_Click);
    connect(CmdExit, &QPushButton::clicked, this, &frmPrintSei::CmdExit_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmPrintSei::CmdEnd_Click);
    // Pressing an item enables only the buttons that move out of that list.
    connect(List1, &QListWidget::itemPressed, this, [this] { pressedIn(List1); });
    connect(List2, &QListWidget::itemPressed, this, [this] { pressedIn(List2); });
    // Returning true consumes F5 and F10 so they act only as the run and close buttons.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F5) {
            CmdExit_Click();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            CmdEnd_Click();
            return true;
        }
        return false;
    });

    // Form_Load
    CmbJuni->setCurrentIndex(0);
    // Returning false when the setting is missing skips the rest, leaving both lists and the class
    // combo empty.
    TrapErrors(QStringLiteral("frmPrintSei"), [this] {
        records::typGameSetting g;
        if (!records::funGetGameSetting(g)) {
            ui::MsgBox(QStringLiteral("DBが見つかりません"), ui::vbCritical);
            return false;
        }
        if (g.クラス分け) {
            // Each entry carries its class's number: the summary asks for the
            // class by number, whatever its place in the list.
            dao::Recordset r = gdbMeet.OpenRecordset(QStringLiteral("SELECT 番号, クラス名称 FROM クラス"), dao::dbOpenSnapshot);
            // The item's data is the class number and a Null name shows as empty text. choice()
            // sends the number, not the row position.
            for (; !r.IsEOF(); r.MoveNext())
                cmbClass->addItem(r.Value(1).isNull() ? QString() : r.Value(1).toString(), r.Value(0));
            // With no classes the combo has no current item, and choice() then leaves the class
            // unset.
            cmbClass->setCurrentIndex(cmbClass->count() > 0 ? 0 : -1);
        } else {
            Label2->hide();
            cmbClass->hide();
        }
        Lst_Load(List1);
        // Defaults the depth to index 2, that is "３位まで".
        CmbJuni->setCurrentIndex(2);
        return true;
    });
}

void frmPrintSei::Form_Activate() {}

// Compares by seiseki::itemIdentity rather than the full text, so two items that differ only in
// their running number still match.
bool frmPrintSei::funEventExists(QListWidget* list, const QString& item)
{
    const QString id = seiseki::itemIdentity(item);
    for (int i = 0; i < list->count(); ++i)
        if (seiseki::itemIdentity(list->item(i)->text()) == id)
            return true;
    return false;
}

// Both lists are emptied, then strokes are walked in mt1100 sort order. Each stroke's programme
// rows come finals first, then by distance ascending. An item whose identity is already in the
// target is skipped and does not use up a number, so numbering stays 1, 2, 3 with no gaps.
void frmPrintSei::Lst_Load(QListWidget* target)
{
    TrapErrors(QStringLiteral("Lst_Load"), [this, target] {
        List1->clear();
        List2->clear();
        int n = 1;
        dao::Recordset strokes = gdbMeet.OpenRecordset(QStringLiteral("SELECT sKind FROM mt1100 ORDER BY iSort"),
                                                       dao::dbOpenSnapshot);
        for (; !strokes.IsEOF(); strokes.MoveNext()) {
            dao::Recordset prog = gdbMeet.OpenRecordset(
                QStringLiteral("SELECT 種目, 距離, 予決 FROM プログラム WHERE 種目 = ? ORDER BY 予決 DESC, 距離 ASC"),
                dao::dbOpenSnapshot, dao::Params{strokes.Value(0)});
            for (; !prog.IsEOF(); prog.MoveNext()) {
                const QString item = seiseki::eventItem(n, prog.Value(0), prog.Value(1), prog.Value(2));
                if (funEventExists(target, item))
                    continue;
                target->addItem(item);
                ++n;
            }
        }
    });
}

void frmPrintSei::pressedIn(QListWidget* list)
{
    const bool first = list == List1;
    Command1->setEnabled(first);
    Command3->setEnabled(first);
    Command2->setEnabled(!first);
    Command4->setEnabled(!first);
}

void frmPrintSei::Command1_Click() { FuncKobru::subMoveList1To2(this); }
void frmPrintSei::Command2_Click() { FuncKobru::subMoveList2To1(this); }
// Reloading into List2 clears List1 first, so this moves every event down; Command4 does the
// reverse.
void frmPrintSei::Command3_Click() { Lst_Load(List2); }
void frmPrintSei::Command4_Click() { Lst_Load(List1); }

void frmPrintSei::CmdExit_Click()
{
    // Opening the summary with nothing chosen is refused here, before the summary window is
    // created.
    if (List2->count() == 0) {
        ui::MsgBox(QStringLiteral("表示対象競技がありません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
        return;
    }
    forms::showForm(QString::fromUtf8(exchange::kFrmSeisekiLst), forms::Show::Front);
}

void frmPrintSei::CmdEnd_Click()
{
    close();
}

seiseki::Choice frmPrintSei::choice() const
{
    seiseki::Choice c;
    for (int i = 0; i < List2->count(); ++i)
        c.items << List2->item(i)->text();
    c.depth = CmbJuni->currentIndex() + 1;
    // isVisibleTo(this) reflects only whether the meet setting hid the combo, regardless of
    // whether the dialog itself is shown; a hidden or empty combo leaves the class unset.
    if (cmbClass->isVisibleTo(this) && cmbClass->currentIndex() >= 0) {
        c.classNo = cmbClass->currentData().toInt();
        c.className = cmbClass->currentText();
    }
    c.perResultClass = chkClass->isChecked();
    return c;
}
