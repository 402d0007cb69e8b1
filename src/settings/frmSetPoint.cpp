/*
 * Edits the point conditions of a meet: six option codes and a relay flag kept in the single 大会設定
 * row, and up to 99 point tables in SWPNT, each holding twenty place points and a name. The
 * constructor builds the controls, sets the snapshot reader and calls Form_Load, which fills the
 * options and the table list; selecting index 0 there shows table 1. Picking another entry goes
 * through cmbPoint_Click, which asks about unsaved edits before showTable replaces the boxes.
 * SaveData checks the boxes, then writes the options and the shown table through guarded::run,
 * using m_loaded to notice values changed elsewhere since they were read. cmdClear separately
 * deletes the computed totals.
 */
#include "settings/frmSetPoint.h"

#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "settings/settingswindow.h"
#include "reports/mdlreport.h"
#include "settings/optiongroup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <map>

namespace {

// Shown when 大会設定 has no row, by the load, the save and the close check.
const QString kNoSettings = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
// Serves both as the format pattern for point values and as the text of a point that is empty or
// not a number.
const QString kZero = QStringLiteral("0.0");

// The column of place i + 1: FLDB for place 1 ... FLDU for place 20.
QString placeColumn(int i)
{
    return QStringLiteral("FLD") + QChar(QLatin1Char('B').unicode() + i);
}

// Entry i is the column of group i in groups(), so the loops over oCount pair each group with its
// column by position.
const char* const kOptColumns[] = {"FLDB", "FLDC", "FLDD", "FLDE", "FLDF", "iLMode1"};

// What a save overwrites: the options of 大会設定 and the rows of SWPNT.
const QStringList kWatchedOptions = {QStringLiteral("FLDB"), QStringLiteral("FLDC"), QStringLiteral("FLDD"),
                                     QStringLiteral("FLDE"), QStringLiteral("FLDF"), QStringLiteral("iLMode1"),
                                     QStringLiteral("P4Relay")};

// The 21 watched columns of one SWPNT row: the twenty places, then the name.
QStringList pointColumns()
{
    QStringList c;
    for (int i = 0; i < 20; ++i)
        c << placeColumn(i);
    c << QStringLiteral("FLDV");
    return c;
}

// Snapshot of everything a save overwrites: the seven 大会設定 options plus every SWPNT row, each row
// under a key that starts with SWPNT: and carries its FLDA, the form watchedKeys asks for.
guarded::StoredValues storedPoints()
{
    guarded::StoredValues v = guarded::readRow(QStringLiteral("SELECT * FROM 大会設定"), kWatchedOptions);
    v.insert(guarded::readRows(QStringLiteral("SELECT * FROM SWPNT"), QStringLiteral("FLDA"), pointColumns(),
                               QStringLiteral("SWPNT:")));
    return v;
}

// A point box's text as it is shown after the box was left.
QString pointText(const QString& text)
{
    // For example "12" becomes "12.0", while "" or "abc" becomes "0.0".
    return vb::IsNumeric(text) ? vb::Format(text, kZero) : kZero;
}

} // namespace

