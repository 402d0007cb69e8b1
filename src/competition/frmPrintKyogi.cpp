/*
 * Builds the 競技印刷 window: eight option pages sit in a stacked widget behind two rows of tab
 * buttons, and the page shown is the one whose settings get used. funSetRptOption reads the active
 * page into the shared report request from mdlReport::gRpt(), then preview or print hands that
 * request to the report module. Tabs 1 to 3 can also write CSV files through csvexports, after the
 * same heat and class checks have filled the request. The events always come from the rows
 * selected in the open programme list. The active tab is saved to the INI file on close and
 * restored on load.
 */
#include "competition/frmPrintKyogi.h"

#include "competition/competitionforms.h"
#include "competition/frmKSetGame.h"
#include "core/app/appstate.h"
#include "core/app/csvexports.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/sys/drive.h"
#include "platform/text/widthconv.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QPointer>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <optional>

namespace {

// Indexed by the Tab enum, because the constructor uses one loop counter as the button id, the
// page index and the index here; the order must follow the enum.
const char* const kTabCaptions[frmPrintKyogi::TabCount] = {
    "　ﾌﾟﾛｸﾞﾗﾑ形式 　　ｽﾀｰﾄﾘｽﾄ", "ｽﾀｰﾄﾘｽﾄ", "組別", "種目別", "　ﾌﾟﾛｸﾞﾗﾑ形式    結果印刷", "発生新記録一覧",
    "種目別参加一覧", " ﾃﾞｯｷｼｰﾃﾞｨﾝｸﾞ"};
// Same order as kTabCaptions; each entry becomes the bold first line of its page.
const char* const kHeadings[frmPrintKyogi::TabCount] = {
    "プログラム形式（スタートリスト）印刷を行います", "スタートリスト印刷を行います", "組別競技結果印刷を行います",
    "種目別競技結果印刷を行います", "プログラム形式（競技結果）印刷を行います", "発生新記録一覧印刷を行います",
    "種目別参加一覧印刷を行います", "デッキシーディング印刷を行います"};

// The tab rows start at 60 twips and are 400 high each, so they end at 860; the pages begin just
// below, at 900.
constexpr int kPageTop = 900;     // twips: under the two rows of tab buttons
constexpr int kPageHeight = 4150;

// Creates nothing itself: it names the widget when a name is given, positions it in twips and
// returns the same pointer, so creation and placement fit in one expression.
template <class W>
W* place(W* w, const char* name, int l, int t, int wd, int h)
{
    if (name)
        w->setObjectName(QString::fromUtf8(name));
    ui::placeTwips(w, l, t, wd, h);
    return w;
}

// Radio buttons are always 300 twips high; only the width varies, with a default of 1500.
QRadioButton* radio(QWidget* parent, const QString& name, const char* caption, int l, int t, int w = 1500)
{
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(name);
    ui::placeTwips(r, l, t, w, 300);
    return r;
}

// A heat box taking the focus drops its trailing blanks and selects its text.
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    // The selection is queued, so it runs after the focus-in event has been handled. Returning
    // false lets the box still receive that event itself.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(o, [o] { subTextSelect(static_cast<QWidget*>(o)); }, Qt::QueuedConnection);
        return false;
    }
};

