#include "programme_support.h"

#include "programme/registerprogramme.h"
#include "support/events.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

void sendKey(QWidget* w, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void typeInto(ui::Grid& g, int col, int row, const QString& text)
{
    g.SetActiveCell(col, row);
    QWidget* editor = nullptr;
    auto conn = QObject::connect(&g, &ui::Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
    sendKey(&g, Qt::Key_F2);
    QObject::disconnect(conn);
    ASSERT_NE(editor, nullptr) << "no editor on " << col << "," << row;
    auto* le = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(le, nullptr);
    le->setText(text);
    sendKey(editor, Qt::Key_Return);
    QApplication::processEvents();
}

void ProgrammeTest::SetUp()
{
    WindowFixture::SetUp();
    m_savedMain = glngMainForm;
    glngMainForm = &main;
    // The windows as start-up declares them (their print and Edit behaviour).
    programme::registerForms();
}

void ProgrammeTest::TearDown()
{
    for (const auto& p : main.children)
        if (p)
            delete p.data();
    glngMainForm = m_savedMain;
    WindowFixture::TearDown();
}

void ProgrammeTest::setPeriod(const QString& from, const QString& to)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = ?, 終期間 = ?"), {from, to});
}
