#pragma once

#include "core/exchange/outlineimport.h"

#include <string_view>

namespace lumarind {

/// What makes the levels of an imported Markdown file.
enum class MarkdownLevels {
    /// A level-1 heading that opens the file is the list title; every other heading is an item
    /// (nested by heading level) and the items of lists (-, *, +, 1., any consistent indent)
    /// nest under the heading before them.
    Lists,
    /// Every heading is an item, nested by heading level, the first level-1 heading too (the
    /// list title keeps the new document's name); list items under a heading are its children.
    Headings,
};

/// Reads a Markdown file (CommonMark, UTF-8) into document, which is replaced by a new untitled
/// one with plain notes. An item's first paragraph is its name, with the markers the export
/// writes read back into attributes: "[ ]" / "[x]" a check box (completed with x), "(40%)" a
/// progress bar, "📅 YYYY-MM-DD" the due date, "!N" the priority (1-20), "#category" the
/// category ("-" read as a space). Its further paragraphs are its note, one empty line
/// between paragraphs. Paragraphs under a heading are that heading item's note.
///
/// A round trip through markdownText keeps names, the tree's shape, the status, the percent,
/// the due date (its day), the priority, the category and the text of plain notes. It does not
/// keep: icons, colours, italic, show icon, automatic update, durations, creation dates, links,
/// expanded flags, child orders, the view settings, a rich note's formatting, drawings and
/// voice, a check box's percent other than 0 and 100, line breaks and outer spaces in names, blank lines and
/// spaces at the start or end of note lines, runs of empty lines in notes, and "-" in
/// categories (read back as spaces).
///
/// Bytes that are not UTF-8 (or a zero byte) make the file Malformed, at their line and column;
/// nesting deeper than kMaxOutlineDepth is TooDeep.
OutlineImportResult readMarkdown(std::string_view bytes, MarkdownLevels levels, NoteDocument &document);

} // namespace lumarind
