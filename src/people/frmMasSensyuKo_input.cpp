// The swimmer register's fields while the operator types: guidance, focus,
// lookups, the old federation code and the registration-number box.
#include "people/frmMasSensyuKo.h"

#include "core/db/meetdb.h"
#include "core/kana/imecomp.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"
#include "platform/text/vbfunc.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Caption of every message box raised in this file.
const QString kCaption = QStringLiteral("選手個人登録");

// Right-justifies with spaces and never cuts: padded(7, 4) gives "   7", and a number wider than
// width comes back whole.
QString padded(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char(' ')); }

} // namespace

void frmMasSensyuKo::setUpInput()
{
    // Each listed control has its focus, key and mouse events passed through eventFilter. The
    // controls must already exist, and Option3[0] is left out as the unused option.
    for (QObject* o : std::initializer_list<QObject*>{Text3, ImText1, Text5, AffNo[0], AffNo[1], AffNo[2], AffName[0],
                                                      AffName[1], AffName[2], AffKana[0], AffKana[1], AffKana[2],
                                                      Combo2, Text16, Text6, Text15, Text4, Text10, Text7, Text14,
                                                      Combo4, Text17, Option1[0], Option1[1], Option3[1], Option3[2],
                                                      Option3[3], Option3[4]})
        o->installEventFilter(this);
    // The list dropping down, by mouse or keyboard.
    Combo4->view()->installEventFilter(this);
    // The swimmer's reading grows with each conversion; an affiliation's
    // reading is its last one.
    kana::ImeHook(ImText1, Text5);
    // An affiliation's reading is written only when a conversion yields one, so a conversion
    // without a reading keeps the kana already there. k is captured by value, so each name box
    // feeds its own kana box.
    for (int k = 0; k < 3; ++k)
        kana::ImeHook(AffName[k], kana::KanaTarget{[this, k] { return QString(); },
                                                   [this, k](const QString& r) {
                                                       if (!r.isEmpty())
                                                           AffKana[k]->setText(r);
                                                   },
                                                   {}});
    // Emptying the name empties its reading too, so the next name's reading starts from nothing.
    connect(ImText1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            Text5->clear();
    });
    // The flag is cleared after every activation, so only a choice made from the dropped list is
    // written here. A choice made by keyboard alone reaches Text14 when the focus leaves the
    // combo. An item whose number is 0 leaves Text14 alone.
    connect(Combo4, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        // A choice from the dropped list reaches the number box at once.
        if (m_combo4Dropped && Combo4->currentData().toInt() != 0)
            Text14->setText(padded(Combo4->currentData().toInt(), 3));
        m_combo4Dropped = false;
    });
    connect(Combo5, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        TrapErrors(QStringLiteral("Combo5_Click"), [this] {
            // Every index change, by code or by the operator, copies the chosen federation's
            // number into Text15. An item whose number is 0 or less blanks the box.
            const int n = Combo5->currentData().toInt();
            Text15->setText(n > 0 ? QString::number(n) : QString());
        });
    });
}

