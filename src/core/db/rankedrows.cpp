/*
 * Reads every row of a positionable recordset once and ranks the rows by the keys funResultOrder
 * builds from five columns, using funResultBefore. It then walks the recordset in that ranked
 * order by jumping to each stored absolute position.
 */
#include "core/db/rankedrows.h"

#include <algorithm>
#include <utility>

RankedRows::RankedRows(dao::Recordset rows) : m_rows(std::move(rows))
{
    std::vector<std::pair<ResultOrder, int>> keyed;
    for (; !m_rows.IsEOF(); m_rows.MoveNext())
        keyed.emplace_back(funResultOrder(m_rows.Value(QStringLiteral("事由入力ステータス")),
                                          m_rows.Value(QStringLiteral("失格泳者")), m_rows.Value(QStringLiteral("ゴール")),
                                          m_rows.Value(QStringLiteral("組")), m_rows.Value(QStringLiteral("水路"))),
                           m_rows.AbsolutePosition());
    // The sort is stable, so rows that funResultBefore cannot tell apart keep the order the query
    // gave them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return funResultBefore(a.first, b.first); });
    m_order.reserve(keyed.size());
    for (const auto& k : keyed)
        m_order.push_back(k.second);
    // The loop left the recordset past its last row, and this puts row() back on the first ranked
    // row.
    if (!m_order.empty())
        m_rows.SetAbsolutePosition(m_order.front());
}

void RankedRows::MoveNext()
{
    if (++m_at < m_order.size())
        m_rows.SetAbsolutePosition(m_order[m_at]);
}