// Two characters at most, so a heat box holds 1 to 99, in narrow or full-width digits. The filter
// is parented to the box and is deleted with it.
QLineEdit* heatBox(QWidget* parent, const char* name, int l, int t)
{
    auto* e = new QLineEdit(parent);
    e->installEventFilter(new SelectOnFocus(e));
    e->setObjectName(QString::fromUtf8(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaxLength(2);
    ui::placeTwips(e, l, t, 500, 330);
    return e;
}

// Returns the index of the first checked button, or -1 when none is checked; null slots are
// skipped.
int checkedIndex(QRadioButton* const* group, int n)
{
    for (int i = 0; i < n; ++i)
        if (group[i] && group[i]->isChecked())
            return i;
    return -1;
}

// The number a heat box holds, read by the program's numeric test (which
// takes full-width digits too); nothing when the text is no number.
std::optional<int32_t> heatNumber(const QString& text)
{
    bool ok = false;
    // Full-width digits are narrowed and blanks trimmed first, so "１２ " reads as 12. Empty text
    // fails toInt and gives nothing; a sign is accepted, so callers check the range.
    const QString t = widthconv::toNarrow(text).trimmed();
    const int v = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

frmPrintKyogi::frmPrintKyogi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(competition::kFrmPrintKyogi));
    setWindowTitle(QStringLiteral("競技印刷"));
    // Minimise and maximise are removed, and the size is fixed, because every child is placed at
    // absolute twip positions.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(12060), ui::twipsToPixels(5985));

    TabPrint = new QButtonGroup(this);
    TabPrint->setExclusive(true);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("TabPrint"));
    ui::placeTwips(pages, 60, kPageTop, 11940, kPageHeight);
    pages->setFrameShape(QFrame::StyledPanel);
    // Buttons and pages are made in the same pass, so button id t and page index t name the same
    // tab.
    for (int t = 0; t < TabCount; ++t) {
        auto* b = new QPushButton(QString::fromUtf8(kTabCaptions[t]), this);
        b->setObjectName(QStringLiteral("Tab%1").arg(t));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::TabFocus);
        // Four tabs to a row: for tab 5, column 5 % 4 = 1 gives left 60 + 2985 = 3045, and row 5 /
        // 4 = 1 gives top 460.
        ui::placeTwips(b, 60 + (t % 4) * 2985, 60 + (t / 4) * 400, 2985, 400);
        TabPrint->addButton(b, t);
        makePage(t, QString::fromUtf8(kHeadings[t]));
    }
    connect(TabPrint, &QButtonGroup::idClicked, this, [this](int t) { pages->setCurrentIndex(t); });

    // Tabs 0 and 4: the programme-format sheets.
    buildProgFormat(pages->widget(TabProgStart), prog[0], QString());
    // The suffix "2" gives tab 4's controls object names distinct from tab 0's, which use no
    // suffix.
    buildProgFormat(pages->widget(TabProgResult), prog[1], QStringLiteral("2"));

    // Tab 1: start list.
    {
        QWidget* p = pages->widget(TabStart);
        // Frame of the start/end heat range; chkAll hides it when every heat is printed.
        fraKumi = place(new QGroupBox(QStringLiteral("組指定"), p), "fraKumi", 240, 600, 3400, 800);
        txtStartClass = heatBox(fraKumi, "txtStartClass", 300, 330);
        auto* wave = new QLabel(QStringLiteral("～"), fraKumi);
        ui::placeTwips(wave, 1000, 360, 400, 300);
        txtEndClass = heatBox(fraKumi, "txtEndClass", 1500, 330);
        chkAll = place(new QCheckBox(QStringLiteral("全組印刷"), p), "chkAll", 240, 1600, 2000, 300);
        connect(chkAll, &QCheckBox::toggled, this, &frmPrintKyogi::chkAll_Click);
        buildCsvFrame(p, 0, QStringLiteral("Label4"));
    }
    // Tab 2: results by heat.
    {
        QWidget* p = pages->widget(TabHeat);
        auto* fra = place(new QGroupBox(QStringLiteral("組指定"), p), "fraKumi2", 240, 600, 3400, 800);
        txtKumi = heatBox(fra, "txtKumi", 300, 330);
        // Default heat 1; funChkKumi also puts 1 back after a non-numeric entry.
        txtKumi->setText(QStringLiteral("1"));
        ChkKumi = place(new QCheckBox(QStringLiteral("全組印刷"), p), "ChkKumi", 240, 1600, 2000, 300);
        buildCsvFrame(p, 1, QStringLiteral("Label2"));
    }
    // Tab 3: results by event.
    {
        QWidget* p = pages->widget(TabEvent);
        auto* fraYear = place(new QGroupBox(QStringLiteral("生年月日印字"), p), "fraYear", 240, 600, 3400, 1300);
        const char* years[] = {"通常印字", "生年のみ", "印字しない"};
        for (int i = 0; i < 3; ++i)
            optYear[i] = radio(fraYear, QStringLiteral("optYear_%1").arg(i), years[i], 240, 300 + i * 320, 2500);
        auto* fraClass = place(new QGroupBox(QStringLiteral("クラス指定"), p), "fraClass", 240, 2050, 3400, 800);
        cmbClass = place(new QComboBox(fraClass), "cmbClass", 240, 330, 2900, 330);
        ChkLank = place(new QCheckBox(QStringLiteral("ラップタイムを印字する"), p), "ChkLank", 240, 3050, 3400, 300);
        buildCsvFrame(p, 2, QStringLiteral("Label5"));
    }
    // Tab 6: participants lists.
    {
        QWidget* p = pages->widget(TabEntries);
        Option1[0] = radio(p, QStringLiteral("Option1_0"), "選択種目の参加一覧印刷", 240, 600, 4000);
        Option1[1] = radio(p, QStringLiteral("Option1_1"), "エントリー登録種目全て印刷", 240, 950, 4000);
        fraRelay = place(new QGroupBox(QStringLiteral("ﾘﾚｰ印刷対象"), p), "fraRelay", 240, 1400, 3400, 1300);
        const char* relay[] = {"ﾁｰﾑのみ", "選手のみ", "ﾁｰﾑ・選手両方"};
        for (int i = 0; i < 3; ++i)
            optRelay[i] = radio(fraRelay, QStringLiteral("optRelay_%1").arg(i), relay[i], 240, 300 + i * 320, 2800);
        fraAllEntry = place(new QGroupBox(QStringLiteral("【全て印刷】時の印刷種類選択"), p), "fraAllEntry", 3900,
                            1400, 3800, 1000);
        const char* all[] = {"種目別参加一覧", "エントリー人数一覧"};
        for (int i = 0; i < 2; ++i)
            optAllEntry[i] = radio(fraAllEntry, QStringLiteral("optAllEntry_%1").arg(i), all[i], 240, 300 + i * 320, 3000);
        // Only Option1[0] is connected. Its toggled signal fires both when it is checked and when
        // choosing Option1[1] unchecks it, so either choice updates the frames.
        connect(Option1[0], &QRadioButton::toggled, this, &frmPrintKyogi::Option1_Click);
    }
    // Tab 7: deck-seeding sheet.
    {
        QWidget* p = pages->widget(TabDeck);
        chkPlurality = place(new QCheckBox(QStringLiteral("複数ｸﾗｽ指定"), p), "chkPlurality", 240, 600, 2400, 300);
        fraPlurality = place(new QGroupBox(QStringLiteral("複数ｸﾗｽ指定処理"), p), "fraPlurality", 240, 1000, 3400, 1000);
        optPlurality[0] = radio(fraPlurality, QStringLiteral("optPlurality_0"), "ｴﾝﾄﾘｰﾀｲﾑのみ", 240, 300, 3000);
        optPlurality[1] = radio(fraPlurality, QStringLiteral("optPlurality_1"), "優先順+ｴﾝﾄﾘｰﾀｲﾑ", 240, 620, 3000);
        lstList = place(new QListWidget(p), "lstList", 3900, 600, 4000, 3300);
        connect(chkPlurality, &QCheckBox::toggled, this, &frmPrintKyogi::chkPlurality_Click);
    }

    cmdPreview = place(new QPushButton(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ (F3)"), this), "cmdPreview", 6900, 5200, 1500, 450);
    CmdPrint = place(new QPushButton(QStringLiteral("印刷 (F4)"), this), "CmdPrint", 8500, 5200, 1500, 450);
    CmdEnd = place(new QPushButton(QStringLiteral("終了 (F10)"), this), "CmdEnd", 10380, 5200, 1500, 450);
    connect(cmdPreview, &QPushButton::clicked, this, &frmPrintKyogi::cmdPreview_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &frmPrintKyogi::CmdPrint_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmPrintKyogi::CmdEnd_Click);
    // Function keys are caught for the whole window: F3 previews, F4 prints, F10 closes.
    ui::installKeyPreview(this, [this](QKeyEvent* e) { return formKeyDown(e->key()); });

    // Initial choices: the first of every group, 漢字 for the names.
    for (ProgFormat& p : prog) {
        p.OptKumi[0]->setChecked(true);
        p.optPrint[0]->setChecked(true);
        p.optSyumoku[0]->setChecked(true);
        p.optSensyu[0]->setChecked(true);
        // OptName has no slot 0; 1 is 漢字 and 2 is カタカナ, the same numbers setProgOptions writes to
        // gintNameKind.
        p.OptName[1]->setChecked(true);
        // The start-heat option is only shown for the two continuous printing methods (see
        // optPrint_Click); method 0 is the initial one.
        p.ChkKaishi->hide();
        p.txtKaishi->hide();
    }
    optYear[0]->setChecked(true);
    Option1[0]->setChecked(true);
    optRelay[0]->setChecked(true);
    optAllEntry[0]->setChecked(true);
    optPlurality[0]->setChecked(true);
    // Sets the enabled state of the relay and all-entry frames for the initial 選択種目 choice.
    Option1_Click();
    // The start list is the default page; Form_Load may replace it with the tab saved at the last
    // close.
    setActiveTab(TabStart);

    // Runs last, once every control it hides or fills exists.
    Form_Load();
}

frmPrintKyogi::~frmPrintKyogi() = default;

QWidget* frmPrintKyogi::makePage(int tab, const QString& heading)
{
    // The page has no parent until addWidget takes it. Pages are added in call order, which the
    // constructor's loop keeps equal to the tab number.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page%1").arg(tab));
    auto* h = new QLabel(heading, page);
    h->setObjectName(QStringLiteral("lblHeading%1").arg(tab));
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
    ui::placeTwips(h, 240, 150, 9000, 330);
    pages->addWidget(page);
    return page;
}

void frmPrintKyogi::buildProgFormat(QWidget* page, ProgFormat& p, const QString& s)
{
    auto* fraKumi = place(new QGroupBox(QStringLiteral("組数"), page), nullptr, 240, 600, 1700, 1350);
    fraKumi->setObjectName(QStringLiteral("fraKumiSu") + s);
    const char* kumi[] = {"8組版", "10組版", "12組版"};
    for (int i = 0; i < 3; ++i)
        p.OptKumi[i] = radio(fraKumi, QStringLiteral("OptKumi%1_%2").arg(s).arg(i), kumi[i], 200, 300 + i * 320, 1300);

    auto* fraPrint = place(new QGroupBox(QStringLiteral("印刷方法"), page), nullptr, 2100, 600, 3600, 2400);
    fraPrint->setObjectName(QStringLiteral("fraPrint") + s);
    const char* how[] = {"1競技毎", "連続", "連続(新記録付)", "1競技毎（団体付）"};
    for (int i = 0; i < 4; ++i) {
        p.optPrint[i] = radio(fraPrint, QStringLiteral("optPrint%1_%2").arg(s).arg(i), how[i], 200, 300 + i * 320, 3200);
        // p refers to an element of the prog member array, so the reference the lambda keeps stays
        // valid as long as the window. The address tells tab 0 from tab 4.
        connect(p.optPrint[i], &QRadioButton::toggled, this, [this, &p] { optPrint_Click(&p == &prog[0] ? 0 : 4); });
    }
    p.ChkKaishi = new QCheckBox(QStringLiteral("開始組指定"), fraPrint);
    p.ChkKaishi->setObjectName((s.isEmpty() ? QStringLiteral("ChkKaishi1") : QStringLiteral("ChkKaishi2")));
    ui::placeTwips(p.ChkKaishi, 200, 1650, 1800, 300);
    // Start heat for continuous printing; setProgOptions reads it only when ChkKaishi is ticked.
    p.txtKaishi = heatBox(fraPrint, s.isEmpty() ? "txtKaishi1" : "txtKaishi2", 2100, 1640);

    auto* fraFont = place(new QGroupBox(QStringLiteral("ﾌｫﾝﾄ設定"), page), nullptr, 5850, 600, 3100, 1700);
    fraFont->setObjectName(QStringLiteral("fraFont") + s);
    auto* fraSyu = place(new QGroupBox(QStringLiteral("種目名"), fraFont), nullptr, 120, 280, 1400, 1250);
    auto* fraSen = place(new QGroupBox(QStringLiteral("選手名"), fraFont), nullptr, 1580, 280, 1400, 1250);
    const char* faces[] = {"ｺﾞｼｯｸ", "明朝"};
    for (int i = 0; i < 2; ++i) {
        p.optSyumoku[i] = radio(fraSyu, QStringLiteral("optSyumoku%1_%2").arg(s).arg(i), faces[i], 150, 330 + i * 380, 1150);
        p.optSensyu[i] = radio(fraSen, QStringLiteral("optSensyu%1_%2").arg(s).arg(i), faces[i], 150, 330 + i * 380, 1150);
    }

    auto* fraName = place(new QGroupBox(QStringLiteral("選手名"), page), nullptr, 9100, 600, 2600, 1050);
    fraName->setObjectName(QStringLiteral("fraName") + s);
    // Only slots 1 and 2 are created, leaving OptName[0] null.
    p.OptName[1] = radio(fraName, QStringLiteral("OptName%1_1").arg(s), "漢字", 200, 300, 2000);
    p.OptName[2] = radio(fraName, QStringLiteral("OptName%1_2").arg(s), "カタカナ", 200, 620, 2000);
    p.chkOuter = new QCheckBox(QStringLiteral("外枠印刷"), page);
    p.chkOuter->setObjectName(s.isEmpty() ? QStringLiteral("chkOuter") : QStringLiteral("ChkOuter2"));
    ui::placeTwips(p.chkOuter, 9100, 1800, 2000, 300);
}

void frmPrintKyogi::buildCsvFrame(QWidget* page, int i, const QString& statusName)
{
    CsvFrame& c = csv[i];
    c.frame = place(new QGroupBox(QStringLiteral("ファイル出力　出力先指定"), page), nullptr, 4000, 600, 7700, 3400);
    c.frame->setObjectName(QStringLiteral("fraCsv_%1").arg(i));
    // Drive list and directory list together choose the folder CmdSave_Click writes into.
    c.Drive1 = place(new ui::DriveList(c.frame), nullptr, 200, 330, 4300, 330);
    c.Drive1->setObjectName(QStringLiteral("Drive1_%1").arg(i));
    c.Dir1 = place(new ui::DirList(c.frame), nullptr, 200, 750, 4300, 2450);
    c.Dir1->setObjectName(QStringLiteral("Dir1_%1").arg(i));
    c.CmdSave = place(new QPushButton(QStringLiteral("出力 "), c.frame), nullptr, 4700, 750, 1300, 450);
    c.CmdSave->setObjectName(QStringLiteral("CmdSave_%1").arg(i));
    c.status = place(new QLabel(c.frame), nullptr, 4700, 1350, 2800, 360);
    c.status->setObjectName(statusName);
    c.status->setFrameShape(QFrame::Box);
    // c is an element of the csv member array, so capturing it by reference is stable. Choosing a
    // drive points the directory list at it.
    connect(c.Drive1, &QComboBox::currentTextChanged, this, [&c](const QString& d) { c.Dir1->setPath(d); });
    // The index picks the writer RptCsv0<i+1> and the checks CmdSave_Click runs before writing.
    connect(c.CmdSave, &QPushButton::clicked, this, [this, i] { CmdSave_Click(i); });
}

void frmPrintKyogi::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window is placed once only. m_placed is set only when both frames exist, so a first show
    // without the programme list open is retried on later shows.
    if (m_placed)
        return;
    // Under the programme list, at its left edge.
    QWidget* list = forms::findForm(QString::fromUtf8(competition::kFrmKSetGame));
    // This form's parent and the list form's parent are the widgets that get moved, as the frames
    // holding the two forms.
    QWidget* listFrame = list ? list->parentWidget() : nullptr;
    if (QWidget* frame = parentWidget(); frame && listFrame) {
        // Left edges aligned, with the top at the bottom edge of the list's frame.
        frame->move(listFrame->x(), listFrame->y() + listFrame->height());
        m_placed = true;
    }
}

