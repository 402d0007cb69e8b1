#pragma once
// The main window's keys of DiziRer5.ini.
#include <QString>

namespace shellini {
bool readBool(const QString& section, const QString& key);
void writeBool(const QString& section, const QString& key, bool value);
QString readText(const QString& section, const QString& key);
bool writeText(const QString& section, const QString& key, const QString& value);
} // namespace shellini
