/*
 * Turns text and variants into VB integer and single values and expands message patterns.
 * ToInteger and ToLong share integerPart, which refuses text vb::IsNumeric rejects and cuts at the
 * first '.', so the fraction never reaches the conversion.
 */
#include "core/text/numconv.h"

#include "platform/text/vbfunc.h"


namespace {

// The integer part of a numeric text, or "" when it has none.
bool integerPart(const QString& text, QString& part)
{
    if (!vb::IsNumeric(text))
        return false;
    const qsizetype dot = text.indexOf(u'.');
    part = dot < 0 ? text : text.left(dot);
    return true;
}

} // namespace

int16_t ToInteger(const QString& text)
{
    QString part;
    if (!integerPart(text, part) || vb::Trim(part).isEmpty())
        return 0;
    // A part out of the 16-bit range raises in CInt and is answered 0 here, where ToLong lets the
    // error through.
    try {
        return vb::CInt(part);
    } catch (const vb::Error&) {
        return 0;
    }
}

int32_t ToLong(const QString& text)
{
    // Plain digits, the usual case of a number read from a file, need none
    // of the general conversion.
    if (text.size() >= 1 && text.size() <= 9) {
        int32_t n = 0;
        bool digits = true;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return n;
    }
    QString part;
    if (!integerPart(text, part) || vb::Trim(part).isEmpty())
        return 0;
    return vb::CLng(part);
}

float ToSingle(const QVariant& value)
{
    if (vb::IsNull(value) || !vb::IsNumeric(value))
        return 0;
    return vb::CSng(value);
}

QString MakeMessage(const QString& pattern, const QVariantList& args)
{
    QString out;
    int next = 0;
    for (QChar c : pattern) {
        if (c == u'$')
            out += QChar(13);
        else if (c == u'~')
            out += QChar(9);
        else if (c == u'%') {
            if (next < args.size() && next < 10) {
                const QVariant& a = args.at(next);
                if (!vb::IsNull(a))
                    out += a.typeId() == QMetaType::QString ? a.toString() : vb::CStr(a);
            }
            // next advances on every '%', so a missing or Null argument still uses its slot: "%~%"
            // with "A" and Null gives "A" and a tab.
            ++next;
        } else
            out += c;
    }
    return out;
}
