#pragma once
// Field values as the summary and the result files read them: Null (or a
// missing column) as the empty text or 0.
#include "platform/text/vbfunc.h"

#include <QString>
#include <QVariant>

#include <cstdint>

namespace summaryfields {

inline QString text(const QVariant& v)
{
    return vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v);
}

inline QString trimmed(const QVariant& v)
{
    return vb::Trim(text(v));
}

inline int32_t number(const QVariant& v)
{
    return vb::IsNull(v) || !v.isValid() || trimmed(v).isEmpty() ? 0 : vb::CLng(v);
}

} // namespace summaryfields
