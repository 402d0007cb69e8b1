/*
 * A fixed-size window for the header of a JPNSYS report: the meet code and its parts, dates,
 * course and timing choices, names, class names and pool conditions, saved as Games.Dat. F1 fills
 * the controls from the meet database and keeps the typed code. F2 clears the controls and refills
 * them from the saved file through showHeader(). F5 checks the fields and writes header() through
 * jpnsys::encodeGamesDat, and F6 opens the game-data form only after such a save, tracked by
 * m_saved. The event filter shows hints in Label2 and splits a typed code when Text1 loses focus.
 */
#include "exchange/jpnsys/frmDataJPNSYS.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "core/lists/lists.h"
#include "core/records/gamesetting.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "exchange/exchangeforms.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"
#include "platform/text/vbfunc.h"
#include "platform/text/widthconv.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/sys/filewrite.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace FuncKobru;

namespace {

const QString kCaption = QStringLiteral("JPNSYS報告書作成");
const QString kPickHint = QStringLiteral("選択して下さい。");
const QString kNoSystemData = QStringLiteral("システムデータが読み込めません。");

// Returns the widget it was given, so construction and placement fit in one expression. Positions
// and sizes are in twips.
template <class W>
W* place(W* w, int l, int t, int wd, int h)
{
    ui::placeTwips(w, l, t, wd, h);
    return w;
}

// Stored dates are read as year/month/day with one- or two-digit month and day. Text in any other
// form gives an invalid QDate, which callers test with isValid().
QDate storedDate(const QVariant& v)
{
    return QDate::fromString(vb::Trim(Nz(v).toString()), QStringLiteral("yyyy/M/d"));
}

int itemData(QComboBox* c)
{
    return funListData(c);
}

} // namespace

frmDataJPNSYS::frmDataJPNSYS(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(exchange::kFrmDataJPNSYS));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The size is given in twips and converted to pixels, and the window cannot be resized.
    setFixedSize(ui::twipsToPixels(10800), ui::twipsToPixels(8520));
    setFont(prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9.75, false));
    buildControls();
    // Keys reach this handler before the focused control. Enter moves focus to the next control,
    // except inside a grid, where returning false leaves the key to the grid. Function keys call
    // the button handlers directly.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ui::Grid::owning(focusWidget()))
                return false;
            focusNextChild();
            return true;
        case Qt::Key_F1: Command1_Click(); return true;
        case Qt::Key_F2: Command2_Click(); return true;
        case Qt::Key_F5: Command5_Click(); return true;
        case Qt::Key_F6: Command6_Click(); return true;
        // the button's caption names the key
        case Qt::Key_F7: Command7_Click(); return true;
        case Qt::Key_F10: Command10_Click(); return true;
        default: return false;
        }
    });

    // Form_Load
    QString folder;
    // A blank or missing INI entry leaves gstrDBFolder as it was.
    funINIRead(QStringLiteral("Path"), QStringLiteral("Database"), folder);
    if (!vb::Trim(folder).isEmpty())
        gstrDBFolder = folder;
    subListSet();
    // Without classes the class frame is disabled. header() and showHeader() then skip class
    // names, because both test Frame1->isEnabled().
    if (!records::funClassUmu()) {
        Frame1->setEnabled(false);
        vaSpread2->setEnabled(false);
    }
    // m_saved stays false until F5 saves, so F6 refuses until then.
    m_saved = false;
    subTextSelect(Text1);
    Label2->setText(QStringLiteral("各項目を入力してください"));
}

