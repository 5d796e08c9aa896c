#pragma once

#include "core/richnote/richtext.h"

#include <string>
#include <string_view>

namespace lumarind {

/// Writes a RichText as RTF that word processors and RtfReader read back: 7-bit text with
/// characters beyond ASCII as \uN with a fallback (the windows-1252 byte, as in "\u233\'e9", or "?"), each
/// run in its own group, a font and colour table of what the runs use, list markers as \pntext, pictures as
/// they were read and ink objects in the ignorable destination \lrinkobject (hex bytes).
class RtfWriter {
public:
    static std::string write(const RichText &text);
    /// The same RTF in 7-bit form: bytes above 127 as \'xx (binary data left alone) and a
    /// leading UTF-8 byte-order mark dropped.
    static std::string sevenBit(std::string_view rtf);
};

} // namespace lumarind
