#pragma once

#include "cli/jsonform.h"
#include "core/model/notedocument.h"
#include "core/platform/filesystem.h"
#include "core/platform/result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumarind::cli {

/// Why a JSON text was refused: "line L, column C: reason" for faulty JSON, or the path of
/// the field and the reason ("items[3].priority: must be an integer").
struct JsonFormError {
    std::string message;
};

/// Builds a document from its JSON form. Missing fields take the values of a new item or
/// document; "fileVersion" and "noteText" are ignored. Ids only serve item links and
/// "currentItem"; they need not be positions but must be unique. Every value is checked
/// against what a note file can hold, and unknown or repeated fields are refused. On failure
/// the document is left untouched.
///
/// The tree must fit into the memory the system has available (its MemAvailable): an item
/// takes a few bytes of JSON but some hundred in memory, so a text under the input limit can
/// describe more items than the machine holds. Past that the text is refused, naming the
/// item where reading stopped.
Status<JsonFormError> readJsonForm(std::string_view json, NoteDocument &document);
/// As above with an explicit bound, in bytes, on the memory the tree may take.
Status<JsonFormError> readJsonForm(std::string_view json, NoteDocument &document, size_t memoryLimit);
/// The memory the system can give this process now (MemAvailable in /proc/meminfo), or
/// SIZE_MAX when it does not say.
size_t availableMemory();

/// The most JSON text build reads (far above what the largest note files need).
constexpr size_t kMaxJsonFormBytes = size_t(1) << 30;

/// Reads a JSON form from a stream (a file, a pipe, a device), at most limit bytes.
/// Reading stops early when the first character shows the text cannot be a JSON object, so
/// an endless stream of anything else ends at once; readJsonForm then refuses what was read.
struct JsonFormInput {
    std::string text;
    bool tooLarge = false; ///< the input went on beyond limit
};
std::optional<JsonFormInput> readJsonFormInput(InputStream &in, size_t limit = kMaxJsonFormBytes);

} // namespace lumarind::cli
