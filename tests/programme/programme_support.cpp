/*
 * Points the global main form at the stub window for each programme test, registers the programme
 * windows, and on teardown deletes the children it still holds before restoring the saved main
 * form.
 */
#include "programme_support.h"

#include "programme/registerprogramme.h"
#include "support/events.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/ui/grid.h"
#include "support/keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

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
    // Windows already destroyed leave a null QPointer and are skipped, so each remaining child is
    // deleted only once.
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
