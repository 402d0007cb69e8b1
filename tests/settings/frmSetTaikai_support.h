#pragma once
// What the tests of the meet-settings windows share: a fresh meet with its
// lock table, a program folder of their own, and a second terminal.
#include "../support/meetfixture.h"
// otherTerminal("take:1021", path) takes a lock from another process.
#include "../support/terminal.h"

#include "core/app/mainform.h"

#include <QString>
#include <QTemporaryDir>

// A fresh open meet; the program folder (DiziRer5.ini, the federation lists)
// is an empty temporary folder for the length of the test.
class SettingsTest : public MeetFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    QString programDir() const { return m_program.path(); }
    // Writes a text file in CP932 with the given content.
    static void writeCp932(const QString& path, const QString& text);

private:
    QTemporaryDir m_program;
    QString m_savedAppPath;
};


// A main window that only keeps its caption.
class CaptionOnlyMain : public IMainForm {
public:
    QWidget* form() override { return nullptr; }
    QString caption() const override { return m_caption; }
    void setCaption(const QString& c) override { m_caption = c; }
    bool GetMenuSet(bool) override { return true; }
    bool funMenuAttribute(QWidget* f) override { lastMenuForm = f; return f != nullptr; }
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
    void showChild(QWidget* w, bool) override;
    QWidget* activeChild() const override { return nullptr; }
    QList<QWidget*> childForms() const override { return {}; }
    bool closeChild(QWidget*) override { return true; }

    QWidget* lastMenuForm = nullptr;

private:
    QString m_caption;
};
