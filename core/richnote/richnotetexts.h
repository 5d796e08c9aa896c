#pragma once

#include "core/platform/translation.h"
#include "core/richnote/richnoteconverter.h"

namespace lumarind::richnotetexts {

// The texts the rich note module shows, in one place so that a program can pass them through
// its translation.

constexpr char kContext[] = "lumarind::richnotetexts";

/// The handheld's message when a plain note file cannot be loaded.
constexpr std::string_view kPlainNoteLoadFailed =
    LUMARIND_TEXT("lumarind::richnotetexts", "Unable to load file. Please try again with a smaller file.");

/// Why a note could not be converted, for the programs and the command line.
constexpr std::string_view kNoteDamaged =
    LUMARIND_TEXT("lumarind::richnotetexts", "The note cannot be read: its data is damaged.");
constexpr std::string_view kNotRtf = LUMARIND_TEXT("lumarind::richnotetexts", "The file is not RTF.");
constexpr std::string_view kTooDeep =
    LUMARIND_TEXT("lumarind::richnotetexts", "The file is too deeply nested.");
constexpr std::string_view kObjectDamaged =
    LUMARIND_TEXT("lumarind::richnotetexts", "A drawing or voice recording in the file is damaged.");

/// The message of a note conversion that failed.
constexpr std::string_view describe(ConversionError error)
{
    switch (error) {
    case ConversionError::NotRtf:
        return kNotRtf;
    case ConversionError::TooDeep:
        return kTooDeep;
    case ConversionError::DamagedObject:
        return kObjectDamaged;
    case ConversionError::EmptyFile:
        return kPlainNoteLoadFailed;
    case ConversionError::DamagedStream:
        break;
    }
    return kNoteDamaged;
}

/// A text of this table through the program's translation.
inline Text translated(std::string_view source)
{
    return lumarind::translated(kContext, source);
}

} // namespace lumarind::richnotetexts
