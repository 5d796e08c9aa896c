#pragma once

#include "core/platform/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumarind {

/// A colour as 0xRRGGBB.
using RgbColour = uint32_t;

/// The kind of face a font is, for a reader that does not have the face itself.
enum class FontFamily : uint8_t { Unknown, Roman, Swiss, Modern, Script, Decorative, Technical, Bidi };
/// Whether a font's characters all have the same width.
enum class FontPitch : uint8_t { Default, Fixed, Variable };
enum class VerticalPosition : uint8_t { Normal, Superscript, Subscript };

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
    FontFamily fontFamily = FontFamily::Unknown;
    FontPitch fontPitch = FontPitch::Default;
    VerticalPosition position = VerticalPosition::Normal;
    bool hidden = false;    ///< kept, but neither shown nor part of the plain text
    bool allCaps = false;   ///< shown in capitals; the text keeps its own case
    bool smallCaps = false; ///< lower-case letters shown as small capitals
    Text link{}; ///< target of the hyperlink the run belongs to ("#name" within the note); empty = none
    bool operator==(const CharFormat &) const = default;
};

/// One piece of a paragraph: text in one format, or an embedded object that the model keeps
/// without looking inside.
struct TextRun {
    enum class Kind : uint8_t {
        Characters,    ///< text holds the characters ('\t' tab, '\v' line break)
        Picture,       ///< object holds the picture's whole RTF group, written back unchanged
        InkObject,     ///< object holds one drawing or voice chunk of the ink note stream
        Footnote,      ///< text holds the footnote's text ('\v' between its paragraphs); its mark stands here
        BookmarkStart, ///< text holds the name of a bookmark that starts here
        BookmarkEnd,   ///< text holds the name of a bookmark that ends here
        Field ///< a field other than a link: object holds its instruction group, text its shown result
    };
    Kind kind = Kind::Characters;
    CharFormat format;
    Text text;
    std::string object;
    bool operator==(const TextRun &) const = default;
};

enum class Alignment : uint8_t { Left, Centre, Right, Justified };

/// Layout of a paragraph. Distances are in twips (1/1440 inch).
struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    int32_t leftIndent = 0;
    int32_t rightIndent = 0;
    int32_t firstLineIndent = 0; ///< from the left indent; negative for a hanging first line
    bool pageBreakBefore = false;
    bool inTable = false;             ///< the paragraph stands in a table cell
    int32_t spaceBefore = 0;          ///< space above the paragraph
    int32_t spaceAfter = 0;           ///< space below the paragraph
    int32_t lineSpacing = 0;          ///< 0 = single; > 0 at least, < 0 exactly that height
    bool lineSpacingMultiple = false; ///< lineSpacing is in 240ths of single spacing
    bool keepWithNext = false;        ///< on the same page as the next paragraph
    bool keepTogether = false;        ///< not split between pages
    int32_t style = 0;                ///< number of the paragraph style in the stylesheet
    int32_t listId = 0;               ///< the list (override) the paragraph belongs to; 0 = none
    int32_t listLevel = 0;            ///< its level in that list, 0-8
    bool operator==(const ParagraphFormat &) const = default;
};

/// A paragraph style of the document's stylesheet.
struct ParagraphStyle {
    int32_t number = 0;
    Text name;
    ParagraphFormat format; ///< the style's own paragraph formatting
    bool operator==(const ParagraphStyle &) const = default;
};

/// What a document holds besides its paragraphs.
struct DocumentFormat {
    uint16_t codePage = 0; ///< the ANSI code page the text was written in; 0 = windows-1252
    std::vector<ParagraphStyle> styles;
    std::string stylesheet{}; ///< the stylesheet group as read, written back unchanged
    std::string listTables{}; ///< the list table and list override table groups as read
    bool operator==(const DocumentFormat &) const = default;
};

/// A table is a stretch of consecutive paragraphs in a table: the last paragraph of each cell
/// ends the cell, the last cell of a row ends the row and carries the row's cell edges.
struct Paragraph {
    Text listText; ///< the bullet or number shown before the paragraph; empty = none
    ParagraphFormat format;
    bool endsCell = false;
    bool endsRow = false;
    std::vector<int32_t> cellEdges; ///< where a row ends: the right edge of each cell, in twips
    int32_t cellGap = 0;            ///< where a row ends: half the space between its cells, in twips
    std::vector<TextRun> runs;
    bool operator==(const Paragraph &) const = default;
};

/// A small rich-text document: paragraphs of formatted runs. Both the RTF reader and the
/// writer work on it, and so does plain-text extraction.
class RichText {
public:
    std::vector<Paragraph> &paragraphs() { return m_paragraphs; }
    const std::vector<Paragraph> &paragraphs() const { return m_paragraphs; }
    DocumentFormat &format() { return m_format; }
    const DocumentFormat &format() const { return m_format; }

    /// The text as a reader sees it: paragraphs joined by CR LF, line breaks as CR LF, a
    /// paragraph's bullet or number followed by a tab, a table cell followed by a tab and a
    /// row by CR LF, footnotes after their paragraph, objects and hidden text left out, and
    /// the characters of the Symbol and Wingdings fonts as what they show.
    Text plainText() const;
    /// The plain text of one paragraph's parts, which plainText puts one after the other:
    /// what comes before its runs, each run's width, and what comes after the runs (its
    /// footnotes and the separator from the next paragraph, none after the last).
    Text plainHead(size_t paragraph) const;
    static size_t plainWidth(const TextRun &run);
    Text plainTail(size_t paragraph) const;
    /// Text in the given font as the characters it shows: the signs of the Symbol and
    /// Wingdings fonts as their Unicode characters, other fonts' text as it is.
    static Text shownText(TextView text, TextView fontFace);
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
    DocumentFormat m_format;
};

} // namespace lumarind
