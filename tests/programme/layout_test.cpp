// Every programme window as the operator first sees it: no control covers
// another, no caption is cut, and the timetable's columns fit its grid.
#include "programme/frmMasProgram.h"
#include "programme/frmMasSensyuSub.h"
#include "programme/frmPrintTaikaiProgram.h"
#include "programme/frmSetProgTime.h"
#include "programme/frmSetProgTimeTable.h"
#include "programme_support.h"

#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The window's shown controls (frames and their contents alike), each
// with its rectangle in the window's coordinates.
QList<QPair<QWidget*, QRect>> controls(QWidget* window)
{
    QList<QPair<QWidget*, QRect>> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)
            || qobject_cast<QGroupBox*>(w) || qobject_cast<ui::Grid*>(w) || w->inherits("QComboBox")
            || w->inherits("QLineEdit");
        if (!control || !w->isVisibleTo(window) || w->parentWidget()->inherits("QAbstractScrollArea")
            || w->parentWidget()->inherits("QComboBox") || qobject_cast<ui::Grid*>(w->parentWidget()))
            continue;
        out.append({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
    }
    return out;
}

QString nameOf(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return QString::fromLatin1(w->metaObject()->className());
}

// Pairs of controls that cover each other (a frame and what it holds do
// not count), and labels or buttons whose caption is wider than they are.
QStringList layoutFaults(QWidget* window)
{
    QStringList faults;
    const auto all = controls(window);
    for (int i = 0; i < all.size(); ++i) {
        QWidget* a = all[i].first;
        // A button's caption needs some room for its frame; a check box or
        // option button's also for its mark.
        auto* label = qobject_cast<QLabel*>(a);
        auto* button = qobject_cast<QAbstractButton*>(a);
        const QString caption = label ? label->text() : button ? button->text() : QString();
        const int room = label ? 0 : a->inherits("QPushButton") ? 8 : 24;
        if (!caption.isEmpty() && !(label && label->wordWrap())
            && a->fontMetrics().horizontalAdvance(caption) + room > a->width())
            faults << QStringLiteral("cut: %1 (%2 > %3)")
                          .arg(nameOf(a))
                          .arg(a->fontMetrics().horizontalAdvance(caption) + room)
                          .arg(a->width());
        if (label && label->wordWrap() && label->heightForWidth(label->width()) > label->height())
            faults << QStringLiteral("cut: %1 (lines)").arg(nameOf(a));
        for (int j = i + 1; j < all.size(); ++j) {
            QWidget* b = all[j].first;
            // Two labels may lie one upon the other: a caption shown inside another's brackets.
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || (label && qobject_cast<QLabel*>(b)))
                continue;
            if (all[i].second.intersects(all[j].second))
                faults << nameOf(a) + QStringLiteral(" / ") + nameOf(b);
        }
    }
    return faults;
}

class ProgrammeLayout : public ProgrammeTest {
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        setPeriod(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/26"));
        meet->addEvent(1, 1, 2, QStringLiteral("メドレーリレー"), QStringLiteral("400m"),
                       QStringLiteral("タイム決勝"), 0, 1);
        meet->exec(QStringLiteral("UPDATE プログラム SET 日付 = '2026/07/25', クラス番号 = 1"));
        meet->exec(QStringLiteral("DELETE FROM クラス"));
        meet->exec(QStringLiteral("INSERT INTO クラス (番号, クラス名称) VALUES (1, '中学生')"));
    }
    ui::MsgBoxScript boxes;
};

} // namespace

TEST_F(ProgrammeLayout, NoControlCoversAnotherOrCutsItsCaption)
{
    auto* settings = new frmSetProgTime;
    main.showChild(settings, true);
    auto* table = new frmSetProgTimeTable(settings);
    main.showChild(table, true);
    auto* editor = new frmMasProgram;
    editor->resize(1200, 800);
    main.showChild(editor, true);
    auto* print = new frmPrintTaikaiProgram;
    main.showChild(print, true);
    QApplication::processEvents();
    for (QWidget* w : std::initializer_list<QWidget*>{settings, table, editor, print})
        EXPECT_EQ(layoutFaults(w).join(u'\n').toStdString(), "") << w->objectName().toStdString();
}

TEST_F(ProgrammeLayout, EveryTimetableColumnIsSeenWithoutScrollingSideways)
{
    auto* settings = new frmSetProgTime;
    main.showChild(settings, true);
    auto* table = new frmSetProgTimeTable(settings);
    main.showChild(table, true);
    for (bool classes : {false, true}) {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = ?"), {classes ? -1 : 0});
        table->CmdLoad_Click();
        QApplication::processEvents();
        ui::Grid& g = *table->sprTable;
        ASSERT_EQ(g.Text(frmSetProgTimeTable::ColStroke, 1), QStringLiteral("メドレーリレー"));
        int used = g.verticalHeader()->width() + 2 * g.frameWidth() + g.verticalScrollBar()->sizeHint().width();
        for (int c = 1; c <= frmSetProgTimeTable::ColCount; ++c)
            if (!g.ColHidden(c))
                used += g.columnWidth(c - 1);
        EXPECT_LE(used, g.width()) << (classes ? "with classes" : "without classes");
    }
}
