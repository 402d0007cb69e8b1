// The swimmer register: window, record transfers, lists, navigation,
// cancel and closing.
#include "people/frmMasSensyuKo.h"
#include "people/entrygrid.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "people/peopleforms.h"
#include "platform/print/surface.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/bytes.h"
#include "platform/ui/grid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

// Used both as the window title and as the title of every message box this window raises.
const QString kCaption = QStringLiteral("選手個人登録");

// The full-width digits that end the three affiliation field names, so for k = 0 storedRecord
// reads 所属１, 所属名称１ and 所属名称１カナ.
const char* const kDigits[] = {"１", "２", "３"};

// The two organisation lists show a name of 20 characters whole; the window,
// its frame, the grid and the hint line grow by what they need, and the
// buttons keep to the right edge.
constexpr int kWiden = 2430;

// A null field becomes an empty string, so a blank column shows as an empty box rather than as
// whatever a null variant would turn into.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// Null, empty or all-blank text gives nullValue; anything else goes through toInt and is narrowed
// to int16_t, so "  " gives nullValue while "7" gives 7.
int16_t int16(const QVariant& v, int16_t nullValue = 0)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? nullValue : int16_t(v.toInt());
}

} // namespace

// A function-local static shared by every instance of the window, so the number shown last
// outlives a close and Form_Load can reopen on it; 0 means none has been shown yet.
int32_t& frmMasSensyuKo::mintLoadNo()
{
    static int32_t no = 0;
    return no;
}

