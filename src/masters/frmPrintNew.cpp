/*
 * Builds a fixed-size print dialog with two independent radio pairs (list kind and sex), a
 * category list and a record-name list, and passes the choice to the report module. Form_Load
 * fills the categories, either from an open records editor offering IRecordCategories or from the
 * meet's 大会設定 and クラス tables, and each item carries its number, read back from its text. While
 * 新記録一覧 is checked, choosing a category refills the record names from 新記録名称; 標準記録一覧 empties them.
 * cmdOk_Click checks the selections, writes them into the shared report request and calls
 * SubPrintOrPreview.
 */
#include "masters/frmPrintNew.h"

#include "core/app/forms.h"
#include "core/app/recordcategories.h"
#include "core/db/meetdb.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "masters/mastersforms.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Returns nothing, so cmdOk_Click can stop with `return warn(...)` after one warning.
void warn(const QString& text)
{
    ui::MsgBox(text, ui::vbExclamation);
}

} // namespace

frmPrintNew::frmPrintNew(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(masters::kFrmPrintNew));
    setWindowTitle(QStringLiteral("新記録一覧印刷ﾒﾆｭｰ"));
    setFixedSize(ui::twipsToPixels(6420), ui::twipsToPixels(5055));

    // Each radio gets the same size; only the caption, object name and position vary.
    auto option = [this](const char* caption, const char* name, int left, int top) {
        auto* o = new QRadioButton(QString::fromUtf8(caption), this);
        o->setObjectName(QLatin1String(name));
        ui::placeTwips(o, left, top, 2700, 300);
        return o;
    };
    optNew = option("新記録一覧", "optNew", 240, 240);
    optStandard = option("標準記録一覧", "optStandard", 240, 600);
    optMan = option("男子", "optMan", 3420, 240);
    optWoman = option("女子", "optWoman", 3420, 600);
    // Two button groups make the kind pair and the sex pair exclusive on their own, so checking 男子
    // never unchecks 新記録一覧.
    auto* kind = new QButtonGroup(this);
    kind->addButton(optNew);
    kind->addButton(optStandard);
    auto* sex = new QButtonGroup(this);
    sex->addButton(optMan);
    sex->addButton(optWoman);

    auto* l1 = new QLabel(QStringLiteral("優先とｸﾗｽ区分"), this);
    ui::placeTwips(l1, 240, 1080, 2900, 300);
    lstClass = new QListWidget(this);
    lstClass->setObjectName(QStringLiteral("lstClass"));
    ui::placeTwips(lstClass, 240, 1380, 2940, 2700);
    auto* l2 = new QLabel(QStringLiteral("記録区分"), this);
    ui::placeTwips(l2, 3420, 1080, 2700, 300);
    lstKiroku = new QListWidget(this);
    lstKiroku->setObjectName(QStringLiteral("lstKiroku"));
    ui::placeTwips(lstKiroku, 3420, 1380, 2760, 2700);

    cmdOk = new QPushButton(QStringLiteral("実行 (F5)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    ui::placeTwips(cmdOk, 1500, 4320, 1665, 495);
    CmdEnd = new QPushButton(QStringLiteral("終了 (F10)"), this);
    CmdEnd->setObjectName(QStringLiteral("CmdEnd"));
    ui::placeTwips(CmdEnd, 3420, 4320, 1665, 495);

    connect(optNew, &QRadioButton::clicked, this, &frmPrintNew::optNew_Click);
    connect(optStandard, &QRadioButton::clicked, this, &frmPrintNew::optStandard_Click);
    // itemClicked passes the item, which the lambda drops because lstClass_Click takes no
    // argument.
    connect(lstClass, &QListWidget::itemClicked, this, [this] { lstClass_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, &frmPrintNew::cmdOk_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmPrintNew::CmdEnd_Click);
    ui::installFunctionKeys(this);
    // Runs after the connects, so the lists are filled before the dialog is first shown.
    Form_Load();
}

void frmPrintNew::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The dialog is centred on its first show only; later shows keep the position the operator
    // left.
    if (!m_centred) {
        m_centred = true;
        CenterForm(this);
    }
}

void frmPrintNew::Form_Load()
{
    try {
        lstClass->clear();
        // The records editor's category box when it is open; else the same
        // entries from the meet: 優先記録, then each class when classes are on.
        QStringList entries;
        if (const IRecordCategories* editor = forms::findOffer<IRecordCategories>()) {
            entries = editor->recordCategories();
        } else {
            entries << QStringLiteral("  0: 優先記録");
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス分け FROM 大会設定"), dao::dbOpenSnapshot);
            // Classes are on only when 大会設定 has a row and its クラス分け is non-zero; a null reads as
            // 0, which means off.
            const bool classes = !rs.IsEOF() && Nz(rs.Value(0), 0).toInt() != 0;
            rs.Close();
            if (classes) {
                dao::Recordset cls = gdbMeet.OpenRecordset(QStringLiteral("SELECT 番号, クラス名称 FROM クラス ORDER BY 番号"),
                                                           dao::dbOpenSnapshot);
                // For example, 番号 5 and クラス名称 A give the entry "  5: A".
                for (; !cls.IsEOF(); cls.MoveNext())
                    entries << Nz(cls.Value(0)).toString().rightJustified(3, QLatin1Char(' ')) + QStringLiteral(": ") + Nz(cls.Value(1)).toString();
                cls.Close();
            }
        }
        for (const QString& t : entries) {
            auto* item = new QListWidgetItem(t, lstClass);
            // The category number is kept as item data, so later steps never parse the text again:
            // "  5: A" stores 5.
            item->setData(Qt::UserRole, int(ToInteger(LeftByte(t, 3))));
        }
        // setChecked does not emit clicked, so the handlers are called directly to fill the record
        // names.
        optNew->setChecked(true);
        optNew_Click();
        optMan->setChecked(true);
        if (lstClass->count() > 0) {
            // setCurrentRow does not emit itemClicked either, so lstClass_Click is called directly
            // to load the first category's names.
            lstClass->setCurrentRow(0);
            lstClass_Click();
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
}

void frmPrintNew::fillRecordNames()
{
    lstKiroku->clear();
    QListWidgetItem* category = lstClass->currentItem();
    // Leaves the name list empty when no category is both current and selected.
    if (!category || !category->isSelected()) return;
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録名称番号, 記録名称 FROM 新記録名称 WHERE 記録区分番号 = ? ORDER BY 記録名称番号"),
        dao::dbOpenSnapshot, dao::Params{category->data(Qt::UserRole).toInt()});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = Nz(rs.Value(1)).toString();
        // Blank names are skipped, so a list row need not match its slot; the slot number (記録名称番号)
        // travels as item data.
        if (name.isEmpty()) continue;
        auto* item = new QListWidgetItem(name, lstKiroku);
        item->setData(Qt::UserRole, Nz(rs.Value(0), 0).toInt());
    }
    rs.Close();
}

void frmPrintNew::optNew_Click()
{
    try {
        fillRecordNames();
        // After a refill no record name is current, so the operator must pick one before 実行 is
        // accepted.
        lstKiroku->setCurrentRow(-1);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("optNew_Click"), e);
    }
}

