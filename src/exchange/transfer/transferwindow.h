#pragma once
// What the two windows of the diskette transfer share: the folder frame, the
// white status lines and the bar a run reports to, the 実行 and 終了 buttons
// with their keys (F5 runs or stops a run, F10 closes, Escape does nothing),
// and a run that locks the window until it ends.
#include "core/app/childform.h"
#include "exchange/transfer/progress.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace exchange {

QFont transferFont(double points, bool bold = false);
// A text shown in a status line, padded or cut to 25 bytes.
QString transferStatusText(const QString& text);

class TransferWindow : public QWidget, public IChildForm, protected transfer::Progress {
public:
    QGroupBox* Frame1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtFolder = nullptr;   // the folder of the first diskette
    QPushButton* cmdFolder = nullptr; // chooses it
    QListWidget* File1 = nullptr;     // lists the chosen folder
    QCheckBox* Check1 = nullptr;      // the window's one option
    QLabel* Label3 = nullptr;         // which diskette, which step
    QLabel* Label4 = nullptr;         // which record, swimmer, event or table
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command5 = nullptr;  // 実行(F5); 中止 while a run works
    QPushButton* Command10 = nullptr; // 終了(F10)

    void Command10_Click();
    bool running() const { return m_running; }
    // Asks a working run to stop (the 中止 button).
    void requestStop() { m_stop = true; }

protected:
    // A fixed dialog of the given outer height in twips (both are 5790 wide).
    TransferWindow(const char* name, const char* caption, int heightTwips, QWidget* parent);

    // The frame with the folder line, its 参照... button (which asks with
    // `prompt`) and the list of the folder, at `top` and `height` twips.
    void buildFolderFrame(const QString& title, const QString& label, const QString& prompt, int top, int height,
                          int listHeight);
    // The two status lines at `top` and the bar under them.
    void buildStatusLines(int top);
    // 実行 and 終了 at `top`, with their keys.
    void buildButtons(int top);
    // Shows the folder in the folder line and lists what it holds.
    void listFolder(const QString& folder);

    // Where 参照... starts, and what a choice sets.
    virtual QString pickStart() const = 0;
    virtual void folderPicked(const QString& folder) = 0;
    virtual void startRun() = 0;

    // Runs `work` with the window locked (the run button stops it, nothing
    // else answers) and the status lines blank after it.
    template <class Work>
    auto lockedRun(Work work)
    {
        beginRun();
        const auto end = work();
        endRun();
        return end;
    }

    void closeEvent(QCloseEvent* event) override;
    void status(const QString& text) override;
    void count(const QString& text) override;
    void bar(int value, int maximum) override;
    bool stopRequested() override;

private:
    void beginRun();
    void endRun();

    bool m_running = false;
    bool m_stop = false;
};

} // namespace exchange
