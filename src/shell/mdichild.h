#pragma once
// A child window's frame inside the main window. It knows whether its
// window has closed, so the main window's list of open windows stays true
// until the frame is gone.
#include <QMdiSubWindow>

class MdiChild : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit MdiChild(QWidget* form, QWidget* parent = nullptr);
    ~MdiChild() override;
    bool isClosed() const { return m_closed; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool m_closed = false;
    bool m_closing = false;
};
