#pragma once
// The two numbered lists (regional organisations, affiliations): a number
// typed in column 1 is the record's key, a name and its half-width reading
// follow; typing the name fills the reading.
#include "core/editor/gridmaster.h"

namespace masters {

class NumberedList : public GridMaster {
    Q_OBJECT
public:
    enum Col : int { ColNo = 1, ColName, ColKana };

protected:
    // Setup with the three columns of the list (name and reading limited to
    // their byte counts) and the given fields.
    NumberedList(const Setup& setup, const QString& key, const QString& nameField, int nameBytes, double nameWidth,
                 const QString& kanaField, int kanaBytes);
    static Setup withColumns(Setup setup, const QString& key, const QString& nameField, int nameBytes, double nameWidth,
                             const QString& kanaField, int kanaBytes);

    int32_t typedKey(int row) const override;
    bool funCheck(int row) override;

private:
    void vasData_EditEnd(int col, int row, int mode, bool changeMade);
};

} // namespace masters
