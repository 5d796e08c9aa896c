#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumarind {

/// All text in memory and in note files is UTF-16, as on the handheld.
using Text = std::u16string;
using TextView = std::u16string_view;

/// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD (use the JSON writer to keep it).
std::string toUtf8(TextView text);

/// UTF-8 to UTF-16. Ill-formed bytes become U+FFFD.
Text fromUtf8(std::string_view utf8);

/// The code point of the well-formed UTF-8 sequence at pos, which then moves past it; nullopt,
/// with pos where it was, for an ill-formed one (overlong, an encoded surrogate, beyond
/// U+10FFFF, cut short, a stray continuation byte).
std::optional<char32_t> nextUtf8CodePoint(std::string_view utf8, size_t &pos);
/// The code point of the character or surrogate pair at pos, which then moves past it;
/// nullopt, with pos where it was, for a surrogate without its partner.
std::optional<char32_t> nextUtf16CodePoint(TextView text, size_t &pos);
/// Appends a code point (not a surrogate) in UTF-8 or UTF-16.
void appendUtf8(std::string &out, char32_t codePoint);
void appendUtf16(Text &out, char32_t codePoint);

/// ASCII-only literal helper for tests and fixed texts: u"..." is preferred where possible.
Text asciiText(std::string_view ascii);

/// Decimal text of a signed number, in UTF-16.
Text decimalText(long long value);

/// ASCII case-insensitive comparison of two texts (used for names of files and categories
/// where the locale does not matter).
bool equalsIgnoringAsciiCase(TextView a, TextView b);

} // namespace lumarind
