// The swimmer list: the window, its search, its lists and layout, and the
// editing of the swimmer rows.
#include "people/frmMasSensyu.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/kana/imecomp.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "people/entrygrid.h"
#include "people/frmMasSensyuKo.h"
#include "reports/mdlreport.h"
#include "platform/text/textdate.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <cmath>

namespace {

using gridframe::rtrim;
// Null gives an empty text, never whatever toString would make of a null.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

const QString kSettingMissing = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");

// The shown affiliation (name or kana) by 主所属, 4 meaning the meet's choice N.
QString shownAffiliation(int16_t n, bool kana)
{
    // Builds a nested IIf that yields the main slot's name (or its kana) for each row, with n
    // written into the statement as a number. For n = 2, a swimmer with 主所属 4 takes 所属名称2; any
    // value outside 1 to 4 yields Null.
    const QString k = kana ? QStringLiteral("カナ") : QString();
    QString e;
    for (int i = 1; i <= 3; ++i)
        e += QStringLiteral("IIf(選手マスター.主所属 = %1 Or (選手マスター.主所属 = 4 And %2 = %1),選手マスター.所属名称%1%3")
                 .arg(i)
                 .arg(n)
                 .arg(k)
                 + (i < 3 ? QStringLiteral(",") : QString());
    return e + QStringLiteral(")))");
}

// A From or To text as a bound of the number modes: its whole value when it
// is a number up to 29999, else 0.
int32_t boundNumber(const QString& t)
{
    // Examples: "12.6" gives 13 (rounded to the nearest whole number), "30000" gives 0, and "abc"
    // gives 0.
    if (!vb::IsNumeric(t))
        return 0;
    const double v = vb::Val(t);
    if (!std::isfinite(v) || v > 29999 || v < -2147483648.0)
        return 0;
    return int32_t(std::nearbyint(v));
}

// The columns of 選手マスター a save writes, in the order they are compared.
const QStringList kSwimmerColumns = {
    QStringLiteral("性別"),         QStringLiteral("氏名"),         QStringLiteral("カナ"),         QStringLiteral("所属1"),
    QStringLiteral("所属名称1"),     QStringLiteral("所属名称1カナ"), QStringLiteral("所属2"),        QStringLiteral("所属名称2"),
    QStringLiteral("所属名称2カナ"), QStringLiteral("所属3"),        QStringLiteral("所属名称3"),     QStringLiteral("所属名称3カナ"),
    QStringLiteral("主所属"),       QStringLiteral("学校"),         QStringLiteral("学年"),         QStringLiteral("生年月日"),
    QStringLiteral("団体番号"),     QStringLiteral("日水連コード"),  QStringLiteral("検索コード"),    QStringLiteral("加盟団体番号"),
    QStringLiteral("新日水連コード"), QStringLiteral("登録団体")};

// Positions in kSwimmerColumns.
enum : int {
    // These positions must follow kSwimmerColumns entry for entry; signatureOf builds values in
    // that order and fillRow reads them by these names.
    vSex, vName, vKana, vAff1, vAffName1, vAffKana1, vAff2, vAffName2, vAffKana2, vAff3, vAffName3, vAffKana3, vMain,
    vGaku, vGrade, vBirth, vDantai, vNichi, vSearch, vKamei, vNewNichi, vToroku
};

} // namespace

// Reads each save column through the FieldMap's index, so the result does not depend on where the
// query placed the field; fillRow keeps it per swimmer number in m_loadedSwimmers.
QVariantList frmMasSensyu::signatureOf(const dao::Recordset& rs, const FieldMap& f)
{
    QVariantList values;
    values.reserve(kSwimmerColumns.size());
    for (qsizetype i = 0; i < kSwimmerColumns.size(); ++i)
        values << FieldMap::at(rs, f.swimmer[size_t(i)], kSwimmerColumns[i]);
    return values;
}

