#pragma once

#include <cstdint>
#include <optional>

namespace lumarind {

struct Rgb {
    uint8_t red, green, blue;
    bool operator==(const Rgb &) const = default;
};

/// Number of entries of the item colour palette, index 0 (no colour) included.
constexpr uint16_t kColourCount = 28;

/// The colour of an item colour index; nullopt for 0 (default text colour) and for indexes
/// outside the palette.
std::optional<Rgb> paletteColour(uint16_t index);

} // namespace lumarind
