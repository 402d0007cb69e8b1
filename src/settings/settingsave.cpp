/*
 * Rolls back the meet workspace's open transaction after a failed save and swallows any error the
 * rollback raises.
 */
#include "settings/settingsave.h"

#include "core/db/meetdb.h"
#include "platform/db/dao.h"

namespace settings {

void rollback()
{
    try {
        if (gwsMeet && gwsMeet->TransactionLevel() > 0)
            gwsMeet->Rollback();
    } catch (const std::exception&) {
    }
}

} // namespace settings
