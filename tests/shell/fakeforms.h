#pragma once
// Small stand-ins for the windows that the main window opens by name.
#include "core/app/childform.h"
#include "core/app/forms.h"
#include "platform/ui/msgbox.h"

#include <QCloseEvent>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

// An editor with changed flags. Closing with changes asks the editors'
// question; Cancel (or a failing save) keeps it open with its flag set.
class FakeEditor : public QWidget, public IChildForm {
public:
    explicit FakeEditor(const QString& name) { setObjectName(name); resize(200, 120); }

    bool upd = false, entryUpd = false, hoketuUpd = false;
    bool saveFails = false;
    int activations = 0;
    QStringList offered = {QStringLiteral("LetUPD"), QStringLiteral("LetEntryUPD"), QStringLiteral("LetHoketuUPD")};

    void Form_Activate() override { ++activations; }
    bool GetUPD() const override { return upd; }
    void LetUPD(bool v) override { upd = v; }
    bool GetEntryUPD() const override { return entryUpd; }
    void LetEntryUPD(bool v) override { entryUpd = v; }
    bool GetHoketuUPD() const override { return hoketuUpd; }
    void LetHoketuUPD(bool v) override { hoketuUpd = v; }
    bool offers(const QString& m) const override { return offered.contains(m); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (!(upd || entryUpd || hoketuUpd))
            return e->accept();
        const int a = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNoCancel | ui::vbQuestion);
        if (a == ui::vbCancel || (a == ui::vbYes && saveFails))
            return e->ignore();
        upd = entryUpd = hoketuUpd = false;
        e->accept();
    }
};

// The programme list: a list view named lstView, round text in column 5.
class FakeProgramList : public QWidget, public IChildForm {
public:
    FakeProgramList()
    {
        setObjectName(QStringLiteral("frmKSetGame"));
        lstView = new QTreeWidget(this);
        lstView->setObjectName(QStringLiteral("lstView"));
        lstView->setColumnCount(8);
        lstView->setSelectionMode(QAbstractItemView::MultiSelection);
        auto* l = new QVBoxLayout(this);
        l->addWidget(lstView);
        for (const auto& r : rounds) {
            auto* it = new QTreeWidgetItem(lstView);
            it->setText(0, QString::number(lstView->topLevelItemCount()));
            it->setText(5, r);
        }
    }
    static inline QStringList rounds;  // rows the next list is made with
    QTreeWidget* lstView = nullptr;
    void select(std::initializer_list<int> rows, int current)
    {
        for (int r : rows)
            lstView->topLevelItem(r)->setSelected(true);
        lstView->setCurrentItem(lstView->topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
    }
};

// Registers windows for one test and removes them afterwards.
class FormRegistration {
public:
    void add(const QString& name, forms::Opener opener)
    {
        forms::registerForm(name, std::move(opener));
        m_names << name;
    }
    void editor(const QString& name)
    {
        add(name, [name] { return new FakeEditor(name); });
    }
    ~FormRegistration()
    {
        for (const auto& n : m_names)
            forms::unregisterForm(n);
    }

private:
    QStringList m_names;
};