void frmPrintKyogi::Form_Load()
{
    TrapErrors(QStringLiteral("Form_Load"), [this] {
        fraPlurality->hide();
        lstList->hide();
        bool classes = false;
        // Without the meet-settings table the method stops after the message. The class list stays
        // empty, 複数ｸﾗｽ指定 stays visible and no saved tab is restored.
        if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), classes)) {
            ui::MsgBox(QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"),
                       ui::vbCritical);
            return;
        }
        if (classes) {
            // A placeholder entry when no classes can be listed, so setCurrentIndex(0) always has
            // an item.
            if (!records::funClassList(cmbClass))
                cmbClass->addItem(QStringLiteral("クラス設定がありません"));
            cmbClass->setCurrentIndex(0);
        } else {
            // Without class division, multi-class deck seeding cannot be chosen.
            chkPlurality->hide();
        }
        int16_t tab = 0;
        // Only tabs 1 to 7 are restored. A saved 0, a failed read or an out-of-range value leaves
        // the start list the constructor chose.
        if (funINIRead(QStringLiteral("Print"), QStringLiteral("Select"), tab) && tab > 0 && tab < TabCount)
            setActiveTab(tab);
    });
}

void frmPrintKyogi::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [this] {
        // The main form adjusts its menus for this window each time it becomes active.
        if (glngMainForm)
            glngMainForm->funMenuAttribute(this);
    });
}

