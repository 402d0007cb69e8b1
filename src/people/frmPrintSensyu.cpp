/*
 * Shows a fixed-size print menu of three radio options, each standing for one report id, with an
 * OK button that is also reachable through the function keys. cmdOk_Click stores the chosen id in
 * the shared report state, closes the menu and runs the print-or-preview step. With no option
 * checked, it only asks for one.
 */
#include "people/frmPrintSensyu.h"

#include "core/app/forms.h"
#include "core/text/errbox.h"
#include "people/peopleforms.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QPushButton>
#include <QRadioButton>

frmPrintSensyu::frmPrintSensyu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(people::kFrmPrintSensyu));
    setWindowTitle(QStringLiteral("選手ﾃﾞｰﾀ印刷ﾒﾆｭｰ"));
    // The size is given in twips and converted to pixels for the screen.
    setFixedSize(ui::twipsToPixels(4065), ui::twipsToPixels(1800));
    const char* const captions[] = {"選手ﾏｽﾀ", "ｴﾝﾄﾘｰ一覧", "検索順指定参加選手一覧"};
    for (int i = 0; i < 3; ++i) {
        optPrint[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        optPrint[i]->setObjectName(QStringLiteral("optPrint%1").arg(i));
        ui::placeTwips(optPrint[i], 240, 120 + 300 * i, 3600, 300);
    }
    cmdOk = new QPushButton(QStringLiteral("OK (F5)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    ui::placeTwips(cmdOk, 2160, 1140, 1665, 495);
    connect(cmdOk, &QPushButton::clicked, this, &frmPrintSensyu::cmdOk_Click);
    ui::installFunctionKeys(this);
}

void frmPrintSensyu::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_placed takes placeTopLeft's result, so placing is retried on later shows until it
    // succeeds.
    if (!m_placed) m_placed = forms::placeTopLeft(this);
}

void frmPrintSensyu::cmdOk_Click()
{
    try {
        static const char* const ids[] = {"Rpt020400", "Rpt020500", "Rpt020600"};
        // Captions and ids share an index, so option i prints ids[i].
        int chosen = -1;
        for (int i = 0; i < 3; ++i)
            if (optPrint[i]->isChecked()) chosen = i;
        // Without a choice nothing would print: ask for one and stay open.
        if (chosen < 0) {
            ui::MsgBox(QStringLiteral("帳票区分を選択してください。"), ui::vbExclamation);
            return;
        }
        mdlReport::gRpt().gstrRptID = QLatin1String(ids[chosen]);
        close();
        mdlReport::SubPrintOrPreview();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("cmdOk_Click"), e);
    }
}
