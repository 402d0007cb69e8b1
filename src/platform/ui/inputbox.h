#pragma once
// The input box (prompt, title, default text): one entry so
// that tests can answer it and read what was asked. In the program it is
// Qt's input dialog.
#include <QString>
#include <vector>

namespace ui {

// The text typed; an empty text when the operator cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

struct InputRecord {
    QString prompt;
    QString title;     // the title shown (the application title when none was passed)
    QString defaultText;
    QString answer;
};

// Test hook: while alive, no dialog is shown; each box is recorded and
// answered from the queue (an empty queue cancels).
class InputBoxScript {
public:
    InputBoxScript();
    ~InputBoxScript();
    InputBoxScript(const InputBoxScript&) = delete;
    InputBoxScript& operator=(const InputBoxScript&) = delete;

    void answer(const QString& text) { m_answers.push_back(text); }
    const std::vector<InputRecord>& shown() const { return m_shown; }

private:
    friend QString InputBox(const QString&, const QString&, const QString&);
    std::vector<QString> m_answers;
    std::vector<InputRecord> m_shown;
    InputBoxScript* m_previous = nullptr;
};

} // namespace ui
