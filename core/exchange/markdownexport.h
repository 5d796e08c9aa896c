#pragma once

#include "core/exchange/exportsink.h"
#include "core/model/notedocument.h"

#include <cstddef>
#include <string>

namespace lumarind {

/// What a Markdown export could not carry: rich notes go as their text, so their drawings and
/// voice recordings stay behind.
struct MarkdownExportSummary {
    size_t items = 0;
    size_t notesWithObjects = 0; ///< rich notes that hold drawings or voice recordings
    size_t drawings = 0;
    size_t voiceClips = 0;
};

/// The document as Markdown (UTF-8): the list title as a level-1 heading, then one nested
/// list item per item ("- ", two more spaces per level). A check box leads the name as "[ ]" or
/// "[x]"; a progress bar follows it as "(40%)", then the due date as "📅 YYYY-MM-DD", a
/// priority other than the default as "!N" and the category as "#category" (spaces as "-").
/// Characters that Markdown would take for markup are escaped with a backslash. The note's
/// text follows its item as indented paragraphs. readMarkdown reads all of it back except
/// what Markdown cannot say: see markdownimport.h.
std::string markdownText(const NoteDocument &document, MarkdownExportSummary *summary = nullptr);
/// Writes the Markdown text through the sink's file (its Unicode flag is not used); false when
/// the file cannot be created or a write fails.
[[nodiscard]] bool writeMarkdownDocument(ExportSink &sink, const NoteDocument &document,
                                         MarkdownExportSummary &summary);

/// Text with the characters escaped that Markdown would read as markup in a line; in a name
/// (nameLike) also those the item line's own markers use.
std::string escapeMarkdown(TextView text, bool nameLike);

} // namespace lumarind
