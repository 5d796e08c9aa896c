#pragma once

#include "core/exchange/exportsink.h"
#include "core/model/notedocument.h"

#include <cstdint>

namespace lumarind {

/// The text reports that ask for an option before their save dialog.
enum class TextReport { View, Links, AllNotes };

/// Indent unit of Export View by the ExpViewSep setting: 0 nothing, 1 a tab, 2-6 one to
/// five spaces. Out-of-range values give the default (one space).
TextView outlineIndentUnit(uint32_t expViewSep);
/// Level separator of Export Links and Export All Notes by the ExpOtherSep setting
/// (":", "\", "/", ",", "|", "-"). Out-of-range values give the default (":").
TextView levelSeparator(uint32_t expOtherSep);

/// Export View: the root's name, then every node below it in pre-order on a line of its
/// own, indented by one unit per level. In a grouped view (defaultView false) only the
/// headings and the items directly under them are listed. Creates the sink's file; false
/// when it cannot be created or a write fails.
[[nodiscard]] bool writeOutline(ExportSink &sink, const TreeNode &root, uint32_t expViewSep,
                                bool defaultView);

/// Export Links: for every item under the list title, its path line (title and names joined
/// by the separator), one line per link (an item link as its target's name, skipped when the
/// target is gone), "(None)" when the item has no links, and an empty line.
[[nodiscard]] bool writeLinks(ExportSink &sink, const ListTitle &root, uint32_t expOtherSep);

/// Export All Notes: for every item its path line, then its note as plain text (when it has
/// a note) and a line end.
[[nodiscard]] bool writeAllNotes(ExportSink &sink, const ListTitle &root, NoteKind noteKind,
                                 uint32_t expOtherSep);

} // namespace lumarind
