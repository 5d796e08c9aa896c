#include "core/richnote/rtfwriter.h"

#include "core/platform/codepage.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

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

// The code page a document is written in, the one it was read in, and the bytes that stand
// for its characters there, for readers that take the fallback of \uN.
class Fallbacks {
public:
    explicit Fallbacks(const RichText &text);
    uint16_t codePage() const { return m_codePage; }
    /// The character's byte in the code page; 0 when it has none of its own.
    uint8_t byteOf(char16_t c) const
    {
        if (m_codePage == 1252)
            return windows1252Byte(c);
        auto it = m_bytes.find(c);
        return it == m_bytes.end() ? 0 : it->second;
    }

private:
    uint16_t m_codePage = 1252;
    std::unordered_map<char16_t, uint8_t> m_bytes;
};

// Every text of a document that the writer escapes.
template<typename F> void forEachText(const RichText &text, F f)
{
    for (const ParagraphStyle &style : text.format().styles)
        f(TextView(style.name));
    for (const Paragraph &paragraph : text.paragraphs()) {
        f(TextView(paragraph.listText));
        for (const TextRun &run : paragraph.runs) {
            f(TextView(run.text));
            f(TextView(run.format.font));
            f(TextView(run.format.link));
        }
    }
}

Fallbacks::Fallbacks(const RichText &text)
{
    const uint16_t wanted = text.format().codePage;
    if (wanted == 0 || wanted == 1252)
        return;
    m_codePage = wanted;
    std::optional<CodePage> page = CodePage::open(std::to_string(wanted));
    if (!page)
        return; // declared all the same; every fallback is "?"
    forEachText(text, [&](TextView part) {
        for (char16_t c : part) {
            if (c < 0x80 || m_bytes.contains(c))
                continue;
            // \uc1 skips one byte: characters of two bytes, or of none, fall back to "?".
            const std::string encoded = page->encode(TextView(&c, 1));
            const bool single = encoded.size() == 1 && static_cast<unsigned char>(encoded[0]) >= 0x80 &&
                                page->decode(encoded) == TextView(&c, 1);
            m_bytes.emplace(c, single ? static_cast<uint8_t>(encoded[0]) : 0);
        }
    });
}

// The font charset that says a font's text is in the code page.
int charsetOf(uint16_t codePage)
{
    switch (codePage) {
    case 1252:
        return 0;
    case 1250:
        return 238;
    case 1251:
        return 204;
    case 1253:
        return 161;
    case 1254:
        return 162;
    case 1255:
        return 177;
    case 1256:
        return 178;
    case 1257:
        return 186;
    case 1258:
        return 163;
    case 874:
        return 222;
    case 10000:
        return 77;
    case 437:
        return 254;
    case 850:
        return 255;
    case 932:
        return 128;
    case 936:
        return 134;
    case 949:
        return 129;
    case 950:
        return 136;
    default:
        return 1; // the document's code page
    }
}

// Text in RTF: ASCII as is (with the three special characters escaped), the rest as \uN
// followed by its fallback.
void appendEscaped(std::string &out, TextView text, const Fallbacks &fallbacks)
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
            uint8_t byte = fallbacks.byteOf(c);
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

// The words of a paragraph's own formatting (what differs from a plain paragraph).
void appendParagraphWords(std::string &out, const ParagraphFormat &f)
{
    auto number = [&](const char *word, int32_t value) {
        if (value != 0) {
            out += word;
            appendNumber(out, value);
        }
    };
    number("\\s", f.style);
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
    number("\\li", f.leftIndent);
    number("\\ri", f.rightIndent);
    number("\\fi", f.firstLineIndent);
    number("\\sb", f.spaceBefore);
    number("\\sa", f.spaceAfter);
    if (f.lineSpacing != 0) {
        number("\\sl", f.lineSpacing);
        out += f.lineSpacingMultiple ? "\\slmult1" : "\\slmult0";
    }
    if (f.keepWithNext)
        out += "\\keepn";
    if (f.keepTogether)
        out += "\\keep";
    if (f.pageBreakBefore)
        out += "\\pagebb";
    if (f.listId != 0) {
        number("\\ls", f.listId);
        number("\\ilvl", f.listLevel);
    }
}

void appendParagraphFormat(std::string &out, const ParagraphFormat &f)
{
    out += "\\pard";
    appendParagraphWords(out, f);
    out += ' ';
}

