#pragma once

#include "core/exchange/outlineimport.h"

#include <string_view>

namespace lumarind {

/// Reads an OPML 1.0 or 2.0 document into document (which is replaced by a new untitled one):
/// every <outline> under <body> is an item, its "text" the name, its "_note" a plain note.
/// Lumarind's own attributes (see opmlvocabulary.h) come back exactly; in an outline without
/// them, "text" is taken as HTML (tags dropped, entities decoded). Attributes of other
/// programs are counted and ignored. The XML is read without loading anything from outside,
/// and a document that declares entities or a document type is refused, so that no entity is
/// ever expanded; nesting deeper than kMaxOutlineDepth items is refused as TooDeep. Without
/// Lumarind's note kind the document has plain notes.
OutlineImportResult readOpml(std::string_view bytes, NoteDocument &document);

/// Text of an OPML "text" attribute written by another program: HTML tags dropped, character
/// references and the common named entities decoded.
Text textFromHtml(TextView html);

} // namespace lumarind
