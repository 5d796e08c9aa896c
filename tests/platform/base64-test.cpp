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

} // namespace
} // namespace lumarind
