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

/// The relative luminance of a colour as the web's accessibility guidelines define it: 0
/// for black to 1 for white, each channel linearised from sRGB.
double relativeLuminance(Rgb colour);
/// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double contrastRatio(Rgb a, Rgb b);

/// The smallest contrast at which text stays readable.
constexpr double kReadableContrast = 4.5;

/// The colour to draw item text of a stored colour with on a background. On a dark
/// background (white stands out more than black) a colour below the readable contrast is
/// mixed with white just enough to reach it; everything else is drawn as stored. Only the
/// drawing changes: the stored colour stays as it is.
Rgb readableOn(Rgb colour, Rgb background);

} // namespace lumarind
