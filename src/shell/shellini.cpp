#include "shell/shellini.h"
// TEMPORARY until the configuration module lands.
namespace shellini {
bool readBool(const QString&, const QString&) { return false; }
void writeBool(const QString&, const QString&, bool) {}
QString readText(const QString&, const QString&) { return {}; }
bool writeText(const QString&, const QString&, const QString&) { return false; }
}
