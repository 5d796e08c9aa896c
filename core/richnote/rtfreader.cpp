#include "core/richnote/rtfreader.h"

#include "core/platform/codepage.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lumarind {

namespace {

// Where the text of a group goes.
enum class Dest : uint8_t {
    Text,
    Skip,
    FontTable,
    ColourTable,
    ListText,
    Picture,
    InkObject,
    FieldInstruction,
    Footnote
};

// What a control word does. Words not in the table are skipped.
enum class Word : uint8_t {
    Par,
    Row,
    Line,
    Tab,
    Cell,
    Char,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Font,
    FontSize,
    TextColour,
    Background,
    Plain,
    Pard,
    Unicode,
    UnicodeSkip,
    Bin,
    AnsiCpg,
    Ansi,
    Mac,
    Pc,
    Pca,
    DefaultFont,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    FontTable,
    ColourTable,
    ListText,
    Picture,
    InkObject,
    SkipDest,
    Transparent,
    UnicodePair,
    Page,
    PageBreakBefore,
    Align,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    InTable,
    RowDefaults,
    CellEdge,
    Superscript,
    Subscript,
    NoSuperSub,
    Hidden,
    Caps,
    Family,
    Pitch,
    Field,
    FieldInstruction,
    FieldResult,
    Footnote
};

struct WordInfo {
    Word word;
    char16_t ch = 0; // the character of Word::Char, the value of Word::Align and Word::Family
};

const std::unordered_map<std::string_view, WordInfo> &wordTable()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t{
            {"par", {Word::Par}},
            {"sect", {Word::Par}},
            {"page", {Word::Page}},
            {"pagebb", {Word::PageBreakBefore}},
            {"ql", {Word::Align, char16_t(Alignment::Left)}},
            {"qc", {Word::Align, char16_t(Alignment::Centre)}},
            {"qr", {Word::Align, char16_t(Alignment::Right)}},
            {"qj", {Word::Align, char16_t(Alignment::Justified)}},
            {"qd", {Word::Align, char16_t(Alignment::Justified)}},
            {"li", {Word::LeftIndent}},
            {"lin", {Word::LeftIndent}},
            {"ri", {Word::RightIndent}},
            {"rin", {Word::RightIndent}},
            {"fi", {Word::FirstLineIndent}},
            {"intbl", {Word::InTable}},
            {"trowd", {Word::RowDefaults}},
            {"cellx", {Word::CellEdge}},
            {"super", {Word::Superscript}},
            {"sub", {Word::Subscript}},
            {"nosupersub", {Word::NoSuperSub}},
            {"v", {Word::Hidden}},
            {"caps", {Word::Caps}},
            {"fnil", {Word::Family, char16_t(FontFamily::Unknown)}},
            {"froman", {Word::Family, char16_t(FontFamily::Roman)}},
            {"fswiss", {Word::Family, char16_t(FontFamily::Swiss)}},
            {"fmodern", {Word::Family, char16_t(FontFamily::Modern)}},
            {"fscript", {Word::Family, char16_t(FontFamily::Script)}},
            {"fdecor", {Word::Family, char16_t(FontFamily::Decorative)}},
            {"ftech", {Word::Family, char16_t(FontFamily::Technical)}},
            {"fbidi", {Word::Family, char16_t(FontFamily::Bidi)}},
            {"fprq", {Word::Pitch}},
            {"field", {Word::Field}},
            {"fldinst", {Word::FieldInstruction}},
            {"fldrslt", {Word::FieldResult}},
            {"footnote", {Word::Footnote}},
            {"row", {Word::Row}},
            {"line", {Word::Line}},
            {"tab", {Word::Tab}},
            {"cell", {Word::Cell}},
            {"nestcell", {Word::Cell}},
            {"emdash", {Word::Char, u'\u2014'}},
            {"endash", {Word::Char, u'\u2013'}},
            {"emspace", {Word::Char, u'\u2003'}},
            {"enspace", {Word::Char, u'\u2002'}},
            {"qmspace", {Word::Char, u'\u2005'}},
            {"bullet", {Word::Char, u'\u2022'}},
            {"lquote", {Word::Char, u'\u2018'}},
            {"rquote", {Word::Char, u'\u2019'}},
            {"ldblquote", {Word::Char, u'\u201C'}},
            {"rdblquote", {Word::Char, u'\u201D'}},
            {"zwj", {Word::Char, u'\u200D'}},
            {"zwnj", {Word::Char, u'\u200C'}},
            {"b", {Word::Bold}},
            {"i", {Word::Italic}},
            {"ul", {Word::Underline}},
            {"ulnone", {Word::UnderlineNone}},
            {"strike", {Word::Strike}},
            {"striked", {Word::Strike}},
            {"f", {Word::Font}},
            {"fs", {Word::FontSize}},
            {"cf", {Word::TextColour}},
            {"cb", {Word::Background}},
            {"highlight", {Word::Background}},
            {"plain", {Word::Plain}},
            {"pard", {Word::Pard}},
            {"u", {Word::Unicode}},
            {"uc", {Word::UnicodeSkip}},
            {"bin", {Word::Bin}},
            {"ansicpg", {Word::AnsiCpg}},
            {"ansi", {Word::Ansi}},
            {"mac", {Word::Mac}},
            {"pc", {Word::Pc}},
            {"pca", {Word::Pca}},
            {"deff", {Word::DefaultFont}},
            {"fcharset", {Word::FontCharset}},
            {"cpg", {Word::FontCodePage}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"fonttbl", {Word::FontTable}},
            {"colortbl", {Word::ColourTable}},
            {"pntext", {Word::ListText}},
            {"listtext", {Word::ListText}},
            {"pict", {Word::Picture}},
            {"lrinkobject", {Word::InkObject}},
            {"upr", {Word::UnicodePair}},
            // Groups whose content is parsed as if the group were not there.
            {"shppict", {Word::Transparent}},
            {"object", {Word::Transparent}},
            {"result", {Word::Transparent}},
            {"ud", {Word::Transparent}},
            {"shprslt", {Word::Transparent}},
        };
        // Destinations whose content is never text of the document, even without \*.
        for (std::string_view name : {"stylesheet",
                                      "info",
                                      "header",
                                      "headerl",
                                      "headerr",
                                      "headerf",
                                      "footer",
                                      "footerl",
                                      "footerr",
                                      "footerf",
                                      "annotation",
                                      "atnid",
                                      "atnauthor",
                                      "filetbl",
                                      "revtbl",
                                      "listtable",
                                      "listoverridetable",
                                      "rsidtbl",
                                      "xe",
                                      "tc",
                                      "template",
                                      "nonshppict",
                                      "pn",
                                      "pnseclvl",
                                      "private",
                                      "objdata",
                                      "objclass",
                                      "objname",
                                      "datafield",
                                      "themedata",
                                      "colorschememapping",
                                      "latentstyles",
                                      "pgdsctbl",
                                      "generator",
                                      "shpinst",
                                      "sp",
                                      "sn",
                                      "sv",
                                      "author",
                                      "operator",
                                      "title",
                                      "subject",
                                      "keywords",
                                      "comment",
                                      "doccomm",
                                      "buptim",
                                      "creatim",
                                      "revtim",
                                      "printim",
                                      "fchars",
                                      "lchars",
                                      "pgptbl",
                                      "bkmkstart",
                                      "bkmkend",
                                      "txe",
                                      "rxe",
                                      "xmlnstbl",
                                      "mmathPr",
                                      "falt",
                                      "panose",
                                      "fname",
                                      "ftnsep",
                                      "ftnsepc",
                                      "ftncn",
                                      "aftnsep",
                                      "aftnsepc",
                                      "aftncn"})
            t.emplace(name, WordInfo{Word::SkipDest});
        return t;
    }();
    return table;
}