frmMasSensyu::frmMasSensyu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMasSensyu"));
    setWindowTitle(QStringLiteral("選手一覧登録"));
    // The twips size stands until the main window reports a usable inner size, which then replaces
    // it.
    resize(ui::twipsToPixels(11115), ui::twipsToPixels(5145));
    if (glngMainForm && glngMainForm->innerWidth() > 0 && glngMainForm->innerHeight() > 0)
        resize(glngMainForm->innerWidth(), glngMainForm->innerHeight());

    // Every label sits at the same top (150 twips) and height (255 twips); only its left edge and
    // width vary.
    auto label = [this](const char* name, const char* caption, int l, int w) {
        auto* lb = new QLabel(QString::fromUtf8(caption), this);
        lb->setObjectName(QString::fromUtf8(name));
        ui::placeTwips(lb, l, 150, w, 255);
    };
    label("Label4", "検索対象", 120, 900);
    cmbFind = new QComboBox(this);
    cmbFind->setObjectName(QStringLiteral("cmbFind"));
    for (const char* m : {"登録番号", "氏名", "氏名(ｶﾅ)", "生年月日", "所属名", "所属名(ｶﾅ)", "加盟-登録団体", "地域団体№",
                          "検索ｺｰﾄﾞ", "日水連ｺｰﾄﾞ"})
        cmbFind->addItem(QString::fromUtf8(m));
    ui::placeTwips(cmbFind, 1020, 90, 1695, 330);
    label("Label3", "性別", 2835, 500);
    cmbSex = new QComboBox(this);
    cmbSex->setObjectName(QStringLiteral("cmbSex"));
    cmbSex->addItems({QStringLiteral("全て"), QStringLiteral("男子"), QStringLiteral("女子")});
    ui::placeTwips(cmbSex, 3360, 90, 855, 330);
    label("Label2", "From", 4335, 500);
    cmbSt = new QComboBox(this);
    cmbSt->setObjectName(QStringLiteral("cmbSt"));
    cmbSt->setEditable(true);
    cmbSt->addItem(QStringLiteral("全て"));
    ui::placeTwips(cmbSt, 4860, 90, 2055, 330);
    label("Label1", "To", 7035, 300);
    cmbEd = new QComboBox(this);
    cmbEd->setObjectName(QStringLiteral("cmbEd"));
    cmbEd->setEditable(true);
    cmbEd->addItem(QStringLiteral("全て"));
    ui::placeTwips(cmbEd, 7380, 90, 2055, 330);
    cmdFind = gridframe::makeButton(this, "cmdFind", QStringLiteral("検索 (F2)"), 1365, 330);
    ui::placeTwips(cmdFind, 9600, 90, 1365, 330);

    vasData = new ui::Grid(this);
    vasData->setObjectName(QStringLiteral("vasData"));
    vasData2 = new ui::Grid(this);
    vasData2->setObjectName(QStringLiteral("vasData2"));
    txtWork = new QLineEdit(this);
    txtWork->setObjectName(QStringLiteral("txtWork"));
    txtWork->hide();

    // The frame's callback ignores its flag and runs CmdExit_Click, which chooses print or preview
    // from the frame's option buttons.
    print = gridframe::makePrintFrame(this, 3600, 1200, [this](bool) { CmdExit_Click(); });
    CmdSave = gridframe::makeButton(this, "CmdSave", QStringLiteral("保存 (F5)"), 1800, 510);
    CmdEnd = gridframe::makeButton(this, "CmdEnd", QStringLiteral("終了 (F10)"), 1800, 510);

    connect(cmbFind, &QComboBox::currentIndexChanged, this, [this] { cmbFind_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, &frmMasSensyu::cmdFind_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frmMasSensyu::CmdSave_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmMasSensyu::CmdEnd_Click);
    connect(vasData, &ui::Grid::Change, this, &frmMasSensyu::vasData_Change);
    connect(vasData, &ui::Grid::EditMode, this, &frmMasSensyu::vasData_EditMode);
    connect(vasData, &ui::Grid::KeyDown, this, &frmMasSensyu::vasData_KeyDown);
    connect(vasData, &ui::Grid::LeaveCell, this, &frmMasSensyu::vasData_LeaveCell);
    connect(vasData, &ui::Grid::Click, this, &frmMasSensyu::vasData_Click);
    connect(vasData2, &ui::Grid::Change, this, &frmMasSensyu::vasData2_Change);
    connect(vasData2, &ui::Grid::ButtonClicked, this, &frmMasSensyu::vasData2_ButtonClicked);
    connect(vasData2, &ui::Grid::KeyDown, this, &frmMasSensyu::vasData2_KeyDown);

    // F2 searches, F4 prints or previews, F5 saves and F10 closes. Enter starts a search only
    // while focus is in From or To; every other key passes on.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        switch (e->key()) {
        case Qt::Key_F2: cmdFind_Click(); return true;
        case Qt::Key_F4: CmdExit_Click(); return true;
        case Qt::Key_F5: CmdSave_Click(); return true;
        case Qt::Key_F10: CmdEnd_Click(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            QWidget* f = QApplication::focusWidget();
            // isAncestorOf also catches the line edit inside an editable combo, which is what
            // actually holds focus while typing.
            if (f && (f == cmbSt || f == cmbEd || cmbSt->isAncestorOf(f) || cmbEd->isAncestorOf(f))) {
                cmdFind_Click();
                return true;
            }
            return false;
        }
        default: return false;
        }
    });

    // A name typed into 氏名 or an affiliation name fills its reading into the
    // kana column beside it, through the work box.
    kana::KanaTarget target;
    // active preloads txtWork with the current kana cell, so get hands the capture the reading
    // already stored.
    target.get = [this] { return txtWork->text(); };
    target.set = [this](const QString& t) {
        txtWork->setText(t);
        const int c = vasData->ActiveCol(), r = vasData->ActiveRow();
        // The reading goes into column c + 1, which relies on each name column having its kana
        // column directly to its right.
        if (r >= 1)
            vasData->SetText(c + 1, r, t.trimmed().isEmpty() ? QString() : t);
    };
    target.active = [this] {
        const int c = vasData->ActiveCol();
        const bool name = c == ColName || c == ColAffName1 || c == ColAffName2 || c == ColAffName3;
        if (name)
            txtWork->setText(vasData->Text(c + 1, vasData->ActiveRow()));
        return name;
    };
    kana::ImeHook(vasData, target);

    // Runs at the end of construction, once every widget and connection exists.
    Form_Load();
}

frmMasSensyu::~frmMasSensyu() = default;

// ---- opening ----------------------------------------------------------------

void frmMasSensyu::Form_Load()
{
    TrapErrors(QStringLiteral("Form_Load"), [this] {
        ui::Grid& g = *vasData;
        g.SetMaxCols(ColCount);
        g.SetMaxRows(1);
        struct C { const char* title; double width; };
        // Indexed by column number; entry 0 and the hidden cut column have no title and no width.
        static const C cols[] = {{"", 0},          {"№", 5.12},      {"氏名", 12},       {"カナ", 12},
                                 {"性別", 6.87},    {"主所属", 8.12},  {"所属１", 5.53},    {"所属名１", 14.62},
                                 {"所属名ｶﾅ１", 11.5}, {"所属２", 5.5},   {"所属名２", 14.87},  {"所属名ｶﾅ２", 12.12},
                                 {"所属３", 5.5},   {"所属名３", 15.25}, {"所属名ｶﾅ３", 12.25}, {"学種", 7},
                                 {"学年", 4},       {"生年月日", 10},   {"年齢", 5},        {"地域団体", 10},
                                 {"加盟団体", 10},   {"登録団体", 7},    {"日水連ｺｰﾄﾞ", 10},   {"新日水連ｺｰﾄﾞ", 7},
                                 {"検索ｺｰﾄﾞ", 8},    {"", 0}};
        for (int c = 1; c <= ColCount; ++c) {
            g.SetText(c, 0, QString::fromUtf8(cols[c].title));
            g.SetColWidth(c, cols[c].width);
        }
        g.SetColHidden(ColCut, true);
        // Widths follow the table's columns, so a typed text always fits.
        // A pasted number is never cut into another number: the row check refuses it.
        ui::CellType no = ui::CellType::edit(5);
        // A pasted number is taken whole, so the row check sees the full text and can refuse it.
        no.pasteWhole = true;
        g.SetCellType(ColNo, -1, no);
        g.SetCellType(ColName, -1, ui::CellType::edit(30));
        g.SetCellType(ColKana, -1, ui::CellType::edit(30));
        g.SetCellType(ColSex, -1, ui::CellType::combo({QStringLiteral("1:男子"), QStringLiteral("2:女子")}));
        g.SetCellType(ColMain, -1,
                      ui::CellType::combo({QStringLiteral("1:所属１"), QStringLiteral("2:所属２"), QStringLiteral("3:所属３"),
                                           QStringLiteral("4:設定値")}));
        for (int c : {int(ColAffName1), int(ColAffKana1), int(ColAffName2), int(ColAffKana2), int(ColAffName3),
                      int(ColAffKana3)})
            g.SetCellType(c, -1, ui::CellType::edit(16));
        g.SetCellType(ColGrade, -1, ui::CellType::integer(0, 6));
        g.SetCellType(ColBirth, -1, ui::CellType::date());
        g.SetCellType(ColAge, -1, ui::CellType::integer(0, 999));
        // Age is locked and grey: the handlers derive it from the birth date.
        g.SetLock(ColAge, -1, true);
        g.SetBackColor(ColAge, -1, QColor(0xC0, 0xC0, 0xC0));
        g.SetCellType(ColToroku, -1, ui::CellType::edit(5));
        g.SetCellType(ColNichi, -1, ui::CellType::edit(12));
        g.SetCellType(ColNewNichi, -1, ui::CellType::edit(7));
        g.SetCellType(ColSearch, -1, ui::CellType::edit(0));
        subComboSet();
        // Nothing is pending yet, and -1 in the sex and mode keys marks that no search has run.
        m_upd = m_entryUpd = false;
        m_key1 = m_key2 = -1;
        // Every column starts at 1, so the first header click sorts ascending.
        m_sort.assign(ColCount + 1, 1);
        cmbSex->setCurrentIndex(0);
        // To starts empty (its one list item is not chosen); the number mode keeps it so.
        cmbEd->setCurrentIndex(-1);
        cmbEd->setEditText(QString());
        cmbFind->setCurrentIndex(ModeNo);
        // Applies the number mode's From/To state just as choosing the mode by hand would.
        cmbFind_Click();
        // Reads the meet settings now, which also sets the reference date for ages and the class
        // column's visibility.
        Form_Activate();
    });
}

