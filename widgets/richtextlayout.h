#pragma once

#include "core/richnote/richtext.h"

#include <QColor>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

namespace lumarind {

/// A colour of the rich-text model (0xRRGGBB) as Qt's.
QColor qColour(RgbColour rgb);

/// The character format Qt shows a run with: faces, sizes, emphasis, colours, sub- and
/// superscript, capitals and links.
QTextCharFormat shownCharFormat(const CharFormat &format);

/// Appends a rich text to a Qt text document at the cursor, for laying it out on pages: one
/// block per paragraph, the character and paragraph formats Qt can show. Properties a run
/// leaves at their default (not bold, no face, no size) take the document's default font, so
/// the caller chooses the base font. Pictures, drawings and voice clips show as in the note
/// editor, at their own size.
void appendRichText(QTextCursor &cursor, const RichText &text);

/// Narrows the pictures of a document that are wider than width (in Qt's 96 per inch), keeping
/// their proportions; the others get their own size back. For laying a note out on paper.
void fitObjectsToWidth(QTextDocument &document, qreal width);

} // namespace lumarind
