#pragma once
// What the swimmer list editor (frmMasSensyu) offers the swimmer-data
// reports: the search of its grid's last full load. The editor implements
// it; the reports find it through the window service.
#include <QString>
#include <cstdint>

class ISwimmerSearch {
public:
    virtual ~ISwimmerSearch() = default;
    // The sex filter: 0 全て, 1 男子, 2 女子; -1 before the first load.
    virtual int16_t GetSortKey1() const = 0;
    // The search kind: 0 登録番号, 1 氏名, 2 氏名(ｶﾅ), 3 生年月日, 4 所属名,
    // 5 所属名(ｶﾅ), 6 加盟-登録団体, 7 地域団体№, 8 検索ｺｰﾄﾞ, 9 日水連ｺｰﾄﾞ.
    virtual int16_t GetSortKey2() const = 0;
    // The From and To texts of the search range.
    virtual QString GetSortKey3() const = 0;
    virtual QString GetSortKey4() const = 0;
};
