#pragma once

#include <string_view>

namespace lumarind::exchangetexts {

// The programs' messages for exports and imports (caption "Desktop Lumarind").

/// Text exports and the XML export failed (stop icon).
constexpr std::string_view kExportFailed =
    "Export has failed. Please make sure you have enough storage space and try again.";
/// Items export: "%d item(s) exported." with the count (information icon).
constexpr std::string_view kItemsExported = "%d item(s) exported.";
constexpr std::string_view kNoItemsMatched =
    "There are no items that matched the export criteria. No file is created.";
constexpr std::string_view kItemExportFailed =
    "Item Export has failed. Please make sure you have enough storage space and try again.";
/// Text import (stop icon).
constexpr std::string_view kImportFormatInvalid =
    "The format of the import text file is invalid. Please correct the file and try again.";
constexpr std::string_view kImportTooLarge = "Unable to load file. Please try again with a smaller file.";
/// Note file import, statuses 1 and 2 (stop icon) and 3 (exclamation icon).
constexpr std::string_view kImportCannotLoad = "Unable to load file. The file may be corrupted.";
constexpr std::string_view kImportNotCurrentVersion =
    "Only Lumarind files from the current version can be imported. Please open the file and save it and "
    "then try import again.";
constexpr std::string_view kImportNoteKindDiffers =
    "Importing this file requires note conversion either from Rich Text to Plain Text, or vice versa. Please "
    "use the Pocket PC version to perform the import.";
/// Note file import refused in a grouped view (exclamation icon).
constexpr std::string_view kImportNeedsDefaultView =
    "Please switch to Default View before importing items from another Lumarind file.";
/// Export Links: an item without links.
constexpr std::string_view kNoLinks = "(None)";

} // namespace lumarind::exchangetexts
