// The meet-settings windows as the operator first sees them: every control
// inside its window, none covering another, no caption or grid title cut,
// and read-only texts readable.
#include "frmSetTaikai_support.h"
#include "support/layoutcheck.h"

#include "core/app/appstate.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "settings/frmSetClass.h"
#include "settings/frmSetCourse.h"
#include "settings/frmSetPoint.h"
#include "settings/frmSetPrint.h"
#include "settings/frmSetTaikai.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

namespace {

// Fixture that points the global main-form pointer at a stub for each test and puts the earlier
// pointer back afterwards, so any window that reaches the main form meets the stub.
class SettingsLayout : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_savedMain = glngMainForm;
        glngMainForm = &mainForm;
    }
    void TearDown() override
    {
        // Restored before the base TearDown runs, the reverse of the order in SetUp.
        glngMainForm = m_savedMain;
        SettingsTest::TearDown();
    }
    ui::MsgBoxScript boxes;
    StubMainForm mainForm;

private:
    IMainForm* m_savedMain = nullptr;
};

// Lightest and darkest grey level among the pixels of a widget as drawn.
std::pair<int, int> greyRange(QWidget* w)
{
    const QImage img = w->grab().toImage();
    int lo = 255, hi = 0;
    // The outer two pixels on each side are left out, so only the inner area of the widget counts;
    // a widget four pixels or less across leaves the range at 255 and 0.
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x) {
            const int g = qGray(img.pixel(x, y));
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    return {lo, hi};
}

} // namespace

TEST_F(SettingsLayout, EveryControlIsInsideItsWindowAndNoCaptionIsCut)
{
    // Set before any window is built.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<frmSetCourse>());
    windows.push_back(std::make_unique<frmSetPrint>());
    windows.push_back(std::make_unique<frmSetPoint>());
    windows.push_back(std::make_unique<frmSetTaikai>());
    for (auto& w : windows) {
        w->show();
        // Lets the show and the layout finish before the geometry is checked.
        QApplication::processEvents();
        // An empty fault list joins to the empty string, so any fault fails the check and is
        // printed one per line.
        EXPECT_EQ(layoutFaults(w.get()).join(u'\n').toStdString(), "") << w->objectName().toStdString();
    }
    // The static_cast holds only because frmSetTaikai was pushed last.
    auto* taikai = static_cast<frmSetTaikai*>(windows.back().get());
    ASSERT_NE(taikai->classEditor(), nullptr);
    frmSetClass* classes = taikai->classEditor();
    classes->show();
    QApplication::processEvents();
    EXPECT_EQ(gridTitleFaults(*classes->vasData).join(u'\n').toStdString(), "");
    taikai->close();
}

TEST_F(SettingsLayout, EveryLaneBoxColumnCanBeChosenForLaneTen)
{
    frmSetCourse f;
    f.show();
    QApplication::processEvents();
    for (int digit = 0; digit <= 9; ++digit) {
        // Row ten of the lane options; each of its ten digit options must lie wholly inside the
        // window's rectangle.
        QWidget* option = f.optLane[10][digit];
        const QRect r(option->mapTo(&f, QPoint(0, 0)), option->size());
        EXPECT_TRUE(f.rect().contains(r)) << digit;
    }
}

TEST_F(SettingsLayout, TheRecordReadingsAreReadable)
{
    frmSetPrint f;
    f.show();
    f.Combo1->setCurrentIndex(f.Combo1->findText(QStringLiteral("日本")));
    f.Combo2->setCurrentIndex(f.Combo2->findText(QStringLiteral("世界")));
    QApplication::processEvents();
    ASSERT_FALSE(f.Text1->text().isEmpty());
    for (QLineEdit* t : {f.Text1, f.Text2}) {
        // The darkest pixel comes first and the lightest second; a spread of at least 120 grey
        // levels between them is taken as readable text.
        const auto [dark, light] = greyRange(t);
        EXPECT_GE(light - dark, 120) << t->text().toStdString();
        EXPECT_TRUE(t->isReadOnly() || !t->isEnabled());
    }
}