// Builds every control at fixed twip positions, wires the buttons and the key preview, then runs
// setUpInput and Form_Load in that order, because Form_Load fills the combos and boxes it needs to
// exist.
frmMasSensyuKo::frmMasSensyuKo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(people::kFrmMasSensyuKo));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The window cannot be resized; its width grows by kWiden so the two organisation lists fit a
    // 20-character name.
    setFixedSize(ui::twipsToPixels(11130 + kWiden), ui::twipsToPixels(8040));
    setFont(prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false));

    // Every label is 255 twips high; right-aligned labels end next to the box that follows them.
    auto label = [](QWidget* parent, const QString& caption, int l, int t, int w = 1100, bool right = false) {
        auto* lb = new QLabel(caption, parent);
        ui::placeTwips(lb, l, t, w, 255);
        if (right)
            lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return lb;
    };
    // Boxes whose names start with "Im" count characters, since their width is checked only on
    // leaving; every other box is limited in CP932 bytes as the operator types.
    auto box = [](QWidget* parent, const char* name, int l, int t, int w, int maxLen, bool right = false) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromUtf8(name));
        // Widths are CP932 bytes while the operator types. The name boxes take
        // what the input method commits and are cut by their width check on leaving.
        if (QByteArray(name).startsWith("Im"))
            e->setMaxLength(maxLen);
        else
            ui::limitBytes(e, maxLen);
        if (right)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::placeTwips(e, l, t, w, 345);
        return e;
    };
    // The four navigation buttons share one row at 270 twips and a bold face, differing only in
    // their left edge.
    auto nav = [this](const char* name, const QString& caption, int l) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(name));
        ui::placeTwips(b, l, 270, 765, 315);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        return b;
    };

    auto* no = label(this, QStringLiteral("登録No."), 540, 300, 975);
    QFont bold = no->font();
    bold.setBold(true);
    no->setFont(bold);
    SSCommandA = nav("SSCommandA", QStringLiteral("|◀"), 1575);
    SSCommandB = nav("SSCommandB", QStringLiteral("◀"), 2385);
    Text3 = box(this, "Text3", 3240, 240, 1005, 5, true);
    // Placed again at 360 twips high, overriding the 345 the box helper used, so the 14.25-point
    // bold number fits.
    ui::placeTwips(Text3, 3240, 240, 1005, 360);
    QFont big = Text3->font();
    big.setBold(true);
    big.setPointSizeF(14.25);
    Text3->setFont(big);
    SSCommandC = nav("SSCommandC", QStringLiteral("▶"), 4365);
    SSCommandD = nav("SSCommandD", QStringLiteral("▶|"), 5190);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    // The frame, the entry grid and the hint line all grow by the same kWiden, so their right
    // edges stay aligned.
    ui::placeTwips(frame, 540, 720, 10080 + kWiden, 3705);

    label(frame, QStringLiteral("性  別"), 225, 345, 700);
    Option1[0] = new QRadioButton(QStringLiteral("男子"), frame);
    Option1[1] = new QRadioButton(QStringLiteral("女子"), frame);
    Option1[0]->setObjectName(QStringLiteral("Option1_0"));
    Option1[1]->setObjectName(QStringLiteral("Option1_1"));
    ui::placeTwips(Option1[0], 930, 300, 800, 255);
    ui::placeTwips(Option1[1], 1755, 300, 800, 255);
    // A new or cleared form starts as male, matching what Disp_Clear restores.
    Option1[0]->setChecked(true);

    label(frame, QStringLiteral("氏  名"), 225, 720, 700);
    ImText1 = box(frame, "ImText1", 1185, 645, 4050, 30);
    label(frame, QStringLiteral("ﾖﾐｶﾞﾅ"), 225, 1080, 700);
    Text5 = box(frame, "Text5", 1185, 1035, 4050, 30);

    // The main-affiliation buttons stand on their own panel, beside the rows.
    auto* panel = new QWidget(frame);
    panel->setObjectName(QStringLiteral("Picture10"));
    // The panel spans all three affiliation rows and the 設定値 row, so its four option buttons can
    // sit beside them.
    ui::placeTwips(panel, 855, 1395, 345, 1575);
    const char* affNo[] = {"Text11", "Text12", "Text13"};
    const char* affName[] = {"ImText2", "ImText3", "ImText4"};
    const char* affKana[] = {"Text21", "Text2", "Text1"};
    const char* affCaption[] = {"所属１", "所属２", "所属３"};
    // Each affiliation row is 390 twips below the last: y is 1455, 1845 and 2235, and the caption
    // sits 75 twips lower to line up with the boxes.
    for (int k = 0; k < 3; ++k) {
        const int y = 1455 + k * 390;
        label(frame, QString::fromUtf8(affCaption[k]), 225, y + 75, 630);
        AffNo[k] = box(frame, affNo[k], 1185, y, 570, 4, true);
        AffName[k] = box(frame, affName[k], 1800, y, 2205, 16);
        AffKana[k] = box(frame, affKana[k], 4050, y, 1605, 16);
    }
    // Indexed from 1 like Option3, so element 0 is never used; option 4 at 1275 inside a panel
    // that starts at 1395 lands at 2670, level with the 設定値 caption at 2700.
    const int optY[] = {0, 120, 510, 900, 1275};
    for (int i = 1; i <= 4; ++i) {
        Option3[i] = new QRadioButton(panel);
        Option3[i]->setObjectName(QStringLiteral("Option3_%1").arg(i));
        ui::placeTwips(Option3[i], 45, optY[i], 300, 255);
    }
    // Option 4 is the default main affiliation, the same value storedRecord falls back to.
    Option3[4]->setChecked(true);
    label(frame, QStringLiteral("設定値"), 225, 2700, 630);
    // The affiliation rows start right of the panel.
    for (int k = 0; k < 3; ++k)
        AffNo[k]->move(AffNo[k]->x() + ui::twipsToPixels(45), AffNo[k]->y());

    label(frame, QStringLiteral("学校･学年"), 5940, 420, 1200, true);
    Combo2 = new QComboBox(frame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    ui::placeTwips(Combo2, 7230, 330, 1500, 345);
    Text16 = box(frame, "Text16", 8775, 330, 420, 1, true);
    label(frame, QStringLiteral("生年月日"), 5940, 780, 1200, true);
    // The masked box shows ____/__/__ when empty; storedRecord and Sensyu_ctod translate between
    // that pattern and an empty date.
    Text6 = new ui::MaskedBox(QStringLiteral("####/##/##"), QLatin1Char('_'), frame);
    Text6->setObjectName(QStringLiteral("Text6"));
    ui::placeTwips(Text6, 7230, 720, 1815, 345);
    label(frame, QStringLiteral("加盟団体"), 5940, 1200, 1200, true);
    Text15 = box(frame, "Text15", 7230, 1125, 555, 2, true);
    Combo5 = new QComboBox(frame);
    Combo5->setObjectName(QStringLiteral("Combo5"));
    ui::placeTwips(Combo5, 7875, 1125, 1620 + kWiden, 345);
    label(frame, QStringLiteral("登録団体"), 6075, 1620, 1065, true);
    Text4 = box(frame, "Text4", 7230, 1530, 870, 5);
    label(frame, QStringLiteral("日水連ｺｰﾄﾞ"), 5940, 2025, 1200, true);
    Text10 = box(frame, "Text10", 7230, 1935, 1095, 7);
    label(frame, QStringLiteral("旧日水連ｺｰﾄﾞ"), 5745, 2430, 1395, true);
    Text7 = box(frame, "Text7", 7230, 2340, 1635, 12);
    label(frame, QStringLiteral("地域団体No."), 5580, 2835, 1560, true);
    Text14 = box(frame, "Text14", 7230, 2790, 555, 3, true);
    Combo4 = new QComboBox(frame);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    ui::placeTwips(Combo4, 7875, 2790, 1620 + kWiden, 345);
    label(frame, QStringLiteral("検索ｺｰﾄﾞ"), 5940, 3255, 1200, true);
    Text17 = box(frame, "Text17", 7230, 3210, 2535, 20);

    vasData2 = new ui::Grid(this);
    vasData2->setObjectName(QStringLiteral("vasData2"));
    ui::placeTwips(vasData2, 540, 4605, 10080 + kWiden, 1995);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameShape(QFrame::Box);
    Label2->setStyleSheet(QStringLiteral("color: blue"));
    ui::placeTwips(Label2, 585, 6885, 10050 + kWiden, 255);

    // Each command button is offset by kWiden, so the row keeps to the right edge of the widened
    // window.
    auto cmd = [this](const char* name, const char* caption, int l) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        ui::placeTwips(b, l + kWiden, 7320, 1365, 510);
        return b;
    };
    Command5 = cmd("Command5", "保存(F5)", 4185);
    Command8 = cmd("Command8", "削除(F8)", 5875);
    Command9 = cmd("Command9", "ｷｬﾝｾﾙ(F9)", 7565);
    Command10 = cmd("Command10", "終了(F10)", 9255);

    connect(SSCommandA, &QPushButton::clicked, this, &frmMasSensyuKo::SSCommandA_Click);
    connect(SSCommandB, &QPushButton::clicked, this, &frmMasSensyuKo::SSCommandB_Click);
    connect(SSCommandC, &QPushButton::clicked, this, &frmMasSensyuKo::SSCommandC_Click);
    connect(SSCommandD, &QPushButton::clicked, this, &frmMasSensyuKo::SSCommandD_Click);
    connect(Command5, &QPushButton::clicked, this, &frmMasSensyuKo::Command5_Click);
    connect(Command8, &QPushButton::clicked, this, &frmMasSensyuKo::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &frmMasSensyuKo::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &frmMasSensyuKo::Command10_Click);
    // Every key reaches formKeyDown before the focused control; a true result means the key was
    // consumed.
    ui::installKeyPreview(this, [this](QKeyEvent* e) { return formKeyDown(e); });

    setUpInput();
    Form_Load();
}

