#pragma once
// VEKSYS・CSV取込: takes swimmers with their entries, or relay teams, from
// the VEKSYS files of a folder or from a CSV file, lists the refused
// records and prints that list.
#include "core/app/childform.h"
#include "exchange/import/importers.h"

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace prn {
class Surface;
}
namespace ui {
class DirList;
class DriveList;
}

class frmDataInport : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmDataInport(QWidget* parent = nullptr);
    ~frmDataInport() override;

    QTabWidget* SSTab1 = nullptr;
    ui::DriveList* DriveVEK = nullptr;
    ui::DirList* DirVEK = nullptr;
    QRadioButton* OptVEK[2] = {};
    QRadioButton* OptCsv[2] = {};
    QLineEdit* txtCSV[2] = {};
    QPushButton* cmdFileSel[5] = {};   // 3 and 4
    QRadioButton* OptIO[3] = {};       // 1 and 2
    QLineEdit* txtNo = nullptr;
    QListWidget* List1 = nullptr;
    QProgressBar* PrgBar = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdRead = nullptr;
    QPushButton* cmdWrite = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* Command3 = nullptr;

    void cmdRead_Click();
    void CmdCancel_Click();
    void cmdWrite_Click();
    void cmdFileSel_Click(int index);
    void OptCsv_Click(int index);

    // The folder of the VEKSYS files, ending in the separator.
    QString folder() const;
    // Prints the error list on the surface; false when the printer failed.
    bool ERR_Print(prn::Surface& surface);
    // What the last run ended in.
    Veksys::RunResult lastResult() const { return m_result; }
    bool running() const { return m_running; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    class Sink;
    class InputGuard;
    void setButtons(bool enabled);
    void clearProgress();
    QString printTitle() const;
    bool m_running = false;
    bool m_placed = false;
    Veksys::RunResult m_result = Veksys::RunResult::NothingDone;
};
