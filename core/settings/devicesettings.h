#pragma once

#include "core/platform/locale.h"
#include "core/platform/settingsstore.h"
#include "core/platform/text.h"

#include <cstdint>
#include <string>

namespace lumarind {

/// The handheld program's per-user options, kept in its own store apart from the desktop's.
struct DeviceSettings {
    /// Bits of flags; all other bits are read and written back unchanged.
    static constexpr uint32_t FlagQuickEntryBar = 0x20;
    static constexpr uint32_t FlagOutlookCategories = 0x80;
    static constexpr uint32_t FlagBold = 0x100;
    static constexpr uint32_t FlagNormalFontForCompleted = 0x2000;
    static constexpr uint32_t FlagLongerTapToEdit = 0x40000;
    static constexpr uint32_t FlagFindIgnoresCase = 0x80000;
    static constexpr uint32_t FlagKeepItemsAfterExport = 0x100000;
    static constexpr uint16_t kMinSplitPct = 35, kMaxSplitPct = 85, kDefaultSplitPct = 60;
    static constexpr size_t kMaxPath = 260;

    uint32_t flags = 0x180000;
    uint16_t fontSize = 80; ///< tenths of a point
    uint16_t prgColour = 1;
    uint16_t splitPct = kDefaultSplitPct;
    uint16_t expViewSep = 2;
    uint16_t expOtherSep = 0;
    uint16_t xmlEncode = 0;
    std::string defFile;     ///< empty = open no file at start-up
    bool dispMode = false;   ///< compact list display
    bool wordDirect = false; ///< rich notes open straight in the word processor

    // Derived, not stored.
    Text dueDatePattern; ///< day and month of due dates in the tree

    /// Reads every value with its default when absent, then corrects: a FontSize below 10 is
    /// an old size index and becomes (value + 7) * 10; a SplitPct outside 35-85 becomes 60;
    /// DispMode and WordDirect are on only when exactly 1. Builds dueDatePattern.
    void load(const SettingsStore &store, const Locale &locale = Locale::current());
    /// Writes every value, DefFile as a string (empty when no file is open). Fails when the
    /// store refused a write.
    Status<SettingsError> save(SettingsStore &store) const;

    bool hasFlag(uint32_t bit) const { return flags & bit; }
    void setFlag(uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    bool caseSensitiveFind() const { return !hasFlag(FlagFindIgnoresCase); }
    bool deleteItemsAfterExport() const { return !hasFlag(FlagKeepItemsAfterExport); }
    /// The splitter's percentage as the splitter may produce it (35 to 85).
    static uint16_t clampSplit(int percent);
};

} // namespace lumarind