// Handles focus, key and mouse events of the fields. It never swallows one, since every path ends
// in QWidget::eventFilter.
bool frmMasSensyuKo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        auto* box = qobject_cast<QLineEdit*>(o);
        struct Hint {
            QObject* control;
            const char* text;
        };
        // Guidance for each control. Text15 and Text16 have no line here; Text16 gets its own from
        // Text16_GotFocus when its school has a grade band.
        const Hint hints[] = {
            {Text3, "1～29999の数値を入力してください"},      {ImText1, "全角１５文字までです"},
            {Text5, "半角３０文字までです"},                  {AffNo[0], "所属No.(1～9999)を入力してください"},
            {AffNo[1], "所属No.(1～9999)を入力してください"}, {AffNo[2], "所属No.(1～9999)を入力してください"},
            {AffName[0], "全角８文字までです"},                {AffName[1], "全角８文字までです"},
            {AffName[2], "全角８文字までです"},                {AffKana[0], "半角１６文字までです"},
            {AffKana[1], "半角１６文字までです"},              {AffKana[2], "半角１６文字までです"},
            {Combo2, "学校を選択してください"},                {Text6, "####/##/##の形式です"},
            {Text4, "半角５文字までです"},                     {Text10, "半角７文字までです"},
            {Text7, "日水連ｺｰﾄﾞ(半角12文字)を入力してください"}, {Text14, "地域団体No.(1～999)を入力してください"},
            {Combo4, "団体名称を選択してください。"},          {Text17, "半角２０文字までです"},
            {Option1[0], "性別を選択して下さい。"},            {Option1[1], "性別を選択して下さい。"},
            {Option3[1], "通常の出力所属を選択してください。"}, {Option3[2], "通常の出力所属を選択してください。"},
            {Option3[3], "通常の出力所属を選択してください。"}, {Option3[4], "通常の出力所属を選択してください。"},
        };
        for (const Hint& h : hints)
            if (h.control == o)
                guidance(QString::fromUtf8(h.text));
        // Entering the number box shows the current number without padding, e.g. 42 instead of "
        // 42". With no number current, the typed text is re-read as a number.
        if (o == Text3)
            Text3->setText(QString::number(mintSensyuNo == 0 ? ToInteger(Text3->text()) : mintSensyuNo));
        if (o == Text16)
            Text16_GotFocus();
        // The grade box holds a blank while empty; it goes and the box is selected, so
        // a click into it takes the typed digit as Enter reaching it does.
        if (o == AffNo[1] || o == AffNo[2] || o == Text14 || o == Text15 || o == Text16)
            QMetaObject::invokeMethod(this, [box] { subTextSelectTrim(box); }, Qt::QueuedConnection);
        else if (box && o != Text6)
            QMetaObject::invokeMethod(this, [box] { subTextSelect(box); }, Qt::QueuedConnection);
        else if (o == Text6)
            QMetaObject::invokeMethod(this, [this] { Text6->setCursorPosition(0); Text6->selectAll(); },
                                      Qt::QueuedConnection);
    } else if (e->type() == QEvent::FocusOut && !m_inLeave) {
        // m_inLeave keeps these handlers from running while moveToNumber's leave question moves
        // the focus away and back.
        QWidget* next = QApplication::focusWidget();
        // toButton is true when the focus goes to a command button or to a radio button not
        // already chosen. Moving to the chosen sex option counts as ordinary field movement.
        const bool toButton = qobject_cast<QAbstractButton*>(next) &&
                              (!qobject_cast<QRadioButton*>(next) || !static_cast<QRadioButton*>(next)->isChecked());
        if (o == Text3)
            Text3_LostFocus(toButton);
        else if (o == ImText1)
            widthCheck(ImText1, 30);
        else if (o == AffName[0] || o == AffName[1] || o == AffName[2])
            widthCheck(static_cast<QLineEdit*>(o), 16);
        else if (o == Text17)
            widthCheck(Text17, 20);
        else if (o == AffNo[0])
            AffNo_LostFocus(0);
        else if (o == AffNo[1])
            AffNo_LostFocus(1);
        else if (o == AffNo[2])
            AffNo_LostFocus(2);
        else if (o == Text14)
            Text14_LostFocus();
        else if (o == Combo4) {
            // The dropped list takes the focus for a moment (as a popup, or as
            // a window of its own under some window managers): the combo has
            // not been left.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason || Combo4->view()->isVisible())
                return QWidget::eventFilter(o, e);
            // Leaving the combo after a keyboard choice also writes the number, padded to three.
            // An item whose number is 0 leaves Text14 as it was.
            if (Combo4->currentData().toInt() != 0)
                Text14->setText(padded(Combo4->currentData().toInt(), 3));
            m_combo4Dropped = false;
        } else if (o == Text15)
            Text15_LostFocus();
        else if (o == Text16)
            Text16_LostFocus();
        else if (o == Text6)
            Text6_LostFocus();
        else if (o == Text7)
            Text7_Decode();
    } else if (e->type() == QEvent::KeyPress && o == Text6 && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // Delete in the date box blanks the whole date rather than one character.
        Text6->SetText(QString());
    } else if ((e->type() == QEvent::MouseButtonPress && o == Combo4) ||
               (e->type() == QEvent::Show && o == Combo4->view())) {
        // A click on the combo, or its list being shown, marks the list as dropped for the
        // activated handler.
        m_combo4Dropped = true;
    }
    return QWidget::eventFilter(o, e);
}

