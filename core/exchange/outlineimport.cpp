/*
 * Turns OPML or Markdown bytes into a separate parsed NoteDocument, then moves that tree into the
 * open document as a new, unsaved file. parseOutlineFile reads the whole file and passes the bytes
 * to parseOutline, which chooses the OPML or Markdown reader by format. importOutlineAsNewFile
 * comes after parsing: it takes the parse result and the parsed document, and on success hands
 * over its root with takeRoot.
 */
#include "core/exchange/outlineimport.h"

#include "core/exchange/markdownimport.h"
#include "core/exchange/opmlimport.h"
#include "core/exchange/textimport.h"
#include "core/platform/filesystem.h"

#include <algorithm>
#include <cctype>

namespace lumarind {

OutlineImportResult parseOutline(std::string_view bytes, OutlineFormat format, NoteDocument &parsed)
{
    switch (format) {
    case OutlineFormat::Opml:
        return readOpml(bytes, parsed);
    case OutlineFormat::Markdown:
        return readMarkdown(bytes, MarkdownLevels::Lists, parsed);
    case OutlineFormat::MarkdownHeadings:
        return readMarkdown(bytes, MarkdownLevels::Headings, parsed);
    }
    // Reached only for a format value outside the listed cases; it is reported as a read failure
    // with no position.
    return Failure(OutlineImportFailure{OutlineImportError::ReadFailed, 0, 0, {}});
}

OutlineImportResult parseOutlineFile(const std::string &path, OutlineFormat format, NoteDocument &parsed)
{
    Result<std::string, FileError> bytes = readWholeFile(path);
    if (!bytes) {
        // Even on a read failure, parsed is reset to an empty plain document, so it does not keep
        // an earlier tree.
        parsed.clear();
        parsed.newDocument({}, NoteKind::Plain);
        return Failure(OutlineImportFailure{OutlineImportError::ReadFailed, 0, 0, {}});
    }
    return parseOutline(*bytes, format, parsed);
}

std::optional<OutlineFormat> outlineFormatOfPath(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name, e.g. "a.b/notes" gives nullopt.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "opml")
        return OutlineFormat::Opml;
    // A file name only ever yields list-style Markdown; MarkdownHeadings must be chosen by the
    // caller.
    if (extension == "md" || extension == "markdown")
        return OutlineFormat::Markdown;
    return std::nullopt;
}

OutlineImportResult importOutlineAsNewFile(const std::string &path, OutlineImportResult parsedResult,
                                           NoteDocument &parsed, NoteDocument &document)
{
    document.clear();
    if (!parsedResult) {
        document.newDocument({}, NoteKind::Rich);
        return parsedResult;
    }
    document.newDocument(importedNoteFilePath(path), parsed.noteKind());
    if (parsedResult->documentSettings) {
        document.setViewMode(parsed.viewMode());
        document.setViewOrderKey(parsed.viewOrderKey());
        document.setViewAscending(parsed.viewAscending());
        document.display() = parsed.display();
    }
    // The current item is noted before takeRoot; the root itself is not made current in the new
    // document.
    TreeNode *current = parsed.currentItem();
    const bool currentIsItem = current && current != &parsed.root();
    document.setRoot(parsed.takeRoot());
    if (currentIsItem)
        document.setCurrentItem(current);
    for (const Text &category : parsed.categories())
        document.addCategory(category);
    document.setModified(true);
    return parsedResult;
}

} // namespace lumarind
