#include "platform/ui/fkeys.h"

#include "platform/ui/grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace ui {

int functionKeyOfCaption(const QString& caption)
{
    static const QRegularExpression re(QStringLiteral("(?:^|[^A-Za-z0-9Ａ-Ｚａ-ｚ０-９])[FＦ]([0-9０-９]{1,2})(?![0-9０-９])"));
    const auto m = re.match(caption);
    if (!m.hasMatch()) return 0;
    int n = 0;
    for (QChar ch : m.captured(1)) {
        const ushort u = ch.unicode();
        n = n * 10 + (u >= 0xFF10 ? u - 0xFF10 : u - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

QAbstractButton* functionKeyButton(QWidget* window, int qtKey)
{
    if (!window || qtKey < Qt::Key_F1 || qtKey > Qt::Key_F12) return nullptr;
    const int n = qtKey - Qt::Key_F1 + 1;
    const auto buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons)
        if (functionKeyOfCaption(b->text()) == n && b->isEnabled() && b->isVisibleTo(window)) return b;
    return nullptr;
}

bool pressFunctionKey(QWidget* window, int qtKey)
{
    QAbstractButton* b = functionKeyButton(window, qtKey);
    if (!b) return false;
    if (!Grid::commitOpenEditors(window)) return true;  // the key is taken: its command stops
    b->click();
    return true;
}

namespace {

class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
        : QObject(window), m_window(window), m_handler(std::move(handler))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType() || !m_window) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w != m_window && !m_window->isAncestorOf(w)) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        // A key the controls leave travels up to their parents as the same
        // event; the window sees it once. Events made by code carry no time:
        // give them one so that each is told apart.
        static quint64 made = quint64(1) << 62;
        if (ke->timestamp() == 0) ke->setTimestamp(++made);
        if (ke == m_last && ke->timestamp() == m_lastTime && m_lastReceiver && w->isAncestorOf(m_lastReceiver))
            return false;
        m_last = ke;
        m_lastTime = ke->timestamp();
        m_lastReceiver = w;
        if (!Grid::keyMayCommand(ke, m_window)) return true;
        // A command may close the control the key was typed in (a cell
        // editor): a key whose receiver is gone goes nowhere.
        const QPointer<QObject> receiver(o);
        const bool taken = m_handler(ke);
        return taken || !receiver;
    }

private:
    QPointer<QWidget> m_window;
    std::function<bool(QKeyEvent*)> m_handler;
    const QKeyEvent* m_last = nullptr;
    quint64 m_lastTime = 0;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace

QObject* installKeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
{
    return new KeyPreview(window, std::move(handler));
}

QObject* installFunctionKeys(QWidget* window)
{
    return installKeyPreview(window, [window](QKeyEvent* e) {
        if (e->key() < Qt::Key_F1 || e->key() > Qt::Key_F10 || e->isAutoRepeat()) return false;
        return pressFunctionKey(window, e->key());
    });
}

} // namespace ui
