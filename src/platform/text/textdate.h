#pragma once
// The date a text reads as under vb::IsDate's rule, without making a local
// date-time: a list that shows a date text's day (an age column) would
// otherwise pay a time-zone look-up for every row.
#include <QDate>
#include <QString>
#include <optional>

namespace vb {

// CDate(text).date() for a text IsDate accepts; none for any other text.
std::optional<QDate> TextDate(const QString& text);

} // namespace vb
