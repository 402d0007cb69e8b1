#include "shell/proglist.h"
// TEMPORARY
QStringList funProgListItems(QString*) { return {}; }
