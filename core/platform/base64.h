#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumarind {

/// Standard base64 (RFC 4648, "+/" alphabet, "=" padding) of raw bytes.
std::string base64Encode(std::span<const uint8_t> bytes);
/// The bytes of a base64 text in the form base64Encode writes; nullopt for any other text
/// (wrong characters, length or padding, whitespace).
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);
/// The same for a text in UTF-16 (as the JSON reader gives it).
std::optional<std::vector<uint8_t>> base64Decode(std::u16string_view text);

} // namespace lumarind
