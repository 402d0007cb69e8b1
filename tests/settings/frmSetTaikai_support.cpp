#include "frmSetTaikai_support.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/text/cp932.h"

#include <QFile>
#include <QWidget>

void SettingsTest::writeCp932(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp932::encode(text));
}
