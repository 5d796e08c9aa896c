/*
 * A pull parser over a window of bytes. next() looks at m_expect, which says what may come next,
 * and dispatches to readKey, readValue, readString, readNumber or readLiteral. Each of these
 * consumes its token and sets m_expect for the token after it. Open containers sit as '{' or '['
 * on m_stack, and close() checks that a bracket matches the innermost one. For a streamed source,
 * refill() moves the unread tail to the front of the window and reads more, counting the lines and
 * columns of what it drops so that fail() can still say where a fault lies. After the first fault
 * m_expect stays Failed and every call returns Error.
 */
#include "cli/jsonreader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumarind::cli {

namespace {

// A streamed text is read a megabyte at a time.
constexpr size_t kChunk = size_t(1) << 20;

// Bytes that stand for themselves inside a string: printable ASCII but the quote and the
// backslash. Runs of them are copied at once.
constexpr std::array<bool, 256> kPlainInString = [] {
    // Bytes from 0x80 up stay false, so readString sends them through UTF-8 decoding one character
    // at a time. Control bytes below 0x20 also stay false, and readString refuses them.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[c] = c != '"' && c != '\\';
    return plain;
}();

} // namespace

JsonReader::JsonReader(std::string_view json) : m_in(json)
{
    // A byte order mark is not JSON, but editors on some systems add one; it carries nothing.
    if (m_in.starts_with("\xEF\xBB\xBF"))
        m_pos = 3;
}

JsonReader::JsonReader(Source source) : m_source(std::move(source))
{
    // The window starts empty, so the first chunk is read before the first three bytes can be
    // compared.
    lookAhead(3);
    if (m_in.starts_with("\xEF\xBB\xBF"))
        m_pos = 3;
}

bool JsonReader::refill(size_t keepFrom)
{
    // An in-memory text, or a source that has ended or failed, gives nothing more.
    if (!m_source || m_sourceDone)
        return false;
    // Lines are long in the JSON form (an item each), so newlines are found by memchr.
    const char *const droppedEnd = m_in.data() + keepFrom;
    const char *lineStart = m_in.data();
    // Example: dropping "ab\ncd" adds one line and leaves two columns. Dropping a further "ef"
    // with no newline adds two more columns, so a fault at the window's third byte is then
    // reported at column 1 + 4 + 2 = 7.
    for (const char *p = lineStart; p < droppedEnd;) {
        const char *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(droppedEnd - p)));
        if (!newline)
            break;
        ++m_droppedLines;
        m_droppedColumns = 0;
        lineStart = p = newline + 1;
    }
    m_droppedColumns += size_t(droppedEnd - lineStart);
    const size_t keep = m_in.size() - keepFrom;
    const size_t want = std::max(kChunk, keep); // a long token at least doubles the window
    // The window is replaced only when it is too small for keep + want. Otherwise the kept tail
    // moves to the front with memmove, since the two ranges may overlap. Example: with nothing
    // kept, the first refill makes a 1 MiB window; a 1.5 MiB token kept at the front asks for 1.5
    // MiB more, giving a 3 MiB window.
    if (keep + want > m_windowCapacity) {
        auto larger = std::make_unique_for_overwrite<char[]>(keep + want);
        if (keep)
            std::memcpy(larger.get(), m_in.data() + keepFrom, keep);
        m_window = std::move(larger);
        m_windowCapacity = keep + want;
    } else if (keep) {
        std::memmove(m_window.get(), m_in.data() + keepFrom, keep);
    }
    // m_pos counts from the window's start, so it moves back by the bytes dropped. Every call here
    // passes m_pos as keepFrom, so no unread byte is ever dropped.
    m_pos -= std::min(m_pos, keepFrom);
    const std::optional<size_t> got = m_source(m_window.get() + keep, want);
    m_in = std::string_view(m_window.get(), keep + got.value_or(0));
    // A count of zero marks the end of the text and nullopt a failed read. Either one ends the
    // source for good, but only a failure sets m_sourceFailed, which makes fail() replace its
    // reason.
    if (!got || *got == 0) {
        m_sourceDone = true;
        m_sourceFailed = !got;
        return false;
    }
    return true;
}