// The page stack, not the button group, decides which tab is active.
int frmPrintKyogi::activeTab() const { return pages->currentIndex(); }

void frmPrintKyogi::setActiveTab(int tab)
{
    // Out-of-range tabs are ignored. Otherwise the button and the page are set together, so the
    // checked button matches the page shown.
    if (tab < 0 || tab >= TabCount)
        return;
    TabPrint->button(tab)->setChecked(true);
    pages->setCurrentIndex(tab);
}

bool frmPrintKyogi::formKeyDown(int key)
{
    // Returns true for the three command keys, so the key preview treats them as handled; any
    // other key goes on as usual.
    switch (key) {
    case Qt::Key_F3: cmdPreview_Click(); return true;
    case Qt::Key_F4: CmdPrint_Click(); return true;
    case Qt::Key_F10: CmdEnd_Click(); return true;
    default: return false;
    }
}

// ---- control interplay ---------------------------------------------------

void frmPrintKyogi::chkAll_Click()
{
    // With all heats ticked, the range boxes are hidden, and funChkKumiRange ignores them.
    TrapErrors(QStringLiteral("chkAll_Click"), [this] { fraKumi->setVisible(!chkAll->isChecked()); });
}

void frmPrintKyogi::optPrint_Click(int tab)
{
    // Tab 0 uses prog[0]; any other value uses prog[1].
    ProgFormat& p = prog[tab == 0 ? 0 : 1];
    // Methods 1 (連続) and 2 (連続(新記録付)) are the continuous ones that take a start heat.
    const bool continuous = p.optPrint[1]->isChecked() || p.optPrint[2]->isChecked();
    p.ChkKaishi->setVisible(continuous);
    p.txtKaishi->setVisible(continuous);
}

