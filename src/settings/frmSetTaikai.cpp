/*
 * Edits the meet's main settings in the 大会設定 row: names, place, period and reference date,
 * remarks, the class mode with its entry check, the affiliation number and a hidden flag. A class
 * editor (frmSetClass) is opened below this window while classes are on. Form_Load fills the boxes
 * with m_loading set, so the class buttons it sets close the editor without a question. SaveData
 * cuts and checks the input, then passes guarded::run one transaction that writes the row and,
 * when the editor is open with classes on, its rows as well. closeEvent asks about saving when
 * funDiffers finds a difference from the stored row.
 */
#include "settings/frmSetTaikai.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "settings/settingswindow.h"
#include "reports/mdlreport.h"
#include "settings/frmSetClass.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Shown by Form_Load and the write step when the settings row cannot be found.
const QString kNoSettings = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
// The columns a save writes, compared with what another terminal stored.
const QStringList kSavedColumns = {QStringLiteral("大会名１"), QStringLiteral("大会名２"), QStringLiteral("開催地"),
                                   QStringLiteral("sKaijo"), QStringLiteral("始期間"), QStringLiteral("終期間"),
                                   QStringLiteral("備考"), QStringLiteral("クラス分け"),
                                   QStringLiteral("選手エントリーチェック"), QStringLiteral("選手使用所属"),
                                   QStringLiteral("基準日"), QStringLiteral("bNew")};
// With a fixed-width year/month/day text, comparing two dates as strings orders them by date,
// which funKikanCheck and the day count in Form_Load rely on.
const QString kDateMask = QStringLiteral("####/##/##");

QString rtrim(const QString& s)
{
    return vb::RTrim(s);
}

