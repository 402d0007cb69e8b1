// The three CSV result files (start lists, results by heat, results by
// event) of every event of the sample meet, against a minimal program that
// issues the same queries through the same database layer and writes the
// same bytes with plain stdio. The two are timed as whole processes in
// alternating pairs, after one preparation:
//
//   build/bench/resultcsv_bench prepare /tmp/rcsv
//   build/bench/resultcsv_bench write /tmp/rcsv     the program's writers
//   build/bench/resultcsv_bench plain /tmp/rcsv     the stdio yardstick
//
// Both open the prepared meet, select every event and write into a fresh
// folder; "check" compares the two folders byte for byte.
#include "support/samplemeet.h"
#include "support/selectedevents.h"
#include "support/stubmain.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "exchange/summary/resultcsv.h"
#include "platform/db/dao.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "reports/rptquery.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

QString text(const QVariant& v)
{
    // A NULL column becomes an empty string, so it prints as an empty field rather than any text a
    // null QVariant converts to.
    return v.isNull() ? QString() : v.toString();
}

QString trimmed(const QVariant& v)
{
    return text(v).trimmed();
}

// Builds the meet that both timed modes read. The old Swim01.mdb is removed before the sample meet
// is made again.
int prepare(const QDir& dir)
{
    QDir().mkpath(dir.path());
    QFile::remove(dir.filePath(QStringLiteral("Swim01.mdb")));
    samplemeet::useBuildProgramDir();
    samplemeet::makeSampleMeetOrAbort(dir.path(), 1);
    // Every round is set to 8 lanes, so the lane counts that both programs read from the meet's
    // settings are the same.
    gdbMeet.Execute(QStringLiteral(
        "UPDATE 大会設定 SET 使用水路予選 = 8, 使用水路タイム決勝 = 8, 使用水路決勝 = 8, 使用水路準決勝 = 8"));
    // The meet is closed so that each later mode opens it afresh.
    subMDBClose();
    std::fprintf(stderr, "prepared %s\n", qPrintable(dir.path()));
    return 0;
}

// Opens the prepared meet and returns every event's UID in 競技番号 order. The meet is left open for
// the caller, and the process exits with code 1 if the open fails.
QStringList openAndSelectAll(const QDir& dir)
{
    if (!funMDBOpen(dir.filePath(QStringLiteral("Swim01.mdb"))))
        std::exit(1);
    QStringList uids;
    for (dao::Recordset r = gdbMeet.OpenRecordset(QStringLiteral("SELECT UID FROM プログラム ORDER BY 競技番号"),
                                                  dao::dbOpenSnapshot);
         !r.IsEOF(); r.MoveNext())
        uids << r.Value(0).toString();
    return uids;
}

// The folder is emptied by removing and recreating it. The trailing separator is there because
// callers append file names directly, as Plain::open does with folder + name.
QString freshFolder(const QDir& dir, const QString& name)
{
    QDir out(dir.filePath(name));
    out.removeRecursively();
    QDir().mkpath(out.path());
    return out.path() + QDir::separator();
}

int write(const QDir& dir)
{
    // The stub main form is installed in the global before the form holding the selected events is
    // shown.
    StubMainForm main;
    glngMainForm = &main;
    SelectedEvents list(openAndSelectAll(dir));
    forms::showWidget(&list, QStringLiteral("frmKSetGame"), false);
    const QString folder = freshFolder(dir, QStringLiteral("program"));
    ui::MsgBoxScript boxes;
    // These options are set before the clock starts, so both programs run with the same request.
    mdlReport::gRpt().glngRptOpt[1] = 1;
    mdlReport::gRpt().glngRptOpt[2] = 999;
    // Opening the meet and showing the form happen before the clock starts, so only the three
    // writers are timed.
    QElapsedTimer t;
    t.start();
    bool ok = resultcsv::RptCsv01(folder, mdlReport::gRpt());
    // The split times are taken between the writers. If s = 120 and k = 300, the heat files took
    // 300 − 120 = 180 ms and the event files took the rest.
    const qint64 s = t.elapsed();
    ok = ok && resultcsv::RptCsv02(folder, 0, mdlReport::gRpt());
    const qint64 k = t.elapsed();
    // The && stops the later writers once one has failed.
    ok = ok && resultcsv::RptCsv03(folder, 1, mdlReport::gRpt());
    std::fprintf(stderr, "write: %lld ms (start lists %lld, heats %lld, events %lld), %d files\n", t.elapsed(), s, k - s,
                 t.elapsed() - k, int(QDir(folder).entryList(QDir::Files).size()));
    forms::closeForm(&list);
    subMDBClose();
    // Exit code 2 if any writer failed or any message box was shown, since either means the files
    // cannot be compared.
    return ok && boxes.shown().empty() ? 0 : 2;
}