void frmMasSensyu::subComboSet()
{
    TrapErrors(QStringLiteral("subComboSet"), [this] {
        ui::Grid& g = *vasData;
        auto combo = [&](int col, const QStringList& items, bool typing) {
            ui::CellType t = ui::CellType::combo(items);
            t.typing = typing;
            t.keepOther = true;   // a stored code whose row is gone still shows
            g.SetCellType(col, -1, t);
        };
        // Only the three affiliation-number columns accept typing, so a number can be typed and
        // then resolved by affiliationLookup.
        combo(ColDantai, entrygrid::codeItems(QStringLiteral("SELECT 団体番号 As No, 団体名 As Label FROM 団体 ORDER BY 団体番号"), 0, 1), false);
        combo(ColKamei,
              entrygrid::codeItems(QStringLiteral("SELECT 加盟団体番号 As No, 加盟団体名称 As Label FROM 加盟団体 ORDER BY 加盟団体番号"), 0, 1),
              false);
        const QStringList aff = entrygrid::codeItems(QStringLiteral("SELECT 所属番号, 所属名 FROM 所属 ORDER BY 所属番号"), 0, 1);
        for (int c : {int(ColAff1), int(ColAff2), int(ColAff3)})
            combo(c, aff, true);
        combo(ColGaku, entrygrid::codeItems(QStringLiteral("SELECT sGaku,iSort FROM mt1300 ORDER BY iSort"), 1, 0), false);
        // Widths of the entry grid by its column number; entries 0 and 7 belong to the unused and
        // hidden columns.
        static const double widths[] = {0, 13, 8, 12, 8, 6, 9.87, 0};
        // m_classMode still holds the value from before readSettings runs; Form_Activate applies
        // the class column's visibility again after reading it.
        entrygrid::setUp(*vasData2, entrygrid::readLists(), widths, m_classMode);
    });
}

bool frmMasSensyu::readSettings()
{
    bool cls = false;
    int16_t check = 1;
    QString base, start;
    // Any of the three settings missing stops the read; the error is reported under
    // Form_Activate's name.
    if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), cls) ||
        !records::funTaikaiGetValue(QStringLiteral("選手エントリーチェック"), check) ||
        !records::funTaikaiGetValue(QStringLiteral("基準日"), base)) {
        ShowErrText(QStringLiteral("Form_Activate"), kSettingMissing);
        return false;
    }
    m_classMode = cls;
    m_entryCheck = check;
    // The reference date is 基準日 when it reads as a date, else 始期間 when that does, else today.
    if (vb::IsDate(base)) {
        m_refDate = vb::CDate(base).date();
    } else {
        if (!records::funTaikaiGetValue(QStringLiteral("始期間"), start)) {
            ShowErrText(QStringLiteral("Form_Activate"), kSettingMissing);
            return false;
        }
        m_refDate = vb::IsDate(start) ? vb::CDate(start).date() : QDate::currentDate();
    }
    return true;
}

void frmMasSensyu::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [this] {
        if (isMinimized() || isMaximized())
            showNormal();
        // A false answer from funMenuAttribute ends the activation before any settings are read.
        if (glngMainForm && !glngMainForm->funMenuAttribute(this))
            return;
        if (!readSettings())
            return;
        vasData2->SetColHidden(entrygrid::ColClass, !m_classMode);
    });
}

// Focus in the entry grid wins over the swimmer grid, and focus outside this window counts as the
// swimmer grid.
QWidget* frmMasSensyu::activeControl() const
{
    QWidget* f = QApplication::focusWidget();
    if (f && (f == vasData2 || vasData2->isAncestorOf(f)))
        return vasData2;
    if (f && (f == vasData || vasData->isAncestorOf(f)))
        return vasData;
    return f && isAncestorOf(f) ? f : vasData;
}

void frmMasSensyu::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Placement happens once; m_placed stays false until placeTopLeft succeeds, so a later show
    // tries again.
    if (m_placed)
        return;
    // The window opens over the whole client area of the main window.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea()) {
        frame->resize(frame->mdiArea()->viewport()->size());
        m_placed = forms::placeTopLeft(this);
    }
}

void frmMasSensyu::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    TrapErrors(QStringLiteral("Form_Resize"), [this] {
        const int W = ui::pixelsToTwips(width()), H = ui::pixelsToTwips(height());
        // T is the bottom of the search row plus 60 twips: e.g. with buttons ending at 420 twips
        // the grid starts at 480.
        const int T = ui::pixelsToTwips(cmdFind->geometry().bottom() + 1) + 60;
        if (H < T)
            return;
        // The swimmer grid gets three quarters of the space below the search row; the lower band
        // gets the rest, but never less than 1900 twips, enough for the print frame and the
        // buttons below it (1290 + 510 = 1800).
        const int upper = (H - T) * 3 / 4;
        ui::placeTwips(vasData, 0, T, W, upper);
        // The lower band: the entry grid at the left, the buttons and the
        // print frame at the right.
        const int band = std::max(H - T - upper, 1900);
        const int top = H - band;
        // When the 1900-twip floor makes the band larger than the quarter, the swimmer grid is
        // shortened to end at the band, but never below 300 twips.
        if (upper + T > top)
            ui::placeTwips(vasData, 0, T, W, std::max(300, top - T));
        // At 4000 twips wide or less the entry grid takes the full width and the buttons and frame
        // are left where they were.
        const int right = W > 4000 ? 4000 : 0;
        ui::placeTwips(vasData2, 0, top, std::max(300, W - right), band);
        if (W > 4000) {
            ui::placeTwips(print.Frame1, W - 3705, top, 3600, 1200);
            ui::placeTwips(CmdSave, W - 3705, top + 1290, 1800, 510);
            ui::placeTwips(CmdEnd, W - 1845, top + 1290, 1800, 510);
        }
    });
}

// ---- the search ---------------------------------------------------------------

