#pragma once
// ﾌﾟﾛｸﾞﾗﾑ一覧: every event of the meet with its heat, result and point
// state. The hub of a meet day: its current row is the event of the commands
// that act on one event, its selected rows (in list order) the events of
// preliminary seeding and of every competition report. Other windows read
// the rows by position (row text = UID, sub-item n = column n).
#include "core/app/childform.h"
#include "core/app/programmelist.h"

#include <QString>
#include <QWidget>
#include <cstdint>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmKSetGame : public QWidget, public IChildForm, public IProgrammeList {
    Q_OBJECT
public:
    explicit frmKSetGame(QWidget* parent = nullptr);
    ~frmKSetGame() override;

    // Positions of the shared row layout.
    enum Col : int {
        ColUID = 0, ColNo, ColSex, ColKind, ColDistance, ColRound, ColClass, ColHeats,
        ColHan, ColResult, ColPoint, ColPrintNo, ColCount
    };

    QTreeWidget* lstView = nullptr;
    QPushButton* CmdEntryList = nullptr;
    QPushButton* CmdKSetOrder = nullptr;
    QPushButton* CmdSetYHan = nullptr;
    QPushButton* CmdKSetHan = nullptr;
    QPushButton* CmdPrintkyogi = nullptr;
    QPushButton* CmdLight = nullptr;
    QPushButton* CmdEnd = nullptr;

    // Empties the list and fills it from the meet. False after a failure
    // (shown), the rows made before it staying.
    bool GetListUp();

    void Form_Activate() override;

    // What the list offers the main window's commands and the reports
    // (core/app/programmelist.h).
    int programmeCount() const override;
    QList<ProgrammeRow> selectedProgrammes() const override;
    std::optional<ProgrammeRow> currentProgramme() const override;
    bool reloadProgrammes() override { return GetListUp(); }
    void showSeeded(int row, int heats) override;
    void setCurrentProgramme(int row) override;
    void refreshStates() override;

    void CmdEntryList_Click();
    void CmdKSetOrder_Click();
    void CmdSetYHan_Click();
    void CmdKSetHan_Click();
    void CmdPrintkyogi_Click();
    void CmdEnd_Click();
    void lstView_DblClick();

    // The class-division flag read at the last activation.
    bool classDivisions() const { return m_classes; }

    // The row layout as other windows read it.
    int rowCount() const;
    QTreeWidgetItem* currentRow() const;
    QList<QTreeWidgetItem*> selectedRows() const;   // in list order
    QList<int32_t> selectedUids() const;            // in list order
    // Makes the row of that UID the only selected and the current row.
    bool selectUid(int32_t uid);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool formKeyDown(int key);
    void Form_Resize();
    void lstView_MouseDown(const QPoint& pos);

    bool m_classes = false;
    bool m_placed = false;
};
