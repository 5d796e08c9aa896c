#pragma once

#include "core/model/notedocument.h"

namespace lumarind {

/// The note of an item as plain text, whatever the document's note kind: a plain note up to
/// its first zero character, a rich note through its text. Find, the notes and XML exports
/// and the command line read notes through this one function.
Text notePlainText(const NoteItem &item, NoteKind kind);

} // namespace lumarind
