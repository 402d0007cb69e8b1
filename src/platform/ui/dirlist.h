#pragma once
// The drive and folder lists of the file screens. A "drive" here is a folder
// or mount point: the root, the user's home and the removable media mounted
// now. The folder list shows the open folder's path and its sub-folders;
// a double click opens a sub-folder or goes up.
#include <QComboBox>
#include <QListWidget>
#include <QString>

namespace ui {

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    // Fills the list again (removable media come and go).
    void refresh();
    QString drive() const;
};

class DirList : public QListWidget {
    Q_OBJECT
public:
    explicit DirList(QWidget* parent = nullptr);
    // The folder open in the list.
    QString path() const { return m_path; }
    // Opens a folder; false (nothing changes) when it cannot be read.
    bool setPath(const QString& folder);

Q_SIGNALS:
    void pathChanged(const QString& folder);

private:
    void open(QListWidgetItem* item);
    QString m_path;
};

} // namespace ui
