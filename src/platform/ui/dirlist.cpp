/*
 * Provides two lists for the file screens: a combo of drive roots, and a list of the open folder
 * with its sub-folders. Each folder item carries its target path under kPathRole. Double-clicking
 * or activating an item passes that path to setPath, which rebuilds the list and emits pathChanged
 * only when the folder differs.
 */
#include "platform/ui/dirlist.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace ui {

namespace {
constexpr int kPathRole = Qt::UserRole + 1;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    refresh();
}

void DriveList::refresh()
{
    // Reselects the previous drive by its text when it is still listed.
    const QString keep = drive();
    clear();
    QStringList drives{QDir::rootPath(), QDir::homePath()};
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QString root = s.rootPath();
        if (s.isValid() && s.isReady() && !drives.contains(root) &&
            (root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/mnt")) ||
             root.startsWith(QStringLiteral("/run/media/"))))
            drives << root;
    }
    addItems(drives);
    if (const int i = findText(keep); i >= 0)
        setCurrentIndex(i);
}

QString DriveList::drive() const { return currentText(); }

DirList::DirList(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemDoubleClicked, this, &DirList::open);
    connect(this, &QListWidget::itemActivated, this, &DirList::open);
    setPath(QDir::currentPath());
}

bool DirList::setPath(const QString& folder)
{
    const QFileInfo fi(folder);
    if (!fi.isDir() || !fi.isReadable())
        return false;
    // Cleaned absolute paths let the change test below compare like with like.
    const QString path = QDir::cleanPath(fi.absoluteFilePath());
    QDir dir(path);
    clear();
    auto add = [this](const QString& text, const QString& target) {
        auto* it = new QListWidgetItem(text, this);
        it->setData(kPathRole, target);
        return it;
    };
    // The first item is the folder itself and stays current, so activating it just reloads the
    // same folder and emits nothing.
    QListWidgetItem* here = add(QStringLiteral("[") + path + QStringLiteral("]"), path);
    if (!dir.isRoot()) {
        QDir up(path);
        up.cdUp();
        add(QStringLiteral(".."), up.path());
    }
    // Lists the readable sub-folders, sorted by name; the shown text is indented, but the stored
    // path is the full one.
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name))
        add(QStringLiteral("  ") + sub, dir.filePath(sub));
    setCurrentItem(here);
    const bool changed = path != m_path;
    m_path = path;
    if (changed)
        Q_EMIT pathChanged(m_path);
    return true;
}

void DirList::open(QListWidgetItem* item)
{
    if (item)
        setPath(item->data(kPathRole).toString());
}

} // namespace ui