frmSetPoint::frmSetPoint(QWidget* parent) : QWidget(parent)
{
    settings::setUpWindow(this, QStringLiteral("frmSetPoint"), QStringLiteral("ﾎﾟｲﾝﾄ条件"), 6800, 8970);

    optCode = new OptionGroup(QStringLiteral("計算対象ｺｰﾄﾞ"),
                              {QStringLiteral("加盟団体番号"), QStringLiteral("所属名№"), QStringLiteral("地域団体ｺｰﾄﾞ"),
                               QStringLiteral("検索ｺｰﾄﾞ")},
                              this);
    optSex = new OptionGroup(QStringLiteral("性別"),
                             {QStringLiteral("総合"), QStringLiteral("男女別"), QStringLiteral("総合・男女別")}, this);
    optKyogi = new OptionGroup(QStringLiteral("計算対象競技"),
                               {QStringLiteral("全競技"), QStringLiteral("決勝のみ"), QStringLiteral("決勝・ﾀｲﾑ決勝")}, this);
    optJuni = new OptionGroup(QStringLiteral("同順位処理"),
                              {QStringLiteral("同得点"), QStringLiteral("分割(切り捨て)"), QStringLiteral("分割(四捨五入)")},
                              this);
    optKeta = new OptionGroup(QStringLiteral("有効桁数"), {QStringLiteral("整数値"), QStringLiteral("小数点以下第１位")}, this);
    optClass = new OptionGroup(QStringLiteral("クラス条件"), {QStringLiteral("混在無し"), QStringLiteral("混在あり")}, this);
    const char* const names[] = {"optCode", "optSex", "optKyogi", "optJuni", "optKeta", "optClass"};
    const auto all = groups();
    // The index i ties each group to its slot in m_code, which is what a save writes and chkSave
    // compares.
    for (int i = 0; i < oCount; ++i) {
        all[i]->setObjectName(QString::fromLatin1(names[i]));
        connect(all[i], &OptionGroup::clicked, this, [this, i](int n) { m_code[i] = int16_t(n); });
    }

    cmbPoint = new QComboBox(this);
    cmbPoint->setObjectName(QStringLiteral("cmbPoint"));
    FLDV = new QLineEdit(this);
    FLDV->setObjectName(QStringLiteral("FLDV"));
    Check1 = new QCheckBox(QStringLiteral("リレーは４人とカウントする"), this);
    // m_relay follows the check and is written as -1 or 0.
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) { m_relay = on; });
    connect(cmbPoint, &QComboBox::currentIndexChanged, this, &frmSetPoint::cmbPoint_Click);
    // The filter gives the name box its focus-out check; the point boxes get theirs in the loop
    // below.
    FLDV->installEventFilter(this);

    // The print frame's run button prints through CmdExit_Click, which reads the 印刷/プレビュー choice.
    const auto choice = settings::makePrintChoice(this, [this] { CmdExit_Click(); });
    auto* printFrame = choice.frame;
    Option1 = choice.print;
    Option2 = choice.preview;
    CmdExit = choice.run;
    cmdClear = new QPushButton(QStringLiteral("集計ポイントクリア (F7)"), this);
    CmdSave = new QPushButton(QStringLiteral("保存 (F5)"), this);
    CmdEnd = new QPushButton(QStringLiteral("終了 (F10)"), this);
    connect(cmdClear, &QPushButton::clicked, this, &frmSetPoint::cmdClear_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frmSetPoint::CmdSave_Click);
    // Closing goes through closeEvent, which asks about unsaved changes.
    connect(CmdEnd, &QPushButton::clicked, this, [this] { close(); });

    // Places in twips: the six option frames from the top; below them on
    // the left the table list, its name, the relay check, the print frame
    // and the buttons; on the right two columns of ten point boxes.
    for (int i = 0; i < oCount; ++i)
        ui::placeTwips(all[i], 165, 165 + i * 735, 6465, 645);
    ui::placeTwips(cmbPoint, 165, 4575, 3750, 330);
    ui::placeTwips(FLDV, 165, 4995, 3750, 330);
    ui::placeTwips(Check1, 165, 5415, 3750, 300);
    ui::placeTwips(printFrame, 165, 5805, 3750, 945);
    ui::placeTwips(Option1, 180, 450, 735, 300);
    ui::placeTwips(Option2, 1005, 450, 1275, 300);
    ui::placeTwips(CmdExit, 2370, 435, 1200, 330);
    ui::placeTwips(cmdClear, 165, 7635, 3750, 330);
    ui::placeTwips(CmdSave, 165, 8055, 3750, 330);
    ui::placeTwips(CmdEnd, 165, 8475, 3750, 330);
    const QString fullDigits = QStringLiteral("１２３４５６７８９");
    for (int i = 0; i < 20; ++i) {
        FLD[i] = new QLineEdit(this);
        FLD[i]->setObjectName(QStringLiteral("FLD%1").arg(i));
        // Five characters hold the largest accepted value, "999.9".
        FLD[i]->setMaxLength(5);
        FLD[i]->setAlignment(Qt::AlignRight);
        FLD[i]->installEventFilter(this);
        // Places 1 to 9 get a full-width digit and 10 to 20 a plain number: i = 0 gives "１位", i =
        // 9 gives "10位".
        const QString label = i < 9 ? QString(fullDigits[i]) + QStringLiteral("位") : QString::number(i + 1) + QStringLiteral("位");
        // Two columns of ten rows: i = 13 gives left 5355 and top 4575 + 3 * 420 = 5835.
        const int left = i < 10 ? 4005 : 5355, top = 4575 + (i % 10) * 420;
        ui::placeTwips(new QLabel(label, this), left, top, 420, 330);
        ui::placeTwips(FLD[i], left + 510, top, 750, 330);
    }

    // The window sees F4, F5, F7 and F10 before its controls.
    ui::installFunctionKeys(this);

    // Set before Form_Load, whose first take() reads through it.
    m_loaded.setReader(storedPoints);
    Form_Load();
}

