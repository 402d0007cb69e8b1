#pragma once
// What the programme tests share: a fresh meet with its lock table, a
// program folder of their own (the time-setting slots are written there),
// a main window that keeps its child windows in opening order, and keys
// and typing as the operator gives them.
#include "../support/meetfixture.h"
#include "support/events.h"

#include "../support/stubmain.h"
#include "../support/keys.h"

#include <QList>
#include <QString>
#include <QPointer>
#include <QTemporaryDir>

namespace ui {
class Grid;
}
class QWidget;



class ProgrammeTest : public WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // The meet's period (yyyy/mm/dd).
    void setPeriod(const QString& from, const QString& to);
    StubMainForm main;

private:
    IMainForm* m_savedMain = nullptr;
};
