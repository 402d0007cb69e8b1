#pragma once
// A masked edit box: "#" a digit position, other mask characters fixed; an
// unfilled position shows the prompt character, and Text() reads the box as
// shown ("____/__/__" for an empty date box).
#include <QLineEdit>

namespace ui {

class MaskedBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedBox(const QString& mask, QChar prompt = QLatin1Char('_'), QWidget* parent = nullptr);

    QString Mask() const { return m_mask; }
    // The text with prompt characters where nothing was typed.
    QString Text() const;
    // Sets the text; an empty text shows the bare mask.
    void SetText(const QString& text);
    // True when no digit position is filled.
    bool IsBlank() const;

protected:
    // A click into a blank box puts the cursor at its first position, where
    // typing starts filling it; a filled box takes the cursor where clicked.
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString m_mask;
    QChar m_prompt;
};

} // namespace ui
