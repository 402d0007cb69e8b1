/*
 * Builds the data initialisation window and turns its radio buttons into an InitChoice for
 * funDataInit. The seven rows of group options stay disabled until the second main choice is
 * clicked. When the class name row is set to する, it shows a note and disables two options of the
 * new-record row. Only a run that funDataInit reports as Done closes this window and brings
 * frmSetTaikai to the front.
 */
#include "maintenance/frmDataInit.h"

#include "maintenance/maintenanceforms.h"

#include "core/app/forms.h"
#include "core/text/errbox.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

QFont boldGothic()
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(9);
    f.setBold(true);
    return f;
}

} // namespace

frmDataInit::frmDataInit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(maintenance::kFrmDataInit));
    setWindowTitle(QStringLiteral("データ初期化"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(8865), ui::twipsToPixels(6510));

    auto* mainGroup = new QButtonGroup(this);
    // Index 0 is left empty so that Optmain[i] and the button id i agree.
    const char* mainTexts[] = {"", "全てのデータを初期化する", "初期化データを指定し実行"};
    for (int i = 1; i <= 2; ++i) {
        Optmain[i] = new QRadioButton(QString::fromUtf8(mainTexts[i]), this);
        Optmain[i]->setObjectName(QStringLiteral("Optmain%1").arg(i));
        Optmain[i]->setFont(boldGothic());
        mainGroup->addButton(Optmain[i], i);
    }
    ui::placeTwips(Optmain[1], 240, 480, 2655, 255);
    ui::placeTwips(Optmain[2], 240, 840, 2595, 255);
    auto* label1 = new QLabel(QStringLiteral("(大会設定、記録データ、ポイントデータは初期化されます）"), this);
    // Wide enough for the text set in the IPA faces.
    ui::placeTwips(label1, 2820, 870, 5940, 255);

    auto* classFrame = new QGroupBox(QStringLiteral("クラス分け"), this);
    classFrame->setFont(boldGothic());
    ui::placeTwips(classFrame, 240, 1320, 2415, 615);
    OptClass[1] = new QRadioButton(QStringLiteral("あり"), classFrame);
    OptClass[2] = new QRadioButton(QStringLiteral("なし"), classFrame);
    // Below the frame's caption, which Qt draws inside the frame.
    ui::placeTwips(OptClass[1], 240, 300, 855, 255);
    ui::placeTwips(OptClass[2], 1440, 300, 855, 255);

    auto* groups = new QGroupBox(this);
    ui::placeTwips(groups, 240, 2160, 8175, 2895);
    // top is the row's place in the frame in twips, label is the LblSub slot of its caption, and
    // each option is a text with its left edge. LblSub slot 2 is kept for the note made below.
    struct RowDef {
        int top;
        int label;
        const char* text;
        std::vector<std::pair<const char*, int>> options;
    };
    const RowDef rows[] = {
        {240, 1, "クラス名", {{"する", 1560}, {"しない", 2520}}},
        {600, 3, "所属名", {{"する", 1560}, {"しない", 2520}}},
        {960, 4, "新記録", {{"する", 1560}, {"しない", 2520}, {"優先のみ初期化", 3600}, {"クラス対象のみ初期化", 5370}}},
        {1320, 5, "団体名", {{"する", 1560}, {"しない", 2520}}},
        {1680, 6, "選手マスター", {{"する", 1560}, {"しない", 2520}, {"エントリーのみ", 3600}, {"全エントリー不参加", 5370}}},
        {2040, 7, "チームデータ", {{"する", 1560}, {"しない", 2520}, {"エントリーのみ", 3600}}},
        {2400, 8, "大会プログラム", {{"する", 1560}, {"しない", 2520}}},
    };
    for (int g = 1; g <= 7; ++g) {
        const RowDef& r = rows[g - 1];
        auto* row = new QWidget(groups);
        ui::placeTwips(row, 120, r.top, 7815, 255);
        LblSub[r.label] = new QLabel(QString::fromUtf8(r.text), row);
        ui::placeTwips(LblSub[r.label], 0, 0, 1500, 255);
        auto* bg = new QButtonGroup(row);
        // The null at index 0 makes OptSub[g][i] the button with id i; for example, OptSub[6][3]
        // is エントリーのみ.
        OptSub[g].push_back(nullptr);
        int i = 1;
        for (const auto& [text, left] : r.options) {
            auto* b = new QRadioButton(QString::fromUtf8(text), row);
            b->setObjectName(QStringLiteral("OptSub%1_%2").arg(g).arg(i));
            // Options 1 and 2 are 900 twips wide, option 3 is 1770 and option 4 is 2445.
            ui::placeTwips(b, left, 0, i <= 2 ? 900 : i == 3 ? 1770 : 2445, 255);
            b->setEnabled(false);
            bg->addButton(b, i);
            OptSub[g].push_back(b);
            ++i;
        }
        // Each row starts on option 2, しない.
        OptSub[g][2]->setChecked(true);
        if (g == 1)
            connect(bg, &QButtonGroup::idClicked, this, &frmDataInit::OptSub1_Click);
    }
    // The note sits in row 1 where a third option would go, since row 1 has only two.
    LblSub[2] = new QLabel(QStringLiteral("(クラス対象の新記録・標準記録も初期化されます)"), LblSub[1]->parentWidget());
    ui::placeTwips(LblSub[2], 3600, 15, 4170, 255);
    LblSub[2]->hide();

    CmdStart = new QPushButton(QStringLiteral("実行 (F5)"), this);
    CmdCancel = new QPushButton(QStringLiteral("終了 (F10)"), this);
    ui::placeTwips(CmdStart, 4560, 5340, 1365, 510);
    ui::placeTwips(CmdCancel, 6480, 5340, 1365, 510);
    connect(CmdStart, &QPushButton::clicked, this, &frmDataInit::CmdStart_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmDataInit::CmdCancel_Click);
    connect(mainGroup, &QButtonGroup::idClicked, this, &frmDataInit::Optmain_Click);
    // setChecked emits no clicked signal, so Optmain_Click does not run here and the row options
    // keep the disabled state they were built with.
    Optmain[1]->setChecked(true);
    OptClass[1]->setChecked(true);
    ui::installFunctionKeys(this);
}