frmSetPoint::~frmSetPoint() = default;

void frmSetPoint::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    settings::placeTopLeftOnce(this, m_placed);
}

std::array<OptionGroup*, frmSetPoint::oCount> frmSetPoint::groups() const
{
    return {optCode, optSex, optKyogi, optJuni, optKeta, optClass};
}

void frmSetPoint::Form_Load()
{
    try {
        // The baseline is taken before the window is filled, so edits made from here on count
        // against it.
        m_loaded.take();
        // On failure the list is not built, so m_shownIndex stays -1 and nothing is shown.
        if (!records::funGetGameSetting(m_game)) {
            ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            return;
        }
        // Same order as groups() and kOptColumns.
        const int16_t stored[] = {m_game.FLDB, m_game.FLDC, m_game.FLDD, m_game.FLDE, m_game.FLDF, m_game.iLMode1};
        const auto all = groups();
        for (int i = 0; i < oCount; ++i) {
            // The relay check is set just before the class group, so a bad code in an earlier
            // group leaves it unset.
            if (i == oClass) {
                Check1->setChecked(m_game.P4Relay);
                m_relay = m_game.P4Relay;
            }
            // A code its group has no button for stops the load here.
            if (!all[i]->setCode(stored[i]))
                throw vb::Error(vb::errInvalidCall);
            // Only codes a group accepted reach m_code.
            m_code[i] = stored[i];
        }

        std::map<int, QString> names;
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT FLDA, FLDV FROM SWPNT WHERE FLDA BETWEEN ? AND ?"), dao::dbOpenSnapshot,
            dao::Params{1, 99});
        for (; !rs.IsEOF(); rs.MoveNext())
            names[rs.Value(QStringLiteral("FLDA")).toInt()] = Nz(rs.Value(QStringLiteral("FLDV")), QString()).toString();
        rs.Close();
        {
            const QSignalBlocker block(cmbPoint);
            cmbPoint->clear();
            // Every number from 1 to 99 is listed, stored or not: table 3 named "A" reads "03 A",
            // an unstored table 4 reads "04". The item data holds the number.
            for (int n = 1; n <= 99; ++n) {
                const auto it = names.find(n);
                const QString text = vb::Format(n, QStringLiteral("00"));
                cmbPoint->addItem(it == names.end() ? text : text + QLatin1Char(' ') + it->second, n);
            }
            // Index -1 under the blocker, then 0 unblocked, so that currentIndexChanged fires for
            // entry 0 and shows table 1 even though the list was rebuilt silently.
            cmbPoint->setCurrentIndex(-1);
        }
        cmbPoint->setCurrentIndex(0);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
}

void frmSetPoint::Form_Activate()
{
    settings::activate(this);
}

void frmSetPoint::cmbPoint_Click(int index)
{
    // m_switching ignores the change made below when a switch is undone; index -1 comes from
    // clearing the list.
    if (m_switching || index < 0)
        return;
    try {
        // Edits of the table shown are not dropped without a question.
        if (m_shownIndex >= 0 && index != m_shownIndex && shownTable() != storedTable(m_shown)) {
            const int answer = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNoCancel,
                                          QStringLiteral("Warning"));
            // Cancel, or a Yes whose save fails, puts the previous entry back; No falls through
            // and drops the edits.
            if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveData())) {
                m_switching = true;
                cmbPoint->setCurrentIndex(m_shownIndex);
                m_switching = false;
                return;
            }
        }
        showTable(cmbPoint->itemData(index).toInt(), cmbPoint->itemText(index));
        // Updated only after the new table is shown, so a failed show keeps the old index.
        m_shownIndex = index;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("cmbPoint_Click"), e);
    }
}

void frmSetPoint::showTable(int32_t n, const QString& entryText)
{
    // Drops the "NN " prefix: "03 A" gives "A", and "04" gives an empty name.
    FLDV->setText(entryText.mid(3));
    // Only the twenty points are used from the stored list; the name comes from the list entry.
    const QStringList stored = storedTable(n);
    for (int i = 0; i < 20; ++i)
        FLD[i]->setText(stored[i]);
    m_shown = n;
    // Refreshes the baseline of this table's row only; the other keys keep the values they were
    // taken with.
    m_loaded.take({QStringLiteral("SWPNT:%1").arg(n)});
}

