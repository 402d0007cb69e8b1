/*
 * Keeps both staging tables as ordered maps under fixed-width keys, so all rows of one file code
 * lie together in key order. put and get cut and pad texts to byte-wide fields. scan and scanOut
 * walk the map from lower_bound for as long as the keys keep the prefix.
 */
#include "exchange/transfer/staging.h"

#include "core/text/bytetext.h"

namespace transfer {

namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

} // namespace

QString stagingKey(int fileCode, int record)
{
    // The widths are minimums: a record of 100000 makes an eight-character key.
    return QStringLiteral("%1%2").arg(fileCode, 2).arg(record, 5);
}

QString stagingKey(int fileCode, const QString& fiveCharacters)
{
    return QStringLiteral("%1").arg(fileCode, 2) + funLeftB(fiveCharacters, 5);
}

void Staging::clear()
{
    m_in.clear();
    m_out.clear();
}

void Staging::put(const QString& key, const QString& stagedText)
{
    const int bytes = LenByte(stagedText);
    Row& row = m_in[key];
    row.key = key;
    row.data = funLeftB(stagedText, 255);
    // A 300-byte text puts bytes 1 to 255 in data and bytes 256 to 300 in data2.
    row.data2 = bytes > 255 ? funLeftB(MidByte(stagedText, 256), 255) : blanks(255);
}

QString Staging::get(const QString& key) const
{
    const auto it = m_in.find(key);
    return it == m_in.end() ? blanks(256) : it->second.data + QLatin1Char(' ');
}

void Staging::scan(int fileCode, const std::function<void(const Row&)>& visit) const
{
    // The keys of a code begin with it right-aligned in two characters.
    const QString code = QStringLiteral("%1").arg(fileCode, 2);
    // The right alignment keeps scan(1) off code 10: the prefix " 1" does not match keys beginning
    // "10".
    for (auto it = m_in.lower_bound(code); it != m_in.end() && it->first.startsWith(code); ++it)
        visit(it->second);
}

QString Staging::getOut(const QString& key) const
{
    const auto it = m_out.find(key);
    return it == m_out.end() ? QString() : it->second;
}

void Staging::scanOut(const QString& prefix, const std::function<void(const QString& data)>& visit) const
{
    for (auto it = m_out.lower_bound(prefix); it != m_out.end() && it->first.startsWith(prefix); ++it)
        visit(it->second);
}

} // namespace transfer
