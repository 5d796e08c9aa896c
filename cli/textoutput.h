#pragma once

#include <string>
#include <string_view>

namespace lumarind::cli {

/// Text for standard output, handed on in large chunks so that long listings need little
/// memory. A failed write (a full disk, a closed pipe) is reported once, by finish().
class TextOutput {
public:
    void append(std::string_view text);
    TextOutput &operator<<(std::string_view text)
    {
        append(text);
        return *this;
    }
    /// Writes the rest and flushes. Returns 0, or kExitFailure after printing
    /// "lumarind: could not write to standard output" to stderr.
    int finish();

private:
    void writeBuffer();
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace lumarind::cli
