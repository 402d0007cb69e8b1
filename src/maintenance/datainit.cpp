/*
 * Runs the data initialisation of the open meet. The meet is reopened exclusively, the chosen
 * tables are emptied or pruned, and the default settings, lane box and record-name rows are
 * written, all in one workspace transaction that is committed only when every default row went in.
 * Every ending goes through reopenShared, which opens the meet shared again, and each failure
 * shows its box before the result is returned.
 */
#include "maintenance/datainit.h"

#include "core/app/appstate.h"
#include "core/db/dblock.h"
#include "core/db/defaultrows.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"

#include <QStringList>

namespace maintenance {

namespace {

const QString kTitle = QStringLiteral("データ初期化");

// Deletes every row of a table; with dbFailOnError a failing delete raises DaoError, which rolls
// the run back.
void empty(const char* table)
{
    gdbMeet.Execute(QStringLiteral("DELETE FROM [") + QString::fromUtf8(table) + QStringLiteral("]"), dao::dbFailOnError);
}

void run(const char* sql)
{
    gdbMeet.Execute(QString::fromUtf8(sql), dao::dbFailOnError);
}

// The eight result and setting tables are emptied on every run. `all` adds the nine master tables;
// otherwise each group row sub[1]..sub[7] decides alone, 1 meaning empty and 2 keep. `names` turns
// false whenever the record names are written or kept here, so the default names are written only
// after a full clear or sub[3] = 1.
void clearTables(const InitChoice& c, bool& names)
{
    for (const char* t : {"記録マスター", "大会設定", "プールコンディション", "レーンボックス", "SWPSET", "SWPNT", "SWPTOT", "SWRSTN"})
        empty(t);
    if (c.all) {
        for (const char* t : {"エントリー", "チームマスター", "クラス", "プログラム", "所属", "新記録", "選手マスター", "団体", "新記録名称"})
            empty(t);
    } else {
        if (c.sub[1] == 1)
            empty("クラス");
        if (c.sub[2] == 1)
            empty("所属");
        switch (c.sub[3]) {
        case 1:
            empty("新記録");
            empty("新記録名称");
            break;
        // Option 3 replaces the record classes 0, 100 … 500 by ten names in class 0, five named
        // and five blank.
        case 3:
            run("DELETE FROM 新記録 WHERE 記録区分番号 IN(0,100,200,300,400,500)");
            run("DELETE FROM 新記録名称 WHERE 記録区分番号 IN(0,100,200,300,400,500)");
            for (const char* v : {"0,1,'世界','WR','一般'", "0,2,'日本','NR','一般'", "0,3,'高校','HR','高校'",
                                  "0,4,'中学','JR','中学'", "0,5,'学童','ER','小学'", "0,6,'','',''", "0,7,'','',''",
                                  "0,8,'','',''", "0,9,'','',''", "0,10,'','',''"})
                gdbMeet.Execute(QStringLiteral("INSERT INTO 新記録名称(記録区分番号,記録名称番号,記録名称,カナ,対象) VALUES(")
                                    + QString::fromUtf8(v) + QStringLiteral(")"),
                                dao::dbFailOnError);
            names = false;
            break;
        // Option 4 keeps those classes and replaces all others by one 大会 name for each of classes
        // 1 to 99.
        case 4:
            run("DELETE FROM 新記録 WHERE 記録区分番号 NOT IN(0,100,200,300,400,500)");
            run("DELETE FROM 新記録名称 WHERE 記録区分番号 NOT IN(0,100,200,300,400,500)");
            for (int n = 1; n <= 99; ++n)
                gdbMeet.Execute(QStringLiteral("INSERT INTO 新記録名称(記録区分番号,記録名称番号,記録名称,カナ,対象) VALUES(")
                                    + QString::number(n) + QStringLiteral(",1,'大会','GR','')"),
                                dao::dbFailOnError);
            names = false;
            break;
        default:
            names = false;
            break;
        }
        if (c.sub[4] == 1)
            empty("団体");
        if (c.sub[5] == 1) {
            empty("選手マスター");
            empty("エントリー");
        } else if (c.sub[5] == 3) {
            empty("エントリー");
        } else if (c.sub[5] == 4) {
            run("UPDATE エントリー SET 不参加 = False");
        }
        if (c.sub[6] == 1)
            empty("チームマスター");
        else if (c.sub[6] == 3)
            run("UPDATE チームマスター SET 第１泳者 = 0, 第２泳者 = 0, 第３泳者 = 0, 第４泳者 = 0");
        if (c.sub[7] == 1)
            empty("プログラム");
    }
    // Removes the class rows of the other mode: with classes on, class 0 goes, otherwise every
    // class from 1 up.
    run(c.classMode ? "DELETE FROM クラス WHERE 番号 = 0 " : "DELETE FROM クラス WHERE 番号 >= 1");
}

// Closes whatever handle is open and opens the meet shared again.
void reopenShared(const QString& path)
{
    subMDBClose();
    funMDBOpen(path, false);
}

// funDBErr maps the number and fills its text; a mapped 0 falls back to the error's own
// description.
void sayFailure(const dao::DaoError& e)
{
    QString text;
    const int32_t n = funDBErr(e.number, text);
    if (n == 3006 || n == 3045)
        ui::MsgBox(QStringLiteral("ある端末がこの大会データを保守(初期化など)中です。"), ui::vbOKOnly | ui::vbExclamation, kTitle);
    else if (n == 3356)
        ui::MsgBox(QStringLiteral("他の端末で通常使用中ですので初期化できません。"), ui::vbOKOnly | ui::vbExclamation, kTitle);
    else
        ui::MsgBox(n != 0 ? text : e.description, ui::vbOKOnly | ui::vbExclamation, kTitle);
}

// The box of a default row that could not be written, titled after the rows.
void sayRowFailure(const dao::DaoError& e, const char* data)
{
    QString text;
    const int32_t n = funDBErr(e.number, text);
    const QString title = QString::fromUtf8(data) + QStringLiteral("初期値投入");
    if (n == 3022 || n == 3260)
        ui::MsgBox(QStringLiteral("他の端末がデータを扱っているため処理しませんでした。"), ui::vbOKOnly | ui::vbExclamation);
    else if (n != 0)
        ui::MsgBox(text + QStringLiteral("\r(対象：") + QString::fromUtf8(data) + QStringLiteral("データ)"),
                   ui::vbOKOnly | ui::vbExclamation, title);
    else
        ui::MsgBox(e.description, ui::vbOKOnly | ui::vbCritical, title);
}

} // namespace

InitResult funDataInit(const InitChoice& choice)
{
    // Without the settings row nothing is touched; its 大会名１ and the chosen class mode feed the
    // default rows.
    records::typGameSetting setting;
    if (!records::funGetGameSetting(setting))
        return InitResult::Stopped;
    setting.クラス分け = choice.classMode;
    // Kept aside so that every ending reopens the same file.
    const QString path = gstrMDBPath;

    // The meet for this run alone: another terminal using it refuses the open.
    subMDBClose();
    try {
        gwsMeet = &dao::DefaultWorkspace();
        gdbMeet = gwsMeet->OpenDatabase(path, true, false);
    } catch (const dao::DaoError& e) {
        // The failed open leaves no handle behind before the shared reopen.
        gdbMeet = dao::Database();
        sayFailure(e);
        reopenShared(path);
        return InitResult::Stopped;
    }

    ui::Hourglass hg;
    bool open = false;
    try {
        gwsMeet->BeginTrans();
        // Set once the transaction is begun and cleared once it is committed or rolled back, so
        // the outer catch rolls back only an open one.
        open = true;
        bool names = true;
        clearTables(choice, names);
        // A default row that cannot be written undoes the whole run: an
        // emptied meet without its settings row could not be opened again.
        const char* writing = "大会設定";
        bool rows = true;
        try {
            defaultrows::writeSettings(defaultrows::SettingsSet::Full, setting.クラス分け, setting.大会名１);
            writing = "レーンボックス";
            defaultrows::writeLaneBoxes();
            writing = "新記録名称";
            if (names)
                defaultrows::writeRecordNames(setting.クラス分け);
        } catch (const dao::DaoError& e) {
            rows = false;
            hg.restore();
            sayRowFailure(e, writing);
        }
        if (!rows) {
            gwsMeet->Rollback();
            open = false;
            reopenShared(path);
            ui::MsgBox(QStringLiteral("初期値を書き込めなかったため、初期化を取り消しました。大会データは元のままです。"),
                       ui::vbOKOnly | ui::vbExclamation, kTitle);
            return InitResult::Failed;
        }
        gwsMeet->CommitTrans();
        open = false;
    } catch (const dao::DaoError& e) {
        // An error from the clearing itself lands here and undoes it.
        if (open)
            RollbackMeet();
        hg.restore();
        reopenShared(path);
        sayFailure(e);
        return InitResult::Failed;
    }
    hg.restore();
    reopenShared(path);
    ui::MsgBox(QStringLiteral("初期化しました"), ui::vbInformation);
    return InitResult::Done;
}

} // namespace maintenance
