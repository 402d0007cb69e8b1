#pragma once
// The reference-master windows standing on the grid master editor: regional
// organisations, affiliations, member federations and pool conditions.
#include "masters/numberedlist.h"

class QPushButton;

namespace masters {

// The window's list printed or previewed by the report framework, which
// picks the list by the window.
void printList(QWidget* form, bool print);

// 地域団体名登録: the table 団体.
class frmMasDantai : public NumberedList {
    Q_OBJECT
public:
    explicit frmMasDantai(QWidget* parent = nullptr);

protected:
    void placeControls(int innerWidth, int innerHeight) override;
};

// 所属名登録: the table 所属, with the reassignment from the swimmer register.
class frmMasShozoku : public NumberedList {
    Q_OBJECT
public:
    explicit frmMasShozoku(QWidget* parent = nullptr);
    QPushButton* CmdReLoad = nullptr;   // 所属再割当 (F3)
    void CmdReLoad_Click();

protected:
    void placeControls(int innerWidth, int innerHeight) override;
};

// 加盟団体名登録: the table 加盟団体, shown, copied and printed, never edited.
class frmMasDantai2 : public GridMaster {
    Q_OBJECT
public:
    explicit frmMasDantai2(QWidget* parent = nullptr);

protected:
    void placeControls(int innerWidth, int innerHeight) override;
};

// ﾌﾟｰﾙｺﾝﾃﾞｨｼｮﾝ: weather, temperatures and humidity by day and time within
// the meet period, under a hidden key.
class frmSetPoolCon : public GridMaster {
    Q_OBJECT
public:
    enum Col : int { ColDay = 1, ColTime, ColWeather, ColAir, ColWater, ColHumidity };
    explicit frmSetPoolCon(QWidget* parent = nullptr);

protected:
    void placeControls(int innerWidth, int innerHeight) override;
    QString loadSql(bool oneRow) const override;
    void fillRow(int row, const dao::Recordset& rs) override;
    bool beforeCheck() override;
    bool funCheck(int row) override;
    void writeFields(dao::Recordset& rs, int row) override;
    void afterChange(int col, int row) override;
    bool deleteWhileEditing() const override { return true; }

private:
    QString m_first, m_last;   // the meet's first and last day, read by each save
};

} // namespace masters