frmMasSensyuKo::~frmMasSensyuKo() = default;

void frmMasSensyuKo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Placement is retried on each show until placeTopLeft reports success, then never again.
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

void frmMasSensyuKo::guidance(const QString& text)
{
    Label2->setText(text);
}

// ---- opening -------------------------------------------------------------

void frmMasSensyuKo::Form_Load()
{
    // If the game settings cannot be read, the form stays empty and m_loaded stays false, so
    // closing it later asks nothing.
    TrapErrors(QStringLiteral("Form_Load"), [this] {
        if (!records::funGetGameSetting(mtypGame)) {
            ui::MsgBox(QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"),
                       ui::vbCritical);
            return;
        }
        guidance(QStringLiteral("処理を選択してください｡"));
        m_combo4Dropped = false;
        // The lists must be filled before any swimmer is shown, because Sensyu_ctod selects combo
        // items by their data and text.
        ComboSet();
        m_loaded = true;

        int32_t no = 0;
        // Reopening on the remembered number: if that swimmer has since been deleted, the form is
        // cleared but keeps the number, ready for a new registration.
        if (mintLoadNo() != 0) {
            // A number shown last time that another terminal deleted since:
            // the new registration under that number, not an empty window.
            no = mintLoadNo();
            if (!showSwimmer(no))
                Disp_Clear();
        } else {
            // Otherwise the window opens on the highest number between 1 and kMaxNo; an empty
            // register gives number 1 with a blank form.
            const QVariant last = inRange("SELECT MAX(選手番号) FROM 選手マスター WHERE %1");
            no = last.isNull() ? 1 : last.toInt();
            if (!last.isNull())
                showSwimmer(no);
        }
        mintSensyuNo = no;
        // A number of 0 leaves the box empty, and the line below then stores whatever the box
        // shows as the number to reopen on.
        Text3->setText(no == 0 ? QString() : QString::number(no));
        mintLoadNo() = ToInteger(Text3->text());
        // The entries are loaded before takeLoaded, so the baseline for change detection covers
        // both the swimmer and his entries.
        GetListUp2(mintSensyuNo);
        takeLoaded();
    });
}

