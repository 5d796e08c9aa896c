#pragma once

#include "core/platform/text.h"

#include <QString>

namespace lumarind {

/// The document's UTF-16 text as a Qt string, and back.
inline QString qText(TextView text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline Text toText(const QString &text)
{
    return text.toStdU16String();
}

/// The stored text of a plain note from what its editor shows: lines end in CR LF.
inline Text plainNoteStoredText(QString shown)
{
    shown.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return toText(shown);
}

/// What a plain note's editor shows of its stored text: lines end in a line feed.
inline QString plainNoteShownText(const Text &stored)
{
    QString text = qText(stored);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace lumarind
