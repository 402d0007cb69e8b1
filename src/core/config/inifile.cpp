/*
 * Reads and writes keys of DiziRer5.ini and of other profile files through the profile layer.
 * Every funINIRead overload goes through readInto: readRaw fetches the text cut at its first NUL,
 * and a converter for the target's type turns it into the value inside TrapErrors. GetProfileEx
 * reads through a one-off ProfileExSection. Both GetProfileEx and WriteProfileEx pass through
 * refused, which shows a box and stops before any file access when the section or key is blank.
 */
#include "core/config/inifile.h"

#include "core/app/appstate.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "platform/ini/profile.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"

namespace {

constexpr int kIniBuffer = 1024;
constexpr int kProfileExBuffer = 256;

QString readRaw(const QString& section, const QString& key)
{
    QString value;
    // The default is an empty text, so a missing key reads as "".
    profile::GetPrivateProfileString(section, key, QString(), value, kIniBuffer, funINIPath());
    return StripNull(value);
}

bool isTrueText(const QString& text)
{
    const QString u = text.toUpper();
    // No trimming is done, so " yes", "1" or "on" all read as false; "yes" or "True" read as true.
    return u == u"YES" || u == u"TRUE";
}

template <class T, class Conv>
bool readInto(const QString& section, const QString& key, T& target, Conv conv)
{
    // The target is assigned only after the converter returns, so a conversion that throws leaves
    // the caller's value as it was.
    return TrapErrors(QStringLiteral("funINIRead"), [&] { target = conv(readRaw(section, key)); });
}

bool refused(const QString& pattern, const QString& file, const QString& section, const QString& key)
{
    // Both the section and the key must be non-blank after trimming; a blank in either one shows
    // the box and refuses.
    if (!vb::Trim(section).isEmpty() && !vb::Trim(key).isEmpty())
        return false;
    ui::MsgBox(MakeMessage(pattern, file, section, key), ui::vbCritical, QStringLiteral("パラメタ不正検出"));
    return true;
}

} // namespace

QString funINIPath() { return funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.ini")); }

bool funINIRead(const QString& section, const QString& key, int16_t& target)
{
    return readInto(section, key, target, [](const QString& t) { return ToInteger(t); });
}

bool funINIRead(const QString& section, const QString& key, int32_t& target)
{
    return readInto(section, key, target, [](const QString& t) { return ToLong(t); });
}

bool funINIRead(const QString& section, const QString& key, float& target)
{
    return readInto(section, key, target, [](const QString& t) { return ToSingle(t); });
}

bool funINIRead(const QString& section, const QString& key, bool& target)
{
    return readInto(section, key, target, [](const QString& t) { return isTrueText(t); });
}

bool funINIRead(const QString& section, const QString& key, QString& target)
{
    return readInto(section, key, target, [](const QString& t) { return t; });
}

bool funINIRead(const QString& section, const QString& key, QVariant& target)
{
    // The switch reads target's type before the assignment in readInto replaces the variant, so it
    // still sees the caller's type: a variant holding short 0 gets ToInteger of the text.
    return readInto(section, key, target, [&](const QString& t) -> QVariant {
        switch (target.typeId()) {
        case QMetaType::Short: return QVariant::fromValue(ToInteger(t));
        case QMetaType::Int: return QVariant::fromValue(ToLong(t));
        case QMetaType::Float: return QVariant::fromValue(ToSingle(t));
        case QMetaType::Bool: return QVariant(isTrueText(t));
        default: return QVariant(t);
        }
    });
}

bool funINIWrite(const QString& section, const QString& key, const QVariant& value)
{
    QString text;
    if (!TrapErrors(QStringLiteral("funINIWrite"), [&] { text = vb::CStr(value); }))
        return false;
    return profile::WritePrivateProfileString(section, key, text, funINIPath());
}

QString GetProfileEx(const QString& file, const QString& section, const QString& key)
{
    return ProfileExSection(file, section).value(key);
}

ProfileExSection::ProfileExSection(const QString& file, const QString& section)
    : m_file(file), m_section(section),
      m_keys(file.isEmpty() ? profile::systemProfilePath() : file, section)
{
}

QString ProfileExSection::value(const QString& key) const
{
    if (refused(QStringLiteral("GetProfileEx(%,%,%)"), m_file, m_section, key))
        return QString();
    QString value;
    const int n = m_keys.get(key, QString(), value, kProfileExBuffer);
    // A count of zero characters read gives an empty text without stripping.
    return n == 0 ? QString() : StripNull(value);
}

bool WriteProfileEx(const QString& file, const QString& section, const QString& key, const QString& value)
{
    if (refused(QStringLiteral("WriteProfileEx(%,%,%)"), file, section, key))
        return false;
    // An empty file name writes the system's own profile; any other name writes that private file.
    return file.isEmpty() ? profile::WriteProfileString(section, key, value)
                          : profile::WritePrivateProfileString(section, key, value, file);
}

QString StripNull(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    // For example, "ab\0cd" gives "ab"; text without a NUL is returned whole.
    return nul < 0 ? text : text.left(nul);
}
