#pragma once

#include "core/platform/text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lumarind::cli {

/// Appends JSON text to a buffer that goes to a sink in large chunks, so output of any size
/// needs little memory. Strings are UTF-16 and come out as UTF-8; a lone surrogate, which
/// UTF-8 cannot carry, is written as a \uXXXX escape. Layout is the caller's: raw() writes
/// punctuation, newline() starts an indented line.
class JsonWriter {
public:
    /// Receives a chunk of output; false when it could not be written.
    using Sink = std::function<bool(std::string_view)>;

    explicit JsonWriter(Sink sink) : m_sink(std::move(sink)) {}

    void raw(std::string_view text) { m_buffer.append(text); }
    /// "name": (the name is plain ASCII).
    void key(std::string_view name);
    void string(TextView text);
    void integer(int64_t value);
    void boolean(bool value) { m_buffer.append(value ? "true" : "false"); }
    /// A line break and two spaces per level, at most kMaxIndentLevels levels, so that very
    /// deep trees stay linear in size.
    void newline(size_t level);
    static constexpr size_t kMaxIndentLevels = 32;

    /// Hands the buffer to the sink once it is large; false once the sink has failed.
    bool flushIfFull() { return m_buffer.size() < kChunkSize || flush(); }
    /// Hands everything written so far to the sink; false once the sink has failed.
    bool flush();

private:
    static constexpr size_t kChunkSize = 1 << 20;
    Sink m_sink;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace lumarind::cli
