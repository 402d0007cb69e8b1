/*
 * Builds and runs the main MDI window: the menu bar, a command tree in a panel on the left, the
 * client area of child windows, and the online tool bar. buildCommands records each command's menu
 * item name, tree key, form and handler in m_commands, and subCommandStates enables items and tree
 * nodes from that table according to whether their form is registered. GetMenuSet switches between
 * the state with no meet open (meet menus off, children closed) and the state with a meet open.
 * MDIForm_Initialize sets the globals, loads the settings and shows the initial menu. Child forms
 * are wrapped in MdiChild frames by showChild and found again through subWindowOf, childForms and
 * activeChild.
 */
#include "shell/frmMain.h"
#include "competition/competitionforms.h"
#include "exchange/exchangeforms.h"
#include "maintenance/maintenanceforms.h"
#include "masters/mastersforms.h"
#include "people/peopleforms.h"
#include "programme/programmeforms.h"
#include "seeding/seedingforms.h"
#include "settings/settingsforms.h"

#include "core/app/appstate.h"
#include "core/app/childform.h"
#include "core/app/forms.h"
#include "core/printer/printer.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "platform/ui/msgbox.h"
#include "shell/frmInit.h"
#include "shell/mdichild.h"
#include "shell/shellini.h"
#include "shell/editgrid.h"
#include "shell/version/frmhelpabout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <exception>

namespace {

// Converts twips to pixels at 15 twips per pixel, using integer division: tw(2835) = 189 and
// tw(615) = 41.
constexpr int tw(int twips) { return twips / 15; }

const QColor kNavy(0, 0, 128);

// Fills the pixmap with navy and draws three wavy lines at h/2 - h/5, h/2 and h/2 + h/5; for h =
// 37 these are y = 11, 18 and 25. Each 12-pixel wave is two quadratic halves, 4 pixels up and 4
// down. With `wide` set, the program name is drawn in bold white at half the height.
QPixmap drawLogo(int w, int h, bool wide)
{
    QPixmap pm(w, h);
    pm.fill(kNavy);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 200, 255), 2));
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        const int y = h / 2 + (i - 1) * h / 5;
        path.moveTo(2, y);
        for (int x = 2; x < w - 2; x += 12)
            path.quadTo(x + 3, y - 4, x + 6, y), path.quadTo(x + 9, y + 4, x + 12, y);
        p.drawPath(path);
    }
    if (wide) {
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(h / 2);
        p.setFont(f);
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Marlune"));
    }
    return pm;
}

} // namespace

// The tree panel has a fixed width on the left, and the client area takes all the remaining width
// through its stretch of 1.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // No pop-up of its own that could hide the tool bar behind the back of
    // the 表示 menu's check marks.
    setContextMenuPolicy(Qt::NoContextMenu);

    auto* central = new QWidget(this);
    auto* lay = new QHBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    m_picMenuBar = new QWidget(central);
    m_picMenuBar->setObjectName(QStringLiteral("picMenuBar"));
    m_picMenuBar->setFixedWidth(tw(2835));
    m_TView1 = new QTreeWidget(m_picMenuBar);
    m_TView1->setObjectName(QStringLiteral("TView1"));
    m_TView1->setHeaderHidden(true);
    // The height of 200 is only provisional: eventFilter sets the tree's height from the panel
    // height whenever the panel is resized.
    m_TView1->setGeometry(tw(120), tw(120), tw(2535), 200);
    m_TView1->installEventFilter(this);
    m_picMenuBar->installEventFilter(this);
    connect(m_TView1, &QTreeWidget::itemDoubleClicked, this, [this] { TView1_DblClick(); });

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(kNavy);
    // Closing the front window brings back the one that was in front before it.
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Closing the maximised preview must not maximise the window behind it:
    // most windows have a fixed size and would float in an empty frame.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A window reaching past the client area (a small screen, a main window
    // made smaller) can still be scrolled into view, its buttons included.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each activation is passed on to the child form's Form_Activate by subSubWindowActivated.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::subSubWindowActivated);

    lay->addWidget(m_picMenuBar);
    lay->addWidget(m_mdi, 1);
    setCentralWidget(central);

    m_sbStatusBar = new QStatusBar(this);
    m_sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(m_sbStatusBar);

    // This order is required: buildMenus connects the Window menu to m_mdi, so the area must exist
    // first, and buildCommands looks actions up by name, so it must follow buildMenus.
    buildMenus();
    buildToolBar();
    buildCommands();
    editgrid::installEditMenuHandler();
}

// Each global is cleared only while it still points at this window or its status bar, so pointers
// that already refer to another object are left alone.
frmMain::~frmMain()
{
    // Child frames closing while the window goes would reach a half-destroyed frmMain.
    disconnect(m_mdi, nullptr, this, nullptr);
    if (glngMainForm == this)
        glngMainForm = nullptr;
    if (gobjStatusBar == m_sbStatusBar)
        gobjStatusBar = nullptr;
}

// Registers the action under its object name so that action() can find it; a repeated name
// replaces the earlier entry in m_actions. Shortcuts are application-wide, so Ctrl+C and the other
// keys work while the focus is inside a child window.
QAction* frmMain::addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    m_actions.insert(name, a);
    return a;
}

