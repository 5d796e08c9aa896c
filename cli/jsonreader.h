#pragma once

#include "core/platform/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarind::cli {

/// A pull parser for JSON text (RFC 8259) in UTF-8. Strings and field names come out as
/// UTF-16; a \uXXXX escape of a lone surrogate is kept as that code unit, so texts that are
/// not well-formed UTF-16 survive. Nesting lives on an explicit stack, so any depth is safe.
/// Structure is checked as the tokens are read; the first fault ends the reading.
///
/// The text is either all in memory or read piece by piece from a source: then only a window
/// of it is held (a megabyte, or the one token that is longer), so reading a large text
/// takes little memory besides what the caller builds from it.
class JsonReader {
public:
    enum class Token {
        BeginObject,
        EndObject,
        BeginArray,
        EndArray,
        Key,
        String,
        Number,
        True,
        False,
        Null,
        End,
        Error
    };

    /// Reads from json, which must outlive the reader (it is not copied).
    explicit JsonReader(std::string_view json);
    /// Fills buffer with up to n more bytes of the text: the count, 0 at its end, nullopt
    /// when the text could not be read (which ends the reading with an error).
    using Source = std::function<std::optional<size_t>(char *buffer, size_t n)>;
    explicit JsonReader(Source source);

    /// The next token. After Key or String the text is in text(); after Number see integer().
    /// End comes once after the one top-level value; Error after any fault (then again).
    Token next();
    /// Skips the rest of a value whose first token was just read (containers to their end).
    /// false when the text is faulty.
    bool skipValue(Token first);

    const Text &text() const { return m_text; }
    /// For a Number written without fraction or exponent: its value; nullopt when it has a
    /// fraction or exponent (see isIntegerSyntax()) or does not fit in 64 bits.
    std::optional<int64_t> integer() const { return m_integer; }
    /// For a Number: true when written as an integer (no fraction or exponent).
    bool isIntegerSyntax() const { return m_integerSyntax; }
    /// After Error: "line L, column C: reason".
    const std::string &error() const { return m_error; }
    /// After Error: true when the source failed rather than the text.
    bool sourceFailed() const { return m_sourceFailed; }

private:
    enum class Expect { Value, FirstInObject, FirstInArray, AfterValue, Finished, Failed };
    Token readValue();
    Token readKey();
    Token readNumber();
    Token readLiteral(std::string_view word, Token token);
    bool readString();
    bool readEscape();
    bool readUtf8Sequence();
    void skipWhitespace()
    {
        // Mostly there is none, or a single space (the JSON form writes ", " and ": ").
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        if (m_pos >= m_in.size() || isWhitespace(m_in[m_pos]))
            skipMoreWhitespace();
    }
    static bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipMoreWhitespace();
    Token fail(std::string_view reason);
    Token close(char bracket);
    /// Reads more of a streamed text. The bytes before keepFrom are dropped from the window
    /// (m_pos moves with the rest); false at the end of the text or when the source failed.
    bool refill(size_t keepFrom);
    /// Makes at least n bytes from m_pos available when the text has them, keeping the
    /// window from m_pos.
    void lookAhead(size_t n);

    std::string_view m_in;
    size_t m_pos = 0;
    // A streamed text: the source, the window's storage, and what was dropped before it
    // (newlines, and the bytes after the last one) so that errors still give line and column.
    Source m_source;
    std::unique_ptr<char[]> m_window;
    size_t m_windowCapacity = 0;
    bool m_sourceDone = false;
    bool m_sourceFailed = false;
    size_t m_droppedLines = 0;
    size_t m_droppedColumns = 0;
    std::vector<char> m_stack; // '{' or '[' for each open container
    Expect m_expect = Expect::Value;
    Text m_text;
    std::optional<int64_t> m_integer;
    bool m_integerSyntax = false;
    std::string m_error;
};

} // namespace lumarind::cli
