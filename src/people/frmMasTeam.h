#pragma once
// ﾘﾚｰﾁｰﾑ登録: the relay teams of the meet in one grid on the grid master
// editor frame, one team per row. The leg swimmers and 不参加 are neither
// shown nor written.
#include "core/editor/gridmaster.h"

#include <cstdint>

class frmMasTeam : public GridMaster {
    Q_OBJECT
public:
    enum Col : int {
        ColNo = 1, ColAff, ColName, ColKana, ColDantai, ColGaku, ColSex, ColKind, ColDistance, ColClass, ColTime, ColToroku,
        ColCut, ColCount = ColCut
    };
    explicit frmMasTeam(QWidget* parent = nullptr);

    void Form_Activate() override;
    // 大会設定.団体名 as last read: 1 member federations, 2 regional
    // organisations, anything else no organisation column.
    int16_t dantaiMode() const { return m_dantai; }

    // Both editors open over the main window's client area.
    QSize sizeHint() const override;

protected:
    void placeControls(int innerWidth, int innerHeight) override;
    QString loadSql(bool oneRow) const override;
    void fillRow(int row, const dao::Recordset& rs) override;
    int32_t typedKey(int row) const override;
    bool funCheck(int row) override;
    void writeFields(dao::Recordset& rs, int row) override;
    void afterChange(int col, int row) override;

private:
    bool readSettings(bool* classes);
    void subComboSet();
    void vasData_EditMode(int col, int row, int mode, bool changeMade);

    int16_t m_dantai = 1;
};