void frmPrintKyogi::Option1_Click()
{
    // 選択種目 enables the relay-target choice; エントリー登録種目全て enables the 全て印刷 report kind instead. The
    // two frames are never enabled together.
    const bool selected = Option1[0]->isChecked();
    fraAllEntry->setEnabled(!selected);
    for (QRadioButton* r : optAllEntry)
        r->setEnabled(!selected);
    fraRelay->setEnabled(selected);
    for (QRadioButton* r : optRelay)
        r->setEnabled(selected);
}

void frmPrintKyogi::chkPlurality_Click()
{
    TrapErrors(QStringLiteral("chkPlurality_Click"), [this] {
        const bool on = chkPlurality->isChecked();
        fraPlurality->setVisible(on);
        lstList->setVisible(on);
        if (!on)
            return;
        // The list is rebuilt from the クラス table each time the box is ticked, so earlier ticks are
        // lost after unticking.
        lstList->clear();
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 番号,クラス名称 FROM クラス ORDER BY 番号"),
                                                  dao::dbOpenForwardOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto* it = new QListWidgetItem(Nz(rs.Value(1)).toString(), lstList);
            // Each item keeps the class number, not its row; funSetRptOption reads it back from
            // Qt::UserRole.
            it->setData(Qt::UserRole, Nz(rs.Value(0), 0).toInt());
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    });
}

// ---- report options ------------------------------------------------------

QList<int32_t> frmPrintKyogi::selectedUids() const
{
    // An empty list when the programme list is not open, which makes funKumiExists refuse every
    // heat.
    auto* game = dynamic_cast<frmKSetGame*>(forms::findForm(QString::fromUtf8(competition::kFrmKSetGame)));
    return game ? game->selectedUids() : QList<int32_t>();
}

