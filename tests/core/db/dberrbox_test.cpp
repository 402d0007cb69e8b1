/*
 * Checks the single box ShowDBErrBox shows under the caller's title. Numbers marked as another
 * terminal's get the text funDBErr sorts out, with an exclamation icon and, for the named ones, a
 * target suffix. Other DAO errors get the engine's own text with a critical icon. A runtime error
 * keeps its own description.
 */
#include "core/db/dblock.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"

#include <gtest/gtest.h>

namespace {
// Masks the buttons value so that only the bits compared with vbCritical and vbExclamation take
// part in the icon checks.
constexpr int kIconBits = 0x70;
}

TEST(DBErrBox, SortedByNumberUnderTheOperationsTitle)
{
    const QString title = QStringLiteral("クラス名取得");
    const struct { int number; bool otherTerminal; bool named; } cases[] = {
        {dao::errTableExclusive, true, true},
        {dao::errTableLockedExclusive, true, true},
        {dao::errTableExclusiveByUser, true, true},
        {dao::errDataChanged, true, false},
        {dao::errLockedByUser, true, false},
        {dao::errNoCurrentRecord, false, false},
    };
    for (const auto& c : cases) {
        ui::MsgBoxScript boxes;
        ShowDBErrBox(dao::DaoError(c.number, dao::ErrorText(c.number)), title, QStringLiteral("クラス"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        const ui::MsgRecord& box = boxes.shown()[0];
        EXPECT_EQ(box.title, title);
        QString sorted;
        // funDBErr fills in the text the box must show for numbers marked as another terminal's;
        // other cases ignore it.
        funDBErr(c.number, sorted);
        if (!c.otherTerminal) {
            EXPECT_EQ(box.prompt, dao::ErrorText(c.number)) << c.number;
            EXPECT_EQ(box.buttons & kIconBits, int(ui::vbCritical)) << c.number;
            continue;
        }
        // With the third argument クラス, the expected suffix after the carriage return reads
        // (対象：クラスデータ).
        EXPECT_EQ(box.prompt, c.named ? sorted + QStringLiteral("\r(対象：クラスデータ)") : sorted) << c.number;
        EXPECT_EQ(box.buttons & kIconBits, int(ui::vbExclamation)) << c.number;
    }

    // A runtime error keeps its own message.
    ui::MsgBoxScript boxes;
    ShowDBErrBox(vb::Error(vb::errInvalidNull), title, QStringLiteral("クラス"));
    EXPECT_EQ(boxes.prompts(), QStringList{vb::ErrDescription(vb::errInvalidNull)});
}
