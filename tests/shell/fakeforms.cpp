#include "fakeforms.h"

#include "platform/ui/grid.h"

using formtraits::EditCmd;
using formtraits::EditTarget;
using formtraits::Traits;

namespace {

// The active control; focus inside a grid (its cell editor) counts as the grid.
QString activeName(FakeEditor& f)
{
    // ui::Grid::owning maps a control inside a grid, such as its cell editor, to that grid. With
    // no active control the result is an empty string, which matches none of the grid names tested
    // below.
    QWidget* c = f.activeControl();
    if (QWidget* grid = ui::Grid::owning(c))
        c = grid;
    return c ? c->objectName() : QString();
}

QWidget* gridNamed(FakeEditor& f, const QString& name)
{
    // findChild searches all descendants by object name and returns null when no child of that
    // name exists.
    return f.findChild<QWidget*>(name);
}

// Rows of one grid; the flag setter is there only when the stand-in has it.
EditTarget rows(FakeEditor& f, const char* grid, int marker, const char* flag)
{
    // The marker is handed to gridRows unchanged; the third argument is left at its empty default.
    EditTarget t = formtraits::gridRows(gridNamed(f, QString::fromUtf8(grid)), marker, {});
    if (flag) {
        const QString member = QString::fromUtf8(flag);
        // With a null flag none of these branches runs and changed stays unset. An offered name
        // other than LetUPD or LetEntryUPD falls through to LetHoketuUPD. The setters capture the
        // editor by reference, so a target is only usable while that editor lives.
        if (!f.offers(member))
            t.missing = true;
        else if (member == QLatin1String("LetUPD"))
            t.changed = [&f] { f.LetUPD(true); };
        else if (member == QLatin1String("LetEntryUPD"))
            t.changed = [&f] { f.LetEntryUPD(true); };
        else
            t.changed = [&f] { f.LetHoketuUPD(true); };
    }
    return t;
}

EditTarget copyOnly(FakeEditor& f, EditCmd cmd, const char* grid)
{
    // Only Copy yields the grid's rows, with marker 0. Every other command gets a default
    // EditTarget.
    return cmd == EditCmd::Copy ? formtraits::gridRows(gridNamed(f, QString::fromUtf8(grid)), 0, {}) : EditTarget{};
}

// The lambda captures the grid and flag pointers by value. String literals have static storage, so
// the captured pointers outlive the call. Passing nullptr for the flag, as frmMasSensyuKo does,
// leaves changed unset.
formtraits::EditTargetFn rowsTarget(const char* grid, int marker, const char* flag = "LetUPD")
{
    return formtraits::editTargetOf<FakeEditor>([=](FakeEditor& f, EditCmd) { return rows(f, grid, marker, flag); });
}

EditTarget classTarget(FakeEditor& f, EditCmd cmd)
{
    switch (cmd) {
    case EditCmd::Copy: return rows(f, "vasData", 0, nullptr);
    case EditCmd::Paste: return rows(f, "vasData", 0, "LetUPD");
    case EditCmd::Delete: {
        EditTarget t = rows(f, "vasData", 0, nullptr);
        // Delete needs both GetUpdate and GetListUp. The default offered list holds neither name,
        // so on a plain FakeEditor this target is missing unless a test adds them.
        t.missing = t.missing || !f.offers(QStringLiteral("GetUpdate")) || !f.offers(QStringLiteral("GetListUp"));
        auto* grid = qobject_cast<ui::Grid*>(t.grid);
        t.own = [&f, grid] {
            // Only a row above zero is hidden; zero or a negative value leaves the grid untouched.
            if (const int row = grid->ActiveRow(); row > 0)
                grid->SetRowHidden(row, true);
            // GetListUp receives -1 by reference and is reached only when GetUpdate returns true.
            // FakeEditor's own GetUpdate returns false, so on the base class the list step never
            // runs.
            int32_t all = -1;
            if (f.GetUpdate())
                f.GetListUp(all);
        };
        return t;
    }
    default: return {};
    }
}

EditTarget orderTarget(FakeEditor& f, EditCmd cmd)
{
    // When vasData has the focus it is the target, and Delete goes through vasDel. Otherwise Copy
    // and Paste always act on vasData3 with marker 8 and the reserve flag. Other commands act on
    // vasData3 only while it has the focus, and anything else gets an empty target.
    const QString active = activeName(f);
    if (active == QLatin1String("vasData")) {
        switch (cmd) {
        case EditCmd::Copy: return rows(f, "vasData", 0, nullptr);
        case EditCmd::Paste: return rows(f, "vasData", 0, "LetUPD");
        case EditCmd::Delete: {
            EditTarget t = rows(f, "vasData", 0, "LetUPD");
            t.missing = t.missing || !f.offers(QStringLiteral("vasDel"));
            t.own = [&f] { f.vasDel(); };
            return t;
        }
        default: return {};
        }
    }
    if (cmd == EditCmd::Copy || cmd == EditCmd::Paste || active == QLatin1String("vasData3"))
        return rows(f, "vasData3", 8, "LetHoketuUPD");
    return {};
}

} // namespace