void frmMasSensyuKo::ComboSet()
{
    TrapErrors(QStringLiteral("ComboSet"), [this] {
        // Index 0 is always a blank item with data 0, so a number of 0 or an unknown number maps
        // to the blank choice.
        auto fill = [](QComboBox* c, const QString& sql) {
            c->clear();
            c->addItem(QString(), 0);
            dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly);
            for (; !rs.IsEOF(); rs.MoveNext())
                c->addItem(vb::RTrim(text(rs.Value(1))), rs.Value(0).toInt());
        };
        fill(Combo4, QStringLiteral("SELECT 団体番号 AS No, 団体名 AS Label FROM 団体 ORDER BY 団体番号"));
        fill(Combo5, QStringLiteral("SELECT 加盟団体番号 AS No, 加盟団体名称 AS Label FROM 加盟団体 ORDER BY 加盟団体番号"));
        Combo2->clear();
        Combo2->addItem(QString());
        {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT sGaku,iSort FROM mt1300 ORDER BY iSort"),
                                                      dao::dbOpenForwardOnly);
            for (; !rs.IsEOF(); rs.MoveNext())
                Combo2->addItem(text(rs.Value(1)).trimmed() + QLatin1Char(':') + vb::RTrim(text(rs.Value(0))));
        }
        const entrygrid::Lists lists = entrygrid::readLists();
        // The entry grid's kind, distance and class choices are rebuilt each time the lists are
        // refilled.
        setUpEntryGrid(lists.kinds, lists.distances, lists.classes);
    });
}

void frmMasSensyuKo::DantaiSelect(int32_t no)
{
    // When the number is not in the list, the current selection is left as it was.
    if (Combo4->count() == 0)
        return;
    if (const int i = Combo4->findData(no); i >= 0)
        Combo4->setCurrentIndex(i);
}

void frmMasSensyuKo::KameiSelect(int32_t no)
{
    if (Combo5->count() == 0)
        return;
    if (const int i = Combo5->findData(no); i >= 0)
        Combo5->setCurrentIndex(i);
}

// ---- the record ----------------------------------------------------------

void frmMasSensyuKo::Sensyu_Clear(typSensyu& s)
{
    // Resets every field to the value a default-constructed record gives.
    s = typSensyu{};
}

