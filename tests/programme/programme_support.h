#pragma once
// What the programme tests share: a fresh meet with its lock table, a
// program folder of their own (the time-setting slots are written there),
// a main window that keeps its child windows in opening order, and keys
// and typing as the operator gives them.
#include "../support/meetfixture.h"

#include "core/app/mainform.h"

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
// Lets windows closed or deleted later go, and queued events run.
void settle();
// Types a text into a cell as the operator does (F2, the text, Enter).
void typeInto(ui::Grid& g, int col, int row, const QString& text);

class ListMain : public IMainForm {
public:
    QWidget* form() override { return nullptr; }
    QString caption() const override { return QString(); }
    void setCaption(const QString&) override {}
    bool GetMenuSet(bool) override { return true; }
    bool funMenuAttribute(QWidget* f) override { return f != nullptr; }
    void setEditMenu(bool, bool, bool, bool, bool, bool, bool) override {}
    void popupEditMenu(const QPoint&) override {}
    QMenu* mnuEdit() override { return nullptr; }
    QMenu* mnuKSet() override { return nullptr; }
    QLineEdit* txtEvNo() override { return nullptr; }
    QLineEdit* txtKumi() override { return nullptr; }
    QComboBox* cmbProgLst() override { return nullptr; }
    int16_t getProgListindex(const QString&) override { return -1; }
    QStatusBar* sbStatusBar() override { return nullptr; }
    int innerWidth() const override { return 1200; }
    int innerHeight() const override { return 800; }
    void showChild(QWidget* w, bool bringToFront) override;
    QWidget* activeChild() const override { return active; }
    QList<QWidget*> childForms() const override;
    bool closeChild(QWidget* w) override;

    QWidget* active = nullptr;
    QList<QPointer<QWidget>> children;
};

class ProgrammeTest : public MeetFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    QString programDir() const { return m_program.path(); }
    // The meet's period (yyyy/mm/dd).
    void setPeriod(const QString& from, const QString& to);
    ListMain main;

private:
    QTemporaryDir m_program;
    QString m_savedAppPath;
    IMainForm* m_savedMain = nullptr;
};
