#pragma once

#include "core/model/notedocument.h"
#include "core/platform/result.h"

#include <cstddef>
#include <string>

namespace lumarind {

/// The outline formats of other programs that import into a new note file.
enum class OutlineFormat {
    Opml,             ///< OPML 1.0 or 2.0
    Markdown,         ///< nested lists (and headings) make the levels
    MarkdownHeadings, ///< headings make the levels; list items under a heading are its children
};

/// Why an OPML or Markdown file was not imported.
enum class OutlineImportError {
    ReadFailed, ///< the file cannot be read
    Malformed,  ///< not well-formed XML, not an OPML document, or not UTF-8 text
    TooDeep,    ///< nested deeper than an outline may be (kMaxOutlineDepth)
    Refused,    ///< declares entities or a document type, which an outline never needs
};

/// Where and why an import stopped. Line and column count from 1; 0 when unknown.
struct OutlineImportFailure {
    OutlineImportError error = OutlineImportError::Malformed;
    size_t line = 0;
    size_t column = 0;
    std::string detail; ///< the parser's own words (English), may be empty
};

/// What an import read.
struct OutlineImportSummary {
    size_t items = 0;
    size_t ignoredAttributes = 0;  ///< other programs' OPML attributes that Lumarind has no use for
    bool documentSettings = false; ///< the file carried Lumarind's view and display settings
};
using OutlineImportResult = Result<OutlineImportSummary, OutlineImportFailure>;

/// The deepest level of items an imported outline may have; a deeper file is refused whole
/// rather than read into a tree that the programs could not show.
constexpr size_t kMaxOutlineDepth = 10000;

/// Reads an OPML or Markdown file into parsed, a document of its own (which is replaced).
/// Nothing is written.
OutlineImportResult parseOutlineFile(const std::string &path, OutlineFormat format, NoteDocument &parsed);
/// The same from bytes already read.
OutlineImportResult parseOutline(std::string_view bytes, OutlineFormat format, NoteDocument &parsed);

/// The format a file name suggests: ".opml" OPML, ".md" and ".markdown" Markdown (case does not
/// matter); nullopt for any other name.
std::optional<OutlineFormat> outlineFormatOfPath(const std::string &path);

/// Replaces the document with the one parsed from the file at path: named after it as a text
/// import is (importedNoteFilePath), marked modified, nothing written. The view and display
/// settings are the file's when it carried Lumarind's; otherwise the display settings stay. On failure the
/// document becomes an empty untitled rich-text document, as after a failed text import.
OutlineImportResult importOutlineAsNewFile(const std::string &path, OutlineImportResult parsedResult,
                                           NoteDocument &parsed, NoteDocument &document);

} // namespace lumarind
