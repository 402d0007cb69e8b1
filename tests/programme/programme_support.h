#pragma once
// What the programme tests share: a fresh meet with its lock table, a
// program folder of their own (the time-setting slots are written there),
// and a main window that keeps its child windows in opening order.
#include "../support/meetfixture.h"

#include "core/app/mainform.h"

#include <QList>
#include <QPointer>
#include <QTemporaryDir>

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