void JsonReader::lookAhead(size_t n)
{
    // The loop stops once n bytes are there or the text has ended, so callers must still compare
    // against m_in.size().
    while (m_in.size() - std::min(m_pos, m_in.size()) < n && refill(m_pos)) {
    }
}

void JsonReader::skipMoreWhitespace()
{
    for (;;) {
        // Whitespace may run past the window. Each refill keeps bytes only from m_pos, so skipped
        // whitespace does not stay in memory.
        while (m_pos < m_in.size()) {
            if (!isWhitespace(m_in[m_pos]))
                return;
            ++m_pos;
        }
        if (!refill(m_pos))
            return;
    }
}

JsonReader::Token JsonReader::fail(std::string_view reason)
{
    // Only the first fault is recorded; later calls keep its message.
    if (m_expect == Expect::Failed)
        return Token::Error;
    // Lines and columns count from the window's start plus what refill dropped. A newline inside
    // the window restarts the column; without one, the dropped columns carry over.
    const std::string_view before = m_in.substr(0, std::min(m_pos, m_in.size()));
    const size_t line = 1 + m_droppedLines + size_t(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = 1 + (lineStart == std::string_view::npos ? m_droppedColumns + before.size()
                                                                   : before.size() - lineStart - 1);
    if (m_sourceFailed)
        reason = "the text could not be read";
    m_error =
        "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + std::string(reason);
    m_expect = Expect::Failed;
    return Token::Error;
}

JsonReader::Token JsonReader::close(char bracket)
{
    // close() needs an open container. Callers reach it only with m_stack non-empty: from the
    // FirstInObject and FirstInArray states, or after next() has checked for an empty stack. A
    // mismatch such as "[1}" reports that ',' or ']' was expected.
    const bool object = m_stack.back() == '{';
    if ((bracket == '}') != object)
        return fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
    ++m_pos;
    m_stack.pop_back();
    m_expect = Expect::AfterValue;
    return object ? Token::EndObject : Token::EndArray;
}

JsonReader::Token JsonReader::next()
{
    skipWhitespace();
    switch (m_expect) {
    case Expect::Failed:
        return Token::Error;
    case Expect::Finished:
        return Token::End;
    case Expect::Value:
        return readValue();
    case Expect::FirstInObject:
        if (m_pos < m_in.size() && m_in[m_pos] == '}')
            return close('}');
        return readKey();
    case Expect::FirstInArray:
        if (m_pos < m_in.size() && m_in[m_pos] == ']')
            return close(']');
        return readValue();
    case Expect::AfterValue:
        break;
    }
    // With the stack empty, the one top-level value is complete and only whitespace may follow it.
    // For example, "1 2" fails at the '2'.
    if (m_stack.empty()) {
        if (m_pos < m_in.size())
            return fail("unexpected text after the end of the JSON value");
        m_expect = Expect::Finished;
        return Token::End;
    }
    if (m_pos >= m_in.size())
        return fail("unexpected end of the text");
    const char c = m_in[m_pos];
    if (c == '}' || c == ']')
        return close(c);
    if (c != ',')
        return fail(m_stack.back() == '{' ? "expected ',' or '}'" : "expected ',' or ']'");
    // A key or a value must follow the comma. A trailing comma, as in "[1,]", therefore reaches
    // readNumber and fails there with "expected a value" at the ']'.
    ++m_pos;
    skipWhitespace();
    return m_stack.back() == '{' ? readKey() : readValue();
}

JsonReader::Token JsonReader::readKey()
{
    if (m_pos >= m_in.size() || m_in[m_pos] != '"')
        return fail("expected a field name in double quotes");
    if (!readString())
        return Token::Error;
    skipWhitespace();
    if (m_pos >= m_in.size() || m_in[m_pos] != ':')
        return fail("expected ':' after the field name");
    ++m_pos;
    m_expect = Expect::Value;
    return Token::Key;
}

JsonReader::Token JsonReader::readValue()
{
    if (m_pos >= m_in.size())
        return fail("unexpected end of the text");
    switch (m_in[m_pos]) {
    case '{':
        ++m_pos;
        m_stack.push_back('{');
        m_expect = Expect::FirstInObject;
        return Token::BeginObject;
    case '[':
        ++m_pos;
        m_stack.push_back('[');
        m_expect = Expect::FirstInArray;
        return Token::BeginArray;
    case '"':
        if (!readString())
            return Token::Error;
        m_expect = Expect::AfterValue;
        return Token::String;
    case 't':
        return readLiteral("true", Token::True);
    case 'f':
        return readLiteral("false", Token::False);
    case 'n':
        return readLiteral("null", Token::Null);
    default:
        return readNumber();
    }
}

JsonReader::Token JsonReader::readLiteral(std::string_view word, Token token)
{
    // lookAhead makes the whole word visible even when it straddles two chunks. A shorter rest,
    // such as "tru" at the end of the text, compares unequal and fails.
    lookAhead(word.size());
    if (m_in.substr(m_pos, word.size()) != word)
        return fail("expected a value");
    m_pos += word.size();
    m_expect = Expect::AfterValue;
    return token;
}

JsonReader::Token JsonReader::readNumber()
{
    // isDigit checks the bound, so reaching the window's end simply ends a run of digits.
    auto isDigit = [this](size_t at) { return at < m_in.size() && m_in[at] >= '0' && m_in[at] <= '9'; };
    size_t p = 0, integerEnd = 0;
    bool negative = false;
    const char *fault = nullptr;
    // The number is read where it lies in the window; when it reaches the window's end it
    // may go on in the text, so the window takes more and the number is read again.
    for (;;) {
        p = m_pos;
        fault = nullptr;
        negative = p < m_in.size() && m_in[p] == '-';
        if (negative)
            ++p;
        if (!isDigit(p)) {
            fault = "expected a value";
        } else {
            // JSON allows no leading zeros: "0" alone, or a digit 1-9 followed by any digits.
            if (m_in[p] == '0') {
                ++p;
            } else {
                while (isDigit(p))
                    ++p;
            }
            integerEnd = p;
            if (p < m_in.size() && m_in[p] == '.') {
                ++p;
                if (!isDigit(p))
                    fault = "expected a digit after the decimal point";
                while (isDigit(p))
                    ++p;
            }
            if (!fault && p < m_in.size() && (m_in[p] == 'e' || m_in[p] == 'E')) {
                ++p;
                if (p < m_in.size() && (m_in[p] == '+' || m_in[p] == '-'))
                    ++p;
                if (!isDigit(p))
                    fault = "expected a digit in the exponent";
                while (isDigit(p))
                    ++p;
            }
        }
        // The number is complete when a byte after it lies in the window, or when no more text
        // comes. Only a number that touches the window's end makes refill keep it from m_pos, so
        // it is read again.
        if (p < m_in.size() || !refill(m_pos))
            break;
    }
    if (fault) {
        // The error points at the byte that broke the syntax, such as the 'x' of "1.x". A lone '-'
        // or a value that starts with a non-digit leaves m_pos at the value's first byte.
        if (p != m_pos + (negative ? 1 : 0))
            m_pos = p; // at the byte that should have been a digit
        return fail(fault);
    }
    // An integer needs its digits to end exactly at integerEnd. So "10" qualifies, while "10.0"
    // and "1e3" do not.
    m_integerSyntax = p == integerEnd;
    m_integer.reset();
    if (m_integerSyntax) {
        // Accumulate negatively so that the most negative value fits too.
        int64_t value = 0;
        bool fits = true;
        for (size_t i = m_pos + (negative ? 1 : 0); i < p && fits; ++i) {
            const int digit = m_in[i] - '0';
            // Each step checks that value * 10 - digit stays at or above INT64_MIN, without
            // overflowing. "-9223372036854775808" ends exactly at INT64_MIN and fits.
            // "9223372036854775808" also reaches INT64_MIN but cannot be negated, so the check
            // below refuses it.
            if (value < (INT64_MIN + digit) / 10)
                fits = false;
            else
                value = value * 10 - digit;
        }
        if (fits && !negative && value == INT64_MIN)
            fits = false;
        if (fits)
            m_integer = negative ? value : -value;
    }
    m_pos = p;
    m_expect = Expect::AfterValue;
    return Token::Number;
}

bool JsonReader::readString()
{
    // The content is built in m_text as UTF-16 code units; each plain byte becomes a unit of the
    // same value.
    m_text.clear();
    ++m_pos; // the opening quote
    while (true) {
        // refill keeps bytes only from m_pos, so a long string does not grow the window: whatever
        // has been copied already lives in m_text.
        if (m_pos >= m_in.size() && !refill(m_pos)) {
            fail("unterminated string");
            return false;
        }
        // What the string holds is in m_text as it goes, so the window need not keep it.
        size_t end = m_pos;
        while (end < m_in.size() && kPlainInString[static_cast<unsigned char>(m_in[end])])
            ++end;
        if (end > m_pos) {
            const size_t at = m_text.size();
            m_text.resize(at + (end - m_pos));
            std::copy(reinterpret_cast<const unsigned char *>(m_in.data()) + m_pos,
                      reinterpret_cast<const unsigned char *>(m_in.data()) + end,
                      m_text.begin() + ptrdiff_t(at));
            m_pos = end;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(m_in[m_pos]);
        if (c == '"') {
            ++m_pos;
            return true;
        }
        if (c == '\\') {
            lookAhead(6);
            if (!readEscape())
                return false;
        } else if (c < 0x20) {
            fail("control character in a string (write it as an escape)");
            return false;
        } else {
            lookAhead(4);
            if (!readUtf8Sequence())
                return false;
        }
    }
}

bool JsonReader::readEscape()
{
    // A backslash that is the last byte of the text leaves no escape letter to read.
    if (m_pos + 1 >= m_in.size()) {
        fail("unterminated string");
        return false;
    }
    const char e = m_in[m_pos + 1];
    m_pos += 2;
    switch (e) {
    case '"':
    case '\\':
    case '/':
        m_text.push_back(static_cast<char16_t>(e));
        return true;
    case 'b':
        m_text.push_back(u'\b');
        return true;
    case 'f':
        m_text.push_back(u'\f');
        return true;
    case 'n':
        m_text.push_back(u'\n');
        return true;
    case 'r':
        m_text.push_back(u'\r');
        return true;
    case 't':
        m_text.push_back(u'\t');
        return true;
    case 'u':
        break;
    default:
        // m_pos steps back to the backslash, so the reported column is the escape's start.
        m_pos -= 2;
        fail("unknown escape in a string");
        return false;
    }
    // Each \uXXXX is one UTF-16 code unit: a pair of escapes gives a surrogate pair, and a
    // lone surrogate stays as it is.
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i, ++m_pos) {
        const char h = m_pos < m_in.size() ? m_in[m_pos] : '\0';
        int digit = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
        if (digit < 0) {
            fail("expected four hexadecimal digits after \\u");
            return false;
        }
        unit = static_cast<char16_t>(unit << 4 | digit);
    }
    m_text.push_back(unit);
    return true;
}

bool JsonReader::readUtf8Sequence()
{
    // Well-formed UTF-8 only: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
    const std::optional<char32_t> c = nextUtf8CodePoint(m_in, m_pos);
    if (!c) {
        fail("invalid UTF-8 in a string");
        return false;
    }
    appendUtf16(m_text, *c);
    return true;
}

bool JsonReader::skipValue(Token first)
{
    if (first == Token::Error)
        return false;
    if (first != Token::BeginObject && first != Token::BeginArray)
        return true;
    // Keys, scalars and nested tokens are passed over; only brackets change depth. next() has
    // already checked that brackets match, so depth 0 means the value's own closing bracket has
    // been read.
    size_t depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Token::BeginObject:
        case Token::BeginArray:
            ++depth;
            break;
        case Token::EndObject:
        case Token::EndArray:
            --depth;
            break;
        case Token::Error:
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace lumarind::cli
