#include "masters_support.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "platform/db/dao.h"

#include <QApplication>
#include <QComboBox>

namespace {

[[maybe_unused]] const bool kExecJob = registerTerminalJob(QStringLiteral("exec"), [](const QStringList& a) {
    const int lock = a.value(0).toInt();
    if (!DBWrite_Check(lock, true, 0, 0))
        return 3;
    gwsMeet->BeginTrans();
    gdbMeet.Execute(a.mid(1).join(QLatin1Char(':')));
    gwsMeet->CommitTrans();
    DBWrite_Check(lock, false, 0, 0);
    return 0;
});

} // namespace

void pickIn(ui::Grid& g, int col, int row, const QString& item)
{
    g.SetActiveCell(col, row);
    QComboBox* combo = nullptr;
    auto conn = QObject::connect(&g, &ui::Grid::EditorCreated,
                                 [&](QWidget* e, int, int) { combo = qobject_cast<QComboBox*>(e); });
    sendKey(&g, Qt::Key_F2);
    QObject::disconnect(conn);
    ASSERT_NE(combo, nullptr) << "no list on " << col << "," << row;
    const int i = combo->findText(item);
    ASSERT_GE(i, 0) << item.toStdString() << " is not in the list";
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
    QApplication::processEvents();
}

QStringList rowTexts(const ui::Grid& g, int row, int n)
{
    QStringList out;
    for (int c = 1; c <= n; ++c)
        out << g.Text(c, row);
    return out;
}

void MastersTest::watch(ui::MsgBoxScript& boxes)
{
    boxes.onShow = [this](const ui::MsgRecord& r) {
        const int ours = meet->scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0 AND 番号 <> ?"),
                                      {heldElsewhere})
                             .toInt();
        if (gwsMeet->TransactionLevel() != 0 || ours != 0)
            heldWhileShown << r.prompt;
    };
}

int MastersTest::otherTerminalExec(int lock, const QString& sql)
{
    return otherTerminal(QStringLiteral("exec:%1:%2").arg(lock).arg(sql), meet->path());
}
