/*
 * Edits the print options kept in the one row of 大会設定: nine option groups, two lists that choose
 * the new-record names for the upper and lower lines with their kana readings, and a tenth group
 * kept in the INI file instead of the table. Form_Load fills the lists through subComboSet and
 * then shows the stored codes. Clicks on groups 1 to 9 only update m_code; a click on group 10
 * writes the INI value at once. Save_Data hands guarded::run a set of callbacks that lock
 * LOCK_TAIKAI, check only the columns about to be written against another terminal's changes, and
 * write only what changed. chkSave compares the window with a freshly read row for the close
 * question.
 */
#include "settings/frmSetPrint.h"

#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/config/inifile.h"
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/lists/kameilist.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "settings/settingswindow.h"
#include "reports/mdlreport.h"
#include "settings/optiongroup.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Shown by Form_Load, by the save's write step and by chkSave whenever the settings row cannot be
// found.
const QString kNoSettings = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");

// The columns of optPrint1 to optPrint9, by group number.
const char* const kColumns[] = {nullptr, "大会名印刷", "備考欄", "プールコンディション", "印刷用競技番号",
                                "団体名", "学校", "ラップ", "iUseDantai", "iStartListPrint"};

// The code a group shows for the stored record.
int16_t storedCode(const records::typGameSetting& g, int group)
{
    // Groups 1 to 7 read their iOpt slots and groups 8 and 9 read their own fields, so group
    // numbers match kColumns; any other number, group 10 included, gives 0, which is why callers
    // only loop over 1 to 9.
    switch (group) {
    case 1: return g.iOpt[records::optTaikaiName];
    case 2: return g.iOpt[records::optBiko];
    case 3: return g.iOpt[records::optPoolCon];
    case 4: return g.iOpt[records::optPrintNo];
    case 5: return g.iOpt[records::optDantai];
    case 6: return g.iOpt[records::optGakko];
    case 7: return g.iOpt[records::optLap];
    case 8: return g.iUseDantai;
    case 9: return g.iStartListPrint;
    }
    return 0;
}

} // namespace

