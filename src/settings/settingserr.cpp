/*
 * Reports a settings window's failure in an error box and undoes its open transaction.
 */
#include "settings/settingserr.h"

#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/db/dao.h"

namespace settings {

void errBox(const QString& proc, const std::exception& e)
{
    // Engine errors carry their own number, description and source; any other exception goes
    // through ErrOf.
    if (auto* d = dynamic_cast<const dao::DaoError*>(&e))
        ShowErrBox(proc, d->number, d->description, d->source);
    else
        ShowErrBox(proc, ErrOf(e));
}

void rollback()
{
    try {
        if (gwsMeet && gwsMeet->TransactionLevel() > 0)
            gwsMeet->Rollback();
    } catch (const std::exception&) {
    }
}

} // namespace settings
