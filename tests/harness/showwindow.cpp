// Shows one window of the program on a real display over the sample meet,
// for looking at it (screenshots under Xvfb and a window manager); not a test.
//   showwindow <window name>... [seconds]
// ("MsgBox" shows two message boxes one after the other.)
// The window is opened through the main window as the menus open it; the
// program ends after the given seconds (default 30).
#include "core/app/forms.h"
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "app/registerall.h"
#include "shell/Main.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::showBoxesInDialogs();
    if (argc < 2) {
        std::fprintf(stderr, "usage: showwindow <window name> [seconds]\n");
        return 2;
    }
    applyProgramIcon();
    TempMeet meet;
    if (!meet.ok())
        return 1;
    samplemeet::Options small;
    small.swimmers = 200;
    samplemeet::fill(samplemeet::build(small));
    // As the program opens a meet: with its lock table, so that saves work.
    subMakeAccessTable();
    subRegisterForms();
    frmMain main;
    main.MDIForm_Initialize();
    main.show();
    main.GetMenuSet(true);
    forms::closeForm(main.initForm());
    for (int i = 1; i < argc - (argc > 2 ? 1 : 0); ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        // "MsgBox": a narrow box with a long title, then the delete question.
        if (name == QLatin1String("MsgBox")) {
            QTimer::singleShot(500, &main, [] {
                ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("タイム入力チェック"));
                ui::MsgBox(QStringLiteral("大会№01[第50回サンプル水泳競技大会                              ]\n\n"
                                          "この大会を削除します。この処理を行うとこの大会データは全てなくなります。\n"
                                          "バックアップを取ってから実行してください。\n\nよろしいですか？\n"),
                           ui::vbOKCancel, QStringLiteral("Information"));
            });
            continue;
        }
        forms::showForm(name, forms::Show::Front);
    }
    // Closing at the end asks nothing: every box is answered with its default.
    QTimer::singleShot(1000 * (argc > 2 ? QString::fromLocal8Bit(argv[argc - 1]).toInt() : 30), &app, [&app] {
        new ui::MsgBoxScript;
        app.quit();
    });
    return app.exec();
}