void frmPrintNew::optStandard_Click()
{
    try {
        // The standard list takes no record name, and cmdOk_Click does not ask for one in that
        // mode.
        lstKiroku->clear();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("optStandard_Click"), e);
    }
}

void frmPrintNew::lstClass_Click()
{
    try {
        // With 標準記録一覧 checked the name list stays empty, so the next line selects nothing.
        if (optNew->isChecked()) fillRecordNames();
        if (lstKiroku->count() > 0) lstKiroku->setCurrentRow(0);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("lstClass_Click"), e);
    }
}

void frmPrintNew::cmdOk_Click()
{
    try {
        QListWidgetItem* category = lstClass->currentItem();
        QListWidgetItem* name = lstKiroku->currentItem();
        // The checks run in this order, and the first one that fails warns and stops.
        if (!optNew->isChecked() && !optStandard->isChecked()) return warn(QStringLiteral("帳票区分を選択してください。"));
        if (!optMan->isChecked() && !optWoman->isChecked()) return warn(QStringLiteral("性別を選択してください。"));
        if (!category || !category->isSelected()) return warn(QStringLiteral("優先とｸﾗｽ区分を選択してください。"));
        if (optNew->isChecked() && (!name || !name->isSelected())) return warn(QStringLiteral("記録区分を選択してください。"));

        // The report request is shared: the fields set below are what SubPrintOrPreview reads.
        mdlReport::ReportRequest& r = mdlReport::gRpt();
        r.gstrRptID = QStringLiteral("Rpt020700");
        if (optNew->isChecked()) {
            // Option 0 is 1 for the new-record list and 2 for the standard list. Option 3 (the
            // record-name number) is set only here, so the standard list leaves its old value.
            r.glngRptOpt[0] = 1;
            r.gstrRecKind = name->text();
            r.glngRptOpt[3] = name->data(Qt::UserRole).toInt();
        } else {
            r.glngRptOpt[0] = 2;
        }
        // Option 1 is 1 for men and 2 for women; option 2 is the category number from the list
        // item.
        r.glngRptOpt[1] = optMan->isChecked() ? 1 : 2;
        r.glngRptOpt[2] = category->data(Qt::UserRole).toInt();
        r.gstrRecClass = category->text();
        mdlReport::SubPrintOrPreview();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("cmdOk_Click"), e);
    }
}

void frmPrintNew::CmdEnd_Click()
{
    close();
}
