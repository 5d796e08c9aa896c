/*
 * Converts between UTF-8 and the UTF-16 Text held in memory, with ICU's macros encoding and
 * decoding single code points. The whole-string converters step through the input with
 * nextUtf8CodePoint or nextUtf16CodePoint and append each code point in the other encoding,
 * putting U+FFFD in place of each unit that cannot be read.
 */
#include "core/platform/text.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace lumarind {

void appendUtf8(std::string &out, char32_t codePoint)
{
    char bytes[U8_MAX_LENGTH];
    size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, codePoint);
    out.append(bytes, length);
}

void appendUtf16(Text &out, char32_t codePoint)
{
    char16_t units[U16_MAX_LENGTH];
    size_t length = 0;
    U16_APPEND_UNSAFE(units, length, codePoint);
    out.append(units, length);
}

std::optional<char32_t> nextUtf8CodePoint(std::string_view utf8, size_t &pos)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(utf8.data());
    size_t next = pos;
    UChar32 c;
    // U8_NEXT moves only the copy next and gives a negative c for an ill-formed sequence, so pos
    // moves only on success.
    U8_NEXT(bytes, next, utf8.size(), c);
    if (c < 0)
        return std::nullopt;
    pos = next;
    return static_cast<char32_t>(c);
}

std::optional<char32_t> nextUtf16CodePoint(TextView text, size_t &pos)
{
    size_t next = pos;
    UChar32 c;
    U16_NEXT(text.data(), next, text.size(), c);
    // U16_NEXT hands back an unpaired surrogate as the code point itself, so any surrogate here is
    // a lone one.
    if (U_IS_SURROGATE(c))
        return std::nullopt;
    pos = next;
    return static_cast<char32_t>(c);
}

std::string toUtf8(TextView text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = nextUtf16CodePoint(text, i);
        // pos did not move, so step one unit: the units a, D800, b give a, U+FFFD, b.
        if (!c)
            ++i;
        appendUtf8(out, c.value_or(0xFFFD));
    }
    return out;
}

Text fromUtf8(std::string_view utf8)
{
    Text out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // Each byte of an ill-formed sequence becomes one U+FFFD.
        const std::optional<char32_t> c = nextUtf8CodePoint(utf8, i);
        if (!c)
            ++i;
        appendUtf16(out, c.value_or(0xFFFD));
    }
    return out;
}

Text asciiText(std::string_view ascii)
{
    return Text(ascii.begin(), ascii.end());
}

Text decimalText(long long value)
{
    return asciiText(std::to_string(value));
}

bool equalsIgnoringAsciiCase(TextView a, TextView b)
{
    if (a.size() != b.size())
        return false;
    // Only A to Z fold, by adding 32 (0x41 'A' becomes 0x61 'a').
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace lumarind
