/*
 * Builds a frame of radio buttons numbered from 1 and converts between the checked button and that
 * number. Every button joins one button group whose id is its number, so the clicked signal passes
 * on the same number that code() reports and setCode() takes.
 */
#include "settings/optiongroup.h"

#include "platform/ui/twips.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>

OptionGroup::OptionGroup(const QString& caption, const QStringList& choices, QWidget* parent)
    : QGroupBox(caption, parent)
{
    // The buttons stand left to right in twips, each as wide as its caption.
    auto* group = new QButtonGroup(this);
    // Buttons start 135 twips in and stand 90 twips apart; captions 600 and 800 twips wide put the
    // second button at 135 + 600 + 90 = 825.
    int x = 135;
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QRadioButton(choices[i], this);
        const int w = ui::pixelsToTwips(b->sizeHint().width());
        ui::placeTwips(b, x, 300, w, 300);
        x += w + 90;
        // The id i + 1 keeps the signal's number equal to the button's place in m_buttons plus
        // one.
        group->addButton(b, i + 1);
        m_buttons.push_back(b);
    }
    connect(group, &QButtonGroup::idClicked, this, &OptionGroup::clicked);
}

QRadioButton* OptionGroup::button(int n) const
{
    return n >= 1 && n <= m_buttons.size() ? m_buttons[n - 1] : nullptr;
}

int16_t OptionGroup::code() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return int16_t(i + 1);
    return 0;
}

bool OptionGroup::setCode(int code)
{
    QRadioButton* b = button(code);
    if (!b) {
        // An exclusive group keeps one button checked; lift that for a moment.
        for (QRadioButton* other : m_buttons) {
            if (auto* g = other->group()) {
                g->setExclusive(false);
                other->setChecked(false);
                g->setExclusive(true);
            }
        }
        return false;
    }
    // The button's signals are blocked while it is checked, so setting a stored code is not taken
    // as the operator's choice.
    const QSignalBlocker block(b);
    b->setChecked(true);
    return true;
}