// Windows code page of an RTF font charset; 0 = the document's code page, -1 = symbol.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 1:
        return 0;
    case 2:
        return -1;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

struct FontInfo {
    Text face;
    int codePage = 0; // 0 = document's
    FontFamily family = FontFamily::Unknown;
    FontPitch pitch = FontPitch::Default;
};

struct Group {
    bool bold = false, italic = false, underline = false, strike = false, hidden = false, caps = false;
    VerticalPosition position = VerticalPosition::Normal;
    int link = -1;        // index in Parser::m_links of the hyperlink the text belongs to
    int pendingLink = -1; // in a field: the hyperlink its instruction named, for its result
    ParagraphFormat para;
    bool uprPending = false; // \upr: the next child group holds the ANSI duplicate
    int font = -1;
    uint16_t halfPoints = 0;
    uint16_t textColour = 0, background = 0;
    uint16_t unicodeSkip = 1;
    Dest dest = Dest::Text;
    size_t start = 0; // offset of the group's "{"
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
// Destinations whose bytes are text to decode.
bool collectsText(Dest d)
{
    return d == Dest::Text || d == Dest::ListText || d == Dest::FontTable || d == Dest::FieldInstruction ||
           d == Dest::Footnote;
}

// Plain bytes of text: everything but the characters RTF gives a meaning.
bool isPlainByte(char c)
{
    return c != '\\' && c != '{' && c != '}' && c != '\r' && c != '\n' && c != '\t';
}

class Parser {
public:
    explicit Parser(std::string_view rtf) : m_in(rtf) {}

    Result<RichText, RtfError> run();

private:
    Group &top() { return m_groups.back(); }
    void openGroup();
    void closeGroup();
    void controlWord(std::string_view name, bool hasParam, long param);
    void controlSymbol(char c);
    void addByte(char c);
    void addUnit(char16_t c);
    void flush();
    void endParagraph();
    void openParagraph();
    const CodePage *codePage(int number);
    int currentCodePage();
    const CharFormat &currentFormat();
    void decodeEntryName();
    bool entryHasName() const { return !m_entryName.empty() || !m_entryFace.empty(); }
    void commitFontEntry();
    void commitColourEntry();
    void changeDestination(Dest dest);
    void endCell();
    void endRow();
    void commitFieldInstruction();
    void commitFootnote();

