#pragma once

#include "core/model/notedocument.h"
#include "core/platform/result.h"
#include "core/richnote/richnoteconverter.h"

namespace lumarind {

/// The note of an item as plain text, whatever the document's note kind: a plain note up to
/// its first zero character, a rich note through its text. Find, the notes and XML exports
/// and the command line read notes through this one function.
Text notePlainText(const NoteItem &item, NoteKind kind);

/// As notePlainText, but a failure when a rich note cannot be read (find tells the user so
/// and skips the item, where the exports write an empty text).
Result<Text, ConversionError> tryNotePlainText(const NoteItem &item, NoteKind kind);

} // namespace lumarind
