#pragma once
// The traits the subsystems declare for windows that tests replace with
// stand-ins (plain widgets or fakes named as the windows), so that tests of
// the shell and of the report framework drive the same Edit menu and print
// entries the real windows get.
#include "core/app/formtraits.h"

#include <QHash>
#include <QString>

// The print and preview actions of the windows, by name.
QHash<QString, formtraits::Traits> standInPrintTraits();

// Declares traits for the life of the object and puts back what was
// declared under those names before.
class StandInTraits {
public:
    explicit StandInTraits(const QHash<QString, formtraits::Traits>& traits = standInPrintTraits());
    ~StandInTraits();
    StandInTraits(const StandInTraits&) = delete;
    StandInTraits& operator=(const StandInTraits&) = delete;

private:
    QList<QString> m_names;
    QHash<QString, formtraits::Traits> m_before;
};
