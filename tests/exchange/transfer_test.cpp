// The restore of a transfer diskette set: the set is written by hand from the
// record layouts (transferset.cpp), read, and expanded into a meet.
#include "transferset.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "core/text/bytetext.h"
#include "exchange/transfer/disklayout.h"
#include "exchange/transfer/restorerun.h"
#include "exchange/transfer/staging.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "support/meetfixture.h"
#include "support/terminal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <memory>

using namespace transfer;

namespace {

// Stands in for the restore's progress display: it keeps the last count text shown and asks stopAt
// whether to stop at it. Without stopAt it never stops.
class TestProgress : public Progress {
public:
    std::function<bool(const QString& count)> stopAt;
    void count(const QString& text) override { m_count = text; }
    bool stopRequested() override { return stopAt && stopAt(m_count); }

private:
    QString m_count;
};

// Every row of the tables a restore replaces, as text, to show a meet unchanged.
QString meetContent()
{
    // Dumps every row of the tables a restore replaces, plus 加盟団体, which it must not touch. Equal
    // strings before and after show that nothing changed.
    QString out;
    for (const QString& table : restoredTables() + QStringList{QStringLiteral("加盟団体")}) {
        // A snapshot is read so the rows do not change while they are being dumped.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM ") + table, dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row << rs.Value(i).toString();
            out += table + u':' + row.join(u'|') + u'\n';
        }
        rs.Close();
    }
    return out;
}

class TransferRestore : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        // The restore works on the meet whose path this global holds, which here is the fixture's
        // meet.
        gstrMDBPath = meet->path();
        // What the meet held before: a swimmer, an event and a federation.
        meet->addSwimmer(77, QStringLiteral("前の選手"));
        meet->addEvent(500, 500, 1, QStringLiteral("自由形"), QStringLiteral("  50m"));
        meet->insert(QStringLiteral("加盟団体"), {{QStringLiteral("加盟団体番号"), 98}, {QStringLiteral("加盟団体名称"), QStringLiteral("東京")}});
        buildSampleSet(set);
    }

    // Runs a restore from the set's first folder, the later diskettes picked
    // in turn.
    RestoreEnd restore(Progress* progress = nullptr, bool kz = false)
    {
        // The diskette files are rewritten on each call, so changes made to set.files since the
        // last write take effect.
        set.write();
        source.folder = set.taikai1();
        // skipPrompt takes the first diskette from the folder without asking; kz selects the ＫＺ
        // edition's label layout.
        source.skipPrompt = true;
        source.kz = kz;
        source.caption = QString::fromUtf8(kRestoreCaption);
        // Answers left over by an earlier run are not given to this one.
        picks.reset();
        // The picker answers the 大会２ and 競技１ diskettes in the order the restore asks for them.
        picks = std::make_unique<ui::PickerScript>();
        picks->answer(set.taikai2());
        picks->answer(set.kyougi1());
        TestProgress none;
        // A run without a progress object gets one that never stops.
        RestoreRun run(source, progress ? *progress : none);
        return run.run();
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) { return meet->scalar(sql, params); }

    TransferSet set;
    DiskSource source;
    ui::MsgBoxScript boxes;
    // Created up front so a test can queue picker answers before calling RestoreRun itself.
    std::unique_ptr<ui::PickerScript> picks = std::make_unique<ui::PickerScript>();
};

