/*
 * Starts the program: it makes the application and sets the title, version and path globals. It
 * loads the platform's Japanese translations, refuses a second copy through the instance lock,
 * sweeps leftovers, shows the splash, registers the windows and then hands control to the main
 * window's event loop. Any exception thrown before the loop starts ends in an error box and exit
 * code 1.
 */
#include "shell/Main.h"

#include "core/app/appstate.h"
#include "core/text/errbox.h"
#include "platform/ui/msgbox.h"
#include "shell/meetfiles.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

bool funSplashCheck(startup::InstanceLock& lock, const QString& folder)
{
    if (lock.acquire(folder))
        return true;
    ui::MsgBox(QStringLiteral("このシステムは２重起動できません。"), ui::vbOKOnly | ui::vbExclamation, ui::appTitle());
    return false;
}

int Main(int argc, char** argv, void (*registerAll)())
{
    QApplication app(argc, argv);
    ui::showBoxesInDialogs();
    gstrTitle = QStringLiteral("Marlune");
    gsngVersion = 5.0f;
    gstrAppPath = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    ui::setAppTitle(gstrTitle);
    QApplication::setApplicationName(gstrTitle);
    applyProgramIcon();
    // The platform's own dialogs (input box, file and printer choosers) speak
    // the operator's language too.
    static QTranslator qtJapanese;
    // When the translation file does not load, the platform dialogs keep their default language
    // and start-up goes on.
    if (qtJapanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtJapanese);

    // Lives as long as the process: the lock goes with it.
    static startup::InstanceLock lock;
    try {
        // A refused lock returns 0 before anything is swept or shown.
        if (!funSplashCheck(lock, startup::funRuntimeFolder()))
            return 0;
        // what a program of this computer left when it stopped mid-run
        meetfiles::subSweepAtStart();
        auto* splash = new frmSplash();
        splash->showPainted();
        startup::subSplashWait();

        // Registration comes after the splash is painted and before frmMain is made, so every
        // window is known by name before the main window exists.
        if (registerAll)
            registerAll();
        auto* main = new frmMain();
        // Closing the main window deletes it.
        main->setAttribute(Qt::WA_DeleteOnClose, true);
        main->MDIForm_Initialize();
        splash->close();
        delete splash;
        main->show();
        return app.exec();
    } catch (const std::exception& ex) {
        const vb::Error err = ErrOf(ex);
        ShowErrBox(QStringLiteral("Main"), err.number(), err.description(), err.source());
        return 1;
    }
}