void frmDataJPNSYS::buildControls()
{
    auto label = [this](const char* text, int l, int t, int w) {
        return place(new QLabel(QString::fromUtf8(text), this), l, t, w, 300);
    };
    // Each text box keeps its limit twice, as the QLineEdit character limit and in the "bytes"
    // property. The event filter installed here is what shows the hint on focus.
    auto box = [this](const char* name, int l, int t, int w, int limit, const char* hint, bool centred = false) {
        auto* b = place(new QLineEdit(this), l, t, w, 330);
        b->setObjectName(QString::fromUtf8(name));
        b->setMaxLength(limit);
        b->setProperty("hint", QString::fromUtf8(hint));
        b->setProperty("bytes", limit);
        if (centred)
            b->setAlignment(Qt::AlignCenter);
        b->installEventFilter(this);
        return b;
    };
    auto combo = [this](const char* name, int l, int t, int w) {
        auto* c = place(new QComboBox(this), l, t, w, 330);
        c->setObjectName(QString::fromUtf8(name));
        c->setProperty("hint", kPickHint);
        c->installEventFilter(this);
        return c;
    };
    auto button = [this](const char* name, const char* caption, int l, int t, int w) {
        auto* b = place(new QPushButton(QString::fromUtf8(caption), this), l, t, w, 540);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };

    // the meet-code parts stand inside a bracket
    auto* bracket = place(new QFrame(this), 120, 480, 6060, 1200);
    bracket->setFrameShape(QFrame::Box);
    label("大会ｺｰﾄﾞ", 150, 150, 1000);
    Text1 = box("Text1", 1200, 120, 1100, 7, "大会コード７桁です。");
    label("加盟団体", 300, 640, 900);
    Combo1 = combo("Combo1", 1200, 610, 2600);
    label("年度", 4000, 640, 500);
    Text2 = box("Text2", 4550, 610, 500, 2, "西暦下２桁です。");
    label("大会区分", 300, 1130, 900);
    Combo2 = combo("Combo2", 1200, 1100, 1500);
    label("連番", 2850, 1130, 500);
    Text3 = box("Text3", 3400, 1100, 500, 2, "連番２桁です。");
    Command7 = button("Command7", "大会ｺｰﾄﾞｾｯﾄ(F7)", 4050, 1000, 2000);

    label("開催年月日", 150, 1880, 1100);
    Text5 = box("Text5", 1350, 1850, 1500, 10, "開催年月日　9999/99/99 の形式で入力して下さい。", true);
    label("開催年度", 3150, 1880, 900);
    Text4 = box("Text4", 4100, 1850, 800, 4, "開催年度4桁です。", true);
    label("大会日数", 150, 2330, 1100);
    Text6 = box("Text6", 1350, 2300, 500, 2, "大会日数２桁です。");
    label("使用水路", 150, 2780, 1100);
    Combo3 = combo("Combo3", 1350, 2750, 1500);
    label("会場施設", 3150, 2780, 900);
    Combo4 = combo("Combo4", 4100, 2750, 1500);
    label("計時ｻｲﾄﾞ", 150, 3230, 1100);
    Combo5 = combo("Combo5", 1350, 3200, 1500);
    label("計時ｼｽﾃﾑ", 3150, 3230, 900);
    Combo6 = combo("Combo6", 4100, 3200, 1500);
    label("大会名１", 150, 3730, 1100);
    Text7 = box("Text7", 1350, 3700, 5000, 50, "大会名称全角２５文字です。");
    label("大会名２", 150, 4180, 1100);
    Text8 = box("Text8", 1350, 4150, 5000, 50, "大会名称全角２５文字です。");
    label("会場名", 150, 4630, 1100);
    Text9 = box("Text9", 1350, 4600, 5000, 50, "会場名全角２５文字です。");

    auto* Label6 = place(new QLabel(QStringLiteral("大会情報登録後、競技データの出力を行なって下さい"), this), 150,
                         5300, 6200, 400);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setAutoFillBackground(true);
    Label6->setStyleSheet(QStringLiteral("background-color: #ffffc0;"));
    Label6->setAlignment(Qt::AlignCenter);

    Frame1 = place(new QGroupBox(QStringLiteral("クラス名称"), this), 6600, 60, 4050, 3300);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    vaSpread2 = new ui::Grid(Frame1);
    vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
    ui::placeTwips(vaSpread2, 120, 300, 3810, 2250);
    vaSpread2->SetMaxCols(2);
    vaSpread2->SetMaxRows(0);
    vaSpread2->SetText(1, 0, QStringLiteral("番号"));
    vaSpread2->SetText(2, 0, QStringLiteral("名称"));
    vaSpread2->SetColWidth(1, 5);
    vaSpread2->SetColWidth(2, 22);
    vaSpread2->setEditMenuEnabled(false);
    auto* note = new QLabel(QStringLiteral("クラスの追加は行なえません。名称の修正は可能です。"
                                           "但し、システムデータへの更新は致しません。"),
                            Frame1);
    note->setObjectName(QStringLiteral("Label10_10"));
    note->setWordWrap(true);
    ui::placeTwips(note, 120, 2580, 3810, 650);

    auto* Frame2 = place(new QGroupBox(QStringLiteral("プールコンディション"), this), 6600, 3420, 4050, 3500);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    vaSpread1 = new ui::Grid(Frame2);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    ui::placeTwips(vaSpread1, 120, 300, 3810, 3080);
    vaSpread1->SetMaxCols(4);
    // The pool grid has a fixed kPoolRows rows, and header(), showHeader() and subClearItems all
    // walk exactly that many.
    vaSpread1->SetMaxRows(jpnsys::kPoolRows);
    const char* heads[] = {"日数", "時間", "水温", "室温"};
    for (int c = 1; c <= 4; ++c)
        vaSpread1->SetText(c, 0, QString::fromUtf8(heads[c - 1]));
    // There are ten day names with full-width digits, and combo index 0 is day 1. That is why
    // header() adds 1 to the index and showHeader() subtracts it.
    QStringList days;
    for (int d = 1; d <= 10; ++d)
        days << widthconv::toWide(QString::number(d)) + QStringLiteral("日目");
    vaSpread1->SetCellType(1, -1, ui::CellType::combo(days));
    vaSpread1->SetCellType(2, -1, ui::CellType::time());
    // Water and air temperatures accept -99.99 to 99.99 with two decimals.
    vaSpread1->SetCellType(3, -1, ui::CellType::number(-99.99, 99.99, 2));
    vaSpread1->SetCellType(4, -1, ui::CellType::number(-99.99, 99.99, 2));
    vaSpread1->SetColWidth(1, 9);
    vaSpread1->SetColWidth(2, 6);
    vaSpread1->SetColWidth(3, 6);
    vaSpread1->SetColWidth(4, 6);
    vaSpread1->setEditMenuEnabled(false);
    vaSpread1->installEventFilter(this);
    vaSpread1->setProperty("hint", QStringLiteral("プールコンディションは２０設定まで登録できます。"));

    Label2 = place(new QLabel(this), 150, 7050, 10500, 330);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameShape(QFrame::Box);
    Label2->setStyleSheet(QStringLiteral("color: blue;"));

    Command1 = button("Command1", "ｼｽﾃﾑﾃﾞｰﾀ読込 (F1)", 150, 7600, 2300);
    Command2 = button("Command2", "前回設定データ読込 (F2)", 2520, 7600, 2700);
    Command5 = button("Command5", "保存 (F5)", 5290, 7600, 1500);
    Command6 = button("Command6", "競技ﾃﾞｰﾀ出力 (F6)", 6860, 7600, 2200);
    Command10 = button("Command10", "終了 (F10)", 9130, 7600, 1500);
    connect(Command1, &QPushButton::clicked, this, &frmDataJPNSYS::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDataJPNSYS::Command2_Click);
    connect(Command5, &QPushButton::clicked, this, &frmDataJPNSYS::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmDataJPNSYS::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &frmDataJPNSYS::Command7_Click);
    connect(Command10, &QPushButton::clicked, this, &frmDataJPNSYS::Command10_Click);
}

