#pragma once

#include "core/exchange/notefileimport.h"
#include "core/exchange/outlineimport.h"
#include "core/exchange/textimport.h"
#include "core/platform/translation.h"

#include <string_view>

namespace lumarind::exchangetexts {

// The programs' messages for exports and imports (caption "Desktop Lumarind"), in one place
// so that a program can pass them through its translation.

constexpr char kContext[] = "lumarind::exchangetexts";

/// Text exports and the XML export failed (stop icon).
constexpr std::string_view kExportFailed =
    LUMARIND_TEXT("lumarind::exchangetexts",
                  "Export has failed. Please make sure you have enough storage space and try again.");
/// Items export: "%d" stands for the count (information icon).
constexpr std::string_view kItemsExported = LUMARIND_TEXT("lumarind::exchangetexts", "%d item(s) exported.");
constexpr std::u16string_view kCountMarker = u"%d";
constexpr std::string_view kNoItemsMatched = LUMARIND_TEXT(
    "lumarind::exchangetexts", "There are no items that matched the export criteria. No file is created.");
constexpr std::string_view kItemExportFailed =
    LUMARIND_TEXT("lumarind::exchangetexts",
                  "Item Export has failed. Please make sure you have enough storage space and try again.");
/// Text import (stop icon).
constexpr std::string_view kImportFormatInvalid =
    LUMARIND_TEXT("lumarind::exchangetexts",
                  "The format of the import text file is invalid. Please correct the file and try again.");
constexpr std::string_view kImportTooLarge =
    LUMARIND_TEXT("lumarind::exchangetexts", "Unable to load file. Please try again with a smaller file.");
/// Note file import, statuses 1 and 2 (stop icon) and 3 (exclamation icon).
constexpr std::string_view kImportCannotLoad =
    LUMARIND_TEXT("lumarind::exchangetexts", "Unable to load file. The file may be corrupted.");
constexpr std::string_view kImportNotCurrentVersion = LUMARIND_TEXT(
    "lumarind::exchangetexts",
    "Only Lumarind files from the current version can be imported. Please open the file and save it and "
    "then try import again.");
constexpr std::string_view kImportNoteKindDiffers = LUMARIND_TEXT(
    "lumarind::exchangetexts",
    "Importing this file requires note conversion either from Rich Text to Plain Text, or vice versa. Please "
    "use the Pocket PC version to perform the import.");
/// Note file import refused in a grouped view (exclamation icon).
constexpr std::string_view kImportNeedsDefaultView =
    LUMARIND_TEXT("lumarind::exchangetexts",
                  "Please switch to Default View before importing items from another Lumarind file.");
/// Export Links: an item without links.
constexpr std::string_view kNoLinks = LUMARIND_TEXT("lumarind::exchangetexts", "(None)");
/// An export refused because its target is the note file that is open (exclamation icon).
constexpr std::string_view kTargetIsOpenFile =
    LUMARIND_TEXT("lumarind::exchangetexts",
                  "The export cannot replace the note file that is open. Please choose another file name.");

/// OPML and Markdown imports (stop icon): "%l" and "%c" stand for the line and column, "%s"
/// for the parser's own words.
constexpr std::string_view kOutlineFormatInvalid = LUMARIND_TEXT(
    "lumarind::exchangetexts",
    "The format of the import file is invalid at line %l, column %c: %s. Please correct the file "
    "and try again.");
/// A file nested too deeply: the message of a text import too large, with the place.
constexpr std::string_view kOutlineTooDeep =
    LUMARIND_TEXT("lumarind::exchangetexts",
                  "Unable to load file. Please try again with a smaller file. (line %l, column %c)");
constexpr std::u16string_view kLineMarker = u"%l";
constexpr std::u16string_view kColumnMarker = u"%c";
constexpr std::u16string_view kDetailMarker = u"%s";
/// An OPML import that left other programs' attributes out (information icon); "%d" the count.
constexpr std::string_view kAttributesIgnored =
    LUMARIND_TEXT("lumarind::exchangetexts", "%d attribute(s) that Lumarind does not use were ignored.");
/// A Markdown export of rich notes (information icon): "%d" the drawings, "%v" the voice recordings.
constexpr std::string_view kMarkdownObjectsLost = LUMARIND_TEXT(
    "lumarind::exchangetexts",
    "Markdown keeps the text of notes only: %d drawing(s) and %v voice recording(s) were not exported.");
constexpr std::u16string_view kVoiceMarker = u"%v";

/// The message of a note file import that failed, for the programs and the command line.
constexpr std::string_view describe(NoteImportError error)
{
    switch (error) {
    case NoteImportError::NotCurrentVersion:
        return kImportNotCurrentVersion;
    case NoteImportError::NoteKindDiffers:
        return kImportNoteKindDiffers;
    case NoteImportError::CannotLoad:
    case NoteImportError::Cancelled:
    case NoteImportError::BadTarget:
    case NoteImportError::ConversionFailed:
        break;
    }
    return kImportCannotLoad;
}

/// The message of a text import that failed.
constexpr std::string_view describe(TextImportError error)
{
    return error == TextImportError::FormatError ? kImportFormatInvalid : kImportTooLarge;
}

/// The message of an OPML or Markdown import that failed, through the program's translation.
inline Text describe(const OutlineImportFailure &failure)
{
    if (failure.error == OutlineImportError::ReadFailed)
        return lumarind::translated(kContext, kImportCannotLoad);
    const bool deep = failure.error == OutlineImportError::TooDeep;
    Text message = translatedPattern(kContext, deep ? kOutlineTooDeep : kOutlineFormatInvalid, kLineMarker);
    message = fillIn(message, kLineMarker, decimalText(static_cast<long long>(failure.line)));
    message = fillIn(message, kColumnMarker, decimalText(static_cast<long long>(failure.column)));
    return fillIn(message, kDetailMarker, fromUtf8(failure.detail));
}

/// A count into a message of this table ("%d").
inline Text withCount(std::string_view source, size_t count)
{
    return fillIn(translatedPattern(kContext, source, kCountMarker), kCountMarker,
                  decimalText(static_cast<long long>(count)));
}

/// A text of this table through the program's translation.
inline Text translated(std::string_view source)
{
    return lumarind::translated(kContext, source);
}

} // namespace lumarind::exchangetexts
