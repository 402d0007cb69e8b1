// The engine's error numbers and their messages.
#include "platform/db/dao.h"

#include <QHash>

namespace dao {

namespace {

// '|' marks where the object concerned is named.
const QHash<int, QString>& messages()
{
    // Built on the first call and kept for the life of the process, so each later lookup only
    // hashes the number. The texts are the messages shown to the operator, and a '|' in one marks
    // where fill() puts the name of the object concerned.
    static const QHash<int, QString> m = {
        {3001, QStringLiteral("引数が無効です。")},
        {3003, QStringLiteral("トランザクションを開始できません。入れ子になっているトランザクションが多すぎます。")},
        {3006, QStringLiteral("データベース '|' は排他的にロックされています。")},
        {3008, QStringLiteral("テーブル '|' は、他のユーザーによって排他的に開かれているので使用できません。")},
        {3009, QStringLiteral("テーブル '|' は使用中なので、ロックできません。")},
        {3010, QStringLiteral("テーブル '|' は既に存在します。")},
        {3012, QStringLiteral("オブジェクト '|' は既に存在します。")},
        {3019, QStringLiteral("カレント インデックスが設定されていないので、この操作は無効です。")},
        {3020, QStringLiteral("AddNew または Edit を使わずに Update または CancelUpdate を使用しました。")},
        {3021, QStringLiteral("カレント レコードがありません。")},
        {3022, QStringLiteral("インデックス、主キー、またはリレーションシップで値が重複しているので、テーブルを変更できませんでした。")},
        {3024, QStringLiteral("ファイル '|' が見つかりません。")},
        {3026, QStringLiteral("ディスクに十分な空き領域がありません。")},
        {3027, QStringLiteral("データベースまたはオブジェクトは読み取り専用なので、更新できません。")},
        {3028, QStringLiteral("ワークグループ情報ファイルを開けません。ファイルが見つからないか、他のユーザーが排他的に開いています。")},
        {3034, QStringLiteral("BeginTrans を使わずに CommitTrans または Rollback を使用しました。")},
        {3043, QStringLiteral("ディスクまたはネットワークのエラーです。")},
        {3044, QStringLiteral("'|' は正しいパスではありません。")},
        {3045, QStringLiteral("ファイル '|' は使用中なので使用できません。")},
        {3049, QStringLiteral("データベース '|' を開けません。データベースではないか、ファイルが壊れています。")},
        {3051, QStringLiteral("ファイル '|' を開けません。")},
        {3061, QStringLiteral("パラメータが少なすぎます。| を指定してください。")},
        {3075, QStringLiteral("クエリ式 '|' の構文エラーです。")},
        {3078, QStringLiteral("入力テーブルまたはクエリ '|' が見つかりません。")},
        {3079, QStringLiteral("指定されたフィールド '|' は、SQL ステートメントの FROM 句にある複数のテーブルを参照している可能性があります。")},
        {3125, QStringLiteral("'|' は正しい名前ではありません。")},
        {3129, QStringLiteral("SQL ステートメントが正しくありません。")},
        {3142, QStringLiteral("SQL ステートメントの後に文字が見つかりました。")},
        {3191, QStringLiteral("フィールド '|' を複数回定義することはできません。")},
        {3264, QStringLiteral("フィールドがありません。TableDef オブジェクトまたは Index オブジェクトには少なくとも 1 つの Field オブジェクトが必要です。")},
        {3085, QStringLiteral("式に未定義関数 '|' があります。")},
        {3158, QStringLiteral("レコードを保存できませんでした。他のユーザーがロックしています。")},
        {3159, QStringLiteral("ブックマークが正しくありません。")},
        {3163, QStringLiteral("フィールドが小さすぎて、追加しようとしたデータを格納できません。")},
        {3164, QStringLiteral("フィールド '|' を更新できません。")},
        {3167, QStringLiteral("レコードは削除されています。")},
        {3186, QStringLiteral("テーブル '|' は他のユーザーがロックしているので、保存できませんでした。")},
        {3187, QStringLiteral("テーブル '|' は他のユーザーがロックしているので、読み取れませんでした。")},
        {3188, QStringLiteral("このコンピュータの別のセッションがロックしているので、更新できませんでした。")},
        {3189, QStringLiteral("テーブル '|' は他のユーザーが排他的にロックしています。")},
        {3197, QStringLiteral("他のユーザーが同時に同じデータを変更しようとしたため、処理を中止しました。")},
        {3202, QStringLiteral("他のユーザーがロックしているので、保存できませんでした。")},
        {3204, QStringLiteral("データベース '|' は既に存在します。")},
        {3211, QStringLiteral("テーブル '|' は他のユーザーまたはプロセスが使用中なので、ロックできません。")},
        {3218, QStringLiteral("ロックされているので、更新できませんでした。")},
        {3219, QStringLiteral("操作が無効です。")},
        {3251, QStringLiteral("この種類のオブジェクトでは、この操作はサポートされていません。")},
        {3260, QStringLiteral("他のユーザーがロックしているので、更新できませんでした。")},
        {3261, QStringLiteral("テーブル '|' は他のユーザーが排他的にロックしています。")},
        {3262, QStringLiteral("テーブル '|' は他のユーザーが使用中なので、ロックできません。")},
        {3265, QStringLiteral("コレクションに項目 '|' が見つかりません。")},
        {3283, QStringLiteral("主キーは既に存在します。")},
        {3284, QStringLiteral("インデックス '|' は既に存在します。")},
        {3314, QStringLiteral("フィールド '|' には値が必要です。このフィールドに値を入力してください。")},
        {3343, QStringLiteral("データベース '|' の形式を認識できません。")},
        {3349, QStringLiteral("数値フィールドのオーバーフローです。")},
        {3356, QStringLiteral("データベース '|' は他のユーザーが開いているので、排他的に開けません。")},
        {3420, QStringLiteral("オブジェクトが無効か、既に設定されていません。")},
        {3421, QStringLiteral("データ型の変換エラーです。")},
        {3800, QStringLiteral("'|' はこのテーブルのインデックスではありません。")},
    };
    return m;
}

// Takes the text by value and edits only its own copy, so the stored message never changes.
QString fill(QString text, const QString& object)
{
    // With a name, every '|' becomes that name: 3024 with "a.mdb" reads "ファイル 'a.mdb' が見つかりません。".
    // Without one, the patterns below go from the widest down to a bare '|'. So 3024 loses " '|' "
    // to a single blank and reads "ファイル が見つかりません。", while 3061, whose '|' has no quotes, loses "|
    // " at the fifth step.
    if (!object.isEmpty())
        return text.replace(u'|', object);
    // No object: drop the quoted place and a blank next to it.
    text.replace(QStringLiteral(" '|' "), QStringLiteral(" "));
    text.replace(QStringLiteral("'|' "), QString());
    text.replace(QStringLiteral(" '|'"), QString());
    text.replace(QStringLiteral("'|'"), QString());
    text.replace(QStringLiteral("| "), QString());
    // Any '|' that none of the wider patterns matched is removed on its own, so no marker reaches
    // the operator.
    text.replace(u'|', QString());
    return text;
}

} // namespace

// Same as naming no object: every '|' place is removed by fill().
QString ErrorText(int number)
{
    return ErrorText(number, QString());
}

QString ErrorText(int number, const QString& object)
{
    auto it = messages().constFind(number);
    // A number with no entry gets the generic application- or object-defined text, not an empty
    // string or an exception; that text has no '|' and is not filled.
    if (it == messages().constEnd())
        return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    return fill(*it, object);
}

// The description comes already filled in. Source names the kind of object that failed, and detail
// carries the engine's own message or other extra words.
DaoError::DaoError(int number_, QString description_, QString source_, QString detail_)
    : number(number_), description(std::move(description_)), source(std::move(source_)), detail(std::move(detail_))
{
    // The what() text is made once, here: number 3021 with detail "no row" gives "[3021] カレント
    // レコードがありません。 (no row)", and an empty detail adds nothing.
    m_what = QStringLiteral("[%1] %2").arg(number).arg(description).toStdString();
    if (!detail.isEmpty())
        m_what += " (" + detail.toStdString() + ")";
}

// The pointer is into m_what and stays valid as long as this DaoError lives.
const char* DaoError::what() const noexcept
{
    return m_what.c_str();
}

} // namespace dao