// The remarks box holds line feeds; the column keeps CR LF, as stored meets do.
QString toStored(const QString& boxText)
{
    // Normalising first keeps existing CR LF from doubling: "a\r\nb\nc" becomes "a\nb\nc" and then
    // "a\r\nb\r\nc".
    QString s = boxText;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

QString toBox(const QString& stored)
{
    // Reverses toStored so the box holds bare line feeds.
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// A date box's text as stored: empty when nothing was typed.
QString dateText(const ui::MaskedBox* box)
{
    // Used by funDiffers so that a blank mask compares equal to an empty stored date.
    return box->IsBlank() ? QString() : box->Text();
}

void loadDate(ui::MaskedBox* box, const QString& value)
{
    // A stored value that is empty or only spaces leaves the box blank.
    const QString v = value.trimmed();
    box->SetText(v.isEmpty() ? QString() : v);
}

} // namespace

// The reader covers exactly the columns the save writes. Form_Load runs last, after every control
// it fills exists.
frmSetTaikai::frmSetTaikai(QWidget* parent) : QWidget(parent)
{
    settings::setUpWindow(this, QStringLiteral("frmSetTaikai"), QStringLiteral("大会条件"), 11610, 4980);
    buildControls();
    ui::installFunctionKeys(this);
    m_loaded.setReader([] {
        return guarded::readRow(QStringLiteral("SELECT * FROM 大会設定"), kSavedColumns);
    });
    Form_Load();
}

// Closes the class editor without its question when this window goes.
frmSetTaikai::~frmSetTaikai()
{
    if (m_class)
        m_class->closeQuietly();
}

void frmSetTaikai::buildControls()
{
    // Positions here are pixels. Line and date boxes get this window's filter for select-on-focus,
    // Enter to the next box, and Delete to clear.
    auto label = [this](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y, w, 22);
        return l;
    };
    auto lineBox = [this](const QString& name, int x, int y, int w) {
        auto* t = new QLineEdit(this);
        t->setObjectName(name);
        t->setGeometry(x, y, w, 22);
        t->installEventFilter(this);
        return t;
    };
    auto dateBox = [this](const QString& name, int x, int y) {
        auto* t = new ui::MaskedBox(kDateMask, QLatin1Char('_'), this);
        t->setObjectName(name);
        t->setGeometry(x, y, 96, 22);
        t->installEventFilter(this);
        return t;
    };

    label(QStringLiteral("大会名１"), 8, 8, 70);
    txtText[0] = lineBox(QStringLiteral("txtText0"), 80, 8, 370);
    label(QStringLiteral("大会名２"), 8, 36, 70);
    txtText[1] = lineBox(QStringLiteral("txtText1"), 80, 36, 370);
    // The hall box is kept for the column it loads; it is never shown.
    txtText[2] = new QLineEdit(this);
    txtText[2]->setObjectName(QStringLiteral("txtText2"));
    txtText[2]->hide();
    label(QStringLiteral("開催地"), 8, 64, 70);
    txtText[3] = lineBox(QStringLiteral("txtText3"), 80, 64, 370);

    label(QStringLiteral("期　 間"), 8, 92, 70);
    txtFrom = dateBox(QStringLiteral("txtFrom"), 80, 92);
    label(QStringLiteral("～"), 182, 92, 20);
    txtTo = dateBox(QStringLiteral("txtTo"), 204, 92);
    label(QStringLiteral("競技"), 312, 92, 34);
    // Read-only; only Form_Load fills it with the day of the meet.
    txtDay = new QLineEdit(this);
    txtDay->setObjectName(QStringLiteral("txtDay"));
    txtDay->setReadOnly(true);
    txtDay->setFocusPolicy(Qt::NoFocus);
    txtDay->setGeometry(348, 92, 40, 22);
    label(QStringLiteral("日目"), 392, 92, 34);

    label(QStringLiteral("基準日"), 8, 120, 70);
    txtKijun = dateBox(QStringLiteral("txtKijun"), 80, 120);

    label(QStringLiteral("備考欄"), 8, 148, 70);
    txtText4 = new QPlainTextEdit(this);
    txtText4->setObjectName(QStringLiteral("txtText4"));
    txtText4->setGeometry(80, 148, 370, 82);
    txtText4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* fraClass = new QGroupBox(QStringLiteral("ｸﾗｽ有無"), this);
    fraClass->setGeometry(468, 4, 150, 50);
    m_classGroup = new QButtonGroup(this);
    optClass[0] = new QRadioButton(QStringLiteral("あり"), fraClass);
    optClass[1] = new QRadioButton(QStringLiteral("なし"), fraClass);
    for (int i = 0; i < 2; ++i) {
        optClass[i]->setObjectName(QStringLiteral("optClass%1").arg(i));
        optClass[i]->setGeometry(10 + i * 66, 20, 60, 22);
        m_classGroup->addButton(optClass[i], i);
    }
    // idToggled fires for the button going off as well, so only the one going on is passed on: one
    // click gives one optClass_Click.
    connect(m_classGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optClass_Click(id);
    });

    fraEntry = new QGroupBox(QStringLiteral("ｸﾗｽ別選手ｴﾝﾄﾘｰﾁｪｯｸ"), this);
    fraEntry->setGeometry(468, 58, 298, 50);
    m_entryGroup = new QButtonGroup(this);
    // Slot 0 is unused so that a button's id equals its stored code 1 to 4; entryIndex gives 0
    // when none is chosen.
    const char* const entryNames[] = {nullptr, "なし", "生年月日", "学年", "年齢"};
    for (int i = 1; i <= 4; ++i) {
        optEntry[i] = new QRadioButton(QString::fromUtf8(entryNames[i]), fraEntry);
        optEntry[i]->setObjectName(QStringLiteral("optEntry%1").arg(i));
        // Each wide enough for its caption beside the mark: "生年月日" needs the most.
        static const int left[] = {0, 8, 66, 158, 224}, width[] = {0, 56, 90, 64, 64};
        optEntry[i]->setGeometry(left[i], 20, width[i], 22);
        m_entryGroup->addButton(optEntry[i], i);
    }

    label(QStringLiteral("選手使用所属"), 470, 114, 96);
    cmbShozoku = new QComboBox(this);
    cmbShozoku->setObjectName(QStringLiteral("cmbShozoku"));
    cmbShozoku->setGeometry(570, 114, 60, 22);
    cmbShozoku->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Nothing is chosen until Form_Load sets the stored code; entry i stands for code i + 1.
    cmbShozoku->setCurrentIndex(-1);

    // Loaded and written back as it is; the operator never sees it.
    auto* fraNew = new QGroupBox(QStringLiteral("新記録即時公認"), this);
    fraNew->setGeometry(640, 110, 126, 30);
    optNew[0] = new QRadioButton(QStringLiteral("する"), fraNew);
    optNew[1] = new QRadioButton(QStringLiteral("しない"), fraNew);
    fraNew->hide();

    // makePrintChoice builds the frame, the two radio buttons and the run button, which calls
    // CmdExit_Click.
    const auto choice = settings::makePrintChoice(this, [this] { CmdExit_Click(); });
    choice.frame->setGeometry(468, 144, 298, 56);
    Option1 = choice.print;
    Option1->setGeometry(10, 22, 60, 22);
    Option2 = choice.preview;
    Option2->setGeometry(76, 22, 96, 22);
    CmdExit = choice.run;
    CmdExit->setGeometry(178, 18, 110, 30);

    CmdSave = new QPushButton(QStringLiteral("保存 (F5)"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdSave->setGeometry(540, 206, 110, 32);
    connect(CmdSave, &QPushButton::clicked, this, &frmSetTaikai::CmdSave_Click);
    CmdEnd = new QPushButton(QStringLiteral("終了(F10)"), this);
    CmdEnd->setObjectName(QStringLiteral("CmdEnd"));
    CmdEnd->setGeometry(656, 206, 110, 32);
    connect(CmdEnd, &QPushButton::clicked, this, &frmSetTaikai::CmdEnd_Click);

    auto* note = new QLabel(
        QStringLiteral("クラス設定を修正後にクラス有無を「なし」にする場合は、先に保存を行ってください。"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setStyleSheet(QStringLiteral("QLabel { color: blue; border: 1px solid black; }"));
    note->setGeometry(8, height() - 80, width() - 16, 24);
}

// m_loading stays set through the whole body, error paths included, so a class button set here
// closes the editor quietly; setting あり still opens it, so a meet with classes shows its editor on
// load.
void frmSetTaikai::Form_Load()
{
    m_loading = true;
    try {
        m_loaded.take();
        if (!records::funGetGameSetting(m_game)) {
            ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            m_loading = false;
            return;
        }
        txtText[0]->setText(m_game.大会名１.trimmed());
        txtText[1]->setText(m_game.大会名２.trimmed());
        txtText[2]->setText(m_game.sKaijo.trimmed());
        txtText[3]->setText(m_game.開催地.trimmed());
        loadDate(txtFrom, m_game.始期間);
        loadDate(txtTo, m_game.終期間);

        // The day count is shown only while today lies within the stored period: on the first day
        // it reads 1, on the next day 2.
        const QString from = m_game.始期間.trimmed(), to = m_game.終期間.trimmed();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        if (!from.isEmpty() && !to.isEmpty() && from <= today && today <= to) {
            const QDate first = QDate::fromString(from, QStringLiteral("yyyy/MM/dd"));
            if (first.isValid())
                txtDay->setText(QString::number(first.daysTo(QDate::currentDate()) + 1));
        }
        loadDate(txtKijun, m_game.基準日);
        txtText4->setPlainText(toBox(m_game.備考.trimmed()));

        // Codes 1 to 3 map to entries 0 to 2. Any other value raises error 380 and ends the load
        // there, so the flag, class mode and entry check below stay unset.
        const int shozoku = m_game.iOpt[records::optShozoku];
        if (shozoku < 1 || shozoku > 3)
            throw vb::Error(380, QStringLiteral("プロパティの値が不正です。"));
        cmbShozoku->setCurrentIndex(shozoku - 1);

        // Setting optClass triggers optClass_Click through the button group.
        optNew[m_game.bNew ? 0 : 1]->setChecked(true);
        optClass[m_game.クラス分け ? 0 : 1]->setChecked(true);

        // An entry check outside 1 to 4 raises error 340 before any entry button is chosen.
        const int entry = m_game.iOpt[records::optEntryCheck];
        if (entry < 1 || entry > 4)
            throw vb::Error(340, QStringLiteral("コントロール配列の要素は存在しません。"));
        optEntry[entry]->setChecked(true);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
    m_loading = false;
}

void frmSetTaikai::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_placed)
        return;
    // The frame exists only once the main window shows the window: top left
    // of the client area, the class editor right below.
    m_placed = true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->move(0, 0);
        // The frame takes its final height (title bar included) only later.
        frame->installEventFilter(this);
    }
    // A class editor opened during Form_Load is re-placed now that this window has its place.
    if (m_class)
        m_class->placeBelow(this);
}

void frmSetTaikai::Form_Activate()
{
    settings::activate(this);
}

// Watches two kinds of object. Resizes of the frame re-place the class editor, and the three
// visible name boxes and the date boxes get focus, Enter and Delete handling; everything else
// passes through unchanged.
bool frmSetTaikai::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && m_class)
            m_class->placeBelow(this);
        return QWidget::eventFilter(watched, event);
    }
    int nameIndex = -1;
    for (int i : {0, 1, 3})
        if (watched == txtText[i])
            nameIndex = i;
    auto* date = qobject_cast<ui::MaskedBox*>(watched);
    if (nameIndex < 0 && !date)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        if (nameIndex >= 0)
            subTextSelect(txtText[nameIndex]);
        else
            date->selectAll();
        break;
    // Leaving a name box cuts it as the save would, so the operator sees the stored form at once.
    case QEvent::FocusOut:
        if (nameIndex >= 0)
            cutNameBox(nameIndex);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter follows a fixed order that skips the hidden place box and ends at the remarks. It
        // is consumed, so it never reaches the box itself.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QWidget* next = nullptr;
            if (watched == txtText[0]) next = txtText[1];
            else if (watched == txtText[1]) next = txtText[3];
            else if (watched == txtText[3]) next = txtFrom;
            else if (watched == txtFrom) next = txtTo;
            else if (watched == txtTo) next = txtKijun;
            else if (watched == txtKijun) next = txtText4;
            if (next)
                next->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Delete empties the whole date box instead of one character.
        if (date && k->key() == Qt::Key_Delete) {
            date->SetText(QString());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The text goes through funNullCnv with ncFixedText and 50 and is then right-trimmed; the box is
// only set again when that changes it.
void frmSetTaikai::cutNameBox(int index)
{
    QLineEdit* box = txtText[index];
    const QString cut = rtrim(funNullCnv(box->text(), ncFixedText, 50).toString());
    if (cut != box->text())
        box->setText(cut);
}

int frmSetTaikai::entryIndex() const
{
    const int id = m_entryGroup->checkedId();
    return id < 0 ? 0 : id;
}

// The entry-check buttons are enabled only while classes are on. あり opens the editor; なし closes
// it, asking only outside loading.
void frmSetTaikai::optClass_Click(int index)
{
    try {
        const bool classes = index == 0;
        fraEntry->setEnabled(classes);
        for (int i = 1; i <= 4; ++i)
            optEntry[i]->setEnabled(classes);
        if (classes) {
            showClassEditor();
        } else if (!closeClassEditor(!m_loading)) {
            // The class editor kept its edits (its save failed): so does the mode.
            optClass[0]->setChecked(true);
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("optClass_Click"), e);
    }
}

// The editor is created once and deletes itself on close. Its closed signal clears m_class, so
// later checks see that no editor is open.
void frmSetTaikai::showClassEditor()
{
    if (!m_class) {
        m_class = new frmSetClass();
        m_class->setAttribute(Qt::WA_DeleteOnClose, true);
        // Edits declined in its own close question must not come back in ours.
        connect(m_class, &frmSetClass::closed, this, [this] { m_class = nullptr; });
    }
    forms::showWidget(m_class, QStringLiteral("frmSetClass"), true);
    m_class->placeBelow(this);
}

// Held in a QPointer because the editor deletes itself on close: true when it is gone or hidden,
// false when it stayed open.
bool frmSetTaikai::closeClassEditor(bool ask)
{
    if (!m_class)
        return true;
    if (!ask) {
        m_class->closeQuietly();
        return true;
    }
    // Its own closing asks about grid edits that are not stored yet.
    QPointer<frmSetClass> c = m_class;
    forms::closeForm(c);
    return !c || c->isHidden();
}

// The checks run in a fixed order and stop at the first failure, which shows a warning and focuses
// that box. The final order check compares the texts, relying on the fixed date format.
bool frmSetTaikai::funKikanCheck()
{
    auto fail = [](ui::MaskedBox* box, const char* text) {
        ui::MsgBox(QString::fromUtf8(text), ui::vbOKOnly, QStringLiteral("[Warning]"));
        box->setFocus();
        return false;
    };
    try {
        if (txtFrom->Text().trimmed().isEmpty())
            return fail(txtFrom, "期間は入力必須です。");
        if (!vb::IsDate(txtFrom->Text()))
            return fail(txtFrom, "開始日を正しく入力して下さい。");
        if (txtTo->Text().trimmed().isEmpty())
            return fail(txtTo, "期間は入力必須です。");
        if (!vb::IsDate(txtTo->Text()))
            return fail(txtTo, "終了日を正しく入力して下さい。");
        if (txtKijun->Text().trimmed().isEmpty())
            return fail(txtKijun, "基準日は入力必須です。");
        if (!vb::IsDate(txtKijun->Text()))
            return fail(txtKijun, "基準日を正しく入力して下さい。");
        if (txtFrom->Text() > txtTo->Text())
            return fail(txtFrom, "期間を正しく入力して下さい。");
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funKikanCheck"), e);
        return false;
    }
}

// True only when a period bound differs from the stored one and プログラム holds at least one row. It
// only leads to a message and never stops the save.
bool frmSetTaikai::funKikanChange()
{
    if (txtFrom->Text() == m_game.始期間.trimmed() && txtTo->Text() == m_game.終期間.trimmed())
        return false;
    dao::Recordset rs =
        gdbMeet.OpenRecordset(QStringLiteral("SELECT UID FROM プログラム"), dao::dbOpenForwardOnly);
    const bool any = !rs.IsEOF();
    rs.Close();
    return any;
}

bool frmSetTaikai::SaveData()
{
    // A name box still holding the focus has not been cut yet.
    for (int i : {0, 1, 3})
        cutNameBox(i);
    if (!funKikanCheck())
        return false;
    // Read once so that the checks, the locks and the written value agree.
    const bool classes = optClass[0]->isChecked();
    // The class rows are checked before anything is written or locked.
    if (classes && m_class && !m_class->funCheckAll())
        return false;
    try {
        if (funKikanChange())
            ui::MsgBox(QStringLiteral("大会プログラムテーブルが存在しています。\r\n"
                                      "プログラム登録画面より日程の修正を行ってください。"),
                       ui::vbInformation);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("SaveData"), e);
        return false;
    }

    // The class rows go into the same transaction: both are stored or neither.
    const bool withClasses = classes && m_class;
    guarded::Save save;
    save.locks = {LOCK_TAIKAI};
    if (withClasses)
        save.locks << LOCK_CLASS;
    // Stale when another terminal changed the row, or the class rows as well when they are part of
    // this save.
    save.stale = [this, withClasses] {
        return m_loaded.changed() || (withClasses && m_class && m_class->storedChanged());
    };
    // Used both as accept and as baseline, so the row and the class rows are always snapshotted
    // together.
    auto takeStored = [this, withClasses] {
        m_loaded.take();
        if (withClasses && m_class)
            m_class->takeStored();
    };
    save.accept = takeStored;
    save.baseline = takeStored;
    // Puts the new first meet name into the main window's title, with the file number when one is
    // set.
    save.saved = [this] {
        if (glngMainForm)
            glngMainForm->setCaption(funWindowTitle() + QStringLiteral("[") + txtText[0]->text() + QStringLiteral("]") +
                                     (gstrMeetNo.isEmpty() ? QString() : QStringLiteral(" ファイルNo") + gstrMeetNo));
    };
    save.reload = [this] {
        Form_Load();
        if (m_class)
            m_class->reload();
    };
    save.write = [this, classes, withClasses] {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenDynaset);
        if (rs.IsEOF()) {
            rs.Close();
            ShowErrText(QStringLiteral("Save_Data2"), kNoSettings);
            return false;
        }
        // 0 when no entry button is checked, as after an early end of Form_Load; it is then
        // written as null.
        const int entry = entryIndex();
        rs.Edit();
        rs.SetValue(QStringLiteral("大会名１"), txtText[0]->text());
        rs.SetValue(QStringLiteral("大会名２"), txtText[1]->text());
        rs.SetValue(QStringLiteral("開催地"), txtText[3]->text());
        rs.SetValue(QStringLiteral("sKaijo"), QString());
        rs.SetValue(QStringLiteral("始期間"), txtFrom->Text());
        rs.SetValue(QStringLiteral("終期間"), txtTo->Text());
        rs.SetValue(QStringLiteral("備考"), toStored(txtText4->toPlainText()));
        // The yes/no columns are stored as -1 and 0.
        rs.SetValue(QStringLiteral("クラス分け"), classes ? -1 : 0);
        rs.SetValue(QStringLiteral("選手エントリーチェック"), entry == 0 ? QVariant() : QVariant(entry));
        // Without a choice (a load that stopped early) the empty text cannot be stored and the
        // save fails as a whole, instead of storing a class mode nobody chose.
        rs.SetValue(QStringLiteral("選手使用所属"), cmbShozoku->currentText());
        rs.SetValue(QStringLiteral("基準日"), txtKijun->Text());
        rs.SetValue(QStringLiteral("bNew"), optNew[0]->isChecked() ? -1 : 0);
        rs.Update();
        rs.Close();
        // The class rows are written after the row inside the same transaction; false from them
        // fails the whole save.
        return !withClasses || m_class->writeRows();
    };
    return guarded::run(save) == guarded::Result::Saved;
}