// The row definition that goes before the row starting at paragraph first: the cell edges
// that its last paragraph keeps, completed with cells of a default width where missing.
void appendRowDefinition(std::string &out, const std::vector<Paragraph> &paragraphs, size_t first)
{
    size_t cells = 0;
    const Paragraph *end = nullptr;
    for (size_t i = first; i < paragraphs.size() && paragraphs[i].format.inTable; ++i) {
        if (paragraphs[i].endsCell)
            ++cells;
        if (paragraphs[i].endsRow) {
            end = &paragraphs[i];
            break;
        }
    }
    const std::vector<int32_t> *edges = end ? &end->cellEdges : nullptr;
    out += "\\trowd";
    if (end && end->cellGap) {
        out += "\\trgaph";
        appendNumber(out, end->cellGap);
    }
    int32_t edge = 0;
    for (size_t c = 0; c < std::max(cells, edges ? edges->size() : 0); ++c) {
        edge = edges && c < edges->size() ? (*edges)[c] : edge + 2000;
        out += "\\cellx";
        appendNumber(out, edge);
    }
}

// The field of a hyperlink up to its result's text, in the form word processors write, with
// the instruction and the result each in a group of its own (readers that expect the groups
// drop the text otherwise).
void appendHyperlinkStart(std::string &out, TextView target, const Fallbacks &fallbacks)
{
    out += "{\\field{\\*\\fldinst{HYPERLINK ";
    if (!target.empty() && target.front() == u'#') {
        out += "\\\\l ";
        target.remove_prefix(1);
    }
    Text quoted(target);
    std::erase(quoted, u'"');
    out += '"';
    appendEscaped(out, quoted, fallbacks);
    out += "\"}}{\\fldrslt{";
}

constexpr std::string_view kHyperlinkEnd = "}}}";

// A list table for the lists of the paragraphs, for a document that brought none: each list
// bulleted or numbered as its first paragraph is, on nine levels.
void appendListTables(std::string &out, const RichText &text)
{
    std::vector<std::pair<int32_t, bool>> lists; // id, numbered
    for (const Paragraph &p : text.paragraphs()) {
        const int32_t id = p.format.listId;
        if (id == 0 || std::any_of(lists.begin(), lists.end(), [&](const auto &l) { return l.first == id; }))
            continue;
        lists.emplace_back(id, !p.listText.empty() && p.listText[0] >= u'0' && p.listText[0] <= u'9');
    }
    if (lists.empty())
        return;
    out += "{\\*\\listtable";
    for (const auto &[id, numbered] : lists) {
        out += "{\\list\\listtemplateid";
        appendNumber(out, id);
        for (int level = 0; level < 9; ++level) {
            out += numbered ? "{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\levelstartat1\\levelfollow0"
                              "{\\leveltext\\'02\\'"
                            : "{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\levelstartat1\\levelfollow0"
                              "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
            if (numbered) {
                // The level's number placeholder, then a full stop.
                out += '0';
                out += char('0' + level);
                out += ".;}{\\levelnumbers\\'01;}";
            }
            out += "\\fi-360\\li";
            appendNumber(out, 720L * (level + 1));
            out += '}';
        }
        out += "\\listid";
        appendNumber(out, id);
        out += '}';
    }
    out += "}{\\*\\listoverridetable";
    for (const auto &[id, numbered] : lists) {
        out += "{\\listoverride\\listid";
        appendNumber(out, id);
        out += "\\listoverridecount0\\ls";
        appendNumber(out, id);
        out += '}';
    }
    out += '}';
}

// A stylesheet of the paragraph styles, for a document that brought none as written.
void appendStylesheet(std::string &out, const RichText &text, const Fallbacks &fallbacks)
{
    out += "{\\stylesheet";
    for (const ParagraphStyle &style : text.format().styles) {
        out += '{';
        out += "\\s";
        appendNumber(out, style.number);
        appendParagraphWords(out, style.format);
        out += ' ';
        appendEscaped(out, style.name, fallbacks);
        out += ";}";
    }
    out += '}';
}

struct Tables {
    std::vector<FontKey> fonts;
    std::vector<RgbColour> colours;
};

// The words of a character format, with the group that holds them; false when the format is
// the default one, which needs neither.
bool appendCharacterFormat(std::string &out, const CharFormat &f, Tables &tables)
{
    const size_t start = out.size();
    out += '{';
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
    if (f.smallCaps)
        out += "\\scaps";
    if (f.position == VerticalPosition::Superscript)
        out += "\\super";
    else if (f.position == VerticalPosition::Subscript)
        out += "\\sub";
    if (!f.font.empty()) {
        out += "\\f";
        appendNumber(out, long(indexOf(tables.fonts, fontKeyOf(f))));
    }
    if (f.halfPoints) {
        out += "\\fs";
        appendNumber(out, f.halfPoints);
    }
    if (f.textColour) {
        out += "\\cf";
        appendNumber(out, long(indexOf(tables.colours, *f.textColour) + 1));
    }
    if (f.background) {
        out += "\\highlight";
        appendNumber(out, long(indexOf(tables.colours, *f.background) + 1));
    }
    if (out.size() == start + 1) {
        out.pop_back(); // text in the default format needs no group
        return false;
    }
    out += ' '; // ends the last control word
    return true;
}

