#pragma once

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
/// jsonformwriter.h writes it, jsonformreader.h reads it.
constexpr std::string_view kJsonFormName = "lumarind-json";
constexpr int kJsonFormVersion = 1;

} // namespace lumarind::cli
