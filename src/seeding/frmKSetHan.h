#pragma once
// Final seeding: a semi-final, or a final with an optional B final, seeded
// from the results of the earlier round of the same sex, stroke and
// distance; the start list and the earlier round's results printed when
// asked, the programme list refreshed and the line-up editors opened.
#include "core/app/childform.h"
#include "seeding/seedplan.h"
#include "seeding/seedwindows.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmKSetHan : public QWidget, public IChildForm {
    Q_OBJECT
public:
    // hubRow: the row of the programme list the window was opened from.
    explicit frmKSetHan(const seeding::ProgrammeItem& hubRow, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cmbPgm1 = nullptr;   // source round
    QComboBox* cmbPgm2 = nullptr;   // B final
    QComboBox* cmbPgm3 = nullptr;   // target
    std::array<QRadioButton*, 4> OptList{};
    QCheckBox* chkHan = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdHan = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Activate() override;

    // Chooses item index of an event list as the operator's click does
    // (-1 clears the choice).
    void choose(QComboBox* list, int index);
    bool blnSemiFinal() const { return m_semiFinal; }
    bool blnClassMode() const { return m_classMode; }

    void List_Set(int16_t severalClasses);
    bool funEntryListUp(int16_t classNo);
    void cmdHan_Click();
    void cmdClose_Click();

    // The ranked list as the engines read it.
    std::vector<Module3::Ranked> rankedList() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void cmbPgm1_Click();
    void cmbPgm2_Click();
    void cmbPgm3_Click();
    void chkHan_Click();
    QString roundOf(const QString& proc, QComboBox* list, bool& ok) const;
    void addItems(QComboBox* list, const QString& round, int classFrom, int classTo, bool classCondition);

    seeding::ProgrammeItem m_hub;
    bool m_classMode = false;
    bool m_semiFinal = false;
    bool m_placed = false;
};
