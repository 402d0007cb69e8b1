#pragma once
// Small stand-ins for the windows that the main window opens by name.
#include "core/app/childform.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "core/app/programmelist.h"
#include "platform/ui/msgbox.h"
#include "support/shell/standins.h"

#include <QCloseEvent>
#include <QHash>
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
    bool GetUPD() const { return upd; }
    void LetUPD(bool v) { upd = v; }
    bool GetEntryUPD() const { return entryUpd; }
    void LetEntryUPD(bool v) { entryUpd = v; }
    bool GetHoketuUPD() const { return hoketuUpd; }
    void LetHoketuUPD(bool v) { hoketuUpd = v; }
    // Whether the stand-in has the member of that name (the window it
    // stands in for might lack it).
    bool offers(const QString& m) const { return offered.contains(m); }
    // The members single windows have (the class window, the line-up editor).
    virtual bool GetUpdate() { return false; }
    virtual bool GetListUp(int32_t& row) { return false; }
    virtual void vasDel() {}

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

// The programme list: a list view named lstView, round text in column 5,
// offered to the commands as the programme list.
class FakeProgramList : public QWidget, public IChildForm, public IProgrammeList {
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
    int programmeCount() const override { return lstView->topLevelItemCount(); }
    QList<ProgrammeRow> selectedProgrammes() const override
    {
        QList<ProgrammeRow> rows;
        for (int r = 0; r < lstView->topLevelItemCount(); ++r)
            if (lstView->topLevelItem(r)->isSelected())
                rows.push_back(rowAt(r));
        return rows;
    }
    std::optional<ProgrammeRow> currentProgramme() const override
    {
        QTreeWidgetItem* it = lstView->currentItem();
        return it ? std::optional<ProgrammeRow>(rowAt(lstView->indexOfTopLevelItem(it))) : std::nullopt;
    }
    bool reloadProgrammes() override { return true; }
    void refreshStates() override {}
    void showSeeded(int, int) override {}
    void setCurrentProgramme(int row) override { lstView->setCurrentItem(lstView->topLevelItem(row)); }
    ProgrammeRow rowAt(int r) const
    {
        QTreeWidgetItem* it = lstView->topLevelItem(r);
        return {r, it->text(0), it->text(1), it->text(2), it->text(3), it->text(4), it->text(5), it->text(6)};
    }
    QTreeWidget* lstView = nullptr;
    void select(std::initializer_list<int> rows, int current)
    {
        for (int r : rows)
            lstView->topLevelItem(r)->setSelected(true);
        lstView->setCurrentItem(lstView->topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
    }
};

// The traits the subsystems declare for the windows the stand-ins take the
// place of (by name), as the stand-ins can answer them: their print actions
// and their Edit behaviour and close questions.
QHash<QString, formtraits::Traits> standInTraits();

// Registers windows for one test and removes them afterwards; the stand-ins'
// traits are declared for as long.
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
    StandInTraits m_traits{standInTraits()};
};
