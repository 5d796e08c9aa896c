/*
 * Tests JsonReader, a pull tokenizer whose next() returns one token at a time. text(), integer()
 * and isIntegerSyntax() describe the token just read, and error() gives a line-and-column message
 * after Token::Error. It reads either a whole string or a source callback that fills a buffer in
 * pieces and may fail. Strings come back as UTF-16 Text with lone surrogates kept, ill-formed
 * UTF-8 is refused, and skipValue consumes a whole value however deep; JsonWriter output is read
 * back to show the two agree on every code unit.
 */
#include "cli/jsonreader.h"
#include "cli/jsonwriter.h"

#include <gtest/gtest.h>

namespace lumarind::cli {
namespace {

using Token = JsonReader::Token;

// integer() holds a value only when the number is written as an integer and fits in int64_t, so
// 9223372036854775808, one past INT64_MAX, gives none.
struct NumberCase {
    const char *json;
    bool integerSyntax;
    std::optional<int64_t> value;
};

TEST(JsonReader, ReadsNumbers)
{
    const NumberCase cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"20", true, 20},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", true, std::nullopt},
        {"-9223372036854775809", true, std::nullopt},
        {"1.5", false, std::nullopt},
        {"2e3", false, std::nullopt},
        {"-1.0E-2", false, std::nullopt},
    };
    for (const NumberCase &c : cases) {
        JsonReader reader(c.json);
        ASSERT_EQ(reader.next(), Token::Number) << c.json << ": " << reader.error();
        EXPECT_EQ(reader.isIntegerSyntax(), c.integerSyntax) << c.json;
        EXPECT_EQ(reader.integer(), c.value) << c.json;
        EXPECT_EQ(reader.next(), Token::End) << c.json;
    }
    // The malformed numbers are a lone minus, missing digits around the point or exponent, a plus
    // sign, a leading zero, a hex prefix, and two numbers in a row.
    for (const char *bad : {"-", "1.", ".5", "1e", "+1", "00", "0x10", "1 2"}) {
        JsonReader reader(bad);
        Token token = reader.next();
        // Some of these start with a valid number, as 1 in 1 2, and fail only at the token after
        // it.
        if (token == Token::Number)
            token = reader.next();
        EXPECT_EQ(token, Token::Error) << bad;
    }
}

TEST(JsonReader, ReadsStringsAsUtf16KeepingLoneSurrogates)
{
    const std::pair<const char *, Text> cases[] = {
        {R"("a\"b\\c\/d\b\f\n\r\t")", u"a\"b\\c/d\b\f\n\r\t"},
        {R"("\u00e9\u00E9é")", u"\u00e9\u00e9\u00e9"},
        {R"("\uD83D\uDE00😀")", u"\U0001F600\U0001F600"},
        {R"("\uDE00\uD83D")", Text{0xDE00, 0xD83D}},
        {R"("x\uD800")", Text{u'x', 0xD800}},
        {R"("\u0000")", Text(1, u'\0')},
        {"\"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"", Text{0xFFFF, 0xDBFF, 0xDFFF}},
    };
    for (const auto &[json, expected] : cases) {
        JsonReader reader(json);
        ASSERT_EQ(reader.next(), Token::String) << json << ": " << reader.error();
        EXPECT_EQ(reader.text(), expected) << json;
    }
}

TEST(JsonReader, RefusesIllFormedUtf8)
{
    // overlong, encoded surrogate, above U+10FFFF, truncated, stray continuation byte
    for (const char *json : {"\"\xC1\xBF\"", "\"\xE0\x9F\xBF\"", "\"\xED\xB0\x80\"", "\"\xF4\x90\x80\x80\"",
                             "\"\xE2\x82\"", "\"\x80\"", "\"\xFF\""}) {
        JsonReader reader(json);
        EXPECT_EQ(reader.next(), Token::Error) << json;
        EXPECT_NE(reader.error().find("invalid UTF-8"), std::string::npos) << reader.error();
    }
}

TEST(JsonReader, WriterOutputReadsBackForEveryCodeUnit)
{
    // Every UTF-16 code unit alone, and the surrogate pairs at both ends of the range.
    Text all;
    // Adds all 65536 code units, each followed by a space so no two of them form a pair, then a
    // valid pair at each end of the range and a final lone high surrogate.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        all.push_back(static_cast<char16_t>(unit));
        all.push_back(u' ');
    }
    all += u"\xD800\xDC00 \xDBFF\xDFFF \xD800";
    std::string json;
    // The sink appends each chunk and returns true, and flush must succeed before the text is read
    // back.
    JsonWriter writer([&json](std::string_view chunk) {
        json.append(chunk);
        return true;
    });
    writer.raw("[");
    writer.string(all);
    writer.raw("]");
    ASSERT_TRUE(writer.flush());

    JsonReader reader(json);
    ASSERT_EQ(reader.next(), Token::BeginArray);
    ASSERT_EQ(reader.next(), Token::String) << reader.error();
    EXPECT_EQ(reader.text(), all);
    EXPECT_EQ(reader.next(), Token::EndArray);
    EXPECT_EQ(reader.next(), Token::End);
}

