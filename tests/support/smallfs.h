#pragma once
// A small file system of its own for a test of a full disk: a memory file
// system of `kib` KiB mounted on a fresh folder, unmounted when the object
// goes. Mounting needs the right to mount (the test machines run as root);
// where it is refused, ok() is false and the test says so and skips.
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class SmallFs {
public:
    explicit SmallFs(int kib);
    ~SmallFs();
    SmallFs(const SmallFs&) = delete;
    SmallFs& operator=(const SmallFs&) = delete;

    bool ok() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Fills the file system up to `leaveBytes` of room, with a file of its own.
    void fill(qint64 leaveBytes = 0);

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace testsupport