TEST_F(TransferRestore, ASetBuiltFromTheLayoutsReplacesTheMeet)
{
    // The staging work file goes to the temporary folder.
    QTemporaryDir temp;
    // TMPDIR is redirected so that the staging work file lands in a folder that can be checked
    // afterwards.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    set.write();
    const QStringList before = set.listing();
    const RestoreEnd end = restore();
    // TMPDIR is restored before any assertion, so a failing check cannot leave it redirected.
    qputenv("TMPDIR", savedTemp);
    // An empty folder shows that the restore removed its staging file.
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
    ASSERT_EQ(end, RestoreEnd::Done) << boxes.prompts().join(u'\n').toStdString();
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("処理を完了しました。"));
    // The diskettes are only read.
    set.write();
    EXPECT_EQ(set.listing(), before);
    // The meet is open shared again.
    ASSERT_TRUE(gdbMeet.IsOpen());
    // The restore holds the meet exclusively while it works and must reopen it shared when it
    // finishes.
    EXPECT_FALSE(gdbMeet.Exclusive());

    // Settings: names as cut (50 bytes), dates, pool code 4 = 1, pads 1 = 1 on a long course.
    EXPECT_EQ(value("SELECT 大会名１ FROM 大会設定").toString(), QStringLiteral("第１回転送大会").leftJustified(50 - 7, u' '));
    EXPECT_EQ(value("SELECT 開催地 FROM 大会設定").toString().trimmed(), QStringLiteral("東京"));
    EXPECT_EQ(value("SELECT 始期間 || '-' || 終期間 FROM 大会設定").toString(), QStringLiteral("2026/07/20-2026/07/21"));
    EXPECT_EQ(value("SELECT プール || タッチ板 || 使用水路予選 || ',' || 使用水路タイム決勝 || ',' || 使用水路決勝 || ',' "
                    "|| 使用水路準決勝 || ',' || 組内最少人数 || ',' || 選手使用所属 || ',' || クラス分け FROM 大会設定")
                  .toString(),
              QStringLiteral("118,6,8,8,4,1,0"));
    // The settings table is replaced, not added to.
    EXPECT_EQ(value("SELECT COUNT(*) FROM 大会設定").toInt(), 1);
    // Record names of the label (pre-Ver2.0: kana from the label), targets.
    EXPECT_EQ(value("SELECT group_concat(記録名称 || カナ || trim(対象), ',') FROM "
                    "(SELECT * FROM 新記録名称 WHERE 記録区分番号 = 0 ORDER BY 記録名称番号)")
                  .toString(),
              QStringLiteral("世界WR,日本NR,高校HR高校,中学JR中学,学童ER学童,大会GR,,,,"));
    // Lanes 9 and 10 are out of seeding; boxes as the label gives them.
    EXPECT_EQ(value("SELECT group_concat(レーンボックス || ':' || 班組使用水路, ',') FROM "
                    "(SELECT * FROM レーンボックス ORDER BY 番号)")
                  .toString(),
              QStringLiteral("1:-1,2:-1,3:-1,4:-1,5:-1,6:-1,7:-1,8:-1,9:0,0:0"));

    // The programme: events 1, 2 and 4; stroke code 8 leaves event 3 free.
    EXPECT_EQ(value("SELECT group_concat(UID || 種目 || 距離 || 予決 || 組 || 日付 || 性別, ',') FROM "
                    "(SELECT * FROM プログラム ORDER BY UID)")
                  .toString(),
              QStringLiteral("1自由形 100mタイム決勝12026/07/201,2リレー 400m決勝12026/07/212,4背泳ぎ  50m予選22026/07/202"));
    // The old event 500 is gone because the whole programme is replaced.
    EXPECT_EQ(value("SELECT COUNT(*) FROM プログラム WHERE UID = 500").toInt(), 0);

    // Swimmers: sex from the code's last digit, birth date, supplement kana, 主所属 4 when blank.
    EXPECT_EQ(value("SELECT group_concat(選手番号 || 性別 || trim(氏名) || '/' || 生年月日 || '/' || trim(学校) || 学年 "
                    "|| '/' || 主所属 || '/' || trim(所属名称１カナ) || '/' || 新日水連コード || '/' || 登録団体, ',') FROM "
                    "(SELECT * FROM 選手マスター ORDER BY 選手番号)")
                  .toString(),
              QStringLiteral("11転送太郎/1985/03/12/一般2/1/ﾃﾝｿｳｸﾗﾌﾞ/1234567/13001,"
                             "22転送花子//高校0/4/ﾃﾝｿｳｸﾗﾌﾞ/       /13001"));
    // Entries: stroke names trimmed, no class outside class mode, no time as 99:99.99.
    EXPECT_EQ(value("SELECT group_concat(選手番号 || 種目 || '|' || 距離 || '|' || クラス番号 || '|' || エントリータイム, ',') "
                    "FROM (SELECT * FROM エントリー ORDER BY 選手番号, 種目)")
                  .toString(),
              QStringLiteral("1自由形| 100m|0|   59.87,1背泳ぎ|  50m|0|99:99.99"));
    // Trimmed name and reading are joined to check both fields of the affiliation.
    EXPECT_EQ(value("SELECT trim(所属名) || trim(ヨミガナ) FROM 所属 WHERE 所属番号 = 1").toString(),
              QStringLiteral("転送クラブﾃﾝｿｳｸﾗﾌﾞ"));
    EXPECT_EQ(value("SELECT trim(チーム名) || trim(学校) || trim(ヨミガナ) FROM チームマスター WHERE チーム番号 = 1").toString(),
              QStringLiteral("転送スイミングA高校ﾃﾝｿｳｽｲﾐﾝｸﾞ"));
    EXPECT_EQ(value("SELECT 記録区分番号 || 記録名称番号 || 性別 || 種目 || 距離 || 記録 FROM 新記録").toString(),
              QStringLiteral("061自由形 100m   58.00"));
    // A temperature keeps its fraction.
    EXPECT_EQ(value("SELECT 日付 || ' ' || 時刻 || ' ' || 天気 || 室温 || '/' || 水温 FROM プールコンディション").toString(),
              QStringLiteral("2026/07/20 09:30 雨  26.25/27.5"));

    // Results: swimmer 1 beat the 大会 record; laps at 50 m land in slots 2 and 4.
    dao::Recordset r = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT * FROM 記録マスター WHERE UID = 1 AND 水路 = 4"), dao::dbOpenSnapshot);
    // Lane 4 of event 1 holds swimmer 1's result.
    ASSERT_FALSE(r.IsEOF());
    EXPECT_EQ(r.Value("選手番号").toInt(), 1);
    EXPECT_EQ(r.Value("ゴール").toString(), QStringLiteral("   57.50"));
    EXPECT_EQ(r.Value("エントリータイム").toString(), QStringLiteral("   59.87"));
    // A single blank, not an empty string, marks an individual event's missing seed time.
    EXPECT_EQ(r.Value("予選タイム").toString(), QStringLiteral(" "));
    EXPECT_EQ(r.Value("新記録印刷マーク").toString().trimmed(), QStringLiteral("大会新"));
    EXPECT_EQ(r.Value("新記録電光マーク").toString().trimmed(), QStringLiteral("GR"));
    // Laps are stored in 9-character slots: slot 2 starts at offset 9 and slot 4 at 27, and slot 1
    // stays blank.
    const QString laps = r.Value("ラップ１").toString();
    EXPECT_EQ(laps.mid(9, 9), QStringLiteral("   27.10 "));
    EXPECT_EQ(laps.mid(27, 9), QStringLiteral("   57.50 "));
    EXPECT_EQ(laps.left(9).trimmed(), QString());
    r.Close();
    // The withdrawn swimmer in lane 5 gets status 1, both withdrawal marks, and 99:99.99 as the
    // goal.
    EXPECT_EQ(value("SELECT 事由入力ステータス || 棄権印刷マーク || '|' || 棄権電光マーク || '|' || ゴール FROM 記録マスター "
                    "WHERE UID = 1 AND 水路 = 5")
                  .toString(),
              QStringLiteral("1棄権      |DS      |99:99.99"));
    // The relay: team, legs, split at 100 m, seed of a final in 予選タイム.
    EXPECT_EQ(value("SELECT 選手番号 || ':' || 第１泳者 || 第２泳者 || 第３泳者 || 第４泳者 || ':' || ゴール || ':' || 中間記録 "
                    "|| ':' || 予選タイム || ':' || エントリータイム FROM 記録マスター WHERE UID = 2")
                  .toString(),
              QStringLiteral("1:2121: 4:01.00:   59.90: 4:05.00: "));
    // Only the three results in the set remain: lanes 4 and 5 of event 1 and the relay.
    EXPECT_EQ(value("SELECT COUNT(*) FROM 記録マスター").toInt(), 3);
    // What the restore does not replace stays.
    EXPECT_EQ(value("SELECT 加盟団体名称 FROM 加盟団体 WHERE 加盟団体番号 = 98").toString(), QStringLiteral("東京"));
}

