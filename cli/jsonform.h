#pragma once

#include "cli/jsonwriter.h"
#include "core/model/notedocument.h"
#include "core/platform/filesystem.h"
#include "core/platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumarind::cli {

/// The JSON form of a note document, for scripts (jq and the like):
///
///   { "format": "lumarind-json", "formatVersion": 1, "fileVersion": n, "password": s,
///     "noteKind": "plain"|"rich", "viewMode": n, "viewOrderKey": n, "viewAscending": b,
///     "hideCompleted": b, "noteWindow": b, "showDueDate": b, "showStatistics": b,
///     "hideStatusMask": n, "currentItem": id, "categories": [s...],
///     "title": {name, icon, depth, expanded, ascending, childOrderKey},
///     "items": [ {id, name, icon, expanded, ascending, childOrderKey, durationText,
///                 durationUnit, colour, created, percentComplete, statusType, showIcon,
///                 autoUpdate, italic, category, priority, dueDate, note, noteText, links,
///                 children: [...]} ] }
///
/// Ids are the items' 1-based positions in depth-first pre-order; item links are written
/// "!<id>", and "!0" when they name no item of the tree. Dates are arrays of eight numbers
/// (year, month, day of week, day, hour, minute, second, millisecond); notes are the raw
/// note bytes in base64, with "noteText" giving the note as plain text for reading.
constexpr std::string_view kJsonFormName = "lumarind-json";
constexpr int kJsonFormVersion = 1;

/// Writes the JSON form of a document; fileVersion is the version of the file it came from.
/// Iterative, so any depth is safe. false when the writer's sink failed.
bool writeJsonForm(const NoteDocument &document, uint32_t fileVersion, JsonWriter &out);
/// The JSON form as one text.
std::string jsonFormText(const NoteDocument &document, uint32_t fileVersion);

/// Why a JSON text was refused: "line L, column C: reason" for faulty JSON, or the path of
/// the field and the reason ("items[3].priority: out of range (1-20)").
struct JsonFormError {
    std::string message;
};

/// Builds a document from its JSON form. Missing fields take the values of a new item or
/// document; "fileVersion" and "noteText" are ignored. Ids only serve item links and
/// "currentItem"; they need not be positions but must be unique. Every value is checked
/// against the range of its field, and unknown or repeated fields are refused. On failure
/// the document is left untouched.
Status<JsonFormError> readJsonForm(std::string_view json, NoteDocument &document);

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
