/*
 * Converts raw bytes to standard base64 text and back, accepting on decode only the one padded
 * form that the encoder writes. Encoding packs each three bytes into a 24-bit value and emits four
 * 6-bit alphabet indices. Decoding maps characters through a compile-time table, checks every
 * group except the last in one pass, then checks the padded last group more strictly. Both decode
 * overloads share one template, so narrow and UTF-16 input follow the same rules.
 */
#include "core/platform/base64.h"

#include <array>
#include <type_traits>

namespace lumarind {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string base64Encode(std::span<const uint8_t> bytes)
{
    std::string out;
    // Four characters for each started group of three bytes, padding included: 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out.push_back(kAlphabet[(v >> shift) & 0x3F]);
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        // One or two bytes remain and the missing ones count as zero, so the single byte 0x4D
        // gives sextets 19 and 16 followed by two '=' signs.
        const uint32_t v = bytes[i] << 16 | (left == 2 ? bytes[i + 1] << 8 : 0);
        out.push_back(kAlphabet[(v >> 18) & 0x3F]);
        out.push_back(kAlphabet[(v >> 12) & 0x3F]);
        out.push_back(left == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

namespace {

// The value of each character of the alphabet; 64 for "=", 255 for anything else.
constexpr std::array<uint8_t, 256> kSextets = [] {
    std::array<uint8_t, 256> table{};
    table.fill(255);
    for (uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['='] = 64;
    return table;
}();

template<typename Char> std::optional<std::vector<uint8_t>> decode(std::basic_string_view<Char> text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto sextet = [](Char c) -> uint32_t {
        const auto code = static_cast<std::make_unsigned_t<Char>>(c);
        if constexpr (sizeof(Char) > 1) {
            // A unit above 0xFF would otherwise be cut to its low byte and could pass as an
            // alphabet letter.
            if (code > 0xFF)
                return 255;
        }
        return kSextets[static_cast<unsigned char>(code)];
    };
    // Only counts '=' in the last two places; a misplaced '=' is rejected later by the value
    // checks, which see its 64.
    const size_t padding =
        text.empty() ? 0 : (text.back() == '=') + (text.size() >= 2 && text[text.size() - 2] == '=');
    std::vector<uint8_t> out(text.size() / 4 * 3 - padding);
    uint8_t *to = out.data();
    // The loop stops one group short, because the last group is the only one that may hold padding
    // and is read on its own below.
    const size_t whole = text.empty() ? 0 : text.size() - 4;
    uint32_t bad = 0;
    for (size_t i = 0; i < whole; i += 4) {
        const uint32_t a = sextet(text[i]), b = sextet(text[i + 1]), c = sextet(text[i + 2]),
                       d = sextet(text[i + 3]);
        bad |= a | b | c | d;
        const uint32_t v = a << 18 | b << 12 | c << 6 | d;
        to[0] = static_cast<uint8_t>(v >> 16);
        to[1] = static_cast<uint8_t>(v >> 8);
        to[2] = static_cast<uint8_t>(v);
        to += 3;
    }
    // Any value of 64 or more ("=" or a character outside the alphabet) sets a bit above 63.
    if (bad >= 64)
        return std::nullopt;
    if (text.empty())
        return out;
    const uint32_t a = sextet(text[whole]), b = sextet(text[whole + 1]);
    const uint32_t c = padding < 2 ? sextet(text[whole + 2]) : 0,
                   d = padding < 1 ? sextet(text[whole + 3]) : 0;
    if ((a | b | c | d) >= 64)
        return std::nullopt;
    const uint32_t v = a << 18 | b << 12 | c << 6 | d;
    // The bits below the last byte must be zero, so that each byte string has one text.
    if ((padding == 1 && (v & 0xFF)) || (padding == 2 && (v & 0xFFFF)))
        return std::nullopt;
    to[0] = static_cast<uint8_t>(v >> 16);
    if (padding < 2)
        to[1] = static_cast<uint8_t>(v >> 8);
    if (padding < 1)
        to[2] = static_cast<uint8_t>(v);
    return out;
}

} // namespace

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text)
{
    return decode(text);
}

std::optional<std::vector<uint8_t>> base64Decode(std::u16string_view text)
{
    return decode(text);
}

} // namespace lumarind
