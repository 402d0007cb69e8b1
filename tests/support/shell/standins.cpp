#include "support/shell/standins.h"

#include "core/app/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"

#include <QTableWidget>

namespace {

// The swimmer grid of the swimmer list editor: the last row holding data.
int lastDataRow(QWidget* form)
{
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("vasData"));
    // A form without a grid named vasData counts as having no data rows.
    if (!grid) return 0;
    // A ui::Grid gives its own count. A plain table is scanned from the bottom for a non-empty
    // cell: if row index 2 is the last filled one, the result is 3, a count rather than an index.
    if (auto* g = qobject_cast<ui::Grid*>(grid)) return g->DataRowCnt();
    for (int r = grid->rowCount() - 1; r >= 0; --r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (auto* it = grid->item(r, c); it && !it->text().isEmpty()) return r + 1;
    return 0;
}

} // namespace

QHash<QString, formtraits::Traits> standInPrintTraits()
{
    using mdlReport::opensPrintDialog;
    using mdlReport::printsReport;
    using forms::Show;
    QHash<QString, formtraits::Traits> t;
    const std::pair<const char*, const char*> reports[] = {
        {"frmSetCourse", "Rpt010100"}, {"frmSetHan", "Rpt010100"},     {"frmSetPrint", "Rpt010100"},
        {"frmSetPoint", "Rpt010400"},  {"frmMasDantai", "Rpt020100"},  {"frmMasDantai2", "Rpt020200"},
        {"frmMasShozoku", "Rpt020300"}, {"frmMasTeam", "Rpt020800"},   {"frmDataStd", "Rpt040100"},
    };
    // These windows print their report straight away; the same names get separate listReports
    // fields further down without touching this print action.
    for (const auto& [form, id] : reports)
        t[QString::fromLatin1(form)].print = printsReport(QString::fromLatin1(id));
    // The first report option is set to 1 on the request before the programme dialog opens.
    t[QStringLiteral("frmMasProgram")].print = opensPrintDialog(
        QStringLiteral("frmPrintTaikaiProgram"), Show::Fresh, Show::Front,
        [](mdlReport::ReportRequest& r) { r.glngRptOpt[0] = 1; });
    t[QStringLiteral("frmMasNewRec")].print =
        opensPrintDialog(QStringLiteral("frmPrintNew"), Show::Fresh, Show::Front);
    // The competition reports are chosen in their own dialog, which reads
    // who opened it: 1 the programme list, 2 the line-up editor.
    for (int who : {1, 2})
        t[QString::fromLatin1(who == 1 ? "frmKSetGame" : "frmKSetOrder")].print =
            opensPrintDialog(QStringLiteral("frmPrintKyogi"), Show::Front, Show::Front,
                             [who](mdlReport::ReportRequest& r) { r.glngRptOpt[9] = who; });
    // The lists printed from an editor's grid read the stand-in's vasData.
    const std::pair<const char*, QStringList> lists[] = {
        {"frmMasDantai", {QStringLiteral("Rpt020100")}},
        {"frmMasDantai2", {QStringLiteral("Rpt020200")}},
        {"frmMasShozoku", {QStringLiteral("Rpt020300")}},
        {"frmMasTeam", {QStringLiteral("Rpt020800")}},
        {"frmMasProgram", {QStringLiteral("Rpt010200")}},
        {"frmMasSensyu", {QStringLiteral("Rpt020400"), QStringLiteral("Rpt020500"), QStringLiteral("Rpt020600")}},
    };
    for (const auto& [form, ids] : lists) {
        // operator[] creates an empty Traits for a new name and otherwise adds to the entry
        // already holding that window's print action.
        formtraits::Traits& x = t[QString::fromLatin1(form)];
        x.listReports = ids;
        x.listGrid = [](QWidget* w) -> QWidget* { return w->findChild<ui::Grid*>(QStringLiteral("vasData")); };
    }
    // The swimmer list refuses an empty grid before any dialog.
    t[QStringLiteral("frmMasSensyu")].print = [](QWidget* form, bool) {
        // Both a grid with no filled rows and a missing grid give 0 here and take the warning
        // branch.
        if (lastDataRow(form) <= 0)
            ui::MsgBox(QStringLiteral("該当ﾃﾞｰﾀがありません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
        else
            forms::showForm(QStringLiteral("frmPrintSensyu"), Show::Front);
    };
    return t;
}

StandInTraits::StandInTraits(const QHash<QString, formtraits::Traits>& traits)
{
    for (auto it = traits.constBegin(); it != traits.constEnd(); ++it) {
        // Only names already registered are saved, so the destructor restores just those.
        if (const formtraits::Traits* before = formtraits::find(it.key()))
            m_before.insert(it.key(), *before);
        formtraits::registerTraits(it.key(), it.value());
        m_names << it.key();
    }
}

StandInTraits::~StandInTraits()
{
    // All names are removed first, then the saved ones are put back, so names that had no earlier
    // declaration end up unregistered.
    for (const QString& n : m_names)
        formtraits::unregisterTraits(n);
    for (auto it = m_before.constBegin(); it != m_before.constEnd(); ++it)
        formtraits::registerTraits(it.key(), it.value());
}