// funStrCheck may shorten t in place and reports whether it did. The text is written back either
// way, and a cut keeps the focus in the box. The widths passed are the hints' full-width counts
// doubled: 15 becomes 30 and 8 becomes 16.
bool frmMasSensyuKo::widthCheck(QLineEdit* box, int width)
{
    QString t = box->text();
    const bool cut = funStrCheck(t, int16_t(width));
    box->setText(t);
    if (cut)
        box->setFocus();
    return cut;
}

void frmMasSensyuKo::AffNo_LostFocus(int k)
{
    TrapErrors(QStringLiteral("Text1%1_LostFocus").arg(k + 1), [&] {
        QLineEdit* box = AffNo[k];
        // Zero, negative or non-numeric input empties the box with no lookup.
        const int n = ToInteger(box->text().trimmed());
        if (n <= 0) {
            box->clear();
            return;
        }
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 所属名, ヨミガナ FROM 所属 WHERE 所属番号 = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{n});
        // An unknown number is cleared with a message, and only the third box takes the focus
        // back.
        if (rs.IsEOF()) {
            ui::MsgBox(QStringLiteral("入力された所属番号は未登録です。"), ui::vbInformation, kCaption);
            box->clear();
            if (k == 2)
                box->setFocus();
            return;
        }
        AffName[k]->setText(Nz(rs.Value(0)).toString());
        AffKana[k]->setText(Nz(rs.Value(1)).toString());
        // A found affiliation fills its name and reading and pads the number to four places, e.g.
        // 12 becomes "  12".
        box->setText(padded(n, 4));
    });
}

void frmMasSensyuKo::Text14_Enter()
{
    // Enter on the group number chooses that group in the list only when the text reads as an
    // integer.
    bool ok = false;
    const int n = Text14->text().trimmed().toInt(&ok);
    if (ok)
        DantaiSelect(n);
}

void frmMasSensyuKo::Text14_LostFocus()
{
    TrapErrors(QStringLiteral("Text14_LostFocus"), [this] {
        const int n = ToInteger(Text14->text().trimmed());
        if (n <= 0)
            return;
        // With no groups stored at all, the number is kept without checking. Otherwise an unknown
        // number is cleared with a message.
        const int rows = gdbMeet.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM 団体"), dao::dbOpenSnapshot).Value(0).toInt();
        if (rows <= 0)
            return;
        if (gdbMeet.OpenRecordset(QStringLiteral("SELECT 団体番号 FROM 団体 WHERE 団体番号 = ?"), dao::dbOpenSnapshot,
                                  dao::Params{n})
                .IsEOF()) {
            ui::MsgBox(QStringLiteral("入力された団体番号は未登録です。"), ui::vbInformation, kCaption);
            Text14->clear();
            return;
        }
        DantaiSelect(n);
    });
}

void frmMasSensyuKo::Text15_Enter()
{
    // A typed number picks its federation. A typed 0 is still passed to KameiSelect and then
    // blanked.
    bool ok = false;
    const int n = Text15->text().trimmed().toInt(&ok);
    if (!Text15->text().trimmed().isEmpty() && ok)
        KameiSelect(n);
    if (ok && n == 0)
        Text15->clear();
}

void frmMasSensyuKo::Text15_LostFocus()
{
    const int n = ToInteger(Text15->text().trimmed());
    if (Combo5->count() == 0)
        return;
    // Moves the list to the typed number. A number not in the list falls back to index 0, and the
    // box then shows that item's number, or goes blank if that number is 0 or less.
    const int i = n <= 0 ? 0 : Combo5->findData(n);
    Combo5->setCurrentIndex(i < 0 ? 0 : i);
    const int chosen = Combo5->currentData().toInt();
    Text15->setText(chosen > 0 ? QString::number(chosen) : QString());
}

