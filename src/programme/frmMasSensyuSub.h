#pragma once
// ﾌﾟﾛｸﾞﾗﾑ選択: the programme picker of the swimmer editors. It lists the
// combinations of stroke, distance and class that プログラム holds for the
// swimmer's sex; a double click writes the picked one into the active entry
// row of the editor and closes the picker.
//
// The target is the editor that opened the picker: the active child window
// when the picker loads, when it offers an entry target
// (core/app/entrytarget.h), or else the first open window that offers one.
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
