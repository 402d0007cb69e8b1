#pragma once
// Half-width / full-width mapping of the Japanese locale, and the
// hiragana / katakana mapping.
#include <QString>

namespace widthconv {

// Full-width Latin letters, digits, signs and the ideographic blank become
// ASCII; full-width katakana and Japanese punctuation become half-width, a
// voiced or semi-voiced katakana becoming the base and "ﾞ" or "ﾟ". Hiragana
// and kanji stay.
QString toNarrow(const QString& text);

// The reverse: ASCII and half-width katakana become full-width; a half-width
// base followed by "ﾞ" or "ﾟ" becomes one voiced or semi-voiced katakana.
QString toWide(const QString& text);

QString toKatakana(const QString& text);
QString toHiragana(const QString& text);

} // namespace widthconv
