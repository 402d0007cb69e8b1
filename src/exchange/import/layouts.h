#pragma once
// The record layouts of the VEKSYS exchange files and the columns of the
// CSV files, declared once for the readers here and the writers of the
// achiever files. Positions and widths count Shift-JIS bytes from 1.
#include <QString>

#include <span>

namespace layouts {

struct Field {
    const char* name;
    int pos;     // first byte, from 1
    int width;   // bytes
};

// The field of a decoded record: its bytes, a double-byte character cut at
// either end becoming a blank.
QString fieldOf(const QString& record, const Field& f);

// SWCOMP.TXT: one swimmer, 256 bytes and CR LF.
namespace swcomp {
inline constexpr int kLength = 258;
inline constexpr Field regNo{"登録番号", 1, 5};
inline constexpr Field sex{"性別", 11, 1};
inline constexpr Field name{"氏名", 12, 16};
inline constexpr Field kana{"カナ", 32, 18};
inline constexpr Field aff1{"所属１", 62, 43};
inline constexpr Field aff2{"所属２", 105, 43};
inline constexpr Field aff3{"所属３", 148, 43};
inline constexpr Field mainAff{"主所属", 191, 1};
inline constexpr Field school{"学校", 192, 1};
inline constexpr Field grade{"学年", 193, 1};
inline constexpr Field birth{"生年月日", 194, 6};
inline constexpr Field dantai{"団体番号", 206, 2};
inline constexpr Field jsCode{"日水連コード", 208, 12};
inline constexpr Field newJsCode{"新日水連コード", 223, 7};
inline constexpr Field all[] = {regNo, sex, name, kana, aff1, aff2, aff3, mainAff,
                                school, grade, birth, dantai, jsCode, newJsCode};
// An affiliation block, positions inside the block.
inline constexpr Field affNo{"所属番号", 1, 3};
inline constexpr Field affName{"所属名称", 4, 16};
inline constexpr Field affKana{"所属名称カナ", 24, 15};
inline constexpr Field block[] = {affNo, affName, affKana};
} // namespace swcomp

// SWENT.TXT: one entry, 32 bytes and CR LF.
namespace swent {
inline constexpr int kLength = 34;
inline constexpr Field regNo{"登録番号", 1, 5};
inline constexpr Field entryNo{"エントリー番号", 11, 2};
inline constexpr Field sex{"性別", 13, 1};
inline constexpr Field stroke{"種目コード", 14, 1};
inline constexpr Field distance{"距離コード", 15, 1};
inline constexpr Field classNo{"クラス番号", 16, 2};
inline constexpr Field time{"エントリータイム", 18, 8};
inline constexpr Field absent{"不参加", 26, 1};
inline constexpr Field all[] = {regNo, entryNo, sex, stroke, distance, classNo, time, absent};
} // namespace swent

// SWTEAM.TXT: one relay team, 193 bytes and CR LF.
namespace swteam {
inline constexpr int kLength = 195;
inline constexpr Field regNo{"登録番号", 1, 4};
inline constexpr Field name{"チーム名", 5, 30};
inline constexpr Field affNo{"所属番号", 35, 4};
inline constexpr Field fedNo{"加盟団体番号", 119, 2};
inline constexpr Field school{"学校コード", 121, 4};
inline constexpr Field classNo{"クラスコード", 125, 2};
inline constexpr Field kana{"ヨミガナ", 127, 15};
inline constexpr Field stroke{"種目コード", 142, 16};
inline constexpr Field distance{"距離コード", 158, 5};
inline constexpr Field sex{"性別", 163, 1};
inline constexpr Field time{"エントリータイム", 164, 10};
inline constexpr Field all[] = {regNo, name, affNo, fedNo, school, classNo, kana, stroke, distance, sex, time};
} // namespace swteam

// A column of a CSV file (numbered from 1) and the byte width it is cut or
// filled to (0: taken as it stands).
struct Column {
    const char* name;
    int col;
    int width;
};

// The swimmer CSV file; entries 1 to 10 take the columns
// firstEvent + 2 (m - 1) (event code) and the one after it (entry time).
namespace csvsensyu {
inline constexpr Column regNo{"登録番号", 1, 0};
inline constexpr Column jsCode{"日水連コード", 2, 12};
inline constexpr Column sex{"性別", 3, 1};
inline constexpr Column name{"氏名", 4, 30};
inline constexpr Column kana{"カナ", 5, 30};
inline constexpr Column birth{"生年月日", 6, 8};
inline constexpr Column school{"学校", 7, 1};
inline constexpr Column grade{"学年", 8, 1};
inline constexpr Column classNo{"クラス番号", 9, 0};
inline constexpr Column newJsCode{"新日水連コード", 10, 7};
inline constexpr Column affName[3] = {{"所属名称１", 11, 16}, {"所属名称２", 13, 16}, {"所属名称３", 15, 16}};
inline constexpr Column affKana[3] = {
    {"所属名称１カナ", 12, 16}, {"所属名称２カナ", 14, 16}, {"所属名称３カナ", 16, 16}};
inline constexpr Column mainAff{"主所属", 17, 1};
inline constexpr int firstEvent = 18;
inline constexpr int entries = 10;
inline constexpr Column dantai{"団体番号", 38, 2};
} // namespace csvsensyu

// The relay-team CSV file.
namespace csvteam {
inline constexpr Column regNo{"チーム番号", 1, 0};
inline constexpr Column name{"チーム名", 2, 30};
inline constexpr Column kana{"ヨミガナ", 3, 14};
inline constexpr Column region{"地域Ｎｏ", 4, 0};
inline constexpr Column body{"登録団体", 5, 5};
inline constexpr Column school{"学校", 6, 1};
inline constexpr Column classNo{"クラス番号", 7, 2};
inline constexpr Column sex{"性別", 8, 1};
inline constexpr Column event{"種目", 9, 0};
inline constexpr Column time{"エントリータイム", 10, 0};
inline constexpr Column all[] = {regNo, name, kana, region, body, school, classNo, sex, event, time};
} // namespace csvteam

} // namespace layouts
