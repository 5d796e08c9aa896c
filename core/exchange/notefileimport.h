#pragma once

#include "core/exchange/importprompt.h"
#include "core/model/notedocument.h"
#include "core/notefile/notefile.h"
#include "core/platform/result.h"

#include <string>
#include <string_view>

namespace lumarind {

/// Why another note file was not merged (1-3 are the program's import statuses).
enum class NoteImportError : int {
    CannotLoad = 1,        ///< missing, unreadable or damaged file
    NotCurrentVersion = 2, ///< only version 501 files can be imported
    NoteKindDiffers = 3,   ///< plain-text file into a rich-text document or the reverse
    Cancelled = 4,         ///< the password prompt was cancelled
    ConversionFailed = 6,  ///< a note could not be converted to the document's kind
    BadTarget = 5,         ///< under is neither the list title nor an item of the document
};
/// Success: the items were merged (or, for the read half, are ready to merge).
using NoteImportStatus = Status<NoteImportError>;

/// What a merge does with a file whose note kind differs from the document's: the desktop
/// refuses it, the handheld converts its notes to the document's kind.
enum class NoteKindRule { Refuse, Convert };

/// Merges the items of another note file into the document: read in import mode, refused on
/// a differing note kind (or its notes converted, see NoteKindRule), a password verified through the prompt,
/// then every top-level item appended (with its subtree, in order) as the last children of under (the list
/// title when nullptr). The file's categories join the document's list; item links among the read items
/// already point at the new items. Marks the document modified. Nothing changes unless the result is
/// a success.
NoteImportStatus importNoteFile(const std::string &path, NoteDocument &document, TreeNode *under,
                                ImportPrompt &prompt, NoteKindRule kindRule = NoteKindRule::Refuse);
/// As importNoteFile, from the bytes of a note file already read (a file merged into itself,
/// which the caller holds locked).
NoteImportStatus importNoteFileFromBytes(std::string_view bytes, NoteDocument &document, TreeNode *under,
                                         ImportPrompt &prompt, NoteKindRule kindRule = NoteKindRule::Refuse);

/// The merge in two halves, for an editing session that applies it itself. The first reads
/// and checks the file exactly as importNoteFile does (password, note kind, conversion) into
/// imported without changing the document; success means it is ready to merge.
NoteImportStatus readNoteFileImport(const std::string &path, const NoteDocument &document,
                                    const TreeNode *under, ImportPrompt &prompt, NoteKindRule kindRule,
                                    ImportedNoteFile &imported);
NoteImportStatus readNoteFileImportFromBytes(std::string_view bytes, const NoteDocument &document,
                                             const TreeNode *under, ImportPrompt &prompt,
                                             NoteKindRule kindRule, ImportedNoteFile &imported);
/// The second half: appends the read items under a node of the document, adds the file's
/// categories and marks the document modified.
void mergeImported(ImportedNoteFile &imported, NoteDocument &document, TreeNode &under);

} // namespace lumarind