    std::string_view m_in;
    size_t m_pos = 0;
    std::vector<Group> m_groups;
    RichText m_doc;
    bool m_paragraphOpen = false;
    bool m_ignorable = false; // "\*" just seen
    bool m_firstWordOfGroup = false;
    size_t m_unicodeSkipLeft = 0;
    std::string m_bytes; // undecoded text bytes of the current destination
    int m_docCodePage = 1252;
    int m_defaultFont = -1;
    std::unordered_map<int, FontInfo> m_fonts;
    std::map<int, std::unique_ptr<CodePage>> m_codePages;
    bool m_pageBreakPending = false; // \page: the next paragraph starts a page
    std::vector<int32_t> m_rowEdges; // \cellx of the row being read
    std::vector<Text> m_links;       // hyperlink targets, referred to by Group::link
    Text m_fieldInstruction;
    Text m_footnote;
    // Font table entry being read.
    int m_entryFont = -1;
    int m_entryCodePage = 0;
    FontFamily m_entryFamily = FontFamily::Unknown;
    FontPitch m_entryPitch = FontPitch::Default;
    std::string m_entryName; // bytes of the name not yet decoded
    Text m_entryFace;        // the name decoded so far (bytes before a \uN character)
    // Colour table being read.
    std::vector<std::optional<RgbColour>> m_colours;
    int m_red = -1, m_green = -1, m_blue = -1;
    // Current list text, picture and ink object collection.
    Text m_listText;
    std::string m_hex;
    int m_hexHigh = -1;
    // Cached format of the last flush, rebuilt only when the group's formatting changed.
    CharFormat m_format;
    bool m_formatDirty = true;
};

const CodePage *Parser::codePage(int number)
{
    auto it = m_codePages.find(number);
    if (it == m_codePages.end()) {
        std::string name = number == 10000 ? "macintosh"
                           : number == 437 ? "ibm-437"
                           : number == 850 ? "ibm-850"
                                           : std::to_string(number);
        std::optional<CodePage> page = CodePage::open(name);
        // An unknown code page is remembered as such, so that it is looked up only once.
        it = m_codePages.emplace(number, page ? std::make_unique<CodePage>(std::move(*page)) : nullptr).first;
    }
    if (it->second)
        return it->second.get();
    return number == 1252 ? nullptr : codePage(1252);
}

int Parser::currentCodePage()
{
    const Group &g = top();
    if (g.dest == Dest::FontTable)
        return m_entryCodePage ? m_entryCodePage : m_docCodePage;
    auto it = m_fonts.find(g.font);
    if (it != m_fonts.end() && it->second.codePage != 0)
        return it->second.codePage;
    return m_docCodePage;
}

const CharFormat &Parser::currentFormat()
{
    if (!m_formatDirty)
        return m_format;
    const Group &g = top();
    CharFormat f;
    f.bold = g.bold;
    f.italic = g.italic;
    f.underline = g.underline;
    f.strikeout = g.strike;
    auto it = m_fonts.find(g.font);
    if (it != m_fonts.end()) {
        f.font = it->second.face;
        f.fontFamily = it->second.family;
        f.fontPitch = it->second.pitch;
    }
    f.halfPoints = g.halfPoints;
    f.hidden = g.hidden;
    f.allCaps = g.caps;
    f.position = g.position;
    if (g.link >= 0)
        f.link = m_links[static_cast<size_t>(g.link)];
    if (g.textColour > 0 && g.textColour < m_colours.size())
        f.textColour = m_colours[g.textColour];
    if (g.background > 0 && g.background < m_colours.size())
        f.background = m_colours[g.background];
    m_format = std::move(f);
    m_formatDirty = false;
    return m_format;
}

void Parser::openParagraph()
{
    if (m_paragraphOpen)
        return;
    Paragraph &p = m_doc.paragraphs().emplace_back();
    p.format = top().para;
    p.format.pageBreakBefore = p.format.pageBreakBefore || m_pageBreakPending;
    m_pageBreakPending = false;
    m_paragraphOpen = true;
}

void Parser::endParagraph()
{
    flush();
    openParagraph();
    // The paragraph's layout is the one in effect at its end.
    ParagraphFormat &format = m_doc.paragraphs().back().format;
    const bool pageBreak = format.pageBreakBefore;
    format = top().para;
    format.pageBreakBefore = format.pageBreakBefore || pageBreak;
    m_paragraphOpen = false;
}

void Parser::endCell()
{
    flush();
    auto &paragraphs = m_doc.paragraphs();
    // A cell whose last paragraph ended with \par ends with that paragraph; a cell without
    // text is an empty paragraph.
    const bool previousIsOpenCell =
        !paragraphs.empty() && paragraphs.back().format.inTable && !paragraphs.back().endsCell;
    if (m_paragraphOpen || !previousIsOpenCell)
        endParagraph();
    paragraphs.back().endsCell = true;
    paragraphs.back().format.inTable = true;
}

void Parser::endRow()
{
    flush();
    if (m_paragraphOpen)
        endCell();
    auto &paragraphs = m_doc.paragraphs();
    if (paragraphs.empty() || !paragraphs.back().format.inTable)
        return;
    paragraphs.back().endsCell = true;
    paragraphs.back().endsRow = true;
    paragraphs.back().cellEdges = m_rowEdges;
}

void Parser::commitFieldInstruction()
{
    // HYPERLINK "target" [switches], or HYPERLINK \l "name" for a place in the document.
    TextView rest = m_fieldInstruction;
    Text target;
    bool local = false;
    auto skipSpaces = [&] {
        while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'\t'))
            rest.remove_prefix(1);
    };
    skipSpaces();
    constexpr std::u16string_view kHyperlink = u"HYPERLINK";
    if (rest.size() >= kHyperlink.size()) {
        bool isLink = true;
        for (size_t i = 0; i < kHyperlink.size(); ++i)
            isLink = isLink && (rest[i] & ~0x20) == kHyperlink[i];
        isLink = isLink && (rest.size() == kHyperlink.size() || rest[kHyperlink.size()] == u' ' ||
                            rest[kHyperlink.size()] == u'"');
        if (isLink) {
            rest.remove_prefix(kHyperlink.size());
            bool skipValue = false; // the switch before takes a value that is not the target
            while (target.empty()) {
                skipSpaces();
                if (rest.empty())
                    break;
                size_t end;
                TextView token;
                const bool quoted = rest.front() == u'"';
                if (quoted) {
                    end = rest.find(u'"', 1);
                    token = rest.substr(1, end == TextView::npos ? TextView::npos : end - 1);
                    end = end == TextView::npos ? rest.size() : end + 1;
                } else {
                    end = std::min(rest.find(u' '), rest.size());
                    token = rest.substr(0, end);
                }
                rest.remove_prefix(end);
                if (!quoted && token == u"\\l") {
                    local = true;
                } else if (!quoted && !token.empty() && token.front() == u'\\') {
                    skipValue = token == u"\\o" || token == u"\\t"; // tooltip, target frame
                } else if (skipValue) {
                    skipValue = false;
                } else {
                    target = (local ? u"#" : u"") + Text(token);
                }
            }
        }
    }
    m_fieldInstruction.clear();
    if (target.empty() || target == u"#") {
        top().pendingLink = -1;
        return;
    }
    m_links.push_back(std::move(target));
    top().pendingLink = static_cast<int>(m_links.size() - 1);
}