// ---- the baseline: the same queries, the bytes written straight out ----

struct Plain {
    // The meet's settings, filled by funGetGameSetting before any writing.
    records::typGameSetting g;
    mdlReport::ReportRequest req;
    QString folder;
    // The file being written. Each caller closes it with fclose before the next open.
    FILE* f = nullptr;

    void open(const QString& name)
    {
        // Binary mode, so the CRLF written by line reaches the file byte for byte on every
        // platform.
        f = std::fopen(QFile::encodeName(folder + name).constData(), "wb");
    }
    void line(const QString& s)
    {
        // Each line is encoded to CP932 and ended with CRLF.
        const QByteArray b = cp932::encode(s);
        std::fwrite(b.constData(), 1, size_t(b.size()), f);
        std::fwrite("\r\n", 1, 2, f);
    }
    QString lanesOf(const QVariant& round) const
    {
        const QString r = text(round).trimmed();
        // The lane count depends on the round: 予選 uses iOpt[1], タイム決勝 uses iOpt[2], 準決勝 uses
        // iOpt[6], and anything else uses iOpt[4]. It is returned as text, and the callers convert
        // it with toInt.
        return QString::number(r == QStringLiteral("予選") ? g.iOpt[1] : r == QStringLiteral("タイム決勝") ? g.iOpt[2]
                               : r == QStringLiteral("準決勝")                                       ? g.iOpt[6]
                                                                                                      : g.iOpt[4]);
    }
    // Six header lines: the meet names, the kind of list, the event line, two rows of commas, and
    // the column headings.
    void header(const dao::Recordset& ev, const QString& kind, const QString& headings)
    {
        line(g.大会名１ + u',' + g.大会名２ + u',' + g.開催地 + u',');
        line(kind + u',');
        const int sex = ev.Value(QStringLiteral("性別")).toInt();
        // 性別 1 prints 男子, 2 prints 女子, and any other value prints 混合.
        line(QStringLiteral("競技No:") + text(ev.Value(QStringLiteral("印刷用番号"))) + u','
             + (sex == 1 ? QStringLiteral("男子,") : sex == 2 ? QStringLiteral("女子,") : QStringLiteral("混合,"))
             + text(ev.Value(QStringLiteral("種目"))) + u',' + text(ev.Value(QStringLiteral("距離"))) + u','
             + text(ev.Value(QStringLiteral("予決"))) + u',' + text(ev.Value(QStringLiteral("クラス名称"))) + u',');
        line(QStringLiteral(",,,,"));
        line(QStringLiteral(",,,,"));
        line(headings);
    }
    static QString laps(const dao::Recordset& r)
    {
        QString all;
        for (const char* n : {"ラップ１", "ラップ２", "ラップ３"})
            all += text(r.Value(QString::fromUtf8(n))).leftJustified(180, u' ', true);
        QString s;
        for (int i = 0; i < 60; ++i) {
            QString slot = all.mid(9 * i, 9);
            // A slot that is not blank and has a space as its eighth character gets a trailing 0.
            // For example, " 1:05.3  " becomes " 1:05.30 ".
            if (!slot.trimmed().isEmpty() && slot[7] == u' ')
                slot = slot.left(7) + QStringLiteral("0 ");
            s += (slot == QStringLiteral("99:99.99") ? QString() : slot) + u',';
        }
        return s;
    }
    static QString lapHeads(int n)
    {
        QString s;
        // With n = 4 this gives "25m,50m,75m,100m,".
        for (int k = 1; k <= n; ++k)
            s += QString::number(25 * k) + QStringLiteral("m,");
        return s;
    }
    QStringList leg(const QVariant& no)
    {
        // Looks up one relay swimmer by 選手番号 and returns name, kana, and school followed by grade.
        // An unknown number gives three empty fields, and a NULL school leaves the third field
        // empty even when a grade is set.
        dao::Recordset s = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 氏名, カナ, 学校, 学年, 生年月日 FROM 選手マスター WHERE 選手番号 = ?"), dao::dbOpenSnapshot,
            dao::Params{no});
        if (s.IsEOF())
            return {QString(), QString(), QString()};
        return {trimmed(s.Value(0)), trimmed(s.Value(1)), s.Value(2).isNull() ? QString() : text(s.Value(2)) + text(s.Value(3))};
    }
};