bool frmPrintKyogi::funKumiExists(int32_t heat, const QList<int32_t>& uids)
{
    // No selected events means no heat can exist.
    if (uids.isEmpty())
        return false;
    QString marks;
    dao::Params p{heat};
    for (int32_t uid : uids) {
        // One placeholder per UID after a leading Null, so no separator needs special handling.
        // For UIDs {5, 9} this gives "In (Null,?,?)" with parameters heat, 5, 9; the heat is bound
        // first, matching the first "?".
        marks += QStringLiteral(",?");
        p.add(uid);
    }
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT UID FROM 記録マスター WHERE 記録マスター.組 = ? AND 記録マスター.UID In (Null") + marks +
            QStringLiteral(")"),
        dao::dbOpenSnapshot, p);
    // True when at least one record of the heat belongs to a selected event.
    return !rs.IsEOF();
}

void frmPrintKyogi::setProgOptions(const ProgFormat& p, const char* perEvent, const char* continuous)
{
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    static const int32_t perPage[] = {8, 10, 12};
    // The checked 組数 option maps to 8, 10 or 12 heats a page. With none checked, -1 is clamped to
    // 0, giving 8.
    r.glngRptOpt[0] = perPage[std::max(0, checkedIndex(p.OptKumi, 3))];
    // 明朝 is 2 and ｺﾞｼｯｸ is 1, for the event-name and swimmer-name fonts alike.
    r.glngRptOpt[1] = p.optSyumoku[1]->isChecked() ? 2 : 1;
    r.glngRptOpt[2] = p.optSensyu[1]->isChecked() ? 2 : 1;
    r.gintNameKind = p.OptName[1]->isChecked() ? 1 : 2;
    const int how = checkedIndex(p.optPrint, 4);
    // Start heat is 0 unless ChkKaishi is ticked and the box holds a number from 0 to 32767;
    // anything else also falls back to 0.
    auto startHeat = [&p]() -> int16_t {
        if (!p.ChkKaishi->isChecked())
            return 0;
        const auto n = heatNumber(p.txtKaishi->text());
        return n && *n >= 0 && *n <= 32767 ? int16_t(*n) : 0;
    };
    // Methods 1 and 2 take the continuous report, with gintRptFlag -1 only for the new-record
    // version. Method 3 (団体付) takes the per-event report with gintProgFormat 1. Method 0, or none
    // checked, takes it with format 2. Fields not assigned here keep their earlier values in the
    // shared request.
    switch (how) {
    case 1:
    case 2:
        r.gstrRptID = QString::fromUtf8(continuous);
        r.gintRptFlag = how == 2 ? -1 : 0;
        r.gintStartHeat = startHeat();
        break;
    case 3:
        r.gstrRptID = QString::fromUtf8(perEvent);
        r.gintProgFormat = 1;
        break;
    default:
        r.gstrRptID = QString::fromUtf8(perEvent);
        r.gintProgFormat = 2;
        break;
    }
    // 1 prints the outer frame, 0 leaves it out.
    r.glngRptOpt[3] = p.chkOuter->isChecked() ? 1 : 0;
}

bool frmPrintKyogi::funChkKumiRange()
{
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    // All heats is sent as the range 1 to 999.
    if (chkAll->isChecked()) {
        r.glngRptOpt[1] = 1;
        r.glngRptOpt[2] = 999;
        return true;
    }
    // A box that holds no number falls back to the open end. Start "３" with an empty end gives
    // heats 3 to 999.
    r.glngRptOpt[1] = heatNumber(txtStartClass->text()).value_or(1);
    r.glngRptOpt[2] = heatNumber(txtEndClass->text()).value_or(999);
    QString refusal;
    // Refused when an end is zero or negative, or when the range is reversed, e.g. 5 to 2; the
    // start box gets the focus for correction.
    if (r.glngRptOpt[1] <= 0 || r.glngRptOpt[2] <= 0)
        refusal = QStringLiteral("正しく組を指定してください。");
    else if (r.glngRptOpt[1] > r.glngRptOpt[2])
        refusal = QStringLiteral("組は開始組≦終了組になるように入力してください。");
    if (refusal.isEmpty())
        return true;
    ui::MsgBox(refusal, ui::vbOKOnly, QStringLiteral("[Warning]"));
    txtStartClass->setFocus();
    return false;
}

bool frmPrintKyogi::funChkKumi()
{
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    if (ChkKumi->isChecked()) {
        // Heat "0" asks the report for every heat.
        r.gstrRptHeat = QStringLiteral("0");
        return true;
    }
    const auto heat = heatNumber(txtKumi->text());
    if (!heat) {
        ui::MsgBox(QStringLiteral("組数には数字を入力して下さい。"), ui::vbOKOnly);
        // A non-numeric entry is reset to 1 after the message.
        txtKumi->setText(QStringLiteral("1"));
        return false;
    }
    const QString narrow = widthconv::toNarrow(txtKumi->text());
    // The box is rewritten in narrow digits, and that text is also used in the refusal message.
    txtKumi->setText(narrow);
    // The heat is accepted only when it has records among the selected events.
    if (funKumiExists(*heat, selectedUids())) {
        r.gstrRptHeat = QString::number(*heat);
        return true;
    }
    ui::MsgBox(QStringLiteral("組") + narrow + QStringLiteral("は印刷出来ませんでした"), ui::vbOKOnly);
    return false;
}

