#pragma once
// What the records editor (frmMasNewRec) offers the record-list print
// dialog: the entries of its record category box ("  0: 優先記録", then one
// per class), as it shows them. The editor implements it; the dialog finds
// it with forms::findOffer<IRecordCategories>().
#include <QStringList>

class IRecordCategories {
public:
    virtual ~IRecordCategories() = default;
    virtual QStringList recordCategories() const = 0;
};
