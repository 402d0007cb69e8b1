#pragma once
// A transfer run takes the open meet for itself: no other terminal may work
// in it while a set is read into it or written from it.
#include <QString>

namespace transfer {

// Closes the meet at `path` and opens it again exclusively. False when
// another terminal holds it: the meet is open shared again and the message
// has been shown, titled `caption`.
bool holdMeetExclusively(const QString& path, const QString& caption);

} // namespace transfer
