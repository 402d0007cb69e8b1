/*
 * Reads single values for the reports: a numbered setting from the 大会設定 table, and the 競技番号 of the
 * programme row with a given UID.
 */
#include "core/app/appstate.h"
#include "core/text/errbox.h"
#include "core/db/meetdb.h"
#include "core/records/progsetting.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"

namespace mdlReport {

int16_t funRefTaikai(int16_t index)
{
    static const char* const fields[] = {"選手使用所属", "大会名印刷", "備考欄", "プールコンディション",
                                         "団体名", "学校", "ラップ", "印刷用競技番号"};
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenForwardOnly);
        int16_t value = 0;
        // Indexes 1 to 8 pick a field in list order; any other index reads nothing and returns 0
        // without a message.
        if (index >= 1 && index <= 8) {
            const QVariant v = rs.Value(QString::fromUtf8(fields[index - 1]));
            if (v.isNull()) {
                rs.Close();
                // The recordset is closed before the message, and a Null setting gives 0.
                ShowErrBox(QStringLiteral("funRefTaikai"), 94, QStringLiteral("Null の使い方が不正です。"));
                return 0;
            }
            value = int16_t(v.toInt());
        }
        rs.Close();
        return value;
    } catch (const dao::DaoError& e) {
        // DAO failures are shown with their own number, text and source, and give 0.
        ShowErrBox(QStringLiteral("funRefTaikai"), e.number, e.description, e.source);
        return 0;
    }
}

int32_t funRefKyogiNo(int32_t uid)
{
    // The loader reads nothing for UID 0 and empties the record for a UID
    // that is gone, after its own message: both give 0.
    records::typProgSetting prog;
    // The loader looks the row up by UID and fills prog, whose 競技番号 is returned as is.
    records::funGetProgSetting(prog, uid, records::progByUID);
    return prog.競技番号;
}

} // namespace mdlReport
