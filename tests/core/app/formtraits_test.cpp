/*
 * Tests the formtraits registry, where traits are stored under a window's object name and looked
 * up through a widget at call time. Registering a name again replaces its entry, and unregistering
 * removes it. Typed adapters turn per-class lambdas into functions over QWidget* that answer only
 * for that class. namesWithUnsaved lists the names whose traits carry an unsaved check, ordered by
 * closeOrder. The Declared helper undoes its registrations when it goes out of scope, so each test
 * leaves the shared registry as it found it.
 */
#include "core/app/formtraits.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// A window class with a change flag and a grid member, so the adapters have something to reach.
struct Editor : QWidget {
    bool changed = false;
    QWidget grid;
};

// A different QWidget subclass, used to show that an adapter built for Editor answers with empty
// results here.
struct Other : QWidget {};

// Registers under test names and leaves the registry as it found it.
struct Declared {
    QStringList names;
    void add(const QString& name, formtraits::Traits t)
    {
        formtraits::registerTraits(name, std::move(t));
        names << name;
    }
    // Names added twice are unregistered twice, and the first test also unregisters by hand, so
    // the test relies on unregistering an absent name being harmless.
    ~Declared()
    {
        for (const QString& n : names)
            formtraits::unregisterTraits(n);
    }
};

} // namespace

TEST(FormTraits, FoundByTheWindowsNameAndReplacedWhenDeclaredAgain)
{
    Declared d;
    d.add(QStringLiteral("frmTraitsA"), {.edit = formtraits::kEditOff});
    QWidget w;
    w.setObjectName(QStringLiteral("frmTraitsA"));
    ASSERT_NE(formtraits::of(&w), nullptr);
    EXPECT_FALSE(formtraits::of(&w)->edit.menu);
    // Adding the same name again replaces the entry, so the same widget now sees the copy-only
    // edit set.
    d.add(QStringLiteral("frmTraitsA"), {.edit = formtraits::kEditCopyOnly});
    EXPECT_TRUE(formtraits::of(&w)->edit.copy);
    EXPECT_FALSE(formtraits::of(&w)->edit.paste);

    // The lookup reads the object name on each call, so renaming the widget detaches it from its
    // traits.
    w.setObjectName(QStringLiteral("frmTraitsNone"));
    EXPECT_EQ(formtraits::of(&w), nullptr);
    EXPECT_EQ(formtraits::of(nullptr), nullptr);
    formtraits::unregisterTraits(QStringLiteral("frmTraitsA"));
    EXPECT_EQ(formtraits::find(QStringLiteral("frmTraitsA")), nullptr);
}

TEST(FormTraits, TypedAdaptersAnswerOnlyForTheirOwnWindowClass)
{
    // gridRows packs the grid, the marker 7 and a callback into an EditTarget; the adapter calls
    // the lambda only when the widget is an Editor.
    const formtraits::EditTargetFn target = formtraits::editTargetOf<Editor>([](Editor& e, formtraits::EditCmd) {
        return formtraits::gridRows(&e.grid, 7, [&e] { e.changed = true; });
    });
    Editor e;
    const formtraits::EditTarget t = target(&e, formtraits::EditCmd::Cut);
    EXPECT_EQ(t.grid, &e.grid);
    EXPECT_EQ(t.marker, 7);
    EXPECT_FALSE(t.missing);
    // Running the callback sets the editor's flag, which is why unsaved(&e) below reports true.
    t.changed();
    EXPECT_TRUE(e.changed);

    Other o;   // a stand-in of another class: the command does nothing there
    const formtraits::EditTarget none = target(&o, formtraits::EditCmd::Cut);
    EXPECT_EQ(none.grid, nullptr);
    EXPECT_FALSE(none.own || none.missing);

    // A grid the window does not have makes the command's error box.
    EXPECT_TRUE(formtraits::gridRows(nullptr, 1, {}).missing);

    const formtraits::UnsavedFn unsaved = formtraits::unsavedOf<Editor>([](Editor& x) { return x.changed; });
    EXPECT_TRUE(unsaved(&e));
    EXPECT_FALSE(unsaved(&o));
}

TEST(FormTraits, WindowsWithChangedFlagsAreListedInTheirCloseOrder)
{
    Declared d;
    // Each trait set gets an unsaved check, so the name is listed; -900 sorts before 900 even
    // though it was added later.
    auto flagged = [](int order) {
        return formtraits::Traits{.unsaved = [](QWidget*) { return false; }, .closeOrder = order};
    };
    d.add(QStringLiteral("frmTraitsLate"), flagged(900));
    d.add(QStringLiteral("frmTraitsEarly"), flagged(-900));
    // Without an unsaved check this name must not appear in the list.
    d.add(QStringLiteral("frmTraitsNoFlags"), {.edit = formtraits::kEditOff});
    QList<QString> mine;
    // Only names with the test prefix are kept, since the registry may hold entries registered
    // elsewhere.
    for (const QString& n : formtraits::namesWithUnsaved())
        if (n.startsWith(QStringLiteral("frmTraits")))
            mine << n;
    EXPECT_EQ(mine, (QList<QString>{QStringLiteral("frmTraitsEarly"), QStringLiteral("frmTraitsLate")}));
}