// Builds the groups, record lists and buttons, sets up the reader of the stored values used by the
// stale check, and ends in Form_Load so the window opens showing the stored row.
frmSetPrint::frmSetPrint(QWidget* parent) : QWidget(parent)
{
    settings::setUpWindow(this, QStringLiteral("frmSetPrint"), QStringLiteral("帳票条件"), 8500, 6330);

    // Shared captions: the print pair for groups 1, 2, 3 and 9, the use pair for groups 4 and 10;
    // a group's code is the position of the chosen caption, starting at 1.
    const QString print = QStringLiteral("印刷する"), noPrint = QStringLiteral("印刷しない");
    const QString use = QStringLiteral("使用する"), noUse = QStringLiteral("使用しない");
    optPrint[1] = new OptionGroup(QStringLiteral("大会名"), {print, noPrint}, this);
    optPrint[2] = new OptionGroup(QStringLiteral("備考欄"), {print, noPrint}, this);
    optPrint[3] = new OptionGroup(QStringLiteral("ﾌﾟｰﾙｺﾝﾃﾞｨｼｮﾝ"), {print, noPrint}, this);
    optPrint[4] = new OptionGroup(QStringLiteral("印刷用競技№"), {use, noUse}, this);
    optPrint[5] = new OptionGroup(QStringLiteral("団体名"),
                                  {QStringLiteral("加盟団体"), QStringLiteral("地域団体名"), noPrint}, this);
    optPrint[6] = new OptionGroup(QStringLiteral("学校"),
                                  {QStringLiteral("学校・学年"), QStringLiteral("学年のみ"), QStringLiteral("年齢"), noPrint},
                                  this);
    optPrint[7] = new OptionGroup(QStringLiteral("ﾗｯﾌﾟ・ｺﾞｰﾙ"),
                                  {QStringLiteral("自動設定"), QStringLiteral("全ﾗｯﾌﾟ"), QStringLiteral("ｺﾞｰﾙのみ")}, this);
    optPrint[8] = new OptionGroup(QStringLiteral("使用加盟団体"), {QStringLiteral("旧番号"), QStringLiteral("新番号")}, this);
    optPrint[9] = new OptionGroup(QStringLiteral("ｽﾀｰﾄﾘｽﾄ予選№"), {print, noPrint}, this);
    optPrint[10] = new OptionGroup(QStringLiteral("身障者特別印刷"), {use, noUse}, this);
    const char* const names[] = {nullptr, "optPrint1", "optPrint2", "optPrint3", "optPrint4", "optPrint5",
                                 "optPrint6", "optPrint7", "optPrint8", "optPrint9", "optPrint10"};
    for (int i = 1; i <= 10; ++i)
        optPrint[i]->setObjectName(QString::fromLatin1(names[i]));
    // Nothing is written here; the save compares m_code with m_game to find the changed groups, so
    // m_code must follow every click.
    for (int i = 1; i <= 9; ++i)
        connect(optPrint[i], &OptionGroup::clicked, this, [this, i](int n) { m_code[i] = int16_t(n); });
    // Group 10 is not part of the row: its click writes the INI switch at once, and neither the
    // save nor chkSave looks at it.
    connect(optPrint[10], &OptionGroup::clicked, this, &frmSetPrint::optPrint10_Click);

    auto* records = new QGroupBox(QStringLiteral("表示新記録"), this);
    Combo1 = new QComboBox(records);
    Combo2 = new QComboBox(records);
    Text1 = new QLineEdit(records);
    Text2 = new QLineEdit(records);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // Readings the operator reads but does not type: dark text on grey.
    for (QLineEdit* t : {Text1, Text2}) {
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        t->setStyleSheet(QStringLiteral("QLineEdit { background: #c0c0c0; color: black; }"));
    }
    ui::placeTwips(new QLabel(QStringLiteral("上段"), records), 180, 435, 360, 300);
    ui::placeTwips(Combo1, 630, 435, 4455, 300);
    ui::placeTwips(Text1, 5175, 435, 2970, 300);
    ui::placeTwips(new QLabel(QStringLiteral("下段"), records), 180, 825, 360, 300);
    ui::placeTwips(Combo2, 630, 825, 4455, 300);
    ui::placeTwips(Text2, 5175, 825, 2970, 300);
    // Every change of choice refreshes the reading box, including Form_Load's choice and the clear
    // in subComboSet, where the index falls to -1 and funCombo returns an empty text.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Text1->setText(funCombo(Combo1)); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Text2->setText(funCombo(Combo2)); });

    // The run button and F4 both end in CmdExit_Click; Option1 and Option2 decide between printing
    // and previewing.
    const auto choice = settings::makePrintChoice(this, [this] { CmdExit_Click(); });
    auto* printFrame = choice.frame;
    Option1 = choice.print;
    Option2 = choice.preview;
    CmdExit = choice.run;
    Command1 = new QPushButton(QStringLiteral("保存 (F5)"), this);
    CmdEnd = new QPushButton(QStringLiteral("終了 (F10)"), this);
    connect(Command1, &QPushButton::clicked, this, &frmSetPrint::Command1_Click);
    connect(CmdEnd, &QPushButton::clicked, this, [this] { close(); });

    // Places in twips: three columns of option frames, the record lines,
    // the print frame and the two buttons at the bottom right.
    const int col[] = {90, 2880, 5685};
    const int row[] = {60, 765, 1470, 2175, 2880};
    const int narrow = 2730, wide = 5535, h = 645;
    ui::placeTwips(optPrint[1], col[0], row[0], narrow, h);
    ui::placeTwips(optPrint[2], col[1], row[0], narrow + 15, h);
    ui::placeTwips(optPrint[3], col[2], row[0], narrow, h);
    ui::placeTwips(optPrint[4], col[0], row[1], narrow, h);
    ui::placeTwips(optPrint[9], col[1], row[1], narrow + 15, h);
    ui::placeTwips(optPrint[8], col[2], row[1], narrow, h);
    ui::placeTwips(optPrint[5], col[0], row[2], wide, h);
    ui::placeTwips(optPrint[10], col[2], row[2], narrow, h);
    ui::placeTwips(optPrint[6], col[0], row[3], wide, h);
    ui::placeTwips(optPrint[7], col[0], row[4], wide, h);
    ui::placeTwips(records, 90, 3585, 8325, 1290);
    ui::placeTwips(printFrame, 90, 4935, wide, 945);
    ui::placeTwips(Option1, 180, 450, 1665, 300);
    ui::placeTwips(Option2, 1935, 450, 1665, 300);
    ui::placeTwips(CmdExit, 3690, 435, 1665, 330);
    ui::placeTwips(Command1, 5955, 5940, 1200, 330);
    ui::placeTwips(CmdEnd, 7215, 5940, 1200, 330);

    // The window sees F4, F5 and F10 before its controls.
    ui::installFunctionKeys(this);

    // Nine option columns and four new-record columns; each take() snapshots these so that
    // changed() in the save can tell whether another terminal wrote them since the window read
    // them.
    m_loaded.setReader([] {
        QStringList columns;
        for (int group = 1; group <= 9; ++group)
            columns << QString::fromUtf8(kColumns[group]);
        columns << QStringLiteral("新記録上段") << QStringLiteral("新記録上段カナ") << QStringLiteral("新記録下段")
                << QStringLiteral("新記録下段カナ");
        return guarded::readRow(QStringLiteral("SELECT * FROM 大会設定"), columns);
    });
    Form_Load();
}

