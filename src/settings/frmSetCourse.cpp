/*
 * Edits the course conditions stored in 大会設定 and レーンボックス. These are the lane count for each of
 * four rounds, the pool type and the touch-pad setting, plus a lane-box digit and a use flag for
 * each of lanes 1 to 10. Control clicks copy their values into m_suiro, m_pool, m_tach and
 * m_digit. SaveData writes those members, together with the lane check boxes, and Form_ChkSave
 * compares the same values. Form_Load fills controls and members from the game settings and the
 * lane table. Every digit click is resolved by swapping with the lane that held that digit.
 */
#include "settings/frmSetCourse.h"

#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/db/dao.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "settings/settingswindow.h"
#include "reports/mdlreport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

// This is shown when 大会設定 has no row; saving and the change check then stop.
const QString kNoSettings = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
const QString kNoLanes = QStringLiteral("レーンボックスの管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");

// The rows of the lane columns, in the order of the lists.
const char* const kRoundColumns[] = {nullptr, "使用水路予選", "使用水路準決勝", "使用水路決勝", "使用水路タイム決勝"};

QString fullWidthNumber(int n)
{
    // Each ASCII digit is shifted into the full-width digit block; 7 gives "７" and 10 gives "１０".
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

// An engine error for a stored value that has no control to show it.
[[noreturn]] void noControl()
{
    // This is thrown for a stored pool, lane number or box digit that has no control. Form_Load's
    // catch shows it, and loading stops at that point.
    throw vb::Error(340, QStringLiteral("コントロール配列の要素は存在しません。"));
}

} // namespace

frmSetCourse::frmSetCourse(QWidget* parent) : QWidget(parent)
{
    settings::setUpWindow(this, QStringLiteral("frmSetCourse"), QStringLiteral("ｺｰｽ条件"), 8200, 6465);
    buildControls();
    ui::installFunctionKeys(this);
    // The baseline covers the touch-pad, pool and four round columns of 大会設定, plus the box digit
    // and use flag of lanes 1 to 10 under keys prefixed "lane:".
    m_loaded.setReader([] {
        QStringList columns{QStringLiteral("タッチ板"), QStringLiteral("プール")};
        for (int i = 1; i <= 4; ++i)
            columns << QString::fromUtf8(kRoundColumns[i]);
        guarded::StoredValues v = guarded::readRow(QStringLiteral("SELECT * FROM 大会設定"), columns);
        v.insert(guarded::readRows(QStringLiteral("SELECT * FROM レーンボックス WHERE 番号 BETWEEN 1 AND 10"),
                                   QStringLiteral("番号"),
                                   {QStringLiteral("レーンボックス"), QStringLiteral("班組使用水路")},
                                   QStringLiteral("lane:")));
        return v;
    });
    Form_Load();
}

frmSetCourse::~frmSetCourse() = default;

