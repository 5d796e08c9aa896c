#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumarind {

/// The list printing defaults, stored as one 24-byte little-endian record:
///
///   offset 0  u8  allItems (1 = all items in the default view, 0 = items of the current view)
///   offset 1  u8  includeLinks        offset 2  u8  includeNotes     offset 3  u8  reserved
///   offset 4  4 x u32 margins left, top, right, bottom in thousandths of an inch
///   offset 20 u16 indent choice ("Tab", "1 Space" ... "5 Spaces")   offset 22 u16 reserved
///
/// Reserved bytes are kept as read and written back.
struct PrintOptions {
    static constexpr size_t kRecordSize = 24;

    uint8_t allItems = 1;
    uint8_t includeLinks = 0;
    uint8_t includeNotes = 0;
    uint8_t reserved3 = 0;
    std::array<uint32_t, 4> margins{1000, 1000, 1000, 1000};
    uint16_t indentChoice = 0;
    uint16_t reserved22 = 0;

    /// The record from stored bytes; nullopt unless exactly 24 bytes.
    static std::optional<PrintOptions> fromBytes(const std::vector<uint8_t> &bytes);
    std::vector<uint8_t> toBytes() const;

    bool operator==(const PrintOptions &) const = default;
};

} // namespace lumarind
