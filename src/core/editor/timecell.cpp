/*
 * Checks typed race times: accept tests one text, and check turns it into a grid input check for
 * the cells the predicate names.
 */
#include "core/editor/timecell.h"

#include "core/text/timetext.h"

namespace timecell {

bool accept(QString& text, ui::Refusal& why)
{
    if (text.trimmed().isEmpty())
        return true;
    // The check works on a copy, so text changes only when it is accepted.
    QString t = text;
    if (funTimeCheck(t) == 0) {
        text = t;
        return true;
    }
    why = {QStringLiteral("入力範囲外です。\r\nタイムは 1:02.30 の形で入力してください。"), QStringLiteral("タイム入力チェック")};
    return false;
}

ui::InputCheck check(std::function<bool(int col, int row)> isTime)
{
    return [isTime = std::move(isTime)](int col, int row, QString& text, ui::Refusal& why) {
        return !isTime(col, row) || accept(text, why);
    };
}

} // namespace timecell
