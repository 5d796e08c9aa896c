#include "core/richnote/rtfwriter.h"

#include <algorithm>
#include <cstdio>

namespace lumarind {

namespace {

void appendNumber(std::string &out, long value)
{
    out += std::to_string(value);
}

// Text in RTF: ASCII as is (with the three special characters escaped), the rest as \uN?.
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
            out += " ?"; // the space ends the word, "?" is the fallback that \uc1 skips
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

} // namespace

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
