#pragma once
// Exchange files for the import tests, built from the record layouts as
// the exchange format lays them down (byte positions written out here, not
// taken from the program's layout tables).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace importfiles {

// A record of `body` blanks with values put at byte positions (from 1),
// ended by CR LF. Values are Shift-JIS.
class Record {
public:
    explicit Record(int body) : m_bytes(body, ' ') {}
    Record& put(int pos, const QString& value);
    QByteArray bytes() const { return m_bytes + "\r\n"; }

private:
    QByteArray m_bytes;
};

// The VEKSYS swimmer k (1, 2, ...) of the test set and its entries.
QByteArray swcompRecord(int k);
QByteArray swentRecords(int k);
QByteArray swteamRecord(int k);

// A line of the swimmer CSV set and of the team CSV set (no line end).
QString csvSwimmerLine(int k);
QString csvTeamLine(int k);
QByteArray csvFile(const QString& heading, const QStringList& lines, const char* lineEnd = "\r\n");

// The ten events of each swimmer of the sets: stroke code, distance code
// (VEKSYS), stored 種目 and 距離.
struct Event {
    int stroke;
    int distCode;
    const char* csvCode;
    const char* strokeName;
    const char* distName;
};
extern const Event kEvents[10];

// Writes the bytes as the file (a failure fails the running test).
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace importfiles