void Parser::commitFootnote()
{
    TextView text = m_footnote;
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\v'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\v'))
        text.remove_suffix(1);
    openParagraph();
    m_doc.paragraphs().back().runs.push_back(TextRun{TextRun::Kind::Footnote, CharFormat{}, Text(text), {}});
    m_footnote.clear();
}

void Parser::addByte(char c)
{
    if (m_unicodeSkipLeft > 0) {
        --m_unicodeSkipLeft;
        return;
    }
    if (collectsText(top().dest))
        m_bytes.push_back(c);
}

void Parser::addUnit(char16_t c)
{
    if (c == 0)
        return; // a zero would end the text wherever it becomes a plain note
    flush();
    Dest d = top().dest;
    if (d == Dest::Text) {
        openParagraph();
        m_doc.appendText(TextView(&c, 1), currentFormat());
    } else if (d == Dest::ListText) {
        m_listText.push_back(c);
    } else if (d == Dest::FieldInstruction) {
        m_fieldInstruction.push_back(c);
    } else if (d == Dest::Footnote) {
        m_footnote.push_back(c);
    } else if (d == Dest::FontTable && c >= 0x20) {
        // A face name written with \uN (names outside the document's code page).
        decodeEntryName();
        m_entryFace.push_back(c);
    }
}

void Parser::flush()
{
    if (m_bytes.empty())
        return;
    Dest d = top().dest;
    if (d == Dest::FontTable) {
        // Font names end at ";", which may stand among the bytes.
        for (char c : m_bytes) {
            if (c == ';')
                commitFontEntry();
            else
                m_entryName.push_back(c);
        }
        m_bytes.clear();
        return;
    }
    Text text;
    bool ascii = std::all_of(m_bytes.begin(), m_bytes.end(), [](char c) { return (c & 0x80) == 0; });
    int cp = currentCodePage();
    if (cp == -1) {
        // Symbol fonts: the common bullet has a real character; the rest keep their private-use
        // position, as the desktop system maps symbol fonts.
        text.reserve(m_bytes.size());
        for (char c : m_bytes) {
            auto b = static_cast<uint8_t>(c);
            text.push_back(b == 0xB7 ? u'\u2022' : static_cast<char16_t>(0xF000 + b));
        }
    } else if (ascii) {
        text.assign(m_bytes.begin(), m_bytes.end());
    } else if (const CodePage *page = codePage(cp)) {
        text = page->decode(m_bytes);
    }
    m_bytes.clear();
    std::erase(text, u'\0');
    if (d == Dest::Text) {
        openParagraph();
        m_doc.appendText(text, currentFormat());
    } else if (d == Dest::ListText) {
        m_listText += text;
    } else if (d == Dest::FieldInstruction) {
        m_fieldInstruction += text;
    } else if (d == Dest::Footnote) {
        m_footnote += text;
    }
}

void Parser::decodeEntryName()
{
    if (m_entryName.empty())
        return;
    bool ascii = std::all_of(m_entryName.begin(), m_entryName.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
        m_entryFace.append(m_entryName.begin(), m_entryName.end());
    } else if (const CodePage *page = codePage(m_entryCodePage > 0 ? m_entryCodePage : m_docCodePage)) {
        m_entryFace += page->decode(m_entryName);
    }
    m_entryName.clear();
}