TEST_F(TransferRestore, TheLabelLayoutsAndClassMode)
{
    struct Case {
        const char* name;
        bool kz;
        std::function<void(TransferSet&)> change;
        QString recordNames;   // 記録名称 カナ of category 0, slots 1 to 6
        QString laneBoxes;     // レーンボックス:班組使用水路 of lanes 1 to 10
        QString settings;      // プール タッチ板 組内最少人数 クラス分け
    };
    // Both lambdas return references into the file map, so the case's change edits the set's bytes
    // in place.
    const auto label = [](TransferSet& s) -> QByteArray& { return s.files[QStringLiteral("taikai1/VADO/SHIKIF.DAT")]; };
    const auto meetRecord = [](TransferSet& s) -> QByteArray& { return s.files[QStringLiteral("taikai1/VADO/MMEETD.DAT")]; };
    const Case cases[] = {
        {"Ver2.0 data: kana from the names, lane flags at 52; pool 4 and pads 2 give 1 and 2", false,
         [&](TransferSet& s) {
             // Per this case, a set without MCOMPT.DAT is read as Ver2.0 data, so the kana come
             // from the record names.
             s.files.remove(QStringLiteral("taikai1/VADO/MCOMPT.DAT"));
             // Lane flags start at position 52; the "1" in the second place gives lane 2 the 0
             // seen in the expected boxes, and every other lane gets -1.
             label(s).replace(51, 12, "0100000000  ");
             meetRecord(s)[192] = '2';
         },
         QStringLiteral("世界WR,日本NR,高校HR,中学JR,学童ER,大会GR"),
         QStringLiteral("1:-1,2:0,3:-1,4:-1,5:-1,6:-1,7:-1,8:-1,9:-1,0:-1"), QStringLiteral("1,2,4,0")},
        {"ＫＺ edition: kana at 8, boxes at 23, names at 33; pool 1 and pads 1 give 4 and 4", true,
         [&](TransferSet& s) {
             // A zero-filled ＫＺ label. Its boxes "0987654321" at position 23 become the boxes of
             // lanes 1 to 10 in that order, as the expected string shows.
             Rec kz('\0');
             kz.text(1, QStringLiteral("*")).i16(3, 2).text(7, QStringLiteral("1"))
                 .text(8, QStringLiteral("WRNRHRJRERGR")).text(23, QStringLiteral("0987654321"))
                 .text(33, QStringLiteral("世界日本高校中学学童大会")).text(57, QStringLiteral("000000"))
                 .text(249, QStringLiteral("NTAIKAI1"));
             label(s) = kz.bytes();
             meetRecord(s)[192] = '1';
             meetRecord(s)[195] = '1';
         },
         QStringLiteral("世界WR,日本NR,高校HR,中学JR,学童ER,大会GR"),
         QStringLiteral("0:-1,9:-1,8:-1,7:-1,6:-1,5:-1,4:-1,3:-1,2:-1,1:-1"), QStringLiteral("4,4,3,0")},
        {"class mode: the class mark in byte 2", false, [&](TransferSet& s) { label(s)[1] = '*'; },
         QStringLiteral("世界WR,日本NR,高校HR,中学JR,学童ER,大会GR"),
         QStringLiteral("1:-1,2:-1,3:-1,4:-1,5:-1,6:-1,7:-1,8:-1,9:0,0:0"), QStringLiteral("1,1,4,-1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferSet changed;
        buildSampleSet(changed);
        c.change(changed);
        // Class records, an event of class 10 and an entry of class 3, and a
        // men's record of class 6 (positions 177-184).
        changed.files[QStringLiteral("taikai1/VADO/MCLASD.DAT")] =
            Rec().text(1, QStringLiteral("小学生")).text(151, QStringLiteral("ｼｮｳｶﾞｸ")).bytes() +
            Rec().text(121, QStringLiteral("一般")).bytes();
        changed.files[QStringLiteral("taikai1/VADO/MEVNTD.DAT")][15] = '0';
        changed.files[QStringLiteral("taikai2/VADO/MCOMPD.DAT")][218] = '3';
        // Writes a men's record time into positions 177–184, which counts only in class mode.
        changed.files[QStringLiteral("taikai1/VADO/M10100.DAT")].replace(176, 8, "   56.00");
        // The fixture's set takes this case's files, so restore() writes them out fresh.
        set.files = changed.files;
        // Prompts from the previous case are dropped, so a failure shows only this case's
        // messages.
        boxes.clear();
        ASSERT_EQ(restore(nullptr, c.kz), RestoreEnd::Done) << boxes.prompts().join(u'\n').toStdString();
        EXPECT_EQ(value("SELECT group_concat(記録名称 || カナ, ',') FROM "
                        "(SELECT * FROM 新記録名称 WHERE 記録区分番号 = 0 AND 記録名称番号 <= 6 ORDER BY 記録名称番号)")
                      .toString(),
                  c.recordNames);
        EXPECT_EQ(value("SELECT group_concat(レーンボックス || ':' || 班組使用水路, ',') FROM "
                        "(SELECT * FROM レーンボックス ORDER BY 番号)")
                      .toString(),
                  c.laneBoxes);
        EXPECT_EQ(value("SELECT プール || ',' || タッチ板 || ',' || 組内最少人数 || ',' || クラス分け FROM 大会設定").toString(),
                  c.settings);
        // Class mode is read from the case's expected settings, which end in -1 only when it is
        // on.
        const bool classes = c.settings.endsWith(QStringLiteral("-1"));
        // Classes come in whatever the mode; their numbers only count in class mode.
        EXPECT_EQ(value("SELECT group_concat(番号 || trim(クラス名称) || trim(カナ), ',') FROM (SELECT * FROM クラス ORDER BY 番号)")
                      .toString(),
                  QStringLiteral("1小学生ｼｮｳｶﾞｸ,10一般"));
        // Class numbers from events, entries and records are kept only in class mode; otherwise
        // they become 0.
        EXPECT_EQ(value("SELECT クラス番号 FROM プログラム WHERE UID = 1").toInt(), classes ? 10 : 0);
        EXPECT_EQ(value("SELECT max(クラス番号) FROM エントリー").toInt(), classes ? 3 : 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM 新記録名称 WHERE 記録区分番号 BETWEEN 1 AND 10 AND 記録名称 = '大会'").toInt(),
                  classes ? 10 : 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM 新記録 WHERE 記録区分番号 = 6 AND 性別 = 1 AND 記録 = '   56.00'").toInt(),
                  classes ? 1 : 0);
    }
}

TEST_F(TransferRestore, DamagedFilesAreRefusedNamingFileAndRecordAndTheMeetStaysAsItWas)
{
    // The meet before any damaged restore; every case must leave it exactly like this.
    const QString original = meetContent();
    struct Case {
        const char* name;
        std::function<void(TransferSet&)> damage;
        QString file;
        int record;
    };
    // Each case damages one file and names the file and the 1-based record that the refusal must
    // report.
    const Case cases[] = {
        {"swimmer file cut inside its last record",
         [](TransferSet& s) { s.files[QStringLiteral("taikai2/VADO/MCOMPD.DAT")].chop(100); }, "MCOMPD.DAT", 2},
        {"swimmer file shorter than the label's count",
         [](TransferSet& s) { s.files[QStringLiteral("taikai2/VADO/MCOMPD.DAT")].chop(256); }, "MCOMPD.DAT", 2},
        {"control byte in a team record",
         [](TransferSet& s) { s.files[QStringLiteral("taikai1/VADO/MTEAMD.DAT")][5] = '\x01'; }, "MTEAMD.DAT", 1},
        {"lead byte without its trail in an affiliation record",
         [](TransferSet& s) { s.files[QStringLiteral("taikai1/VADO/SYOZOKU.DAT")][256 * 4 + 3] = '\x82'; },
         "SYOZOKU.DAT", 5},
        {"temperature that is no number",
         [](TransferSet& s) { s.files[QStringLiteral("taikai1/VADO/MMEETD.DAT")].replace(256 + 5, 4, "\xff\xff\xff\x7f"); },
         "MMEETD.DAT", 2},
        {"negative swimmer count in the label",
         [](TransferSet& s) { s.files[QStringLiteral("taikai1/VADO/SHIKIF.DAT")].replace(2, 2, "\xff\xff"); },
         "SHIKIF.DAT", 1},
        {"result file cut inside a record",
         [](TransferSet& s) { s.files[QStringLiteral("kyougi1/MR002D.DAT")].chop(10); }, "MR002D.DAT", 8},
        {"event date the calendar does not have",
         [](TransferSet& s) { s.files[QStringLiteral("taikai1/VADO/MEVNTD.DAT")].replace(9, 2, QByteArray("\x0d\x00", 2)); },
         "MEVNTD.DAT", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        TransferSet damaged;
        buildSampleSet(damaged);
        c.damage(damaged);
        set.files = damaged.files;
        EXPECT_NE(restore(), RestoreEnd::Done);
        const QStringList shown = boxes.prompts();
        ASSERT_GE(shown.size(), 2);
        // The refusal is the next-to-last message; the last one announces the stop.
        const QString refusal = shown.at(shown.size() - 2);
        EXPECT_TRUE(refusal.contains(QStringLiteral("ファイル：") + c.file)) << refusal.toStdString();
        // The record number is matched with the carriage return after it, so record 2 cannot match
        // a report of record 20.
        EXPECT_TRUE(refusal.contains(QStringLiteral("レコード：%1\r").arg(c.record))) << refusal.toStdString();
        EXPECT_EQ(shown.last(), QStringLiteral("処理を中止しました。"));
        EXPECT_FALSE(shown.contains(QStringLiteral("処理を完了しました。")));
        EXPECT_EQ(meetContent(), original);
        // A refused restore must still give up its exclusive hold on the meet.
        EXPECT_FALSE(gdbMeet.Exclusive());
    }
}

TEST_F(TransferRestore, ACancelledOrRefusedDisketteStopsWithTheMeetUnchanged)
{
    const QString original = meetContent();
    // The first diskette asked for (no folder chosen in the window) and cancelled.
    set.write();
    // The root has no first-diskette folder, so the restore asks for the 大会１ diskette and the
    // picker cancels.
    source.folder = set.root();
    picks->cancel();
    TestProgress none;
    EXPECT_EQ(RestoreRun(source, none).run(), RestoreEnd::Stopped);
    ASSERT_EQ(picks->shown().size(), 1u);
    EXPECT_EQ(picks->shown().front().title, QStringLiteral("大会１フロッピーをドライブに挿入してください。"));
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("処理を中止しました。")});

    // The 大会２ diskette in place of 大会１ is refused; nothing is created on it.
    boxes.clear();
    const QStringList listing = set.listing();
    // A 大会２ folder given where 大会１ is expected must be refused.
    picks->answer(set.taikai2());
    EXPECT_EQ(RestoreRun(source, none).run(), RestoreEnd::Stopped);
    EXPECT_EQ(boxes.prompts(), (QStringList{QStringLiteral("フロッピーが違います。正しいＦＤＤを挿入してください。"),
                                            QStringLiteral("処理を中止しました。")}));
    // A folder without VADO is not a 大会 diskette; one without a label is not the set's.
    boxes.clear();
    picks->answer(set.kyougi1());
    EXPECT_EQ(RestoreRun(source, none).run(), RestoreEnd::Stopped);
    EXPECT_EQ(boxes.prompts().value(0), QStringLiteral("入力元のディスクが違います。"));
    // Without the label, the 大会１ folder no longer belongs to the set; the check below shows the
    // restore did not recreate it.
    QFile::remove(set.vado1() + QStringLiteral("/SHIKIF.DAT"));
    boxes.clear();
    picks->answer(set.taikai1());
    EXPECT_EQ(RestoreRun(source, none).run(), RestoreEnd::Stopped);
    EXPECT_EQ(boxes.prompts().value(0), QStringLiteral("フロッピーが違います。正しいＦＤＤを挿入してください。"));
    EXPECT_FALSE(QFileInfo::exists(set.vado1() + QStringLiteral("/SHIKIF.DAT")));
    EXPECT_EQ(meetContent(), original);
    EXPECT_FALSE(gdbMeet.Exclusive());
}

TEST_F(TransferRestore, WithoutTheResultDisketteTheOperatorMayGoOnOrStop)
{
    const QString original = meetContent();
    set.write();
    source.folder = set.taikai1();
    source.skipPrompt = true;
    picks->answer(set.taikai2());
    // Cancelling the 競技 diskette leads to a question; No stops the restore with the meet
    // untouched.
    picks->cancel();
    boxes.answer(ui::vbNo);
    TestProgress none;
    EXPECT_EQ(RestoreRun(source, none).run(), RestoreEnd::Stopped);
    EXPECT_EQ(meetContent(), original);

    boxes.clear();
    source.skipPrompt = true;
    source.folder = set.taikai1();
    picks->answer(set.taikai2());
    picks->cancel();
    // Yes goes on without results: swimmers come in, and the old results are gone because the
    // result table is replaced too.
    boxes.answer(ui::vbYes);
    EXPECT_EQ(RestoreRun(source, none).run(), RestoreEnd::Done);
    EXPECT_EQ(boxes.prompts().first(), QStringLiteral("取り込みを継続しますか？"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM 選手マスター").toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM 記録マスター").toInt(), 0);
}

TEST_F(TransferRestore, AStopDuringTheExpansionRollsEverythingBack)
{
    const QString original = meetContent();
    TestProgress progress;
    // Stops once the count reaches result processing, which comes after the other tables have
    // already been rewritten.
    progress.stopAt = [](const QString& count) { return count.startsWith(QStringLiteral("現在記録を処理中")); };
    EXPECT_EQ(restore(&progress), RestoreEnd::Stopped);
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("処理を中止しました。"));
    // Stopping that late must still leave every table as it was, so the whole expansion is undone.
    EXPECT_EQ(meetContent(), original);
}

