#pragma once
// ﾌﾟﾛｸﾞﾗﾑ選択: the programme picker of the swimmer editors. It lists the
// combinations of stroke, distance and class that プログラム holds for the
// swimmer's sex; a double click writes the picked one into the active entry
// row of the editor and closes the picker.
//
// What a swimmer editor offers the picker (it links nothing of the editors;
// it finds them among the open windows by name):
// - the window is named "frmMasSensyu" (swimmer list) or "frmMasSensyuKo"
//   (one swimmer) and implements IChildForm;
// - its entry grid is a ui::Grid named "vasData2", stroke, distance and class
//   in columns 1 to 3 ("iSort:種目", "iSort:距離", "番号:クラス名称");
// - "frmMasSensyu": its swimmer grid is a ui::Grid named "vasData" whose
//   column 4 holds the sex of the active row as "1:男子" / "2:女子"; the
//   picker sets its entry changed flag through LetEntryUPD(true);
// - "frmMasSensyuKo": a checkable button named "Option1_0" is its 男子 option.
// The target is the editor that opened the picker: the active child window
// when the picker loads (the editor whose button or key opened it), or,
// when the active window is not a swimmer editor, the first one opened.
#include "core/app/childform.h"

#include <QPointer>
#include <QWidget>

namespace ui { class Grid; }

class frmMasSensyuSub : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmMasSensyuSub(QWidget* parent = nullptr);
    ~frmMasSensyuSub() override;

    ui::Grid* vasData = nullptr;

    void Form_Load();
    void Form_Activate() override;
    // Finds the target editor and the sex and fills the list; true when filled.
    bool funListUp();
    // Writes the picked row into the target's entry row and closes.
    void vasData_DblClick(int col, int row);

    QWidget* target() const { return m_target; }
    int sex() const { return m_sex; }
    bool classesOn() const { return m_classes; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPointer<QWidget> m_target;
    int m_sex = 0;
    bool m_classes = false;
    bool m_placed = false;
};
