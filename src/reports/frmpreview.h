#pragma once
// The preview window: shows the report of its own copy of the report
// request one page at a time, and prints the shown page or all pages.
#include "core/app/childform.h"
#include "reports/mdlreport.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace prn { class PictureSurface; }

class frmPreview : public QWidget, public IChildForm {
    Q_OBJECT
public:
    // Takes a copy of the request: a later request leaves this window alone.
    explicit frmPreview(const mdlReport::ReportRequest& request, QWidget* parent = nullptr);
    ~frmPreview() override;

    QLabel* Label1;
    QToolButton* CmdMaxDown;
    QToolButton* CmdDown;
    QLineEdit* txtPage;
    QToolButton* CmdUp;
    QToolButton* CmdMaxUp;
    QLabel* lblMaxPage;
    QLabel* Label2;
    QCheckBox* chkAllPrnt;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    QWidget* picFrame;
    QLabel* picDoc;
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;

    void Form_Activate() override;
    void DrawPreview();
    // Draws pages current..last on target; the result becomes the page count.
    int32_t PrintControl(prn::Surface& target, int32_t last);

    void CmdMaxDown_Click();
    void CmdDown_Click();
    void CmdUp_Click();
    void CmdMaxUp_Click();
    void txtPage_KeyDown(int key);
    void cmdPrint_Click();
    void cmdClose_Click();

    int32_t currentPage() const { return m_page; }
    int32_t pageCount() const { return m_count; }
    const mdlReport::ReportRequest& request() const { return m_req; }
    // A new request for this window (the competition print dialog's default
    // window); drawn at the next activation.
    void setRequest(const mdlReport::ReportRequest& request);
    // False from setRequest until the window has drawn that request.
    bool hasDrawnRequest() const { return m_drawnRequest; }
    // The page picture as last drawn.
    QImage pageImage() const;
    // True once the window has closed itself or been closed.
    bool isClosing() const { return m_closing; }
    bool isActivated() const { return m_activated; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    enum class Step { First, Previous, Next, Last };
    void pageStep(Step s, const QString& proc);
    void drawPage(int32_t page, const QString& status);
    void setScrollBars(bool resetValues);
    void showPicture();
    void closeSelf();
    void fillMainWindow();
    bool readPageBox(int32_t& n, const QString& proc);

    mdlReport::ReportRequest m_req;
    std::unique_ptr<prn::PictureSurface> m_pic;
    int32_t m_page = 0;
    int32_t m_count = 0;
    bool m_closing = false;
    bool m_activated = false;
    bool m_drawnRequest = false;
};