TEST_F(TransferRestore, AResultOfAnEventNotInTheProgrammeIsSkippedWithAWarning)
{
    // Event 2 names the 競技 diskette but has stroke code 8: not in the programme.
    set.files[QStringLiteral("taikai1/VADO/MEVNTD.DAT")][25 + 1] = '8';
    ASSERT_EQ(restore(), RestoreEnd::Done);
    // The skipped event's results are dropped, while event 1 keeps its two lanes.
    EXPECT_EQ(value("SELECT COUNT(*) FROM 記録マスター WHERE UID = 2").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM 記録マスター WHERE UID = 1").toInt(), 2);
    const QStringList shown = boxes.prompts();
    ASSERT_GE(shown.size(), 2);
    // The warning names the event number, heat and lane of the dropped result.
    EXPECT_TRUE(shown.at(shown.size() - 2).startsWith(QStringLiteral("競技No.2 1組 3水路："))) << shown.join(u'\n').toStdString();
}

// What the set can hold comes back whole: teams past the 300th, the other
// events of a block whose first number is free, and a swimmer whose code
// carries no readable birth date (stored without one, and named).
TEST_F(TransferRestore, EveryTeamEveryEventAndSwimmersWithoutABirthDateComeBack)
{
    struct Case {
        const char* name;
        std::function<void(TransferSet&)> change;
        const char* sql;
        QString expected;
        QString warning;   // a line the warning box must hold (empty: none asked for)
    };
    const Case cases[] = {
        {"a relay team in record 305 of the team file",
         [](TransferSet& s) {
             QByteArray& teams = s.files[QStringLiteral("taikai1/VADO/MTEAMD.DAT")];
             // Grows the team file to 310 records, where only record 305 has a name. The relay's
             // result record (the third record of MR002D) then names team 305.
             for (int r = 2; r <= 310; ++r)
                 teams += (r == 305 ? Rec().text(1, QStringLiteral("三百五番")).text(21, QStringLiteral("2")) : Rec()).bytes();
             // Writes 305 three bytes into the third 256-byte record, where the relay's team
             // number is read.
             s.files[QStringLiteral("kyougi1/MR002D.DAT")].replace(2 * 256 + 1, 3, "305");
         },
         "SELECT group_concat(チーム番号 || trim(チーム名), ',') FROM (SELECT * FROM チームマスター ORDER BY チーム番号)"
         " UNION ALL SELECT 選手番号 FROM 記録マスター WHERE UID = 2",
         QStringLiteral("1転送スイミングA,305三百五番\n305"), QString()},
        {"event 1 free, events 2 and 4 of its block kept with their results",
         [](TransferSet& s) { s.files[QStringLiteral("taikai1/VADO/MEVNTD.DAT")].replace(0, 9, QByteArray(9, ' ')); },
         "SELECT group_concat(UID, ',') FROM (SELECT UID FROM プログラム ORDER BY UID)"
         " UNION ALL SELECT COUNT(*) FROM 記録マスター WHERE UID = 2",
         QStringLiteral("2,4\n1"), QString()},
        {"a federation code with the zero birth date",
         [](TransferSet& s) { s.files[QStringLiteral("taikai2/VADO/MCOMPD.DAT")].replace(5, 6, "000000"); },
         "SELECT group_concat(選手番号 || trim(氏名) || '/' || 生年月日 || '/' || 日水連コード, ',') FROM "
         "(SELECT * FROM 選手マスター ORDER BY 選手番号)",
         QStringLiteral("1転送太郎//130010000001,2転送花子//13001      6"),
         QStringLiteral("登録No.1 転送太郎：生年月日「000000」は日付でないため、生年月日なしで取り込みました。")},
        {"a birth date the calendar does not have",
         [](TransferSet& s) { s.files[QStringLiteral("taikai2/VADO/MCOMPD.DAT")].replace(7, 2, "13"); },
         "SELECT COUNT(*) || 生年月日 FROM 選手マスター WHERE 選手番号 = 1", QStringLiteral("1"),
         QStringLiteral("登録No.1 転送太郎：生年月日「851312」は日付でないため、生年月日なしで取り込みました。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferSet changed;
        buildSampleSet(changed);
        c.change(changed);
        set.files = changed.files;
        boxes.clear();
        ASSERT_EQ(restore(), RestoreEnd::Done) << boxes.prompts().join(u'\n').toStdString();
        QStringList rows;
        dao::Recordset rs = gdbMeet.OpenRecordset(QString::fromUtf8(c.sql), dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            rows << rs.Value(0).toString();
        rs.Close();
        EXPECT_EQ(rows.join(u'\n'), c.expected);
        const QStringList shown = boxes.prompts();
        ASSERT_GE(shown.size(), 1);
        EXPECT_EQ(shown.last(), QStringLiteral("処理を完了しました。"));
        // Cases without a warning text do not check the message box; otherwise one CRLF-separated
        // line must match exactly.
        if (!c.warning.isEmpty())
            EXPECT_TRUE(shown.size() >= 2 && shown.at(shown.size() - 2).split(QStringLiteral("\r\n")).contains(c.warning))
                << shown.join(u'\n').toStdString();
    }
}

TEST_F(TransferRestore, ManyWarningsShowTheFirstTwentyAndHowManyMore)
{
    // 25 swimmers whose codes carry the zero birth date.
    QByteArray swimmers;
    // Each swimmer's code carries the zero birth date, so every one of the 25 raises a warning.
    for (int n = 1; n <= 25; ++n)
        swimmers += Rec().text(1, QStringLiteral("130010000001")).text(13, QStringLiteral("選手%1").arg(n)).bytes();
    set.files[QStringLiteral("taikai2/VADO/MCOMPD.DAT")] = swimmers;
    // The label's swimmer count is set to match the 25 records written above.
    set.files[QStringLiteral("taikai1/VADO/SHIKIF.DAT")].replace(2, 2, QByteArray("\x19\x00", 2));
    ASSERT_EQ(restore(), RestoreEnd::Done) << boxes.prompts().join(u'\n').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM 選手マスター WHERE 生年月日 = ''").toInt(), 25);
    const QStringList shown = boxes.prompts();
    ASSERT_GE(shown.size(), 2);
    const QStringList lines = shown.at(shown.size() - 2).split(QStringLiteral("\r\n"));
    // Twenty warning lines plus one line counting the 5 that are not shown.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("登録No.1 選手1："))) << lines.first().toStdString();
    EXPECT_TRUE(lines.at(19).startsWith(QStringLiteral("登録No.20 選手20："))) << lines.at(19).toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("ほか5件あります。"));
}

TEST_F(TransferRestore, AMeetAnotherTerminalHasOpenIsNotTouched)
{
    const QString original = meetContent();
    QProcess other;
    // Another process holds the meet open until its input is closed.
    startTerminal(other, QStringLiteral("hold"), meet->path());
    ASSERT_TRUE(waitUntilReady(other));
    // The restore fails before asking for any diskette.
    EXPECT_EQ(restore(), RestoreEnd::Failed);
    other.closeWriteChannel();
    other.waitForFinished();
    ASSERT_EQ(boxes.prompts().size(), 1);
    // The message depends on which kind of hold the restore detects first, so either one is
    // accepted.
    EXPECT_TRUE(boxes.prompts().front() == QStringLiteral("他の端末で通常使用中ですので初期化できません。")
                || boxes.prompts().front() == QStringLiteral("ある端末がこの大会データを保守(初期化など)中です。"))
        << boxes.prompts().front().toStdString();
    EXPECT_TRUE(picks->shown().empty());
    EXPECT_EQ(meetContent(), original);
    EXPECT_TRUE(gdbMeet.IsOpen());
}

// In another process: the restore of the set under args[0], killed while it
// writes the results.
const bool kKilledRestore = registerTerminalJob(QStringLiteral("restorekill"), [](const QStringList& args) {
    // Runs in its own process against the meet it was given, restoring the set under args[0].
    gstrMDBPath = gdbMeet.Name();
    const QString marker = args.value(0) + QStringLiteral("/killed");
    ui::MsgBoxScript boxes;
    ui::PickerScript picks;
    picks.answer(args.value(0) + QStringLiteral("/taikai2"));
    picks.answer(args.value(0) + QStringLiteral("/kyougi1"));
    // The first diskette is taken from taikai1 without a prompt, and the ＫＺ layout is off.
    DiskSource source{args.value(0) + QStringLiteral("/taikai1"), true, false, QStringLiteral("t")};
    TestProgress progress;
    progress.stopAt = [marker](const QString& count) {
        // The marker file is written only inside an open transaction, so the parent can tell that
        // the kill hit mid-expansion.
        if (count.startsWith(QStringLiteral("現在記録を処理中")) && gwsMeet->TransactionLevel() > 0) {
            QFile(marker).open(QIODevice::WriteOnly);
            std::raise(SIGKILL);
        }
        // Never asks to stop; the process ends only through the kill.
        return false;
    };
    RestoreRun(source, progress).run();
    return 0;
});

TEST_F(TransferRestore, KillingTheProcessDuringTheRestoreLeavesTheEarlierMeetWhole)
{
    const QString original = meetContent();
    set.write();
    // The meet is closed so that the other process can open it exclusively.
    subMDBClose();
    // The killed process's staging file stays in its temporary folder.
    QTemporaryDir temp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // The job's name and the set's root folder go in one argument, separated by a colon.
    otherTerminal(QStringLiteral("restorekill:") + set.root(), meet->path());
    qputenv("TMPDIR", savedTemp);
    // It was killed inside the transaction, with the tables emptied and half refilled.
    EXPECT_TRUE(QFileInfo::exists(set.root() + QStringLiteral("/killed")));
    // After reopening, the earlier contents must be whole and the database must pass its quick
    // check with no message.
    ASSERT_TRUE(funMDBOpen(meet->path()));
    EXPECT_EQ(meetContent(), original);
    EXPECT_EQ(gdbMeet.QuickCheck(), QString());
}

TEST(TransferStaging, KeysAndRows)
{
    Staging a, b;
    // Keys are the code right-aligned in two characters followed by the number right-aligned in
    // five, so 3 and 1 give " 3    1".
    EXPECT_EQ(stagingKey(3, 1), QStringLiteral(" 3    1"));
    EXPECT_EQ(stagingKey(10, 1), QStringLiteral("10    1"));
    EXPECT_EQ(stagingKey(11, 2500), QStringLiteral("11 2500"));
    // A text number is appended as it is, so 6 and "10025" give " 610025".
    EXPECT_EQ(stagingKey(6, QStringLiteral("10025")), QStringLiteral(" 610025"));
    // A result record runs past 255 bytes: the rest goes to データ2.
    const QString result = QStringLiteral("0010104") + QStringLiteral("*") + QString(254, u'x') + QStringLiteral("Z");
    a.put(stagingKey(5, 1), result);
    a.put(stagingKey(5, 1), result);   // the same key again: one row
    a.put(stagingKey(3, 1), QStringLiteral("東京"));
    EXPECT_EQ(a.count(), 2);
    // get pads to 256 characters and gives 256 blanks for a key that is missing.
    EXPECT_EQ(a.get(stagingKey(3, 1)), QStringLiteral("東京") + QString(252, u' '));
    EXPECT_EQ(a.get(stagingKey(4, 1)), QString(256, u' '));
    int rows = 0;
    a.scan(5, [&](const Staging::Row& r) {
        ++rows;
        EXPECT_EQ(r.data, result.left(255));
        EXPECT_EQ(r.data2, result.mid(255).leftJustified(255, u' '));
    });
    EXPECT_EQ(rows, 1);
    // A scan keeps to its code and walks the keys in order (" 1   10" after " 1    9").
    for (int r : {10, 9, 2500})
        a.put(stagingKey(1, r), QString::number(r));
    // Code 11 must not show up in a scan of code 1, even though both keys begin with the same
    // character after the blank.
    a.put(stagingKey(11, 1), QStringLiteral("supplement"));
    QStringList keys;
    a.scan(1, [&](const Staging::Row& r) { keys << r.key; });
    EXPECT_EQ(keys, (QStringList{stagingKey(1, 9), stagingKey(1, 10), stagingKey(1, 2500)}));
    EXPECT_EQ(b.count(), 0);
    // The out store is separate from the rows: a second put under the same key replaces the first.
    a.putOut(QStringLiteral("CP    1"), QStringLiteral("x"));
    a.putOut(QStringLiteral("CP    1"), QStringLiteral("y"));
    a.putOut(QStringLiteral("TM   1 "), QStringLiteral("t"));
    EXPECT_EQ(a.getOut(QStringLiteral("CP    1")), QStringLiteral("y"));
    QStringList out;
    // scanOut matches on the key's leading text, so the TM key is left out.
    a.scanOut(QStringLiteral("CP"), [&](const QString& d) { out << d; });
    EXPECT_EQ(out, QStringList{QStringLiteral("y")});
    // clear empties the out store as well, and a missing out key gives a null string.
    a.clear();
    EXPECT_EQ(a.count(), 0);
    EXPECT_TRUE(a.getOut(QStringLiteral("CP    1")).isNull());
}

TEST(TransferLayout, NumbersAreStagedWhereTheExpansionReadsThem)
{
    // Meet record: six 16-bit numbers at 181-192 in two characters each.
    Rec meet;
    // Six 16-bit numbers at positions 181 to 192; the staged text gives each two characters, so
    // 2026 becomes "26", 7 becomes " 7" and -3 becomes "-3".
    meet.text(1, QStringLiteral("大会")).i16(181, 2026).i16(183, 7).i16(185, -3).i16(187, 0).i16(189, 0).i16(191, 0);
    meet.text(193, QStringLiteral("1"));
    const QString staged = stageRecord(meetLayout(), meet.bytes(), QStringLiteral("MMEETD.DAT"), 1);
    EXPECT_EQ(funMidB(staged, 181, 12), QStringLiteral("26 7-3 0 0 0"));
    EXPECT_EQ(funMidB(staged, 193, 1), QStringLiteral("1"));
    // Label: count and teams in five characters at 64 and 69; zero bytes read as blanks.
    Rec label('\0');
    // A zero-filled label whose swimmer count is 4321 and team count 7 is staged as five-character
    // numbers at positions 64 and 69, with zero bytes turned into blanks.
    label.text(1, QStringLiteral("*")).i16(3, 4321).i16(5, 7).text(249, QStringLiteral("NTAIKAI1"));
    const QString l = stageRecord(labelLayout(), label.bytes(), QStringLiteral("SHIKIF.DAT"), 1);
    EXPECT_EQ(l.left(6), QStringLiteral("*     "));
    EXPECT_EQ(l.mid(63, 10), QStringLiteral(" 4321    7"));
    // Condition record: whole fractions, 21 characters a group.
    Rec cond;
    // Each float is staged in eight characters after the five-character code, so 26.25 and -1.5
    // give a 21-character group; the other nine groups start 13 bytes apart.
    cond.text(1, QStringLiteral("10001")).f32(6, 26.25f).f32(10, -1.5f);
    for (int g = 1; g < 10; ++g)
        cond.f32(1 + 13 * g + 5, 0).f32(1 + 13 * g + 9, 0);
    const QString c = stageRecord(conditionLayout(), cond.bytes(), QStringLiteral("MMEETD.DAT"), 2);
    EXPECT_EQ(c.left(21), QStringLiteral("10001   26.25    -1.5"));
}

TEST(TransferLayout, ARecordWrittenWithTooFewOrTooManyNumbersIsRefused)
{
    const QByteArray text(256, ' ');
    // The meet layout takes six numbers, so five are refused.
    EXPECT_THROW(writeRecord(meetLayout(), text, {2026, 7, 20, 2026, 7}), std::logic_error);
    // The label layout takes two numbers; three are refused, and so is a record one byte short of
    // 256.
    EXPECT_THROW(writeRecord(labelLayout(), text, {5, 1, 0}), std::logic_error);
    EXPECT_THROW(writeRecord(labelLayout(), text.left(255), {5, 1}), std::logic_error);
    // A skipped field keeps the bytes it was given; the numbers go where the reader looks.
    const QByteArray label = writeRecord(labelLayout(), QByteArray(256, '\0'), {-2, 300});
    EXPECT_EQ(label.mid(2, 4), QByteArray("\xfe\xff\x2c\x01", 4));
    // The staged count and team fields at positions 64–73 are not written, so they keep their zero
    // bytes.
    EXPECT_EQ(label.mid(63, 10), QByteArray(10, '\0'));
}

} // namespace
