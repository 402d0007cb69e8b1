/*
 * Swaps the meet's shared connection for an exclusive one; on refusal it reopens the meet shared
 * and tells the operator why.
 */
#include "exchange/transfer/meethold.h"

#include "core/app/appstate.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"

namespace transfer {

bool holdMeetExclusively(const QString& path, const QString& caption)
{
    subMDBClose();
    try {
        gwsMeet = &dao::DefaultWorkspace();
        gdbMeet = gwsMeet->OpenDatabase(path, true);
        return true;
    } catch (const dao::DaoError& e) {
        QString text;
        // Two codes mean another terminal is maintaining the meet, and one means it is in normal
        // use. Any other code goes to funDBErr, and the DAO description is used when funDBErr
        // gives 0.
        if (e.number == dao::errDatabaseExclusive || e.number == dao::errFileInUse)
            text = QStringLiteral("ある端末がこの大会データを保守(初期化など)中です。");
        else if (e.number == dao::errOpenedExclusively)
            text = QStringLiteral("他の端末で通常使用中ですので初期化できません。");
        else if (funDBErr(e.number, text) == 0)
            text = e.description;
        funMDBOpen(path, false);
        ui::MsgBox(text, ui::vbExclamation, caption);
        return false;
    }
}

} // namespace transfer
