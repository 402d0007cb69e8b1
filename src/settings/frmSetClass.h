#pragma once
// The class divisions editor: the table クラス in one grid. It has no save of
// its own; the meet conditions window shows it below itself, asks about its
// edits and stores it through GetUpdate inside its own save.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"

#include <QStringList>
#include <QVector>
#include <QWidget>
#include <cstdint>

namespace ui { class Grid; }

// The class editor's changed flag (-1 changed, 0 unchanged), read by the
// meet conditions window when it closes.
extern int16_t gintClassUPD;

class frmSetClass : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSetClass(QWidget* parent = nullptr);
    ~frmSetClass() override;

    // Grid columns.
    enum Col : int {
        ColNo = 1, ColName, ColKana, ColBirthFrom, ColBirthTo, ColSchoolFrom, ColGradeFrom,
        ColSchoolTo, ColGradeTo, ColAgeFrom, ColAgeTo, ColCount = ColAgeTo
    };

    ui::Grid* vasData = nullptr;

    // Opening: places the grid, fills the school lists and loads every class.
    void Form_Load();
    void Form_Activate() override;

    bool GetUPD() const { return gintClassUPD != 0; }
    void LetUPD(bool value) { gintClassUPD = value ? -1 : 0; }
    // lRow -1: every class into an emptied grid; above 0: that row again
    // (a row never stored is emptied); otherwise every class from row 1.
    bool GetListUp(int32_t& lRow);
    bool GetListUp(int32_t&& lRow) { return GetListUp(lRow); }
    // Checks one row; shows the first failing rule and makes its cell active.
    bool GetCheck(int lRow);
    // Checks every visible row that holds data; stops at the first failure.
    bool funCheckAll();
    // Checks every visible row holding data, then rewrites クラス from the
    // grid under the lock 1010 in one transaction.
    bool GetUpdate();
    // Rewrites クラス from the grid inside the caller's transaction (the
    // rows checked and the lock 1010 taken by the caller); false stops the save.
    bool writeRows();
    // The classes another terminal stored since the grid was loaded.
    bool storedChanged() const { return m_loaded.changed(); }
    // Takes the stored classes as the ones loaded (after a save, or when
    // the operator chose to overwrite another terminal's).
    void takeStored() { m_loaded.take(); }
    // Shows the stored classes again, dropping the grid's edits.
    void reload();
    QWidget* activeControl() const override;

    // Whether the visible grid rows differ from the classes stored now.
    bool funGridDiffers();

    // Puts the window at the main window's left edge, right under `above`.
    void placeBelow(QWidget* above);
    // Closes without the unsaved-change question (its owner asked already).
    void closeQuietly();

Q_SIGNALS:
    // The window has closed; its grid, still there until it is deleted,
    // no longer holds anything to ask about or to store.
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void subComboSet();
    void vasData_Change(int col, int row);
    void vasData_EditMode(int col, int row, int mode, bool changeMade);
    void vasData_KeyDown(int* key, Qt::KeyboardModifiers shift);
    void vasData_MouseDown(int button);
    // The eleven texts of a row as they are stored and compared.
    QStringList rowTexts(int row) const;
    QVector<QStringList> storedRows();

    QStringList m_schools;          // the list items "iSort:sGaku"
    guarded::LoadedValues m_loaded;
    bool m_quiet = false;
};
