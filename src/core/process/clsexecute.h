#pragma once
// Opens a document, or starts a program from a command line, the way the
// desktop's "open" does, and can wait until the started process has ended
// while the windows stay usable. Shows no message: the caller reports a false
// result.
#include <QString>
#include <QStringList>

class clsExecute {
public:
    clsExecute() = default;   // Class_Initialize
    ~clsExecute();            // Class_Terminate
    clsExecute(const clsExecute&) = delete;
    clsExecute& operator=(const clsExecute&) = delete;

    // strCommandLine: a document or a program, optionally followed by a blank
    // and the program's parameters. WindowStyle and lngOwnerhWnd are kept for
    // the callers' sake; the desktop places the new window itself. True when
    // a document was opened or a program started.
    bool ShellX(const QString& strCommandLine, int WindowStyle = 1, qintptr lngOwnerhWnd = 0, bool blnWait = false);

    // Ends a running wait (the teardown does the same).
    void Terminate() { blnTerminate = true; }

    // The program that opens documents with the desktop's registered viewer.
    static QString DocumentOpener() { return QStringLiteral("xdg-open"); }

private:
    // True when the file search finds the name; *path gets the file found.
    bool SearchExePath(const QString& strFile, QString* path = nullptr) const;
    bool blnTerminate = false;
};
