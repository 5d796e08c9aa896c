#include "core/richnote/noteplaintext.h"

#include "core/richnote/richnoteconverter.h"

namespace lumarind {

Text notePlainText(const NoteItem &item, NoteKind kind)
{
    // A note that cannot be read exports as an empty text.
    return tryNotePlainText(item, kind).value_or(Text());
}

std::optional<Text> tryNotePlainText(const NoteItem &item, NoteKind kind)
{
    if (kind == NoteKind::Plain)
        return item.plainNoteText();
    auto text = RichNoteConverter::toPlainText(item.note());
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

} // namespace lumarind
