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

std::string RtfWriter::write(const RichText &text)
{
    std::vector<Text> fonts;
    std::vector<RgbColour> colours;
    for (const Paragraph &paragraph : text.paragraphs())
        for (const TextRun &run : paragraph.runs) {
            if (!run.format.font.empty())
                indexOf(fonts, run.format.font);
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
            out += "\\fnil\\fcharset0 ";
            appendEscaped(out, fonts[i]);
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

    for (const Paragraph &paragraph : text.paragraphs()) {
        out += "\\pard ";
        if (!paragraph.listText.empty()) {
            out += "{\\pntext ";
            appendEscaped(out, paragraph.listText);
            out += "\\tab}";
        }
        for (const TextRun &run : paragraph.runs) {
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
            if (run.text.empty())
                continue;
            const CharFormat &f = run.format;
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
            if (!f.font.empty()) {
                out += "\\f";
                appendNumber(out, long(indexOf(fonts, f.font)));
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
        out += "\\par\n";
    }
    out += '}';
    return out;
}

} // namespace lumarind