void frmMain::buildMenus()
{
    // Menus are also registered by object name, because GetMenuSet enables and disables them
    // through menu().
    auto top = [this](const QString& name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        m_menus.insert(name, m);
        return m;
    };
    QMenu* m = top(QStringLiteral("mnuMenu"), QStringLiteral("ﾒﾆｭｰ(&I)"));
    addItem(m, QStringLiteral("mnuMenuInit"), QStringLiteral("初期ﾒﾆｭｰ(&M)..."));
    m->addSeparator();
    addItem(m, QStringLiteral("mnuMenuConv"), QStringLiteral("レストア・コンバート(&C)"));
    m->addSeparator();
    addItem(m, QStringLiteral("mnuMenuBak"), QStringLiteral("バックアップ(&B)"));
    m->addSeparator();
    m->addSeparator();
    addItem(m, QStringLiteral("mnuMenuExit"), QStringLiteral("終了(&X)"));

    m_mnuEdit = top(QStringLiteral("mnuEdit"), QStringLiteral("編集(&E)"));
    addItem(m_mnuEdit, QStringLiteral("mnuEditCopy"), QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(m_mnuEdit, QStringLiteral("mnuEditPaste"), QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V));
    m_mnuEdit->addSeparator();
    addItem(m_mnuEdit, QStringLiteral("mnuEditInsert"), QStringLiteral("挿入(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I));
    addItem(m_mnuEdit, QStringLiteral("mnuEditDelete"), QStringLiteral("削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D));
    m_mnuEdit->addSeparator();
    addItem(m_mnuEdit, QStringLiteral("mnuEditCut"), QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    // The cut-row insert item starts disabled; nothing in this file enables it.
    addItem(m_mnuEdit, QStringLiteral("mnuEditInsert2"), QStringLiteral("切り取った行の挿入(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A))
        ->setEnabled(false);
    connect(action("mnuEditCopy"), &QAction::triggered, this, &frmMain::mnuEditCopy_Click);
    connect(action("mnuEditPaste"), &QAction::triggered, this, &frmMain::mnuEditPaste_Click);
    connect(action("mnuEditInsert"), &QAction::triggered, this, &frmMain::mnuEditInsert_Click);
    connect(action("mnuEditDelete"), &QAction::triggered, this, &frmMain::mnuEditDelete_Click);
    connect(action("mnuEditCut"), &QAction::triggered, this, &frmMain::mnuEditCut_Click);
    connect(action("mnuEditInsert2"), &QAction::triggered, this, &frmMain::mnuEditInsert2_Click);

    m = top(QStringLiteral("mnuView"), QStringLiteral("表示(&V)"));
    // The three bars start visible, so their items start checked to match.
    for (auto [name, caption] : {std::pair{"mnuViewStatusBar", "ｽﾃｰﾀｽ ﾊﾞｰ(&B)"},
                                 std::pair{"mnuViewMenuWindow", "ﾒﾆｭｰ ｳｲﾝﾄﾞｳ(&M)"},
                                 std::pair{"mnuViewOnlineBer", "ｵﾝﾗｲﾝ　ﾂｰﾙ　ﾊﾞｰ(&O)"}}) {
        QAction* a = addItem(m, QString::fromUtf8(name), QString::fromUtf8(caption));
        a->setCheckable(true);
        a->setChecked(true);
    }
    // Each toggle inverts its check and shows its bar exactly when checked.
    connect(action("mnuViewStatusBar"), &QAction::triggered, this,
            [this](bool on) { m_sbStatusBar->setVisible(on); });
    connect(action("mnuViewMenuWindow"), &QAction::triggered, this, [this](bool on) {
        // The choice stays through the initial menu and is what exit writes.
        m_blnMenu = on;
        showMenuWindow(on);
    });
    connect(action("mnuViewOnlineBer"), &QAction::triggered, this,
            [this](bool on) { m_tbOnlineBar->setVisible(on); });

    m = top(QStringLiteral("mnuSet"), QStringLiteral("設定管理(&S)"));
    addItem(m, QStringLiteral("mnuSetTaikai"), QStringLiteral("大会条件(&T)..."));
    addItem(m, QStringLiteral("mnuSetCourse"), QStringLiteral("ｺｰｽ条件(&C)..."));
    addItem(m, QStringLiteral("mnuSetNew"), QStringLiteral("新記録条件(&N)"));
    addItem(m, QStringLiteral("mnuSetPrint"), QStringLiteral("帳票条件(&R)..."));

    m = top(QStringLiteral("mnuMas"), QStringLiteral("ﾏｽﾀ管理(&M)"));
    addItem(m, QStringLiteral("mnuMasProgram"), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ登録(&P)..."));
    addItem(m, QStringLiteral("mnuSetProgTime"), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定(&T)..."));
    addItem(m, QStringLiteral("mnuMasNewRec"), QStringLiteral("新記録登録(&N)..."));
    addItem(m, QStringLiteral("mnuMasSensyuKo"), QStringLiteral("選手個人登録(&K)..."));
    addItem(m, QStringLiteral("mnuMasSensyu"), QStringLiteral("選手一覧登録(&I)..."));
    addItem(m, QStringLiteral("mnuMasTeam"), QStringLiteral("ﾘﾚｰﾁｰﾑ登録(&G)..."));
    addItem(m, QStringLiteral("mnuMasShozoku"), QStringLiteral("所属名登録(&S)..."));
    addItem(m, QStringLiteral("mnuMasDantai"), QStringLiteral("地域団体名登録(&D)..."));
    addItem(m, QStringLiteral("mnuMasDantai2"), QStringLiteral("加盟団体名登録(&M)..."));
    addItem(m, QStringLiteral("mnuSetPoolCon"), QStringLiteral("ﾌﾟｰﾙｺﾝﾃﾞｨｼｮﾝ(&C)..."));

    m_mnuKSet = top(QStringLiteral("mnuKSet"), QStringLiteral("競技処理(&K)"));
    addItem(m_mnuKSet, QStringLiteral("mnuKSetGame"), QStringLiteral("プログラム一覧表示(&P)..."));
    addItem(m_mnuKSet, QStringLiteral("mnuKSetEntryList"), QStringLiteral("ｴﾝﾄﾘｰ一覧表示(&L)..."));
    addItem(m_mnuKSet, QStringLiteral("mnuKSetOrder"), QStringLiteral("ｴﾝﾄﾘｰｵｰﾀﾞｰ登録(&O)..."));
    addItem(m_mnuKSet, QStringLiteral("mnuKSetYHan"), QStringLiteral("予選班組(&H)..."));
    addItem(m_mnuKSet, QStringLiteral("mnuKSetHan"), QStringLiteral("決勝班組(&W)..."));
    addItem(m_mnuKSet, QStringLiteral("mnuPrintKyogi"), QStringLiteral("競技印刷(&R)"));

    m = top(QStringLiteral("mnuPrint"), QStringLiteral("帳票(&T)"));
    addItem(m, QStringLiteral("mnuPrintSei"), QStringLiteral("成績一覧表印刷(&I)..."));

    m = top(QStringLiteral("mnuData"), QStringLiteral("ﾃﾞｰﾀ(&D)"));
    addItem(m, QStringLiteral("mnuDataInit"), QStringLiteral("データ初期化(&I)"));
    addItem(m, QStringLiteral("mnuDataInport"), QStringLiteral("VEKSYS・CSV取込(&P)..."));
    addItem(m, QStringLiteral("mnuDataExport"), QStringLiteral("基本情報入出力(&X)"));
    addItem(m, QStringLiteral("mnuDataSysCopy"), QStringLiteral("ｼｽﾃﾑ間転送[複製作成](&C)..."));
    addItem(m, QStringLiteral("mnuDataSysRest"), QStringLiteral("ｼｽﾃﾑ間転送[復元](&R)..."));
    addItem(m, QStringLiteral("mnuDataStd"), QStringLiteral("標準記録突破者出力(&H)..."));
    addItem(m, QStringLiteral("mnuDataJPNSYS"), QStringLiteral("JPNSYS報告書作成(&J)..."));

    m = top(QStringLiteral("mnuWindow"), QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    connect(addItem(m, QStringLiteral("mnuWindowCascade"), QStringLiteral("重ねて表示(&C)")), &QAction::triggered,
            m_mdi, &QMdiArea::cascadeSubWindows);
    // Tiled windows share the client area in equal strips: one above the other, or side by side.
    auto tile = [this](Qt::Orientation strips) {
        const auto subs = m_mdi->subWindowList();
        if (subs.isEmpty())
            return;
        const QSize area = m_mdi->viewport()->size();
        const bool rows = strips == Qt::Vertical;
        const int step = (rows ? area.height() : area.width()) / subs.size();
        int at = 0;
        for (auto* s : subs) {
            // showNormal comes first so that a maximised or minimised window can take its strip's
            // geometry.
            s->showNormal();
            const QRect strip = rows ? QRect(0, at, area.width(), step) : QRect(at, 0, step, area.height());
            // A window of fixed size keeps it and moves to its strip; stretched,
            // its controls would float in an empty frame.
            const QWidget* w = s->widget();
            if (w && w->minimumSize() == w->maximumSize())
                s->move(strip.topLeft());
            else
                s->setGeometry(strip);
            at += step;
        }
    };
    // Qt::Vertical stacks the strips one above the other (上下); Qt::Horizontal places them side by
    // side (左右).
    connect(addItem(m, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("上下に並べて表示(&H)")),
            &QAction::triggered, this, [tile] { tile(Qt::Vertical); });
    connect(addItem(m, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("左右に並べて表示(&V)")),
            &QAction::triggered, this, [tile] { tile(Qt::Horizontal); });
    connect(addItem(m, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("ｱｲｺﾝの整列(&A)")),
            &QAction::triggered, this, [this] {
                // Minimised windows in a row along the bottom edge.
                int x = 0;
                for (auto* s : m_mdi->subWindowList()) {
                    if (!s->isMinimized())
                        continue;
                    // Each minimised frame sits flush with the bottom edge, from left to right by
                    // its own width. Windows that are not minimised take no room in the row.
                    s->move(x, m_mdi->viewport()->height() - s->height());
                    x += s->width();
                }
            });
    m->addSeparator();
    // The list of open child windows follows the arrangement items.
    connect(m, &QMenu::aboutToShow, this, [this, m] {
        // Entries from the previous opening are found by their windowEntry property and removed
        // before the list is rebuilt, so entries do not pile up. deleteLater puts the deletion off
        // until the current event has been handled.
        for (QAction* a : m->actions())
            if (a->property("windowEntry").toBool())
                m->removeAction(a), a->deleteLater();
        int n = 1;
        for (auto* s : m_mdi->subWindowList()) {
            // Entries are numbered from 1, with the digit as the mnemonic. The active window's
            // entry is checked, and choosing an entry activates its window.
            QAction* a = m->addAction(QStringLiteral("&%1 %2").arg(n++).arg(s->windowTitle()));
            a->setProperty("windowEntry", true);
            a->setCheckable(true);
            a->setChecked(s == m_mdi->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, s] { m_mdi->setActiveSubWindow(s); });
        }
    });

    m = top(QStringLiteral("mnuLocalSet"), QStringLiteral("設定(&X)"));
    addItem(m, QStringLiteral("mnuSetPeinter"), QStringLiteral("プリンタの設定(&U)"));
    m->addSeparator();
    addItem(m, QStringLiteral("mnuSetWrite"), QStringLiteral("書込み情報初期化(&W)"));

    m = top(QStringLiteral("mnuHelp"), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    addItem(m, QStringLiteral("mnuHelpContents"), QStringLiteral("ヘルプ表示(&H)"));
    addItem(m, QStringLiteral("mnuHelpAbout"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));

    // These four items are connected here; the other commands get their handlers from
    // buildCommands.
    connect(action("mnuMenuInit"), &QAction::triggered, this, &frmMain::mnuMenuInit_Click);
    connect(action("mnuMenuConv"), &QAction::triggered, this, &frmMain::mnuMenuConv_Click);
    connect(action("mnuMenuBak"), &QAction::triggered, this, &frmMain::mnuMenuBak_Click);
    connect(action("mnuMenuExit"), &QAction::triggered, this, &frmMain::mnuMenuExit_Click);
}

// Creates all the top-level nodes first and their children in a second pass, with each node
// carrying its key in UserRole. subCommandStates matches these keys against the tree keys in
// m_commands, so a child key missing there (for example, if "KSetPrintKyogi" were spelt
// differently in buildCommands) leaves that node disabled.
void frmMain::buildTree()
{
    m_TView1->clear();
    struct Node { const char* key; const char* text; };
    const std::vector<std::pair<Node, std::vector<Node>>> tree = {
        {{"Set", "設定管理"},
         {{"SetTaikai", "大会条件"}, {"SetCourse", "ｺｰｽ条件"}, {"SetNew", "新記録条件"}, {"SetPrint", "帳票条件"}}},
        {{"Mas", "ﾏｽﾀ管理"},
         {{"MasProgram", "ﾌﾟﾛｸﾞﾗﾑ登録"}, {"SetProgTime", "ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定"}, {"MasNewRec", "新記録登録"},
          {"MasSensyuKo", "選手個人登録"}, {"MasSensyu", "選手一覧登録"}, {"MasTeam", "ﾘﾚｰﾁｰﾑ登録"},
          {"MasShozoku", "所属名登録"}, {"MasDantai", "地域団体名登録"}, {"MasDantai2", "加盟団体名登録"},
          {"SetPoolCon", "ﾌﾟｰﾙｺﾝﾃﾞｨｼｮﾝ"}}},
        {{"KSet", "競技処理"},
         {{"KSetGame", "ﾌﾟﾛｸﾞﾗﾑ一覧表示"}, {"KSetEntryList", "ｴﾝﾄﾘｰ一覧表示"}, {"KSetOrder", "ｴﾝﾄﾘｰｵｰﾀﾞｰ登録"},
          {"KSetYHan", "予選班組"}, {"KSetHan", "決勝班組"}, {"KSetPrintKyogi", "競技印刷"}}},
        {{"Print", "帳票"}, {{"PrintSei", "成績一覧表印刷"}}},
        {{"Data", "ﾃﾞｰﾀ"},
         {{"DataInit", "データ初期化"}, {"DataInport", "VEKSYS・CSV取込"}, {"DataExport", "基本情報入出力"},
          {"DataSysCopy", "ｼｽﾃﾑ間転送[複製作成]"}, {"DataSysRest", "ｼｽﾃﾑ間転送[復元]"},
          {"DataStd", "標準記録突破者出力"}, {"DataJPNSYS", "JPNSYS報告書作成"}}},
    };
    std::vector<QTreeWidgetItem*> roots;
    for (const auto& [root, children] : tree) {
        auto* r = new QTreeWidgetItem(m_TView1, {QString::fromUtf8(root.text)});
        r->setData(0, Qt::UserRole, QString::fromUtf8(root.key));
        roots.push_back(r);
    }
    for (size_t i = 0; i < tree.size(); ++i)
        for (const auto& c : tree[i].second) {
            auto* it = new QTreeWidgetItem(roots[i], {QString::fromUtf8(c.text)});
            it->setData(0, Qt::UserRole, QString::fromUtf8(c.key));
        }
    for (auto* r : roots)
        r->setExpanded(true);
}

// The bar has a fixed height of 615 twips (41 px), and each panel is 4 pixels lower. From left to
// right it holds two logos, the event and heat boxes, the online message with the programme list,
// and the capture button. The event filters installed at the end pass focus changes and keys to
// eventFilter.
void frmMain::buildToolBar()
{
    m_tbOnlineBar = new QToolBar(this);
    m_tbOnlineBar->setObjectName(QStringLiteral("tbOnlineBar"));
    m_tbOnlineBar->setMovable(false);
    m_tbOnlineBar->setFloatable(false);
    m_tbOnlineBar->setFixedHeight(tw(615));
    addToolBar(Qt::TopToolBarArea, m_tbOnlineBar);

    auto* picTovra = new QLabel(m_tbOnlineBar);
    picTovra->setObjectName(QStringLiteral("picTovra"));
    picTovra->setFixedSize(tw(620), tw(615) - 4);
    picTovra->setPixmap(drawLogo(picTovra->width(), picTovra->height(), false));
    m_tbOnlineBar->addWidget(picTovra);

    auto* picTOVRA2 = new QLabel(m_tbOnlineBar);
    picTOVRA2->setObjectName(QStringLiteral("picTOVRA2"));
    picTOVRA2->setFixedSize(tw(2010), tw(615) - 4);
    picTOVRA2->setPixmap(drawLogo(picTOVRA2->width(), picTOVRA2->height(), true));
    m_tbOnlineBar->addWidget(picTOVRA2);

    auto* picOnline = new QWidget(m_tbOnlineBar);
    picOnline->setObjectName(QStringLiteral("picOnline"));
    picOnline->setFixedSize(tw(3750), tw(615) - 4);
    QFont pg(QStringLiteral("IPAPGothic"));
    pg.setPointSizeF(15.75);
    pg.setBold(true);
    QFont g(QStringLiteral("IPAGothic"));
    g.setPointSizeF(20.25);
    auto* lblEvNo = new QLabel(QStringLiteral("競技No."), picOnline);
    lblEvNo->setObjectName(QStringLiteral("lblEvNo"));
    lblEvNo->setFont(pg);
    lblEvNo->move(tw(90), tw(90) - 4);
    lblEvNo->adjustSize();
    m_txtEvNo = new QLineEdit(picOnline);
    m_txtEvNo->setObjectName(QStringLiteral("txtEvNo"));
    // The event number takes up to 3 characters and the heat up to 2.
    m_txtEvNo->setMaxLength(3);
    m_txtEvNo->setAlignment(Qt::AlignRight);
    m_txtEvNo->setFont(g);
    m_txtEvNo->setGeometry(tw(1320), 0, tw(855), tw(540) - 4);
    auto* label1 = new QLabel(QStringLiteral("－"), picOnline);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont gb = g;
    gb.setBold(true);
    label1->setFont(gb);
    label1->move(tw(2160), tw(120) - 8);
    label1->adjustSize();
    m_txtKumi = new QLineEdit(picOnline);
    m_txtKumi->setObjectName(QStringLiteral("txtKumi"));
    m_txtKumi->setMaxLength(2);
    m_txtKumi->setAlignment(Qt::AlignRight);
    m_txtKumi->setFont(g);
    m_txtKumi->setGeometry(tw(2640), 0, tw(615), tw(540) - 4);
    auto* lblKumi = new QLabel(QStringLiteral("組"), picOnline);
    lblKumi->setObjectName(QStringLiteral("lblKumi"));
    lblKumi->setFont(pg);
    lblKumi->move(tw(3330), tw(120) - 4);
    lblKumi->adjustSize();
    m_tbOnlineBar->addWidget(picOnline);

    auto* picOnlineMessage = new QWidget(m_tbOnlineBar);
    picOnlineMessage->setObjectName(QStringLiteral("picOnlineMessage"));
    picOnlineMessage->setFixedSize(tw(4000), tw(615) - 4);
    m_lblOnline = new QLabel(QStringLiteral("オフライン"), picOnlineMessage);
    m_lblOnline->setObjectName(QStringLiteral("lblOnline"));
    m_lblOnline->move(0, 0);
    m_cmbProgLst = new QComboBox(picOnlineMessage);
    m_cmbProgLst->setObjectName(QStringLiteral("cmbProgLst"));
    m_cmbProgLst->setEditable(false);
    QFont mono(QStringLiteral("IPAGothic"));
    mono.setPointSizeF(8.25);
    m_cmbProgLst->setFont(mono);
    m_cmbProgLst->setStyleSheet(QStringLiteral("QComboBox { background: white; color: black; }"));
    // The list sits at the bottom of its panel, the label above it.
    m_cmbProgLst->setGeometry(0, picOnlineMessage->height() - m_cmbProgLst->sizeHint().height(),
                              picOnlineMessage->width(), m_cmbProgLst->sizeHint().height());
    m_tbOnlineBar->addWidget(picOnlineMessage);

    auto* torikomi = new QToolButton(m_tbOnlineBar);
    torikomi->setObjectName(QStringLiteral("取込"));
    torikomi->setText(QStringLiteral("記録入力"));
    // The capture button shows a start mark beside its caption (the bar is too low for one above it).
    torikomi->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    torikomi->setIconSize(QSize(16, 16));
    torikomi->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tbOnlineBar->addWidget(torikomi);
    connect(torikomi, &QToolButton::clicked, this, [this] { tbOnlineBar_ButtonClick(QStringLiteral("取込")); });

    m_txtEvNo->installEventFilter(this);
    m_txtKumi->installEventFilter(this);
    m_cmbProgLst->installEventFilter(this);
    connect(m_cmbProgLst, &QComboBox::currentIndexChanged, this, &frmMain::cmbProgLst_Click);
}

// Each entry holds the menu item name, the tree key, the form name and the handler. plain entries
// open their form through openPlain; special entries carry their own handler. An entry with an
// empty form name is enabled whatever is registered, and one with an empty tree key has no tree
// node.
void frmMain::buildCommands()
{
    auto plain = [this](const char* item, const char* key, const char* form) {
        const QString f = QString::fromUtf8(form);
        m_commands.push_back({QString::fromUtf8(item), QString::fromUtf8(key), f, [this, f] { openPlain(f); }});
    };
    auto special = [this](const char* item, const char* key, const char* form, std::function<void()> fn) {
        m_commands.push_back({QString::fromUtf8(item), QString::fromUtf8(key), QString::fromUtf8(form), std::move(fn)});
    };
    plain("mnuSetTaikai", "SetTaikai", settings::kFrmSetTaikai);
    plain("mnuSetCourse", "SetCourse", settings::kFrmSetCourse);
    plain("mnuSetNew", "SetNew", masters::kFrmSetNew);
    plain("mnuSetPrint", "SetPrint", settings::kFrmSetPrint);
    plain("mnuMasProgram", "MasProgram", programme::kFrmMasProgram);
    plain("mnuSetProgTime", "SetProgTime", programme::kFrmSetProgTime);
    plain("mnuMasNewRec", "MasNewRec", masters::kFrmMasNewRec);
    plain("mnuMasSensyuKo", "MasSensyuKo", people::kFrmMasSensyuKo);
    plain("mnuMasSensyu", "MasSensyu", people::kFrmMasSensyu);
    plain("mnuMasTeam", "MasTeam", people::kFrmMasTeam);
    plain("mnuMasShozoku", "MasShozoku", masters::kFrmMasShozoku);
    plain("mnuMasDantai", "MasDantai", masters::kFrmMasDantai);
    plain("mnuMasDantai2", "MasDantai2", masters::kFrmMasDantai2);
    plain("mnuSetPoolCon", "SetPoolCon", masters::kFrmSetPoolCon);
    special("mnuKSetGame", "KSetGame", competition::kFrmKSetGame, [this] { mnuKSetGame_Click(); });
    special("mnuKSetEntryList", "KSetEntryList", competition::kFrmKSetEntryList, [this] { mnuKSetEntryList_Click(); });
    special("mnuKSetOrder", "KSetOrder", competition::kFrmKSetOrder, [this] { mnuKSetOrder_Click(); });
    special("mnuKSetYHan", "KSetYHan", seeding::kFrmSetHan, [this] { mnuKSetYHan_Click(); });
    special("mnuKSetHan", "KSetHan", seeding::kFrmKSetHan, [this] { mnuKSetHan_Click(); });
    special("mnuPrintKyogi", "KSetPrintKyogi", competition::kFrmPrintKyogi, [this] { mnuPrintKyogi_Click(); });
    plain("mnuPrintSei", "PrintSei", exchange::kFrmPrintSei);
    plain("mnuDataInit", "DataInit", maintenance::kFrmDataInit);
    plain("mnuDataInport", "DataInport", exchange::kFrmDataInport);
    plain("mnuDataExport", "DataExport", exchange::kFrmDataExport);
    special("mnuDataSysCopy", "DataSysCopy", exchange::kFrmDataSysCopy,
            [] { forms::showForm(QString::fromUtf8(exchange::kFrmDataSysCopy), forms::Show::Modal); });
    special("mnuDataSysRest", "DataSysRest", exchange::kFrmDataSysRest,
            [] { forms::showForm(QString::fromUtf8(exchange::kFrmDataSysRest), forms::Show::Modal); });
    plain("mnuDataStd", "DataStd", exchange::kFrmDataStd);
    plain("mnuDataJPNSYS", "DataJPNSYS", exchange::kFrmDataJPNSYS);
    special("mnuSetPeinter", "", "", [this] { printer::mnuSetPeinter_Click(this); });
    special("mnuSetWrite", "", "", [this] { mnuSetWrite_Click(); });
    special("mnuHelpContents", "", "", [] { version::mnuHelpContents_Click(); });
    special("mnuHelpAbout", "", "", [] { version::mnuHelpAbout_Click(); });

    for (const auto& c : m_commands)
        if (QAction* a = action(c.item))
            connect(a, &QAction::triggered, this, [h = c.handler] { h(); });
}

// An item is enabled when its form is empty or registered. For the five items in needList, the
// programme-list form must also be registered: if competition::kFrmKSetGame is missing,
// mnuKSetOrder stays disabled even when its own form is there. Tree nodes take the same state by
// tree key.
void frmMain::subCommandStates()
{
    // A command whose window is not there yet stays visible but disabled.
    // The competition commands work on the programme list as well.
    static const QStringList needList = {QStringLiteral("mnuKSetEntryList"), QStringLiteral("mnuKSetOrder"),
                                         QStringLiteral("mnuKSetYHan"), QStringLiteral("mnuKSetHan"),
                                         QStringLiteral("mnuPrintKyogi")};
    const bool list = forms::isRegistered(QString::fromUtf8(competition::kFrmKSetGame));
    QHash<QString, bool> enabledByKey;
    for (const auto& c : m_commands) {
        bool on = (c.form.isEmpty() || forms::isRegistered(c.form)) && (list || !needList.contains(c.item));
        if (QAction* a = action(c.item))
            a->setEnabled(on);
        if (!c.treeKey.isEmpty())
            enabledByKey.insert(c.treeKey, on);
    }
    // The conversion and backup items follow the registration of their own maintenance forms.
    for (auto* a : {action("mnuMenuConv"), action("mnuMenuBak")})
        a->setEnabled(forms::isRegistered(a == action("mnuMenuConv") ? QString::fromUtf8(maintenance::kFrmDataConv)
                                                                       : QString::fromUtf8(maintenance::kFrmDataBP)));
    for (int i = 0; i < m_TView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = m_TView1->topLevelItem(i);
        for (int j = 0; j < r->childCount(); ++j) {
            QTreeWidgetItem* it = r->child(j);
            // A node whose key no command supplied defaults to false and is disabled.
            it->setDisabled(!enabledByKey.value(it->data(0, Qt::UserRole).toString(), false));
        }
    }
}

// The globals are set first, so that forms and helpers can find the main window and the status bar
// during the load. The window then starts with no meet open, and the initial menu appears only
// when that switch succeeds. Any exception is reported under this method's name.
void frmMain::MDIForm_Initialize()
{
    try {
        glngMainForm = this;
        gstrWindowTitle = funWindowTitle();
        gobjStatusBar = m_sbStatusBar;
        MDIForm_Load();
        if (GetMenuSet(false))
            subShowInit();
    } catch (const std::exception& ex) {
        ShowErrBox(QStringLiteral("MDIForm_Initialize"), ex);
    }
}

void frmMain::MDIForm_Load()
{
    try {
        setWindowTitle(funWindowTitle());
        setWindowState(windowState() | Qt::WindowMaximized);
        gblnDenkoUse = shellini::readBool(QStringLiteral("DENKO"), QStringLiteral("Denko_USE"));
        // The tree panel's saved visibility. GetMenuSet applies it, and closeEvent writes it back
        // through the check mark.
        m_blnMenu = shellini::readBool(QStringLiteral("SYSTEM"), QStringLiteral("MENU"));
        buildTree();
        subCommandStates();
    } catch (const std::exception& ex) {
        ShowErrBox(QStringLiteral("MDIForm_Load"), ex);
    }
}

QString frmMain::caption() const
{
    return windowTitle();
}

void frmMain::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

// With bFlag true, the seven meet menus are enabled, the tree follows the saved choice, the tool
// bar shows, and Err_getProg_List runs. With false, they are disabled and hidden, the entry boxes
// are cleared, and the child forms are closed. The ﾒﾆｭｰ, window, settings and help menus are not
// touched. The result is false only when an exception was caught, so a child that refuses to close
// does not change it.
bool frmMain::GetMenuSet(bool bFlag)
{
    try {
        for (const char* name : {"mnuEdit", "mnuView", "mnuSet", "mnuMas", "mnuKSet", "mnuData", "mnuPrint"}) {
            QMenu* m = menu(QString::fromUtf8(name));
            m->setEnabled(bFlag);
            m->menuAction()->setEnabled(bFlag);
        }
        // The check is set from m_blnMenu each time, and the tree shows only when a meet is open
        // and the item is checked.
        action("mnuViewMenuWindow")->setChecked(m_blnMenu);
        showMenuWindow(bFlag && action("mnuViewMenuWindow")->isChecked());
        m_tbOnlineBar->setVisible(bFlag);
        // isVisible is false while the main window itself is hidden, so the focus is moved only
        // when it can land.
        if (m_picMenuBar->isVisible())
            m_TView1->setFocus();
        subCommandStates();
        if (bFlag) {
            Err_getProg_List();
        } else {
            // The event and heat of the meet left are no event of the next.
            m_txtEvNo->clear();
            m_txtKumi->clear();
            // Every other window closes, each through its own closing step.
            for (QWidget* w : childForms())
                closeChild(w);
        }
        return true;
    } catch (const std::exception& ex) {
        ShowErrBox(QStringLiteral("GetMenuSet"), ex);
        return false;
    }
}

// isVisibleTo compares the panel's own setting, so this works before the main window is shown. The
// layout is activated at once, so the viewport's new size can be measured in the same call. For
// example, hiding the tree widens the viewport from 1000 to 1189, and a stretchable window 1000
// wide (at least the old width) grows to 1189.
void frmMain::showMenuWindow(bool on)
{
    if (m_picMenuBar->isVisibleTo(this) == on)
        return;
    const QSize before = m_mdi->viewport()->size();
    m_picMenuBar->setVisible(on);
    if (QLayout* l = centralWidget()->layout())
        l->activate();
    const QSize now = m_mdi->viewport()->size();
    // The tree takes its room from the client area: a window that fills the
    // area, or no longer fits it, is fitted to it again, and a window pushed
    // past the edge moves back in, so that its buttons stay in view.
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        if (!s->isVisible() || s->isMinimized() || s->isMaximized())
            continue;
        QWidget* w = s->widget();
        const bool stretches = w && w->minimumSize() != w->maximumSize();
        QRect g = s->geometry();
        if (stretches) {
            if (g.width() > now.width() || g.width() >= before.width())
                g.setWidth(now.width());
            if (g.height() > now.height() || g.height() >= before.height())
                g.setHeight(now.height());
        }
        // When the tree is shown again and the width drops to 1000, a window at x 300 that is 800
        // wide has right() 1099, so it moves to left 200 and ends inside the area.
        if (g.right() >= now.width())
            g.moveLeft(std::max(0, now.width() - g.width()));
        if (g.bottom() >= now.height())
            g.moveTop(std::max(0, now.height() - g.height()));
        if (g != s->geometry())
            s->setGeometry(g);
    }
}

int frmMain::innerWidth() const
{
    // The viewport is the client area without its scroll bars.
    return m_mdi->viewport()->width();
}

int frmMain::innerHeight() const
{
    return m_mdi->viewport()->height();
}

QMdiSubWindow* frmMain::subWindowOf(QWidget* w) const
{
    // Returns null when w was never wrapped in a frame by showChild.
    for (auto* s : m_mdi->subWindowList())
        if (s->widget() == w)
            return s;
    return nullptr;
}

// The first call wraps w in an MdiChild frame; later calls reuse that frame. Clearing
// marluneKeepLoaded removes the mark of a form that was hidden but kept. With bringToFront,
// activation reaches the form's Form_Activate through subSubWindowActivated.
void frmMain::showChild(QWidget* w, bool bringToFront)
{
    if (!w)
        return;
    QMdiSubWindow* sub = subWindowOf(w);
    if (!sub) {
        // A window placed control by control has no layout to ask: the size
        // it gave itself is what its frame is made around.
        const bool ownSize = !w->layout() && w->testAttribute(Qt::WA_Resized);
        const QSize wanted = w->size();
        sub = new MdiChild(w);
        m_mdi->addSubWindow(sub);
        // The window keeps its own fixed size where it has one.
        sub->adjustSize();
        if (ownSize) {
            if (QLayout* l = sub->layout())
                l->activate();
            // The frame's margins are its size minus the form's size after adjustSize. For
            // example, a frame of 590x420 around a form of 580x390 has margins of 10x30, so a
            // wanted size of 600x400 gives a frame of 610x430.
            sub->resize(wanted + (sub->size() - w->size()));
        }
        // A window sized to the client area (or beyond it) gets its frame
        // fitted to the area: its close box and buttons stay in view. Before
        // the main window is shown the area has no size of its own yet.
        const QSize room = m_mdi->viewport()->size();
        if (m_mdi->isVisible() && (sub->width() > room.width() || sub->height() > room.height()))
            sub->resize(std::min(sub->width(), room.width()), std::min(sub->height(), room.height()));
    }
    w->setProperty("marluneKeepLoaded", QVariant());
    sub->show();
    w->show();
    if (bringToFront) {
        sub->raise();
        m_mdi->setActiveSubWindow(sub);
    }
}

QWidget* frmMain::activeChild() const
{
    QMdiSubWindow* s = m_mdi->activeSubWindow();
    if (!s) {
        // An inactive main window reports no active sub window: take the
        // top of the stacking order instead.
        const auto list = m_mdi->subWindowList(QMdiArea::StackingOrder);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (auto* c = qobject_cast<MdiChild*>(*it); c && !c->isClosed() && c->isVisible()) {
                s = c;
                break;
            }
    }
    auto* c = qobject_cast<MdiChild*>(s);
    return (c && !c->isClosed()) ? c->widget() : nullptr;
}

QList<QWidget*> frmMain::childForms() const
{
    QList<QWidget*> out;
    for (auto* s : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        auto* c = qobject_cast<MdiChild*>(s);
        if (c && !c->isClosed() && c->widget())
            out.append(c->widget());
    }
    return out;
}

// Returns true when w is null or already closed. A framed form is closed through its MdiChild so
// that its own closing step runs, and the result is whether the frame really closed, so a form
// that refuses gives false. A form without a frame returns the result of its own close().
bool frmMain::closeChild(QWidget* w)
{
    if (!w)
        return true;
    if (auto* c = qobject_cast<MdiChild*>(subWindowOf(w))) {
        if (c->isClosed())
            return true;
        c->close();
        return c->isClosed();
    }
    return w->close();
}

void frmMain::subSubWindowActivated(QMdiSubWindow* sub)
{
    auto* c = qobject_cast<MdiChild*>(sub);
    // An activation can arrive for a frame that is already closed; that frame and any form without
    // IChildForm are skipped.
    if (!c || c->isClosed())
        return;
    if (auto* f = dynamic_cast<IChildForm*>(c->widget()))
        f->Form_Activate();
}

// Creates frmInit when none is held, set to delete itself on close. It counts as fresh only when
// it is not visible, carries no keep-loaded mark and has no frame yet, and only a fresh form gets
// Form_Load. A form kept hidden by cmdSel_Click comes back without its list being rebuilt.
void frmMain::subShowInit()
{
    if (!m_frmInit) {
        m_frmInit = new frmInit();
        m_frmInit->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    // Freshness is computed before showChild, because showChild clears the keep-loaded mark.
    const bool fresh = !m_frmInit->isVisible() && !m_frmInit->property("marluneKeepLoaded").toBool()
        && !subWindowOf(m_frmInit);
    showChild(m_frmInit, true);
    if (fresh)
        m_frmInit->Form_Load();
}

void frmMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Coming to the front gives the mouse pointer back as the arrow.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // In normal state the window is centred on the screen each time.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) && !m_inResize) {
        m_inResize = true;
        CenterForm(this);
        m_inResize = false;
    }
}

bool frmMain::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == m_picMenuBar && e->type() == QEvent::Resize) {
        // The panel height minus 240 twips (16 px): a 700-pixel panel gives a 684-pixel tree. The
        // tree stays 120 twips from the top and leaves the same margin at the bottom.
        const int h = m_picMenuBar->height() - tw(240);
        if (h > 0)
            m_TView1->setFixedHeight(h), m_TView1->resize(m_TView1->width(), h);
    } else if (obj == m_TView1) {
        if (e->type() == QEvent::FocusIn)
            TView1_GotFocus();
        else if (e->type() == QEvent::FocusOut)
            TView1_LostFocus();
    } else if (obj == m_txtEvNo || obj == m_txtKumi || obj == m_cmbProgLst) {
        if (e->type() == QEvent::FocusIn && obj != m_cmbProgLst) {
            auto* box = static_cast<QLineEdit*>(obj);
            // Trailing blanks are removed when the box gains focus, and then all the text is
            // selected, so that typing replaces it.
            QString t = box->text();
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            box->setText(t);
            // The queued selectAll runs after the focus event has been handled, for example after
            // a mouse click has placed the cursor and cleared the immediate selection.
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
            box->selectAll();
        } else if (e->type() == QEvent::FocusOut && obj == m_txtEvNo) {
            txtEvNo_LostFocus();
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            // Returning true consumes the key so the box does not handle it as well. Enter or
            // Right in the event box moves to the heat box. Enter in the heat box or in the list
            // starts the online run, and Left steps back one box.
            if (obj == m_txtEvNo && (enter || key == Qt::Key_Right)) {
                // The lookup runs here as well, for a window that is not the
                // active one (the focus then does not move); it repeats harmlessly.
                txtEvNo_LostFocus();
                m_txtKumi->setFocus();
                return true;
            }
            if (obj == m_txtKumi && enter) {
                SubOnlineStart();
                return true;
            }
            if (obj == m_txtKumi && key == Qt::Key_Left) {
                m_txtEvNo->setFocus();
                return true;
            }
            if (obj == m_cmbProgLst && enter) {
                SubOnlineStart();
                return true;
            }
            if (obj == m_cmbProgLst && key == Qt::Key_Left) {
                m_txtKumi->setFocus();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(obj, e);
}

// ---- shutdown --------------------------------------------------------------

void frmMain::mnuMenuExit_Click()
{
    // close() goes through closeEvent, so leaving from the menu asks the same questions as closing
    // the window.
    close();
}

bool frmMain::subExitQuestion()
{
    // Returns true only when Yes is chosen.
    return ui::MsgBox(QStringLiteral("終了します。よろしいですか？ "), ui::vbYesNo | ui::vbInformation,
                      QStringLiteral("Marlune")) == ui::vbYes;
}

// The window closes only when every child has agreed and the operator confirms. An exception is
// shown with its number, description and source, and the window stays open.
void frmMain::closeEvent(QCloseEvent* e)
{
    try {
        // Children first, each with its own question; one refusal stops here.
        for (QWidget* w : childForms()) {
            if (!closeChild(w)) {
                e->ignore();
                return;
            }
        }
        if (!subExitQuestion()) {
            e->ignore();
            return;
        }
        // The check mark is written here rather than m_blnMenu; the toggle handler and GetMenuSet
        // keep the two equal.
        shellini::writeBool(QStringLiteral("SYSTEM"), QStringLiteral("MENU"), action("mnuViewMenuWindow")->isChecked());
        e->accept();
    } catch (const std::exception& ex) {
        const vb::Error err = ErrOf(ex);
        ui::MsgBox(QStringLiteral("[%1]").arg(err.number()) + err.description(), ui::vbCritical, err.source());
        e->ignore();
    }
}
