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
/// superscript, capitals, small capitals and links.
QTextCharFormat shownCharFormat(const CharFormat &format);

/// Narrows the pictures of a document that are wider than width (in Qt's 96 per inch), keeping
/// their proportions; the others get their own size back. For laying a note out on paper.
void fitObjectsToWidth(QTextDocument &document, qreal width);

} // namespace lumarind
