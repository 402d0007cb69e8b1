/*
 * Fills the shared report request from the chosen option and then prints or previews it. The first
 * two options select Rpt010200 and set option slot 4 to 1 or 2. The third selects Rpt010301 or
 * Rpt010302 by the side checkbox and turns the typed day numbers into dates within the meet
 * period. The day-range group, which also holds the side checkbox, shows only while the third
 * option is picked.
 */
#include "programme/frmPrintTaikaiProgram.h"

#include "programme/cellinput.h"

#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A day number box: its text as a whole number (rounded) when numeric, else the default.
int32_t dayNumber(const QLineEdit* box, int32_t otherwise)
{
    const QString t = box->text().trimmed();
    // A blank or non-numeric box gives the default instead of raising an error.
    return vb::IsNumeric(t) ? vb::CLng(t) : otherwise;
}

QDate meetDate(const dao::Recordset& rs, const char* column)
{
    // A missing or invalid date raises a type mismatch, which cmdOk_Click reports, and nothing is
    // then printed.
    const QDate d = programme::meetDate(rs.Value(QString::fromUtf8(column)));
    if (!d.isValid())
        vb::Raise(vb::errTypeMismatch);
    return d;
}

} // namespace

frmPrintTaikaiProgram::frmPrintTaikaiProgram(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrintTaikaiProgram"));
    setWindowTitle(QStringLiteral("大会ﾌﾟﾛｸﾞﾗﾑ一覧印刷方法"));
    setFixedSize(ui::twipsToPixels(5400), ui::twipsToPixels(3300));

    // The button order fixes the indices that cmdOk_Click and optList_Click test.
    const char* const options[] = {"競技番号順", "開催日順", "表紙"};
    for (int i = 0; i < 3; ++i) {
        optList[i] = new QRadioButton(QString::fromUtf8(options[i]), this);
        optList[i]->setObjectName(QStringLiteral("optList%1").arg(i));
        ui::placeTwips(optList[i], 240, 180 + i * 360, 2400, 300);
        connect(optList[i], &QRadioButton::clicked, this, [this, i] { optList_Click(i); });
    }
    optList[0]->setChecked(true);

    chkSidePrint = new QCheckBox(QStringLiteral("競技面印刷を行う"), this);
    chkSidePrint->setObjectName(QStringLiteral("chkSidePrint"));
    ui::placeTwips(chkSidePrint, 2700, 900, 2500, 300);

    auto label = [this](const char* caption, int left, int top, int width) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        ui::placeTwips(l, left, top, width, 300);
        m_dayRange << l;
    };
    label("大会日程", 240, 1380, 900);
    label("開始期間", 1200, 1260, 900);
    label("終了期間", 2700, 1260, 900);
    label("～", 2250, 1560, 300);
    label("日間", 3750, 1560, 600);
    txtStart = new QLineEdit(this);
    txtStart->setObjectName(QStringLiteral("txtStart"));
    ui::placeTwips(txtStart, 1200, 1530, 900, 330);
    txtEnd = new QLineEdit(this);
    txtEnd->setObjectName(QStringLiteral("txtEnd"));
    ui::placeTwips(txtEnd, 2700, 1530, 900, 330);
    // The side checkbox joins the group, so it is visible only with the third option.
    m_dayRange << txtStart << txtEnd << chkSidePrint;

    cmdOK = new QPushButton(QStringLiteral("実行 (F5)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    ui::placeTwips(cmdOK, 1200, 2400, 1815, 495);
    CmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ (F9)"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    ui::placeTwips(CmdCancel, 3200, 2400, 1815, 495);
    connect(cmdOK, &QPushButton::clicked, this, &frmPrintTaikaiProgram::cmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmPrintTaikaiProgram::CmdCancel_Click);
    // Only the two buttons carry keys: F5 and F9.
    ui::installFunctionKeys(this);

    // The first option starts checked, so the day-range group starts hidden.
    InputOFF();
}

frmPrintTaikaiProgram::~frmPrintTaikaiProgram() = default;

void frmPrintTaikaiProgram::setDayRange(bool on)
{
    for (QWidget* w : m_dayRange)
        w->setVisible(on);
}

void frmPrintTaikaiProgram::InputON()
{
    TrapErrors(QStringLiteral("InputON"), [this] { setDayRange(true); });
}

void frmPrintTaikaiProgram::InputOFF()
{
    TrapErrors(QStringLiteral("InputOFF"), [this] { setDayRange(false); });
}

bool frmPrintTaikaiProgram::dayRangeShown() const
{
    // isHidden reflects the setVisible calls even before the window is shown, which isVisible
    // would not.
    return !txtStart->isHidden();
}

void frmPrintTaikaiProgram::optList_Click(int index)
{
    if (index == 2)
        InputON();
    else
        InputOFF();
}

void frmPrintTaikaiProgram::cmdOk_Click()
{
    try {
        // Only the option slots set in the chosen branch are written, and the other slots of the
        // shared request keep their earlier values.
        mdlReport::ReportRequest& r = mdlReport::gRpt();
        r.gstrRptID = QStringLiteral("Rpt010200");
        if (optList[0]->isChecked()) {
            r.glngRptOpt[4] = 1;
        } else if (optList[1]->isChecked()) {
            r.glngRptOpt[4] = 2;
        } else if (optList[2]->isChecked()) {
            r.gstrRptID = chkSidePrint->isChecked() ? QStringLiteral("Rpt010302") : QStringLiteral("Rpt010301");
            r.glngRptOpt[1] = dayNumber(txtStart, 1);
            // The defaults 1 and 999 cover the whole meet. For example, on a three-day meet a
            // start of 2 and an end of 999 give a range from the first day plus 1 to the first day
            // plus 998, which is then cut to the last day. Only the end is cut this way; the start
            // is not.
            r.glngRptOpt[2] = dayNumber(txtEnd, 999);
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenSnapshot);
            if (rs.IsEOF())
                vb::Raise(dao::errNoCurrentRecord, dao::ErrorText(dao::errNoCurrentRecord));
            const QDate first = meetDate(rs, "始期間");
            const QDate last = meetDate(rs, "終期間");
            rs.Close();
            r.gdtmRptDate[0] = first.addDays(r.glngRptOpt[1] - 1);
            QDate to = first.addDays(r.glngRptOpt[2] - 1);
            if (to > last)
                to = last;
            r.gdtmRptDate[1] = to;
        }
        mdlReport::SubPrintOrPreview(this);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("cmdOk_Click"), e);
    }
}

void frmPrintTaikaiProgram::CmdCancel_Click()
{
    // Cancel only closes the dialog and leaves the report request untouched.
    close();
}
