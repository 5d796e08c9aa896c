#include "core/platform/base64.h"

#include <gtest/gtest.h>

using namespace std::string_view_literals;

namespace lumarind {
namespace {

std::vector<uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\x00\x80"sv, "//4AgA=="},
    };
    for (const auto &[plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(bytesOf(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64, RefusesOtherTexts)
{
    for (std::string_view text : {"Zg=", "Zg", "Z===", "====", "Zh==", "Zm9=", "Zm9v\n", "Zm=v",
                                  "Zg==Zg==", "Zm9v Zm9v", "Zm9-", "Zm9_"})
        EXPECT_EQ(base64Decode(text), std::nullopt) << text;
}

// The JSON reader hands over UTF-16: characters outside ASCII are no base64 characters, also
// those whose low byte is one ("\u0176" is not "v").
TEST(Base64, DecodesUtf16Texts)
{
    EXPECT_EQ(base64Decode(u"Zm9vYmE="), bytesOf("fooba"));
    EXPECT_EQ(base64Decode(u""), bytesOf(""));
    for (std::u16string_view text : {u"Zm9\u0176", u"Zm9\u00e9", u"Zg\u013d="})
        EXPECT_EQ(base64Decode(text), std::nullopt);
}

} // namespace
} // namespace lumarind
