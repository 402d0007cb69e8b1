#pragma once
// Fills a name's kana box as a by-product of typing the name. The input
// method hands over no reading of what it commits, so the reading is taken
// from the composition while it is still kana: when the name is committed in
// kanji, the last kana composition is its reading. Committed katakana, letters
// and digits are used as they are. The reading goes into the kana box in
// half-width katakana; the kana box itself stays editable.
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace kana {

// Where readings go: a box, or any text the caller keeps (a grid's reading
// cell, a hidden work box).
struct KanaTarget {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
    // When given, readings are taken only while it answers true (a grid:
    // while a name column is current).
    std::function<bool()> active;
};

// True when every character takes one byte in code page 932; true for "".
bool IsSingleByteText(const QString& text);

// The reading a commit adds: the committed text itself when its half-width
// form is all single-byte, else the reading; in half-width katakana.
QString ReadingOf(const QString& committed, const QString& reading);

// From now on, names typed into source (a text box, or a grid whose cell
// editor opens inside it) add their readings to the kana box: appended when
// typed after the start of the name, put in front when typed at its start.
// Plain characters typed without composing are added as they are, and
// Backspace or Delete that empties the name empties the kana box. Hooking the
// same source again replaces its target; the hook ends with ImeUnhook or with
// the source.
void ImeHook(QWidget* source, QLineEdit* kanaBox);
void ImeHook(QWidget* source, KanaTarget target);
void ImeUnhook(QWidget* source);
bool IsHooked(QWidget* source);

// The call of the editors after a key in a name: hooks the source when it is
// not yet, lets pending events run, and empties the kana box when the name is
// empty. The hook stays, since compositions arrive after the key.
void ImeCompose(QWidget* source, QLineEdit* kanaBox);
void ImeCompose(QWidget* source, KanaTarget target);

} // namespace kana