void frmMasSensyu::cmbFind_Click()
{
    // From goes back to 全て in every mode; the number and date modes keep To available with its
    // text, while the others clear and disable it.
    const int mode = cmbFind->currentIndex();
    cmbSt->setEnabled(true);
    cmbSt->setCurrentIndex(0);
    cmbSt->setEditText(QStringLiteral("全て"));
    if (mode == ModeNo || mode == ModeBirth) {
        cmbEd->setEnabled(true);
        return;
    }
    cmbEd->setEditText(QString());
    cmbEd->setCurrentIndex(-1);
    cmbEd->setEnabled(false);
    // Names are typed in hiragana, kana in half-width katakana.
    const bool hira = mode == ModeName || mode == ModeAff;
    const bool kata = mode == ModeKana || mode == ModeAffKana;
    // The IME property is set only in the four name modes; the other modes leave the last value on
    // the box.
    if (hira || kata)
        cmbSt->setProperty("imeMode", hira ? QStringLiteral("hiragana") : QStringLiteral("katakanaHalf"));
}

void frmMasSensyu::cmdFind_Click()
{
    TrapErrors(QStringLiteral("cmdFind_Click"), [this] {
        // With To enabled, only both boxes blank is refused; with To disabled, a blank From is
        // refused. The default 全て is not blank, so it passes.
        const bool toOn = cmbEd->isEnabled();
        const bool stBlank = cmbSt->currentText().trimmed().isEmpty();
        const bool edBlank = cmbEd->currentText().trimmed().isEmpty();
        if ((toOn && stBlank && edBlank) || (!toOn && stBlank)) {
            ui::MsgBox(QStringLiteral("条件が入力されていません。入力してください。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            cmbSt->setFocus();
            return;
        }
        // The search replaces both grids: unsaved rows are asked about first.
        if (!gridframe::askSave(m_upd || m_entryUpd, [this] { return SaveData(); }))
            return;
        ui::Hourglass hourglass;
        // Reloads the whole list, then the first row's entries; both flags clear only when both
        // loads succeed.
        if (GetListUp(-1) && GetListUp2(vasData->RowItemData(1), 1)) {
            m_upd = m_entryUpd = false;
            if (vasData->MaxRows() >= 1)
                vasData->SetActiveCell(ColNo, 1);
        }
    });
}

// The statement of a search, its values bound; false in *ok when a date
// bound is no date (the operator has been told).
QString frmMasSensyu::searchSql(int16_t n, dao::Params& params, bool* ok)
{
    *ok = true;
    QString sql = QStringLiteral(
        "SELECT 選手マスター.*,団体.団体名,加盟団体.加盟団体名称,mt1300.iSort As iGakuSort"
        " FROM ((選手マスター LEFT JOIN 団体 ON 選手マスター.団体番号 = 団体.団体番号)"
        " LEFT JOIN 加盟団体 ON 選手マスター.加盟団体番号 = 加盟団体.加盟団体番号)"
        " LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku)");
    const int sex = cmbSex->currentIndex();
    // The sex filter applies only for 男子 or 女子; otherwise "WHERE 1" lets every later condition
    // begin with AND.
    sql += sex == 1 || sex == 2 ? QStringLiteral(" WHERE 選手マスター.性別 = %1").arg(sex) : QStringLiteral(" WHERE 1 ");
    const QString st = cmbSt->currentText(), ed = cmbEd->currentText();
    const bool stAll = st == QStringLiteral("全て"), edAll = ed == QStringLiteral("全て");
    const bool stBlank = st.trimmed().isEmpty(), edBlank = ed.trimmed().isEmpty();
    // The range rule of the number and date modes.
    auto range = [&](const QString& column, const QVariant& from, const QVariant& to) {
        // Both bounds give an inclusive range. From alone gives >= when To is 全て, but = when To is
        // blank. Likewise To alone gives <= when From is 全て, else =. Example: From 100, To blank
        // gives "= 100"; From 100, To 全て gives ">= 100".
        const bool stVal = !stAll && !stBlank, edVal = !edAll && !edBlank;
        if (stVal && edVal) {
            sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" <= ?");
            params.add(from).add(to);
        } else if (stVal) {
            sql += QStringLiteral(" AND ") + column + (edAll ? QStringLiteral(" >= ?") : QStringLiteral(" = ?"));
            params.add(from);
        } else if (edVal) {
            sql += QStringLiteral(" AND ") + column + (stAll ? QStringLiteral(" <= ?") : QStringLiteral(" = ?"));
            params.add(to);
        }
    };
    // The typed text matches at the start, its wildcards acting as the
    // engine's, bound rather than pasted into the statement.
    auto like = [&](const QString& expr) {
        // With From at 全て no condition is added; otherwise e.g. "山" becomes the pattern "山*".
        if (!stAll) {
            sql += QStringLiteral(" AND ") + expr + QStringLiteral(" Like ?");
            params.add(st.trimmed() + QLatin1Char('*'));
        }
    };
    switch (cmbFind->currentIndex()) {
    case ModeNo:
        // A bound that is not a number below 29999 becomes 0 and is compared as 0.
        range(QStringLiteral("選手マスター.選手番号"), boundNumber(st), boundNumber(ed));
        return sql + QStringLiteral(" ORDER BY 選手マスター.選手番号");
    case ModeName:
        like(QStringLiteral("選手マスター.氏名"));
        return sql + QStringLiteral(" ORDER BY 選手マスター.氏名,選手マスター.選手番号");
    case ModeKana:
        like(QStringLiteral("選手マスター.カナ"));
        return sql + QStringLiteral(" ORDER BY 選手マスター.カナ,選手マスター.選手番号");
    case ModeBirth: {
        // Dates are compared as the stored "yyyy/mm/dd" texts: a bound that
        // is no date is refused before it reaches the query.
        QString from, to;
        // Both bounds go through the same test; 全て or a blank bound is left out and range handles
        // it.
        for (auto [box, all, blank, out] : {std::tuple{&st, stAll, stBlank, &from}, std::tuple{&ed, edAll, edBlank, &to}}) {
            if (all || blank)
                continue;
            if (!vb::IsDate(box->trimmed())) {
                ui::MsgBox(QStringLiteral("生年月日が正しく入力されていません。確認して下さい。"), ui::vbOKOnly,
                           QStringLiteral("[Warning]"));
                cmbSt->setFocus();
                *ok = false;
                return QString();
            }
            *out = vb::CDate(box->trimmed()).date().toString(QStringLiteral("yyyy/MM/dd"));
        }
        range(QStringLiteral("選手マスター.生年月日"), from, to);
        return sql + QStringLiteral(" ORDER BY 選手マスター.生年月日,選手マスター.選手番号");
    }
    case ModeAff:
    case ModeAffKana: {
        // The same affiliation expression both filters and sorts, so the list follows the name the
        // grid shows for each swimmer's main slot.
        const QString e = shownAffiliation(n, cmbFind->currentIndex() == ModeAffKana);
        like(e);
        return sql + QStringLiteral(" ORDER BY ") + e + QStringLiteral(" ,選手マスター.選手番号");
    }
    case ModeToroku:
        like(QStringLiteral("選手マスター.日水連コード"));
        return sql + QStringLiteral(" ORDER BY 選手マスター.日水連コード,選手マスター.選手番号");
    case ModeDantai:
        range(QStringLiteral("選手マスター.団体番号"), boundNumber(st), boundNumber(ed));
        return sql + QStringLiteral(" ORDER BY 選手マスター.団体番号,選手マスター.選手番号");
    case ModeSearch:
        like(QStringLiteral("選手マスター.検索コード"));
        return sql + QStringLiteral(" ORDER BY 選手マスター.検索コード,選手マスター.選手番号");
    default:
        like(QStringLiteral("選手マスター.新日水連コード"));
        return sql + QStringLiteral(" ORDER BY 選手マスター.新日水連コード,選手マスター.選手番号");
    }
}

frmMasSensyu::FieldMap::FieldMap(const dao::Recordset& rs)
{
    const QStringList names = rs.FieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // NFKC folds full-width forms, so 所属名称１ in the table matches 所属名称1 in kSwimmerColumns. The
        // table prefix is cut after the last dot, and the first field with a given name keeps the
        // index.
        QString n = names[i].normalized(QString::NormalizationForm_KC);
        if (const qsizetype dot = n.lastIndexOf(QLatin1Char('.')); dot >= 0)
            n = n.mid(dot + 1);
        if (!index.contains(n))
            index.insert(n, i);
    }
    swimmer.reserve(size_t(kSwimmerColumns.size()));
    for (const QString& c : kSwimmerColumns)
        swimmer.push_back(find(c));
    no = find(QStringLiteral("選手番号"));
    gaku = find(QStringLiteral("iGakuSort"));
    dantaiName = find(QStringLiteral("団体名"));
    kameiName = find(QStringLiteral("加盟団体名称"));
}

