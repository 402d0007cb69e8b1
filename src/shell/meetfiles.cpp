#include "shell/meetfiles.h"
#include "core/app/appstate.h"
// Opening and reading meet files waits for the database layer; until then
// no file lists as a meet and none opens.
namespace meetfiles {
QString funMeetPath(const QString& folder, int nn)
{
    return funPathJoin(folder, QStringLiteral("Swim%1.mdb").arg(nn, 2, 10, QLatin1Char('0')));
}
int funReadHeader(const QString&, QString*, QString*, QString*, QString* err) { *err = "x"; return -1; }
int funCreateExclusive(const QString&, const QString&, QString*) { return -1; }
bool funOpen(const QString&) { return false; }
int funCheck() { return 0; }
void subClose() {}
bool funIsOpen(const QString&) { return false; }
}
