/*
 * Tests the numeric conversions ToInteger, ToLong and ToSingle, the MakeMessage template filler,
 * CenterForm's window placement and the error-box helpers built on vb::Error. ui::MsgBoxScript
 * records each box shown, so the error test can read every prompt, button flag and title.
 */
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "platform/ui/msgbox.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(NumConv, ToIntegerAndToLong)
{
    struct Case {
        const char* text;
        int16_t integer;
    };
    // ToInteger cuts toward zero ("-3.7" gives -3), reads an exponent and surrounding blanks, and
    // gives 0 for unreadable text or a value outside -32768..32767 such as "40000".
    const Case cases[] = {
        {"12.9", 12}, {"-3.7", -3}, {".5", 0}, {"-.5", 0}, {"40000", 0}, {"abc", 0}, {"", 0},
        {"12.7", 12}, {"1e3", 1000}, {" 42 ", 42}, {"32767", 32767}, {"-32768", -32768}, {"99999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToInteger(QString::fromUtf8(c.text)), c.integer) << c.text;

    // ToLong takes the 32-bit range, so 40000 passes; unlike ToInteger it throws for text it
    // cannot read as a number.
    EXPECT_EQ(ToLong(QStringLiteral("40000")), 40000);
    EXPECT_EQ(ToLong(QStringLiteral("12.9")), 12);
    EXPECT_EQ(ToLong(QStringLiteral("abc")), 0);
    EXPECT_EQ(ToLong(QStringLiteral(".5")), 0);
    EXPECT_THROW(ToLong(QStringLiteral("3000000000")), vb::Error);   // beyond 32 bits reaches the caller
    EXPECT_THROW(ToLong(QStringLiteral("-.5")), vb::Error);          // a lone sign

    // A null variant and unreadable text give 0, while a value beyond float range throws.
    EXPECT_FLOAT_EQ(ToSingle(QVariant()), 0);
    EXPECT_FLOAT_EQ(ToSingle(QStringLiteral("abc")), 0);
    EXPECT_FLOAT_EQ(ToSingle(QStringLiteral("1.5")), 1.5f);
    EXPECT_THROW(ToSingle(QStringLiteral("1e40")), vb::Error);
}

TEST(NumConv, MakeMessage)
{
    // Each % takes the next argument in order, and a % left without one becomes empty. $ and ~ in
    // the template become \r and \t, but inserted text is not scanned again.
    EXPECT_EQ(MakeMessage(QStringLiteral("%-%"), QStringLiteral("a")), QStringLiteral("a-"));
    EXPECT_EQ(MakeMessage(QStringLiteral("a$b~c")), QStringLiteral("a\rb\tc"));
    EXPECT_EQ(MakeMessage(QStringLiteral("[%]"), QStringLiteral("5%$~")), QStringLiteral("[5%$~]"));   // not rescanned
    EXPECT_EQ(MakeMessage(QStringLiteral("%(Err=%)$続行しますか？"), QStringLiteral("x.lzh"), 53),
              QStringLiteral("x.lzh(Err=53)\r続行しますか？"));
    EXPECT_EQ(MakeMessage(QStringLiteral("%/%/%"), QVariant(), true, 1.5), QStringLiteral("/True/1.5"));
    // Eleven % and ten arguments: "12345678910", with the last % empty.
    EXPECT_EQ(MakeMessage(QStringLiteral("%%%%%%%%%%%"), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), QStringLiteral("12345678910"));
}

TEST(NumConv, CenterFormLeavesMaximisedWindows)
{
    QWidget w;
    w.resize(200, 100);
    w.move(0, 0);
    // The centre uses the frame size, so the title bar and borders are counted.
    CenterForm(&w);
    const QRect screen = w.screen()->geometry();
    EXPECT_EQ(w.x(), screen.x() + (screen.width() - w.frameGeometry().width()) / 2);
    EXPECT_EQ(w.y(), screen.y() + (screen.height() - w.frameGeometry().height()) / 2);

    // A maximised or minimised window is left where it was.
    for (auto state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        QWidget m;
        m.resize(200, 100);
        m.move(5, 7);
        m.setWindowState(state);
        CenterForm(&m);
        EXPECT_EQ(m.pos(), QPoint(5, 7));
    }
}

TEST(NumConv, CenterFormMovesAChildWindowWithItsFrame)
{
    QMdiArea mdi;
    mdi.resize(1600, 1200);
    auto* form = new QWidget;
    form->resize(300, 200);
    QMdiSubWindow* sub = mdi.addSubWindow(form);
    mdi.show();
    sub->move(5, 7);
    const QPoint inside = form->pos();
    // Inside an MDI area the frame is what moves, centred on the screen rather than on the area,
    // and the form keeps its place within the frame.
    CenterForm(form);
    const QRect screen = form->screen()->geometry();
    EXPECT_EQ(sub->pos(), QPoint((screen.width() - sub->width()) / 2, (screen.height() - sub->height()) / 2));
    EXPECT_EQ(form->pos(), inside);   // the form stays where it sits in its frame

    sub->showMaximized();
    const QPoint maximised = sub->pos();
    // A maximised frame stays put.
    CenterForm(form);
    EXPECT_EQ(sub->pos(), maximised);
}

TEST(ErrBox, ShowsTheProgramsFailureForms)
{
    ui::MsgBoxScript script;
    // ShowErrBox shows "[name:number]" then the error's text, with the critical icon and the
    // application title. ShowErrText shows "[name:" then the text.
    ShowErrBox(QStringLiteral("funX"), vb::Error(13));
    ShowErrText(QStringLiteral("GetListUp"), QStringLiteral("ﾃﾞｰﾀがありません。"));
    // TrapErrors runs the call, and when it throws vb::Error it shows that box and returns false.
    // The second call throws nothing, returns true and adds no box.
    EXPECT_FALSE(TrapErrors(QStringLiteral("funY"), [] { vb::CInt(QStringLiteral("abc")); }));
    EXPECT_TRUE(TrapErrors(QStringLiteral("funZ"), [] { return true; }));
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("[funX:13]型が一致しません。"));
    EXPECT_EQ(script.shown()[0].buttons, ui::vbCritical);
    EXPECT_EQ(script.shown()[0].title, ui::appTitle());
    EXPECT_EQ(script.shown()[1].prompt, QStringLiteral("[GetListUp:ﾃﾞｰﾀがありません。"));
    EXPECT_EQ(script.shown()[2].prompt, QStringLiteral("[funY:13]型が一致しません。"));
}

} // namespace