int frmMasSensyu::FieldMap::find(const QString& name) const
{
    // -1 when the query has no field of that name.
    return index.value(name.normalized(QString::NormalizationForm_KC), -1);
}

void frmMasSensyu::fillRow(int row, const dao::Recordset& rs, const FieldMap& f)
{
    ui::Grid& g = *vasData;
    const QVariantList v = signatureOf(rs, f);
    const int32_t no = FieldMap::at(rs, f.no, QStringLiteral("選手番号")).toInt();
    // The row's item data holds the swimmer number; 0 marks a row that was never saved, as
    // GetListUp treats it.
    g.SetRowItemData(row, no);
    g.SetText(ColNo, row, QString::number(no));
    g.SetText(ColName, row, rtrim(text(v[vName])));
    g.SetText(ColKana, row, rtrim(text(v[vKana])));
    const int sex = Nz(v[vSex], 0).toInt();
    g.SetText(ColSex, row,
              sex == 0 ? QString() : QString::number(sex) + QLatin1Char(':') + records::funMojiOut(QStringLiteral("性別"), sex));
    const int main = Nz(v[vMain], 4).toInt();
    // A Null 主所属 shows 4:設定値, and so does any value outside 1 to 4.
    g.SetComboIndex(ColMain, row, main >= 1 && main <= 4 ? main - 1 : 3);
    for (int k = 0; k < 3; ++k) {
        // k steps over the three number/name/kana triples, so both the value positions and the
        // grid columns must keep each triple adjacent.
        const int aff = Nz(v[vAff1 + 3 * k], 0).toInt();
        g.SetText(ColAff1 + 3 * k, row, aff == 0 ? QString() : QString::number(aff));
        g.SetText(ColAffName1 + 3 * k, row, rtrim(text(v[vAffName1 + 3 * k])));
        g.SetText(ColAffKana1 + 3 * k, row, rtrim(text(v[vAffKana1 + 3 * k])));
    }
    const QVariant gs = FieldMap::at(rs, f.gaku, QStringLiteral("iGakuSort"));
    // A school with no mt1300 row shows "5:一般" instead of its stored text.
    g.SetText(ColGaku, row,
              gs.isNull() ? QStringLiteral("5:一般") : gs.toString() + QLatin1Char(':') + text(v[vGaku]));
    const QString grade = text(v[vGrade]);
    // A grade that is not numeric shows blank.
    g.SetText(ColGrade, row, vb::IsNumeric(grade) ? grade : QString());
    const QString birth = text(v[vBirth]);
    g.SetText(ColBirth, row, birth);
    const std::optional<QDate> born = vb::TextDate(birth.trimmed());
    // An unreadable birth date leaves the age blank; otherwise the age is taken at m_refDate.
    g.SetText(ColAge, row, born ? QString::number(records::funAge(*born, m_refDate)) : QString());
    const int dantai = Nz(v[vDantai], 0).toInt();
    g.SetText(ColDantai, row,
              dantai == 0 ? QString() : QString::number(dantai) + QLatin1Char(':') + rtrim(text(FieldMap::at(rs, f.dantaiName, QStringLiteral("団体名")))));
    const int kamei = Nz(v[vKamei], 0).toInt();
    g.SetText(ColKamei, row,
              kamei == 0 ? QString()
                         : QString::number(kamei) + QLatin1Char(':') + rtrim(text(FieldMap::at(rs, f.kameiName, QStringLiteral("加盟団体名称")))));
    g.SetText(ColToroku, row, text(v[vToroku]));
    g.SetText(ColNichi, row, rtrim(text(v[vNichi])));
    g.SetText(ColNewNichi, row, rtrim(text(v[vNewNichi])));
    g.SetText(ColSearch, row, rtrim(text(v[vSearch])));
    g.SetText(ColCut, row, QString());
    m_loadedSwimmers[no] = v;
}