frmSetPrint::~frmSetPrint() = default;

void frmSetPrint::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    settings::placeTopLeftOnce(this, m_placed);
}

// The snapshot is taken before the lists are refilled and the row is read. The lists must be
// filled before choosing, because findData looks up codes among their entries.
void frmSetPrint::Form_Load()
{
    try {
        m_loaded.take();
        subComboSet();
        // With no settings row the lists stay filled but nothing is chosen, and m_code keeps
        // whatever it held.
        if (!records::funGetGameSetting(m_game)) {
            ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            return;
        }
        for (int i = 1; i <= 9; ++i) {
            m_code[i] = storedCode(m_game, i);
            optPrint[i]->setCode(m_code[i]);
        }
        const int16_t upper = m_game.iOpt[records::optNewRecUpper], lower = m_game.iOpt[records::optNewRecLower];
        // Choosing fills the reading box; a code no entry carries leaves no choice.
        Combo1->setCurrentIndex(Combo1->findData(upper));
        Combo2->setCurrentIndex(Combo2->findData(lower));

        // Mode decides whether the group is shown at all, and a failed read leaves it hidden; Use
        // chooses button 1 when true and button 2 otherwise.
        bool mode = false, use = false;
        if (!funINIRead(QStringLiteral("Paralympics"), QStringLiteral("Mode"), mode))
            mode = false;
        optPrint[10]->setVisible(mode);
        funINIRead(QStringLiteral("Paralympics"), QStringLiteral("Use"), use);
        optPrint[10]->setCode(use ? 1 : 2);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
}

void frmSetPrint::Form_Activate()
{
    settings::activate(this);
}

// Each list gets an empty entry of code 0, then the record names of section 0 with their numbers
// negated, then one class-target entry for each n from 1 to the highest name number in the
// sections above 0. Example: names 1 and 2 in section 0 and a maximum of 3 elsewhere give the
// codes 0, -1, -2, 1, 2, 3, so the sign tells a named record from a class target.
void frmSetPrint::subComboSet()
{
    try {
        for (QComboBox* c : {Combo1, Combo2}) {
            c->clear();
            c->addItem(QString(), 0);
        }
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM 新記録名称 WHERE 記録区分番号 = 0 ORDER BY 記録名称番号"), dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString name = Nz(rs.Value(QStringLiteral("記録名称")), QString()).toString();
            const int code = -rs.Value(QStringLiteral("記録名称番号")).toInt();
            Combo1->addItem(name, code);
            Combo2->addItem(name, code);
        }
        rs.Close();
        dao::Recordset mx = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT Max(記録名称番号) As lMax FROM 新記録名称 WHERE 記録区分番号 > 0"), dao::dbOpenSnapshot);
        // With no rows the maximum comes back null or there is no row at all; either way no class
        // entries are added.
        const QVariant lMax = mx.IsEOF() ? QVariant() : mx.Value(QStringLiteral("lMax"));
        mx.Close();
        if (!lMax.isNull()) {
            for (int n = 1; n <= lMax.toInt(); ++n) {
                const QString text = QStringLiteral("ｸﾗｽ対象 ") + QString::number(n);
                Combo1->addItem(text, n);
                Combo2->addItem(text, n);
            }
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("subComboSet"), e);
    }
}