QStringList frmSetPoint::storedTable(int32_t n)
{
    QStringList out;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("PARAMETERS wFLDA Long; SELECT * FROM SWPNT WHERE FLDA = [wFLDA]"),
                                              dao::dbOpenSnapshot, dao::Params().set(QStringLiteral("wFLDA"), n));
    // A table with no row reads as twenty "0.0" and no name, which is what an untouched new table
    // shows, so it does not count as changed.
    const bool found = !rs.IsEOF();
    for (int i = 0; i < 20; ++i)
        out << (found ? vb::Format(Nz(rs.Value(placeColumn(i)), 0), kZero) : kZero);
    out << (found ? Nz(rs.Value(QStringLiteral("FLDV")), QString()).toString() : QString());
    rs.Close();
    return out;
}

QStringList frmSetPoint::shownTable() const
{
    QStringList out;
    // Boxes are normalised as if left and trailing spaces of the name are dropped, so "5" against
    // a stored 5.0 is no change.
    for (QLineEdit* box : FLD)
        out << pointText(box->text());
    QString name = FLDV->text();
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    out << name;
    return out;
}

bool frmSetPoint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit* box : FLD)
            if (watched == box)
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == FLDV)
            FLDV_LostFocus();
        for (QLineEdit* box : FLD)
            if (watched == box)
                FLD_LostFocus(box);
    }
    // The event is never consumed; the boxes still get their normal handling.
    return QWidget::eventFilter(watched, event);
}

void frmSetPoint::FLD_LostFocus(QLineEdit* box)
{
    try {
        QString text = box->text();
        // funNumCheck may change the text and returns true when it refuses it against the limit
        // 999.9.
        const bool refused = funNumCheck(text, 999.9f);
        box->setText(pointText(text));
        if (refused)
            QTimer::singleShot(0, box, [box] { box->setFocus(); });
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("FLD_LostFocus"), e);
    }
}

void frmSetPoint::FLDV_LostFocus()
{
    QString text = FLDV->text();
    // funStrCheck may shorten the text to 50 and returns true when it did; the cut text is kept
    // and focus goes back.
    const bool cut = funStrCheck(text, 50);
    FLDV->setText(text);
    if (cut)
        QTimer::singleShot(0, FLDV, [this] { FLDV->setFocus(); });
}

void frmSetPoint::CmdSave_Click()
{
    if (SaveData())
        ui::MsgBox(QStringLiteral("設定内容を保存しました。"), ui::vbInformation);
}

void frmSetPoint::CmdExit_Click()
{
    settings::printSheet(this, Option1->isChecked());
}

bool frmSetPoint::SaveData()
{
    // A box still being typed in is checked as if it had been left.
    for (QLineEdit* box : FLD) {
        // With no table shown there are no point boxes to check.
        if (m_shownIndex < 0)
            break;
        QString text = box->text();
        // Only boxes not already in "0.0" form are checked: "12" differs from "12.0" and is
        // checked, "12.0" passes.
        if (text != pointText(text) || !vb::IsNumeric(text)) {
            // A refused value leaves "0.0" in its box and stops the save there, before anything is
            // written.
            if (funNumCheck(text, 999.9f)) {
                box->setText(kZero);
                box->setFocus();
                return false;
            }
            box->setText(pointText(text));
        }
    }
    {
        QString name = FLDV->text();
        // An over-long name stops the save the same way, keeping the shortened text for the user
        // to see.
        if (funStrCheck(name, 50)) {
            FLDV->setText(name);
            FLDV->setFocus();
            return false;
        }
        FLDV->setText(name);
    }

    guarded::Save save;
    save.locks = {LOCK_TAIKAI, LOCK_POINT};
    // Asks whether the options or the shown table's row have changed in the database since the
    // baseline was taken.
    save.stale = [this] { return m_loaded.changed(watchedKeys()); };
    save.accept = [this] { m_loaded.take(); };
    // reload keeps the table that was shown.
    save.reload = [this] { reload(); };
    save.write = [this, &save] {
        // The options and the table go in together or not at all.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenDynaset);
        if (rs.IsEOF()) {
            rs.Close();
            ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            return false;
        }
        // save.proc carries the name of the step under way, so the throw below goes out under
        // funPointUpdate.
        save.proc = QStringLiteral("funPointUpdate");
        // The load stopped before the list was built: no table to write.
        if (m_shownIndex < 0)
            throw vb::Error(vb::errInvalidCall);
        save.proc = QStringLiteral("SaveData");
        rs.Edit();
        for (int i = 0; i < oCount; ++i)
            rs.SetValue(QString::fromLatin1(kOptColumns[i]), m_code[i]);
        // The flag is stored as -1 for on and 0 for off.
        rs.SetValue(QStringLiteral("P4Relay"), m_relay ? -1 : 0);
        rs.Update();
        rs.Close();
        save.proc = QStringLiteral("funPointUpdate");
        // Runs inside the same write, so the table row is written after the options.
        funPointUpdate();
        return true;
    };
    save.baseline = [this] { m_loaded.take(); };
    save.saved = [this] {
        // The list shows the name saved from now on.
        const QSignalBlocker block(cmbPoint);
        // Table 7 saved as "X" gets the entry "07 X"; the blocker keeps this from being taken for
        // a switch.
        cmbPoint->setItemText(m_shownIndex, vb::Format(m_shown, QStringLiteral("00")) + QLatin1Char(' ') + FLDV->text());
    };
    return guarded::run(save) == guarded::Result::Saved;
}