// The stored row as the change detection reads it: the school as stored,
// not prefixed with its list number.
typSensyu frmMasSensyuKo::storedRecord(const dao::Recordset& rs)
{
    // The school stays exactly as stored here; Sensyu_ftoc adds the list prefix only for display.
    typSensyu s;
    s.選手番号 = rs[QStringLiteral("選手番号")].toInt();
    s.性別 = int16_t(rs[QStringLiteral("性別")].toInt());
    s.氏名 = text(rs[QStringLiteral("氏名")]);
    s.カナ = text(rs[QStringLiteral("カナ")]);
    for (int k = 0; k < 3; ++k) {
        const QString d = QString::fromUtf8(kDigits[k]);
        s.所属[k] = int16(rs[QStringLiteral("所属") + d]);
        s.所属名称[k] = text(rs[QStringLiteral("所属名称") + d]);
        s.所属名称カナ[k] = text(rs[QStringLiteral("所属名称") + d + QStringLiteral("カナ")]);
    }
    // A null, blank or below-1 main affiliation becomes 4, the same default the option panel
    // shows.
    s.主所属 = int16(rs[QStringLiteral("主所属")], 4);
    if (s.主所属 < 1)
        s.主所属 = 4;
    s.学校 = text(rs[QStringLiteral("学校")]);
    s.学年 = int16(rs[QStringLiteral("学年")]);
    const QString birth = text(rs[QStringLiteral("生年月日")]);
    // An empty birth date becomes the masked box's blank pattern, which Sensyu_ctod turns back
    // into an empty box.
    s.生年月日 = birth.isEmpty() ? QStringLiteral("____/__/__") : birth;
    s.団体番号 = int16(rs[QStringLiteral("団体番号")]);
    s.日水連コード = text(rs[QStringLiteral("日水連コード")]);
    s.検索コード = text(rs[QStringLiteral("検索コード")]);
    s.加盟団体番号 = int16(rs[QStringLiteral("加盟団体番号")]);
    s.新日水連コード = text(rs[QStringLiteral("新日水連コード")]);
    s.登録団体 = text(rs[QStringLiteral("登録団体")]);
    return s;
}

void frmMasSensyuKo::Sensyu_ftoc(const dao::Recordset& rs, typSensyu& s)
{
    // A null school leaves 学校 as storedRecord read it, so no lookup is made.
    s = storedRecord(rs);
    // The school list's items carry the level's sort number in front.
    const QVariant school = rs[QStringLiteral("学校")];
    if (school.isNull())
        return;
    dao::Recordset g = gdbMeet.OpenRecordset(QStringLiteral("SELECT iSort FROM mt1300 WHERE sGaku = ?"),
                                             dao::dbOpenSnapshot, dao::Params{vb::RTrim(school.toString())});
    // A school missing from mt1300 shows as "5:一般"; a found one becomes, for example, "2:"
    // followed by the stored school text.
    s.学校 = g.IsEOF() ? QStringLiteral("5:一般") : text(g.Value(0)).trimmed() + QLatin1Char(':') + school.toString();
}

