/*
 * Gives RichText its plain-text view and its small builders. plainHead, plainWidth and plainTail
 * split a paragraph's plain text into what precedes its runs, each run's share and what follows,
 * and plainText concatenates them; the rich note converter counts anchors with the same three, so
 * they must agree. Text in the Symbol or Wingdings face, matched by name ignoring ASCII case, is
 * mapped through kSymbol or wingdingsCharacter to the character shown, else to a private-use
 * position.
 */
#include "core/richnote/richtext.h"

#include <algorithm>

namespace lumarind {

namespace {

enum class SymbolFont : uint8_t { None, Symbol, Wingdings };

SymbolFont symbolFontOf(TextView face)
{
    // Only ASCII capitals are folded and the names are lower case; lengths must match exactly, so
    // a longer face name is no symbol font.
    auto equalsIgnoringCase = [&](std::u16string_view name) {
        if (face.size() != name.size())
            return false;
        for (size_t i = 0; i < face.size(); ++i) {
            char16_t c = face[i] >= u'A' && face[i] <= u'Z' ? char16_t(face[i] + 32) : face[i];
            if (c != name[i])
                return false;
        }
        return true;
    };
    if (equalsIgnoringCase(u"symbol"))
        return SymbolFont::Symbol;
    if (equalsIgnoringCase(u"wingdings"))
        return SymbolFont::Wingdings;
    return SymbolFont::None;
}

// What the Symbol font shows at 0x20-0xFF; 0 where it shows a piece of a larger sign.
constexpr char16_t kSymbol[224] = {
    // 0x20
    u' ', u'!', 0x2200, u'#', 0x2203, u'%', u'&', 0x220B, u'(', u')', 0x2217, u'+', u',', 0x2212, u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B,
    0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8,
    0x0396, u'[', 0x2234, u']', 0x22A5, u'_',
    // 0x60
    0, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6,
    u'{', u'|', u'}', 0x223C, 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190,
    0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260,
    0x2261, 0x2248, 0x2026, 0, 0, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282,
    0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227,
    0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x232A, 0x222B, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// What Wingdings shows, for the signs that have a character of their own in the Basic
// Multilingual Plane (the rest keep their private-use position).
char16_t wingdingsCharacter(uint8_t b)
{
    // Consecutive bytes map to consecutive characters: 0x60 gives U+2648 + 2, U+264A.
    if (b >= 0x5E && b <= 0x69)
        return char16_t(0x2648 + (b - 0x5E)); // the signs of the zodiac
    switch (b) {
    case 0x21:
        return 0x270F;
    case 0x22:
        return 0x2702;
    case 0x23:
        return 0x2701;
    case 0x28:
        return 0x260E;
    case 0x2A:
        return 0x2709;
    case 0x36:
        return 0x231B;
    case 0x37:
        return 0x2328;
    case 0x3F:
        return 0x270D;
    case 0x41:
        return 0x270C;
    case 0x45:
        return 0x261C;
    case 0x46:
        return 0x261E;
    case 0x47:
        return 0x261D;
    case 0x48:
        return 0x261F;
    case 0x4A:
        return 0x263A;
    case 0x4C:
        return 0x2639;
    case 0x4E:
        return 0x2620;
    case 0x51:
        return 0x2708;
    case 0x52:
        return 0x263C;
    case 0x54:
        return 0x2744;
    case 0x56:
        return 0x271E;
    case 0x58:
        return 0x2720;
    case 0x59:
        return 0x2721;
    case 0x5A:
        return 0x262A;
    case 0x5B:
        return 0x262F;
    case 0x6C:
        return 0x25CF;
    case 0x6D:
        return 0x274D;
    case 0x6E:
        return 0x25A0;
    case 0x6F:
        return 0x25A1;
    case 0x71:
        return 0x2751;
    case 0x72:
        return 0x2752;
    case 0x75:
        return 0x25C6;
    case 0x76:
        return 0x2756;
    case 0x7B:
        return 0x2740;
    case 0x7C:
        return 0x273F;
    case 0x7D:
        return 0x275D;
    case 0x7E:
        return 0x275E;
    case 0xA1:
        return 0x25CB;
    case 0xA7:
        return 0x25AA;
    case 0xAB:
        return 0x2605;
    case 0xD8:
        return 0x27A2;
    case 0xE8:
        return 0x2794;
    case 0xEF:
        return 0x21E6;
    case 0xF0:
        return 0x21E8;
    case 0xF1:
        return 0x21E7;
    case 0xF2:
        return 0x21E9;
    case 0xFB:
        return 0x2718;
    case 0xFC:
        return 0x2714;
    case 0xFD:
        return 0x2612;
    case 0xFE:
        return 0x2611;
    default:
        // Unlisted bytes give 0, which symbolCharacter turns into U+F000 + byte.
        return 0;
    }
}

// A character of a symbol font as the character it shows. Symbol fonts put their signs at
// 0x20-0xFF, which readers give either as such or at U+F020-U+F0FF.
char16_t symbolCharacter(SymbolFont font, char16_t c)
{
    // Both forms fold to one byte: U+F041 and U+0041 both give 0x41; other characters pass through
    // unchanged.
    unsigned b = c >= 0xF020 && c <= 0xF0FF ? c - 0xF000u : c;
    if (b < 0x20 || b > 0xFF)
        return c;
    char16_t shown =
        font == SymbolFont::Symbol ? kSymbol[b - 0x20] : wingdingsCharacter(static_cast<uint8_t>(b));
    // An unmapped byte keeps its private-use form: Wingdings 0x24 gives U+F024.
    return shown ? shown : char16_t(0xF000 + b);
}

// Characters of a run as plain text: line breaks as CR LF.
void appendRunText(Text &out, TextView text, SymbolFont font)
{
    // A line break becomes CR LF before any font mapping.
    for (char16_t c : text) {
        if (c == u'\v')
            out += u"\r\n";
        else
            out += font == SymbolFont::None ? c : symbolCharacter(font, c);
    }
}

} // namespace

// Unlike plainText, line breaks stay '\v': characters map one for one, so the length is unchanged.
Text RichText::shownText(TextView text, TextView fontFace)
{
    const SymbolFont font = symbolFontOf(fontFace);
    Text shown(text);
    if (font != SymbolFont::None)
        for (char16_t &c : shown)
            c = symbolCharacter(font, c);
    return shown;
}

size_t RichText::plainWidth(const TextRun &run)
{
    // Objects, pictures, bookmarks, footnotes and hidden runs count 0; fields count their shown
    // result. A line break counts 2: "ab\vc" is 5, the length of "ab\r\nc".
    if ((run.kind != TextRun::Kind::Characters && run.kind != TextRun::Kind::Field) || run.format.hidden)
        return 0;
    return run.text.size() + static_cast<size_t>(std::count(run.text.begin(), run.text.end(), u'\v'));
}

Text RichText::plainHead(size_t paragraph) const
{
    const Paragraph &p = m_paragraphs[paragraph];
    // A list text "1." gives the head "1.\t", width 3; no list text gives an empty head.
    if (p.listText.empty())
        return {};
    return p.listText + u'\t';
}

Text RichText::plainTail(size_t paragraph) const
{
    const Paragraph &p = m_paragraphs[paragraph];
    Text tail;
    for (const TextRun &run : p.runs) {
        // Footnotes follow in run order, each after CR LF, with no symbol mapping and '\v' as CR
        // LF.
        if (run.kind == TextRun::Kind::Footnote) {
            tail += u"\r\n";
            appendRunText(tail, run.text, SymbolFont::None);
        }
    }
    if (p.endsCell)
        tail += u'\t';
    const bool last = paragraph + 1 == m_paragraphs.size();
    // Inside a cell that goes on, or at a row end, CR LF follows; a cell end within a row gets
    // only its tab, and the last paragraph gets no CR LF.
    if (!last && (!p.endsCell || p.endsRow))
        tail += u"\r\n";
    return tail;
}

Text RichText::plainText() const
{
    Text out;
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        out += plainHead(i);
        // Zero-width runs add nothing; each run maps through its own font.
        for (const TextRun &run : m_paragraphs[i].runs)
            if (plainWidth(run) > 0)
                appendRunText(out, run.text, symbolFontOf(run.format.font));
        out += plainTail(i);
    }
    return out;
}

RichText RichText::fromPlainText(TextView text)
{
    RichText rich;
    // An empty text gives no paragraph at all, not one empty paragraph.
    if (text.empty())
        return rich;
    size_t start = 0;
    while (true) {
        // A CR directly followed by LF is one break: "a\r\n\nb" gives "a", an empty paragraph and
        // "b"; a trailing break adds an empty last paragraph.
        size_t end = text.find_first_of(u"\r\n", start);
        Paragraph &paragraph = rich.m_paragraphs.emplace_back();
        TextView line = text.substr(start, end == TextView::npos ? TextView::npos : end - start);
        if (!line.empty())
            paragraph.runs.push_back(TextRun{TextRun::Kind::Characters, {}, Text(line), {}});
        if (end == TextView::npos)
            break;
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return rich;
}

void RichText::appendText(TextView text, const CharFormat &format)
{
    // Empty text adds nothing, not even a first paragraph.
    if (text.empty())
        return;
    if (m_paragraphs.empty())
        m_paragraphs.emplace_back();
    auto &runs = m_paragraphs.back().runs;
    // A new run starts after an object or a change of format.
    if (!runs.empty() && runs.back().kind == TextRun::Kind::Characters && runs.back().format == format) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back(TextRun{TextRun::Kind::Characters, format, Text(text), {}});
}

void RichText::appendObject(TextRun::Kind kind, std::string object, const CharFormat &format)
{
    if (m_paragraphs.empty())
        m_paragraphs.emplace_back();
    // The object bytes are moved in as they are.
    m_paragraphs.back().runs.push_back(TextRun{kind, format, {}, std::move(object)});
}

} // namespace lumarind
