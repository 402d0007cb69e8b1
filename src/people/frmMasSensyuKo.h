#pragma once
// 選手個人登録: one swimmer at a time, by registration number, with the
// events he enters. The window keeps no changed flag: whether the screen
// differs from what is stored is worked out by comparing, each time it
// matters (leaving the swimmer, cancelling, closing).
#include "core/app/childform.h"
#include "core/app/entrytarget.h"
#include "core/db/guardedsave.h"
#include "core/records/gamesetting.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class Grid; class MaskedBox; }
namespace dao { class Recordset; }

// The swimmer in memory: the columns of 選手マスター.
struct typSensyu {
    int32_t 選手番号 = 0;
    int16_t 性別 = 1;
    QString 氏名, カナ;
    int16_t 所属[3] = {0, 0, 0};
    QString 所属名称[3], 所属名称カナ[3];
    int16_t 主所属 = 4;
    QString 学校;
    int16_t 学年 = 0;
    QString 生年月日 = QStringLiteral("____/__/__");
    int16_t 団体番号 = 0;
    QString 日水連コード, 検索コード;
    int16_t 加盟団体番号 = 0;
    QString 新日水連コード, 登録団体;
};

class frmMasSensyuKo : public QWidget, public IChildForm, public IEntryTarget {
    Q_OBJECT
public:
    explicit frmMasSensyuKo(QWidget* parent = nullptr);
    ~frmMasSensyuKo() override;

    static constexpr int kMaxNo = 29999;
    // Entry grid columns.
    enum Col : int { ColKind = 1, ColDistance, ColClass, ColTime, ColAbsent, ColPick, ColCut, ColCount = ColCut };

    // ---- controls (named as the window's controls) -----------------------
    QPushButton* SSCommandA = nullptr;   // first
    QPushButton* SSCommandB = nullptr;   // previous
    QPushButton* SSCommandC = nullptr;   // next
    QPushButton* SSCommandD = nullptr;   // last
    QLineEdit* Text3 = nullptr;          // registration number
    QRadioButton* Option1[2] = {};       // 男子, 女子
    QLineEdit* ImText1 = nullptr;        // 氏名
    QLineEdit* Text5 = nullptr;          // カナ
    QLineEdit* AffNo[3] = {};            // Text11, Text12, Text13
    QLineEdit* AffName[3] = {};          // ImText2, ImText3, ImText4
    QLineEdit* AffKana[3] = {};          // Text21, Text2, Text1
    QRadioButton* Option3[5] = {};       // 1..4 used: 主所属
    QComboBox* Combo2 = nullptr;         // 学校
    QLineEdit* Text16 = nullptr;         // 学年
    ui::MaskedBox* Text6 = nullptr;      // 生年月日
    QLineEdit* Text15 = nullptr;         // 加盟団体番号
    QComboBox* Combo5 = nullptr;         // 加盟団体
    QLineEdit* Text4 = nullptr;          // 登録団体
    QLineEdit* Text10 = nullptr;         // 新日水連コード
    QLineEdit* Text7 = nullptr;          // 日水連コード
    QLineEdit* Text14 = nullptr;         // 団体番号
    QComboBox* Combo4 = nullptr;         // 団体
    QLineEdit* Text17 = nullptr;         // 検索コード
    ui::Grid* vasData2 = nullptr;        // entries
    QLabel* Label2 = nullptr;            // guidance line
    QPushButton* Command5 = nullptr;     // 保存(F5)
    QPushButton* Command8 = nullptr;     // 削除(F8)
    QPushButton* Command9 = nullptr;     // ｷｬﾝｾﾙ(F9)
    QPushButton* Command10 = nullptr;    // 終了(F10)

