// The point, print and course settings between two terminals: a save asks
// before it overwrites what the other terminal stored after the window
// loaded it, and no box waits while a transaction or a lock row is held.
#include "frmSetTaikai_support.h"

#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "settings/frmSetCourse.h"
#include "settings/frmSetPoint.h"
#include "settings/frmSetPrint.h"
#include "settings/optiongroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <memory>

namespace {

class StaleSaves : public SettingsTest {
protected:
    int setting(const char* column)
    {
        return meet->scalar(QStringLiteral("SELECT %1 FROM 大会設定").arg(QString::fromUtf8(column))).toInt();
    }
    // The boxes of a save, each noting whether the save still held anything.
    void watch(ui::MsgBoxScript& boxes)
    {
        boxes.onShow = [this](const ui::MsgRecord& r) {
            const int ours = meet->scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0 AND 番号 <> ?"),
                                          {heldElsewhere}).toInt();
            if (gwsMeet->TransactionLevel() != 0 || ours != 0)
                heldWhileShown << r.prompt;
        };
    }
    int heldElsewhere = 0;
    QStringList heldWhileShown;
};

// One settings window: how it is opened, edited and saved, and which stored
// value the other terminal changes.
struct Window {
    const char* name;
    std::function<std::shared_ptr<QWidget>()> open;
    std::function<void(QWidget*)> edit;
    std::function<bool(QWidget*)> save;
    const char* otherStores;      // job of the other terminal
    const char* column;           // the column it changes
    int theirs;                   // to this value
    std::function<int(QWidget*)> shown;   // what the window shows for it
    int secondLock;               // a lock the save takes after the settings lock
};

std::vector<Window> windows()
{
    auto point = [](QWidget* w) { return static_cast<frmSetPoint*>(w); };
    auto print = [](QWidget* w) { return static_cast<frmSetPrint*>(w); };
    auto course = [](QWidget* w) { return static_cast<frmSetCourse*>(w); };
    return {
        {"point", [] { return std::make_shared<frmSetPoint>(); },
         [point](QWidget* w) { point(w)->FLD[0]->setText(QStringLiteral("10.0")); },
         [point](QWidget* w) { return point(w)->SaveData(); }, "store:1021:大会設定:FLDC:2", "FLDC", 2,
         [point](QWidget* w) { return int(point(w)->optSex->code()); }, LOCK_POINT},
        {"print", [] { return std::make_shared<frmSetPrint>(); },
         [print](QWidget* w) {
             OptionGroup* school = print(w)->optPrint[6];
             school->button(school->code() == 2 ? 4 : 2)->click();
         },
         [print](QWidget* w) { return print(w)->Save_Data(); }, "store:1021:大会設定:学校:3", "学校", 3,
         [print](QWidget* w) { return int(print(w)->optPrint[6]->code()); }, 0},
        {"course", [] { return std::make_shared<frmSetCourse>(); },
         [course](QWidget* w) { course(w)->chkCourse[1]->click(); },
         [course](QWidget* w) { return course(w)->SaveData(); }, "store:1014:大会設定:プール:3", "プール", 3,
         [course](QWidget* w) { return int(course(w)->poolCode()); }, LOCK_LANE},
    };
}

} // namespace

TEST_F(StaleSaves, NoReloadsAnotherTerminalsValueAndYesOverwritesIt)
{
    for (const Window& win : windows()) {
        SCOPED_TRACE(win.name);
        auto w = win.open();
        const int mine = setting(win.column);
        ASSERT_NE(mine, win.theirs);
        ASSERT_EQ(otherTerminal(QString::fromUtf8(win.otherStores), meet->path()), 0);

        win.edit(w.get());
        ui::MsgBoxScript boxes;
        watch(boxes);
        boxes.answer(ui::vbNo);
        EXPECT_FALSE(win.save(w.get()));
        EXPECT_EQ(boxes.prompts(), QStringList{guarded::overwriteQuestion()});
        EXPECT_EQ(setting(win.column), win.theirs);
        EXPECT_EQ(win.shown(w.get()), win.theirs);

        // Their value is the loaded one now: the next save asks nothing.
        win.edit(w.get());
        boxes.clear();
        EXPECT_TRUE(win.save(w.get()));
        EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(setting(win.column), win.shown(w.get()));

        // Changed again elsewhere; Yes writes what the window shows over it.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET %1 = ?").arg(QString::fromUtf8(win.column)), {mine});
        win.edit(w.get());
        boxes.clear();
        boxes.answer(ui::vbYes);
        EXPECT_TRUE(win.save(w.get()));
        EXPECT_EQ(boxes.prompts(), QStringList{guarded::overwriteQuestion()});
        EXPECT_EQ(setting(win.column), win.shown(w.get()));
        EXPECT_NE(setting(win.column), mine);
    }
    EXPECT_TRUE(heldWhileShown.isEmpty()) << heldWhileShown.join(QLatin1Char('|')).toStdString();
}

TEST_F(StaleSaves, ColumnsThePrintOptionsDoNotWriteAreNotAskedAbout)
{
    frmSetPrint w;
    ASSERT_EQ(otherTerminal(QStringLiteral("store:1021:大会設定:大会名印刷:2"), meet->path()), 0);
    w.optPrint[6]->button(2)->click();
    ui::MsgBoxScript boxes;
    EXPECT_TRUE(w.Save_Data());
    EXPECT_TRUE(boxes.prompts().isEmpty());
    EXPECT_EQ(setting("大会名印刷"), 2);
    EXPECT_EQ(setting("学校"), 2);
}

TEST_F(StaleSaves, ARefusedSecondLockIsShownWithNothingHeld)
{
    for (const Window& win : windows()) {
        if (!win.secondLock)
            continue;
        SCOPED_TRACE(win.name);
        auto w = win.open();
        win.edit(w.get());
        heldElsewhere = win.secondLock;
        ASSERT_EQ(otherTerminal(QStringLiteral("take:%1").arg(win.secondLock), meet->path()), 0);
        ui::MsgBoxScript boxes;
        watch(boxes);
        EXPECT_FALSE(win.save(w.get()));
        EXPECT_EQ(boxes.prompts(), QStringList{funLockRefusal(win.secondLock)});
        ASSERT_TRUE(DBWrite_Check(win.secondLock, false, 0, 0));
    }
    EXPECT_TRUE(heldWhileShown.isEmpty()) << heldWhileShown.join(QLatin1Char('|')).toStdString();
}