void frmSetCourse::buildControls()
{
    // Places in twips of the window's inner area (W by H).
    const int W = 8200, H = 6465;
    auto* suiro = new QGroupBox(QStringLiteral("使用水路"), this);
    ui::placeTwips(suiro, 120, 90, 3000, 2010);
    const char* const roundLabels[] = {nullptr, "予選", "準決勝", "決勝", "ﾀｲﾑ決勝"};
    for (int i = 1; i <= 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(roundLabels[i]), suiro);
        // Rows are 420 twips apart; for example, the third round's label sits at 300 + 2 × 420 =
        // 1140.
        ui::placeTwips(l, 150, 300 + (i - 1) * 420, 1050, 330);
        cmbSuiro[i] = new QComboBox(suiro);
        cmbSuiro[i]->setObjectName(QStringLiteral("cmbSuiro%1").arg(i));
        ui::placeTwips(cmbSuiro[i], 1290, 300 + (i - 1) * 420, 1500, 330);
        // Every index change runs cmbSuiro_Click, including the changes Form_Load makes.
        connect(cmbSuiro[i], &QComboBox::currentIndexChanged, this, [this, i] { cmbSuiro_Click(i); });
    }

    auto* pool = new QGroupBox(QStringLiteral("プール"), this);
    ui::placeTwips(pool, 120, 2190, 3000, 1800);
    auto* poolGroup = new QButtonGroup(this);
    const char* const poolNames[] = {nullptr, "屋内・長水路", "屋外・長水路", "屋内・短水路", "屋外・短水路"};
    for (int i = 1; i <= 4; ++i) {
        optPool[i] = new QRadioButton(QString::fromUtf8(poolNames[i]), pool);
        optPool[i]->setObjectName(QStringLiteral("optPool%1").arg(i));
        ui::placeTwips(optPool[i], 180, 300 + (i - 1) * 360, 2550, 330);
        // The button ids equal the pool codes 1 to 4 stored in プール.
        poolGroup->addButton(optPool[i], i);
    }
    optPool[1]->setChecked(true);
    // Only the option being turned on reacts, because the group also reports the one turned off.
    connect(poolGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optPool_Click(id);
    });

    auto* tach = new QGroupBox(QStringLiteral("タッチ板"), this);
    ui::placeTwips(tach, 120, 4080, 3000, 750);
    auto* tachGroup = new QButtonGroup(this);
    optTach[1] = new QRadioButton(QStringLiteral("両側"), tach);
    optTach[2] = new QRadioButton(QStringLiteral("片側"), tach);
    for (int i = 1; i <= 2; ++i) {
        optTach[i]->setObjectName(QStringLiteral("optTach%1").arg(i));
        ui::placeTwips(optTach[i], 180 + (i - 1) * 1350, 300, 1200, 330);
        tachGroup->addButton(optTach[i], i);
    }
    optTach[1]->setChecked(true);
    connect(tachGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            optTach_Click();
    });

    // Option1 chooses printing and Option2 the preview; the run button prints the sheet through
    // CmdExit_Click.
    const auto choice = settings::makePrintChoice(this, [this] { CmdExit_Click(); });
    ui::placeTwips(choice.frame, 120, 4920, 3000, 1350);
    Option1 = choice.print;
    ui::placeTwips(Option1, 180, 300, 1200, 330);
    Option2 = choice.preview;
    ui::placeTwips(Option2, 1440, 300, 1500, 330);
    CmdExit = choice.run;
    ui::placeTwips(CmdExit, 180, 750, 2640, 450);

    // The lane grid: label, check box and ten options per lane.
    // Ten digit columns beside the lane and its check box, all inside the window.
    const int x0 = 3240, y0 = 90, rowH = 405, colW = 345;
    auto* head = new QLabel(QStringLiteral("ｺｰｽ"), this);
    ui::placeTwips(head, x0, y0 + 270, 450, 300);
    auto* use = new QLabel(QStringLiteral("使用有無"), this);
    ui::placeTwips(use, x0 + 450, y0 + 270, 840, 300);
    auto* boxHead = new QLabel(QStringLiteral("レーンボックス設定値"), this);
    ui::placeTwips(boxHead, x0 + 1350, y0, 10 * colW, 270);
    for (int c = 0; c < 10; ++c) {
        auto* l = new QLabel(c < 9 ? fullWidthNumber(c + 1) : QStringLiteral("10"), this);
        l->setAlignment(Qt::AlignCenter);
        ui::placeTwips(l, x0 + 1350 + c * colW, y0 + 270, colW, 300);
    }
    for (int lane = 1; lane <= 10; ++lane) {
        const int y = y0 + 600 + (lane - 1) * rowH;
        auto* l = new QLabel(lane < 10 ? fullWidthNumber(lane) : QStringLiteral("10"), this);
        ui::placeTwips(l, x0 + 60, y, 390, 330);
        chkCourse[lane] = new QCheckBox(this);
        chkCourse[lane]->setObjectName(QStringLiteral("chkCourse%1").arg(lane));
        ui::placeTwips(chkCourse[lane], x0 + 720, y, 330, 330);
        chkCourse[lane]->setChecked(true);
        auto* group = new QButtonGroup(this);
        m_laneGroups[lane] = group;
        for (int digit = 0; digit <= 9; ++digit) {
            auto* o = new QRadioButton(this);
            o->setObjectName(QStringLiteral("opt%1_%2").arg(lane).arg(digit));
            // Digits 1 to 9 stand in the columns "１" to "９", digit 0 in "10".
            const int col = digit == 0 ? 9 : digit - 1;
            ui::placeTwips(o, x0 + 1350 + col * colW + 30, y, 300, 330);
            // Button ids are the digits, so checkedId gives a lane's digit directly, or -1 when
            // none is checked.
            group->addButton(o, digit);
            optLane[lane][digit] = o;
        }
        // By default lane n shows digit n mod 10, with lane 10 showing 0, so no two lanes start
        // with the same digit.
        optLane[lane][lane % 10]->setChecked(true);
        m_digit[lane] = int16_t(lane % 10);
        connect(group, &QButtonGroup::idToggled, this, [this, lane](int digit, bool on) {
            if (on)
                optLane_Click(lane, digit);
        });
    }

    CmdSave = new QPushButton(QStringLiteral("保存 (F5)"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    ui::placeTwips(CmdSave, W - 3540, H - 600, 1650, 480);
    connect(CmdSave, &QPushButton::clicked, this, &frmSetCourse::CmdSave_Click);
    CmdEnd = new QPushButton(QStringLiteral("終了 (F10)"), this);
    CmdEnd->setObjectName(QStringLiteral("CmdEnd"));
    ui::placeTwips(CmdEnd, W - 1800, H - 600, 1650, 480);
    connect(CmdEnd, &QPushButton::clicked, this, &frmSetCourse::CmdEnd_Click);
}

void frmSetCourse::Form_Load()
{
    m_loading = true;
    try {
        // The baseline is taken before the controls are filled.
        m_loaded.take();
        // Without the game settings, nothing is loaded and the controls keep their current state.
        if (!records::funGetGameSetting(m_game)) {
            m_loading = false;
            return;
        }
        for (int i = 1; i <= 4; ++i) {
            // Each list offers 4 to 10 lanes, with the count as item data. Index -1 leaves a list
            // blank until subSuiro finds the stored count.
            cmbSuiro[i]->clear();
            for (int n = 4; n <= 10; ++n)
                cmbSuiro[i]->addItem(fullWidthNumber(n) + QStringLiteral("ｺｰｽ"), n);
            cmbSuiro[i]->setCurrentIndex(-1);
        }
        // The lists are 予選, 準決勝, 決勝 and タイム決勝, read from iOpt[1], iOpt[6], iOpt[3] and iOpt[2].
        // m_suiro takes the stored value even when no list item matches it.
        subSuiro(1, m_game.iOpt[1]);
        m_suiro[1] = m_game.iOpt[1];
        subSuiro(2, m_game.iOpt[6]);
        m_suiro[2] = m_game.iOpt[6];
        subSuiro(3, m_game.iOpt[3]);
        m_suiro[3] = m_game.iOpt[3];
        subSuiro(4, m_game.iOpt[2]);
        m_suiro[4] = m_game.iOpt[2];

        // Codes 2 and 4 mean one side and any other code means both sides; m_tach takes the stored
        // code as it is.
        const int16_t tach = m_game.タッチ板;
        (tach == 2 || tach == 4 ? optTach[2] : optTach[1])->setChecked(true);
        m_tach = tach;

        const int16_t pool = m_game.プール;
        if (pool < 1 || pool > 4)
            noControl();
        optPool[pool]->setChecked(true);
        m_pool = pool;

        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM レーンボックス ORDER BY 番号"),
                                                  dao::dbOpenForwardOnly);
        if (rs.IsEOF()) {
            // Nothing here could be saved: say so instead of showing defaults as if stored.
            ShowErrText(QStringLiteral("Form_Load"), kNoLanes);
            m_loading = false;
            return;
        }
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QVariant no = rs.Value(QStringLiteral("番号"));
            // A null number gives 0 and a null box gives -1; both end the load through noControl.
            const int lane = no.isNull() ? 0 : no.toInt();
            if (lane < 1 || lane > 10)
                noControl();
            const QVariant box = rs.Value(QStringLiteral("レーンボックス"));
            const int digit = box.isNull() ? -1 : box.toInt();
            if (digit < 0 || digit > 9)
                noControl();
            // Checking a digit runs optLane_Click and may swap another lane's digit, so lanes
            // loaded later override any earlier swap.
            selectLaneDigit(lane, digit);
            m_digit[lane] = int16_t(digit);
            const QVariant han = rs.Value(QStringLiteral("班組使用水路"));
            // A non-zero 班組使用水路 checks the lane, and a null one unchecks it.
            chkCourse[lane]->setChecked(!han.isNull() && han.toInt() != 0);
        }
        rs.Close();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
    m_loading = false;
}

