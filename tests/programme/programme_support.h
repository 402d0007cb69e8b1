#pragma once
// What the programme tests share: a fresh meet with its lock table, a
// program folder of their own (the time-setting slots are written there),
// a main window that keeps its child windows in opening order, and keys
// and typing as the operator gives them.
#include "../support/meetfixture.h"
#include "support/events.h"

#include "../support/stubmain.h"

#include <QList>
#include <QString>
#include <QPointer>
#include <QTemporaryDir>

namespace ui {
class Grid;
}
class QWidget;

// Presses and releases a key on the widget.
void sendKey(QWidget* w, int key, const QString& text = QString());
// Types a text into a cell as the operator does (F2, the text, Enter).
void typeInto(ui::Grid& g, int col, int row, const QString& text);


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