bool frmMasSensyu::GetListUp(int32_t lRow)
{
    try {
        // The meet's slot is read before any branch, so a missing setting stops even a single-row
        // reload.
        int16_t n = 0;
        if (!records::funTaikaiGetValue(QStringLiteral("選手使用所属"), n)) {
            ShowErrText(QStringLiteral("GetListUp"), kSettingMissing);
            return false;
        }
        ui::Grid& g = *vasData;
        // A row of an unsaved swimmer (key 0) is dropped instead. m_entryRow moves up if it lay
        // below, and the entries of the row that now takes its place (clamped to the last row) are
        // loaded.
        if (lRow >= 1) {
            const int32_t key = g.RowItemData(lRow);
            if (key == 0) {
                g.DeleteRows(lRow, 1);
                g.SetMaxRows(g.MaxRows() - 1);
                if (m_entryRow > lRow)
                    --m_entryRow;
                const int next = std::min<int>(lRow, g.MaxRows());
                if (!GetListUp2(g.RowItemData(next), next))
                    return false;
                m_entryUpd = false;
                return true;
            }
            dao::Recordset rs = gdbMeet.OpenRecordset(
                QStringLiteral(
                    "SELECT 選手マスター.*,団体.団体名,加盟団体.加盟団体名称,mt1300.iSort As iGakuSort"
                    " FROM ((選手マスター LEFT JOIN 団体 ON 選手マスター.団体番号 = 団体.団体番号)"
                    " LEFT JOIN 加盟団体 ON 選手マスター.加盟団体番号 = 加盟団体.加盟団体番号)"
                    " LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku) WHERE 選手マスター.選手番号 = ?"),
                dao::dbOpenSnapshot, dao::Params{key});
            // A swimmer no longer stored leaves the row as it is.
            if (!rs.IsEOF())
                fillRow(lRow, rs, FieldMap(rs));
            return true;
        }
        // The conditions of the search are kept in m_key1 to m_key4.
        m_key1 = int16_t(cmbSex->currentIndex());
        m_key2 = int16_t(cmbFind->currentIndex());
        m_key3 = cmbSt->currentText();
        m_key4 = cmbEd->currentText();
        dao::Params params;
        bool ok = true;
        const QString sql = searchSql(n, params, &ok);
        if (!ok)
            return false;
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, params);
        const int count = rs.RecordCount();
        g.SetReDraw(false);
        // A full reload empties the grid, sizes it to the record count plus one blank row, and
        // forgets the loaded swimmers.
        if (lRow == -1) {
            g.SetMaxRows(0);
            g.SetMaxRows(count + 1);
            m_loadedSwimmers.clear();
        }
        int row = 0;
        const FieldMap fields(rs);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Grows when the snapshot's reported count falls short of the rows actually read.
            if (++row > g.MaxRows())
                g.SetMaxRows(row + 1);
            fillRow(row, rs, fields);
        }
        g.SetReDraw(true);
        return true;
    } catch (const std::exception& e) {
        // Drawing is switched back on, or the grid would stay frozen after a failed load.
        vasData->SetReDraw(true);
        ShowErrBox(QStringLiteral("GetListUp"), e);
        return false;
    }
}

bool frmMasSensyu::GetListUp2(int32_t key, int row)
{
    return TrapErrors(QStringLiteral("GetListUp2"), [&] {
        // load throws before the three fields change, so they keep describing the previous entries
        // on failure.
        entrygrid::load(*vasData2, key);
        m_entryRow = row;
        m_entriesOf = key;
        m_loadedEntries = storedEntries(key);
    });
}

void frmMasSensyu::vasData_Click(int col, int row)
{
    TrapErrors(QStringLiteral("vasData_Click"), [&] {
        // Only clicks on the title row sort, on columns 1 to ColCount - 1; the hidden cut column
        // is excluded.
        if (row != 0 || col < 1 || col > ColCount - 1)
            return;
        ui::Grid& g = *vasData;
        // Marks the row whose entries are shown, so it can be found again once the rows have
        // moved.
        traceEntryRow();
        // Each header click alternates between 1 (ascending) and 2 (descending) for that column.
        const bool ascending = m_sort[std::size_t(col)] == 1;
        g.SortRows(1, lastDataRow(), col, ascending);
        m_sort[std::size_t(col)] = ascending ? 2 : 1;
        findEntryRow();
    });
}

// ---- the operator's changes ------------------------------------------------------

void frmMasSensyu::markRow(int row)
{
    m_upd = true;
    // A '*' in the row header column marks the row as changed.
    vasData->SetText(0, row, QStringLiteral("*"));
}

void frmMasSensyu::vasData_Change(int col, int row)
{
    TrapErrors(QStringLiteral("vasData_Change"), [&] {
        ui::Grid& g = *vasData;
        // The first change in a row fills in 1:男子 and 4:設定値 when those cells have no item chosen
        // yet.
        if (col != ColSex && g.ComboIndex(ColSex, row) < 0)
            g.SetComboIndex(ColSex, row, 0);
        if (col != ColMain && g.ComboIndex(ColMain, row) < 0)
            g.SetComboIndex(ColMain, row, 3);
        markRow(row);
        // Only a saved swimmer (non-zero key) marks his entries for saving on a sex change.
        if (col == ColSex && g.RowItemData(row) != 0)
            m_entryUpd = true;   // the entries carry the swimmer's sex
        gridframe::growAtEnd(vasData, col, row);
        switch (col) {
        case ColSex:
        case ColBirth:
        case ColToroku: derive(row); break;
        case ColAff1:
        case ColAff2:
        case ColAff3: affiliationLookup(col, row); break;
        case ColNichi: splitNichi(row); break;
        default: break;
        }
    });
}

void frmMasSensyu::derive(int row)
{
    ui::Grid& g = *vasData;
    // Without a readable birth date the age is cleared and nothing else is derived.
    const QString birth = g.Text(ColBirth, row).trimmed();
    if (!vb::IsDate(birth)) {
        g.SetText(ColAge, row, QString());
        return;
    }
    const QDate date = vb::CDate(birth).date();
    g.SetText(ColAge, row, QString::number(records::funAge(date, m_refDate)));
    const QString toroku = g.Text(ColToroku, row).trimmed();
    // Derivation goes on only for a 5-character registration body. Example: body "13001", born
    // 2005/04/07, 男子 gives the code "130010504070", and the federation whose number is 13 is
    // chosen.
    if (toroku.isEmpty() || toroku.size() != 5)
        return;
    // The federation is the item carrying the number, wherever it stands; a
    // body that does not begin with a federation's number leaves none chosen.
    const int fed = ToInteger(toroku.left(2));
    const ui::CellType kamei = g.GetCellType(ColKamei, row);
    int chosen = -1;
    for (int i = 0; i < kamei.items.size(); ++i)
        if (records::funMojiCov(QStringLiteral("ComboSplit"), kamei.items[i]).toInt() == fed && fed != 0)
            chosen = i;
    g.SetComboIndex(ColKamei, row, chosen);
    // With no sex chosen the 日水連 code is left as it was.
    const int sex = g.ComboIndex(ColSex, row);
    if (sex < 0)
        return;
    g.SetText(ColNichi, row, toroku + date.toString(QStringLiteral("yyMMdd")) + (sex == 0 ? QStringLiteral("0") : QStringLiteral("5")));
}

void frmMasSensyu::affiliationLookup(int col, int row)
{
    ui::Grid& g = *vasData;
    // A blank number is cleared and the name and kana are kept.
    if (g.Text(col, row).trimmed().isEmpty()) {
        g.SetText(col, row, QString());
        return;
    }
    // A chosen item "3:name" becomes "3"; an unknown number keeps the name and kana typed in the
    // two columns to its right.
    const int32_t no = entrygrid::codeOf(g.Text(col, row));
    g.SetText(col, row, QString::number(no));
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 所属 WHERE 所属番号 = ?"), dao::dbOpenForwardOnly,
                                              dao::Params{no});
    if (rs.IsEOF())
        return;
    g.SetText(col + 1, row, rtrim(text(rs[QStringLiteral("所属名")])));
    g.SetText(col + 2, row, rtrim(text(rs[QStringLiteral("ヨミガナ")])));
}

