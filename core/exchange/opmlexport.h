#pragma once

#include "core/exchange/exportsink.h"
#include "core/model/notedocument.h"

#include <functional>
#include <string>
#include <string_view>

namespace lumarind {

/// OPML 2.0 of a whole document, in UTF-8: one <outline> per item with the name as "text"
/// and the note's plain text as "_note", which other outliners read; every other field of
/// the document, the list title and the items in attributes of Lumarind's namespace (see
/// opmlvocabulary.h), links as <lm:link> children, a rich note's stream bytes in base64.
/// Reading the result with readOpml gives back a document that saves to the same note file
/// bytes, except for the password, which is never written out.
/// The text goes to output in pieces that end between two items; false as soon as it fails.
[[nodiscard]] bool buildOpml(const NoteDocument &document,
                             const std::function<bool(std::string_view)> &output);
/// The whole text at once (tests, fuzzing).
std::string opmlText(const NoteDocument &document);
/// Writes the OPML text through the sink's file (its Unicode flag is not used); false when
/// the file cannot be created or a write fails.
[[nodiscard]] bool writeOpmlDocument(ExportSink &sink, const NoteDocument &document);

} // namespace lumarind
