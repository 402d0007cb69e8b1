/*
 * Shows the program's error boxes through ui::MsgBox with the critical icon and turns trapped
 * exceptions into vb::Error; the std::exception overload goes through ErrOf, so every trapped
 * failure shows the numbered "[proc:number]" form.
 */
#include "core/text/errbox.h"

#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"

void ShowErrBox(const QString& proc, int number, const QString& description, const QString& source)
{
    ui::MsgBox(QStringLiteral("[%1:%2]%3").arg(proc).arg(number).arg(description), ui::vbCritical, source);
}

void ShowErrBox(const QString& proc, const vb::Error& err)
{
    ShowErrBox(proc, err.number(), err.description(), err.source());
}

void ShowErrBox(const QString& proc, const std::exception& e)
{
    ShowErrBox(proc, ErrOf(e));
}

void ShowErrText(const QString& proc, const QString& text)
{
    ui::MsgBox(QStringLiteral("[") + proc + QStringLiteral(":") + text, ui::vbCritical, QString());
}

vb::Error ErrOf(const std::exception& e)
{
    // Tested from the most specific kind down; anything unrecognised becomes error 5 with what()
    // decoded by the local 8-bit codec.
    if (auto* v = dynamic_cast<const vb::Error*>(&e))
        return *v;
    if (auto* d = dynamic_cast<const dao::DaoError*>(&e))
        return vb::Error(d->number, d->description, d->source);
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return vb::Error(vb::errOutOfMemory);
    return vb::Error(vb::errInvalidCall, QString::fromLocal8Bit(e.what()));
}
