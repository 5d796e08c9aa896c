#pragma once

#include "core/richnote/richtext.h"
#include "widgets/richtext/noteobjectimage.h"

#include <QImage>
#include <QString>
#include <optional>
#include <string>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace lumarind {

/// Moves a note's rich text between the core's RichText and a QTextDocument, the one place
/// where the two meet: the note editor and the printed page both go through it. Formatting
/// the editor can show (fonts, sizes, bold, italic, underline, strike-out, colours, highlight,
/// sub- and superscript, capitals, links, alignment, indents, spacing, lists, tables) becomes
/// the editor's own; what it cannot show (bookmarks, fields, styles, list ids, cell edges, the
/// note's code page, stylesheet and list tables) is kept in properties of the text and of the
/// document and written back as it came. Pictures, drawings and voice clips become images in
/// the text that carry their original bytes, so that editing the text around them never
/// changes them.
class RichTextDocument {
public:
    /// Where the text is shown: in the editor, where it is read back, or on paper, where
    /// hidden text is left out, footnotes stand in brackets where their mark stands and the
    /// signs of symbol fonts are printed as the characters they show.
    enum class Medium : uint8_t { Screen, Paper };

    /// Replaces the document's content with text.
    static void load(const RichText &text, QTextDocument &document);
    /// Loads paragraphs [from, to) of text: from 0 replaces the content, a later range
    /// continues the paragraphs loaded before (a long note is loaded in parts).
    static void loadPart(const RichText &text, size_t from, size_t to, QTextDocument &document);
    /// The end of the paragraphs from first on that hold about budget characters (one at
    /// least, a table whole): a long note is loaded a part at a time.
    static size_t partEnd(const RichText &text, size_t first, size_t budget);
    /// Inserts text at the cursor (pasted rich text), in one edit block.
    static void insert(const RichText &text, QTextCursor &cursor);
    /// The document's content.
    static RichText read(const QTextDocument &document);
    /// The content between the cursor's anchor and position.
    static RichText readSelection(const QTextCursor &cursor);

    /// Appends text at the end of the cursor's document, for laying it out: the first
    /// paragraph goes into the empty block of an empty document. Properties a run leaves at
    /// their default take the document's default font, so the caller chooses the base font.
    static void append(const RichText &text, QTextCursor &cursor, Medium medium);

    /// Inserts a picture at the cursor as a PNG picture of the note.
    static void insertPicture(const QImage &image, QTextCursor &cursor);
    /// Inserts a drawing or voice clip at the cursor: chunk is its complete chunk of the ink
    /// note stream, shown as its image and written back as it came.
    static void insertInkObject(const std::string &chunk, QTextCursor &cursor);
    /// The chunk of the drawing or voice clip at position (the character there), if any.
    static std::optional<std::string> inkObjectAt(const QTextDocument &document, int position);

    /// Whether text typed at the cursor would take the format of an object or a footnote mark
    /// (the character before it, or after it at the start of a paragraph).
    static bool atObject(const QTextCursor &cursor);
    /// The format text typed at the cursor takes: that of the nearest text before it in its
    /// paragraph, else after it, leaving objects and footnote marks aside.
    static QTextCharFormat typingFormat(const QTextCursor &cursor);
    /// The tool tip of the character at a position: a footnote's text on its mark.
    static QString toolTipAt(const QTextDocument &document, int position);

    /// Twips per pixel at 96 dots per inch.
    static constexpr int kTwipsPerPixel = NoteObjectImage::kTwipsPerPixel;
    /// The indent of one list level, in twips.
    static constexpr int kListIndentTwips = 360;
};

} // namespace lumarind
