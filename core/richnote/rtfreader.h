#pragma once

#include "core/platform/result.h"
#include "core/richnote/richtext.h"

#include <string>
#include <string_view>

namespace lumarind {

/// Why an RTF text could not be read.
enum class RtfError : uint8_t {
    NotRtf,  ///< the text does not start with "{\rtf"
    TooDeep, ///< groups nested deeper than RtfReader::kMaxDepth
};

/// What an RTF picture group ("{\pict ...}") holds: the picture's format, the size the text
/// shows it at, and its bytes.
struct RtfPicture {
    enum class Format : uint8_t { Unknown, Png, Jpeg };
    Format format = Format::Unknown;
    long goalWidth = 0;  ///< twips; 0 when the group gives none
    long goalHeight = 0; ///< twips
    std::string data;
};

/// Reads RTF as word processors write it into a RichText. Text bytes are decoded in the code
/// page of their font's charset or of the document (\ansicpg, which the document keeps); \uN
/// is honoured with \ucN fallback skipping; unknown control words and ignorable destinations
/// are skipped; pictures are kept as opaque objects, and the ink objects of our own
/// destination as ink runs. Bookmarks, links, paragraph spacing, styles and list membership
/// are read into the model; the stylesheet and list table groups, and the instruction of
/// every field other than a link, are kept as written. Control words are looked up in one
/// table that names what each does. Unbalanced or truncated input gives what was read up to
/// that point; nothing crashes.
class RtfReader {
public:
    /// Groups nested deeper than this are refused (real documents stay far below).
    static constexpr size_t kMaxDepth = 1000;

    /// The document in the RTF text.
    static Result<RichText, RtfError> read(std::string_view rtf);
    /// The document's plain text (RichText::plainText of read()).
    static Result<Text, RtfError> plainText(std::string_view rtf);
    /// The picture of a picture group as a picture run of read() keeps it. Control words at
    /// the group's own level describe the picture, nested groups (properties, ids) are
    /// skipped, and the rest is the data, in hex or after \binN.
    static RtfPicture readPicture(std::string_view group);
};

} // namespace lumarind
