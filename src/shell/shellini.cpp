/*
 * Typed wrappers over the INI reader and writer for the main window's keys. Each read starts from
 * false or a null text and returns whatever funINIRead leaves in it.
 */
#include "shell/shellini.h"

#include "core/config/inifile.h"

namespace shellini {

bool readBool(const QString& section, const QString& key)
{
    bool value = false;
    funINIRead(section, key, value);
    return value;
}

void writeBool(const QString& section, const QString& key, bool value)
{
    // The writer's result is dropped here; writeText passes it on.
    funINIWrite(section, key, QVariant(value));
}

QString readText(const QString& section, const QString& key)
{
    QString value;
    funINIRead(section, key, value);
    return value;
}

bool writeText(const QString& section, const QString& key, const QString& value)
{
    return funINIWrite(section, key, QVariant(value));
}

} // namespace shellini
