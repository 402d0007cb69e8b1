/*
 * Shows a trapped failure in the error box. Database errors keep their own number, description and
 * source; any other exception is converted by ErrOf first.
 */
#include "shell/trap.h"

#include "core/app/appstate.h"
#include "core/text/errbox.h"
#include "platform/db/dao.h"

void subTrapBox(const QString& proc, const std::exception& ex)
{
    if (auto* db = dynamic_cast<const dao::DaoError*>(&ex)) {
        subErrorBox(proc, db->number, db->description, db->source);
        return;
    }
    const vb::Error e = ErrOf(ex);
    subErrorBox(proc, e.number(), e.description(), e.source());
}
