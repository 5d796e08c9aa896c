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
    enum class Cause {
        Text,           ///< the text was refused (message says why)
        InputTooLarge,  ///< a streamed input went on beyond its limit
        InputUnreadable ///< a streamed input could not be read
    } cause = Cause::Text;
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

/// Builds a document from a JSON form read from a stream (a file, a pipe, a device), a
/// window at a time, so that the text is never in memory as a whole; at most limit bytes.
/// Reading stops at the first fault, so an endless stream that is not the JSON form ends at
/// once.
Status<JsonFormError> readJsonForm(InputStream &in, NoteDocument &document, size_t limit = kMaxJsonFormBytes);

} // namespace lumarind::cli
