#include "core/richnote/rtfwriter.h"

#include <algorithm>
#include <cstdio>

namespace lumarind {

namespace {

void appendNumber(std::string &out, long value)
{
    out += std::to_string(value);
}

void appendHexByte(std::string &out, uint8_t byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// The byte of c in windows-1252, the code page the writer declares; 0 when it has none.
uint8_t windows1252Byte(char16_t c)
{
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<uint8_t>(c);
    static constexpr char16_t k80To9F[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (uint8_t i = 0; i < 32; ++i)
        if (k80To9F[i] == c)
            return static_cast<uint8_t>(0x80 + i);
    return 0;
}

// Text in RTF: ASCII as is (with the three special characters escaped), the rest as \uN
// followed by its fallback.
void appendEscaped(std::string &out, TextView text)
{
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\v' || c == u'\r' || c == u'\n') {
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            continue; // other control characters have no meaning in a note
        } else {
            out += "\\u";
            appendNumber(out, c > 0x7FFF ? long(c) - 65536 : long(c));
            // The fallback that \uc1 skips, for readers without Unicode: the character in
            // the document's code page, else "?". Written as \'xx, which ends the word and
            // which every reader takes as one character.
            uint8_t byte = windows1252Byte(c);
            appendHexByte(out, byte ? byte : '?');
        }
    }
}

template<typename T> size_t indexOf(std::vector<T> &list, const T &value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        return static_cast<size_t>(it - list.begin());
    list.push_back(value);
    return list.size() - 1;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string RtfWriter::sevenBit(std::string_view rtf)
{
    if (rtf.starts_with("\xEF\xBB\xBF"))
        rtf.remove_prefix(3);
    std::string out;
    out.reserve(rtf.size());
    size_t i = 0;
    while (i < rtf.size()) {
        char c = rtf[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            appendHexByte(out, static_cast<uint8_t>(c));
            ++i;
            continue;
        }
        out += c;
        ++i;
        if (c != '\\' || i >= rtf.size())
            continue;
        if (!isAsciiLetter(rtf[i])) {
            if (static_cast<unsigned char>(rtf[i]) < 0x80)
                out += rtf[i]; // a control symbol: "\\\\" must not escape what follows
            else
                out.pop_back(); // a symbol no reader knows, so none reads it
            ++i;
            continue;
        }
        // A control word; \binN is followed by N bytes that are not RTF.
        size_t nameStart = i;
        while (i < rtf.size() && isAsciiLetter(rtf[i]))
            ++i;
        const bool bin = rtf.substr(nameStart, i - nameStart) == "bin";
        size_t count = 0;
        size_t numberStart = i;
        if (i < rtf.size() && rtf[i] == '-')
            ++i;
        while (i < rtf.size() && rtf[i] >= '0' && rtf[i] <= '9') {
            if (count < rtf.size())
                count = count * 10 + size_t(rtf[i] - '0');
            ++i;
        }
        if (i < rtf.size() && rtf[i] == ' ')
            ++i;
        out.append(rtf.substr(nameStart, i - nameStart));
        if (bin && numberStart < rtf.size() && rtf[numberStart] != '-') {
            count = std::min(count, rtf.size() - i);
            out.append(rtf.substr(i, count));
            i += count;
        }
    }
    return out;
}

namespace {

struct FontKey {
    Text face;
    FontFamily family;
    FontPitch pitch;
    bool operator==(const FontKey &) const = default;
};

FontKey fontKeyOf(const CharFormat &f)
{
    return {f.font, f.fontFamily, f.fontPitch};
}

const char *familyWord(FontFamily family)
{
    switch (family) {
    case FontFamily::Roman:
        return "\\froman";
    case FontFamily::Swiss:
        return "\\fswiss";
    case FontFamily::Modern:
        return "\\fmodern";
    case FontFamily::Script:
        return "\\fscript";
    case FontFamily::Decorative:
        return "\\fdecor";
    case FontFamily::Technical:
        return "\\ftech";
    case FontFamily::Bidi:
        return "\\fbidi";
    case FontFamily::Unknown:
        break;
    }
    return "\\fnil";
}

void appendParagraphFormat(std::string &out, const ParagraphFormat &f)
{
    out += "\\pard";
    if (f.inTable)
        out += "\\intbl";
    switch (f.alignment) {
    case Alignment::Left:
        break;
    case Alignment::Centre:
        out += "\\qc";
        break;
    case Alignment::Right:
        out += "\\qr";
        break;
    case Alignment::Justified:
        out += "\\qj";
        break;
    }
    auto distance = [&](const char *word, int32_t value) {
        if (value != 0) {
            out += word;
            appendNumber(out, value);
        }
    };
    distance("\\li", f.leftIndent);
    distance("\\ri", f.rightIndent);
    distance("\\fi", f.firstLineIndent);
    if (f.pageBreakBefore)
        out += "\\pagebb";
    out += ' ';
}

// The row definition that goes before the row starting at paragraph first: the cell edges
// that its last paragraph keeps, completed with cells of a default width where missing.
void appendRowDefinition(std::string &out, const std::vector<Paragraph> &paragraphs, size_t first)
{
    size_t cells = 0;
    const std::vector<int32_t> *edges = nullptr;
    for (size_t i = first; i < paragraphs.size() && paragraphs[i].format.inTable; ++i) {
        if (paragraphs[i].endsCell)
            ++cells;
        if (paragraphs[i].endsRow) {
            edges = &paragraphs[i].cellEdges;
            break;
        }
    }
    out += "\\trowd";
    int32_t edge = 0;
    for (size_t c = 0; c < std::max(cells, edges ? edges->size() : 0); ++c) {
        edge = edges && c < edges->size() ? (*edges)[c] : edge + 2000;
        out += "\\cellx";
        appendNumber(out, edge);
    }
}

void appendHyperlinkStart(std::string &out, TextView target)
{
    out += "{\\field{\\*\\fldinst HYPERLINK ";
    if (!target.empty() && target.front() == u'#') {
        out += "\\\\l ";
        target.remove_prefix(1);
    }
    Text quoted(target);
    std::erase(quoted, u'"');
    out += '"';
    appendEscaped(out, quoted);
    out += "\"}{\\fldrslt ";
}

} // namespace

std::string RtfWriter::write(const RichText &text)
{
    std::vector<FontKey> fonts;
    std::vector<RgbColour> colours;
    for (const Paragraph &paragraph : text.paragraphs())
        for (const TextRun &run : paragraph.runs) {
            if (!run.format.font.empty())
                indexOf(fonts, fontKeyOf(run.format));
            if (run.format.textColour)
                indexOf(colours, *run.format.textColour);
            if (run.format.background)
                indexOf(colours, *run.format.background);
        }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
    if (!fonts.empty()) {
        out += "{\\fonttbl";
        for (size_t i = 0; i < fonts.size(); ++i) {
            out += "{\\f";
            appendNumber(out, long(i));
            out += familyWord(fonts[i].family);
            if (fonts[i].pitch != FontPitch::Default) {
                out += "\\fprq";
                appendNumber(out, long(fonts[i].pitch));
            }
            out += "\\fcharset0 ";
            appendEscaped(out, fonts[i].face);
            out += ";}";
        }
        out += '}';
    }
    if (!colours.empty()) {
        out += "{\\colortbl;";
        char buffer[48];
        for (RgbColour c : colours) {
            std::snprintf(buffer, sizeof buffer, "\\red%u\\green%u\\blue%u;", (c >> 16) & 0xFF,
                          (c >> 8) & 0xFF, c & 0xFF);
            out += buffer;
        }
        out += '}';
    }
    out += '\n';

    const std::vector<Paragraph> &paragraphs = text.paragraphs();
    for (size_t index = 0; index < paragraphs.size(); ++index) {
        const Paragraph &paragraph = paragraphs[index];
        const bool rowStarts =
            paragraph.format.inTable &&
            (index == 0 || !paragraphs[index - 1].format.inTable || paragraphs[index - 1].endsRow);
        if (rowStarts)
            appendRowDefinition(out, paragraphs, index);
        appendParagraphFormat(out, paragraph.format);
        if (!paragraph.listText.empty()) {
            out += "{\\pntext ";
            appendEscaped(out, paragraph.listText);
            out += "\\tab}";
        }
        // Runs of one hyperlink share one field.
        const Text *link = nullptr;
        auto endLink = [&] {
            if (link)
                out += "}}";
            link = nullptr;
        };
        for (const TextRun &run : paragraph.runs) {
            if (run.kind != TextRun::Kind::Characters || run.format.link.empty())
                endLink();
            if (run.kind == TextRun::Kind::Picture) {
                out += run.object;
                continue;
            }
            if (run.kind == TextRun::Kind::InkObject) {
                static const char digits[] = "0123456789abcdef";
                out += "{\\*\\lrinkobject ";
                for (char b : run.object) {
                    out += digits[(static_cast<unsigned char>(b) >> 4) & 0xF];
                    out += digits[static_cast<unsigned char>(b) & 0xF];
                }
                out += '}';
                continue;
            }
            if (run.kind == TextRun::Kind::Footnote) {
                out += "{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} ";
                appendEscaped(out, run.text);
                out += '}';
                continue;
            }
            if (run.text.empty())
                continue;
            const CharFormat &f = run.format;
            if (!f.link.empty() && (!link || *link != f.link)) {
                endLink();
                appendHyperlinkStart(out, f.link);
                link = &f.link;
            }
            out += '{';
            const size_t groupStart = out.size();
            if (f.bold)
                out += "\\b";
            if (f.italic)
                out += "\\i";
            if (f.underline)
                out += "\\ul";
            if (f.strikeout)
                out += "\\strike";
            if (f.hidden)
                out += "\\v";
            if (f.allCaps)
                out += "\\caps";
            if (f.position == VerticalPosition::Superscript)
                out += "\\super";
            else if (f.position == VerticalPosition::Subscript)
                out += "\\sub";
            if (!f.font.empty()) {
                out += "\\f";
                appendNumber(out, long(indexOf(fonts, fontKeyOf(f))));
            }
            if (f.halfPoints) {
                out += "\\fs";
                appendNumber(out, f.halfPoints);
            }
            if (f.textColour) {
                out += "\\cf";
                appendNumber(out, long(indexOf(colours, *f.textColour) + 1));
            }
            if (f.background) {
                out += "\\highlight";
                appendNumber(out, long(indexOf(colours, *f.background) + 1));
            }
            const bool formatted = out.size() != groupStart;
            if (formatted)
                out += ' '; // ends the last control word
            else
                out.pop_back(); // text in the default format needs no group
            appendEscaped(out, run.text);
            if (formatted)
                out += '}';
        }
        endLink();
        if (paragraph.endsCell)
            out += paragraph.endsRow ? "\\cell\\row\n" : "\\cell\n";
        else
            out += "\\par\n";
    }
    out += '}';
    return out;
}

} // namespace lumarind
