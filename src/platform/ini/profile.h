#pragma once
// Profile files with the behaviour of the Windows profile service: CP932
// files with CR LF line ends, "[section]" lines and "key=value" lines,
// section and key names matched without regard to letter case, a missing
// file, section or key reading as the default.
#include <QHash>
#include <QString>

namespace profile {

// Copies the value (or the default when the file, section or key is
// missing) into out, cut to size - 1 CP932 bytes (a double-byte character
// cut in half is dropped), and returns the number of bytes copied. Blanks
// around a value are not part of it; a value written between a pair of
// single or double quotes loses them.
int GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                            QString& out, int size, const QString& file);

// One section of a profile file as read at one moment: each key reads as
// GetPrivateProfileString reads it then, without the file being read again.
class Section {
public:
    Section(const QString& file, const QString& section);
    int get(const QString& key, const QString& defaultValue, QString& out, int size) const;

private:
    QHash<QString, QString> m_values;   // by the key's case-folded name
};

// Creates the file, the section and the key as needed and replaces an
// existing value. Returns false when the file cannot be written (a missing
// folder, no permission) or the section or key name is empty.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);

// The same on the system's own profile file.
int GetProfileString(const QString& section, const QString& key, const QString& defaultValue,
                     QString& out, int size);
bool WriteProfileString(const QString& section, const QString& key, const QString& value);

// Where the system's own profile file lives; tests point it at a
// temporary folder. Default: "win.ini" in the user's configuration folder.
void setSystemProfilePath(const QString& path);
QString systemProfilePath();

} // namespace profile
