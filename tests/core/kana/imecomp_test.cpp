/*
 * Tests kana capture: after ImeHook ties a name widget to a kana box or a KanaTarget, typing a
 * name adds its reading to that target in half-width katakana. The tests send input method events
 * (preedit compositions and commits) and key events straight to the widgets, then compare the name
 * text with the reading. The reading comes from the kana composition that preceded a commit; a
 * commit with no composition before it adds nothing. Other tests cover hooking and unhooking,
 * grids whose events also reach a cell editor, and the code page 932 single-byte test.
 */
#include "core/kana/imecomp.h"
#include "support/keys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>

using namespace kana;

namespace {

// Sends a composition with no attributes and nothing committed. An empty text stands for a
// cancelled composition.
void preedit(QWidget* w, const QString& text)
{
    QInputMethodEvent ev(text, {});
    QApplication::sendEvent(w, &ev);
}

// stillComposing lets part of a composition be committed while the rest stays open as the new
// preedit.
void commit(QWidget* w, const QString& text, const QString& stillComposing = QString())
{
    QInputMethodEvent ev(stillComposing, {});
    ev.setCommitString(text);
    QApplication::sendEvent(w, &ev);
}

// Types a name the way the input method hands it over: kana compositions as
// the keys go in, the converted text, then the commit.
void compose(QWidget* w, const QStringList& kana, const QString& converted)
{
    // Each kana stage arrives as its own preedit. The converted text is sent as a further preedit
    // only when it differs from the last kana, as when hiragana is left unconverted. kana must not
    // be empty, since last() is read.
    for (const QString& k : kana)
        preedit(w, k);
    if (converted != kana.last())
        preedit(w, converted);
    commit(w, converted);
}

// The hook is made as soon as the pair exists, so every event sent to name is seen.
struct Boxes {
    QLineEdit name;
    QLineEdit kana;
    Boxes() { ImeHook(&name, &kana); }
};

} // namespace

// For kanji the reading is the last kana composition, while for katakana it is the commit itself.
// Full-width letters and digits become ASCII. A voiced kana turns into two characters: "やまだ" gives
// "ﾔﾏﾀﾞ", with だ as ﾀ followed by ﾞ.
TEST(KanaCapture, CommittedNameAddsItsReadingInHalfWidthKatakana)
{
    struct Case {
        const char* what;
        QStringList kana;
        QString converted;
        QString expected;
    };
    const Case cases[] = {
        {"kanji: the kana composition is the reading", {"や", "やま", "やまだ"}, "山田", "ﾔﾏﾀﾞ"},
        {"voiced and semi-voiced kana", {"ぱ", "ぱん", "ぱんだ"}, "パンダ", "ﾊﾟﾝﾀﾞ"},
        {"hiragana left unconverted", {"が", "がっ", "がっこ", "がっこう"}, "がっこう", "ｶﾞｯｺｳ"},
        {"katakana: the commit itself", {"さ", "さと", "さとう"}, "サトウ", "ｻﾄｳ"},
        {"full-width letters and digits", {"Ａ", "ＡＢ", "ＡＢ１"}, "ＡＢ１", "AB1"},
        {"prolonged sound mark", {"ゆ", "ゆう", "ゆうー"}, "ユウー", "ﾕｳｰ"},
    };
    // Each case gets a fresh pair, so readings do not pile up from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes b;
        compose(&b.name, c.kana, c.converted);
        EXPECT_EQ(b.name.text(), c.converted);
        EXPECT_EQ(b.kana.text(), c.expected);
    }
}

// "山田" arrives with no composition, and "やま" is cancelled by an empty preedit before "山" is
// committed. Neither commit adds a reading, and the kana box keeps its earlier text.
TEST(KanaCapture, CommitWithoutKanaCompositionAddsNothing)
{
    Boxes b;
    b.kana.setText(QStringLiteral("ｶﾅ"));
    commit(&b.name, QStringLiteral("山田"));   // pasted or predicted straight away
    preedit(&b.name, QStringLiteral("やま"));
    preedit(&b.name, QString());               // composition cancelled
    commit(&b.name, QStringLiteral("山"));
    EXPECT_EQ(b.name.text(), QStringLiteral("山田山"));
    EXPECT_EQ(b.kana.text(), QStringLiteral("ｶﾅ"));
}

