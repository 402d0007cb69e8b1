/*
 * Tests the version box and the help command. The version box's title, version, description lines
 * read from DiziRer5.ini, size and icon are checked; a single box is opened by mnuHelpAbout_Click
 * and closed by Esc, Return, Enter or OK; the box keeps its place in an MDI area; and it opens by
 * name through the forms service. The help command must pass the program folder's Help.pdf as a
 * single argument to the document opener found on PATH, or show a message when the file is
 * missing. ProgramFolder points gstrAppPath at a temporary folder for each test and restores it
 * afterwards.
 */
#include "shell/version/frmhelpabout.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/process/clsexecute.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"
#include "app/registerall.h"
#include "shell/Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder of its own for each test, with the DiziRer5.ini given.
class ProgramFolder {
public:
    // sub may be a nested path such as "Marlune 5/bin"; mkpath creates every level.
    explicit ProgramFolder(const QString& sub = QString(), const QString& ini = QString())
    {
        m_path = sub.isEmpty() ? m_dir.path() : m_dir.filePath(sub);
        QDir().mkpath(m_path);
        m_old = gstrAppPath;
        gstrAppPath = m_path;
        // A null ini writes no file at all, while an empty but non-null string writes an empty
        // file.
        if (!ini.isNull()) {
            QFile f(m_path + QStringLiteral("/DiziRer5.ini"));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(cp932::encode(ini));
        }
    }
    // Restores the earlier gstrAppPath; the temporary folder itself goes with m_dir.
    ~ProgramFolder() { gstrAppPath = m_old; }
    QString path() const { return m_path; }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_old;
};

void closeWithKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The box unloads through deferred deletion, so posted deletes are flushed for a QPointer to
    // read null on return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(VersionBox, ShowsTitleVersionAndTheDescriptionLines)
{
    struct Case { const char* what; QString ini; QString description; };
    // The first description line is fixed and Report1 to Report3 fill the next three by key
    // number, not by their order in the file, so an absent key leaves its line empty.
    const Case cases[] = {
        {"no keys: three empty lines", QString(), QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの説明\n\n\n\n")},
        {"only Report2: on the third line", QStringLiteral("[APP]\r\nReport2=第１回 記録会\r\n"),
         QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの説明\n\n第１回 記録会\n\n")},
        {"all three", QStringLiteral("[APP]\r\nReport3=C\r\nReport1=A\r\nReport2=B\r\n"),
         QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの説明\nA\nB\nC\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made inside the loop, so each case reads only its own ini.
        ProgramFolder folder(QString(), c.ini);
        frmHelpAbout box;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Marluneのﾊﾞｰｼﾞｮﾝ情報"));
        EXPECT_EQ(box.lblTitle->text(), QStringLiteral("Marlune"));
        EXPECT_EQ(box.lblVersion->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 5.0.9G"));
        EXPECT_EQ(box.lblDescription->text(), c.description);
        EXPECT_TRUE(box.lblDisclaimer->isHidden());
        // 5730 / 15 = 382 and 3555 / 15 = 237.
        EXPECT_EQ(box.size(), QSize(382, 237));  // 5730 x 3555 twips
        // The icon area shows the program's picture.
        ASSERT_FALSE(box.picIcon->pixmap().isNull());
        EXPECT_EQ(box.picIcon->pixmap().size(), box.picIcon->size());
    }
}

TEST(VersionBox, OneBoxAtATimeClosedByOkEnterOrEsc)
{
    ProgramFolder folder;
    // Key 0 stands for clicking OK instead of sending a key.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter), 0}) {
        SCOPED_TRACE(key);
        QPointer<frmHelpAbout> first = version::mnuHelpAbout_Click();
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isVisible());
        // A second click while the box is open returns that same box instead of making another.
        EXPECT_EQ(version::mnuHelpAbout_Click(), first.data()) << "the open box is shown again";
        if (key)
            closeWithKey(first, key);
        else {
            first->cmdOK->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(first.isNull()) << "closing unloads the box";
    }
}

TEST(VersionBox, StandsAtItsPlaceInsideTheMainWindow)
{
    ProgramFolder folder;
    QMdiArea area;
    area.resize(1024, 768);
    area.show();
    auto* box = new frmHelpAbout;
    QMdiSubWindow* frame = area.addSubWindow(box);
    frame->show();
    // 2340 / 15 = 156 and 1935 / 15 = 129.
    EXPECT_EQ(frame->pos(), QPoint(156, 129));  // 2340, 1935 twips
    EXPECT_EQ(box->size(), QSize(382, 237));
}

TEST(VersionBox, OpensByNameThroughTheWindowService)
{
    ProgramFolder folder;
    version::registerForms();
    QPointer<QWidget> box = forms::showForm(QStringLiteral("frmHelpAbout"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(qobject_cast<frmHelpAbout*>(box));
    // showForm and mnuHelpAbout_Click must hand back one shared instance.
    EXPECT_EQ(forms::showForm(QStringLiteral("frmHelpAbout")), box.data());
    EXPECT_EQ(version::mnuHelpAbout_Click(), box.data());
    EXPECT_TRUE(forms::isRegistered(QStringLiteral("HelpContents")));
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    forms::unregisterForm(QStringLiteral("frmHelpAbout"));
    forms::unregisterForm(QStringLiteral("HelpContents"));
}

TEST(HelpCommand, OpensHelpPdfOfTheProgramFolderAsOneArgument)
{
    // The space in the folder name tests that the path reaches the opener as one argument.
    ProgramFolder folder(QStringLiteral("Marlune 5/bin"));
    QFile(folder.path() + QStringLiteral("/Help.pdf")).open(QIODevice::WriteOnly);
    // a stand-in for the desktop's opener, first on PATH
    const QString bin = folder.root() + QStringLiteral("/fakebin");
    QDir().mkpath(bin);
    const QString log = folder.root() + QStringLiteral("/opened.txt");
    {
        QFile f(bin + QLatin1Char('/') + clsExecute::DocumentOpener());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes each argument in brackets on its own line, so a single bracketed line
        // proves a single argument.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> \"" + log.toUtf8() + "\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    // Prepended so this script is found before any real opener.
    qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);

    ui::MsgBoxScript boxes;
    version::mnuHelpContents_Click();
    EXPECT_TRUE(boxes.shown().empty());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QLatin1Char('[') + folder.path() + QStringLiteral("/Help.pdf]\n"));

    // without the file nothing can show it: the operator is told
    QFile::remove(folder.path() + QStringLiteral("/Help.pdf"));
    version::mnuHelpContents_Click();
    // PATH is restored before the assertions below, so a failing ASSERT there does not leave it
    // altered.
    qputenv("PATH", oldPath);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("このヘルプファイルの閲覧にはPDFを表示できるソフトウェアが必要となります。\r\n"
                             "お客様のＰＣ環境内に起動が行えるソフトウェアがインストールされておりません。\r\n"
                             "詳しくは管理者にお問い合わせください。"));
    EXPECT_EQ(boxes.shown()[0].buttons, ui::vbInformation);
    EXPECT_EQ(boxes.shown()[0].title, ui::appTitle());
}

// Start-up registers the shell's own windows before the main window is made.
TEST(VersionBox, StartUpRegistersTheBoxAndTheHelpCommand)
{
    // Unregistering first means the registrations seen come from subRegisterForms alone.
    forms::unregisterForm(QStringLiteral("frmHelpAbout"));
    forms::unregisterForm(QStringLiteral("HelpContents"));
    subRegisterForms();
    EXPECT_TRUE(forms::isRegistered(QStringLiteral("frmHelpAbout")));
    EXPECT_TRUE(forms::isRegistered(QStringLiteral("HelpContents")));
    forms::unregisterForm(QStringLiteral("frmHelpAbout"));
    forms::unregisterForm(QStringLiteral("HelpContents"));
}
