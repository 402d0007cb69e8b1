/*
 * Registers the second terminal's exec job and holds the helpers the master tests share: row texts
 * of a grid, a watcher on message boxes, and a wrapper that starts the job.
 */
#include "masters_support.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "platform/db/dao.h"

#include <QApplication>
#include <QComboBox>

namespace {

// a[0] is the lock and the rest is joined back with ':' because the statement may itself contain
// colons. Returns 3 if the lock is refused, 0 after the commit.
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
