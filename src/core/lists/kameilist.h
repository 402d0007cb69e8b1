#pragma once
// The member-federation lists OLDNO.txt (old numbering) and NEWNO.txt (new
// numbering) in the program folder, and the reload of 加盟団体 from them.
#include <QString>
#include <QVector>
#include <cstdint>

struct KameiItem {
    int16_t no = 0;   // 加盟団体番号
    QString name;     // 加盟団体名称
};

// The list of a numbering: OLDNO.txt for 1, NEWNO.txt otherwise.
QString funKameiListPath(int16_t numbering);

// Reads a list file (CP932): items end at a comma or a line end; blanks and
// line ends before an item are skipped; an item opening with a double quote
// runs to the next one. The first two characters of an item are the number,
// the rest, trimmed, the name. Throws vb::Error: 53 for a missing file,
// 13 for an item whose first two characters are no whole number.
QVector<KameiItem> funReadKameiList(const QString& path);

// Whether the list of a numbering can fill 加盟団体: an empty text when it can,
// otherwise the message that names the file and says what to do. Asked before
// the save starts, so no transaction waits on the message.
QString funKameiListProblem(int16_t numbering);

// Empties 加盟団体 and fills it from the list of the numbering. Runs inside
// the caller's transaction; every failure is thrown to the caller, which
// rolls back.
void subKameiReload(int16_t numbering);
