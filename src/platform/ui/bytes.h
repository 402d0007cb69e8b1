#pragma once
// Widths of texts in CP932 bytes, for the byte maxima of text cells
// (counted by the code-page layer).
#include <QString>
#include <QValidator>

class QLineEdit;

namespace ui {

// Bytes the text takes in CP932 (a double-byte character counts 2).
int byteLen(const QString& text);

// The longest start of the text that fits in maxBytes; a double-byte
// character that would be split is left out.
QString cutBytes(const QString& text, int maxBytes);

// The longest start of the text within both maxima (0: no limit of that kind).
QString cutToFit(const QString& text, int maxBytes, int maxChars);

// Keeps an editor's text within a byte maximum and, where given, a character
// maximum: of what was typed, pasted or committed by the input method, only
// what still fits is taken; the text around it stays.
class ByteLimitValidator : public QValidator {
public:
    ByteLimitValidator(int maxBytes, QObject* parent, int maxChars = 0);
    State validate(QString& input, int& pos) const override;

private:
    bool fits(const QString& text) const;

    int m_max;
    int m_chars;
    mutable QString m_last;
};

// A text box that takes no more than maxBytes while the operator types.
void limitBytes(QLineEdit* box, int maxBytes);

} // namespace ui
