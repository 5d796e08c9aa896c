#include "core/richnote/noteplaintext.h"

namespace lumarind {

Text notePlainText(const NoteItem &item, NoteKind kind)
{
    if (kind == NoteKind::Plain)
        return item.plainNoteText();
    return {}; // rich notes: filled in by the ink note stream reader
}

} // namespace lumarind
