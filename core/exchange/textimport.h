#pragma once

#include "core/model/notedocument.h"
#include "core/platform/result.h"

#include <string>
#include <string_view>

namespace lumarind {

/// Why an indented text file could not be imported.
enum class TextImportError {
    FormatError, ///< the text breaks the level rules (or holds no line at all)
    ReadFailed,  ///< the file cannot be read, or it is a Unicode file without any text
};
/// Success: the tree was built.
using TextImportStatus = Status<TextImportError>;

/// The icon of an imported item.
constexpr uint16_t kImportedItemIcon = 812;

/// Indented text format: UTF-16LE after the bytes FF FE, UTF-16BE after FE FF, UTF-16 of
/// either order without those bytes when its zero bytes show it, otherwise the ANSI code
/// page; the text ends at its first zero character. Lines are separated by any run of CR and LF (so
/// empty lines vanish). The first line is the list title (cut to 96 characters); every
/// further line is an item whose level is its count of leading white-space characters and
/// whose name is the rest (cut to 95). The first item line has level 1 or 2 and is a
/// top-level item either way; each later line is at most one level deeper than the one
/// before, and no line may climb above the top level. Sets the title and appends the items
/// under document.root(), which should be empty; on a format error the items read so far stay
/// (the caller discards the document).
TextImportStatus parseIndentedText(std::string_view bytes, NoteDocument &document);
/// The same into a list title of its own (one not in any document).
TextImportStatus parseIndentedText(std::string_view bytes, ListTitle &title);
/// Reads the file (which is never modified, so read-only files import too) and parses it.
TextImportStatus parseIndentedTextFile(const std::string &path, NoteDocument &document);
TextImportStatus parseIndentedTextFile(const std::string &path, ListTitle &title);

/// The path of the note file made from a text file: the extension of the file name (from its
/// last ".") replaced by ".lrx", or ".lrx" appended when the name has no ".". A "." in a
/// folder name is not taken for an extension.
std::string importedNoteFilePath(const std::string &textPath);

/// Replaces the document with a new one built from the text file: path from
/// importedNoteFilePath, the given note kind, marked modified (the caller saves it by the
/// ordinary rules; nothing is written here). On failure the document becomes an empty
/// untitled rich-text document. The caller runs its save check before.
TextImportStatus importTextAsNewFile(const std::string &textPath, NoteKind noteKind, NoteDocument &document);
/// The same from a file parsed beforehand (parseIndentedTextFile into parsed, off the
/// user-interface thread say) with the result parsedResult: on success the document takes
/// the parsed title's name and items.
TextImportStatus importTextAsNewFile(const std::string &textPath, NoteKind noteKind,
                                     TextImportStatus parsedResult, ListTitle &parsed,
                                     NoteDocument &document);

} // namespace lumarind