bool frmPrintKyogi::funSetShuOption()
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス分け FROM 大会設定"), dao::dbOpenSnapshot);
    // Without a meet-settings row, the method returns false with no message.
    if (rs.IsEOF())
        return false;
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    if (rs.Value(0).toInt() == -1) {
        // The class's number, not its place in the list.
        r.gintClassIndex = int16_t(cmbClass->currentIndex() > 0 ? cmbClass->currentData().toInt() : 0);
        r.gstrClassName = cmbClass->currentText();
    } else {
        r.gintClassIndex = 0;
        r.gstrClassName.clear();
    }
    // Birth-date printing: 0 normal, 1 year only, 2 none, by the checked option.
    r.gintBirthMode = int16_t(std::max(0, checkedIndex(optYear, 3)));
    // The lap-time choice picks both the report and gintLapMode: 1 with laps, 2 without.
    if (ChkLank->isChecked()) {
        r.gstrRptID = QStringLiteral("Rpt030504");
        r.gintLapMode = 1;
    } else {
        r.gstrRptID = QStringLiteral("Rpt030501");
        r.gintLapMode = 2;
    }
    return true;
}

bool frmPrintKyogi::funSetRptOption()
{
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    // Cleared, so a tab that sets no report never reuses the last one.
    r.gstrRptID.clear();
    // Both fonts are reset to the same face on every call.
    r.gstrFontName1 = r.gstrFontName2 = QStringLiteral("ＭＳ ゴシック");
    switch (activeTab()) {
    case TabProgStart: setProgOptions(prog[0], "Rpt030101", "Rpt030102"); break;
    case TabStart:
        r.gstrRptID = QStringLiteral("Rpt030200");
        if (!funChkKumiRange())
            return false;
        break;
    case TabHeat:
        r.gstrRptID = QStringLiteral("Rpt030502");
        // Set before funChkKumi, which only adds the heat string.
        r.glngRptOpt[0] = 1;
        if (!funChkKumi())
            return false;
        break;
    case TabEvent:
        if (!funSetShuOption())
            return false;
        break;
    case TabProgResult: setProgOptions(prog[1], "Rpt030601", "Rpt030602"); break;
    case TabNewRec: r.gstrRptID = QStringLiteral("Rpt030503"); break;
    case TabEntries:
        r.gstrRptID = QStringLiteral("Rpt030300");
        // 0 prints the selected events, 1 every entered event. The next two slots carry the
        // indices of the relay and all-entry options.
        r.glngRptOpt[0] = Option1[0]->isChecked() ? 0 : 1;
        r.glngRptOpt[1] = checkedIndex(optRelay, 3);
        r.glngRptOpt[2] = checkedIndex(optAllEntry, 2);
        break;
    case TabDeck: {
        r.gstrRptID = QStringLiteral("Rpt030400");
        // -1 means several classes were chosen, 0 means one.
        r.gintRptFlag = chkPlurality->isChecked() ? -1 : 0;
        r.gintRptOrder = optPlurality[0]->isChecked() ? 1 : 2;
        // Slot 0 stays empty: the renderers read the classes from 1 to n.
        r.gintClassList.assign(1, 0);
        for (int i = 0; i < lstList->count(); ++i)
            if (lstList->item(i)->checkState() == Qt::Checked)
                r.gintClassList.push_back(int16_t(lstList->item(i)->data(Qt::UserRole).toInt()));
        // Slot 0 is not counted: ticking classes 2 and 5 gives the list {0, 2, 5} and a count of
        // 2.
        r.gintClassCount = int16_t(r.gintClassList.size() - 1);
        // Multi-class mode with no class ticked is refused.
        if (r.gintRptFlag == -1 && r.gintClassCount == 0) {
            ui::MsgBox(QStringLiteral("複数ｸﾗｽ指定を行う場合は、ｸﾗｽを１つ以上は指定してください。"), ui::vbOKOnly,
                       QStringLiteral("[Warning]"));
            return false;
        }
        break;
    }
    // No other tab makes a report.
    default: return false;
    }
    return true;
}

bool frmPrintKyogi::startHeatMissing(const ProgFormat& p) const
{
    const bool continuous = p.optPrint[1]->isChecked() || p.optPrint[2]->isChecked();
    // Only a blank box counts as missing. Non-numeric text passes here and becomes start heat 0 in
    // setProgOptions.
    return continuous && p.ChkKaishi->isChecked() && p.txtKaishi->text().trimmed().isEmpty();
}

// ---- commands ------------------------------------------------------------