QStringList frmSetPoint::watchedKeys() const
{
    QStringList keys = kWatchedOptions;
    // Only the shown table's row is watched; rows of other tables may change without stopping a
    // save.
    keys << QStringLiteral("SWPNT:%1").arg(m_shown);
    return keys;
}

void frmSetPoint::reload()
{
    const int shown = m_shownIndex;
    // With -1 the selection made by Form_Load skips the unsaved-edits question.
    m_shownIndex = -1;
    Form_Load();
    // Form_Load already selects index 0, so only a later entry needs to be put back.
    if (shown > 0)
        cmbPoint->setCurrentIndex(shown);
}

void frmSetPoint::funPointUpdate()
{
    // Adds the row with its FLDA when the table was never stored, otherwise edits it.
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM SWPNT WHERE FLDA = ?"), dao::dbOpenDynaset,
                                              dao::Params{m_shown});
    if (rs.IsEOF()) {
        rs.AddNew();
        rs.SetValue(QStringLiteral("FLDA"), m_shown);
    } else {
        rs.Edit();
    }
    for (int i = 0; i < 20; ++i)
        rs.SetValue(placeColumn(i), vb::Val(FLD[i]->text()));
    rs.SetValue(QStringLiteral("FLDV"), FLDV->text());
    rs.Update();
    rs.Close();
}

// True at the first difference found: options first, then relay, then the shown table; a missing
// 大会設定 row, or an error, counts as unchanged.
bool frmSetPoint::chkSave()
{
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenForwardOnly);
        if (rs.IsEOF()) {
            ShowErrText(QStringLiteral("chkSave"), kNoSettings);
            return false;
        }
        for (int i = 0; i < oCount; ++i)
            if (settings::storedDiffers(rs, kOptColumns[i], m_code[i]))
                return true;
        const QVariant relay = rs.Value(QStringLiteral("P4Relay"));
        // A null P4Relay counts as matching either state of the check.
        if (!relay.isNull() && (relay.toInt() != 0) != m_relay)
            return true;
        rs.Close();
        // Without a shown table only the options can differ.
        return m_shownIndex >= 0 && shownTable() != storedTable(m_shown);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("chkSave"), e);
        return false;
    }
}

void frmSetPoint::closeEvent(QCloseEvent* e)
{
    // The window's close is left to askBeforeClose, given whether anything differs and how to
    // save.
    settings::askBeforeClose(e, chkSave(), [this] { return SaveData(); });
}

void frmSetPoint::cmdClear_Click()
{
    const int answer = ui::MsgBox(QStringLiteral("この処理を行うと現在の計算済みポイントがクリアされます。\r\n"
                                                 "計算値が合わないときにこの処理を行ってください。\r\n"
                                                 "クリア処理後、再度ポイント計算を行ってください。\r\n"
                                                 "\r\n"
                                                 "クリア処理を行います。よろしいですか？"),
                                  ui::vbYesNo | ui::vbExclamation, QStringLiteral("ポイントクリア"));
    if (answer != ui::vbYes)
        return;
    try {
        // All three or none.
        gwsMeet->BeginTrans();
        // Removes the computed points so that a fresh calculation starts from none.
        gdbMeet.Execute(QStringLiteral("Delete * from SWPTOT"));
        gdbMeet.Execute(QStringLiteral("Delete * from SWRSTN"));
        // Marks every program as not yet calculated.
        gdbMeet.Execute(QStringLiteral("UPDate プログラム Set 計算=False"));
        gwsMeet->CommitTrans();
    } catch (const std::exception& e) {
        // On any failure the deletes are undone together and no success message is shown.
        RollbackMeet();
        ShowErrBox(QStringLiteral("cmdClear_Click"), e);
        return;
    }
    ui::MsgBox(QStringLiteral("ポイントをクリアしました。"), ui::vbInformation);
}
