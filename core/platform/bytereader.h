#pragma once

#include "core/platform/text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumarind {

/// Reads little-endian fields from a byte range. Every read checks the bytes that are left
/// first; once a read fails the reader stays failed and returns zeros, so a parser can read
/// a whole record and check ok() once.
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : m_data(data) {}

    bool ok() const { return !m_failed; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    size_t remaining() const { return m_data.size() - m_pos; }
    size_t position() const { return m_pos; }
    void fail() { m_failed = true; }

    uint16_t u16()
    {
        if (!need(2))
            return 0;
        auto *p = reinterpret_cast<const unsigned char *>(m_data.data() + m_pos);
        m_pos += 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint32_t u32()
    {
        if (!need(4))
            return 0;
        auto *p = reinterpret_cast<const unsigned char *>(m_data.data() + m_pos);
        m_pos += 4;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    uint64_t u64()
    {
        uint64_t lo = u32();
        return lo | (uint64_t(u32()) << 32);
    }
    /// n raw bytes; an empty view on failure.
    std::string_view bytes(size_t n)
    {
        if (!need(n))
            return {};
        auto v = m_data.substr(m_pos, n);
        m_pos += n;
        return v;
    }
    /// n UTF-16 code units, little-endian.
    Text units(size_t n)
    {
        if (n > remaining() / 2) {
            m_failed = true;
            return {};
        }
        Text t(n, u'\0');
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(t.data(), m_data.data() + m_pos, n * 2);
        } else {
            for (size_t i = 0; i < n; ++i)
                t[i] = static_cast<char16_t>(uint8_t(m_data[m_pos + 2 * i]) |
                                             (uint8_t(m_data[m_pos + 2 * i + 1]) << 8));
        }
        m_pos += n * 2;
        return t;
    }
    /// A u32 count then that many units. A count larger than what is left fails without
    /// allocating.
    Text string() { return units(u32()); }
    /// The same text as its UTF-16LE bytes, without a copy.
    std::string_view stringBytes()
    {
        const uint32_t n = u32();
        if (n > remaining() / 2) {
            m_failed = true;
            return {};
        }
        return bytes(size_t(n) * 2);
    }

private:
    bool need(size_t n)
    {
        if (m_failed || n > remaining()) {
            m_failed = true;
            return false;
        }
        return true;
    }
    std::string_view m_data;
    size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace lumarind
