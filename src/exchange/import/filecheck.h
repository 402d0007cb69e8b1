#pragma once
// Outside files are untrusted: the checks that a file is sound Shift-JIS
// text cut into whole records or lines before any of it is read as data.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Veksys {

// The largest file an importer reads, and the longest CSV line.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
inline constexpr int kMaxLineBytes = 4096;

// Why these bytes are not sound Shift-JIS text (empty when they are):
// control characters, codes Shift-JIS does not have, a lead byte without
// its trail byte, or text that is UTF-8.
QString badText(const QByteArray& bytes);
// The same, giving the decoded text of sound bytes.
QString checkedText(const QByteArray& bytes, QString& text);

// Cuts a file of fixed records of `length` bytes (CR LF included) into
// the decoded records without their CR LF. False, with the message naming
// the file and the record, when a record is cut short, its CR LF is
// missing or its text is not sound.
bool splitRecords(const QByteArray& data, int length, const QString& fileName, QStringList& records,
                  QString& error);

// The lines of a text file, cut at CR LF, CR or LF, handed out one after
// another as views of the file's bytes (valid while those stay).
class LineCursor {
public:
    explicit LineCursor(const QByteArray& data) : m_data(data) {}
    // How many lines the file holds (a last line without its end counts).
    qsizetype count() const;
    // The next line without its end; empty past the last.
    QByteArray next();

private:
    const QByteArray& m_data;
    qsizetype m_at = 0;
};

// The message of a file refused at record n ("件目") or line n ("行目").
QString fileRefusal(const QString& fileName, qsizetype n, bool lines, const QString& reason);

} // namespace Veksys
