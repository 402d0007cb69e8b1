#include "core/app/appstate.h"
#include "core/db/meetdb.h"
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
        if (index >= 1 && index <= 8) {
            const QVariant v = rs.Value(QString::fromUtf8(fields[index - 1]));
            if (v.isNull()) {
                rs.Close();
                subErrorBox(QStringLiteral("funRefTaikai"), 94, QStringLiteral("Null の使い方が不正です。"));
                return 0;
            }
            value = int16_t(v.toInt());
        }
        rs.Close();
        return value;
    } catch (const dao::DaoError& e) {
        subErrorBox(QStringLiteral("funRefTaikai"), e.number, e.description, e.source);
        return 0;
    }
}

int16_t funRefKyogiNo(int32_t uid)
{
    if (uid == 0) return 0;
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 競技番号 FROM プログラム WHERE UID = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{uid});
        if (rs.IsEOF()) {
            // The programme loader's own message for an event that is gone.
            ui::MsgBox(QStringLiteral("[funGetProgSetting:この番号は登録されていません。ご確認ください。"), ui::vbCritical);
            return 0;
        }
        return int16_t(rs.Value(0).toInt());
    } catch (const dao::DaoError& e) {
        subErrorBox(QStringLiteral("funGetProgSetting"), e.number, e.description, e.source);
        return 0;
    }
}

} // namespace mdlReport