void frmMasSensyu::splitNichi(int row)
{
    ui::Grid& g = *vasData;
    const QString s = g.Text(ColNichi, row);
    // The 日水連 code is read by position: characters 1–2 choose the federation, 1–5 give the
    // registration body, 6–11 give yymmdd, and 12 gives sex. Example: "130010504075" gives
    // federation 13, body "13001", birth in year 05, month 04, day 07, and 女子.
    if (s.size() >= 2) {
        // A non-numeric start makes CInt fail, and the handler's error box reports it.
        const int fed = vb::CInt(s.left(2));   // not a number: the handler's error box
        const ui::CellType kamei = g.GetCellType(ColKamei, row);
        for (int i = 0; i < kamei.items.size(); ++i)
            if (records::funMojiCov(QStringLiteral("ComboSplit"), kamei.items[i]).toInt() == fed)
                g.SetComboIndex(ColKamei, row, i);
    }
    if (s.size() >= 5)
        g.SetText(ColToroku, row, s.left(5));
    if (s.size() >= 11) {
        const QString yy = s.mid(5, 2), mm = s.mid(7, 2), dd = s.mid(9, 2);
        bool okY = false, okM = false, okD = false;
        const int y = yy.toInt(&okY), m = mm.toInt(&okM), d = dd.toInt(&okD);
        if (okY && okM && okD) {
            // The two-digit year gets its century from frmMasSensyuKo::centuryYear against the
            // current year; a date that does not exist leaves the birth date and age untouched.
            const QDate date(frmMasSensyuKo::centuryYear(y, QDate::currentDate().year()), m, d);
            if (date.isValid()) {
                g.SetText(ColBirth, row, date.toString(QStringLiteral("yyyy/MM/dd")));
                g.SetText(ColAge, row, QString::number(records::funAge(date, m_refDate)));
            }
        }
    }
    if (s.size() >= 12 && s[11].isDigit()) {
        const int digit = s[11].digitValue();
        // A sex digit of 4 or below chooses 男子, above 4 chooses 女子.
        g.SetComboIndex(ColSex, row, digit <= 4 ? 0 : 1);
    }
}

void frmMasSensyu::vasData_EditMode(int col, int row, int mode, bool changeMade)
{
    if (mode != 0 || !changeMade)
        return;
    ui::Grid& g = *vasData;
    if (col == ColNo) {
        QString t = g.Text(col, row);
        // funNumCheck checks against kMaxNo and may rewrite the text. An accepted, non-empty
        // number is rewritten as a whole number, e.g. "007" becomes "7". A true answer sends the
        // cursor to the row header.
        const bool shown = funNumCheck(t, float(kMaxNo));
        if (!shown && !t.isEmpty())
            t = QString::number(vb::CLng(t));
        g.SetText(col, row, t);
        if (shown) {
            g.SetActiveCell(0, row);
            g.setFocus();
        }
    } else if (col == ColSearch) {
        QString t = g.Text(col, row);
        // funStrCheck limits the search code to 20; when it answers true, the cursor moves to the
        // new 日水連 code column.
        const bool cut = funStrCheck(t, 20);
        g.SetText(col, row, t);
        if (cut) {
            g.SetActiveCell(ColNewNichi, row);
            g.setFocus();
        }
    }
}

void frmMasSensyu::vasData_KeyDown(int* key, Qt::KeyboardModifiers)
{
    TrapErrors(QStringLiteral("vasData_KeyDown"), [&] {
        ui::Grid& g = *vasData;
        const bool editing = g.IsEditing();
        // Escape outside edit mode reloads the active row from the table, discarding its edits,
        // and swallows the key.
        if (*key == Qt::Key_Escape && !editing) {
            const int row = g.ActiveRow();
            if (row >= 1 && row <= lastDataRow()) {
                *key = 0;
                GetListUp(row);
            }
            return;
        }
        // Delete outside edit mode empties the selected block and marks each row it touched.
        if (*key == Qt::Key_Delete && !editing) {
            for (int row : gridframe::clearBlock(vasData))
                markRow(row);
            *key = 0;
        }
    });
}

namespace {
// Written into the shown row's item data while sorting; it is the minimum int32 value, apart from
// the keys the swimmer rows carry.
const int32_t kTrace = INT32_MIN;
}

void frmMasSensyu::traceEntryRow()
{
    // Tracing starts only when the shown entries belong to an existing row.
    m_tracing = m_entryRow >= 1 && m_entryRow <= vasData->MaxRows();
    if (!m_tracing)
        return;
    m_tracedKey = vasData->RowItemData(m_entryRow);
    // The key is swapped for the marker because item data moves with its row in SortRows. Example:
    // entries shown for row 3, which sorts to row 7, so findEntryRow restores the key there and
    // sets m_entryRow to 7.
    vasData->SetRowItemData(m_entryRow, kTrace);
}

void frmMasSensyu::findEntryRow()
{
    if (!m_tracing)
        return;
    m_tracing = false;
    for (int r = 1; r <= vasData->MaxRows(); ++r)
        if (vasData->RowItemData(r) == kTrace) {
            vasData->SetRowItemData(r, m_tracedKey);
            m_entryRow = r;
            return;
        }
}

void frmMasSensyu::afterSwimmerInsert()
{
    // Rows pushed down by the insert: the entry grid starts blank for the
    // new row, and no edit of it is pending.
    entrygrid::load(*vasData2, 0);
    // The active row is the inserted one, so the empty entry grid now belongs to it.
    m_entryRow = vasData->ActiveRow();
    m_entriesOf = 0;
    m_loadedEntries.clear();
    m_entryUpd = false;
}

// ---- the entry grid -------------------------------------------------------------

int frmMasSensyu::entrySex() const
{
    const int row = vasData->ActiveRow();
    // The sex code comes from the "1:男子" form of the swimmer's active row.
    return records::funMojiCov(QStringLiteral("ComboSplit"), vasData->Text(ColSex, row)).toInt();
}

void frmMasSensyu::vasData2_Change(int col, int row)
{
    TrapErrors(QStringLiteral("vasData2_Change"), [&] {
        ui::Grid& g = *vasData2;
        // Any change marks the entries for saving, even one undone later.
        m_entryUpd = true;
        gridframe::growAtEnd(vasData2, col, row);
        if (col == entrygrid::ColTime) {
            QString t = g.Text(col, row);
            // An accepted time is stored in its rewritten form. Any other result clears the cell,
            // tells the operator, and moves to the class column.
            if (funTimeCheck(t) == 0) {
                g.SetText(col, row, t);
            } else {
                g.SetText(col, row, QString());
                ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("タイム入力チェック"));
                g.SetActiveCell(entrygrid::ColClass, row);
                g.setFocus();
            }
        } else if (col == entrygrid::ColClass && m_classMode && m_entryCheck > 1 && !g.Text(col, row).trimmed().isEmpty()) {
            classWarning(row);
        }
    });
}

