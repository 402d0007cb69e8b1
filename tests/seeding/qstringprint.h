#pragma once
// Failures print QString values as text rather than as UTF-16 units.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
