#pragma once
// 成績一覧表: the results summary of the dialog's choice, 男子 and 女子 on two
// tabs, ranked once when the window opens; prints the tab in front.
#include "core/app/childform.h"
#include "core/records/gamesetting.h"
#include "exchange/summary/seiseki.h"

#include <QWidget>

#include <array>

class QPushButton;
class QTabWidget;
namespace ui { class Grid; }

class frmSeisekiLst : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSeisekiLst(QWidget* parent = nullptr);

    QTabWidget* SSTab1 = nullptr;
    std::array<ui::Grid*, 2> VSS{};      // 男子, 女子
    QPushButton* CmdPreview = nullptr;   // ﾌﾟﾚﾋﾞｭｰ (F3)
    QPushButton* CmdPrint = nullptr;     // 印刷 (F4)
    QPushButton* CmdEnd = nullptr;       // 終了 (F10)

    QWidget* activeControl() const override;
    void CmdPreview_Click();
    void CmdPrint_Click();
    void CmdEnd_Click();

    // The sex of the tab in front (1 男子, 2 女子) and what its pages print.
    int frontSex() const;
    seiseki::PrintData printData(int sex) const;
    const seiseki::Sheet& sheet(int sex) const { return m_sheets[size_t(sex - 1)]; }
    bool settingsLoaded() const { return m_loaded; }

private:
    void showSheet(int sex);

    std::array<seiseki::Sheet, 2> m_sheets;
    records::typGameSetting m_game;
    QString m_className;
    bool m_loaded = false;
};

namespace seiseki {
// The printed summary's report identifier; its renderer prints the open
// summary window's tab that the request names (glngRptOpt(0): 1 男子, 2 女子).
// The summary has no numbered identifier of its own ("Rpt040100" is the
// standard-record achievers list), so it goes by its window's name.
inline const QString kReportId = QStringLiteral("RptSeisekiLst");
void registerSummary();
} // namespace seiseki
