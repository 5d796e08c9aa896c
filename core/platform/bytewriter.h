#pragma once

#include "core/platform/text.h"

#include <bit>
#include <cstdint>
#include <string>

namespace lumarind {

/// Appends little-endian fields to a byte string with no gaps (the layout of every record
/// Lumarind stores).
class ByteWriter {
public:
    explicit ByteWriter(std::string &out) : m_out(out) {}

    void u16(uint16_t v)
    {
        char b[2] = {char(v & 0xFF), char(v >> 8)};
        m_out.append(b, 2);
    }
    void u32(uint32_t v)
    {
        char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        m_out.append(b, 4);
    }
    void u64(uint64_t v)
    {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void bytes(const void *data, size_t n) { m_out.append(static_cast<const char *>(data), n); }
    /// UTF-16 code units, little-endian, no count and no terminator.
    void units(TextView text)
    {
        if constexpr (std::endian::native == std::endian::little) {
            m_out.append(reinterpret_cast<const char *>(text.data()), text.size() * 2);
        } else {
            for (char16_t c : text)
                u16(c);
        }
    }
    /// A u32 count of UTF-16 code units, then the units.
    void string(TextView text)
    {
        u32(static_cast<uint32_t>(text.size()));
        units(text);
    }
    std::string &buffer() { return m_out; }

private:
    std::string &m_out;
};

} // namespace lumarind
