/*
 * Connects the seeding windows to the programme list offered through the window service and to the
 * report renderers. Each programme-list helper tolerates a missing list by doing nothing or
 * returning empty or false. The print helpers fill a report request and run a named renderer
 * through mdlReport::printPasses. The window helpers size and place windows in twips.
 */
#include "seeding/seedwindows.h"

#include "core/app/programmelist.h"
#include "core/app/forms.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace seeding {

namespace {

IProgrammeList* programmeList()
{
    return forms::findOffer<IProgrammeList>();
}

ProgrammeItem itemOf(const ProgrammeRow& r)
{
    // The UID text is trimmed before it is converted; text that is not a number gives 0.
    return {r.row, r.uid.trimmed().toInt(), r.eventNo, r.sex, r.stroke, r.distance, r.round, r.classText};
}

int32_t printReport(const QString& id, const std::function<void(mdlReport::ReportRequest&)>& set,
                    const std::optional<QString>& selection, const QString& proc)
{
    const mdlReport::Renderer render = mdlReport::findRenderer(id);
    // When no renderer is registered for the id, nothing prints and 0 is returned.
    if (!render)
        return 0;
    // req is a local copy, so its values apply to this print only. `set` runs after the defaults
    // and can override them.
    mdlReport::ReportRequest req = mdlReport::gRpt();
    req.gstrFontName1 = QStringLiteral("ＭＳ ゴシック");
    req.glngRptOpt[1] = 1;
    req.glngRptOpt[2] = 999;
    set(req);
    return mdlReport::printPasses(
        [&](prn::Surface& s, int32_t first, int32_t last, bool countOnly) {
            mdlReport::RenderArgs a{s, first, last, countOnly, req, 1};
            a.selection = selection;
            return render(a);
        },
        proc);
}

} // namespace

std::vector<ProgrammeItem> selectedProgrammeItems()
{
    std::vector<ProgrammeItem> out;
    if (IProgrammeList* list = programmeList())
        for (const ProgrammeRow& r : list->selectedProgrammes())
            out.push_back(itemOf(r));
    return out;
}

bool currentProgrammeItem(ProgrammeItem& item)
{
    IProgrammeList* list = programmeList();
    // item is left unchanged when there is no list or no current row.
    const std::optional<ProgrammeRow> r = list ? list->currentProgramme() : std::nullopt;
    if (!r)
        return false;
    item = itemOf(*r);
    return true;
}

void markSeeded(int row, int heats)
{
    // When the row is negative or there is no list, the row is not marked, but the state-change
    // notice is still sent.
    if (IProgrammeList* list = programmeList(); list && row >= 0)
        list->showSeeded(row, heats);
    programmeStatesChanged();
}

void refreshAndOpenLineUps(const std::vector<int32_t>& uids)
{
    IProgrammeList* list = programmeList();
    if (!list)
        return;
    const std::optional<ProgrammeRow> before = list->currentProgramme();
    // A failed reload returns at once, with no restore and no notice.
    if (!list->reloadProgrammes())
        return;
    for (int32_t uid : uids) {
        if (uid <= 0)
            continue;
        // The list's current row is moved to each row tested, so the line-up window opens while
        // the matching row is current. Only the first match opens a window.
        for (int r = 0; r < list->programmeCount(); ++r) {
            list->setCurrentProgramme(r);
            const std::optional<ProgrammeRow> cur = list->currentProgramme();
            if (cur && cur->uid.trimmed().toInt() == uid) {
                forms::showForm(QStringLiteral("frmKSetOrder"), forms::Show::New);
                break;
            }
        }
    }
    // The earlier row is restored only if it still exists after the reload.
    if (before && before->row < list->programmeCount())
        list->setCurrentProgramme(before->row);
    programmeStatesChanged();
}

int32_t printStartList(const QStringList& uids, bool fromSeeding, const QString& proc)
{
    return printReport(QStringLiteral("Rpt030200"),
                       [&](mdlReport::ReportRequest& req) {
                           req.gstrUIDList = uids.join(u',');
                           req.gintFromSeeding = fromSeeding ? -1 : 0;
                       },
                       std::nullopt, proc);
}

int32_t printRoundResults(int32_t uid, const QString& proc)
{
    // The event's UID is the program's own number, not outside input.
    const QString sql = QStringLiteral("SELECT プログラム.*,クラス.クラス名称,mt1100.iTable "
                                       " FROM (プログラム LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind))"
                                       "                 LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号"
                                       " WHERE プログラム.UID =") +
                        QString::number(uid);
    // The SQL text goes to the renderer as its selection.
    return printReport(QStringLiteral("Rpt030501"),
                       [](mdlReport::ReportRequest& req) {
                           req.gintLapMode = 0;
                           req.gstrUIDList.clear();
                       },
                       sql, proc);
}

void setUpWindow(QWidget* w, const QString& name, const QString& title, int twipsWidth, int twipsHeight)
{
    w->setObjectName(name);
    w->setWindowTitle(title);
    w->setWindowFlags(w->windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    w->setFixedSize(ui::twipsToPixels(twipsWidth), ui::twipsToPixels(twipsHeight));
}

void placeOnce(QWidget* w, int twipsLeft, int twipsTop, bool& placed)
{
    if (placed)
        return;
    // The window is moved only when it already sits in an MDI frame. placed is set only then, so
    // an earlier call leaves the placing to a later one.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        frame->move(ui::twipsToPixels(twipsLeft), ui::twipsToPixels(twipsTop));
        placed = true;
    }
}

} // namespace seeding
