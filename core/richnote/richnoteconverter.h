#pragma once

#include "core/platform/result.h"
#include "core/platform/text.h"
#include "core/richnote/rtfreader.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumarind {

/// Why a note could not be converted.
enum class ConversionError : uint8_t {
    DamagedStream, ///< the note is not a readable ink note stream
    NotRtf,        ///< the text given as RTF is not RTF
    TooDeep,       ///< the RTF nests groups deeper than the reader's limit
    DamagedObject, ///< a drawing or voice clip carried in the RTF is damaged
    EmptyFile,     ///< a Unicode text file holds only its byte-order mark
};

/// Converts rich notes (ink note streams) to RTF and plain text and back. It keeps no state
/// between calls, so any number of notes can go through it one after the other.
class RichNoteConverter {
public:
    /// The note as RTF. Drawings and voice clips travel at their place in the text in the
    /// ignorable destination \lrinkobject, so that fromRtf of a text edited elsewhere keeps
    /// them. An empty note gives an RTF document without text.
    static Result<std::string, ConversionError> toRtf(std::span<const uint8_t> note);
    /// The ink note stream of an RTF document (the reverse of toRtf).
    static Result<std::vector<uint8_t>, ConversionError> fromRtf(std::string_view rtf);
    /// The note's text: paragraphs joined by CR LF, without drawings and voice. A note whose
    /// RTF holds only formatting gives an empty text.
    static Result<Text, ConversionError> toPlainText(std::span<const uint8_t> note);
    /// The conversion error for an RTF text that the reader refused.
    static ConversionError errorOf(RtfError error);
    /// A rich note holding the text (lines become paragraphs).
    static std::vector<uint8_t> fromPlainText(TextView text);
};

} // namespace lumarind
