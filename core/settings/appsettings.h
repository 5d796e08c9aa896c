#pragma once

#include "core/platform/locale.h"
#include "core/platform/settingsstore.h"
#include "core/platform/text.h"
#include "core/settings/printoptions.h"

#include <cstdint>

namespace lumarind {

/// The desktop program's per-user options. Numbers are stored as 32-bit values and kept
/// in 16 bits in memory unless noted; every value takes its default when absent.
struct AppSettings {
    /// Bits of flags; all other bits are read and written back unchanged.
    static constexpr uint32_t FlagBold = 0x100;
    static constexpr uint32_t FlagNormalFontForCompleted = 0x2000;
    static constexpr uint32_t FlagFindIgnoresCase = 0x80000;
    static constexpr uint32_t FlagKeepItemsAfterExport = 0x100000;
    /// Bits of uiElements.
    static constexpr uint16_t ShowLinksPane = 1, ShowToolbar = 2, ShowStatusBar = 4;
    /// The longest path kept as DefFile.
    static constexpr size_t kMaxPath = 260;
    /// The zoom of the tree and note fonts, in percent: the range and one step of it.
    static constexpr uint16_t kMinZoom = 50, kMaxZoom = 300, kZoomStep = 10;
    /// The most edits the tree can undo; stored values beyond it read as it.
    static constexpr uint32_t kMaxHistoryDepth = 100000;

    uint32_t flags = 0x180000;
    uint16_t fontSize = 1; ///< 0 = 8 pt ... 3 = 11 pt
    uint16_t prgColour = 1;
    uint16_t horzSplit = 200;
    uint16_t vertSplit = 240;
    uint16_t expViewSep = 2;
    uint16_t expOtherSep = 0;
    uint16_t xmlEncode = 0;
    uint16_t uiElements = 7;
    bool inst1 = false;
    uint32_t historyDepth = 1000; ///< edits the tree can undo, 1 ... kMaxHistoryDepth
    uint16_t zoom = 100;          ///< percent of the font size for the tree and the note
    std::string defFile;          ///< empty = no file to open at start-up
    PrintOptions printOptions;

    // Derived, not stored.
    Text shortDatePattern; ///< day and month of due dates in the tree
    Text partnerFolder;    ///< cached partner folder, empty until looked up

    /// Reads every value, with its default when absent; PrintOptions only when it is exactly
    /// 24 bytes, Inst1 on only when it is 1, HistoryDepth within 1 ... kMaxHistoryDepth. Builds
    /// shortDatePattern from the locale.
    void load(const SettingsStore &store, const Locale &locale = Locale::current());
    /// Writes every stored value; DefFile is written when set and deleted otherwise. Fails
    /// when the store refused a write.
    Status<SettingsError> save(SettingsStore &store) const;

    bool bold() const { return flags & FlagBold; }
    bool normalFontForCompleted() const { return flags & FlagNormalFontForCompleted; }
    bool caseSensitiveFind() const { return !(flags & FlagFindIgnoresCase); }
    bool deleteItemsAfterExport() const { return !(flags & FlagKeepItemsAfterExport); }
    void setFlag(uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    void setCaseSensitiveFind(bool on) { setFlag(FlagFindIgnoresCase, !on); }
    void setDeleteItemsAfterExport(bool on) { setFlag(FlagKeepItemsAfterExport, !on); }
    /// Point size of the tree and note font.
    int pointSize() const { return fontSize + 8; }
    /// The point size with the zoom.
    double zoomedPointSize() const { return pointSize() * zoom / 100.0; }
};

} // namespace lumarind