void appendFormattedText(std::string &out, const TextRun &run, Tables &tables, const Fallbacks &fallbacks)
{
    const bool group = appendCharacterFormat(out, run.format, tables);
    appendEscaped(out, run.text, fallbacks);
    if (group)
        out += '}';
}

} // namespace

std::string RtfWriter::listTables(const RichText &text)
{
    std::string out;
    appendListTables(out, text);
    return out;
}

std::string RtfWriter::stylesheet(const RichText &text)
{
    std::string out;
    if (!text.format().styles.empty())
        appendStylesheet(out, text, Fallbacks(text));
    return out;
}

std::string RtfWriter::write(const RichText &text)
{
    const Fallbacks fallbacks(text);
    Tables tables;
    for (const Paragraph &paragraph : text.paragraphs())
        for (const TextRun &run : paragraph.runs) {
            if (!run.format.font.empty())
                indexOf(tables.fonts, fontKeyOf(run.format));
            if (run.format.textColour)
                indexOf(tables.colours, *run.format.textColour);
            if (run.format.background)
                indexOf(tables.colours, *run.format.background);
        }

    std::string out = "{\\rtf1\\ansi\\ansicpg";
    appendNumber(out, fallbacks.codePage());
    out += "\\uc1";
    const std::vector<FontKey> &fonts = tables.fonts;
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
            out += "\\fcharset";
            appendNumber(out, charsetOf(fallbacks.codePage()));
            out += ' ';
            appendEscaped(out, fonts[i].face, fallbacks);
            out += ";}";
        }
        out += '}';
    }
    if (!tables.colours.empty()) {
        out += "{\\colortbl;";
        char buffer[48];
        for (RgbColour c : tables.colours) {
            std::snprintf(buffer, sizeof buffer, "\\red%u\\green%u\\blue%u;", (c >> 16) & 0xFF,
                          (c >> 8) & 0xFF, c & 0xFF);
            out += buffer;
        }
        out += '}';
    }
    // What the document brought as written goes back unchanged.
    const DocumentFormat &format = text.format();
    if (!format.stylesheet.empty())
        out += sevenBit(format.stylesheet);
    else if (!format.styles.empty())
        appendStylesheet(out, text, fallbacks);
    if (!format.listTables.empty())
        out += sevenBit(format.listTables);
    else
        appendListTables(out, text);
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
            // Readers without list tables show the marker as it is.
            out += "{\\pntext ";
            appendEscaped(out, paragraph.listText, fallbacks);
            out += "\\tab}";
        }
        // Runs of one hyperlink share one field.
        const Text *link = nullptr;
        auto endLink = [&] {
            if (link)
                out += kHyperlinkEnd;
            link = nullptr;
        };
        for (const TextRun &run : paragraph.runs) {
            if (run.kind != TextRun::Kind::Characters || run.format.link.empty())
                endLink();
            switch (run.kind) {
            case TextRun::Kind::Picture:
                out += run.object;
                continue;
            case TextRun::Kind::InkObject: {
                static const char digits[] = "0123456789abcdef";
                out += "{\\*\\lrinkobject ";
                for (char b : run.object) {
                    out += digits[(static_cast<unsigned char>(b) >> 4) & 0xF];
                    out += digits[static_cast<unsigned char>(b) & 0xF];
                }
                out += '}';
                continue;
            }
            case TextRun::Kind::Footnote:
                out += "{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} ";
                appendEscaped(out, run.text, fallbacks);
                out += '}';
                continue;
            case TextRun::Kind::BookmarkStart:
            case TextRun::Kind::BookmarkEnd:
                out += run.kind == TextRun::Kind::BookmarkStart ? "{\\*\\bkmkstart " : "{\\*\\bkmkend ";
                appendEscaped(out, run.text, fallbacks);
                out += '}';
                continue;
            case TextRun::Kind::Field:
                // The instruction as it came, the result as the text now shows it.
                out += "{\\field";
                out += sevenBit(run.object);
                out += "{\\fldrslt{";
                appendFormattedText(out, run, tables, fallbacks);
                out += "}}}";
                continue;
            case TextRun::Kind::Characters:
                break;
            }
            if (run.text.empty())
                continue;
            if (!run.format.link.empty() && (!link || *link != run.format.link)) {
                endLink();
                appendHyperlinkStart(out, run.format.link, fallbacks);
                link = &run.format.link;
            }
            appendFormattedText(out, run, tables, fallbacks);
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
