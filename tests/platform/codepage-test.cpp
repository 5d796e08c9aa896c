/*
 * Checks CodePage in both directions on single-byte and double-byte Windows code pages, its
 * substitution for unmappable characters, the process-wide ANSI choice, and the choice by
 * language.
 */
#include "core/platform/codepage.h"

#include <gtest/gtest.h>

using namespace lumarind;

TEST(CodePage, EncodesAndDecodesWindowsCodePages)
{
    struct Case {
        const char *name;
        Text text;
        std::string bytes;
    } cases[] = {
        {"1252", u"caf\u00e9 \u20ac", "caf\xE9 \x80"},
        {"windows-1251", u"\u041f\u0440\u0438", "\xCF\xF0\xE8"},
        {"932", u"\u65e5\u672c", "\x93\xFA\x96\x7B"},
    };
    for (const auto &c : cases) {
        // Open takes a bare number or a windows- name, as the cases mix both forms.
        auto page = CodePage::open(c.name);
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->encode(c.text), c.bytes) << c.name;
        EXPECT_EQ(page->decode(c.bytes), c.text) << c.name;
    }
}

TEST(CodePage, UnmappableCharactersBecomeTheSubstitutionCharacter)
{
    auto page = CodePage::open("1252");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->encode(u"a\u4e2db"), "a?b");
}

TEST(CodePage, AnsiFollowsOverrideThenEnvironment)
{
    // The tests run with LUMARIND_CODEPAGE=windows-1252.
    EXPECT_EQ(CodePage::ansi().name(), "windows-1252");
    EXPECT_TRUE(CodePage::setAnsiOverride("1250"));
    EXPECT_EQ(CodePage::ansi().encode(u"\u0159"), "\xF8");
    // A name that does not open is refused and leaves the earlier override in force.
    EXPECT_FALSE(CodePage::setAnsiOverride("no-such-code-page"));
    EXPECT_EQ(CodePage::ansi().name(), "windows-1250");
    // An empty name clears the override, so ansi falls back to the environment's page.
    EXPECT_TRUE(CodePage::setAnsiOverride(""));
    EXPECT_EQ(CodePage::ansi().name(), "windows-1252");
}

TEST(CodePage, LanguageChoosesTheWindowsCodePage)
{
    // Names come back in the form each page is known by, which is not always a windows- name.
    EXPECT_EQ(CodePage::nameForLanguage("de"), "windows-1252");
    EXPECT_EQ(CodePage::nameForLanguage("pl"), "windows-1250");
    EXPECT_EQ(CodePage::nameForLanguage("ru"), "windows-1251");
    EXPECT_EQ(CodePage::nameForLanguage("ja"), "Shift_JIS");
    EXPECT_EQ(CodePage::nameForLanguage("zh-hant"), "windows-950");
    EXPECT_EQ(CodePage::nameForLanguage("zh"), "GBK");
    EXPECT_EQ(CodePage::nameForLanguage("ko"), "windows-949");
}
