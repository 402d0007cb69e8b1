/*
 * Asks for one line of text. While an InputBoxScript lives, the newest one answers from its queue
 * and records the box instead of Qt's dialog being shown. Scripts stack, and each one puts back
 * the previous when destroyed.
 */
#include "platform/ui/inputbox.h"

#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QInputDialog>

namespace ui {

namespace {
InputBoxScript* g_script = nullptr;
}

InputBoxScript::InputBoxScript() : m_previous(g_script) { g_script = this; }
InputBoxScript::~InputBoxScript() { g_script = m_previous; }

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const QString shownTitle = title.isEmpty() ? appTitle() : title;
    if (g_script) {
        QString answer;
        if (!g_script->m_answers.empty()) {
            answer = g_script->m_answers.front();
            g_script->m_answers.erase(g_script->m_answers.begin());
        }
        g_script->m_shown.push_back({prompt, shownTitle, defaultText, answer});
        return answer;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), shownTitle, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    // A cancelled dialog gives the same empty text as an empty script queue.
    return ok ? text : QString();
}

} // namespace ui
