#include "core/richnote/noteplaintext.h"

namespace lumarind {

Text notePlainText(const NoteItem &item, NoteKind kind)
{
    // A note that cannot be read exports as an empty text.
    Result<Text, ConversionError> text = tryNotePlainText(item, kind);
    return text ? std::move(*text) : Text();
}

Result<Text, ConversionError> tryNotePlainText(const NoteItem &item, NoteKind kind)
{
    if (kind == NoteKind::Plain)
        return item.plainNoteText();
    return RichNoteConverter::toPlainText(item.note());
}

} // namespace lumarind
