// The main window's commands: what each menu item and tree node opens.
#include "shell/frmMain.h"

#include "core/app/appstate.h"
#include "core/app/childform.h"
#include "core/app/forms.h"
#include "platform/ui/msgbox.h"
#include "shell/frmInit.h"
#include "core/text/errbox.h"
#include "core/db/dblock.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>
#include <exception>

namespace {


// The list of the open programme list window, whose rows the competition commands act on.
QTreeWidget* programmeList()
{
    QWidget* frmKSetGame = forms::findForm(QStringLiteral("frmKSetGame"));
    return frmKSetGame ? frmKSetGame->findChild<QTreeWidget*>(QStringLiteral("lstView")) : nullptr;
}

QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The editors that 初期ﾒﾆｭｰ closes first, in this order.
const char* const kEditors[] = {"frmSetPoolCon", "frmMasDantai", "frmMasShozoku",
                                "frmMasSensyu",  "frmMasTeam",   "frmMasProgram"};

} // namespace

void frmMain::TView1_DblClick()
{
    TrapErrors("TView1_DblClick", [this] {
        QTreeWidgetItem* it = m_TView1->currentItem();
        if (!it || it->isDisabled())
            return;
        runTreeKey(it->data(0, Qt::UserRole).toString());
    });
}

bool frmMain::runTreeKey(const QString& key)
{
    for (const auto& c : m_commands) {
        if (!c.treeKey.isEmpty() && c.treeKey == key) {
            if (QAction* a = action(c.item); a && !a->isEnabled())
                return false;
            c.handler();
            return true;
        }
    }
    return false;
}

void frmMain::openPlain(const QString& form)
{
    forms::showForm(form, forms::Show::Front);
}

bool frmMain::funGameProgram()
{
    if (forms::findForm(QStringLiteral("frmKSetGame")))
        return true;
    forms::showForm(QStringLiteral("frmKSetGame"), forms::Show::Front);
    return false;
}

void frmMain::mnuKSetGame_Click()
{
    TrapErrors("mnuKSetGame_Click", [this] {
        if (!funGameProgram())
            return;
        // Closed and shown again freshly loaded; a line-up window that keeps
        // its changes may refuse, and the open list then comes to the front.
        if (QWidget* open = forms::findForm(QStringLiteral("frmKSetGame")))
            forms::closeForm(open);
        QApplication::processEvents();
        forms::showForm(QStringLiteral("frmKSetGame"), forms::Show::Front);
    });
}

void frmMain::mnuKSetEntryList_Click()
{
    TrapErrors("mnuKSetEntryList_Click", [this] {
        if (!funGameProgram())
            return;
        forms::showForm(QStringLiteral("frmKSetEntryList"), forms::Show::New);
    });
}

void frmMain::mnuKSetOrder_Click()
{
    TrapErrors("mnuKSetOrder_Click", [this] {
        if (!funGameProgram())
            return;
        QTreeWidget* lst = programmeList();
        if (!lst || lst->topLevelItemCount() == 0) {
            ui::MsgBox(QStringLiteral("プログラム登録を行ってください。"), ui::vbInformation);
            return;
        }
        forms::showForm(QStringLiteral("frmKSetOrder"), forms::Show::New);
    });
}

void frmMain::mnuKSetYHan_Click()
{
    TrapErrors("mnuKSetYHan_Click", [this] {
        if (!funGameProgram())
            return;
        QTreeWidget* lst = programmeList();
        const QList<QTreeWidgetItem*> picked = lst ? lst->selectedItems() : QList<QTreeWidgetItem*>();
        int foreign = 0;
        for (QTreeWidgetItem* it : picked) {
            const QString round = trimRight(it->text(5));
            if (round != QStringLiteral("予選") && round != QStringLiteral("タイム決勝"))
                ++foreign;
        }
        if (picked.isEmpty()) {
            ui::MsgBox(QStringLiteral("班組するﾌﾟﾛｸﾞﾗﾑを選択してください。"), ui::vbOKOnly, QStringLiteral("Warning"));
            return;
        }
        if (foreign > 0) {
            ui::MsgBox(QStringLiteral("「予選」と「タイム決勝」のみ選択することが出来ます。"), ui::vbOKOnly,
                       QStringLiteral("Warning"));
            return;
        }
        forms::showForm(QStringLiteral("frmSetHan"), forms::Show::Front);
    });
}

