#pragma once

#include "core/model/notedocument.h"
#include "core/platform/filesystem.h"
#include "core/platform/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumarind {

/// Which items the items export copies into the new note file.
enum class ItemExportChoice : uint32_t {
    CompletedOnly = 0,          ///< every completed item, flat under the new title, in pre-order
    CompletedWithHierarchy = 1, ///< completed items and the items above them, in their hierarchy
    SelectedWithChildren = 2,   ///< the selected item and its whole subtree
    CheckedItems = 3,           ///< the ticked items, flat, in pre-order
};

/// Why an items export wrote nothing: the new note file could not be written (nothing was
/// deleted), and the file system's reason. Two errors compare equal when they are of one kind.
struct ItemExportError {
    enum class Kind { WriteFailed };
    Kind kind = Kind::WriteFailed;
    FileError file = FileError::Failed;

    static const ItemExportError WriteFailed;

    bool operator==(const ItemExportError &other) const { return kind == other.kind; }
};
inline constexpr ItemExportError ItemExportError::WriteFailed{ItemExportError::Kind::WriteFailed,
                                                              FileError::Failed};
/// The number of items written (0 when none matched and no file was created), or the failure.
using ItemExportResult = Result<size_t, ItemExportError>;

/// One run of the items export.
struct ItemExportRun {
    ItemExportChoice choice = ItemExportChoice::CompletedOnly;
    bool deleteAfter = false;
    /// The ticked items for CheckedItems (not owned). Order and duplicates do not matter: the
    /// run takes them in tree pre-order; nodes that are not items of the document are ignored.
    std::vector<TreeNode *> checkedItems;
};

/// Copies the chosen items into a new note file at targetPath, with a copy of the document's
/// list title as its root and the document's file settings. Copies carry their own
/// attributes, note and file/URL links but no item links, are collapsed and are created now.
/// Nothing is written when no item matches. After a successful write and with deleteAfter,
/// the exported source items are removed from the document (with everything below them),
/// the document is marked modified and a deleted current item falls back to the root.
/// Gives the number of items written, 0 when none matched, or WriteFailed (then nothing is
/// deleted). SelectedWithChildren needs an item as selected, else 0.
/// For a document that no session shows; a shown document exports through
/// DocumentSession::runItemExport, whose deletion is an undoable step.
ItemExportResult runItemExport(NoteDocument &document, const ItemExportRun &run,
                               const std::string &targetPath, TreeNode *selected);
/// The run without its deletion, for an editing session that removes the items itself: the
/// same file and result, and with deleteAfter the exported source items in toDelete (in
/// pre-order) once the file is written.
ItemExportResult exportItems(const NoteDocument &document, const ItemExportRun &run,
                             const std::string &targetPath, TreeNode *selected,
                             std::vector<const TreeNode *> &toDelete);
} // namespace lumarind
