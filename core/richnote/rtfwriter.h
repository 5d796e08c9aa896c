#pragma once

#include "core/richnote/richtext.h"

#include <string>
#include <string_view>

namespace lumarind {

/// Writes a RichText as RTF that word processors and RtfReader read back: 7-bit text in the
/// document's code page (windows-1252 unless it was read in another), characters beyond ASCII
/// as \uN with a fallback (their byte in that code page, as in "\u233\'e9", or "?"), each run
/// in its own group, a font and colour table of what the runs use, the stylesheet and list
/// tables the document brought (else ones made from its styles and lists), list markers also
/// as \pntext for readers without lists, links and other fields as fields, bookmarks, pictures
/// as they were read and ink objects in the ignorable destination \lrinkobject (hex bytes).
class RtfWriter {
public:
    static std::string write(const RichText &text);
    /// The list table and list override table made for the lists of the paragraphs; empty
    /// when no paragraph belongs to a list.
    static std::string listTables(const RichText &text);
    /// The stylesheet made from the document's paragraph styles; empty without styles.
    static std::string stylesheet(const RichText &text);
    /// The same RTF in 7-bit form: bytes above 127 as \'xx (binary data left alone) and a
    /// leading UTF-8 byte-order mark dropped.
    static std::string sevenBit(std::string_view rtf);
};

} // namespace lumarind