// A typed space reaches both boxes, so the second reading follows it. The reading goes where the
// name text goes: with the cursor at 0, "ﾔﾏﾀﾞ" is put in front of "ﾀﾛｳ".
TEST(KanaCapture, ReadingsFollowWhereTheNameIsTyped)
{
    Boxes b;
    compose(&b.name, {QStringLiteral("やまだ")}, QStringLiteral("山田"));
    sendKey(&b.name, Qt::Key_Space, QStringLiteral(" "));
    compose(&b.name, {QStringLiteral("た"), QStringLiteral("たろう")}, QStringLiteral("太郎"));
    EXPECT_EQ(b.name.text(), QStringLiteral("山田 太郎"));
    EXPECT_EQ(b.kana.text(), QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"));

    // typed in front of the name: the reading goes in front
    Boxes front;
    front.name.setText(QStringLiteral("太郎"));
    front.kana.setText(QStringLiteral("ﾀﾛｳ"));
    front.name.setCursorPosition(0);
    compose(&front.name, {QStringLiteral("やまだ")}, QStringLiteral("山田"));
    EXPECT_EQ(front.name.text(), QStringLiteral("山田太郎"));
    EXPECT_EQ(front.kana.text(), QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"));
}

// Only the committed part takes its share of the kana, "やまだ" for "山田". The still-composing "たろう"
// is kept as the reading for the next commit, "太郎".
TEST(KanaCapture, PartOfACompositionCommittedKeepsTheRestForTheNextCommit)
{
    Boxes b;
    preedit(&b.name, QStringLiteral("やまだたろう"));
    preedit(&b.name, QStringLiteral("山田太郎"));
    commit(&b.name, QStringLiteral("山田"), QStringLiteral("たろう"));
    EXPECT_EQ(b.kana.text(), QStringLiteral("ﾔﾏﾀﾞ"));
    preedit(&b.name, QStringLiteral("太郎"));
    commit(&b.name, QStringLiteral("太郎"));
    EXPECT_EQ(b.name.text(), QStringLiteral("山田太郎"));
    EXPECT_EQ(b.kana.text(), QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"));
}

// The printable keys a and 1 reach both boxes. Tab, Ctrl+A (whose text is character 1) and Left
// change neither box.
TEST(KanaCapture, PlainKeysAddThemselvesAndControlKeysNothing)
{
    Boxes b;
    sendKey(&b.name, Qt::Key_A, QStringLiteral("a"));
    sendKey(&b.name, Qt::Key_1, QStringLiteral("1"));
    sendKey(&b.name, Qt::Key_Tab, QStringLiteral("\t"));
    sendKey(&b.name, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    sendKey(&b.name, Qt::Key_Left);
    EXPECT_EQ(b.name.text(), QStringLiteral("a1"));
    EXPECT_EQ(b.kana.text(), QStringLiteral("a1"));
}

// Backspace is sent at the end and Delete at the start. The first key leaves one character and
// keeps the kana; the second empties the name and with it the kana box.
TEST(KanaCapture, EmptyingTheNameEmptiesTheKanaBox)
{
    for (int k : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(k);
        Boxes b;
        b.name.setText(QStringLiteral("山田"));
        b.kana.setText(QStringLiteral("ﾔﾏﾀﾞ"));
        b.name.setCursorPosition(k == Qt::Key_Backspace ? 2 : 0);
        sendKey(&b.name, k);
        EXPECT_EQ(b.name.text(), k == Qt::Key_Backspace ? QStringLiteral("山") : QStringLiteral("田"));
        EXPECT_EQ(b.kana.text(), QStringLiteral("ﾔﾏﾀﾞ")) << "text left in the name keeps the kana";
        sendKey(&b.name, k);
        EXPECT_TRUE(b.name.text().isEmpty());
        EXPECT_TRUE(b.kana.text().isEmpty());
    }
}

// ImeCompose on an empty name clears its kana box and hooks the name. A second ImeHook to the same
// box must not double the reading, which stays "ﾔﾏ" rather than "ﾔﾏﾔﾏ". After ImeUnhook the name
// still takes text, but no reading is added.
TEST(KanaCapture, ComposeEmptiesTheKanaOfAnEmptyNameAndHooksOncePerSource)
{
    QLineEdit name, first, second;
    first.setText(QStringLiteral("ｶﾅ"));
    ImeCompose(&name, &first);
    EXPECT_TRUE(first.text().isEmpty());
    EXPECT_TRUE(IsHooked(&name));

    // hooking again moves the readings to the new box; the old gets none
    ImeHook(&name, &second);
    ImeHook(&name, &second);
    compose(&name, {QStringLiteral("やま")}, QStringLiteral("山"));
    EXPECT_TRUE(first.text().isEmpty());
    EXPECT_EQ(second.text(), QStringLiteral("ﾔﾏ"));

    ImeUnhook(&name);
    EXPECT_FALSE(IsHooked(&name));
    compose(&name, {QStringLiteral("かわ")}, QStringLiteral("川"));
    EXPECT_EQ(name.text(), QStringLiteral("山川"));
    EXPECT_EQ(second.text(), QStringLiteral("ﾔﾏ"));
}

// The KanaTarget reads and writes readingCell through the lambdas. Each event is sent to both the
// grid and its cell editor, yet "いち" is added only once: "ﾀﾞｲ" becomes "ﾀﾞｲｲﾁ". Once the editor is
// deleted, a bare commit to the grid leaves the reading unchanged.
TEST(KanaCapture, EditorInsideAHookedGridFeedsItsReadingCellOnce)
{
    // a grid: the hooked widget is the grid, the composition reaches the cell
    // editor inside it, and the reading goes to the grid's own reading cell
    QWidget grid;
    auto* cellEditor = new QLineEdit(&grid);
    QString readingCell = QStringLiteral("ﾀﾞｲ");
    ImeHook(&grid, KanaTarget{[&] { return readingCell; }, [&](const QString& t) { readingCell = t; }});

    cellEditor->setText(QStringLiteral("第"));
    // the grid hands each event on to its cell editor: counted once
    for (QWidget* w : {static_cast<QWidget*>(&grid), static_cast<QWidget*>(cellEditor)})
        preedit(w, QStringLiteral("いち"));
    for (QWidget* w : {static_cast<QWidget*>(&grid), static_cast<QWidget*>(cellEditor)})
        preedit(w, QStringLiteral("一"));
    for (QWidget* w : {static_cast<QWidget*>(&grid), static_cast<QWidget*>(cellEditor)})
        commit(w, QStringLiteral("一"));
    EXPECT_EQ(cellEditor->text(), QStringLiteral("第一"));
    EXPECT_EQ(readingCell, QStringLiteral("ﾀﾞｲｲﾁ"));

    delete cellEditor;
    commit(&grid, QStringLiteral("二"));
    EXPECT_EQ(readingCell, QStringLiteral("ﾀﾞｲｲﾁ"));
}

// The test is whether every character has a one-byte code in code page 932. Empty text, ASCII and
// half-width katakana pass. Full-width characters and hiragana fail, and so does a character with
// no code at all.
TEST(KanaCapture, SingleByteTextIsJudgedByCodePage932)
{
    struct Case { QString text; bool single; };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("ABC 12"), true},
        {QStringLiteral("ﾔﾏﾀﾞ"), true},
        {QStringLiteral("ヤ"), false},
        {QStringLiteral("Aや"), false},
        {QStringLiteral("ＡＢ"), false},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), false},  // no code at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsSingleByteText(c.text), c.single);
    }
}

