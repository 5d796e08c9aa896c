#include "core/richnote/noteplaintext.h"

#include "core/richnote/richnoteconverter.h"

namespace lumarind {

Text notePlainText(const NoteItem &item, NoteKind kind)
{
    if (kind == NoteKind::Plain)
        return item.plainNoteText();
    // A note that cannot be read searches and exports as an empty text.
    auto text = RichNoteConverter::toPlainText(item.note());
    return text ? std::move(*text) : Text();
}

} // namespace lumarind
