#pragma once

#include "core/richnote/richtext.h"
#include "widgets/noteobjectimage.h"

#include <QImage>
#include <QString>
#include <string>

class QTextCursor;
class QTextDocument;

namespace lumarind {

/// Moves a note's rich text between the core's RichText and a QTextDocument, the one place
/// where the two meet. Formatting the editor can show (fonts, sizes, bold, italic, underline,
/// strike-out, colours, highlight, sub- and superscript, capitals, links, alignment, indents,
/// bullets and numbers) becomes the editor's own; what it cannot show is kept in properties
/// of the text and written back as it came. Pictures, drawings and voice clips become images
/// in the text that carry their original bytes, so that editing the text around them never
/// changes them.
class RichTextDocument {
public:
    /// Replaces the document's content with text.
    static void load(const RichText &text, QTextDocument &document);
    /// Loads paragraphs [from, to) of text: from 0 replaces the content, a later range
    /// continues the paragraphs loaded before (a long note is loaded in parts).
    static void loadPart(const RichText &text, size_t from, size_t to, QTextDocument &document);
    /// Inserts text at the cursor (pasted rich text), in one edit block.
    static void insert(const RichText &text, QTextCursor &cursor);
    /// The document's content.
    static RichText read(const QTextDocument &document);
    /// The content between the cursor's anchor and position.
    static RichText readSelection(const QTextCursor &cursor);

    /// Inserts a picture at the cursor as a PNG picture of the note.
    static void insertPicture(const QImage &image, QTextCursor &cursor);

    /// Twips per pixel at 96 dots per inch.
    static constexpr int kTwipsPerPixel = NoteObjectImage::kTwipsPerPixel;
    /// The indent of one list level, in twips.
    static constexpr int kListIndentTwips = 360;
};

} // namespace lumarind
