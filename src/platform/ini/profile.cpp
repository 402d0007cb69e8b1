/*
 * Reads and writes INI-style profile files stored in CP932. Reading decodes the whole file into
 * lines. A Section keeps the first value of each key in one section under its case-folded name, so
 * repeated get calls cost one file read; GetPrivateProfileString builds a fresh Section on every
 * call. Writing works on the raw bytes split into lines with their own line ends, replaces the
 * text after the key's first '=' or inserts a key line, and writes the whole file back through
 * sys::FileWriter. The system profile functions route both through a path that
 * setSystemProfilePath can override.
 */
#include "platform/ini/profile.h"

#include "platform/text/cp932.h"
#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <vector>

namespace profile {
namespace {

// Set by setSystemProfilePath; while empty, systemProfilePath falls back to the configuration
// folder.
QString g_systemPath;

// Treats CR LF, a lone CR and a lone LF each as one line end, and a trailing end adds no empty
// line: "a\r\nb\r\n" gives ["a","b"]. exists is set before opening, so a file that exists but
// cannot be opened reports true yet yields no lines.
QStringList readLines(const QString& file, bool* exists = nullptr)
{
    QFile f(file);
    if (exists)
        *exists = f.exists();
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = cp932::decode(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line; a null string for other lines.
QString sectionOf(const QString& line)
{
    // Leading blanks are ignored, so "  [Main]" is a section line; without a "]" the rest of the
    // line is the name.
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return QString();
    const qsizetype close = t.indexOf(u']');
    const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    // A null name becomes a non-null empty string, so "[]" still counts as a section line and ends
    // the section before it.
    return name.isNull() ? QStringLiteral("") : name;
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Lines without '=' (blank
// lines, comments) are not key lines, and both parts lose surrounding blanks.
bool keyOf(const QString& line, QString& key, QString& value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Returns the byte count and leaves room for a terminator, as a C buffer would need. Example: size
// 4 and two double-byte characters (4 bytes): the second character would end at byte 4 > 3, so 2
// bytes are kept and returned.
int copyOut(const QString& value, QString& out, int size)
{
    // A size of zero or less copies nothing and returns 0.
    if (size <= 0) {
        out.clear();
        return 0;
    }
    QByteArray bytes = cp932::encode(value);
    if (bytes.size() > size - 1) {
        // Keep whole characters only.
        qsizetype keep = 0;
        for (qsizetype i = 0; i < size - 1;) {
            // The width comes from the lead byte alone, so a byte counted as a lead is taken
            // together with the byte after it.
            const int w = cp932::isLeadByte(uchar(bytes[i])) ? 2 : 1;
            if (i + w > size - 1)
                break;
            i += w;
            keep = i;
        }
        bytes.truncate(keep);
    }
    out = cp932::decode(bytes);
    return int(bytes.size());
}

} // namespace

// Every block whose header matches the name, ignoring case, adds keys. When a section appears
// twice, the keys of both blocks are read and the earlier value of a key wins.
Section::Section(const QString& file, const QString& section)
{
    const QString wantSection = section.trimmed();
    bool inSection = false;
    for (const QString& line : readLines(file)) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            inSection = sameName(s, wantSection);
            continue;
        }
        QString k, v;
        if (!inSection || !keyOf(line, k, v))
            continue;
        // The first line of a key counts.
        const QString name = k.toCaseFolded();
        if (m_values.contains(name))
            continue;
        // Quotes are stripped only when both ends match: 'ab' reads as ab, but 'ab" stays as
        // written. Stripping comes after trimming, so blanks inside the quotes survive.
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        m_values.insert(name, v);
    }
}

// The key is trimmed and case-folded the same way the constructor stored it. A missing key sends
// the default through the same byte limit.
int Section::get(const QString& key, const QString& defaultValue, QString& out, int size) const
{
    const auto it = m_values.constFind(key.trimmed().toCaseFolded());
    return copyOut(it == m_values.cend() ? defaultValue : it.value(), out, size);
}

int GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                            QString& out, int size, const QString& file)
{
    return Section(file, section).get(key, defaultValue, out, size);
}

namespace {

// One line of a profile file as stored: its bytes and its line end ("" for a
// last line without one).
struct RawLine {
    QByteArray body;
    QByteArray end;
};

// Works on undecoded bytes, and each line keeps its own end: "a\r\nb\nc" gives (a, CR LF), (b,
// LF), (c, ""). Joining body and end of every line gives back the original bytes.
std::vector<RawLine> splitRaw(const QByteArray& bytes)
{
    std::vector<RawLine> out;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const qsizetype endLen = (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        out.push_back(RawLine{bytes.mid(start, i - start), bytes.mid(i, endLen)});
        i += endLen - 1;
        start = i + 1;
    }
    if (start < n)
        out.push_back(RawLine{bytes.mid(start), QByteArray()});
    return out;
}

} // namespace

// Unlike the reader, this searches only the first block of the wanted section and stops at the
// next header. The value is stored as given, so its blanks or quotes stay in the file.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file)
{
    // An empty section name, key name or path fails before the file is touched.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || file.isEmpty())
        return false;
    if (value.contains(u'\n') || value.contains(u'\r'))
        return false;   // a value is one line
    // Only the key's own line changes: every other byte of the file (other
    // keys' values even where they are no valid CP932) stays as it was.
    QByteArray original;
    {
        QFile in(file);
        // A missing file starts from no lines. An existing file that cannot be read makes the call
        // fail instead of being overwritten.
        if (in.exists()) {
            if (!in.open(QIODevice::ReadOnly))
                return false;
            original = in.readAll();
        }
    }
    std::vector<RawLine> lines = splitRaw(original);
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    const QByteArray valueBytes = cp932::encode(value);
    bool inSection = false;
    // lastContent tracks the last non-blank line of the section, so a new key goes after the
    // content and before blank lines that separate it from the next header.
    int sectionAt = -1, lastContent = -1;
    bool done = false;
    for (int i = 0; i < int(lines.size()) && !done; ++i) {
        const QString line = cp932::decode(lines[size_t(i)].body);
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            if (inSection)
                break;   // end of the wanted section
            inSection = sameName(s, wantSection);
            if (inSection) {
                sectionAt = i;
                lastContent = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!line.trimmed().isEmpty())
            lastContent = i;
        QString k, v;
        if (keyOf(line, k, v) && sameName(k, wantKey)) {
            // "=" (0x3D) is never the second byte of a double-byte character.
            QByteArray& body = lines[size_t(i)].body;
            // Everything up to and including the first '=' is kept byte for byte, including the
            // key's case and spacing; only the text after it is replaced.
            body = body.left(body.indexOf('=') + 1) + valueBytes;
            done = true;
        }
    }
    const QByteArray crlf("\r\n");
    if (!done) {
        const QByteArray keyLine = cp932::encode(wantKey) + '=' + valueBytes;
        if (sectionAt >= 0) {
            RawLine& before = lines[size_t(lastContent)];
            // The line before the insert may be the file's last line without an end; it gets CR LF
            // so the new key starts a line of its own.
            if (before.end.isEmpty())
                before.end = crlf;
            lines.insert(lines.begin() + lastContent + 1, RawLine{keyLine, crlf});
        } else {
            if (!lines.empty() && lines.back().end.isEmpty())
                lines.back().end = crlf;
            lines.push_back(RawLine{cp932::encode(u'[' + wantSection + u']'), crlf});
            lines.push_back(RawLine{keyLine, crlf});
        }
    }
    QByteArray bytes;
    bytes.reserve(original.size() + valueBytes.size() + 64);
    for (const RawLine& l : lines)
        bytes += l.body + l.end;
    sys::FileWriter f(file);
    f.setDirectWriteFallback(true);   // a folder we may not create files in
    // Returns true only when open, write and commit all succeed.
    return f.open() && f.write(bytes) && f.commit();
}

void setSystemProfilePath(const QString& path) { g_systemPath = path; }

QString systemProfilePath()
{
    if (!g_systemPath.isEmpty())
        return g_systemPath;
    // Without an override, the file lives in a fixed subfolder of Qt's generic configuration
    // location.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(dir).filePath(QStringLiteral("Marlune/win.ini"));
}

int GetProfileString(const QString& section, const QString& key, const QString& defaultValue, QString& out,
                     int size)
{
    return GetPrivateProfileString(section, key, defaultValue, out, size, systemProfilePath());
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    const QString path = systemProfilePath();
    // The folder is created first because WritePrivateProfileString does not create it; a mkpath
    // failure shows up as a failed write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WritePrivateProfileString(section, key, value, path);
}

} // namespace profile