void Parser::commitFontEntry()
{
    if (m_entryFont >= 0) {
        decodeEntryName();
        Text face = std::move(m_entryFace);
        while (!face.empty() && face.back() == u' ')
            face.pop_back();
        while (!face.empty() && face.front() == u' ')
            face.erase(face.begin());
        FontInfo &info = m_fonts[m_entryFont];
        info.face = std::move(face);
        info.codePage = m_entryCodePage;
        info.family = m_entryFamily;
        info.pitch = m_entryPitch;
        m_formatDirty = true;
    }
    m_entryFont = -1;
    m_entryCodePage = 0;
    m_entryFamily = FontFamily::Unknown;
    m_entryPitch = FontPitch::Default;
    m_entryName.clear();
    m_entryFace.clear();
}

void Parser::commitColourEntry()
{
    if (m_colours.size() < 0x10000) {
        if (m_red < 0 && m_green < 0 && m_blue < 0)
            m_colours.emplace_back();
        else
            m_colours.emplace_back(RgbColour((std::max(m_red, 0) & 0xFF) << 16 |
                                             (std::max(m_green, 0) & 0xFF) << 8 |
                                             (std::max(m_blue, 0) & 0xFF)));
    }
    m_red = m_green = m_blue = -1;
}

void Parser::changeDestination(Dest dest)
{
    flush();
    Group &g = top();
    g.dest = dest;
    if (dest == Dest::ListText)
        m_listText.clear();
    if (dest == Dest::InkObject) {
        m_hex.clear();
        m_hexHigh = -1;
    }
    if (dest == Dest::FieldInstruction)
        m_fieldInstruction.clear();
    if (dest == Dest::Footnote)
        m_footnote.clear();
}

void Parser::openGroup()
{
    flush();
    m_unicodeSkipLeft = 0;
    m_ignorable = false;
    Group child = top();
    child.start = m_pos;
    child.uprPending = false;
    Group &parent = top();
    if (parent.uprPending) {
        parent.uprPending = false;
        child.dest = Dest::Skip;
    }
    // The inner parts of a picture or an ink object are kept with it, not read.
    if (child.dest == Dest::Picture || child.dest == Dest::InkObject)
        child.dest = Dest::Skip;
    m_groups.push_back(child);
    m_firstWordOfGroup = true;
}

void Parser::closeGroup()
{
    flush();
    m_unicodeSkipLeft = 0;
    Group closing = top();
    if (closing.dest == Dest::FontTable && m_entryFont >= 0 && entryHasName())
        commitFontEntry();
    m_groups.pop_back();
    m_formatDirty = true;
    Dest parent = m_groups.empty() ? Dest::Skip : top().dest;
    if (closing.dest == Dest::FontTable && parent != Dest::FontTable) {
        m_entryFont = -1;
        m_entryName.clear();
        m_entryFace.clear();
    }
    if (parent != Dest::Text)
        return;
    switch (closing.dest) {
    case Dest::FieldInstruction:
        commitFieldInstruction();
        break;
    case Dest::Footnote:
        commitFootnote();
        break;
    case Dest::ListText: {
        // The model keeps no font for the marker: a symbol font's marker is kept as what it shows.
        openParagraph();
        auto font = m_fonts.find(closing.font);
        m_doc.paragraphs().back().listText +=
            font == m_fonts.end() ? m_listText : RichText::shownText(m_listText, font->second.face);
        m_listText.clear();
        break;
    }
    case Dest::Picture:
        openParagraph();
        m_doc.appendObject(TextRun::Kind::Picture,
                           std::string(m_in.substr(closing.start, m_pos + 1 - closing.start)), CharFormat{});
        break;
    case Dest::InkObject:
        openParagraph();
        m_doc.appendObject(TextRun::Kind::InkObject, std::move(m_hex), CharFormat{});
        m_hex.clear();
        break;
    default:
        break;
    }
}

void Parser::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        addByte(c);
        return;
    case '*':
        m_ignorable = true;
        return;
    case '\r':
    case '\n':
        if (top().dest == Dest::Text)
            endParagraph();
        return;
    case '~':
        addUnit(u'\u00A0');
        return;
    case '_':
        addUnit(u'\u2011');
        return;
    default: // "\-" optional hyphen, "\:" and "\|" index marks and anything unknown
        return;
    }
}

