#pragma once

#include "core/platform/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumarind {

/// A colour as 0xRRGGBB.
using RgbColour = uint32_t;

/// Character formatting of a run. Empty font and size 0 mean the reader's default.
struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    Text font;                           ///< face name
    uint16_t halfPoints = 0;             ///< font size in half points; 0 = default
    std::optional<RgbColour> textColour; ///< none = automatic
    std::optional<RgbColour> background; ///< none = no highlight
    bool operator==(const CharFormat &) const = default;
};

/// One piece of a paragraph: text in one format, or an embedded object that the model keeps
/// without looking inside.
struct TextRun {
    enum class Kind : uint8_t {
        Characters, ///< text holds the characters ('\t' tab, '\v' line break)
        Picture,    ///< object holds the picture's whole RTF group, written back unchanged
        InkObject   ///< object holds one drawing or voice chunk of the ink note stream
    };
    Kind kind = Kind::Characters;
    CharFormat format;
    Text text;
    std::string object;
    bool operator==(const TextRun &) const = default;
};

struct Paragraph {
    Text listText; ///< the bullet or number shown before the paragraph; empty = none
    std::vector<TextRun> runs;
    bool operator==(const Paragraph &) const = default;
};

/// A small rich-text document: paragraphs of formatted runs. Both the RTF reader and the
/// writer work on it, and so does plain-text extraction.
class RichText {
public:
    std::vector<Paragraph> &paragraphs() { return m_paragraphs; }
    const std::vector<Paragraph> &paragraphs() const { return m_paragraphs; }

    /// The text as a reader sees it: paragraphs joined by CR LF, line breaks as CR LF, a
    /// paragraph's bullet or number followed by a tab, objects left out.
    Text plainText() const;
    /// Paragraphs from plain text split at CR LF, CR or LF, all in the default format.
    static RichText fromPlainText(TextView text);

    /// Appends text in the given format to the last paragraph (merging with its last run when
    /// the format is the same), starting a paragraph when there is none.
    void appendText(TextView text, const CharFormat &format);
    /// Appends an object run to the last paragraph. Objects carry no formatting of their own:
    /// readers give them the default format.
    void appendObject(TextRun::Kind kind, std::string object, const CharFormat &format);

    bool operator==(const RichText &) const = default;

private:
    std::vector<Paragraph> m_paragraphs;
};

} // namespace lumarind