void frmMain::mnuKSetHan_Click()
{
    TrapErrors("mnuKSetHan_Click", [this] {
        if (!funGameProgram())
            return;
        QTreeWidget* lst = programmeList();
        if (!lst || lst->selectedItems().size() != 1) {
            ui::MsgBox(QStringLiteral("決勝班組するﾌﾟﾛｸﾞﾗﾑを１つ選択してください。"), ui::vbOKOnly,
                       QStringLiteral("Warning"));
            return;
        }
        QTreeWidgetItem* cur = lst->currentItem();
        const QString round = cur ? cur->text(5).trimmed() : QString();
        static const QStringList finals = {QStringLiteral("予選"), QStringLiteral("準決勝"), QStringLiteral("決勝"),
                                           QStringLiteral("Ａ決勝"), QStringLiteral("Ｂ決勝")};
        if (!finals.contains(round)) {
            ui::MsgBox(QStringLiteral("選択された予決は決勝班組することは出来ません。"), ui::vbOKOnly,
                       QStringLiteral("Warning"));
            return;
        }
        forms::showForm(QStringLiteral("frmKSetHan"), forms::Show::Fresh);
    });
}

void frmMain::mnuPrintKyogi_Click()
{
    if (!forms::findForm(QStringLiteral("frmKSetGame")))
        forms::showForm(QStringLiteral("frmKSetGame"), forms::Show::Shown);
    forms::showForm(QStringLiteral("frmPrintKyogi"), forms::Show::Shown);
}

void frmMain::mnuSetWrite_Click()
{
    if (ui::MsgBox(QStringLiteral("書込み情報の初期化を行います。よろしいですか？"), ui::vbYesNo | ui::vbInformation,
                   QStringLiteral("データ管理情報初期化")) != ui::vbYes)
        return;
    Access_Table_DELETE();
}

bool frmMain::funCloseEditors()
{
    // Each editor closes with its own question; a flag still set afterwards
    // (cancelled, or a save that failed) ends the command there.
    auto stillEdited = [](QWidget* form, auto flagged) {
        QPointer<QWidget> w = form;
        forms::closeForm(w);
        auto* f = w ? dynamic_cast<IChildForm*>(w.data()) : nullptr;
        return f && flagged(f);
    };
    for (const char* name : kEditors)
        if (QWidget* w = forms::findForm(QString::fromUtf8(name));
            w && stillEdited(w, [](IChildForm* f) { return f->GetUPD() || f->GetEntryUPD(); }))
            return false;
    for (QWidget* order : forms::openForms(QStringLiteral("frmKSetOrder")))
        if (stillEdited(order, [](IChildForm* f) { return f->GetUPD() || f->GetHoketuUPD(); }))
            return false;
    return true;
}

bool frmMain::funCloseOthers()
{
    // The meet stays open behind the initial menu, and another meet may be
    // opened there: a window kept open with its edits (the operator cancelled
    // its question) would later save them into that other meet. So a refusal
    // ends the command here, with everything still open.
    for (QWidget* w : childForms())
        if (w != m_frmInit.data() && !closeChild(w))
            return false;
    return true;
}

void frmMain::mnuMenuInit_Click()
{
    TrapErrors("mnuMenuInit_Click", [this] {
        if (!funCloseEditors() || !funCloseOthers())
            return;
        if (!GetMenuSet(false))
            return;
        subShowInit();
    });
}

void frmMain::subLeaveMeet(const QString& form)
{
    // The editors' changed flags are tested here as 初期ﾒﾆｭｰ does, so that
    // leaving the meet for a backup or a restore loses no unsaved edit.
    if (!funCloseEditors() || !funCloseOthers())
        return;
    if (m_frmInit) {
        m_frmInit->setProperty("marluneKeepLoaded", QVariant());
        closeChild(m_frmInit);
        m_frmInit = nullptr;
    }
    if (!GetMenuSet(false))
        return;
    forms::showForm(form, forms::Show::Front);
}

void frmMain::mnuMenuBak_Click()
{
    TrapErrors("mnuMenuBak_Click", [this] { subLeaveMeet(QStringLiteral("frmDataBP")); });
}

void frmMain::mnuMenuConv_Click()
{
    TrapErrors("mnuMenuConv_Click", [this] { subLeaveMeet(QStringLiteral("frmDataConv")); });
}