void frmMasSensyuKo::Sensyu_ctod(const typSensyu& s)
{
    Text3->setText(QString::number(s.選手番号));
    // The current number is re-read from the box just written, so mintSensyuNo always matches what
    // the operator sees.
    mintSensyuNo = ToInteger(Text3->text());
    // Only 性別 1 selects male; any other stored value shows as female.
    Option1[0]->setChecked(s.性別 == 1);
    Option1[1]->setChecked(s.性別 != 1);
    ImText1->setText(s.氏名);
    Text5->setText(s.カナ);
    for (int k = 0; k < 3; ++k)
        AffNo[k]->setText(s.所属[k] == 0 ? QString() : QString::number(s.所属[k]).rightJustified(4, QLatin1Char(' ')));
    for (int k = 0; k < 3; ++k) {
        AffName[k]->setText(s.所属名称[k]);
        AffKana[k]->setText(s.所属名称カナ[k]);
    }
    // The school is matched on the whole item text, list prefix included; no match leaves the
    // blank item 0.
    if (Combo2->count() > 0) {
        Combo2->setCurrentIndex(0);
        for (int i = 1; i < Combo2->count(); ++i)
            if (Combo2->itemText(i) == s.学校) {
                Combo2->setCurrentIndex(i);
                break;
            }
    }
    Text16->setText(s.学年 == 0 ? QString() : QString::number(s.学年));
    Text6->SetText(s.生年月日 == QStringLiteral("____/__/__") ? QString() : s.生年月日);
    Text14->setText(s.団体番号 == 0 ? QString() : QString::number(s.団体番号).rightJustified(3, QLatin1Char(' ')));
    // Requiring an index above 0 skips the blank item, so 団体番号 0 or an unknown number selects the
    // blank choice.
    if (Combo4->findData(s.団体番号) > 0)
        DantaiSelect(s.団体番号);
    else if (Combo4->count() > 0)
        Combo4->setCurrentIndex(0);
    Text7->setText(s.日水連コード);
    Text17->setText(s.検索コード);
    if (s.加盟団体番号 != 0) {
        Text15->setText(QString::number(s.加盟団体番号));
        KameiSelect(s.加盟団体番号);
    } else {
        Text15->clear();
        if (Combo5->count() > 0)
            Combo5->setCurrentIndex(0);
    }
    // In Qt an auto-exclusive group cannot have its checked button cleared, so exclusivity is
    // turned off while each option takes exactly its value; a 主所属 outside 1 to 4 leaves none
    // checked.
    for (int i = 1; i <= 4; ++i)
        Option3[i]->setAutoExclusive(false);
    for (int i = 1; i <= 4; ++i)
        Option3[i]->setChecked(i == s.主所属);
    for (int i = 1; i <= 4; ++i)
        Option3[i]->setAutoExclusive(true);
    Text10->setText(s.新日水連コード);
    Text4->setText(s.登録団体);
}

void frmMasSensyuKo::Disp_Clear()
{
    Text3->clear();
    Option1[0]->setChecked(true);
    ImText1->clear();
    Text5->clear();
    Option3[4]->setChecked(true);
    for (int k = 0; k < 3; ++k) {
        AffNo[k]->clear();
        AffName[k]->clear();
        AffKana[k]->clear();
    }
    if (Combo2->count() > 0)
        Combo2->setCurrentIndex(0);
    Text16->setText(QStringLiteral(" "));
    Text6->SetText(QString());
    Text14->clear();
    if (Combo4->count() > 0)
        Combo4->setCurrentIndex(0);
    Text7->clear();
    Text15->clear();
    if (Combo5->count() > 0)
        Combo5->setCurrentIndex(0);
    Text17->clear();
    Text10->clear();
    Text4->clear();
}

bool frmMasSensyuKo::showSwimmer(int32_t no)
{
    // Returns false without touching the form when no row has that number, so callers decide
    // whether to clear.
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{no});
    if (rs.IsEOF())
        return false;
    typSensyu s;
    Sensyu_ftoc(rs, s);
    Sensyu_ctod(s);
    return true;
}

// The register as this window walks it: the numbers it can save. A swimmer
// numbered beyond them (brought in by an import) is left to the windows that
// take such numbers, so the window never stands on a record it cannot store.
QVariant frmMasSensyuKo::inRange(const char* sql, std::optional<int32_t> no)
{
    // The first two parameters fill BETWEEN ? AND ?, which replaces %1; the optional number fills
    // a later placeholder, so for 120 the previous query asks for the highest number below 120
    // within 1 to 29999.
    dao::Params p{1, kMaxNo};
    if (no)
        p.add(*no);
    return gdbMeet
        .OpenRecordset(QString::fromUtf8(sql).arg(QStringLiteral("選手番号 BETWEEN ? AND ?")), dao::dbOpenSnapshot, p)
        .Value(0);
}

bool frmMasSensyuKo::isRegistered(int32_t no)
{
    // Checks any number, including one outside the range the window walks.
    return !gdbMeet
                .OpenRecordset(QStringLiteral("SELECT 選手番号 FROM 選手マスター WHERE 選手番号 = ?"),
                               dao::dbOpenSnapshot, dao::Params{no})
                .IsEOF();
}

int frmMasSensyuKo::registerCount()
{
    return inRange("SELECT COUNT(*) FROM 選手マスター WHERE %1").toInt();
}

