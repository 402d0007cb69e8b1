#include "seeding/seedwindows.h"

#include "core/app/childform.h"
#include "core/app/forms.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QWidget>

namespace seeding {

namespace {

QAbstractItemView* programmeList()
{
    QWidget* game = forms::findForm(QStringLiteral("frmKSetGame"));
    return game ? game->findChild<QAbstractItemView*>(QStringLiteral("lstView")) : nullptr;
}

ProgrammeItem itemAt(const QAbstractItemModel* m, int r)
{
    auto cell = [&](int c) { return c < m->columnCount() ? m->index(r, c).data().toString() : QString(); };
    return {r, cell(0).trimmed().toInt(), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6)};
}

int32_t printReport(const QString& id, const std::function<void(mdlReport::ReportRequest&)>& set,
                    const std::optional<QString>& selection, const QString& proc)
{
    const mdlReport::Renderer render = mdlReport::findRenderer(id);
    if (!render)
        return 0;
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
    QAbstractItemView* list = programmeList();
    if (!list || !list->model() || !list->selectionModel())
        return out;
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (list->selectionModel()->isRowSelected(r, QModelIndex()) || list->selectionModel()->isSelected(m->index(r, 0)))
            out.push_back(itemAt(m, r));
    return out;
}

bool currentProgrammeItem(ProgrammeItem& item)
{
    QAbstractItemView* list = programmeList();
    if (!list || !list->model() || !list->currentIndex().isValid())
        return false;
    item = itemAt(list->model(), list->currentIndex().row());
    return true;
}

void markSeeded(int row, int heats)
{
    QAbstractItemView* list = programmeList();
    if (!list || !list->model() || row < 0 || list->model()->columnCount() <= 8)
        return;
    QAbstractItemModel* m = list->model();
    m->setData(m->index(row, 7), QString::number(heats));
    m->setData(m->index(row, 8), QStringLiteral("済"));
}

void refreshAndOpenLineUps(const std::vector<int32_t>& uids)
{
    QWidget* game = forms::findForm(QStringLiteral("frmKSetGame"));
    QAbstractItemView* list = programmeList();
    if (!game || !list)
        return;
    const int before = list->currentIndex().row();
    if (auto* hub = dynamic_cast<IChildForm*>(game); hub && hub->offers(QStringLiteral("GetListUp"))) {
        int32_t all = -1;
        if (!hub->GetListUp(all))
            return;
    }
    const auto mode = list->selectionMode();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const QAbstractItemModel* m = list->model();
    for (int32_t uid : uids) {
        for (int r = 0; uid > 0 && m && r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString().trimmed().toInt() == uid) {
                list->setCurrentIndex(m->index(r, 0));
                forms::showForm(QStringLiteral("frmKSetOrder"), forms::Show::New);
                break;
            }
    }
    if (m && before >= 0 && before < m->rowCount())
        list->setCurrentIndex(m->index(before, 0));
    list->setSelectionMode(mode);
    list->scrollTo(list->currentIndex());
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
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        frame->move(ui::twipsToPixels(twipsLeft), ui::twipsToPixels(twipsTop));
        placed = true;
    }
}

} // namespace seeding
