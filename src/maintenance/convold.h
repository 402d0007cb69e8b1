#pragma once
// The copy of a meet converted down to the 4.6 layout, for a backup set of
// that version: the meet is only read; the copy is built in a work file of
// the meet folder from the 4.6 template.
#include <QString>

namespace maintenance {

class IUpgradeView;

// Converts the meet gstrMDBPath with the template at `templatePath`; answers
// the path of the converted copy (a work file in gstrDBFolder the caller
// removes), or "" when the copy could not be made (`error` says why).
QString subDBConvOld(const QString& templatePath, IUpgradeView* view, QString* error);

} // namespace maintenance