std::pair<int, int> frmMasSensyuKo::gradeBand() const
{
    // The school name is matched against mt1300 with trailing spaces ignored. A band is kept only
    // when it starts at 1 or above and does not run backwards, so 1–6 stands while 0–3 or 4–2 give
    // {0, 0}.
    const QString school = schoolText();
    if (school.isEmpty())
        return {0, 0};
    dao::Recordset g = gdbMeet.OpenRecordset(QStringLiteral("SELECT iSt, iEd FROM mt1300 WHERE RTrim(sGaku) = RTrim(?)"),
                                             dao::dbOpenSnapshot, dao::Params{school});
    if (g.IsEOF())
        return {0, 0};
    const int lo = Nz(g.Value(0), 0).toInt(), hi = Nz(g.Value(1), 0).toInt();
    return lo >= 1 && hi >= lo ? std::pair<int, int>{lo, hi} : std::pair<int, int>{0, 0};
}

void frmMasSensyuKo::Text16_GotFocus()
{
    const auto [lo, hi] = gradeBand();
    // Without a band the box is set to its one-blank empty form. With one, the guidance names the
    // range, e.g. "1～6を入力してください".
    if (hi == 0) {
        Text16->setText(QStringLiteral(" "));
        return;
    }
    guidance(QStringLiteral("%1～%2を入力してください").arg(lo).arg(hi));
}

void frmMasSensyuKo::Text16_LostFocus()
{
    TrapErrors(QStringLiteral("Text16_LostFocus"), [this] {
        const int n = ToInteger(Text16->text().trimmed());
        // Zero or non-numeric input resets the box to its blank.
        if (n <= 0) {
            Text16->setText(QStringLiteral(" "));
            return;
        }
        // With no school chosen, the grade is left as typed and a warning is shown. A Combo2 index
        // of 0 or below counts as no school.
        if (Combo2->currentIndex() <= 0) {
            ui::MsgBox(QStringLiteral("学校を選択するか学年を削除してください。"), ui::vbExclamation, kCaption);
            return;
        }
        const auto [lo, hi] = gradeBand();
        // A grade outside the band is blanked: with a band of 1–3, typing 5 leaves " ".
        Text16->setText(hi > 0 && n >= lo && n <= hi ? QString::number(n) : QStringLiteral(" "));
    });
}

bool frmMasSensyuKo::Text6_LostFocus()
{
    // Returns false only for a filled date that isn't a real yyyy/MM/dd date, such as a 30th of
    // February, and then sends the focus back.
    if (Text6->IsBlank())
        return true;
    if (QDate::fromString(Text6->Text().trimmed(), QStringLiteral("yyyy/MM/dd")).isValid())
        return true;
    ui::MsgBox(QStringLiteral("生年月日を正しく入力してください。"), ui::vbInformation, kCaption);
    Text6->setFocus();
    return false;
}

// When currentYear % 100 is 25, yy 26 gives 1926 and yy 25 gives 2025.
int frmMasSensyuKo::centuryYear(int yy, int currentYear)
{
    // A two-digit year later than this year's two digits is last century's.
    return yy > currentYear % 100 ? 1900 + yy : 2000 + yy;
}

void frmMasSensyuKo::Text7_Decode()
{
    const QString code = Text7->text();
    // Only a code of exactly 12 characters that isn't all blank is decoded. Each part is read from
    // fixed 1-based positions.
    if (code.size() != 12 || code.trimmed().isEmpty())
        return;
    // A part counts only when it parses as a number and holds no space, so a part padded with
    // blanks is skipped.
    auto digits = [&](int from, int len, int& out) {
        bool ok = false;
        out = code.mid(from - 1, len).toInt(&ok);
        return ok && !code.mid(from - 1, len).contains(QLatin1Char(' '));
    };
    int yy = 0, mm = 0, dd = 0;
    // Characters 6–11 are read as yymmdd only while the date box is blank. The year goes through
    // centuryYear, and month and day are zero-padded to two digits.
    if (Text6->IsBlank() && digits(6, 2, yy) && digits(8, 2, mm) && digits(10, 2, dd))
        Text6->SetText(QStringLiteral("%1/%2/%3")
                           .arg(centuryYear(yy, QDate::currentDate().year()))
                           .arg(mm, 2, 10, QLatin1Char('0'))
                           .arg(dd, 2, 10, QLatin1Char('0')));
    int sex = 0;
    // Character 12 sets the sex: 1 to 4 chooses 男子, 5 to 9 chooses 女子, and 0 leaves the choice as
    // it was.
    if (digits(12, 1, sex) && sex != 0) {
        Option1[0]->setChecked(sex <= 4);
        Option1[1]->setChecked(sex > 4);
    }
    int fed = 0;
    // The first two characters fill an empty federation number as typed, leading zero included.
    // They choose the federation only when the list holds that number.
    if (Text15->text().trimmed().isEmpty() && digits(1, 2, fed)) {
        Text15->setText(code.left(2));
        if (Combo5->findData(fed) >= 0)
            KameiSelect(fed);
    }
    // An empty registration group takes the code's first five characters.
    if (Text4->text().trimmed().isEmpty())
        Text4->setText(code.left(5));
}