void frmMasSensyuKo::focusNumberBox()
{
    Text3->setFocus();
}

// ---- navigation ----------------------------------------------------------

void frmMasSensyuKo::SSCommandA_Click()
{
    TrapErrors(QStringLiteral("SSCommandA_Click"), [this] {
        // Each navigation button follows the same order: a non-empty register, the leave check
        // (non-zero means stay), the display, the entries, then a new baseline through takeLoaded.
        if (registerCount() <= 0) {
            ui::MsgBox(QStringLiteral("レコードは登録されていません。"), ui::vbInformation, kCaption);
            return;
        }
        if (Sensyu_Leave_check(mintSensyuNo) != 0)
            return;
        const QVariant first = inRange("SELECT MIN(選手番号) FROM 選手マスター WHERE %1");
        // If the display or the entry load fails, the baseline is not retaken, so unsaved changes
        // still show as changes.
        if (first.isNull() || !showSwimmer(first.toInt()) || !GetListUp2(mintSensyuNo))
            return;
        takeLoaded();
        focusNumberBox();
    });
}

void frmMasSensyuKo::SSCommandB_Click()
{
    TrapErrors(QStringLiteral("SSCommandB_Click"), [this] {
        if (registerCount() <= 0) {
            ui::MsgBox(QStringLiteral("レコードは登録されていません。"), ui::vbInformation, kCaption);
            return;
        }
        if (Sensyu_Leave_check(mintSensyuNo) != 0)
            return;
        // A number without a row stands after the last row: previous is the last;
        // but a swimmer just deleted leaves the cursor where his row was.
        const bool fromDeleted = std::exchange(m_justDeleted, false);
        const QVariant prev = fromDeleted || isRegistered(mintSensyuNo)
                                  ? inRange("SELECT MAX(選手番号) FROM 選手マスター WHERE %1 AND 選手番号 < ?", mintSensyuNo)
                                  : inRange("SELECT MAX(選手番号) FROM 選手マスター WHERE %1");
        if (prev.isNull()) {
            ui::MsgBox(QStringLiteral("先頭のレコードです。"), ui::vbExclamation, kCaption);
            focusNumberBox();
            return;
        }
        if (!showSwimmer(prev.toInt()) || !GetListUp2(mintSensyuNo))
            return;
        takeLoaded();
        focusNumberBox();
    });
}

void frmMasSensyuKo::SSCommandC_Click()
{
    TrapErrors(QStringLiteral("SSCommandC_Click"), [this] {
        // Moving past kMaxNo is refused before anything else, as that number could not be saved.
        if (mintSensyuNo >= kMaxNo) {
            ui::MsgBox(QStringLiteral("これより大きい登録Ｎｏ．は使用できません。"), ui::vbExclamation, kCaption);
            return;
        }
        if (registerCount() <= 0) {
            ui::MsgBox(QStringLiteral("レコードは登録されていません。"), ui::vbInformation, kCaption);
            return;
        }
        // A number without a row is already past the last swimmer.
        if (!isRegistered(mintSensyuNo)) {
            focusNumberBox();
            return;
        }
        if (Sensyu_Leave_check(mintSensyuNo) != 0)
            return;
        const QVariant next = inRange("SELECT MIN(選手番号) FROM 選手マスター WHERE %1 AND 選手番号 > ?", mintSensyuNo);
        // Past the last swimmer the form is blanked for the next number: with 150 the last shown,
        // the box reads 151.
        if (next.isNull()) {
            Disp_Clear();
            Entry_Clear();
            mintSensyuNo += 1;
            Text3->setText(QString::number(mintSensyuNo));
        } else {
            // The result is not checked here because the number came from the register itself.
            showSwimmer(next.toInt());
            ImText1->setFocus();
        }
        if (!GetListUp2(mintSensyuNo))
            return;
        takeLoaded();
        focusNumberBox();
    });
}

