/*
 * Helpers the meet-settings windows share: the fixed-size frame, the print choice frame, placing
 * the window the first time, activation, printing the sheet, the save question on close and
 * comparing a stored column with the shown choice. Errors while activating or printing end in an
 * error box named after the event handler and are not passed on.
 */
#include "settings/settingswindow.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/text/errbox.h"
#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace settings {

void setUpWindow(QWidget* w, const QString& name, const QString& title, int twipsWidth, int twipsHeight)
{
    w->setObjectName(name);
    w->setWindowTitle(title);
    // Only the minimise and maximise hints are cleared; every other flag the window already has
    // stays.
    w->setWindowFlags(w->windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    w->setFixedSize(ui::twipsToPixels(twipsWidth), ui::twipsToPixels(twipsHeight));
}

PrintChoice makePrintChoice(QWidget* parent, const std::function<void()>& run)
{
    PrintChoice c;
    c.frame = new QGroupBox(QStringLiteral("印刷設定"), parent);
    c.print = new QRadioButton(QStringLiteral("印刷"), c.frame);
    c.print->setObjectName(QStringLiteral("Option1"));
    c.preview = new QRadioButton(QStringLiteral("プレビュー"), c.frame);
    c.preview->setObjectName(QStringLiteral("Option2"));
    // 印刷 starts chosen, so one of the two buttons is checked from the start.
    c.print->setChecked(true);
    c.run = new QPushButton(QStringLiteral("実行 (F4)"), c.frame);
    c.run->setObjectName(QStringLiteral("CmdExit"));
    // With parent as the context object, the connection ends when the window is destroyed.
    QObject::connect(c.run, &QPushButton::clicked, parent, run);
    return c;
}

void placeTopLeftOnce(QWidget* w, bool& placed)
{
    // After placeTopLeft reports success the move is not repeated, so a window the operator moved
    // stays put; a failed attempt is tried again on the next call.
    if (!placed)
        placed = forms::placeTopLeft(w);
}

void activate(QWidget* w)
{
    try {
        if (w->isMinimized())
            w->showNormal();
        if (glngMainForm)
            glngMainForm->funMenuAttribute(w);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Activate"), e);
    }
}

void printSheet(QWidget* w, bool print)
{
    try {
        if (print)
            mdlReport::funPrint(w);
        else
            mdlReport::funPreview(w);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("CmdExit_Click"), e);
    }
}

void askBeforeClose(QCloseEvent* e, bool changed, const std::function<bool()>& save)
{
    if (!changed) {
        e->accept();
        return;
    }
    const int answer = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNoCancel,
                                  QStringLiteral("Warning"));
    // No closes without saving; Yes closes only when save returns true.
    if (answer == ui::vbCancel || (answer == ui::vbYes && !save()))
        e->ignore();
    else
        e->accept();
}

bool storedDiffers(const dao::Recordset& rs, const char* column, int shown)
{
    const QVariant v = rs.Value(QString::fromUtf8(column));
    // A Null column counts as equal to anything; stored 2 against shown 3 differs, stored Null
    // against shown 3 does not.
    return !v.isNull() && v.toInt() != shown;
}

} // namespace settings