void frmSetCourse::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    settings::placeTopLeftOnce(this, m_placed);
}

void frmSetCourse::Form_Activate()
{
    settings::activate(this);
}

void frmSetCourse::subSuiro(int list, int value)
{
    QComboBox* c = cmbSuiro[list];
    // findData returns -1 for a count that has no item, which blanks the list.
    c->setCurrentIndex(c->findData(value));
}

void frmSetCourse::cmbSuiro_Click(int list)
{
    const QVariant data = cmbSuiro[list]->currentData();
    // A blank list, such as one Form_Load has just cleared, leaves m_suiro unchanged.
    if (data.isValid())
        m_suiro[list] = int16_t(data.toInt());
}

void frmSetCourse::optPool_Click(int index)
{
    // The touch-pad code depends on the pool, so it is recomputed on every pool change.
    m_pool = int16_t(index);
    optTach_Click();
}

void frmSetCourse::optTach_Click()
{
    const bool longCourse = optPool[1]->isChecked() || optPool[2]->isChecked();
    const bool both = optTach[1]->isChecked();
    // The codes are: long course both sides 1, one side 2; short course both sides 3, one side 4.
    // For example, pool 3 (屋内・短水路) with 片側 gives 4.
    m_tach = longCourse ? (both ? 1 : 2) : (both ? 3 : 4);
}

