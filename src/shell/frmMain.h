#pragma once
// The main window: menus, tree menu, online tool bar, status bar, Edit menu
// and the commands that open the other windows.
#include "core/app/mainform.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class QLabel;
class QPushButton;
#include "shell/frmInit.h"

class frmMain : public QMainWindow, public IMainForm {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up: records the process-wide references, loads, leaves the meet
    // menus and shows the initial menu.
    void MDIForm_Initialize();
    void MDIForm_Load();

    // IMainForm
    QWidget* form() override { return this; }
    QString caption() const override;
    void setCaption(const QString& caption) override;
    bool GetMenuSet(bool bFlag) override;
    bool funMenuAttribute(QWidget* form) override;
    void setEditMenu(bool edit, bool copy, bool paste, bool insert, bool del, bool cut, bool insertCut) override;
    void popupEditMenu(const QPoint& globalPos) override;
    QMenu* mnuEdit() override { return m_mnuEdit; }
    QMenu* mnuKSet() override { return m_mnuKSet; }
    QLineEdit* txtEvNo() override { return m_txtEvNo; }
    QLineEdit* txtKumi() override { return m_txtKumi; }
    QComboBox* cmbProgLst() override { return m_cmbProgLst; }
    int16_t getProgListindex(const QString& sEvno) override;
    QStatusBar* sbStatusBar() override { return m_sbStatusBar; }
    int innerWidth() const override;
    int innerHeight() const override;
    void showChild(QWidget* w, bool bringToFront) override;
    QWidget* activeChild() const override;
    QList<QWidget*> childForms() const override;
    bool closeChild(QWidget* w) override;

    // Controls, by their names (tests drive them).
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    QTreeWidget* TView1() const { return m_TView1; }
    QWidget* picMenuBar() const { return m_picMenuBar; }
    QToolBar* tbOnlineBar() const { return m_tbOnlineBar; }
    QMdiArea* mdiArea() const { return m_mdi; }
    bool menuSetting() const { return m_blnMenu; }
    frmInit* initForm() const { return m_frmInit.data(); }

    // Tree menu: runs the command of the selected node's key.
    void TView1_DblClick();
    // Runs the command of a tree key (exact match); false for a key without one.
    bool runTreeKey(const QString& key);

    // Menu commands with checks.
    void mnuMenuInit_Click();
    void mnuMenuConv_Click();
    void mnuMenuBak_Click();
    void mnuMenuExit_Click();
    void mnuKSetGame_Click();
    void mnuKSetEntryList_Click();
    void mnuKSetOrder_Click();
    void mnuKSetYHan_Click();
    void mnuKSetHan_Click();
    void mnuPrintKyogi_Click();
    void mnuSetWrite_Click();

    // Tool bar.
    void Err_getProg_List();
    void SubOnlineStart();
    void tbOnlineBar_ButtonClick(const QString& key);

    // Edit menu commands.
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditInsert_Click();
    void mnuEditDelete_Click();
    void mnuEditCut_Click();
    void mnuEditInsert2_Click();
    void TView1_GotFocus();
    void TView1_LostFocus();

    // Re-reads which commands have a registered window.
    void subCommandStates();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    struct Command {
        QString item;     // menu item name
        QString treeKey;  // tree node key, empty when none
        QString form;     // window opened (empty for a special command)
        std::function<void()> handler;
    };

    void buildMenus();
    void buildTree();
    void buildToolBar();
    void buildCommands();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key = {});
    void openPlain(const QString& form);
    bool funGameProgram();
    bool funCloseEditors();
    // Closes every other child but the initial menu; false when one refused.
    bool funCloseOthers();
    void subLeaveMeet(const QString& form);
    void subShowInit();
    void subSubWindowActivated(QMdiSubWindow* sub);
    // Shows or hides the tree menu beside the client area, keeping the child
    // windows' buttons in view.
    void showMenuWindow(bool on);
    bool subExitQuestion();
    QMdiSubWindow* subWindowOf(QWidget* w) const;
    void txtEvNo_LostFocus();
    void cmbProgLst_Click(int index);

    QMdiArea* m_mdi = nullptr;
    QWidget* m_picMenuBar = nullptr;
    QTreeWidget* m_TView1 = nullptr;
    QToolBar* m_tbOnlineBar = nullptr;
    QStatusBar* m_sbStatusBar = nullptr;
    QLineEdit* m_txtEvNo = nullptr;
    QLineEdit* m_txtKumi = nullptr;
    QComboBox* m_cmbProgLst = nullptr;
    QLabel* m_lblOnline = nullptr;
    QMenu* m_mnuEdit = nullptr;
    QMenu* m_mnuKSet = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    std::vector<Command> m_commands;
    QPointer<frmInit> m_frmInit;
    bool m_blnMenu = false;       // [SYSTEM] MENU as read at load
    bool m_exitConfirmed = false;
    bool m_inResize = false;
};