void frmPrintKyogi::cmdPreview_Click()
{
    TrapErrors(QStringLiteral("cmdOk_Click"), [this] {
        const int tab = activeTab();
        // On the programme-format tabs, a continuous print with start heat ticked needs the heat
        // before any request is built.
        if ((tab == TabProgStart && startHeatMissing(prog[0])) || (tab == TabProgResult && startHeatMissing(prog[1]))) {
            ui::MsgBox(QStringLiteral("組を指定してください"), ui::vbInformation);
            return;
        }
        // The preview opens only when the request was accepted; each refusal has already shown its
        // own message.
        if (funSetRptOption())
            mdlReport::SubPreviewShowDefault();
    });
}

void frmPrintKyogi::CmdPrint_Click()
{
    // The hourglass is kept until the method returns, when the object goes out of scope.
    ui::Hourglass wait;
    // Disabling the control that has the focus sends the focus out of the
    // window (to the tool bar's boxes); it comes back here afterwards.
    QPointer<QWidget> focused = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : CmdPrint;
    QWidget* controls[] = {cmdPreview, CmdPrint, CmdEnd, pages};
    // The commands, the pages and the tab buttons are disabled for the length of the print and
    // enabled again after it, whether or not TrapErrors caught an error.
    for (QWidget* c : controls)
        c->setEnabled(false);
    for (QAbstractButton* b : TabPrint->buttons())
        b->setEnabled(false);
    // A failure is shown, not passed over: the operator must know that the
    // sheet did not come out.
    TrapErrors(QStringLiteral("CmdPrint_Click"), [this] {
        if (funSetRptOption()) {
            mdlReport::SubPrint(this);
            // Once printed, the lap mode in the shared request goes back to 2.
            mdlReport::gRpt().gintLapMode = 2;
        }
    });
    for (QWidget* c : controls)
        c->setEnabled(true);
    for (QAbstractButton* b : TabPrint->buttons())
        b->setEnabled(true);
    // The window is activated again before the focus is restored.
    activateWindow();
    (focused ? focused.data() : static_cast<QWidget*>(CmdPrint))->setFocus(Qt::OtherFocusReason);
}

void frmPrintKyogi::CmdEnd_Click()
{
    // Closing goes through closeEvent, which saves the active tab.
    close();
}

void frmPrintKyogi::CmdSave_Click(int i)
{
    TrapErrors(QStringLiteral("CmdSave_Click"), [this, i] {
        CsvFrame& c = csv[i];
        const QString folder = c.Dir1->path();
        // Writing into the application's own folder is refused with a beep.
        if (sys::sameFolder(folder, gstrAppPath)) {
            QApplication::beep();
            ui::MsgBox(QStringLiteral("バックアップ先を確認してください。Marlune内にはバックアップできません。"),
                       ui::vbCritical);
            return;
        }
        // A separator is added only when missing, so the writer always gets a folder path ending
        // in one.
        const QString target = folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
        // Frame 0 uses RptCsv01, frame 1 RptCsv02, frame 2 RptCsv03.
        const QString writer = QStringLiteral("RptCsv0%1").arg(i + 1);
        if (!csvexports::hasWriter(writer)) {
            ui::MsgBox(QStringLiteral("指定された出力ファイル（%1）はありません。").arg(writer), ui::vbExclamation);
            return;
        }
        bool done = false;
        if (i == 0) {
            // The same range check as printing, which also stores the range in the shared request
            // for the export.
            if (!funChkKumiRange())
                return;
            c.status->setText(QStringLiteral("ファイル出力中… "));
            // Lets the status text paint before the export blocks the window.
            QApplication::processEvents();
            done = csvexports::run(writer, target);
        } else if (i == 1) {
            if (!funChkKumi())
                return;
            // 0 stands for all heats, as in the heat report; funChkKumi has already ensured the
            // box holds a number otherwise.
            const int32_t heat = ChkKumi->isChecked() ? 0 : heatNumber(txtKumi->text()).value_or(0);
            c.status->setText(QStringLiteral("ファイル出力中… "));
            QApplication::processEvents();
            done = csvexports::run(writer, target, heat);
        } else {
            if (!funSetShuOption())
                return;
            c.status->setText(QStringLiteral("ファイル出力中… "));
            QApplication::processEvents();
            // Here the class is passed as its position in the list, or -1 when the list is empty.
            const int16_t classIndex = cmbClass->count() == 0 ? -1 : int16_t(cmbClass->currentIndex());
            done = csvexports::run(writer, target, 0, classIndex, ChkLank->isChecked() ? 1 : 0);
        }
        if (!done) {
            // A failed export only clears this frame's status; no success message follows.
            c.status->clear();
            return;
        }
        ui::MsgBox(QStringLiteral("ファイル出力が完了しました"), ui::vbInformation);
        // After a success, every frame's status is cleared, not just this one.
        for (CsvFrame& f : csv)
            f.status->clear();
        mdlReport::gRpt().gintLapMode = 2;
    });
}

void frmPrintKyogi::closeEvent(QCloseEvent* e)
{
    // Stored under Print/Select, which Form_Load reads at the next opening.
    funINIWrite(QStringLiteral("Print"), QStringLiteral("Select"), activeTab());
    e->accept();
}