void Parser::controlWord(std::string_view name, bool hasParam, long param)
{
    bool first = m_firstWordOfGroup;
    bool ignorable = m_ignorable;
    m_firstWordOfGroup = false;
    m_ignorable = false;
    const auto &table = wordTable();
    auto it = table.find(name);
    Group &g = top();
    if (it == table.end()) {
        // Underline styles (\uld, \ulwave...) all underline; \ulc is only the line's colour.
        if (name.size() > 2 && name.starts_with("ul") && name != "ulc") {
            flush();
            g.underline = !(hasParam && param == 0);
            m_formatDirty = true;
            return;
        }
        // An unknown destination marked ignorable is skipped with all it holds.
        if (ignorable && first)
            changeDestination(Dest::Skip);
        return;
    }
    const WordInfo &info = it->second;
    if (ignorable && first) {
        switch (info.word) {
        case Word::Transparent:
        case Word::InkObject:
        case Word::Picture:
        case Word::ListText:
        case Word::SkipDest:
        case Word::FontTable:
        case Word::ColourTable:
        case Word::FieldInstruction:
        case Word::Footnote:
            break;
        default: // a known word used as a destination name: not ours to read
            changeDestination(Dest::Skip);
            return;
        }
    }
    const Dest dest = g.dest;
    auto toggle = [&](bool &flag) {
        flush();
        flag = !(hasParam && param == 0);
        m_formatDirty = true;
    };
    auto clampedParam = [&](long lo, long hi) { return std::clamp(hasParam ? param : 0L, lo, hi); };
    switch (info.word) {
    case Word::Par:
        if (dest == Dest::Text) {
            endParagraph();
        } else if (dest == Dest::Footnote) {
            flush();
            m_footnote.push_back(u'\v');
        }
        break;
    case Word::Page:
        if (dest == Dest::Text) {
            endParagraph();
            m_pageBreakPending = true;
        }
        break;
    case Word::PageBreakBefore:
        g.para.pageBreakBefore = !(hasParam && param == 0);
        break;
    case Word::Align:
        g.para.alignment = static_cast<Alignment>(info.ch);
        break;
    case Word::LeftIndent:
        g.para.leftIndent = static_cast<int32_t>(clampedParam(-(1L << 24), 1L << 24));
        break;
    case Word::RightIndent:
        g.para.rightIndent = static_cast<int32_t>(clampedParam(-(1L << 24), 1L << 24));
        break;
    case Word::FirstLineIndent:
        g.para.firstLineIndent = static_cast<int32_t>(clampedParam(-(1L << 24), 1L << 24));
        break;
    case Word::InTable:
        g.para.inTable = true;
        break;
    case Word::RowDefaults:
        m_rowEdges.clear();
        break;
    case Word::CellEdge:
        if (m_rowEdges.size() < 256) // far more cells than a row can hold
            m_rowEdges.push_back(static_cast<int32_t>(clampedParam(-(1L << 24), 1L << 24)));
        break;
    case Word::Superscript:
        flush();
        g.position = hasParam && param == 0 ? VerticalPosition::Normal : VerticalPosition::Superscript;
        m_formatDirty = true;
        break;
    case Word::Subscript:
        flush();
        g.position = hasParam && param == 0 ? VerticalPosition::Normal : VerticalPosition::Subscript;
        m_formatDirty = true;
        break;
    case Word::NoSuperSub:
        flush();
        g.position = VerticalPosition::Normal;
        m_formatDirty = true;
        break;
    case Word::Hidden:
        toggle(g.hidden);
        break;
    case Word::Caps:
        toggle(g.caps);
        break;
    case Word::Family:
        if (dest == Dest::FontTable)
            m_entryFamily = static_cast<FontFamily>(info.ch);
        break;
    case Word::Pitch:
        if (dest == Dest::FontTable)
            m_entryPitch = static_cast<FontPitch>(clampedParam(0, 2));
        break;
    case Word::Field:
        g.pendingLink = -1;
        break;
    case Word::FieldInstruction:
        changeDestination(dest == Dest::Text ? Dest::FieldInstruction : Dest::Skip);
        break;
    case Word::FieldResult:
        if (g.pendingLink >= 0) {
            flush();
            g.link = g.pendingLink;
            m_formatDirty = true;
        }
        break;
    case Word::Footnote:
        changeDestination(dest == Dest::Text ? Dest::Footnote : Dest::Skip);
        break;
    case Word::Line:
        addUnit(u'\v');
        break;
    case Word::Row:
        if (dest == Dest::Text)
            endRow();
        break;
    case Word::Tab:
        if (dest != Dest::ListText) // a list marker's tab is implied
            addUnit(u'\t');
        break;
    case Word::Cell:
        if (dest == Dest::Text)
            endCell();
        break;
    case Word::Char:
        addUnit(info.ch);
        break;
    case Word::Bold:
        toggle(g.bold);
        break;
    case Word::Italic:
        toggle(g.italic);
        break;
    case Word::Underline:
        toggle(g.underline);
        break;
    case Word::UnderlineNone:
        flush();
        g.underline = false;
        m_formatDirty = true;
        break;
    case Word::Strike:
        toggle(g.strike);
        break;
    case Word::Font:
        if (dest == Dest::FontTable) {
            // Entries without braces: the previous name, up to its ";", is still pending.
            flush();
            if (m_entryFont >= 0 && entryHasName())
                commitFontEntry();
            m_entryFont = static_cast<int>(clampedParam(0, 1 << 20));
            m_entryCodePage = 0;
            m_entryFamily = FontFamily::Unknown;
            m_entryPitch = FontPitch::Default;
            m_entryName.clear();
            m_entryFace.clear();
        } else {
            flush();
            g.font = static_cast<int>(clampedParam(0, 1 << 20));
            m_formatDirty = true;
        }
        break;
    case Word::FontSize:
        flush();
        g.halfPoints = static_cast<uint16_t>(clampedParam(0, 3276));
        m_formatDirty = true;
        break;
    case Word::TextColour:
        flush();
        g.textColour = static_cast<uint16_t>(clampedParam(0, 0xFFFF));
        m_formatDirty = true;
        break;
    case Word::Background:
        flush();
        g.background = static_cast<uint16_t>(clampedParam(0, 0xFFFF));
        m_formatDirty = true;
        break;
    case Word::Plain:
        flush();
        g.bold = g.italic = g.underline = g.strike = g.hidden = g.caps = false;
        g.position = VerticalPosition::Normal;
        g.font = m_defaultFont;
        g.halfPoints = 0;
        g.textColour = g.background = 0;
        m_formatDirty = true;
        break;
    case Word::Pard:
        g.para = ParagraphFormat{};
        break;
    case Word::Unicode: {
        long v = clampedParam(-32768, 65535);
        addUnit(static_cast<char16_t>(v < 0 ? v + 65536 : v));
        m_unicodeSkipLeft = g.unicodeSkip;
        break;
    }
    case Word::UnicodeSkip:
        g.unicodeSkip = static_cast<uint16_t>(clampedParam(0, 16));
        break;
    case Word::Bin:
        break; // the main loop skips the binary bytes
    case Word::AnsiCpg:
        m_docCodePage = static_cast<int>(clampedParam(0, 65535));
        if (m_docCodePage <= 0)
            m_docCodePage = 1252;
        break;
    case Word::Ansi:
        m_docCodePage = 1252;
        break;
    case Word::Mac:
        m_docCodePage = 10000;
        break;
    case Word::Pc:
        m_docCodePage = 437;
        break;
    case Word::Pca:
        m_docCodePage = 850;
        break;
    case Word::DefaultFont:
        m_defaultFont = static_cast<int>(clampedParam(0, 1 << 20));
        if (g.font < 0)
            g.font = m_defaultFont;
        m_formatDirty = true;
        break;
    case Word::FontCharset:
        flush();
        if (dest == Dest::FontTable)
            m_entryCodePage = codePageOfCharset(static_cast<int>(clampedParam(0, 255)));
        break;
    case Word::FontCodePage:
        flush();
        if (dest == Dest::FontTable && hasParam && param > 0 && param < 65536)
            m_entryCodePage = static_cast<int>(param);
        break;
    case Word::Red:
        m_red = static_cast<int>(clampedParam(0, 255));
        break;
    case Word::Green:
        m_green = static_cast<int>(clampedParam(0, 255));
        break;
    case Word::Blue:
        m_blue = static_cast<int>(clampedParam(0, 255));
        break;
    case Word::FontTable:
        changeDestination(Dest::FontTable);
        break;
    case Word::ColourTable:
        changeDestination(Dest::ColourTable);
        m_colours.clear();
        m_red = m_green = m_blue = -1;
        break;
    case Word::ListText:
        changeDestination(dest == Dest::Text ? Dest::ListText : Dest::Skip);
        break;
    case Word::Picture:
        changeDestination(dest == Dest::Text ? Dest::Picture : Dest::Skip);
        break;
    case Word::InkObject:
        changeDestination(dest == Dest::Text ? Dest::InkObject : Dest::Skip);
        break;
    case Word::SkipDest:
        if (dest != Dest::FontTable || first)
            changeDestination(Dest::Skip);
        break;
    case Word::Transparent:
        break;
    case Word::UnicodePair:
        g.uprPending = true;
        break;
    }
}