void frmMasSensyuKo::SSCommandD_Click()
{
    TrapErrors(QStringLiteral("SSCommandD_Click"), [this] {
        if (registerCount() <= 0) {
            ui::MsgBox(QStringLiteral("レコードは登録されていません。"), ui::vbInformation, kCaption);
            return;
        }
        if (Sensyu_Leave_check(mintSensyuNo) != 0)
            return;
        const QVariant last = inRange("SELECT MAX(選手番号) FROM 選手マスター WHERE %1");
        if (last.isNull()) {
            ui::MsgBox(QStringLiteral("最後のレコードです。"), ui::vbInformation, kCaption);
            return;
        }
        if (!showSwimmer(last.toInt()) || !GetListUp2(mintSensyuNo))
            return;
        takeLoaded();
        focusNumberBox();
    });
}

// ---- cancel, close, keys, activation -------------------------------------

void frmMasSensyuKo::Command9_Click()
{
    TrapErrors(QStringLiteral("Command9_Click"), [this] {
        // Nothing happens unless Sensyu_check returns 1 and the operator answers Yes.
        if (Sensyu_check(mintSensyuNo) != 1)
            return;
        if (ui::MsgBox(QStringLiteral("変更が加えられています、元に戻しますか？"), ui::vbYesNo | ui::vbQuestion, kCaption) !=
            ui::vbYes)
            return;
        // A stored swimmer is reloaded from the database; an unsaved number gets a blank form that
        // keeps the number.
        if (showSwimmer(mintSensyuNo)) {
            GetListUp2(mintSensyuNo);
        } else {
            Disp_Clear();
            Entry_Clear();
            Text3->setText(QString::number(mintSensyuNo));
        }
        takeLoaded();
    });
}

void frmMasSensyuKo::Command10_Click()
{
    close();
}

void frmMasSensyuKo::closeEvent(QCloseEvent* e)
{
    // Every way of closing (the close box, the main window, 初期ﾒﾆｭｰ) asks
    // about a changed swimmer, so no typed registration is lost unasked.
    bool stay = false;
    // If Form_Load never completed, m_loaded is false and the window closes without asking; an
    // error trapped here also leaves stay false.
    TrapErrors(QStringLiteral("Command10_Click"), [&] { stay = m_loaded && Sensyu_Leave_check(mintSensyuNo) != 0; });
    if (stay) {
        e->ignore();
        return;
    }
    // Any open sub-window is closed before this one is accepted.
    forms::closeForms(QStringLiteral("frmMasSensyuSub"));
    e->accept();
}

bool frmMasSensyuKo::formKeyDown(QKeyEvent* e)
{
    // Keys pressed with Shift, Ctrl or Alt are passed through untouched.
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (e->key()) {
    case Qt::Key_F5: Command5_Click(); return true;
    case Qt::Key_F8: Command8_Click(); return true;
    case Qt::Key_F9: Command9_Click(); return true;
    case Qt::Key_F10: Command10_Click(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The focused control handles Enter first, then the focus moves on.
        QWidget* f = QApplication::focusWidget();
        // Enter inside the entry grid or its cell editor is left to the grid.
        if (f == vasData2 || ui::Grid::owning(f))
            return false;
        if (f == Text3)
            Text3_Enter();
        else if (f == Text14)
            Text14_Enter();
        else if (f == Text15)
            Text15_Enter();
        else if (f == Text7)
            Text7_Decode();
        // Focus moves on only if the handler did not move it and opened no modal dialog.
        if (QApplication::focusWidget() == f && !QApplication::activeModalWidget())
            focusNextChild();
        return true;
    }
    default: return false;
    }
}

void frmMasSensyuKo::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [this] {
        // The main window's menus are set for this window each time it becomes active.
        if (glngMainForm)
            glngMainForm->funMenuAttribute(this);
    });
}

int frmMasSensyuKo::entrySex() const
{
    // 1 for male and 2 otherwise, the values Sensyu_ctod reads in 性別.
    return Option1[0]->isChecked() ? 1 : 2;
}

// Returned whatever has focus, so the Edit menu always works on the entry grid.
QWidget* frmMasSensyuKo::activeControl() const
{
    // Every Edit command acts on the entry grid.
    return vasData2;
}
