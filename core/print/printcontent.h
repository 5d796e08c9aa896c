#pragma once

#include "core/platform/result.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/richtext.h"
#include "core/settings/printoptions.h"
#include "core/tree/treeeditor.h"

#include <cstdint>

namespace lumarind {

/// Indent unit of printed lists by the PrintOptions indent choice: 0 a tab, 1-5 one to five
/// spaces. Out-of-range values give the default (a tab).
TextView printIndentUnit(uint32_t indentChoice);

/// The list as it is printed: one paragraph per line, in the reader's default format but for
/// the strike-out of completed items and the formatting of rich notes.
struct ListContent {
    RichText text;
    /// Rich notes that could not be read: their entries end after the opening "[Note]" line.
    size_t unreadableNotes = 0;
};

/// Assembles what Print and Print Preview lay out on pages. It reads the tree, never changes it.
class PrintContent {
public:
    /// The list with the options' scope, links, notes and indent:
    /// - all items: the list title, then every item of the document tree in pre-order at its
    ///   depth, whatever is expanded, filtered or shown;
    /// - current view: every row the item tree holds that passes the view filter, the list
    ///   title and group headings included; in a grouped view the headings stand at depth 1
    ///   and the items at depth 2.
    /// Each node is a line of depth indent units and its name, struck out for a completed item
    /// when strikeCompleted; then, for an item, its "[Link] " lines (an item link as its
    /// target's name, left out when the target is gone) and its note between two "[Note]"
    /// lines: plain text line by line, a rich note with its formatting.
    static ListContent list(const TreeEditor &editor, const PrintOptions &options, bool strikeCompleted);

    /// One item's note for printing on its own: plain text line by line, a rich note with its
    /// formatting. A failure when a rich note cannot be read.
    static Result<RichText, ConversionError> note(const NoteItem &item, NoteKind kind);
};

} // namespace lumarind
