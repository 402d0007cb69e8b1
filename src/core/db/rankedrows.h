#pragma once
// The rows of a results query in the order every results sheet and result
// file lists and ranks them in (funResultBefore), whatever order the query
// gives them in: never the stored time's text.
#include "core/text/placing.h"
#include "platform/db/dao.h"

#include <vector>

// The recordset can be positioned (a snapshot) and carries
// 事由入力ステータス, 失格泳者, ゴール, 組 and 水路.
class RankedRows {
public:
    explicit RankedRows(dao::Recordset rows);
    bool IsEOF() const { return m_at >= m_order.size(); }
    void MoveNext();
    const dao::Recordset& row() const { return m_rows; }

private:
    dao::Recordset m_rows;
    std::vector<int> m_order;
    size_t m_at = 0;
};
