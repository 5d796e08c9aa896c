#include "core/platform/text.h"

#include <gtest/gtest.h>

using namespace lumarind;

TEST(Text, Utf8RoundTripKeepsEveryPlane)
{
    const Text text = u"Ab\u00e9\u4e2d\U0001F600z";
    EXPECT_EQ(toUtf8(text), "Ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z");
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
}

TEST(Text, IllFormedInputBecomesReplacementCharacters)
{
    // A lone surrogate cannot be UTF-8; ill-formed bytes (overlong, truncated, stray
    // continuation) cannot be UTF-16.
    EXPECT_EQ(toUtf8(Text(1, char16_t(0xD800)) + u"a"), "\xEF\xBF\xBD"
                                                        "a");
    EXPECT_EQ(fromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
    EXPECT_EQ(fromUtf8("a\xE4\xB8"), u"a\uFFFD\uFFFD");
    EXPECT_EQ(fromUtf8("\x80x"), u"\uFFFDx");
    EXPECT_EQ(fromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // encoded surrogate
}
