// The reference-master windows opened from the real main window: the menu
// items open them once, the Edit menu acts on their grids as they declare,
// and 初期ﾒﾆｭｰ asks about their edits.
#include "masters_support.h"

#include "app/registerall.h"
#include "core/app/forms.h"
#include "masters/frmMasNewRec.h"
#include "masters/frmSetNew.h"
#include "masters/masterforms.h"
#include "platform/ui/twips.h"
#include "shell/frmMain.h"
#include "support/events.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <memory>

namespace {

class MastersFromMenu : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        subRegisterForms();
        main = std::make_unique<frmMain>();
        main->MDIForm_Initialize();
        main->resize(1280, 900);
        main->show();
        main->GetMenuSet(true);
        forms::closeForm(main->initForm());
        settle();
    }
    void TearDown() override
    {
        {
            ui::MsgBoxScript quiet;
            quiet.answer(ui::vbNo);
            main.reset();
            settle();
        }
        MastersTest::TearDown();
    }
    QWidget* open(const char* item)
    {
        QAction* a = main->action(QString::fromUtf8(item));
        EXPECT_NE(a, nullptr) << item;
        if (!a)
            return nullptr;
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
        settle();
        return main->activeChild();
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(MastersFromMenu, EveryItemOpensItsOneWindowAndTheEditMenuFollowsIt)
{
    meet->insert(QStringLiteral("団体"), {{"団体番号", 1}, {"団体名", "東京"}, {"カナ", "ﾄｳｷｮｳ"}});
    const char* const items[][2] = {{"mnuMasDantai", "frmMasDantai"},   {"mnuMasShozoku", "frmMasShozoku"},
                                    {"mnuMasDantai2", "frmMasDantai2"}, {"mnuSetPoolCon", "frmSetPoolCon"},
                                    {"mnuSetNew", "frmSetNew"},         {"mnuMasNewRec", "frmMasNewRec"}};
    for (const auto& item : items) {
        QWidget* w = open(item[0]);
        ASSERT_NE(w, nullptr) << item[0];
        EXPECT_EQ(w->objectName(), QString::fromUtf8(item[1]));
    }
    open("mnuMasDantai");
    EXPECT_EQ(forms::openForms(QStringLiteral("frmMasDantai")).size(), 1);
    if (qEnvironmentVariableIsSet("MARLUNE_SHOT"))
        main->grab().save(qEnvironmentVariable("MARLUNE_SHOT"));

    // The organisations: Delete hides the selected rows and sets the flag.
    auto* dantai = qobject_cast<masters::frmMasDantai*>(forms::findForm(QStringLiteral("frmMasDantai")));
    ASSERT_NE(dantai, nullptr);
    // It opens at its designed size, its buttons inside it.
    EXPECT_GE(dantai->height(), ui::twipsToPixels(7500) - 60);
    EXPECT_LE(dantai->CmdEnd->geometry().bottom(), dantai->height());
    main->funMenuAttribute(dantai);
    EXPECT_TRUE(main->action(QStringLiteral("mnuEditCut"))->isEnabled());
    dantai->vasData->SelectRows(1, 1);
    main->mnuEditDelete_Click();
    EXPECT_TRUE(dantai->vasData->RowHidden(1));
    EXPECT_TRUE(dantai->GetUPD());

    // The federation list offers copying only.
    main->funMenuAttribute(forms::findForm(QStringLiteral("frmMasDantai2")));
    EXPECT_TRUE(main->action(QStringLiteral("mnuEditCopy"))->isEnabled());
    EXPECT_FALSE(main->action(QStringLiteral("mnuEditDelete"))->isEnabled());

    // 初期ﾒﾆｭｰ asks about the organisations' edits; Cancel keeps everything.
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbCancel);
    main->mnuMenuInit_Click();
    settle();
    EXPECT_TRUE(boxes.prompts().contains(QStringLiteral("内容が変更されています。保存しますか？")));
    EXPECT_NE(forms::findForm(QStringLiteral("frmMasDantai")), nullptr);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 団体")).toInt(), 1);
}

} // namespace
