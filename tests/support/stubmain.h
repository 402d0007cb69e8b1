#pragma once
// A main window for tests of windows without the real one: it keeps the
// caption, the windows shown in it and the front one, and the last window
// that set the Edit menu.
#include "core/app/mainform.h"

#include <QList>
#include <QPointer>
#include <QString>

class StubMainForm : public IMainForm {
public:
    QWidget* form() override { return nullptr; }
    QString caption() const override { return m_caption; }
    void setCaption(const QString& c) override { m_caption = c; }
    bool GetMenuSet(bool) override { return true; }
    bool funMenuAttribute(QWidget* f) override
    {
        lastMenuForm = f;
        return f != nullptr;
    }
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
    // The windows shown here that are still visible, in the order shown.
    QList<QWidget*> childForms() const override;
    bool closeChild(QWidget* w) override;

    QWidget* active = nullptr;
    QWidget* lastMenuForm = nullptr;
    QList<QPointer<QWidget>> children;

private:
    QString m_caption;
};

#include "core/app/appstate.h"
#include "support/events.h"
#include "support/meetfixture.h"

// A window test: a fresh meet with its lock table and a private program
// folder, and the stand-in main window `main` as the process's main window
// for the length of the test. The windows shown in it are deleted at the end
// (before that, `beforeDelete` may clear what their closing would ask about).
template <class M = StubMainForm>
class StubMainTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        m_saved = glngMainForm;
        glngMainForm = &main;
    }
    void TearDown() override
    {
        for (const auto& p : main.children)
            if (p) {
                beforeDelete(p.data());
                delete p.data();
            }
        settle();
        glngMainForm = m_saved;
        WindowFixture::TearDown();
    }
    virtual void beforeDelete(QWidget*) {}

    M main;

private:
    IMainForm* m_saved = nullptr;
};
