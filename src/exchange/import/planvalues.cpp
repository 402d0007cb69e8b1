/*
 * Stores a row's values compactly, in the order they are added. Nulls and ints live wholly in a
 * small cell. Strings have their UTF-16 units appended to one shared buffer, and the cell records
 * their offset and length. Every other type goes to a side list, and so does a string once the
 * buffer has grown past kMaxAt. value and values rebuild variants by index from the cells.
 */
#include "exchange/import/importers.h"

#include <algorithm>

namespace Veksys {

void PlanValues::reserve(qsizetype values, qsizetype chars)
{
    m_cells.reserve(size_t(values));
    m_text.reserve(size_t(chars));
}

void PlanValues::squeeze()
{
    m_cells.shrink_to_fit();
    m_text.shrink_to_fit();
}

PlanValues& PlanValues::add(const QVariant& value)
{
    Cell c{0, Kind::Null, 0};
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Int:
        c.kind = Kind::Int;
        c.n = *static_cast<const int*>(value.constData());
        break;
    case QMetaType::QString: {
        const QString& t = *static_cast<const QString*>(value.constData());
        if (m_text.size() <= kMaxAt) {
            c.kind = Kind::Text;
            // A string's cell keeps its offset into m_text in at and its length in n. The check
            // above keeps the offset at most kMaxAt, so the mask leaves it unchanged.
            c.at = uint32_t(m_text.size()) & kMaxAt;
            c.n = int32_t(t.size());
            const auto* u = reinterpret_cast<const char16_t*>(t.constData());
            m_text.insert(m_text.end(), u, u + t.size());
            break;
        }
        [[fallthrough]];
    }
    default:
        c.kind = Kind::Other;
        c.at = uint32_t(m_other.size()) & kMaxAt;
        m_other << value;
        break;
    }
    m_cells.push_back(c);
    return *this;
}

QVariant PlanValues::value(qsizetype i) const
{
    const Cell& c = m_cells[size_t(i)];
    switch (c.kind) {
    case Kind::Null:
        return QVariant();
    case Kind::Int:
        return QVariant(int(c.n));
    case Kind::Text:
        if (c.n == 0)
            return QVariant(QStringLiteral(""));
        // fromRawData shares the characters of m_text without copying them. A returned string
        // therefore stays valid only while m_text is neither reallocated by a later add nor shrunk
        // by squeeze.
        return QVariant(QString::fromRawData(reinterpret_cast<const QChar*>(m_text.data() + c.at), c.n));
    case Kind::Other:
        return m_other.at(c.at);
    }
    return QVariant();
}

QVariantList PlanValues::values(qsizetype from, qsizetype count) const
{
    // A negative count means "to the end". For example, size 10, from 8 and count 5 give end 10,
    // which is two values. A start past the end yields an empty list, because the reserve is
    // clamped at 0.
    const qsizetype end = count < 0 ? size() : std::min(size(), from + count);
    QVariantList out;
    out.reserve(std::max<qsizetype>(0, end - from));
    for (qsizetype i = from; i < end; ++i)
        out << value(i);
    return out;
}

} // namespace Veksys
