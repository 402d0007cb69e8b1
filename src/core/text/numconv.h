#pragma once
// Text to number conversions that never trust the text, message patterns,
// and window centring.
#include <QString>
#include <QVariant>

#include <cstdint>
#include <type_traits>

class QWidget;

// 0 for a text that is not numeric; otherwise the part before the first "."
// converted (a half rounds to the even neighbour); 0 when that part is blank
// or does not convert. Never fails.
int16_t ToInteger(const QString& text);

// The same for 32 bits, but a part that does not convert (out of range, a
// lone sign) raises its runtime error.
int32_t ToLong(const QString& text);

// 0 for Null or a value that is not numeric; raises 6 beyond the range.
float ToSingle(const QVariant& value);

// Each "%" takes the next of up to ten arguments (nothing for a missing or
// Null one), "$" gives a carriage return, "~" a tab. Argument texts are
// inserted as they are.
QString MakeMessage(const QString& pattern, const QVariantList& args = {});

namespace detail {
template <class T>
QVariant messageArg(const T& a)
{
    if constexpr (std::is_convertible_v<const T&, QString>)
        return QVariant(QString(a));
    else
        return QVariant::fromValue(a);
}
} // namespace detail

template <class... A>
QString MakeMessage(const QString& pattern, const A&... args)
{
    static_assert(sizeof...(A) <= 10, "MakeMessage takes up to ten arguments");
    return MakeMessage(pattern, QVariantList{detail::messageArg(args)...});
}

// Centres a window that is neither minimised nor maximised on its screen.
void CenterForm(QWidget* window);
