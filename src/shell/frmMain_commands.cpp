// The main window's commands: what each menu item and tree node opens.
#include "shell/frmMain.h"
#include "competition/competitionforms.h"
#include "maintenance/maintenanceforms.h"
#include "seeding/seedingforms.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "core/app/programmelist.h"
#include "platform/ui/msgbox.h"
#include "shell/frmInit.h"
#include "core/text/errbox.h"
#include "core/db/dblock.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>
#include <exception>

namespace {


// The open programme list, whose rows the competition commands act on.
IProgrammeList* programmeList()
{
    return forms::findOffer<IProgrammeList>();
}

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
    if (forms::findForm(QString::fromUtf8(competition::kFrmKSetGame)))
        return true;
    forms::showForm(QString::fromUtf8(competition::kFrmKSetGame), forms::Show::Front);
    return false;
}

void frmMain::mnuKSetGame_Click()
{
    TrapErrors("mnuKSetGame_Click", [this] {
        if (!funGameProgram())
            return;
        // Closed and shown again freshly loaded; a line-up window that keeps
        // its changes may refuse, and the open list then comes to the front.
        if (QWidget* open = forms::findForm(QString::fromUtf8(competition::kFrmKSetGame)))
            forms::closeForm(open);
        QApplication::processEvents();
        forms::showForm(QString::fromUtf8(competition::kFrmKSetGame), forms::Show::Front);
    });
}

void frmMain::mnuKSetEntryList_Click()
{
    TrapErrors("mnuKSetEntryList_Click", [this] {
        if (!funGameProgram())
            return;
        forms::showForm(QString::fromUtf8(competition::kFrmKSetEntryList), forms::Show::New);
    });
}

void frmMain::mnuKSetOrder_Click()
{
    TrapErrors("mnuKSetOrder_Click", [this] {
        if (!funGameProgram())
            return;
        IProgrammeList* lst = programmeList();
        if (!lst || lst->programmeCount() == 0) {
            ui::MsgBox(QStringLiteral("プログラム登録を行ってください。"), ui::vbInformation);
            return;
        }
        forms::showForm(QString::fromUtf8(competition::kFrmKSetOrder), forms::Show::New);
    });
}

void frmMain::mnuKSetYHan_Click()
{
    TrapErrors("mnuKSetYHan_Click", [this] {
        if (!funGameProgram())
            return;
        if (!funCheckHeatSeeding(programmeList()))
            return;
        forms::showForm(QString::fromUtf8(seeding::kFrmSetHan), forms::Show::Front);
    });
}

void frmMain::mnuKSetHan_Click()
{
    TrapErrors("mnuKSetHan_Click", [this] {
        if (!funGameProgram())
            return;
        if (!funCheckFinalSeeding(programmeList()))
            return;
        forms::showForm(QString::fromUtf8(seeding::kFrmKSetHan), forms::Show::Fresh);
    });
}

void frmMain::mnuPrintKyogi_Click()
{
    if (!forms::findForm(QString::fromUtf8(competition::kFrmKSetGame)))
        forms::showForm(QString::fromUtf8(competition::kFrmKSetGame), forms::Show::Shown);
    forms::showForm(QString::fromUtf8(competition::kFrmPrintKyogi), forms::Show::Shown);
}

void frmMain::mnuSetWrite_Click()
{
    if (ui::MsgBox(QStringLiteral("書込み情報の初期化を行います。よろしいですか？"), ui::vbYesNo | ui::vbInformation,
                   QStringLiteral("データ管理情報初期化")) != ui::vbYes)
        return;
    if (Access_Table_DELETE())
        ui::MsgBox(QStringLiteral("書込み情報を初期化しました。"), ui::vbInformation, QStringLiteral("データ管理情報初期化"));
}

bool frmMain::funCloseEditors()
{
    // Each editor that keeps changed flags closes with its own question, in
    // the order the editors declare; a flag still set afterwards (cancelled,
    // or a save that failed) ends the command there.
    for (const QString& name : formtraits::namesWithUnsaved()) {
        const formtraits::UnsavedFn unsaved = formtraits::find(name)->unsaved;
        for (QWidget* form : forms::openForms(name)) {
            QPointer<QWidget> w = form;
            forms::closeForm(w);
            if (w && unsaved(w))
                return false;
        }
    }
    return true;
}

bool frmMain::funCloseOthers()
{
    // The meet stays open behind the initial menu, and another meet may be
    // opened there: a window kept open with its edits (the operator cancelled
    // its question) would later save them into that other meet. So a refusal
    // ends the command here, with everything still open.
    // The programme list goes last: the windows opened from it may still ask,
    // and a cancelled question leaves the operator where he was.
    QList<QPointer<QWidget>> first, last;
    for (QWidget* w : childForms())
        if (w != m_frmInit.data())
            (dynamic_cast<IProgrammeList*>(w) ? last : first) << w;
    for (const QPointer<QWidget>& w : first + last)
        if (w && !closeChild(w))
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
    TrapErrors("mnuMenuBak_Click", [this] { subLeaveMeet(QString::fromUtf8(maintenance::kFrmDataBP)); });
}

void frmMain::mnuMenuConv_Click()
{
    TrapErrors("mnuMenuConv_Click", [this] { subLeaveMeet(QString::fromUtf8(maintenance::kFrmDataConv)); });
}
