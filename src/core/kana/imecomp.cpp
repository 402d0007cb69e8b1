#include "core/kana/imecomp.h"

#include "platform/text/cp932.h"
#include "platform/text/widthconv.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <optional>
#include <vector>

namespace kana {

namespace {

struct Hook {
    QPointer<QWidget> source;
    KanaTarget target;
    QString reading;  // the last kana composition since the last commit
};

bool isIdeograph(char16_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || c == 0x3005 || c == 0x3006 || (c >= 0xD800 && c <= 0xDFFF);
}

// A composition that has not been converted yet: no ideograph in it.
bool isReading(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (isIdeograph(c.unicode()))
            return false;
    return true;
}

// The text of a text box; nothing for a widget that is none.
std::optional<QString> boxText(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    const QVariant v = w->inputMethodQuery(Qt::ImSurroundingText);
    if (v.isValid())
        return v.toString();
    return std::nullopt;
}

// The name a source holds: its own text, or that of the editor open in it.
std::optional<QString> sourceText(QWidget* source)
{
    if (auto t = boxText(source))
        return t;
    QWidget* focus = source->focusWidget();
    if (focus && focus != source && source->isAncestorOf(focus))
        return boxText(focus);
    return std::nullopt;
}

KanaTarget boxTarget(QLineEdit* box)
{
    QPointer<QLineEdit> p(box);
    return {[p] { return p ? p->text() : QString(); },
            [p](const QString& t) {
                if (p)
                    p->setText(t);
            }};
}

class Registry : public QObject {
public:
    static Registry& instance()
    {
        static Registry* r = [] {
            auto* reg = new Registry;
            if (QCoreApplication* app = QCoreApplication::instance())
                app->installEventFilter(reg);
            return reg;
        }();
        return *r;
    }

    Hook* find(QWidget* source)
    {
        for (Hook& h : m_hooks)
            if (h.source == source)
                return &h;
        return nullptr;
    }

    void hook(QWidget* source, KanaTarget target)
    {
        prune();
        if (Hook* h = find(source)) {
            h->target = std::move(target);
            return;
        }
        m_hooks.push_back({source, std::move(target), {}});
    }

    void unhook(QWidget* source)
    {
        std::erase_if(m_hooks, [source](const Hook& h) { return h.source == source || !h.source; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::InputMethod && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        if (m_hooks.empty() || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Only the text box counts: a grid hands its events on to the cell
        // editor, which would otherwise add them twice.
        const std::optional<QString> text = boxText(w);
        if (!text)
            return false;
        Hook* h = owning(w);
        if (!h || !h->target.get || !h->target.set)
            return false;
        if (h->target.active && !h->target.active()) {
            h->reading.clear();
            return false;
        }
        if (type == QEvent::InputMethod)
            composition(*h, w, static_cast<QInputMethodEvent*>(event));
        else if (type == QEvent::KeyPress)
            keyPress(*h, static_cast<QKeyEvent*>(event));
        else
            keyRelease(*h, *text, static_cast<QKeyEvent*>(event));
        return false;  // the box behaves exactly as without the hook
    }

private:
    void prune()
    {
        std::erase_if(m_hooks, [](const Hook& h) { return !h.source; });
    }

    Hook* owning(QWidget* w)
    {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (Hook* h = find(p))
                return h;
        return nullptr;
    }

    void composition(Hook& h, QWidget* w, QInputMethodEvent* ev)
    {
        const QString commit = ev->commitString();
        const QString preedit = ev->preeditString();
        if (commit.isEmpty()) {
            if (isReading(preedit))
                h.reading = preedit;
            else if (preedit.isEmpty())
                h.reading.clear();  // composition cancelled
            return;
        }
        QString reading = h.reading;
        // When only the first words of a composition are committed, the kana
        // still composing belongs to what follows.
        if (isReading(preedit)
            && widthconv::toKatakana(reading).endsWith(widthconv::toKatakana(preedit)))
            reading.chop(preedit.size());
        h.reading = isReading(preedit) ? preedit : QString();

        const QString add = ReadingOf(commit, reading);
        if (add.isEmpty())
            return;
        // Where the commit goes in: the caret before the event reaches the box.
        const int caret = w->inputMethodQuery(Qt::ImCursorPosition).toInt();
        const QString old = h.target.get();
        h.target.set(caret > 0 ? old + add : add + old);
    }

    void keyPress(Hook& h, QKeyEvent* ev)
    {
        if (ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return;
        const QString t = ev->text();
        if (t.isEmpty())
            return;
        for (QChar c : t)
            if (c.unicode() < 32 || c.unicode() == 0x7F)
                return;
        // Some input methods hand their kana over as keys: the reading is
        // kept in half-width kana like a composition's, and a text that has
        // no half-width form (kanji) gives none.
        const QString add = ReadingOf(t, t);
        if (IsSingleByteText(add))
            h.target.set(h.target.get() + add);
    }

    void keyRelease(Hook& h, const QString& text, QKeyEvent* ev)
    {
        if ((ev->key() == Qt::Key_Backspace || ev->key() == Qt::Key_Delete) && text.isEmpty())
            h.target.set(QString());
    }

    std::vector<Hook> m_hooks;
};

} // namespace

bool IsSingleByteText(const QString& text)
{
    for (QChar c : text) {
        const int code = cp932::code(c.unicode());
        if (code < 0 || code > 0xFF)
            return false;
    }
    return true;
}

QString ReadingOf(const QString& committed, const QString& reading)
{
    const QString narrow = widthconv::toNarrow(committed);
    if (IsSingleByteText(narrow))
        return narrow;
    return widthconv::toNarrow(widthconv::toKatakana(reading));
}

void ImeHook(QWidget* source, QLineEdit* kanaBox)
{
    ImeHook(source, boxTarget(kanaBox));
}

void ImeHook(QWidget* source, KanaTarget target)
{
    if (source)
        Registry::instance().hook(source, std::move(target));
}

void ImeUnhook(QWidget* source)
{
    Registry::instance().unhook(source);
}

bool IsHooked(QWidget* source)
{
    return source && Registry::instance().find(source) != nullptr;
}

void ImeCompose(QWidget* source, QLineEdit* kanaBox)
{
    ImeCompose(source, boxTarget(kanaBox));
}

void ImeCompose(QWidget* source, KanaTarget target)
{
    if (!source)
        return;
    auto setter = target.set;
    ImeHook(source, std::move(target));
    QCoreApplication::processEvents();
    const std::optional<QString> name = sourceText(source);
    if (name && name->isEmpty() && setter)
        setter(QString());
}

} // namespace kana
