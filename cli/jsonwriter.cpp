/*
 * Builds JSON text in m_buffer, piece by piece, and hands it to the sink only on flush, so each
 * method does no more than append. flush clears the buffer even after a failure, so output written
 * after the sink has failed is discarded.
 */
#include "cli/jsonwriter.h"

#include <algorithm>

namespace lumarind::cli {

void JsonWriter::key(std::string_view name)
{
    m_buffer.push_back('"');
    m_buffer.append(name);
    m_buffer.append("\": ");
}

void JsonWriter::string(TextView text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto escapeUnit = [this](char16_t unit) {
        m_buffer.append("\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            m_buffer.push_back(kHex[(unit >> shift) & 0xF]);
    };
    m_buffer.push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            switch (c) {
            case u'"':
                m_buffer.append("\\\"");
                break;
            case u'\\':
                m_buffer.append("\\\\");
                break;
            case u'\n':
                m_buffer.append("\\n");
                break;
            case u'\r':
                m_buffer.append("\\r");
                break;
            case u'\t':
                m_buffer.append("\\t");
                break;
            default:
                if (c < 0x20)
                    escapeUnit(c);
                else
                    m_buffer.push_back(static_cast<char>(c));
            }
        } else if (std::optional<char32_t> cp = nextUtf16CodePoint(text, i)) {
            appendUtf8(m_buffer, *cp);
            --i; // past the character, less the loop's step
        } else {
            escapeUnit(c); // a surrogate without its partner has no UTF-8 form
        }
    }
    m_buffer.push_back('"');
}

void JsonWriter::integer(int64_t value)
{
    m_buffer.append(std::to_string(value));
}

void JsonWriter::newline(size_t level)
{
    m_buffer.push_back('\n');
    // Because of the cap, no line starts with more than 64 spaces.
    m_buffer.append(2 * std::min(level, kMaxIndentLevels), ' ');
}

bool JsonWriter::flush()
{
    // After a failed sink call, no later chunk reaches the sink. The buffer is still cleared, so
    // memory stays small.
    if (!m_failed && !m_buffer.empty() && !m_sink(m_buffer))
        m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

} // namespace lumarind::cli
