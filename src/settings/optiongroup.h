#pragma once
// A frame of option buttons whose stored code is the number of the chosen
// button (numbered from 1, left to right), as the settings windows keep
// their option columns.
#include <QGroupBox>
#include <QStringList>
#include <QVector>
#include <cstdint>

class QRadioButton;

class OptionGroup : public QGroupBox {
    Q_OBJECT
public:
    OptionGroup(const QString& caption, const QStringList& choices, QWidget* parent = nullptr);

    // Button n (1 to count()), null outside.
    QRadioButton* button(int n) const;
    int count() const { return int(m_buttons.size()); }
    // The number of the chosen button, 0 when none is chosen.
    int16_t code() const;
    // Chooses button n without raising clicked; a code without a button
    // leaves no button chosen and answers false.
    bool setCode(int code);

Q_SIGNALS:
    // The operator chose button n.
    void clicked(int n);

private:
    QVector<QRadioButton*> m_buttons;
};