void frmMasSensyu::classWarning(int row)
{
    ui::Grid& g = *vasData2;
    const int cls = records::funMojiCov(QStringLiteral("ComboSplit"), g.Text(entrygrid::ColClass, row)).toInt();
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM クラス WHERE 番号 = ?"), dao::dbOpenForwardOnly,
                                              dao::Params{cls});
    if (rs.IsEOF())
        return;
    const int sr = vasData->ActiveRow();
    auto blank = [](const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); };
    QString word;
    // Setting 2 compares the birth date as trimmed text with the class's limits; a missing end
    // date leaves the range open upward.
    if (m_entryCheck == 2) {
        if (blank(rs[QStringLiteral("始生年月日")]))
            return;
        const QString value = vasData->Text(ColBirth, sr).trimmed();
        const QString st = text(rs[QStringLiteral("始生年月日")]).trimmed();
        const QVariant ed = rs[QStringLiteral("終生年月日")];
        if (st > value || (!ed.isNull() && ed.toString().trimmed() < value))
            word = QStringLiteral("生年月日");
    } else if (m_entryCheck == 3) {
        if (blank(rs[QStringLiteral("始学校")]))
            return;
        // School levels compare by their order numbers, then the grade.
        auto sortOf = [](const QString& gaku) -> int {
            dao::Recordset m = gdbMeet.OpenRecordset(QStringLiteral("SELECT iSort FROM mt1300 WHERE RTrim(sGaku) = RTrim(?)"),
                                                     dao::dbOpenForwardOnly, dao::Params{gaku});
            return m.IsEOF() ? -1 : Nz(m.Value(0), -1).toInt();
        };
        const int mySort = sortOf(records::funMojiCov(QStringLiteral("ComboSplit2"), vasData->Text(ColGaku, sr)).toString().trimmed());
        const QString gradeText = vasData->Text(ColGrade, sr).trimmed();
        const int myGrade = gradeText.isEmpty() ? 0 : ToInteger(gradeText);
        const std::pair<int, int> me{mySort, myGrade};
        const std::pair<int, int> lo{sortOf(text(rs[QStringLiteral("始学校")]).trimmed()), Nz(rs[QStringLiteral("始学年")], 0).toInt()};
        if (me < lo)
            word = QStringLiteral("学年");
        if (!blank(rs[QStringLiteral("終学校")])) {
            const std::pair<int, int> hi{sortOf(text(rs[QStringLiteral("終学校")]).trimmed()),
                                         Nz(rs[QStringLiteral("終学年")], 9).toInt()};
            if (me > hi)
                word = QStringLiteral("学年");
        }
    } else if (m_entryCheck == 4) {
        if (blank(rs[QStringLiteral("始年齢")]))
            return;
        const QString ageText = vasData->Text(ColAge, sr).trimmed();
        // A blank age counts as 0, so it falls below any positive start age.
        const int age = ageText.isEmpty() ? 0 : ToInteger(ageText);
        const QVariant ed = rs[QStringLiteral("終年齢")];
        if (rs[QStringLiteral("始年齢")].toInt() > age || (!ed.isNull() && ed.toInt() < age))
            word = QStringLiteral("年齢");
    }
    if (word.isEmpty())
        return;
    ui::MsgBox(QStringLiteral("入力されたｴﾝﾄﾘｰはｸﾗｽで指定された") + word + QStringLiteral("の範囲と条件が違います。\r\n")
                   + QStringLiteral("このまま登録することは可能です。"),
               ui::vbOKOnly, QStringLiteral("[Warning]"));
    // Focus returns to the entry grid after the warning.
    g.setFocus();
}

void frmMasSensyu::vasData2_ButtonClicked(int col, int row, int)
{
    // Only the programme-button column reacts.
    if (col != entrygrid::ColPick)
        return;
    TrapErrors(QStringLiteral("vasData2_ButtonClicked"), [&] {
        const int sr = vasData->ActiveRow();
        // The programme window needs the swimmer's sex, so without it the cursor goes to the sex
        // cell.
        if (vasData->Text(ColSex, sr).trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("性別が入力されていません。入力してください。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            vasData->SetActiveCell(ColSex, sr);
            vasData->setFocus();
            return;
        }
        vasData2->SetActiveCell(entrygrid::ColKind, row);
        // Closing and then opening fresh makes the window start from the current row instead of an
        // earlier state; processEvents lets it appear before this handler returns.
        forms::closeForms(QStringLiteral("frmMasSensyuSub"));
        forms::showForm(QStringLiteral("frmMasSensyuSub"), forms::Show::Fresh);
        QApplication::processEvents();
    });
}

void frmMasSensyu::vasData2_KeyDown(int* key, Qt::KeyboardModifiers)
{
    TrapErrors(QStringLiteral("vasData2_KeyDown"), [&] {
        ui::Grid& g = *vasData2;
        if (g.IsEditing())
            return;
        // Escape reloads the entries of the active swimmer row, clearing the flag only when the
        // reload succeeds.
        if (*key == Qt::Key_Escape) {
            *key = 0;
            const int sr = vasData->ActiveRow();
            if (GetListUp2(vasData->RowItemData(sr), sr))
                m_entryUpd = false;
        } else if (*key == Qt::Key_Delete) {
            *key = 0;
            // Delete marks the entries as changed only when a cell was actually emptied.
            if (entrygrid::clearBlock(g))
                m_entryUpd = true;
        }
    });
}

// ---- print, close ------------------------------------------------------------------

void frmMasSensyu::CmdExit_Click()
{
    TrapErrors(QStringLiteral("CmdExit_Click"), [this] {
        // The first option prints and the other previews.
        if (print.Option1->isChecked())
            mdlReport::funPrint(this);
        else
            mdlReport::funPreview(this);
    });
}

void frmMasSensyu::CmdSave_Click()
{
    ui::Hourglass hourglass;
    if (SaveData()) {
        // The hourglass is restored before the message, so the confirmation shows with the normal
        // cursor.
        hourglass.restore();
        ui::MsgBox(QStringLiteral("入力内容を保存しました"), ui::vbInformation);
    }
}

void frmMasSensyu::CmdEnd_Click()
{
    forms::closeForm(this);
}

void frmMasSensyu::closeEvent(QCloseEvent* e)
{
    // ok starts false, so an error while asking keeps the window open; the programme window is
    // closed whether or not the close goes ahead.
    bool ok = false;
    TrapErrors(QStringLiteral("Form_Unload"), [&] {
        ok = gridframe::askSave(m_upd || m_entryUpd, [this] { return SaveData(); });
        if (ok)
            m_upd = m_entryUpd = false;
    });
    forms::closeForms(QStringLiteral("frmMasSensyuSub"));
    if (ok)
        e->accept();
    else
        e->ignore();
}

QSize frmMasSensyu::sizeHint() const
{
    // The frame adds its title bar and borders around this.
    if (glngMainForm && glngMainForm->innerWidth() > 100 && glngMainForm->innerHeight() > 100)
        return {glngMainForm->innerWidth() - 10, glngMainForm->innerHeight() - 40};
    // Without a usable main-window size, the window's current size is the hint.
    return size();
}
