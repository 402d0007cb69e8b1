#pragma once
// Message boxes described by a prompt, the button set + icon + default
// button flags, and a title. Every box of the program goes through MsgBox so that
// tests can answer boxes and read what was shown.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QDialog;

namespace ui {

enum : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};

enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The title a box shows when the caller passes none (the program's name).
void setAppTitle(const QString& title);
QString appTitle();

// Shows a modal box and returns the button pressed (vbOK ...).
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

// A program with windows shows its boxes as dialogs: its main calls this
// once after creating the application. Without it (a program with no
// windows) a box is written to the error stream and takes its default
// answer, and the program links no widget library for it.
void showBoxesInDialogs();

// Who shows a box: returns the button pressed, 0 when closed otherwise.
using BoxDialog = int (*)(const QString& prompt, int buttons, const QString& title);
void setBoxDialog(BoxDialog show);

// The box MsgBox shows, not yet shown (for checks of its layout); exec()
// returns the button pressed.
std::unique_ptr<QDialog> newMsgBoxDialog(const QString& prompt, int buttons, const QString& title);

// A box's buttons in their order, each with its answer and its caption.
struct BoxButton {
    int result;
    QString text;
};
std::vector<BoxButton> boxButtons(int buttons);

// One box as it was shown.
struct MsgRecord {
    QString prompt;
    int buttons = 0;   // button set, icon and default flags as passed
    QString title;     // the title shown (the application title when none was passed)
    int answer = 0;
};

// Test hook: while alive, boxes are not shown; each is recorded and answered
// from the queue, or with the box's default button when the queue is empty.
class MsgBoxScript {
public:
    MsgBoxScript();
    ~MsgBoxScript();
    MsgBoxScript(const MsgBoxScript&) = delete;
    MsgBoxScript& operator=(const MsgBoxScript&) = delete;

    void answer(int button) { m_answers.push_back(button); }
    const std::vector<MsgRecord>& shown() const { return m_shown; }
    QStringList prompts() const;
    void clear() { m_shown.clear(); }
    // Called as each box is shown, before it is answered (tests look at the
    // state the program is in while a box waits).
    std::function<void(const MsgRecord&)> onShow;

private:
    friend int MsgBox(const QString&, int, const QString&);
    std::vector<int> m_answers;
    std::vector<MsgRecord> m_shown;
    MsgBoxScript* m_previous = nullptr;
};

// While one is alive, a box that asks nothing (OK only) does not wait yet:
// it answers OK at once and is shown when the outermost hold is released.
// A save holds its boxes so that none waits while the save keeps a
// transaction or a lock row that other terminals need. A box that asks a
// question is shown at once.
class MsgBoxHold {
public:
    MsgBoxHold();
    ~MsgBoxHold();
    MsgBoxHold(const MsgBoxHold&) = delete;
    MsgBoxHold& operator=(const MsgBoxHold&) = delete;
    // Shows the boxes held so far (by the outermost hold only) and holds no more.
    void release();

private:
    bool m_active = true;
};

// The button a box answers when closed with its default (first button unless a
// default flag says otherwise).
int defaultAnswer(int buttons);

} // namespace ui
