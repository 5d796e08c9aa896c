#pragma once

#include "core/platform/text.h"

#include <QString>

namespace lumarind {

/// The document's UTF-16 text as a Qt string, and back.
inline QString qText(const Text &text)
{
    return QString::fromStdU16String(text);
}

inline Text toText(const QString &text)
{
    return text.toStdU16String();
}

} // namespace lumarind