// ---- the registration-number box -----------------------------------------

bool frmMasSensyuKo::moveToNumber(int32_t n)
{
    // m_inLeave is set only around the question, so focus moves caused by its dialog don't
    // re-enter the LostFocus handlers.
    m_inLeave = true;
    const int16_t stay = Sensyu_Leave_check(mintSensyuNo);
    m_inLeave = false;
    // A non-zero answer keeps the current swimmer and number.
    if (stay != 0)
        return false;
    // A stored number shows the swimmer and his entries. An unused number clears the fields and
    // the grid for a new registration.
    if (showSwimmer(n)) {
        GetListUp2(n);
    } else {
        Disp_Clear();
        Entry_Clear();
    }
    // mintSensyuNo changes only once the move is accepted, and takeLoaded runs after it with n as
    // the shown number.
    mintSensyuNo = n;
    takeLoaded();
    return true;
}

// Once a number is taken, the focus goes to the chosen sex option, which is 女子 whenever 男子 isn't
// checked.
void frmMasSensyuKo::Text3_Enter()
{
    TrapErrors(QStringLiteral("Text3_KeyPress"), [this] {
        // Enter accepts 1 to kMaxNo. Anything else, including text read as 0, is cleared with a
        // message.
        const int n = ToInteger(Text3->text().trimmed());
        if (n < 1 || n > kMaxNo) {
            ui::MsgBox(QStringLiteral("登録Ｎｏ．が入力範囲外です。"), ui::vbExclamation, kCaption);
            Text3->clear();
            Text3->setFocus();
            return;
        }
        // Enter on the number already shown skips the leave question and only reformats the box.
        if (n != mintSensyuNo) {
            const QString typed = Text3->text();
            // A new number starts from cleared fields, as leaving the box does.
            if (!moveToNumber(n)) {
                // A refused move puts back what was typed, so it can be corrected.
                Text3->setText(typed);
                Text3->setFocus();
                return;
            }
        }
        // The box shows the number taken before the focus leaves it: leaving
        // reads the box, and the move has emptied it with the other fields.
        Text3->setText(padded(n, 5));
        (Option1[0]->isChecked() ? Option1[0] : Option1[1])->setFocus();
    });
}

void frmMasSensyuKo::Text3_LostFocus(bool toButton)
{
    TrapErrors(QStringLiteral("Text3_LostFocus"), [&] {
        // Read as the engine reads a number (full-width digits too); a value
        // beyond 32 bits is out of range as well.
        int32_t n = 0;
        // A vb::Error from ToLong, e.g. for a value beyond 32 bits, is turned into kMaxNo + 1 so
        // the range message follows.
        try {
            n = ToLong(Text3->text());
        } catch (const vb::Error&) {
            n = kMaxNo + 1;
        }
        if (n <= 0 || n > kMaxNo) {
            // A number of 0 while the focus goes to a button passes silently, so a command can be
            // clicked from an empty box. Every other out-of-range value brings the message.
            if (n == 0 && toButton)
                return;
            ui::MsgBox(QStringLiteral("登録Ｎｏ．が入力範囲外です。"), ui::vbExclamation, kCaption);
            Text3->clear();
            Text3->setFocus();
            return;
        }
        // Unlike Enter, a refused move here clears the box.
        if (n != mintSensyuNo && !moveToNumber(n)) {
            Text3->clear();
            Text3->setFocus();
            return;
        }
        // The taken number is shown padded to five places, e.g. 42 becomes "   42".
        Text3->setText(padded(n, 5));
    });
}