    // ---- the record and the screen --------------------------------------
    static void Sensyu_Clear(typSensyu& s);
    // The row as stored (the school as its plain name).
    static typSensyu storedRecord(const dao::Recordset& rs);
    void Sensyu_ftoc(const dao::Recordset& rs, typSensyu& s);
    void Sensyu_ctod(const typSensyu& s);
    void Disp_Clear();
    int32_t currentNo() const { return mintSensyuNo; }
    // The number the window opened on last in this run (kept across openings).
    static int32_t& mintLoadNo();

    // ---- entries -----------------------------------------------------------
    bool GetListUp2(int32_t no);
    void Entry_Clear();
    int16_t Entry_check(int32_t no);
    int16_t Entry_W_check();

    // ---- decisions ---------------------------------------------------------
    int16_t Sensyu_check(int32_t no);
    int16_t Sensyu_W_check(typSensyu& s);
    int16_t Sensyu_Leave_check(int32_t no);

    // ---- commands ----------------------------------------------------------
    void SSCommandA_Click();
    void SSCommandB_Click();
    void SSCommandC_Click();
    void SSCommandD_Click();
    void Command5_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();

    // ---- field input -------------------------------------------------------
    void Text3_Enter();
    // Leaving the number box; `toButton` when the focus went to a command
    // button or an option not yet chosen.
    void Text3_LostFocus(bool toButton = false);
    void AffNo_LostFocus(int k);          // k 0..2
    void Text14_Enter();
    void Text14_LostFocus();
    void Text15_Enter();
    void Text15_LostFocus();
    void Text16_GotFocus();
    void Text16_LostFocus();
    bool Text6_LostFocus();
    void Text7_Decode();
    // Takes a typed registration number in: the leave question, then the
    // swimmer of that number or a new registration. False when it stays.
    bool moveToNumber(int32_t n);
    // Width check of a name-like box on leaving: true when it cut the text.
    bool widthCheck(QLineEdit* box, int width);

    // Decodes the century of a two-digit year of the old federation code.
    static int centuryYear(int yy, int currentYear);

    void Form_Activate() override;
    QWidget* activeControl() const override;

    // What the programme picker writes into.
    int entrySex() const override;
    ui::Grid* entryGrid() const override { return vasData2; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Form_Load();
    void setUpInput();
    void setUpEntryGrid(const QStringList& kinds, const QStringList& dists, const QStringList& classes);
    void ComboSet();
    void DantaiSelect(int32_t no);
    void KameiSelect(int32_t no);
    bool showSwimmer(int32_t no);          // Sensyu_ftoc + Sensyu_ctod of a stored number
    bool isRegistered(int32_t no);
    // The first value of `sql` over the numbers the window can save: its "%1"
    // becomes that range; `no`, when given, binds the query's own "?".
    static QVariant inRange(const char* sql, std::optional<int32_t> no = std::nullopt);
    int registerCount();
    void focusNumberBox();
    void guidance(const QString& text);
    bool formKeyDown(QKeyEvent* e);
    // Writes the record and the grid's entries under one number, asking
    // before overwriting another terminal's later store. True when stored.
    bool storeSwimmer(const typSensyu& s, bool confirmStale);
    void takeLoaded();
    QString schoolText() const;   // the chosen school's name, "" for none
    // The grades the chosen school level takes (its mt1300 row), {0, 0} for
    // no school or a level without grades.
    std::pair<int, int> gradeBand() const;
    void writeEntries(int32_t no);
    void vasData2_Change(int col, int row);
    void vasData2_ButtonClicked(int col, int row, int down);
    void vasData2_KeyDown(int* key, Qt::KeyboardModifiers mods);
    void openPicker(bool fresh);

    int32_t mintSensyuNo = 0;
    records::typGameSetting mtypGame;
    bool m_loaded = false;
    bool m_combo4Dropped = false;
    bool m_inLeave = false;
    bool m_justDeleted = false;   // the number shown was deleted: previous is the row before it
    bool m_closing = false;
    bool m_placed = false;
    // What this window last saw stored for the shown number: another
    // terminal's later store is asked about before it is overwritten.
    guarded::LoadedValues m_stored;
};
