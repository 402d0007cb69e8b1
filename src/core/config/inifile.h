#pragma once
// DiziRer5.ini in the program folder (funINIRead / funINIWrite) and the
// general profile layer (GetProfileEx / WriteProfileEx) for other files.
#include "platform/ini/profile.h"

#include <QString>
#include <QVariant>

#include <cstdint>

// The path of DiziRer5.ini: the program folder joined with the file name.
QString funINIPath();

// Reads the key of the section and stores it converted by the target's type:
// 16-bit ToInteger, 32-bit ToLong, single ToSingle, Boolean true only for
// "YES" or "TRUE" in any case, text unchanged. A missing key reads as "".
// On a failure (a number beyond the 32-bit range) shows the error box, keeps
// the target and answers false.
bool funINIRead(const QString& section, const QString& key, int16_t& target);
bool funINIRead(const QString& section, const QString& key, int32_t& target);
bool funINIRead(const QString& section, const QString& key, float& target);
bool funINIRead(const QString& section, const QString& key, bool& target);
bool funINIRead(const QString& section, const QString& key, QString& target);
// A variant converts by the type it holds now (short, int, float, bool);
// any other content, or none, gets the text.
bool funINIRead(const QString& section, const QString& key, QVariant& target);

// Writes the value as text: numbers in decimal, Booleans "True"/"False",
// text unchanged. A Null value shows the error box and gives false; a write
// the file refuses gives false without a box.
bool funINIWrite(const QString& section, const QString& key, const QVariant& value);

// One key of any profile file; an empty file name is the system's own
// profile file. A blank section or key shows the "パラメタ不正検出" box.
QString GetProfileEx(const QString& file, const QString& section, const QString& key);
bool WriteProfileEx(const QString& file, const QString& section, const QString& key, const QString& value);

// One section of a profile file read once, for callers that read many of
// its keys: each key reads as GetProfileEx reads it.
class ProfileExSection {
public:
    ProfileExSection(const QString& file, const QString& section);
    QString value(const QString& key) const;

private:
    QString m_file, m_section;
    profile::Section m_keys;
};

// The text up to its first NUL character.
QString StripNull(const QString& text);
