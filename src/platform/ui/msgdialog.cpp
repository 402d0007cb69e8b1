// The box MsgBox shows in a program with windows. It lives apart from
// MsgBox so that a program without windows (a benchmark, a fuzz target)
// links no widget library.
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

// The box: icon and prompt above, the buttons centred below. It is as wide
// as its longest line and its title, so that neither is cut nor wrapped,
// unless that would pass the screen's width.
class MsgDialog : public QDialog {
public:
    MsgDialog(const QString& prompt, int buttons, const QString& title, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    {
        setObjectName(QStringLiteral("MsgBox"));
        setWindowTitle(title);
        // The program's prompts may break lines with a lone carriage return.
        QString text = prompt;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));

        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        QStyle::StandardPixmap sp = QStyle::SP_CustomBase;
        switch (buttons & 0x70) {
        case vbCritical: sp = QStyle::SP_MessageBoxCritical; break;
        case vbQuestion: sp = QStyle::SP_MessageBoxQuestion; break;
        case vbExclamation: sp = QStyle::SP_MessageBoxWarning; break;
        case vbInformation: sp = QStyle::SP_MessageBoxInformation; break;
        default: break;
        }
        if (sp != QStyle::SP_CustomBase) {
            const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            icon->setPixmap(style()->standardIcon(sp, nullptr, this).pixmap(size, size));
            icon->setAlignment(Qt::AlignTop);
        } else {
            icon->hide();
        }
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("prompt"));
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

        auto* top = new QHBoxLayout;
        top->setSpacing(16);
        top->addWidget(icon, 0, Qt::AlignTop);
        top->addWidget(label, 1);
        auto* row = new QHBoxLayout;
        row->addStretch();
        const auto defs = boxButtons(buttons);
        const int def = defaultAnswer(buttons);
        for (const auto& d : defs) {
            auto* b = new QPushButton(d.text, this);
            b->setMinimumWidth(90);
            const int result = d.result;
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
            if (result == def) {
                b->setDefault(true);
                b->setFocus();
            }
            if (d.result == vbCancel || (defs.size() == 1 && d.result == vbOK))
                m_escape = d.result;
            const qsizetype amp = d.text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < d.text.size())
                m_letters.push_back({d.text[amp + 1].toUpper(), result});
            row->addWidget(b);
        }
        row->addStretch();
        auto* all = new QVBoxLayout(this);
        all->setContentsMargins(18, 16, 18, 12);
        all->setSpacing(16);
        all->addLayout(top);
        all->addLayout(row);

        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const int cap = screen ? screen->availableGeometry().width() * 9 / 10 : 1200;
        const int room = cap - (sizeHint().width() - label->sizeHint().width());
        if (label->sizeHint().width() > room) {
            label->setWordWrap(true);
            label->setFixedSize(room, label->heightForWidth(room));
        }
        // The window manager's title bar: its font is larger and bold, and
        // its buttons take room beside the title.
        QFont titleFont = font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
        const int titleNeed = QFontMetrics(titleFont).horizontalAdvance(title) + 120;
        const int width = std::min(cap, std::max(sizeHint().width(), titleNeed));
        // A box of one size that ends under its buttons: the window manager
        // then draws no resize handle below them.
        setFixedSize(width, all->totalSizeHint().height());
    }

    QLabel* label = nullptr;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The operator answers with the keyboard too: the box takes the
        // focus from the window that raised it, under any window manager.
        activateWindow();
        raise();
    }

    // As the desktop's own boxes do, the underlined letter alone answers.
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::AltModifier)) == 0 &&
            e->text().size() == 1) {
            const QChar c = e->text()[0].toUpper();
            for (const auto& [letter, result] : m_letters)
                if (letter == c) {
                    done(result);
                    return;
                }
        }
        QDialog::keyPressEvent(e);
    }

    void reject() override
    {
        // Without a cancelling button the box can only be answered.
        if (m_escape)
            done(m_escape);
    }

private:
    int m_escape = 0;
    std::vector<std::pair<QChar, int>> m_letters;
};

} // namespace

std::unique_ptr<QDialog> newMsgBoxDialog(const QString& prompt, int buttons, const QString& title)
{
    return std::make_unique<MsgDialog>(prompt, buttons, title.isEmpty() ? appTitle() : title,
                                       QApplication::activeWindow());
}

void showBoxesInDialogs()
{
    setBoxDialog([](const QString& prompt, int buttons, const QString& title) {
        return newMsgBoxDialog(prompt, buttons, title)->exec();
    });
}

} // namespace ui
