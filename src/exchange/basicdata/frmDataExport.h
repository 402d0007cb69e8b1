#pragma once
// 基本情報入出力: the record CSV file of one category and slot (出力, 取込,
// and 更新 from the meet's record marks), and the basic-data CSV files of a
// folder (出力, 取込).
#include "core/app/childform.h"
#include "core/records/gamesetting.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace ui { class DirList; class DriveList; }

class frmDataExport : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmDataExport(QWidget* parent = nullptr);

    QLineEdit* txtFile = nullptr;
    QPushButton* CmdFile = nullptr;
    QPushButton* CmdSave1 = nullptr;
    QComboBox* CmbShu = nullptr;
    QComboBox* CmbKubun = nullptr;
    QPushButton* CmdReLoad = nullptr;
    QPushButton* CmdLoad1 = nullptr;
    ui::DriveList* Drive1 = nullptr;
    ui::DirList* Dir1 = nullptr;
    std::array<QCheckBox*, 8> ChkList{};   // 1..7
    QPushButton* CmdSave2 = nullptr;
    QPushButton* CmdLoad2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* CmdEnd = nullptr;
    QLabel* Label4 = nullptr;

    void CmdFile_Click();
    void CmdSave1_Click();
    void CmdLoad1_Click();
    void CmdReLoad_Click();
    void CmdSave2_Click();
    void CmdLoad2_Click();
    void CmdEnd_Click();
    void CmbShu_Click();

    bool removable() const { return m_removable; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void Form_Load();
    bool Get_Data(int choice);
    bool Get_NewRData(const QString& path);
    bool funConfirmOverwrite(const QString& path, const QString& name);
    // Writes the files of one export; on a removable target first waits for room.
    bool writeFiles(const QList<QPair<QString, QByteArray>>& files, const QString& proc);
    void rest();
    // An export that wrote its files: says so in its message, the status
    // line and the bar showing the end behind it, then rests.
    void ended(const QString& text);
    void progress(int done, int total);

    records::typGameSetting m_setting;
    bool m_removable = false;
    bool m_running = false;
    bool m_stop = false;
    bool m_placed = false;
};
