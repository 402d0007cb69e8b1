#pragma once
// What the import fuzz targets check of every reader: it never fails on
// any bytes, a file it refuses stores nothing, and every row it would store
// holds what the meet's columns can take.
#include "exchange/import/importers.h"
#include "platform/text/cp932.h"


#include <cstdlib>

namespace fuzzimport {

// Byte-limited columns of the three tables (their declared sizes).
inline int columnSize(const QString& name)
{
    static const QHash<QString, int> sizes = {
        {"生年月日", 10}, {"氏名", 30}, {"カナ", 30}, {"所属名称１", 16}, {"所属名称２", 16}, {"所属名称３", 16},
        {"所属名称１カナ", 16}, {"所属名称２カナ", 16}, {"所属名称３カナ", 16}, {"学校", 10},
        {"日水連コード", 12}, {"検索コード", 20}, {"新日水連コード", 7}, {"登録団体", 5},
        {"種目", 20}, {"距離", 10}, {"エントリータイム", 8}, {"チーム名", 50}, {"ヨミガナ", 50}};
    return sizes.value(name, -1);
}

inline void checkRow(const QStringList& names, const QVariantList& row)
{
    if (row.size() != names.size())
        std::abort();
    for (qsizetype i = 0; i < row.size(); ++i) {
        const int size = columnSize(names[i]);
        if (size > 0 && row[i].toString().size() > size)
            std::abort();
    }
}

// A refused or stopped file holds no rows.
inline void checkPlan(const Veksys::Plan& plan, int maxNo)
{
    if ((!plan.fileError.isEmpty() || plan.noData || plan.cancelled) && !plan.items.isEmpty())
        std::abort();
    const qsizetype width = plan.entryColumns.size();
    for (const Veksys::PlanItem& it : plan.items) {
        if (it.no < 1 || it.no > maxNo)
            std::abort();
        checkRow(plan.rowColumns, it.row.values());
        // The entries lie one row after another, at most ten of them.
        if (!it.entries.isEmpty() && (width == 0 || it.entries.size() % width != 0 || it.entries.size() / width > 10))
            std::abort();
        for (qsizetype at = 0; at < it.entries.size(); at += width)
            checkRow(plan.entryColumns, it.entries.values(at, width));
    }
}

} // namespace fuzzimport
