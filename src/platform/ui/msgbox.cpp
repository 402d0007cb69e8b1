#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {
QString g_appTitle = QStringLiteral("Marlune");
MsgBoxScript* g_script = nullptr;

struct HeldBox { QString prompt; int buttons; QString title; };
int g_holds = 0;
std::vector<HeldBox> g_held;

struct ButtonDef { int result; QString text; QMessageBox::ButtonRole role; };

std::vector<ButtonDef> buttonsOf(int set)
{
    const ButtonDef ok{vbOK, QStringLiteral("OK"), QMessageBox::AcceptRole};
    const ButtonDef cancel{vbCancel, QStringLiteral("キャンセル"), QMessageBox::RejectRole};
    const ButtonDef abort{vbAbort, QStringLiteral("中止(&A)"), QMessageBox::RejectRole};
    const ButtonDef retry{vbRetry, QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole};
    const ButtonDef ignore{vbIgnore, QStringLiteral("無視(&I)"), QMessageBox::AcceptRole};
    const ButtonDef yes{vbYes, QStringLiteral("はい(&Y)"), QMessageBox::YesRole};
    const ButtonDef no{vbNo, QStringLiteral("いいえ(&N)"), QMessageBox::NoRole};
    switch (set & 7) {
    case vbOKCancel: return {ok, cancel};
    case vbAbortRetryIgnore: return {abort, retry, ignore};
    case vbYesNoCancel: return {yes, no, cancel};
    case vbYesNo: return {yes, no};
    case vbRetryCancel: return {retry, cancel};
    default: return {ok};
    }
}
} // namespace

void setAppTitle(const QString& title) { g_appTitle = title; }
QString appTitle() { return g_appTitle; }

int defaultAnswer(int buttons)
{
    const auto defs = buttonsOf(buttons);
    std::size_t index = 0;
    if (buttons & vbDefaultButton3) index = 2;
    else if (buttons & vbDefaultButton2) index = 1;
    if (index >= defs.size()) index = 0;
    return defs[index].result;
}

QStringList MsgBoxScript::prompts() const
{
    QStringList out;
    for (const auto& r : m_shown) out << r.prompt;
    return out;
}

MsgBoxScript::MsgBoxScript() : m_previous(g_script) { g_script = this; }
MsgBoxScript::~MsgBoxScript() { g_script = m_previous; }

MsgBoxHold::MsgBoxHold() { ++g_holds; }
MsgBoxHold::~MsgBoxHold() { release(); }

void MsgBoxHold::release()
{
    if (!m_active)
        return;
    m_active = false;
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

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(shownTitle);
    // The original's prompts break lines with a lone carriage return.
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    box.setText(text);
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const auto defs = buttonsOf(buttons);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const auto& d : defs)
        made.emplace_back(box.addButton(d.text, d.role), d.result);
    const int def = defaultAnswer(buttons);
    for (auto& [b, r] : made) {
        if (r == def) box.setDefaultButton(static_cast<QPushButton*>(b));
        if (r == vbCancel || (defs.size() == 1 && r == vbOK)) box.setEscapeButton(b);
    }
    box.exec();
    for (auto& [b, r] : made)
        if (box.clickedButton() == b) return r;
    return def;
}

} // namespace ui