int frmSetCourse::selectedDigit(int lane) const
{
    return m_laneGroups[lane]->checkedId();
}

void frmSetCourse::selectLaneDigit(int lane, int digit)
{
    // A digit that is already checked gives no toggle, and so no click.
    if (!optLane[lane][digit]->isChecked())
        optLane[lane][digit]->setChecked(true);   // raises the lane's click
}

void frmSetCourse::optLane_Click(int lane, int digit)
{
    try {
        m_digit[lane] = int16_t(digit);
        subOptSet(digit, lane);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("opt%1_Click").arg(lane), e);
    }
}

void frmSetCourse::subOptSet(int digit, int lane)
{
    // Ten lanes, ten digits: a clicked digit comes down to a swap with the
    // lane that showed it, which then takes the one digit left free.
    std::array<int, 10> holder{};
    holder[digit] = lane;
    int conflict = 0;
    for (int b = 1; b <= 10; ++b) {
        if (b == lane)
            continue;
        const int c = selectedDigit(b);
        if (c < 0)
            continue;
        // Example: lane 3 clicks 5 while lane 5 shows 5. holder[5] already holds 3, so lane 5
        // becomes the conflict, and digit 3, freed by lane 3, is the first free slot.
        if (holder[c] != 0)
            conflict = b;
        else
            holder[c] = b;
    }
    if (conflict == 0)
        return;
    for (int d = 0; d <= 9; ++d) {
        if (holder[d] == 0) {
            // Selecting the free digit runs optLane_Click for the conflicting lane, which repeats
            // the check for that lane.
            selectLaneDigit(conflict, d);
            return;
        }
    }
}

