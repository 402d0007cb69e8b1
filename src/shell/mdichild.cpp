#include "shell/mdichild.h"

#include <QCloseEvent>
#include <QTimer>

MdiChild::MdiChild(QWidget* form, QWidget* parent)
    : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWidget(form);
    // A window of fixed size has no minimise and maximise buttons.
    if (form->minimumSize() == form->maximumSize())
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
    setWindowTitle(form->windowTitle());
    form->installEventFilter(this);
    connect(form, &QObject::destroyed, this, [this] {
        m_closed = true;
        deleteLater();
    });
}

MdiChild::~MdiChild()
{
    // The window is destroyed after this frame's own part: its signal must not reach it.
    if (QWidget* form = widget())
        disconnect(form, nullptr, this, nullptr);
}

void MdiChild::closeEvent(QCloseEvent* e)
{
    QMdiSubWindow::closeEvent(e);
    if (e->isAccepted())
        m_closed = true;
}

bool MdiChild::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == widget()) {
        if (e->type() == QEvent::WindowTitleChange)
            setWindowTitle(widget()->windowTitle());
        // A window that closes itself (its own 終了 key) is hidden right after
        // its close event was accepted: the frame goes with it. A refused
        // close brings no hide; the mark is dropped on the next pass.
        if (e->type() == QEvent::Close) {
            m_closing = true;
            QTimer::singleShot(0, this, [this] { m_closing = false; });
        } else if (e->type() == QEvent::Hide && m_closing) {
            m_closed = true;
            hide();
            deleteLater();
        }
    }
    return QMdiSubWindow::eventFilter(obj, e);
}
