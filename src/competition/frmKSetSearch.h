#pragma once
// 選手検索: swimmers of the register found by name, kana, birth date,
// affiliation, organisation or code; a click on one pastes the number into
// the active grid of the line-up window activated last. One pop-up serves
// every line-up window.
#include "core/app/childform.h"
#include "core/records/gamesetting.h"

#include <QWidget>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmKSetSearch : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmKSetSearch(QWidget* parent = nullptr);
    ~frmKSetSearch() override;

    QComboBox* cmbFind = nullptr;
    QComboBox* cmbSex = nullptr;
    QComboBox* cmbSt = nullptr;
    QComboBox* cmbEd = nullptr;
    QPushButton* cmdFind = nullptr;
    QTreeWidget* lstView = nullptr;

    // Runs the search with the current sex, mode and boxes; false after a
    // message.
    bool GetListUp();
    void cmdFind_Click();
    void cmbFind_Click();
    void cmbSex_Click();
    // A click on a listed swimmer.
    void lstView_ItemClick(QTreeWidgetItem* item);

    void Form_Activate() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The box holds text the operator typed (not its entry "全て").
    static bool typed(const QComboBox* box);

    records::typGameSetting m_setting;
    QTreeWidgetItem* m_picked = nullptr;
    bool m_placed = false;
};

namespace competition {
// -1 once the pop-up has set itself up for a line-up window, 0 after it closed.
extern int16_t gblnSearchOpen;
} // namespace competition