Result<RichText, RtfError> Parser::run()
{
    // A byte-order mark, as editors that save in UTF-8 put it before the document.
    size_t start = m_in.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < m_in.size() &&
           (m_in[start] == ' ' || m_in[start] == '\r' || m_in[start] == '\n' || m_in[start] == '\t'))
        ++start;
    if (m_in.substr(start, 5) != "{\\rtf")
        return Result<RichText, RtfError>::failure(RtfError::NotRtf);
    m_groups.reserve(64);
    m_groups.push_back(Group{});
    m_groups.back().dest = Dest::Skip; // nothing outside the document's group
    m_pos = start;
    const size_t n = m_in.size();
    while (m_pos < n) {
        char c = m_in[m_pos];
        if (c == '{') {
            if (m_groups.size() > RtfReader::kMaxDepth)
                return Result<RichText, RtfError>::failure(RtfError::TooDeep);
            openGroup();
            if (m_groups.size() == 2)
                m_groups.back().dest = Dest::Text;
            ++m_pos;
            continue;
        }
        if (c == '}') {
            closeGroup();
            ++m_pos;
            if (m_groups.size() <= 1)
                break; // the document's group is closed: the rest is not part of it
            continue;
        }
        if (c == '\\') {
            ++m_pos;
            if (m_pos >= n)
                break;
            char d = m_in[m_pos];
            if (isLetter(d)) {
                size_t nameStart = m_pos;
                while (m_pos < n && isLetter(m_in[m_pos]))
                    ++m_pos;
                std::string_view name = m_in.substr(nameStart, std::min<size_t>(m_pos - nameStart, 32));
                bool hasParam = false;
                bool negative = false;
                long param = 0;
                if (m_pos < n && m_in[m_pos] == '-' && m_pos + 1 < n && isDigit(m_in[m_pos + 1])) {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < n && isDigit(m_in[m_pos])) {
                    hasParam = true;
                    if (param < 100000000L)
                        param = param * 10 + (m_in[m_pos] - '0');
                    ++m_pos;
                }
                if (negative)
                    param = -param;
                if (m_pos < n && m_in[m_pos] == ' ')
                    ++m_pos;
                if (name == "bin") {
                    // Binary data: its bytes are not RTF, whatever they look like.
                    flush();
                    size_t count = hasParam && param > 0 ? static_cast<size_t>(param) : 0;
                    m_pos += std::min(count, n - m_pos);
                    continue;
                }
                if (m_unicodeSkipLeft > 0) {
                    --m_unicodeSkipLeft;
                    continue;
                }
                controlWord(name, hasParam, param);
                continue;
            }
            if (d == '\'') {
                int hi = m_pos + 1 < n ? hexValue(m_in[m_pos + 1]) : -1;
                int lo = m_pos + 2 < n ? hexValue(m_in[m_pos + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    ++m_pos; // malformed: drop the symbol
                    continue;
                }
                m_pos += 3;
                m_firstWordOfGroup = false;
                addByte(static_cast<char>(hi * 16 + lo));
                continue;
            }
            ++m_pos;
            if (d != '*')
                m_firstWordOfGroup = false;
            if (m_unicodeSkipLeft > 0 && d != '*') {
                --m_unicodeSkipLeft;
                continue;
            }
            controlSymbol(d);
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        m_firstWordOfGroup = false;
        Dest dest = top().dest;
        if (dest == Dest::InkObject) {
            int v = hexValue(c);
            if (v >= 0) {
                if (m_hexHigh < 0) {
                    m_hexHigh = v;
                } else {
                    m_hex.push_back(static_cast<char>(m_hexHigh * 16 + v));
                    m_hexHigh = -1;
                }
            }
            ++m_pos;
            continue;
        }
        if (dest == Dest::ColourTable) {
            if (c == ';')
                commitColourEntry();
            ++m_pos;
            continue;
        }
        if (c == '\t') {
            ++m_pos;
            if (m_unicodeSkipLeft > 0) {
                --m_unicodeSkipLeft;
                continue;
            }
            if (dest != Dest::ListText)
                addUnit(u'\t');
            continue;
        }
        if (m_unicodeSkipLeft > 0) {
            addByte(c);
            ++m_pos;
            continue;
        }
        // A stretch of plain text goes in at once.
        size_t end = m_pos + 1;
        while (end < n && isPlainByte(m_in[end]))
            ++end;
        if (collectsText(dest)) {
            for (size_t i = m_pos; i < end; ++i)
                if (static_cast<unsigned char>(m_in[i]) >= 0x20) // stray control characters are dropped
                    m_bytes.push_back(m_in[i]);
        }
        m_pos = end;
    }
    // Truncated input: close what is open, dropping objects whose group never ended.
    while (m_groups.size() > 1) {
        if (top().dest == Dest::Picture || top().dest == Dest::InkObject)
            top().dest = Dest::Skip;
        closeGroup();
    }
    flush();
    return std::move(m_doc);
}

} // namespace