// The third lambda limits capture to column 0. A composition sent to a grid that is not yet
// editing opens its cell editor and reaches it, and the reading is counted once, "ﾔﾏ".
TEST(KanaCapture, TableGridOpensItsCellEditorOnTheFirstCompositionAndCountsItOnce)
{
    QTableWidget grid(2, 2);
    grid.show();
    grid.setCurrentCell(0, 0);
    QString readingCell;
    ImeHook(&grid, KanaTarget{[&] { return readingCell; }, [&](const QString& t) { readingCell = t; },
                              [&] { return grid.currentColumn() == 0; }});

    // typing into a grid not yet editing: the view opens the editor and
    // hands the composition on
    compose(&grid, {QStringLiteral("や"), QStringLiteral("やま")}, QStringLiteral("山"));
    // findChild returns the first QLineEdit under the grid, here the editor the view opened.
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("山"));
    EXPECT_EQ(readingCell, QStringLiteral("ﾔﾏ"));

    compose(editor, {QStringLiteral("かわ")}, QStringLiteral("川"));
    EXPECT_EQ(editor->text(), QStringLiteral("山川"));
    EXPECT_EQ(readingCell, QStringLiteral("ﾔﾏｶﾜ"));

    // another column is no name column: nothing is taken there
    grid.setCurrentCell(0, 1);
    compose(&grid, {QStringLiteral("うみ")}, QStringLiteral("海"));
    // Column 1 may get its own editor, so every editor child is searched for "海". The reading must
    // stay as it was.
    const auto editors = grid.findChildren<QLineEdit*>();
    EXPECT_TRUE(std::any_of(editors.begin(), editors.end(),
                            [](QLineEdit* e) { return e->text() == QStringLiteral("海"); }));
    EXPECT_EQ(readingCell, QStringLiteral("ﾔﾏｶﾜ"));
}
