/*
 * Holds the fixed item colour palette and the luminance and contrast maths used to pick a readable
 * drawing colour. readableOn relies on relativeLuminance and contrastRatio, and its search relies
 * on the mixed colour's luminance growing with the step.
 */
#include "core/model/colourpalette.h"

#include <algorithm>
#include <cmath>

namespace lumarind {

std::optional<Rgb> paletteColour(uint16_t index)
{
    static constexpr Rgb palette[kColourCount] = {
        {0, 0, 0},          {0x00, 0x00, 0xFF}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0xFF}, {0x00, 0x00, 0x40},
        {0xFF, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xAA, 0xFF}, {0x80, 0x80, 0xC0},
        {0x40, 0x00, 0x40}, {0x80, 0xFF, 0xFF}, {0xFF, 0x80, 0x00}, {0x80, 0x40, 0x00}, {0x00, 0xFF, 0x00},
        {0x00, 0x80, 0x00}, {0x40, 0x80, 0x80}, {0x80, 0x80, 0x00}, {0xF0, 0xF0, 0x00}, {0xB9, 0xC6, 0xF0},
        {0x80, 0x80, 0xFF}, {0xFF, 0x80, 0xC0}, {0xFF, 0xCC, 0x66}, {0x66, 0x66, 0x99}, {0xB4, 0xE2, 0xFF},
        {0x66, 0xCC, 0x33}, {0xCC, 0xFF, 0xCC}, {0xCC, 0xCC, 0xFF},
    };
    // Entry 0 is in the table only to keep indexes aligned; it is never returned.
    if (index == 0 || index >= kColourCount)
        return std::nullopt;
    return palette[index];
}

double relativeLuminance(Rgb colour)
{
    // Threshold and exponent of the sRGB transfer curve; for example channel 255 gives c = 1 and a
    // linear value of 1, so white sums to 1.
    const auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrastRatio(Rgb a, Rgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Taking max and min makes the ratio independent of argument order; black on white gives 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb readableOn(Rgb colour, Rgb background)
{
    constexpr Rgb white{255, 255, 255};
    constexpr Rgb black{0, 0, 0};
    // A light background, where black stands out at least as much as white, keeps every colour as
    // stored, even a low-contrast one.
    if (contrastRatio(colour, background) >= kReadableContrast ||
        contrastRatio(white, background) <= contrastRatio(black, background))
        return colour;
    // step/256 of the way to white; the luminance grows with the step, so the first step
    // that reaches the contrast is found by halving.
    const auto mixed = [&](int step) {
        // Rounds to nearest: channel 0 at step 128 gives (32640 + 128) / 256 = 128. Step 0 leaves
        // the channel unchanged, and step 256 gives exactly 255 because 128 / 256 truncates to 0.
        const auto towards = [step](uint8_t c) { return uint8_t(c + ((255 - c) * step + 128) / 256); };
        return Rgb{towards(colour.red), towards(colour.green), towards(colour.blue)};
    };
    const auto reaches = [&](int step) {
        // Requiring the mix to be lighter than the background keeps reaches monotonic, so a colour
        // darker than the background cannot pass through the darker side.
        const Rgb m = mixed(step);
        return relativeLuminance(m) > relativeLuminance(background) &&
               contrastRatio(m, background) >= kReadableContrast;
    };
    if (!reaches(256))
        return white; // the most a dark background allows
    // Step 0 is the stored colour, which already failed the contrast test above. So low starts on
    // a failing step and high on a passing one, and the loop keeps it that way.
    int low = 0;      // never reaches
    int high = 256;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (reaches(middle) ? high : low) = middle;
    }
    return mixed(high);
}

} // namespace lumarind
