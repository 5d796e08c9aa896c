#pragma once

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

/// ASCII-only literal helper for tests and fixed texts: u"..." is preferred where possible.
Text asciiText(std::string_view ascii);

/// Decimal text of a signed number, in UTF-16.
Text decimalText(long long value);

/// ASCII case-insensitive comparison of two texts (used for names of files and categories
/// where the locale does not matter).
bool equalsIgnoringAsciiCase(TextView a, TextView b);

} // namespace lumarind