void frmDataJPNSYS::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_placed keeps the result of placeTopLeft, so once placement succeeds, later shows do not
    // move the window again.
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

bool frmDataJPNSYS::eventFilter(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(o);
    // Every box and combo with a hint, and the pool grid, send their focus events here. Returning
    // the base result means no event is consumed.
    if (w && e->type() == QEvent::FocusIn) {
        const QString hint = w->property("hint").toString();
        if (!hint.isEmpty())
            Label2->setText(hint);
        subTextSelect(w);
    } else if (w && e->type() == QEvent::FocusOut) {
        // Leaving Text1 splits a seven-byte code into the federation list, year, category list and
        // serial.
        if (w == Text1) {
            Text1_LostFocus();
        } else if (w == Text7 || w == Text8 || w == Text9) {
            auto* b = static_cast<QLineEdit*>(w);
            QString t = b->text();
            // funStrCheck gets the text by reference, and its result is written back either way.
            // When it returns true, focus is put back into the box.
            if (funStrCheck(t, 50)) {
                b->setText(t);
                b->setFocus();
            } else {
                b->setText(t);
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

QString frmDataJPNSYS::headerPath() const
{
    // The path depends on the database folder and the current meet number, so the folder read from
    // the INI file at load also decides where the header is saved and read.
    return jpnsys::savedHeaderPath(gstrDBFolder, gstrMeetNo);
}

void frmDataJPNSYS::subListSet()
{
    // The lists are rebuilt from scratch, so calling this twice does not duplicate entries.
    for (QComboBox* c : {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6})
        c->clear();
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 加盟団体 ORDER BY 加盟団体番号"),
                                                  dao::dbOpenSnapshot, dao::dbReadOnly);
        // An empty federation table and a read error give the same message. The fixed entries
        // below are added either way.
        const int n = funRecCount(rs);
        if (n <= 0) {
            ui::MsgBox(kNoSystemData, ui::vbExclamation, kCaption);
        } else {
            for (; !rs.IsEOF(); rs.MoveNext())
                subListAdd(Combo1, Nz(rs[QStringLiteral("加盟団体名称")]).toString(),
                           Nz(rs[QStringLiteral("加盟団体番号")], 0).toInt());
        }
    } catch (const std::exception& e) {
        ui::MsgBox(kNoSystemData, ui::vbExclamation, kCaption);
    }
    // Block, national and international meets use the fixed numbers 60, 70 and 80, whatever the
    // database holds.
    subListAdd(Combo1, QStringLiteral("ブロック大会　６０"), 60);
    subListAdd(Combo1, QStringLiteral("全国大会　７０"), 70);
    subListAdd(Combo1, QStringLiteral("国際大会　８０"), 80);
    const char* kinds[] = {"学童", "中学", "高校", "大学", "実業団", "ｼﾞｭﾆｱ", "一般"};
    // Categories get data 1 to 7 in the order listed; that number becomes the fifth character of
    // the meet code.
    for (int i = 0; i < 7; ++i)
        subListAdd(Combo2, QString::fromUtf8(kinds[i]), i + 1);
    auto three = [](QComboBox* c, const char* a, const char* b) {
        subListAdd(c, QString::fromUtf8(a), 1);
        subListAdd(c, QString::fromUtf8(b), 2);
        // The other four lists hold 1 and 2 for their two named choices and 0 for その他.
        subListAdd(c, QStringLiteral("その他"), 0);
    };
    three(Combo3, "長水路", "短水路");
    three(Combo4, "屋内", "屋外");
    three(Combo5, "両側", "片側");
    three(Combo6, "Tovra", "手動");
    // Each list starts at its first entry. subClearItems later sets index -1 to mean nothing
    // chosen, which Command5 rejects for Combo3 to Combo6.
    for (QComboBox* c : {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6})
        c->setCurrentIndex(0);
}

void frmDataJPNSYS::subClearItems(bool keepCode)
{
    // keepCode keeps the code, its parts and the timing system, which F1 does not fill; F2 clears
    // them as well.
    if (!keepCode) {
        Text1->clear();
        Text2->clear();
        Text3->clear();
        Combo1->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
        Combo6->setCurrentIndex(-1);
    }
    for (QLineEdit* t : {Text4, Text5, Text6, Text7, Text8, Text9})
        t->clear();
    Combo3->setCurrentIndex(-1);
    Combo4->setCurrentIndex(-1);
    Combo5->setCurrentIndex(-1);
    vaSpread2->SetMaxRows(0);
    vaSpread1->ClearRange(1, 1, 4, jpnsys::kPoolRows);
    // The day combo of every pool row is reset to no choice, one row at a time.
    for (int r = 1; r <= jpnsys::kPoolRows; ++r)
        vaSpread1->SetComboIndex(1, r, -1);
}

void frmDataJPNSYS::Command7_Click()
{
    Text1->clear();
    if (Combo1->currentIndex() < 0)
        return;
    // Adding 100 to the federation number and keeping the last two digits pads it to two: 5 gives
    // "05", 13 gives "13" and 60 gives "60". Federation 13, year "24", category 3 and serial "01"
    // give "1324301". No lengths are checked here; Command5 later requires seven bytes.
    QString code = QString::number(100 + itemData(Combo1)).right(2) + Text2->text();
    // Without a category, only the federation and year are set.
    if (Combo2->currentIndex() < 0) {
        Text1->setText(code);
        return;
    }
    code += QString::number(itemData(Combo2)) + Text3->text();
    Text1->setText(code);
}

void frmDataJPNSYS::Text1_LostFocus()
{
    const QString code = vb::Trim(Text1->text());
    // Any code that is not exactly seven bytes is left alone without a message.
    if (funByteCount(code) != 7)
        return;
    bool ok1 = false;
    bool ok2 = false;
    // Byte positions are 1-based: 1-2 federation, 3-4 year, 5 category, 6-7 serial. For "1324301"
    // these are 13, "24", 3 and "01". The year and serial are copied as text and not checked.
    const int fed = funMidB(code, 1, 2).toInt(&ok1);
    const int kind = funMidB(code, 5, 1).toInt(&ok2);
    // A non-numeric federation or category shows the type-mismatch message and empties the code.
    if (!ok1 || !ok2) {
        ui::MsgBox(vb::ErrDescription(vb::errTypeMismatch) + QStringLiteral("(%1)").arg(vb::errTypeMismatch));
        Text1->clear();
        return;
    }
    subListSelect(Combo1, fed);
    Text2->setText(funMidB(code, 3, 2));
    subListSelect(Combo2, kind);
    Text3->setText(funMidB(code, 6, 2));
}

jpnsys::GamesHeader frmDataJPNSYS::header() const
{
    jpnsys::GamesHeader h;
    h.code = Text1->text();
    h.course = itemData(Combo3);
    h.name1 = Text7->text();
    h.name2 = Text8->text();
    h.venue = Text9->text();
    h.fiscalYear = Text4->text();
    h.date = Text5->text();
    h.days = Text6->text();
    h.facility = itemData(Combo4);
    h.side = itemData(Combo5);
    h.system = itemData(Combo6);
    if (Frame1->isEnabled()) {
        for (int r = 1; r <= vaSpread2->MaxRows(); ++r) {
            const QString no = vb::Trim(vaSpread2->Text(1, r));
            const QString name = vb::Trim(vaSpread2->Text(2, r));
            // Rows with a blank number or name, or with a number outside 1 to kClassSlots, are
            // dropped. When two rows share a number, the later one wins.
            const int n = no.toInt();
            if (!no.isEmpty() && !name.isEmpty() && n >= 1 && n <= jpnsys::kClassSlots)
                h.classNames[n] = name;
        }
    }
    for (int r = 1; r <= jpnsys::kPoolRows; ++r) {
        jpnsys::PoolRow& p = h.pool[r - 1];
        // A row with no day chosen has index -1, which gives day 0.
        p.day = vaSpread1->ComboIndex(1, r) + 1;
        p.time = vb::Trim(vaSpread1->Text(2, r));
        const QVariant water = vaSpread1->Value(3, r);
        const QVariant air = vaSpread1->Value(4, r);
        // Empty temperature cells leave water and air unset rather than 0.
        if (!water.isNull())
            p.water = water.toDouble();
        if (!air.isNull())
            p.air = air.toDouble();
    }
    return h;
}

void frmDataJPNSYS::showHeader(const jpnsys::GamesHeader& h)
{
    Text1->setText(h.code);
    Text7->setText(h.name1);
    Text8->setText(h.name2);
    Text9->setText(h.venue);
    Text4->setText(h.fiscalYear);
    Text5->setText(h.date);
    Text6->setText(h.days);
    subListSelect(Combo3, h.course);
    subListSelect(Combo4, h.facility);
    subListSelect(Combo5, h.side);
    subListSelect(Combo6, h.system);
    if (Frame1->isEnabled()) {
        // Rows are appended after whatever the grid already holds, so the grid must be empty
        // first, as Command2's subClearItems(false) makes it. Classes come out in ascending
        // number.
        int rows = 0;
        for (int n = 1; n <= jpnsys::kClassSlots; ++n)
            if (!h.classNames[n].isEmpty()) {
                vaSpread2->SetMaxRows(++rows);
                vaSpread2->SetText(1, rows, QString::number(n));
                vaSpread2->SetText(2, rows, h.classNames[n]);
            }
    }
    for (int r = 1; r <= jpnsys::kPoolRows; ++r) {
        const jpnsys::PoolRow& p = h.pool[r - 1];
        // A day of 0 or less shows as no choice.
        vaSpread1->SetComboIndex(1, r, p.day >= 1 ? p.day - 1 : -1);
        vaSpread1->SetText(2, r, p.time);
        vaSpread1->SetValue(3, r, p.water ? QVariant(*p.water) : QVariant());
        vaSpread1->SetValue(4, r, p.air ? QVariant(*p.air) : QVariant());
    }
    // Fills Combo1, Text2, Combo2 and Text3 from the loaded code.
    Text1_LostFocus();
}

void frmDataJPNSYS::Command5_Click()
{
    // The button stays disabled while saving, and every exit through refuse enables it again.
    Command5->setEnabled(false);
    auto refuse = [this](const QString& text) {
        ui::MsgBox(text, ui::vbExclamation, kCaption);
        Command5->setEnabled(true);
    };
    // The checks run in order and only the first failure is reported. The federation and category
    // lists, the second name, the venue and the pool grid are not required.
    const struct { bool ok; const char* message; } checks[] = {
        {funByteCount(vb::Trim(Text1->text())) == 7, "大会コードを正しくセットして下さい。"},
        {Combo3->currentIndex() >= 0, "使用水路を設定して下さい。"},
        {Combo4->currentIndex() >= 0, "会場施設を設定して下さい。"},
        {Combo5->currentIndex() >= 0, "計時ｻｲﾄﾞを設定して下さい。"},
        {Combo6->currentIndex() >= 0, "計時ｼｽﾃﾑを設定して下さい。"},
        {!vb::Trim(Text5->text()).isEmpty(), "開催年月日を設定して下さい。"},
        {!vb::Trim(Text4->text()).isEmpty(), "開催年度を設定して下さい。"},
        {!vb::Trim(Text6->text()).isEmpty(), "大会日数を設定して下さい。"},
        {!vb::Trim(Text7->text()).isEmpty(), "大会名１を設定して下さい。"},
    };
    for (const auto& c : checks)
        if (!c.ok)
            return refuse(QString::fromUtf8(c.message));
    const jpnsys::GamesHeader h = header();
    // The file has no quoting: a comma would shift every later field.
    const struct { QString text; const char* name; } texts[] = {
        {h.code, "大会コード"}, {h.name1, "大会名１"}, {h.name2, "大会名２"}, {h.venue, "会場名"},
        {h.fiscalYear, "開催年度"}, {h.date, "開催年月日"}, {h.days, "大会日数"}};
    for (const auto& t : texts)
        if (t.text.contains(u','))
            return refuse(QString::fromUtf8(t.name) + QStringLiteral("に「,」は使用できません。"));
    for (int n = 1; n <= jpnsys::kClassSlots; ++n)
        if (h.classNames[n].contains(u','))
            return refuse(QStringLiteral("クラス名称に「,」は使用できません。"));
    // Cancelling the overwrite question leaves the file untouched and m_saved unchanged.
    const QString path = headerPath();
    if (QFile::exists(path)
        && ui::MsgBox(QStringLiteral("報告用データファイル'Games.Dat'は、既に存在しています。\r\n"
                                     "上書きします。よろしいですか？"),
                      ui::vbInformation | ui::vbOKCancel, kCaption)
               != ui::vbOK)
        return refuse(QStringLiteral("処理を中断しました。"));
    QString failure;
    // On a write failure the text in failure is shown and m_saved keeps its value.
    if (!sys::writeWholeFile(path, jpnsys::encodeGamesDat(h), &failure))
        return refuse(failure);
    ui::MsgBox(QStringLiteral("登録終了"), ui::vbInformation, kCaption);
    m_saved = true;
    Command5->setEnabled(true);
}

void frmDataJPNSYS::Command2_Click()
{
    Command2->setEnabled(false);
    // Everything, the code included, is cleared before the file is checked, so a missing or
    // unreadable file leaves an empty form.
    subClearItems(false);
    const QString path = headerPath();
    QFile f(path);
    if (!f.exists()) {
        ui::MsgBox(QStringLiteral("報告用データファイル'Games.Dat'が、存在しません。\r\nご確認下さい。"),
                   ui::vbInformation, kCaption);
        Command2->setEnabled(true);
        return;
    }
    jpnsys::GamesHeader h;
    QString error;
    // a header file is small; anything much larger is no header
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) {
        ui::MsgBox(vb::ErrDescription(vb::errPermission) + QStringLiteral("(%1)").arg(vb::errPermission),
                   ui::vbExclamation, kCaption);
    } else if (!jpnsys::decodeGamesDat(f.readAll(), h, error)) {
        ui::MsgBox(path + QStringLiteral(" の読み込みに失敗しました。\r\n") + error, ui::vbExclamation, kCaption);
    } else {
        f.close();
        showHeader(h);
    }
    Command2->setEnabled(true);
}

void frmDataJPNSYS::Command1_Click()
{
    Command1->setEnabled(false);
    subSystemDataRead();
    Command1->setEnabled(true);
}

void frmDataJPNSYS::subSystemDataRead()
{
    subClearItems(true);
    // An exception from the database ends the read where it happened, and fields filled before
    // that point keep their values.
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("大会設定"), dao::dbOpenSnapshot, dao::dbReadOnly);
        // The settings table must hold exactly one row.
        if (funRecCount(rs) != 1) {
            ui::MsgBox(kNoSystemData, ui::vbExclamation, kCaption);
            return;
        }
        Text7->setText(vb::Trim(Nz(rs[QStringLiteral("大会名１")]).toString()));
        Text8->setText(vb::Trim(Nz(rs[QStringLiteral("大会名２")]).toString()));
        Text9->setText(vb::Trim(Nz(rs[QStringLiteral("開催地")]).toString()));
        const QDate from = storedDate(rs[QStringLiteral("始期間")]);
        const QDate to = storedDate(rs[QStringLiteral("終期間")]);
        if (from.isValid()) {
            // Months 1 to 3 count toward the previous year, so a start on 2024/03/10 gives 2023
            // and one on 2024/07/01 gives 2024. The day count includes both ends, so 07/01 to
            // 07/03 gives 3.
            Text4->setText(QString::number(from.year() - (from.month() <= 3 ? 1 : 0)));
            Text5->setText(from.toString(QStringLiteral("yyyy/MM/dd")));
            if (to.isValid())
                Text6->setText(QString::number(from.daysTo(to) + 1));
        }
        // Pool codes 1 to 4 set both lists: 1 gives (1, 1), 2 gives (1, 2), 3 gives (2, 1) and 4
        // gives (2, 2). Any other code leaves both unchosen.
        const int pool = funNullCnv(rs[QStringLiteral("プール")], ncInteger, 0).toInt();
        if (pool >= 1 && pool <= 4) {
            subListSelect(Combo3, pool <= 2 ? 1 : 2);
            subListSelect(Combo4, pool % 2 == 1 ? 1 : 2);
        }
        const int touch = funNullCnv(rs[QStringLiteral("タッチ板")], ncInteger, 0).toInt();
        // A touch-pad code of 1 or 3 picks item 1. Anything else, including a value read as 0,
        // picks item 2.
        subListSelect(Combo5, touch == 1 || touch == 3 ? 1 : 2);

        // Class names are read only when classes exist and the frame is enabled, and their numbers
        // are copied from the table as they stand.
        if (Frame1->isEnabled() && records::funClassUmu()) {
            dao::Recordset cl = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM クラス ORDER BY 番号"),
                                                      dao::dbOpenSnapshot, dao::dbReadOnly);
            int rows = 0;
            for (; !cl.IsEOF(); cl.MoveNext()) {
                vaSpread2->SetMaxRows(++rows);
                vaSpread2->SetText(1, rows, Nz(cl[QStringLiteral("番号")]).toString());
                vaSpread2->SetText(2, rows, vb::Trim(Nz(cl[QStringLiteral("クラス名称")]).toString()));
            }
        }
        dao::Recordset pc = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM プールコンディション ORDER BY 日付, 時刻"), dao::dbOpenSnapshot,
            dao::dbReadOnly);
        // At most kPoolRows conditions are read, earliest first, and the rest are ignored.
        for (int r = 1; r <= jpnsys::kPoolRows && !pc.IsEOF(); ++r, pc.MoveNext()) {
            const QDate day = storedDate(pc[QStringLiteral("日付")]);
            // The day index is the distance from the start date: the start day is 0 and five days
            // later is 5. Days before the start, days past the tenth, and unreadable dates show no
            // choice.
            const qint64 index = (from.isValid() && day.isValid()) ? from.daysTo(day) : -1;
            vaSpread1->SetComboIndex(1, r, index >= 0 && index <= 9 ? int(index) : -1);
            vaSpread1->SetText(2, r, vb::Trim(Nz(pc[QStringLiteral("時刻")]).toString()));
            vaSpread1->SetValue(3, r, pc[QStringLiteral("水温")]);
            vaSpread1->SetValue(4, r, pc[QStringLiteral("室温")]);
        }
    } catch (const std::exception&) {
        // what cannot be read stays empty
    }
}

void frmDataJPNSYS::Command6_Click()
{
    // Only a successful F5 in this window sets m_saved; loading with F1 or F2 does not reset it.
    if (!m_saved) {
        ui::MsgBox(QStringLiteral("大会情報の登録を行なって下さい。"), ui::vbOKOnly);
        return;
    }
    forms::showForm(QString::fromUtf8(exchange::kFrmDataJPNSysGame));
}

void frmDataJPNSYS::Command10_Click()
{
    forms::closeForm(this);
}
