#include "shell/proglist.h"
// The event list is filled once the meet database can be read.
QStringList funProgListItems(QString*) { return {}; }