TEST(JsonReader, ChecksStructure)
{
    const std::pair<const char *, const char *> cases[] = {
        {"{\"a\" 1}", "line 1, column 6: expected ':'"},
        {"{\"a\": 1]", "line 1, column 8: expected ',' or '}'"},
        {"[1}", "line 1, column 3: expected ',' or ']'"},
        {"[1,]", "line 1, column 4: expected a value"},
        {"{1: 2}", "line 1, column 2: expected a field name"},
        {"\n\n  [", "line 3, column 4: unexpected end of the text"},
        {"[] []", "line 1, column 4: unexpected text after the end"},
        {"[tru]", "line 1, column 2: expected a value"},
    };
    for (const auto &[json, message] : cases) {
        JsonReader reader(json);
        Token token;
        // Reads tokens until an error or the end, whichever comes first.
        while ((token = reader.next()) != Token::Error && token != Token::End) {
        }
        ASSERT_EQ(token, Token::Error) << json;
        EXPECT_TRUE(reader.error().starts_with(message)) << json << ": " << reader.error();
    }
}

// Every token of a text, with its text or number, as one line each; the error at the end.
std::string tokensOf(JsonReader &reader)
{
    // Each line holds the token's enum value. Keys and strings add their text and its length in
    // UTF-16 units, and numbers add the integer, or -1 when there is none, with f for non-integer
    // syntax.
    std::string out;
    for (;;) {
        const Token token = reader.next();
        out += std::to_string(int(token));
        if (token == Token::Key || token == Token::String)
            out += " " + toUtf8(reader.text()) + " " + std::to_string(reader.text().size());
        if (token == Token::Number)
            out +=
                " " + std::to_string(reader.integer().value_or(-1)) + (reader.isIntegerSyntax() ? "" : "f");
        out += "\n";
        if (token == Token::End)
            return out;
        if (token == Token::Error)
            return out + reader.error();
    }
}

// A text read from a source in pieces of any size, down to single bytes, gives the same
// tokens, and the same line and column in an error, as the text read whole.
TEST(JsonReader, StreamedTextReadsAsTheWholeText)
{
    // The first text starts with a UTF-8 byte order mark and holds every literal, escapes,
    // non-ASCII keys, surrogates and a 5000-byte string spanning many pieces. The others end in a
    // missing comma, an unterminated string, bad UTF-8 and a misspelled literal after a
    // fifty-digit number.
    const std::string texts[] = {
        "\xEF\xBB\xBF{\"k\\u00e9y\": [true, false, null, -12.5e3, 9223372036854775807, "
        "\"a\\\"\\\\\\/b\\n\"],\n"
        " \"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\": \"x\\uD800y\\uD83D\\uDE00\", \"long\": \"" +
            std::string(5000, 'z') + "\"}",
        "{\"a\": 1,\n \"b\": [1, 2,\n  3 4]}",
        "{\"a\":\n\n   \"unterminated",
        "[\"bad \xC0\xAF utf-8\"]",
        "[12345678901234567890123456789012345678901234567890, tru]",
    };
    for (const std::string &text : texts) {
        JsonReader whole(text);
        const std::string expected = tokensOf(whole);
        for (const size_t piece : {1, 2, 3, 7, 4096}) {
            size_t at = 0;
            // Copies at most piece bytes per call, and returns 0 once the text is used up.
            JsonReader streamed([&](char *buffer, size_t n) -> std::optional<size_t> {
                const size_t count = std::min({n, piece, text.size() - at});
                std::copy_n(text.data() + at, count, buffer);
                at += count;
                return count;
            });
            EXPECT_EQ(tokensOf(streamed), expected) << "pieces of " << piece << ": " << text.substr(0, 40);
        }
    }
}

// A source that fails ends the reading with an error that says so.
TEST(JsonReader, AFailingSourceIsAnError)
{
    bool first = true;
    // The first call gives [, and every later call fails by returning no count.
    JsonReader reader([&](char *buffer, size_t) -> std::optional<size_t> {
        if (!first)
            return std::nullopt;
        first = false;
        buffer[0] = '[';
        return 1;
    });
    EXPECT_EQ(reader.next(), Token::BeginArray);
    EXPECT_EQ(reader.next(), Token::Error);
    EXPECT_TRUE(reader.sourceFailed());
    EXPECT_NE(reader.error().find("could not be read"), std::string::npos) << reader.error();
}

TEST(JsonReader, SkipsDeeplyNestedValues)
{
    constexpr size_t kDepth = 1000000;
    // One array holds a million nested empty arrays, then an object, then 5. skipValue takes the
    // token just read, consumes the rest of that value, and returns true when the value ends.
    const std::string json =
        "[" + std::string(kDepth, '[') + std::string(kDepth, ']') + ", {\"k\": [{}]}, 5]";
    JsonReader reader(json);
    ASSERT_EQ(reader.next(), Token::BeginArray);
    EXPECT_TRUE(reader.skipValue(reader.next()));
    EXPECT_TRUE(reader.skipValue(reader.next()));
    EXPECT_EQ(reader.next(), Token::Number);
    EXPECT_EQ(reader.next(), Token::EndArray);
    EXPECT_EQ(reader.next(), Token::End);

    const std::string open(kDepth, '[');
    JsonReader unclosed(open);
    // A million arrays with no closing brackets cannot be skipped, so skipValue returns false.
    EXPECT_FALSE(unclosed.skipValue(unclosed.next()));
}

} // namespace
} // namespace lumarind::cli