void frmSetTaikai::CmdSave_Click()
{
    if (SaveData())
        ui::MsgBox(QStringLiteral("設定内容を保存しました"), ui::vbInformation);
}

void frmSetTaikai::CmdEnd_Click()
{
    close();
}

// funPrint or funPreview comes first and can cancel; the report id is set only after that, just
// before printing or showing.
void frmSetTaikai::CmdExit_Click()
{
    try {
        const bool print = Option1->isChecked();
        if (!(print ? mdlReport::funPrint(this) : mdlReport::funPreview(this)))
            return;
        mdlReport::gRpt().gstrRptID = QStringLiteral("Rpt010100");
        if (print)
            mdlReport::SubPrint(this);
        else if (QWidget* preview = mdlReport::SubPreviewShow())
            preview->raise();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("CmdExit_Click"), e);
    }
}

// Reads the row afresh and applies the same cut as cutNameBox and the same trimming as Form_Load,
// so boxes the operator left alone never count as changed. The entry check, the affiliation list
// and the hidden flag are compared only when something is chosen. The class editor's grid is
// compared last.
bool frmSetTaikai::funDiffers()
{
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM 大会設定"), dao::dbOpenSnapshot);
        // The count comes first so that a missing row lets the window close without the question.
        const bool hasRow = rs.Value(0).toInt() > 0;
        rs.Close();
        // Without the row nothing could be stored: closing must not be held up.
        if (!hasRow)
            return false;
        records::typGameSetting g;
        if (!records::funGetGameSetting(g))
            return false;
        auto cut = [](const QString& s) { return rtrim(funNullCnv(s, ncFixedText, 50).toString()); };
        if (cut(txtText[0]->text()) != g.大会名１.trimmed() || cut(txtText[1]->text()) != g.大会名２.trimmed()
            || cut(txtText[3]->text()) != g.開催地.trimmed())
            return true;
        if (dateText(txtFrom) != g.始期間.trimmed() || dateText(txtTo) != g.終期間.trimmed()
            || dateText(txtKijun) != g.基準日.trimmed())
            return true;
        // Trimmed as the box was filled, so an untouched box never differs.
        if (toStored(txtText4->toPlainText()).trimmed() != g.備考.trimmed())
            return true;
        if (optClass[0]->isChecked() != g.クラス分け)
            return true;
        if (entryIndex() != 0 && entryIndex() != g.iOpt[records::optEntryCheck])
            return true;
        if (cmbShozoku->currentIndex() >= 0 && cmbShozoku->currentIndex() + 1 != g.iOpt[records::optShozoku])
            return true;
        if (optNew[0]->isChecked() != g.bNew && (optNew[0]->isChecked() || optNew[1]->isChecked()))
            return true;
        return m_class && m_class->funGridDiffers();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("subChkOption"), e);
        return false;
    }
}

// A const entry point to funDiffers for callers that only hold a const pointer.
bool frmSetTaikai::GetUPD() const
{
    return const_cast<frmSetTaikai*>(this)->funDiffers();
}

// m_closing lets every close after the first one through without a second question.
void frmSetTaikai::closeEvent(QCloseEvent* e)
{
    if (m_closing) {
        e->accept();
        return;
    }
    // Every way of closing compares with what is stored, so no edit of this
    // window or of the class rows below it is dropped without the question.
    if (funDiffers()) {
        if (ui::MsgBox(QStringLiteral("変更内容を保存しますか？"), ui::vbYesNo | ui::vbInformation)
            == ui::vbYes) {
            // A failed save keeps the window open; answering no closes it without saving.
            if (!SaveData()) {
                e->ignore();
                return;
            }
        }
    }
    m_closing = true;
    // Quiet, because the class rows were already part of the question just asked.
    closeClassEditor(false);
    e->accept();
}