bool frmSetCourse::SaveData()
{
    guarded::Save save;
    // 大会設定 is locked for the round, pool and touch values, and レーンボックス for the lanes.
    save.locks = {LOCK_TAIKAI, LOCK_LANE};
    save.stale = [this] { return m_loaded.changed(); };
    save.accept = [this] { m_loaded.take(); };
    save.reload = [this] { Form_Load(); };
    save.baseline = [this] { m_loaded.take(); };
    save.write = [this] {
        // Only the first row of 大会設定 is edited.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenDynaset);
        if (rs.IsEOF()) {
            rs.Close();
            ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            return false;
        }
        rs.Edit();
        for (int i = 1; i <= 4; ++i)
            rs.SetValue(QString::fromUtf8(kRoundColumns[i]), m_suiro[i]);
        rs.SetValue(QStringLiteral("タッチ板"), m_tach);
        rs.SetValue(QStringLiteral("プール"), m_pool);
        rs.Update();
        rs.Close();

        dao::Recordset lanes = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM レーンボックス ORDER BY 番号"),
                                                     dao::dbOpenDynaset);
        if (lanes.IsEOF()) {
            lanes.Close();
            ShowErrText(QStringLiteral("SaveData"), kNoLanes);
            return false;
        }
        for (; !lanes.IsEOF(); lanes.MoveNext()) {
            const QVariant no = lanes.Value(QStringLiteral("番号"));
            const int lane = no.isNull() ? 0 : no.toInt();
            if (lane < 1 || lane > 10)
                continue;   // rows of other numbers are not this window's
            lanes.Edit();
            lanes.SetValue(QStringLiteral("レーンボックス"), m_digit[lane]);
            // A checked lane stores -1 and an unchecked one 0; reading treats any non-zero value
            // as checked.
            lanes.SetValue(QStringLiteral("班組使用水路"), chkCourse[lane]->isChecked() ? -1 : 0);
            lanes.Update();
        }
        lanes.Close();
        return true;
    };
    return guarded::run(save) == guarded::Result::Saved;
}

void frmSetCourse::CmdSave_Click()
{
    // The message appears only after a completed save.
    if (SaveData())
        ui::MsgBox(QStringLiteral("設定内容を保存しました"), ui::vbInformation);
}

void frmSetCourse::CmdEnd_Click()
{
    close();
}

void frmSetCourse::CmdExit_Click()
{
    settings::printSheet(this, Option1->isChecked());
}

bool frmSetCourse::Form_ChkSave(bool quiet)
{
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenSnapshot);
        if (rs.IsEOF()) {
            // quiet hides every message, so GetUPD can poll without dialogs.
            if (!quiet)
                ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            // A missing settings row, like a read error, counts as unchanged, so closing then asks
            // nothing.
            return false;
        }
        for (int i = 1; i <= 4; ++i)
            if (settings::storedDiffers(rs, kRoundColumns[i], m_suiro[i]))
                return true;
        if (settings::storedDiffers(rs, "タッチ板", m_tach) || settings::storedDiffers(rs, "プール", m_pool))
            return true;
        rs.Close();

        dao::Recordset lanes = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM レーンボックス ORDER BY 番号"),
                                                     dao::dbOpenSnapshot);
        for (; !lanes.IsEOF(); lanes.MoveNext()) {
            const QVariant no = lanes.Value(QStringLiteral("番号"));
            const int lane = no.isNull() ? 0 : no.toInt();
            if (lane < 1 || lane > 10)
                continue;
            const QVariant box = lanes.Value(QStringLiteral("レーンボックス"));
            // A null stored digit always counts as changed.
            if (box.isNull() || box.toInt() != m_digit[lane])
                return true;
            const QVariant han = lanes.Value(QStringLiteral("班組使用水路"));
            const bool stored = !han.isNull() && han.toInt() != 0;
            if (stored != chkCourse[lane]->isChecked())
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        if (!quiet)
            ShowErrBox(QStringLiteral("Form_ChkSave"), e);
        return false;
    }
}

bool frmSetCourse::GetUPD() const
{
    // Form_ChkSave is not const, hence the cast; it runs quietly so that polling shows no errors.
    return const_cast<frmSetCourse*>(this)->Form_ChkSave(true);
}

void frmSetCourse::closeEvent(QCloseEvent* e)
{
    // Every way of closing compares with what is stored, also after a save
    // that failed, so no edit is dropped without the question.
    settings::askBeforeClose(e, Form_ChkSave(), [this] { return SaveData(); });
}
