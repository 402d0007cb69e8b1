/*
 * Sends every message box through MsgBox. While a MsgBoxHold lives, OK-only boxes wait. Otherwise
 * a live MsgBoxScript answers and records the box, else the installed dialog function shows it,
 * else it goes to stderr. Titles default to a settable application title. Button sets and default
 * answers come from the low bits and default flags of the buttons value. Script, holds and dialog
 * are file-wide globals shared by all callers.
 */
#include "platform/ui/msgbox.h"

#include <cstdio>

namespace ui {

namespace {
QString g_appTitle = QStringLiteral("Marlune");
MsgBoxScript* g_script = nullptr;

struct HeldBox { QString prompt; int buttons; QString title; };
int g_holds = 0;
std::vector<HeldBox> g_held;

BoxDialog g_dialog = nullptr;
} // namespace

std::vector<BoxButton> boxButtons(int set)
{
    const BoxButton ok{vbOK, QStringLiteral("OK")};
    const BoxButton cancel{vbCancel, QStringLiteral("キャンセル")};
    const BoxButton abort{vbAbort, QStringLiteral("中止(&A)")};
    const BoxButton retry{vbRetry, QStringLiteral("再試行(&R)")};
    const BoxButton ignore{vbIgnore, QStringLiteral("無視(&I)")};
    const BoxButton yes{vbYes, QStringLiteral("はい(&Y)")};
    const BoxButton no{vbNo, QStringLiteral("いいえ(&N)")};
    // Only the low three bits choose the set; icon and default flags are ignored. Example: vbYesNo
    // | vbQuestion = 36, 36 & 7 = 4, so Yes and No.
    switch (set & 7) {
    case vbOKCancel: return {ok, cancel};
    case vbAbortRetryIgnore: return {abort, retry, ignore};
    case vbYesNoCancel: return {yes, no, cancel};
    case vbYesNo: return {yes, no};
    case vbRetryCancel: return {retry, cancel};
    default: return {ok};
    }
}

void setBoxDialog(BoxDialog show) { g_dialog = show; }

void setAppTitle(const QString& title) { g_appTitle = title; }
QString appTitle() { return g_appTitle; }

int defaultAnswer(int buttons)
{
    const auto defs = boxButtons(buttons);
    std::size_t index = 0;
    if (buttons & vbDefaultButton3) index = 2;
    else if (buttons & vbDefaultButton2) index = 1;
    // Example: vbYesNo | vbDefaultButton2 answers vbNo; vbDefaultButton3 on a two-button set falls
    // back to the first button.
    if (index >= defs.size()) index = 0;
    return defs[index].result;
}

QStringList MsgBoxScript::prompts() const
{
    QStringList out;
    for (const auto& r : m_shown) out << r.prompt;
    return out;
}

// The newest script takes over, and the previous one returns when it ends.
MsgBoxScript::MsgBoxScript() : m_previous(g_script) { g_script = this; }
MsgBoxScript::~MsgBoxScript() { g_script = m_previous; }

MsgBoxHold::MsgBoxHold() { ++g_holds; }
MsgBoxHold::~MsgBoxHold() { release(); }

void MsgBoxHold::release()
{
    if (!m_active)
        return;
    m_active = false;
    // Only the release that brings the count to zero shows the held boxes.
    if (--g_holds > 0)
        return;
    // Boxes shown now may start another save that holds its own.
    std::vector<HeldBox> held;
    held.swap(g_held);
    for (const HeldBox& b : held)
        MsgBox(b.prompt, b.buttons, b.title);
}

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    // Only OK-only boxes are held; a box with a question is answered at once.
    if (g_holds > 0 && (buttons & 7) == vbOKOnly) {
        g_held.push_back({prompt, buttons, title});
        return vbOK;
    }
    const QString shownTitle = title.isEmpty() ? g_appTitle : title;
    if (g_script) {
        int answer = defaultAnswer(buttons);
        if (!g_script->m_answers.empty()) {
            answer = g_script->m_answers.front();
            g_script->m_answers.erase(g_script->m_answers.begin());
        }
        g_script->m_shown.push_back({prompt, buttons, shownTitle, answer});
        if (g_script->onShow)
            g_script->onShow(g_script->m_shown.back());
        return answer;
    }

    if (!g_dialog) {
        // A program without windows: the box goes to the error stream and
        // takes its default answer.
        std::fprintf(stderr, "%s: %s\n", qPrintable(shownTitle), qPrintable(prompt));
        return defaultAnswer(buttons);
    }
    const int answer = g_dialog(prompt, buttons, shownTitle);
    // A dialog closed without a button (0) counts as the default button.
    return answer ? answer : defaultAnswer(buttons);
}

} // namespace ui