// The meet's options as the sample has them: 団体名 1, 学校 1, no records, no class filter.
int plain(const QDir& dir)
{
    Plain p;
    const QStringList uids = openAndSelectAll(dir);
    records::funGetGameSetting(p.g);
    // The affiliation slot comes from the meet's option, so the report queries below pick the same
    // affiliation columns as the writers.
    p.req.defaultAffiliationSlot = p.g.iOpt[records::optShozoku];
    p.folder = freshFolder(dir, QStringLiteral("plain"));
    QElapsedTimer t;
    t.start();
    // As in write, opening the meet and reading its settings are left outside the timing.
    mdlReport::RptQuery sel;
    // Builds the event query for the selected UIDs. Its parameters are bound again by sel.params()
    // on each pass over the events.
    mdlReport::funSelProgSql(sel, uids);
    const QString evSql = sel.sql + QStringLiteral(" ORDER BY 競技番号");
    const QString indHead = QStringLiteral("加盟団体名,氏名,氏名カナ,所属名,所属名カナ,学校,");
    const QString relHead = QStringLiteral("加盟団体名,チーム名,チーム名カナ,学校,1泳,1泳カナ,学校,2泳,2泳カナ,学校,3泳,3泳カナ,学校,4泳,4泳カナ,学校,");
    // start lists
    {
        // Both queries are prepared once before the event loop, and only their parameters change
        // for each heat.
        dao::QueryDef legQ = mdlReport::funRptQuerySql(QStringLiteral("RPT03020001"), 0, p.req).queryDef(gdbMeet);
        dao::QueryDef heatQ = mdlReport::funRptQuerySql(QStringLiteral("RPT03020002"), 0, p.req).queryDef(gdbMeet);
        for (dao::Recordset ev = gdbMeet.OpenRecordset(evSql, dao::dbOpenSnapshot, sel.params()); !ev.IsEOF(); ev.MoveNext()) {
            // Any iTable other than 1 gets the relay layout.
            const bool relay = ev.Value(QStringLiteral("iTable")).toInt() != 1;
            // Files are named after the three-digit printed number, so event 7 becomes
            // S007-00.csv.
            p.open(QStringLiteral("S%1-00.csv").arg(ev.Value(QStringLiteral("印刷用番号")).toInt(), 3, 10, QLatin1Char('0')));
            const QString r = text(ev.Value(QStringLiteral("予決"))).trimmed();
            // The last heading is the entry time for 予選 and タイム決勝, and the heat time for other
            // rounds.
            const bool entry = r == QStringLiteral("予選") || r == QStringLiteral("タイム決勝");
            p.header(ev, QStringLiteral("スタートリスト"), QStringLiteral("組,水路,") + (relay ? relHead : indHead) + QStringLiteral("予備,")
                                                     + (entry ? QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ,") : QStringLiteral("予選ﾀｲﾑ,")));
            const int lanes = p.lanesOf(ev.Value(QStringLiteral("予決"))).toInt();
            for (int heat = 1; heat <= ev.Value(QStringLiteral("組")).toInt(); ++heat) {
                heatQ.SetParameter(QStringLiteral("wUID"), ev.Value(QStringLiteral("UID")));
                heatQ.SetParameter(QStringLiteral("wKumi"), heat);
                heatQ.SetParameter(QStringLiteral("wSuiro"), 1);
                dao::Recordset rows = heatQ.OpenRecordset(dao::dbOpenSnapshot);
                // The rows are walked in step with the lane numbers, so this relies on the query
                // returning them in lane order. A lane with no matching row prints only heat and
                // lane, and the cursor advances only past a row that matched.
                for (int lane = 1; lane <= lanes; ++lane) {
                    if (rows.IsEOF() || rows.Value(QStringLiteral("水路")).toInt() != lane) {
                        p.line(QStringLiteral("%1,%2,").arg(heat).arg(lane));
                        continue;
                    }
                    QString s = QStringLiteral("%1,%2,").arg(heat).arg(lane);
                    if (!relay) {
                        s += text(rows.Value(QStringLiteral("加盟団体1"))) + u',' + trimmed(rows.Value(QStringLiteral("氏名"))) + u','
                           + trimmed(rows.Value(QStringLiteral("カナ"))) + u',' + trimmed(rows.Value(QStringLiteral("所属名称１")))
                           + u',' + trimmed(rows.Value(QStringLiteral("所属名称１カナ"))) + u','
                           + text(rows.Value(QStringLiteral("sGakuR"))) + text(rows.Value(QStringLiteral("学年"))) + u',';
                    } else {
                        const QString school = text(rows.Value(QStringLiteral("学校2")));
                        s += text(rows.Value(QStringLiteral("加盟団体2"))) + u',' + trimmed(rows.Value(QStringLiteral("チーム名")))
                           + u',' + trimmed(rows.Value(QStringLiteral("ヨミガナ"))) + u','
                           + (school == QStringLiteral("一般") ? QString() : school) + u',';
                        for (int k = 1; k <= 4; ++k)
                            legQ.SetParameter(QStringLiteral("wNo%1").arg(k),
                                              rows.Value(QStringLiteral("第%1泳者").arg(QChar(u'０' + k))));
                        // One query fetches all four legs. Each is matched to its leg by 番号 in
                        // order, and a missing leg prints three empty fields.
                        dao::Recordset legs = legQ.OpenRecordset(dao::dbOpenSnapshot);
                        for (int k = 1; k <= 4; ++k) {
                            if (!legs.IsEOF() && legs.Value(QStringLiteral("番号")).toInt() == k) {
                                s += trimmed(legs.Value(QStringLiteral("氏名"))) + u',' + trimmed(legs.Value(QStringLiteral("カナ")))
                                   + u',' + text(legs.Value(QStringLiteral("sGakuR"))) + text(legs.Value(QStringLiteral("学年"))) + u',';
                                legs.MoveNext();
                            } else {
                                s += QStringLiteral(",,,");
                            }
                        }
                    }
                    const QString seed = text(rows.Value(entry ? QStringLiteral("エントリータイム") : QStringLiteral("予選タイム")));
                    // A row with a nonzero reason status prints its withdrawal mark instead of the
                    // time. A seed of 99:99.99 prints as an empty field.
                    s += u',' + (rows.Value(QStringLiteral("事由入力ステータス")).toInt() != 0 ? text(rows.Value(QStringLiteral("棄権印刷マーク")))
                                 : seed.trimmed() == QStringLiteral("99:99.99")                  ? QString()
                                                                                                 : seed)
                       + u',';
                    p.line(s);
                    rows.MoveNext();
                }
            }
            std::fclose(p.f);
        }
    }
    // results by heat and by event
    const QString indTail = QStringLiteral("ゴールタイム,事由,800m,中間事由,");
    const QString relTail = QStringLiteral("ゴールタイム,事由,第１泳者タイム,第１泳者事由,");
    // Kind 2 writes the results by heat from RPT030502, and kind 3 writes the results by event
    // from RPT030501.
    for (int kind = 2; kind <= 3; ++kind) {
        dao::QueryDef q = mdlReport::funRptQuerySql(kind == 2 ? QStringLiteral("RPT030502") : QStringLiteral("RPT030501"), 8, p.req)
                              .queryDef(gdbMeet);
        for (dao::Recordset ev = gdbMeet.OpenRecordset(evSql, dao::dbOpenSnapshot, sel.params()); !ev.IsEOF(); ev.MoveNext()) {
            const bool relay = ev.Value(QStringLiteral("iTable")).toInt() != 1;
            const int no = ev.Value(QStringLiteral("印刷用番号")).toInt();
            // The by-event file covers all heats, so it has only one pass.
            const int heats = kind == 2 ? ev.Value(QStringLiteral("組")).toInt() : 1;
            for (int heat = 1; heat <= heats; ++heat) {
                dao::Recordset rows;
                std::map<int, int> placeOf;
                if (kind == 2) {
                    // One file per heat, with three-digit event and two-digit heat numbers: event
                    // 7, heat 2 gives K007-02.csv.
                    p.open(QStringLiteral("K%1-%2.csv").arg(no, 3, 10, QLatin1Char('0')).arg(heat, 2, 10, QLatin1Char('0')));
                    p.header(ev, QStringLiteral("組別結果"), QStringLiteral("組,水路,") + (relay ? relHead : indHead) + QStringLiteral("順位,")
                                                          + (relay ? relTail : indTail) + QStringLiteral("予備,") + Plain::lapHeads(relay ? 32 : 60));
                    // Places within the heat come from a separate query ordered by status, goal
                    // and lane. Only rows with status 0, a swimmer and a goal are ranked.
                    dao::Recordset pl = gdbMeet.OpenRecordset(
                        QStringLiteral("SELECT 水路, 選手番号, 事由入力ステータス, ゴール FROM 記録マスター"
                                       " WHERE UID = ? AND 水路 <= ? AND 組 = ? ORDER BY 事由入力ステータス, ゴール, 水路"),
                        dao::dbOpenSnapshot, dao::Params{ev.Value(QStringLiteral("UID")), 8, heat});
                    int place = 0, ties = 0;
                    QString prev;
                    for (; !pl.IsEOF(); pl.MoveNext()) {
                        const QString goal = trimmed(pl.Value(3));
                        if (pl.Value(2).toInt() != 0 || pl.Value(1).toInt() == 0 || goal.isEmpty())
                            continue;
                        // Equal goal texts share a place and the next place skips past them, so
                        // goals 1:00, 1:00, 1:01 give places 1, 1, 3.
                        if (goal == prev) ++ties; else { place += ties + 1; ties = 0; }
                        prev = goal;
                        placeOf[pl.Value(0).toInt()] = place;
                    }
                    // This query takes its parameters under the upper-case names.
                    q.SetParameter(QStringLiteral("WUID"), ev.Value(QStringLiteral("UID")));
                    q.SetParameter(QStringLiteral("WKUMI"), heat);
                } else {
                    p.open(QStringLiteral("R%1.csv").arg(no, 3, 10, QLatin1Char('0')));
                    p.header(ev, QStringLiteral("種目別結果"), QStringLiteral("順位,組,水路,") + (relay ? relHead : indHead)
                                                            + (relay ? relTail + QStringLiteral("リアクションタイム,引き継ぎタイム１,引き継ぎタイム２,引き継ぎタイム３,")
                                                                     : indTail + QStringLiteral("リアクションタイム,"))
                                                            + QStringLiteral("予備,") + Plain::lapHeads(relay ? 32 : 60));
                    q.SetParameter(QStringLiteral("wUID"), ev.Value(QStringLiteral("UID")));
                    // The by-event query is limited by the round's lane count rather than by a
                    // heat.
                    q.SetParameter(QStringLiteral("wSuiro"), p.lanesOf(ev.Value(QStringLiteral("予決"))).toInt());
                }
                rows = q.OpenRecordset(dao::dbOpenSnapshot);
                int place = 0, ties = 0;
                QString prev;
                for (; !rows.IsEOF(); rows.MoveNext()) {
                    const int status = rows.Value(QStringLiteral("事由入力ステータス")).toInt();
                    // Statuses 0 and 4 print a goal time; any other status leaves it empty.
                    const bool timed = status == 0 || status == 4;
                    const int lane = rows.Value(QStringLiteral("水路")).toInt();
                    QString s;
                    if (kind == 2) {
                        s = QStringLiteral("%1,%2,").arg(heat).arg(lane);
                        // A lane with no swimmer prints only heat and lane in the heat file.
                        if (rows.Value(QStringLiteral("選手番号")).toInt() == 0) {
                            p.line(s);
                            continue;
                        }
                    } else {
                        const QString goal = trimmed(rows.Value(QStringLiteral("ゴール")));
                        QString pl;
                        // The same tie rule ranks status 0 rows in the order the query returns
                        // them. Status 4 prints OPEN, and any other row has an empty place.
                        if (status == 0 && !goal.isEmpty()) {
                            if (goal == prev) ++ties; else { place += ties + 1; ties = 0; }
                            prev = goal;
                            pl = QString::number(place);
                        } else if (status == 4) {
                            pl = QStringLiteral("OPEN");
                        }
                        s = pl + u',' + text(rows.Value(QStringLiteral("組"))) + u',' + QString::number(lane) + u',';
                    }
                    if (!relay) {
                        s += text(rows.Value(QStringLiteral("加盟1"))) + u',' + trimmed(rows.Value(QStringLiteral("名称1"))) + u','
                           + trimmed(rows.Value(QStringLiteral("カナ1"))) + u',' + trimmed(rows.Value(QStringLiteral("所属名1"))) + u','
                           + trimmed(rows.Value(QStringLiteral("所属名カナ1"))) + u',' + text(rows.Value(QStringLiteral("sGakuR")))
                           + text(rows.Value(QStringLiteral("学年"))) + u',';
                    } else {
                        const QString school = text(rows.Value(QStringLiteral("学校2")));
                        s += text(rows.Value(QStringLiteral("加盟2"))) + u',' + trimmed(rows.Value(QStringLiteral("名称2"))) + u','
                           + trimmed(rows.Value(QStringLiteral("カナ2"))) + u','
                           + (school == QStringLiteral("一般") ? QString() : school) + u',';
                        for (int k = 1; k <= 4; ++k)
                            s += p.leg(rows.Value(QStringLiteral("第%1泳者").arg(QChar(u'０' + k)))).join(u',') + u',';
                    }
                    if (kind == 2)
                        s += (placeOf.count(lane) ? QString::number(placeOf[lane]) : QString()) + u',';
                    s += (timed ? text(rows.Value(QStringLiteral("ゴール"))) : QString()) + u',';
                    if (kind == 2) {
                        s += text(rows.Value(QStringLiteral("棄権印刷マーク"))) + u',' + text(rows.Value(QStringLiteral("中間記録"))) + u','
                           + (rows.Value(QStringLiteral("失格泳者")).toInt() ? text(rows.Value(QStringLiteral("失格泳者"))) : QString())
                           + QStringLiteral(",,") + (timed ? Plain::laps(rows) : QString());
                    } else {
                        s += text(rows.Value(timed ? QStringLiteral("新記録印刷マーク") : QStringLiteral("棄権印刷マーク"))) + u','
                           + text(rows.Value(QStringLiteral("中間記録"))) + u',' + text(rows.Value(QStringLiteral("中間新記録マーク")))
                           + u',' + text(rows.Value(QStringLiteral("リアクション"))) + u',';
                        if (relay)
                            s += text(rows.Value(QStringLiteral("引継ぎ１"))) + u',' + text(rows.Value(QStringLiteral("引継ぎ２"))) + u','
                               + text(rows.Value(QStringLiteral("引継ぎ３"))) + u',';
                        // The leading comma leaves the 予備 field empty. The laps follow whatever
                        // the row's status.
                        s += u',' + Plain::laps(rows);
                    }
                    p.line(s);
                }
                std::fclose(p.f);
            }
        }
    }
    std::fprintf(stderr, "plain: %lld ms, %d files\n", t.elapsed(), int(QDir(p.folder).entryList(QDir::Files).size()));
    subMDBClose();
    return 0;
}

// The two folders hold the same files, byte for byte.
int check(const QDir& dir)
{
    const QDir a(dir.filePath(QStringLiteral("program"))), b(dir.filePath(QStringLiteral("plain")));
    // Both lists are sorted by name, so equal lists mean the same set of files.
    const QStringList names = a.entryList(QDir::Files, QDir::Name);
    int differ = 0;
    // Different file sets end the check at once with code 2, before any contents are compared.
    if (names != b.entryList(QDir::Files, QDir::Name)) {
        std::fprintf(stderr, "the folders hold different files\n");
        return 2;
    }
    for (const QString& n : names) {
        QFile fa(a.filePath(n)), fb(b.filePath(n));
        // A file that cannot be opened on either side counts as differing.
        if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.readAll() != fb.readAll()) {
            std::fprintf(stderr, "differs: %s\n", qPrintable(n));
            ++differ;
        }
    }
    std::fprintf(stderr, "%d files, %d differ\n", int(names.size()), differ);
    return differ ? 2 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The 96 dpi attribute has to be set before the QApplication is constructed, so text
    // measurement does not depend on the screen.
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Exactly a mode and a folder are expected; anything else, or an unknown mode, falls through
    // to the usage message and exit code 1.
    if (argc == 3) {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        const QByteArray mode(argv[1]);
        if (mode == "prepare") return prepare(dir);
        if (mode == "write") return write(dir);
        if (mode == "plain") return plain(dir);
        if (mode == "check") return check(dir);
    }
    std::fprintf(stderr, "usage: resultcsv_bench prepare|write|plain|check <folder>\n");
    return 1;
}