QHash<QString, Traits> standInTraits()
{
    // The print traits come first so those fields survive. operator[] inserts a default Traits for
    // any name not yet present.
    QHash<QString, Traits> t = standInPrintTraits();
    for (const char* n : {"frmSetTaikai", "frmSetCourse", "frmSetPrint", "frmSetPoint", "frmSetHan", "frmKSetSearch",
                          "frmKSetOnline"})
        t[QString::fromUtf8(n)].edit = formtraits::kEditOff;
    for (const char* n : {"frmSeisekiLst", "frmPrintSei"})
        t[QString::fromUtf8(n)].edit = formtraits::kEditCopyOnly;
    t[QStringLiteral("frmMasDantai2")].edit = formtraits::kEditCopyOnly;
    t[QStringLiteral("frmMasDantai2")].editTarget = formtraits::editTargetOf<FakeEditor>(
        [](FakeEditor& f, EditCmd cmd) { return copyOnly(f, cmd, "vasData"); });
    // A per-command on/off list whose positions follow the field order of the edit type.
    t[QStringLiteral("frmSetClass")].edit = {true, true, true, false, true, false, false};
    t[QStringLiteral("frmSetClass")].editTarget = formtraits::editTargetOf<FakeEditor>(classTarget);
    t[QStringLiteral("frmSetPoolCon")].editTarget = rowsTarget("vasData", 7);
    t[QStringLiteral("frmMasDantai")].editTarget = rowsTarget("vasData", 4);
    t[QStringLiteral("frmMasShozoku")].editTarget = rowsTarget("vasData", 4);
    t[QStringLiteral("frmSetNew")].editTarget = rowsTarget("vasData", 5);
    t[QStringLiteral("frmMasTeam")].editTarget = rowsTarget("vasData", 13);
    t[QStringLiteral("frmMasProgram")].editTarget = rowsTarget("vasData", 14);
    t[QStringLiteral("frmMasSensyuKo")].editTarget = rowsTarget("vasData2", 7, nullptr);
    t[QStringLiteral("frmMasNewRec")].editTarget =
                 formtraits::editTargetOf<FakeEditor>([](FakeEditor& f, EditCmd) {
                  // Focus on vasNew selects marker 8. Any other focus, including none, selects
                  // vasStd with marker 4.
                  return activeName(f) == QLatin1String("vasNew") ? rows(f, "vasNew", 8, "LetUPD")
                                                                  : rows(f, "vasStd", 4, "LetUPD");
              });
    t[QStringLiteral("frmMasSensyu")].editTarget =
                 formtraits::editTargetOf<FakeEditor>([](FakeEditor& f, EditCmd cmd) {
                  // Any focus other than vasData, including none, sends the command to the entries
                  // grid and its entry flag.
                  if (activeName(f) != QLatin1String("vasData"))
                      return rows(f, "vasData2", 7, "LetEntryUPD");
                  EditTarget t = rows(f, "vasData", 25, "LetUPD");
                  // A new swimmer starts with empty entries.
                  if (cmd == EditCmd::Insert)
                      t.after = [&f] {
                          if (auto* entries = f.findChild<ui::Grid*>(QStringLiteral("vasData2"))) {
                              // Dropping the row limit to 0 and back to 1 clears the rows left
                              // from the previous swimmer.
                              entries->SetMaxRows(0);
                              entries->SetMaxRows(1);
                          }
                      };
                  return t;
              });
    t[QStringLiteral("frmKSetOrder")].editTarget = formtraits::editTargetOf<FakeEditor>(orderTarget);

    // The editors 初期ﾒﾆｭｰ closes first, in this order.
    int order = 0;
    for (const char* n : {"frmSetPoolCon", "frmMasDantai", "frmMasShozoku", "frmMasSensyu", "frmMasTeam",
                          "frmMasProgram"}) {
        Traits& x = t[QString::fromUtf8(n)];
        x.unsaved = formtraits::unsavedOf<FakeEditor>([](FakeEditor& f) { return f.GetUPD() || f.GetEntryUPD(); });
        // order += 10 gives these six editors 10, 20, 30, 40, 50 and 60 in the listed order. Their
        // unsaved test reads the UPD and entry flags but not the reserve flag.
        x.closeOrder = order += 10;
    }
    Traits& o = t[QStringLiteral("frmKSetOrder")];
    o.unsaved = formtraits::unsavedOf<FakeEditor>([](FakeEditor& f) { return f.GetUPD() || f.GetHoketuUPD(); });
    // order is still 60 here, so the line-up editor closes last at 70. Its test reads UPD and the
    // reserve flag but not the entry flag.
    o.closeOrder = order + 10;
    return t;
}