void frmDataInit::Optmain_Click(int index)
{
    for (int g = 1; g <= 7; ++g)
        for (size_t i = 1; i < OptSub[g].size(); ++i)
            OptSub[g][i]->setEnabled(index == 2);
}

// Choosing する (id 1) shows the note and leaves the new-record row with only する and クラス対象のみ初期化
// enabled. Choosing しない hides the note and enables the two other options again.
void frmDataInit::OptSub1_Click(int index)
{
    LblSub[2]->setVisible(index == 1);
    OptSub[3][2]->setEnabled(index != 1);
    OptSub[3][3]->setEnabled(index != 1);
}

// Each row gives the id of its checked button whether or not that button is enabled, and the rows
// are read even when all data is chosen.
maintenance::InitChoice frmDataInit::choice() const
{
    maintenance::InitChoice c;
    c.all = Optmain[1]->isChecked();
    c.classMode = OptClass[1]->isChecked();
    for (int g = 1; g <= 7; ++g)
        for (size_t i = 1; i < OptSub[g].size(); ++i)
            if (OptSub[g][i]->isChecked())
                c.sub[g] = int(i);
    return c;
}

void frmDataInit::CmdStart_Click()
{
    // vbDefaultButton2 puts the default on Cancel, so pressing Enter does not start the erase.
    if (ui::MsgBox(QStringLiteral("データの一部または全てを初期化します。\r初期化されたデータは完全に消去されます。\rよろしいですか？"),
                   ui::vbOKCancel | ui::vbExclamation | ui::vbDefaultButton2)
        != ui::vbOK)
        return;
    if (maintenance::funDataInit(choice()) != maintenance::InitResult::Done)
        return;
    forms::closeForm(this);
    forms::showForm(QStringLiteral("frmSetTaikai"), forms::Show::Front);
}

void frmDataInit::CmdCancel_Click()
{
    forms::closeForm(this);
}