bool frmSetPrint::comboCode(QComboBox* list, int16_t& code)
{
    if (list->currentIndex() < 0)
        return false;
    code = int16_t(list->currentData().toInt());
    return true;
}

// Only a negative code names a record of section 0: the empty entry (0) and the class targets
// (positive) have no reading and give an empty text. The code is negated back to look up 記録名称番号; a
// record that is not found gives an empty text, and a null カナ raises the invalid-null error, which
// ends in the error box with an empty result.
QString frmSetPrint::funCombo(QComboBox* list)
{
    try {
        int16_t code = 0;
        if (!comboCode(list, code) || code >= 0)
            return QString();
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM 新記録名称 WHERE 記録区分番号 = 0   AND 記録名称番号 = ?"), dao::dbOpenSnapshot,
            dao::Params{int(-code)});
        if (rs.IsEOF())
            return QString();
        const QVariant kana = rs.Value(QStringLiteral("カナ"));
        rs.Close();
        if (kana.isNull())
            throw vb::Error(vb::errInvalidNull);
        return kana.toString();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funCombo"), e);
        return QString();
    }
}

// n is the button number: button 1 (使用する) stores true, and button 2 stores false.
void frmSetPrint::optPrint10_Click(int n)
{
    try {
        funINIWrite(QStringLiteral("Paralympics"), QStringLiteral("Use"), n == 1);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("optPrint10_Click"), e);
    }
}

// Save_Data shows its own messages when it fails, so only a successful save gets the confirmation.
void frmSetPrint::Command1_Click()
{
    try {
        if (Save_Data())
            ui::MsgBox(QStringLiteral("設定内容を保存しました。"), ui::vbInformation);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Command1_Click"), e);
    }
}

void frmSetPrint::CmdExit_Click()
{
    settings::printSheet(this, Option1->isChecked());
}

// Applies the same comparisons as the write step, so the stale check looks only at columns this
// save overwrites. Each list contributes its code column and its kana column together, and a list
// with no choice adds nothing.
QStringList frmSetPrint::columnsToWrite() const
{
    QStringList columns;
    for (int group : {1, 2, 3, 4, 9, 5, 6, 7})
        if (m_code[group] != storedCode(m_game, group))
            columns << QString::fromUtf8(kColumns[group]);
    if (m_code[8] != m_game.iUseDantai)
        columns << QStringLiteral("iUseDantai");
    int16_t code = 0;
    if (comboCode(Combo1, code) && code != m_game.iOpt[records::optNewRecUpper])
        columns << QStringLiteral("新記録上段") << QStringLiteral("新記録上段カナ");
    if (comboCode(Combo2, code) && code != m_game.iOpt[records::optNewRecLower])
        columns << QStringLiteral("新記録下段") << QStringLiteral("新記録下段カナ");
    return columns;
}

