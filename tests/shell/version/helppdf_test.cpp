/*
 * Checks that the program folder named by MARLUNE_PROGRAM_DIR holds a Help.pdf that starts with
 * the PDF signature, converts it to text with pdftotext into a temporary folder, and requires each
 * listed heading or phrase to appear in that text.
 */
#include "platform/sys/process.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The help command opens Help.pdf of the program folder: the build must put a
// readable guide there.
TEST(HelpFile, GuideIsInTheProgramFolder)
{
    // When the variable is unset qEnvironmentVariable yields an empty string, so the path becomes
    // "/Help.pdf" and the open below fails with that path shown.
    const QString pdf = qEnvironmentVariable("MARLUNE_PROGRAM_DIR") + QStringLiteral("/Help.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
    // Every PDF file begins with the five bytes "%PDF-".
    EXPECT_TRUE(f.read(5) == "%PDF-");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("help.txt"));
    auto p = sys::Process::start(QStringLiteral("pdftotext"), {pdf, text});
    ASSERT_TRUE(p) << "pdftotext (poppler-utils) is needed";
    // A non-zero exit status means pdftotext could not convert the file.
    ASSERT_EQ(sys::WaitProcess(*p), 0);
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // pdftotext writes UTF-8 text by default, hence fromUtf8.
    const QString content = QString::fromUtf8(t.readAll());
    // Each part is a plain substring match, and any missing part is named in its own failure
    // message.
    for (const char* part : {"Marlune 操作ガイド", "大会の選択", "新規大会", "プリンタの設定",
                             "PDFを表示できるソフトウェア", "記録入力画面", "切り取った行の挿入",
                             // the chapters of the windows that are there
                             "5. 大会条件", "ｸﾗｽ設定", "6. ｺｰｽ条件", "レーンボックス設定値", "7. 帳票条件",
                             "8. ﾌﾟﾛｸﾞﾗﾑ登録", "日付変更(F3)", "9. ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定", "10. 開始時刻の計算と保存",
                             "計算開始 (F5)", "11. 新記録条件", "所属再割当 (F3)", "13. ﾌﾟｰﾙｺﾝﾃﾞｨｼｮﾝ", "14. 新記録登録",
                             "15. 選手個人登録", "16. 選手一覧登録", "17. ﾘﾚｰﾁｰﾑ登録", "18. ﾌﾟﾛｸﾞﾗﾑ一覧",
                             "19. ｴﾝﾄﾘｰ一覧", "20. ｴﾝﾄﾘｰｵｰﾀﾞｰ登録", "21. 予選班組", "22. 決勝班組", "タイム修正(F5)",
                             "24. 競技印刷", "28. ｼｽﾃﾑ間転送［復元］", "29. バックアップ", "30. レストア・コンバート",
                             "31. データ初期化", "32. アップデート", "33. VEKSYS・CSV取込", "取り込みを中止しました",
                             "34. 基本情報入出力", "35. JPNSYS報告書作成", "36. ｼｽﾃﾑ間転送［複製作成］",
                             "37. 成績一覧表印刷", "38. 標準記録突破者出力", "39. このバージョンでできないこと"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(part))) << part;
}
