/*
 * Turns possibly Null field values into defaults or fixed shapes, and does the small text jobs
 * around typed input. funNullCnv first asks isBlank whether a value is Null or trims to nothing,
 * then either takes the kind's blank result or converts, falling back to that same blank result
 * when a conversion throws. GetField works on the 1-based positions of the vb helpers, while
 * ReplaceAll works on QString indexes. The two input checks rewrite the caller's text in place and
 * answer true only after showing their range message.
 */
#include "core/text/values.h"

#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"

#include <algorithm>

QVariant Nz(const QVariant& value, const QVariant& defaultValue)
{
    return vb::IsNull(value) ? defaultValue : value;
}

QVariant Sz(const QString& text, const QVariant& defaultValue)
{
    return vb::Trim(text).isEmpty() ? defaultValue : QVariant(text);
}

namespace {

bool isBlank(const QVariant& v)
{
    if (vb::IsNull(v))
        return true;
    // A value whose CStr throws counts as not blank, so funNullCnv still tries its conversion and
    // falls back to the blank result.
    try {
        return vb::Trim(vb::CStr(v)).isEmpty();
    } catch (const vb::Error&) {
        return false;
    }
}

QVariant blankResult(int kind, int16_t width)
{
    switch (kind) {
    case ncInteger: return QVariant::fromValue(width);
    case ncFixedText:
    case ncRightText: return QString(std::max<int>(width, 0), u' ');
    case ncIsBlank: return true;
    case ncIntegerOrNull: return QVariant();
    case ncText: return QString();
    default: return vb::Empty();
    }
}

} // namespace

QVariant funNullCnv(const QVariant& value, int kind, int16_t width)
{
    // Kinds outside 1 to 6 give an unset value before the value is even looked at.
    if (kind < ncInteger || kind > ncText)
        return vb::Empty();
    if (isBlank(value))
        return blankResult(kind, width);
    try {
        switch (kind) {
        case ncInteger:
        case ncIntegerOrNull: return QVariant::fromValue(vb::CInt(value));
        case ncFixedText: return funByteSlice(vb::CStr(value), 1, width);
        case ncIsBlank: return false;
        case ncRightText: return funPadB(vb::CStr(value), width);
        case ncText: return value;
        }
    } catch (const vb::Error&) {
    }
    // Reached when a conversion throws; for example, ncInteger on "abc" with width 3 answers 3
    // instead of failing.
    return blankResult(kind, width);
}

QString GetField(const QString& text, int n, const QString& separator)
{
    if (separator.isEmpty())
        return text;
    // Trace for "a,b,c", separator ",", n 2: InStr finds 2, count 1 is not n, fieldStart becomes
    // 3; InStr then finds 4, count 2 matches, and Mid(text, 3, 1) gives "b". With n 5 the
    // separators run out and Mid from 5 gives "c", the last field.
    int fieldStart = 1;   // 1-based
    int from = 1;
    for (int count = 1;; ++count) {
        const int p = vb::InStr(std::max(from, 1), text, separator);
        if (p == 0)
            return vb::Mid(text, std::max(fieldStart, 1));
        if (count == n)
            return vb::Mid(text, fieldStart, std::max(p - fieldStart, 0));
        fieldStart = p + int(separator.size());
        from = p + 1;
    }
}

QString ReplaceAll(const QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = text.indexOf(search, from);
        if (p < 0)
            break;
        out += QStringView(text).mid(from, p - from);
        out += replacement;
        // The search resumes after the whole match, so replacing "aa" in "aaa" makes one
        // replacement and keeps the final "a".
        from = p + search.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString funCsvQuote(const QString& text)
{
    if (text.contains(u',') || text.contains(u' '))
        return u'"' + text + u'"';
    return text;
}

bool funCharCheck(const QString& text, const QString& allowed)
{
    // Characters are compared by their CP932 code, and every character cp932::code cannot map
    // becomes '?'. Such characters therefore match each other and any '?' in allowed.
    auto codeOf = [](QChar c) {
        const int k = cp932::code(c.unicode());
        return k < 0 ? int('?') : k;
    };
    for (QChar c : text) {
        // ASCII digits pass whatever allowed holds.
        if (c >= u'0' && c <= u'9')
            continue;
        const int k = codeOf(c);
        bool ok = false;
        for (QChar a : allowed)
            if (codeOf(a) == k) {
                ok = true;
                break;
            }
        if (!ok)
            return false;
    }
    return true;
}

int16_t funMax3(int16_t a, int16_t b, int16_t c) { return std::max({a, b, c}); }

bool funStrCheck(QString& text, int16_t maximum)
{
    text = vb::RTrim(text);
    // The length is measured with LenByte, not in characters. A negative maximum never passes, and
    // the text is then cut to nothing.
    if (LenByte(text) <= maximum)
        return false;
    text = LeftByte(text, std::max<int16_t>(maximum, 0));
    ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("文字入力チェック"));
    return true;
}

bool funNumCheck(QString& text, float maximum)
{
    bool inRange = false;
    if (vb::IsNumeric(text)) {
        try {
            const float v = vb::CSng(text);
            // The text is rewritten even when the value is out of range; it is cleared below in
            // that case.
            text = vb::SingleText(v);
            inRange = v >= 0 && v <= maximum;
        } catch (const vb::Error&) {
        }
    }
    if (inRange)
        return false;
    text.clear();
    ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("数値入力チェック"));
    return true;
}
