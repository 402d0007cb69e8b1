/*
 * Supplies what the backup and restore-convert windows share: a walk over meet numbers 01 to 99, a
 * run view bound to a status bar, and a folder list tied to a drive list.
 */
#include "maintenance/meetslots.h"

#include "maintenance/upgrade.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "platform/db/dao.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QStatusBar>

namespace maintenance {

bool eachMeetSlot(const QString& where, bool jetApart, QString& folder,
                  const std::function<void(const MeetSlot&)>& onSlot)
{
    folder.clear();
    funINIRead(QStringLiteral("Path"), QStringLiteral("Database"), folder);
    if (folder.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの場所が不明です。ﾊﾟｽ設定を行ってください。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
        return false;
    }
    try {
        for (int n = 1; n <= 99; ++n) {
            MeetSlot slot;
            slot.no = n;
            // Numbers are padded to two digits, so 7 gives "07" and the path Swim07.mdb in the
            // folder.
            slot.nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            slot.path = funPathJoin(folder, QStringLiteral("Swim") + slot.nn + QStringLiteral(".mdb"));
            if (funFileExist(slot.path) != 1) {
                onSlot(slot);
                continue;
            }
            if (jetApart && funIsJetMeet(slot.path)) {
                slot.kind = MeetSlot::Kind::Jet;
                onSlot(slot);
                continue;
            }
            dao::Workspace ws;
            dao::Database db = ws.OpenDatabase(slot.path, false, true);
            bool row = false;
            {
                // The recordset's scope ends before the database is closed, and only the first
                // row's 大会名１ is read.
                dao::Recordset rs = db.OpenRecordset(QStringLiteral("大会設定"), dao::dbOpenForwardOnly);
                row = !rs.IsEOF();
                if (row)
                    slot.title = rs.Value(QStringLiteral("大会名１")).toString();
            }
            db.Close();
            if (!row) {
                ui::MsgBox(QString::number(n) + QStringLiteral("番目のﾃﾞｰﾀﾍﾞｰｽに大会設定が存在しません。"), ui::vbOKOnly,
                           QStringLiteral("[Warning]"));
                // The walk stops at the first meet without a settings row; the numbers before it
                // were already handed on.
                return false;
            }
            slot.kind = MeetSlot::Kind::Meet;
            onSlot(slot);
        }
    } catch (const std::exception& e) {
        ShowErrBox(where, e);
        return false;
    }
    return true;
}

RunView statusBarView(QStatusBar* bar)
{
    RunView view;
    // The bar is held by pointer, so the view must not be used after the bar is gone.
    view.status = [bar](const QString& t) { bar->showMessage(t); };
    view.yield = [] { QApplication::processEvents(); };
    return view;
}

void followDrive(ui::DriveList* drive, ui::DirList* dir)
{
    QObject::connect(drive, &QComboBox::currentTextChanged, dir, [dir](const QString& d) {
        // A drive the folder list cannot open is reported as error 68 under the name
        // drive1_Change.
        if (!dir->setPath(d))
            ShowErrBox(QStringLiteral("drive1_Change"), 68, QStringLiteral("デバイスが準備されていません。"));
    });
}

} // namespace maintenance
