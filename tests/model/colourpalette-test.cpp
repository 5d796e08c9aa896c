/*
 * Checks contrastRatio against known colour pairs and the rule by which readableOn adapts palette
 * colours to a background. On dark backgrounds, a colour below kReadableContrast must be lightened
 * in every channel just enough to reach it. A colour that is already readable must pass through
 * unchanged. On light backgrounds, every colour is shown as stored.
 */
#include "core/model/colourpalette.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

TEST(ColourContrast, RatiosOfKnownPairs)
{
    struct Case {
        Rgb a, b;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {0, 0, 0}, 21.0},
        {{0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}, 1.0},
        {{0x77, 0x77, 0x77}, {255, 255, 255}, 4.48}, // just below the readable contrast
        {{0, 0, 255}, {255, 255, 255}, 8.59},
        {{255, 0, 0}, {0, 0, 0}, 5.25},
    };
    // The ratio does not depend on argument order and is 1.0 for identical colours. The 0.01
    // tolerance covers the two-decimal expected values.
    for (const Case &c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01)
            << int(c.a.red) << "," << int(c.a.green) << "," << int(c.a.blue);
}

// Every colour of the palette on the backgrounds of dark and light themes.
TEST(ColourContrast, PaletteStaysReadableOnDarkAndAsStoredOnLight)
{
    const Rgb dark[] = {
        {0, 0, 0}, {0x1e, 0x1e, 0x1e}, {0x2a, 0x2a, 0x2a}, {0x35, 0x35, 0x35}, {0x20, 0x24, 0x40}};
    const Rgb light[] = {{255, 255, 255}, {0xf0, 0xf0, 0xf0}, {0xff, 0xff, 0xdc}};
    size_t lightened = 0;
    // Starts at 1 because paletteColour(0) yields no colour, so dereferencing it here would be
    // invalid.
    for (uint16_t index = 1; index < kColourCount; ++index) {
        const Rgb stored = *paletteColour(index);
        for (const Rgb &background : dark) {
            SCOPED_TRACE(testing::Message() << "colour " << index << " on " << int(background.red) << ","
                                            << int(background.green) << "," << int(background.blue));
            const Rgb shown = readableOn(stored, background);
            EXPECT_GE(contrastRatio(shown, background), kReadableContrast);
            // A colour that already reaches the threshold on this background must come back
            // untouched.
            if (contrastRatio(stored, background) >= kReadableContrast) {
                EXPECT_EQ(shown, stored);
                continue;
            }
            ++lightened;
            // Lighter in every channel, and no lighter than it takes.
            EXPECT_GE(shown.red, stored.red);
            EXPECT_GE(shown.green, stored.green);
            EXPECT_GE(shown.blue, stored.blue);
            // This upper bound of half a contrast step above the threshold is the test's measure
            // of "no lighter than it takes".
            EXPECT_LT(contrastRatio(shown, background), kReadableContrast + 0.5);
        }
        for (const Rgb &background : light)
            EXPECT_EQ(readableOn(stored, background), stored) << "colour " << index;
    }
    // Guards against a pass where nothing was tested: at least one colour on one dark background
    // must have needed lightening.
    EXPECT_GT(lightened, 0u);
}

} // namespace
} // namespace lumarind
