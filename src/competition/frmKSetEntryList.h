#pragma once
// ｴﾝﾄﾘｰ一覧: the entries of one event (swimmers, or relay teams) in entry-time
// order, each with its 不参加 box. The operator ticks the entries that
// withdraw before seeding and saves; seeding leaves them out. The window
// keeps the event of the programme list's current row when it opened.
#include "core/app/childform.h"

#include <QString>
#include <QVector>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;
class QTreeWidget;

class frmKSetEntryList : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmKSetEntryList(QWidget* parent = nullptr);
    ~frmKSetEntryList() override;

    QTreeWidget* lstView = nullptr;
    QLabel* Label1 = nullptr;   // participant count at load
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEnd = nullptr;

    // Fills the list for the window's event; false for a round without
    // entries of its own (finals) and after a failure.
    bool GetListUp();
    void CmdSave_Click();
    void CmdEnd_Click();
    void Form_Activate() override;

    // True when a box differs from what was loaded or last saved.
    bool GetUPD() const { return !chkSankaFlg(); }

    int32_t eventUid() const { return m_uid; }
    bool relay() const { return m_kind == 2; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Line {
        int32_t number = 0;
        bool flag = false;   // 不参加 as loaded or last saved
    };

    void Form_Load();
    bool chkSankaFlg() const;
    bool SaveData();
    bool isEntryRound() const;
    // The stored 不参加 of every listed entry, by its key; missing keys are gone.
    QVector<QVariant> storedFlags();

    int32_t m_uid = 0;
    int16_t m_sex = 0;
    QString m_kind_text;   // 種目 without trailing blanks
    QString m_distance;
    QString m_round;
    int16_t m_class = 0;
    int16_t m_kind = 0;    // mt1100.iTable: 2 relay teams
    bool m_classes = false;
    bool m_loaded = false;
    QVector<Line> m_lines;
};