bool frmSetPrint::Save_Data()
{
    // A missing or empty list would leave the meet without federations to choose.
    if (m_code[8] != m_game.iUseDantai) {
        // An empty text means the chosen numbering can be used; any other text is shown, and
        // nothing is locked or written.
        const QString problem = funKameiListProblem(m_code[8]);
        if (!problem.isEmpty()) {
            ui::MsgBox(problem, ui::vbExclamation, QStringLiteral("Warning"));
            return false;
        }
    }
    guarded::Save save;
    save.locks = {LOCK_TAIKAI};
    save.proc = QStringLiteral("Save_Data");
    // Only the columns changed here are written, so another terminal's
    // change to the others survives; a change to these is asked about.
    save.stale = [this] { return m_loaded.changed(columnsToWrite()); };
    save.accept = [this] { m_loaded.take(); };
    save.reload = [this] { Form_Load(); };
    // Edits the single row in place under the lock. It writes only the groups and lists that
    // differ from m_game, so a column left untouched here keeps whatever another terminal stored.
    save.write = [this] {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenDynaset);
        if (rs.IsEOF()) {
            rs.Close();
            ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            return false;
        }
        // A list left without a choice has no code to store.
        int16_t upper = 0, lower = 0;
        if (!comboCode(Combo1, upper) || !comboCode(Combo2, lower))
            throw vb::Error(vb::errInvalidNull);
        rs.Edit();
        for (int group : {1, 2, 3, 4, 9, 5, 6, 7})
            if (m_code[group] != storedCode(m_game, group))
                rs.SetValue(QString::fromUtf8(kColumns[group]), m_code[group]);
        if (m_code[8] != m_game.iUseDantai) {
            // The federation list is reloaded for the new numbering inside the save, before the
            // column itself is set.
            subKameiReload(m_code[8]);
            rs.SetValue(QStringLiteral("iUseDantai"), m_code[8]);
        }
        if (upper != m_game.iOpt[records::optNewRecUpper]) {
            rs.SetValue(QStringLiteral("新記録上段"), upper);
            // The kana goes in from the reading box that funCombo filled when the list's choice
            // changed.
            rs.SetValue(QStringLiteral("新記録上段カナ"), Text1->text());
        }
        if (lower != m_game.iOpt[records::optNewRecLower]) {
            rs.SetValue(QStringLiteral("新記録下段"), lower);
            rs.SetValue(QStringLiteral("新記録下段カナ"), Text2->text());
        }
        rs.Update();
        rs.Close();
        return true;
    };
    // Captured by reference: it turns false only when the saved step ran and could not read the
    // row back. A save that did not happen is judged by its result alone.
    bool reread = true;
    // Both accept and baseline retake the snapshot, so the next stale check starts from the values
    // that were just seen.
    save.baseline = [this] { m_loaded.take(); };
    save.saved = [this, &reread] {
        reread = records::funGetGameSetting(m_game);
    };
    const guarded::Result r = guarded::run(save);
    if (r == guarded::Result::Saved && !reread) {
        ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
        return false;
    }
    return r == guarded::Result::Saved;
}

// Compares the window with the stored row column by column instead of with m_game, so a change
// another terminal made also counts; group 8 is included. Any error shows its box and reports no
// difference, which lets the window close.
bool frmSetPrint::chkSave()
{
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenForwardOnly);
        if (rs.IsEOF()) {
            ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            return false;
        }
        auto differs = [&rs](const char* column, int16_t code) { return settings::storedDiffers(rs, column, code); };
        for (int group : {1, 2, 3, 4, 5, 6, 7, 8, 9})
            if (differs(kColumns[group], m_code[group]))
                return true;
        // A list left without a choice (its stored code matched no entry)
        // has no code to compare: the check ends in its error box.
        int16_t code = 0;
        if (!comboCode(Combo1, code))
            throw vb::Error(vb::errInvalidNull);
        if (differs("新記録上段", code))
            return true;
        if (!comboCode(Combo2, code))
            throw vb::Error(vb::errInvalidNull);
        return differs("新記録下段", code);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("chkSave"), e);
        return false;
    }
}

// chkSave runs first; Save_Data is the save action when the operator chooses to save.
void frmSetPrint::closeEvent(QCloseEvent* e)
{
    settings::askBeforeClose(e, chkSave(), [this] { return Save_Data(); });
}
