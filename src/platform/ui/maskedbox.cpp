/*
 * A line edit that translates a "#" digit mask into Qt's input mask. It reads the box back as
 * displayed, prompt characters included, and judges blankness from the "#" positions.
 */
#include "platform/ui/maskedbox.h"

namespace ui {

MaskedBox::MaskedBox(const QString& mask, QChar prompt, QWidget* parent)
    : QLineEdit(parent), m_mask(mask), m_prompt(prompt)
{
    QString qtMask;
    for (QChar c : mask) {
        // "#" becomes Qt's digit character 9.
        if (c == QLatin1Char('#'))
            qtMask += QLatin1Char('9');
        else {
            // Qt's mask metacharacters stand for themselves only when escaped.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c))
                qtMask += QLatin1Char('\\');
            qtMask += c;
        }
    }
    // The part after ";" sets the character Qt shows in unfilled positions.
    setInputMask(qtMask + QLatin1Char(';') + prompt);
}

QString MaskedBox::Text() const
{
    return displayText();
}

void MaskedBox::SetText(const QString& text)
{
    setText(text);
}

void MaskedBox::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (IsBlank())
        setCursorPosition(0);
}

bool MaskedBox::IsBlank() const
{
    const QString shown = displayText();
    // Escapes add no displayed characters, so mask and shown text line up position by position.
    for (qsizetype i = 0; i < m_mask.size() && i < shown.size(); ++i)
        if (m_mask[i] == QLatin1Char('#') && shown[i] != m_prompt)
            return false;
    return true;
}

} // namespace ui