Result<RichText, RtfError> RtfReader::read(std::string_view rtf)
{
    return Parser(rtf).run();
}

Result<Text, RtfError> RtfReader::plainText(std::string_view rtf)
{
    auto doc = read(rtf);
    if (!doc)
        return Result<Text, RtfError>::failure(doc.error());
    return doc->plainText();
}

RtfPicture RtfReader::readPicture(std::string_view group)
{
    RtfPicture picture;
    int depth = 0;
    int pendingNibble = -1;
    for (size_t i = 0; i < group.size(); ++i) {
        const char c = group[i];
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        if (c == '\\') {
            size_t j = i + 1;
            while (j < group.size() && isLetter(group[j]))
                ++j;
            const std::string_view word = group.substr(i + 1, j - i - 1);
            size_t k = j;
            const bool negative = k < group.size() && group[k] == '-';
            if (negative)
                ++k;
            long value = 0;
            for (; k < group.size() && isDigit(group[k]); ++k)
                value = value < 100000000 ? value * 10 + (group[k] - '0') : value;
            if (negative)
                value = -value;
            if (k < group.size() && group[k] == ' ')
                ++k;
            if (word == "pngblip")
                picture.format = RtfPicture::Format::Png;
            else if (word == "jpegblip")
                picture.format = RtfPicture::Format::Jpeg;
            else if (word == "picwgoal")
                picture.goalWidth = value;
            else if (word == "pichgoal")
                picture.goalHeight = value;
            else if (word == "bin" && value > 0) {
                const size_t n = std::min(size_t(value), group.size() - k);
                picture.data.append(group.substr(k, n));
                k += n;
            }
            i = k - 1;
            continue;
        }
        const int nibble = hexValue(c);
        if (nibble < 0)
            continue;
        if (pendingNibble < 0) {
            pendingNibble = nibble;
        } else {
            picture.data += char(pendingNibble << 4 | nibble);
            pendingNibble = -1;
        }
    }
    return picture;
}

} // namespace lumarind
