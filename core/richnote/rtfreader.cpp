/*
 * Converts RTF text into a RichText document in one pass over the input. run() scans the input
 * byte by byte and keeps a stack of Group states: each "{" copies the parent's character,
 * paragraph and destination state, and each "}" pops it, so formatting set inside a group ends
 * with it. Control words are looked up in a static table whose handlers change the top group,
 * switch the destination, or add to the document. Text bytes gather in m_bytes and flush() decodes
 * them with the code page of the current font or of the document, so every step that changes
 * formatting, font or destination flushes first. Closing a group finishes what it gathered: font
 * and colour entries, styles, fields, links, bookmarks, footnotes, list markers, pictures and ink
 * objects; RtfReader::read then drops list tables and stylesheets that the writer would produce
 * again.
 */
#include "core/richnote/rtfreader.h"

#include "core/platform/codepage.h"
#include "core/richnote/rtfwriter.h"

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
    // Bytes and words are still scanned but nothing is kept; openGroup copies this destination to
    // every child, so all that a skipped group holds is dropped with it.
    Skip,
    // Each entry ends at ";", where flush() or closeGroup commits it to m_fonts.
    FontTable,
    ColourTable,
    ListText,
    // The whole group, braces included, is stored as written when it closes, and its inner groups
    // are skipped.
    Picture,
    // The hex digits of the group are turned into bytes in m_hex by run(), not decoded as text.
    InkObject,
    FieldInstruction,
    Footnote,
    Stylesheet,    // paragraph styles: their formatting and names
    BookmarkStart, // a bookmark's name
    BookmarkEnd,
    Kept // a group the document keeps as it came (the list tables)
};

// Maps an \fcharset number to a code page number. The result 0 means the font takes the document's
// code page (charset 1 and any unlisted charset). The result -1 (charset 2) is the symbol case
// that flush() maps into private-use characters instead of decoding.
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

// One font table entry, kept in m_fonts under its \f number and filled by commitFontEntry().
struct FontInfo {
    Text face;
    int codePage = 0; // 0 = document's
    FontFamily family = FontFamily::Unknown;
    FontPitch pitch = FontPitch::Default;
};

// The state of one brace group; openGroup copies the parent's, so a change made inside a group is
// undone when it closes.
struct Group {
    bool bold = false, italic = false, underline = false, strike = false, hidden = false, caps = false,
         smallCaps = false;
    VerticalPosition position = VerticalPosition::Normal;
    // Set by \fldrslt from pendingLink; currentFormat() turns it into the run's link target.
    int link = -1;        // index in Parser::m_links of the hyperlink the text belongs to
    int pendingLink = -1; // in a field: the hyperlink its instruction named, for its result
    ParagraphFormat para;
    bool uprPending = false; // \upr: the next child group holds the ANSI duplicate
    // Stays -1 until \f or \deff sets it; a number with no m_fonts entry gives no face and leaves
    // the document's code page in effect.
    int font = -1;
    // 0 after \plain or when no \fs was given; \fs clamps it to 3276.
    uint16_t halfPoints = 0;
    // Indices into m_colours; currentFormat() gives no colour for 0 or for an index past the
    // table.
    uint16_t textColour = 0, background = 0;
    uint16_t unicodeSkip = 1;
    Dest dest = Dest::Text;
    // Lets closeGroup cut out the group's whole text, from this "{" to its "}", for kept groups.
    size_t start = 0; // offset of the group's "{"
    // A field group (\field): where its result starts in the document.
    bool field = false;
    bool fieldParagraphOpen = false;
    // endField compares these with the document at the field's end to find the runs of its result.
    size_t fieldParagraph = 0; // paragraphs of the document when the field began
    size_t fieldRuns = 0;      // runs of the open paragraph then
    size_t fieldRunLength = 0; // characters of its last run then
};

// ASCII letters only: control words are made of these, whatever the locale.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Returns -1 for any other character; callers use that to drop a malformed \'hh or to skip non-hex
// bytes in picture and ink data.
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
    // Picture, InkObject, ColourTable, Kept and Skip are absent: their plain bytes are dropped or
    // handled by run() directly.
    return d == Dest::Text || d == Dest::ListText || d == Dest::FontTable || d == Dest::FieldInstruction ||
           d == Dest::Footnote || d == Dest::Stylesheet || d == Dest::BookmarkStart || d == Dest::BookmarkEnd;
}

// Plain bytes of text: everything but the characters RTF gives a meaning.
bool isPlainByte(char c)
{
    // A tab is excluded so run() turns it into a tab unit on its own, and CR and LF are excluded
    // because RTF ignores them in text.
    return c != '\\' && c != '{' && c != '}' && c != '\r' && c != '\n' && c != '\t';
}

class Parser;

// The number after a control word.
struct Param {
    bool given = false;
    long value = 0;
    // Toggles are on without a number and with any number but 0.
    bool on() const { return !(given && value == 0); }
    // A missing number counts as 0: "\fs" gives 0, "\fs99999" clamped to (0, 3276) gives 3276.
    long clamped(long lo, long hi) const { return std::clamp(given ? value : 0L, lo, hi); }
};

// What a control word does: its handler and what the handler works on. Words not in the
// table are skipped.
struct WordInfo {
    // The handler receives its own entry, so one handler serves every word that differs only in
    // value or member.
    void (*handle)(Parser &, const WordInfo &, Param) = nullptr;
    int value = 0;                                  // a character, alignment, family, destination...
    bool Group::*flag = nullptr;                    // a toggle of the group's character format
    int32_t ParagraphFormat::*number = nullptr;     // a distance or number of the paragraph
    bool ParagraphFormat::*paragraphFlag = nullptr; // a switch of the paragraph
    // Only such words may open a group after "\*"; any other word there makes controlWord skip the
    // group.
    bool destination = false;                       // may follow "\*" as the name of a destination
};

using WordTable = std::unordered_map<std::string_view, WordInfo>;

// Holds all state of one parse; run() is meant to be called once on a fresh Parser, since the
// stacks and buffers are not reset.
class Parser {
public:
    explicit Parser(std::string_view rtf) : m_in(rtf) {}

    Result<RichText, RtfError> run();

private:
    static const WordTable &words();
    // run() keeps a base Skip group at the bottom of the stack and never pops it, so there is
    // always a group here.
    Group &top() { return m_groups.back(); }
    void setFlag(bool &flag, bool on);
    void setPosition(VerticalPosition position);
    void setDocumentCodePage(int codePage);
    void startField();
    void endField(const Group &field);
    void commitStyle(const Group &entry);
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
    // Index of the byte being read; closeGroup uses it as the position of the closing "}".
    size_t m_pos = 0;
    std::vector<Group> m_groups;
    RichText m_doc;
    bool m_paragraphOpen = false;
    // Cleared by each control word, so it only marks the word that directly follows.
    bool m_ignorable = false; // "\*" just seen
    bool m_firstWordOfGroup = false;
    size_t m_unicodeSkipLeft = 0;
    std::string m_bytes; // undecoded text bytes of the current destination
    // 1252 unless \ansicpg, \mac, \pc or \pca set it; the number of a code page for codePage().
    int m_docCodePage = 1252;
    // The \deff font, which \plain restores.
    int m_defaultFont = -1;
    std::unordered_map<int, FontInfo> m_fonts;
    // A null entry marks a code page that could not be opened, so it is not tried again.
    std::map<int, std::unique_ptr<CodePage>> m_codePages;
    bool m_pageBreakPending = false; // \page: the next paragraph starts a page
    std::vector<int32_t> m_rowEdges; // \cellx of the row being read
    std::vector<Text> m_links;       // hyperlink targets, referred to by Group::link
    Text m_fieldInstruction;
    // Kept only until the enclosing field's group closes, where endField stores it in a Field run.
    std::string m_instructionGroup; // the last field instruction as written, for fields kept whole
    Text m_footnote;
    Text m_styleName;     // name of the stylesheet entry being read
    Text m_bookmark;      // name of the bookmark being read
    int32_t m_rowGap = 0; // \trgaph of the row being read
    // Copied from m_firstWordOfGroup by controlWord before that flag is cleared.
    bool m_first = false; // the control word being handled is the first of its group
    // Font table entry being read.
    int m_entryFont = -1;
    // From \fcharset or \cpg; 0 means the document's code page.
    int m_entryCodePage = 0;
    FontFamily m_entryFamily = FontFamily::Unknown;
    FontPitch m_entryPitch = FontPitch::Default;
    std::string m_entryName; // bytes of the name not yet decoded
    Text m_entryFace;        // the name decoded so far (bytes before a \uN character)
    // Colour table being read.
    std::vector<std::optional<RgbColour>> m_colours;
    // -1 means the component was not given in the current entry.
    int m_red = -1, m_green = -1, m_blue = -1;
    // Current list text, picture and ink object collection.
    Text m_listText;
    std::string m_hex;
    // The first hex digit of a byte not yet complete, or -1.
    int m_hexHigh = -1;
    // Cached format of the last flush, rebuilt only when the group's formatting changed.
    CharFormat m_format;
    // Every change to group formatting, the font table or the group stack sets this.
    bool m_formatDirty = true;
};

// Opens each code page at most once and caches it. The three numbers with names get them; any
// other is looked up by its number as text.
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
    // Falls back to 1252; the recursion ends there, so null comes back only when 1252 itself
    // cannot be opened, and flush() then gives no text for non-ASCII bytes.
    return number == 1252 ? nullptr : codePage(1252);
}

// A face name is written in its own entry's code page, so the font table uses the entry's
// \fcharset or \cpg. Elsewhere the current font's code page wins over the document's; the symbol
// result -1 is not 0, so it is passed on.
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

// Builds the CharFormat given to appendText from the top group, the font table, the links and the
// colour table, and rebuilds it only after m_formatDirty was set.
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
    f.smallCaps = g.smallCaps;
    f.position = g.position;
    // link is an index that commitFieldInstruction set from a push into m_links, so it is in
    // range.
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

// Paragraphs are made on their first content, not at \par, so the group's paragraph format at that
// moment becomes the starting format.
void Parser::openParagraph()
{
    if (m_paragraphOpen)
        return;
    Paragraph &p = m_doc.paragraphs().emplace_back();
    p.format = top().para;
    // A \page before this paragraph makes it start a page; the flag is used once.
    p.format.pageBreakBefore = p.format.pageBreakBefore || m_pageBreakPending;
    m_pageBreakPending = false;
    m_paragraphOpen = true;
}

// Flushing first puts pending text into the paragraph being ended; opening one first makes an
// empty "\par" still produce an empty paragraph.
void Parser::endParagraph()
{
    flush();
    openParagraph();
    // The paragraph's layout is the one in effect at its end.
    ParagraphFormat &format = m_doc.paragraphs().back().format;
    // Kept because the page break came from openParagraph or the earlier format, and the group's
    // current format may not have it.
    const bool pageBreak = format.pageBreakBefore;
    format = top().para;
    format.pageBreakBefore = format.pageBreakBefore || pageBreak;
    m_paragraphOpen = false;
}

// Closes a table cell. "A\par\cell": \par already ended A, so A is marked as the cell's end with
// no new paragraph. "\cell\cell": the second finds the previous paragraph already ends a cell and
// makes an empty paragraph for the empty cell.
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
    // Marked in the table even without \intbl, so the cell is written back as one.
    paragraphs.back().endsCell = true;
    paragraphs.back().format.inTable = true;
}

// Text after the last \cell is ended as one more cell first. The row's \cellx edges and \trgaph go
// onto its last paragraph; with no table paragraph before, nothing is marked.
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
    paragraphs.back().cellGap = m_rowGap;
}

// Records where the field's result will begin: the paragraph count, whether one is open, and its
// run count and last run length, which endField compares later.
void Parser::startField()
{
    flush();
    Group &g = top();
    g.field = true;
    g.pendingLink = -1;
    const auto &paragraphs = m_doc.paragraphs();
    g.fieldParagraphOpen = m_paragraphOpen;
    g.fieldParagraph = paragraphs.size();
    g.fieldRuns = m_paragraphOpen ? paragraphs.back().runs.size() : 0;
    g.fieldRunLength = g.fieldRuns > 0 ? paragraphs.back().runs.back().text.size() : 0;
    // So an instruction kept from an earlier field is not taken for this one.
    m_instructionGroup.clear();
}

// A field that is not a link (a page number, a date...) is kept whole: its instruction as it
// was written, its result as the text it shows.
void Parser::endField(const Group &field)
{
    std::string instruction = std::move(m_instructionGroup);
    m_instructionGroup.clear();
    // A link field's result is already marked by its link format; with no instruction read at this
    // level there is nothing to keep.
    if (field.pendingLink >= 0 || instruction.empty())
        return;
    auto &paragraphs = m_doc.paragraphs();
    // A result that spans paragraphs stays as the text it is.
    const size_t count = paragraphs.size();
    // The result must end where it began. A field started in open paragraph 3 (count 3) needs
    // count 3 and a still-open paragraph. One started with none open at count 3 allows nothing
    // opened (count 3) or one paragraph opened and still open (count 4).
    const bool samePlace = field.fieldParagraphOpen
                               ? m_paragraphOpen && count == field.fieldParagraph
                               : (count == field.fieldParagraph && !m_paragraphOpen) ||
                                     (count == field.fieldParagraph + 1 && m_paragraphOpen);
    if (!samePlace)
        return;
    openParagraph();
    auto &runs = paragraphs.back().runs;
    // Runs before this index were there before the field; a field that began between paragraphs
    // owns all the new paragraph's runs.
    size_t first = field.fieldParagraphOpen ? field.fieldRuns : 0;
    if (first > runs.size())
        return;
    // Example: the run before the field held "Page " (fieldRunLength 5) and now holds "Page 12";
    // "12" is cut off into its own run at first, leaving "Page ".
    if (first > 0 && runs[first - 1].kind == TextRun::Kind::Characters &&
        runs[first - 1].text.size() > field.fieldRunLength) {
        // The result went on in the run before the field: split it off.
        TextRun result = runs[first - 1];
        result.text.erase(0, field.fieldRunLength);
        runs[first - 1].text.resize(field.fieldRunLength);
        runs.insert(runs.begin() + std::ptrdiff_t(first), std::move(result));
    }
    // One run stands for the whole result: the first result run's format, all result text joined,
    // and the instruction as written.
    TextRun kept{TextRun::Kind::Field, CharFormat{}, {}, std::move(instruction)};
    for (size_t i = first; i < runs.size(); ++i) {
        if (runs[i].kind != TextRun::Kind::Characters)
            return; // a result holding objects stays as it is
        if (i == first)
            kept.format = runs[i].format;
        kept.text += runs[i].text;
    }
    // Replaces the result runs with the single kept run.
    runs.erase(runs.begin() + std::ptrdiff_t(first), runs.end());
    runs.push_back(std::move(kept));
}

// Called when an entry group inside the stylesheet closes. " Heading 1;" becomes "Heading 1"; the
// style number moves into the style's own field and its format's style is set to 0. Entries past
// 4096 are dropped.
void Parser::commitStyle(const Group &entry)
{
    TextView name = m_styleName;
    while (!name.empty() && (name.back() == u' ' || name.back() == u';'))
        name.remove_suffix(1);
    while (!name.empty() && name.front() == u' ')
        name.remove_prefix(1);
    ParagraphStyle style{entry.para.style, Text(name), entry.para};
    style.format.style = 0;
    m_styleName.clear();
    auto &styles = m_doc.format().styles;
    if (styles.size() < 4096)
        styles.push_back(std::move(style));
}

// Reads the link target from a field instruction and sets pendingLink on the field group; a field
// that is not a link gets -1.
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
        // The keyword must end there, so a longer word starting with the same letters is not a
        // link.
        isLink = isLink && (rest.size() == kHyperlink.size() || rest[kHyperlink.size()] == u' ' ||
                            rest[kHyperlink.size()] == u'"');
        if (isLink) {
            rest.remove_prefix(kHyperlink.size());
            bool skipValue = false; // the switch before takes a value that is not the target
            // Reads tokens until one becomes the target. "HYPERLINK \l "sec2"" gives "#sec2";
            // "HYPERLINK \o "tip" "page.html"" drops "tip" as the value of \o and takes
            // "page.html".
            while (target.empty()) {
                skipSpaces();
                if (rest.empty())
                    break;
                size_t end;
                TextView token;
                const bool quoted = rest.front() == u'"';
                if (quoted) {
                    // A quote that never closes takes the rest of the instruction as the token.
                    end = rest.find(u'"', 1);
                    token = rest.substr(1, end == TextView::npos ? TextView::npos : end - 1);
                    end = end == TextView::npos ? rest.size() : end + 1;
                } else {
                    // find gives npos with no space left; the min turns that into the rest of the
                    // text.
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
                    // A quoted empty token sets nothing here, so the loop goes on to the next
                    // token.
                    target = (local ? u"#" : u"") + Text(token);
                }
            }
        }
    }
    m_fieldInstruction.clear();
    // "#" alone comes from \l followed by an empty quoted name.
    if (target.empty() || target == u"#") {
        top().pendingLink = -1;
        return;
    }
    // closeGroup calls this after popping the \fldinst group, so top() is the field group, and its
    // \fldrslt child copies pendingLink when it opens.
    m_links.push_back(std::move(target));
    top().pendingLink = static_cast<int>(m_links.size() - 1);
}

// Adds the footnote as one Footnote run at the reference point. Its paragraph breaks are \v (see
// \par), and spaces and \v at both ends are trimmed.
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

// Takes one UTF-16 unit that needs no decoding. Pending bytes are flushed first so the text keeps
// its order.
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
    } else if (d == Dest::Stylesheet) {
        m_styleName.push_back(c);
    } else if (d == Dest::BookmarkStart || d == Dest::BookmarkEnd) {
        m_bookmark.push_back(c);
    } else if (d == Dest::FontTable && c >= 0x20) {
        // A face name written with \uN (names outside the document's code page).
        decodeEntryName();
        m_entryFace.push_back(c);
    }
}

// Decodes the pending bytes for the current destination and hands the text on. In the font table,
// bytes go to the entry's name, with each ";" committing an entry, so one flushed stretch may hold
// the end of one entry and the start of the next.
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
    // ASCII bytes decode to themselves in the supported code pages, so no code page is needed for
    // them.
    bool ascii = std::all_of(m_bytes.begin(), m_bytes.end(), [](char c) { return (c & 0x80) == 0; });
    int cp = currentCodePage();
    if (cp == -1) {
        // Symbol fonts: the common bullet has a real character; the rest keep their private-use
        // position, as the desktop system maps symbol fonts.
        text.reserve(m_bytes.size());
        for (char c : m_bytes) {
            auto b = static_cast<uint8_t>(c);
            // 0xB7 becomes U+2022; any other byte b becomes U+F000 + b, e.g. 0x41 gives U+F041.
            text.push_back(b == 0xB7 ? u'\u2022' : static_cast<char16_t>(0xF000 + b));
        }
    } else if (ascii) {
        text.assign(m_bytes.begin(), m_bytes.end());
    } else if (const CodePage *page = codePage(cp)) {
        text = page->decode(m_bytes);
    }
    m_bytes.clear();
    // Zeros are removed for the reason given in addUnit.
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
    } else if (d == Dest::Stylesheet) {
        m_styleName += text;
    } else if (d == Dest::BookmarkStart || d == Dest::BookmarkEnd) {
        m_bookmark += text;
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

// An entry with no \f number is dropped. A later entry with the same number replaces the earlier
// one. All entry state is reset either way, ready for the next entry.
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
        // The top group's font may be this entry, so the cached format must pick up the new face.
        m_formatDirty = true;
    }
    m_entryFont = -1;
    m_entryCodePage = 0;
    m_entryFamily = FontFamily::Unknown;
    m_entryPitch = FontPitch::Default;
    m_entryName.clear();
    m_entryFace.clear();
}

// Called at each ";" of the colour table. "\red255\green0\blue0;" gives 0xFF0000, "\red255;" gives
// the same since missing components count 0, and ";" alone gives nullopt. The table stops at
// 0x10000 entries, the range of the 16-bit \cf and \cb indices.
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

// Flushing first sends text gathered so far to the old destination, then the new destination's
// buffer is cleared.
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
    if (dest == Dest::Stylesheet)
        m_styleName.clear();
    if (dest == Dest::BookmarkStart || dest == Dest::BookmarkEnd)
        m_bookmark.clear();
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
    // Only the group that held \field gets endField when it closes, not its children.
    child.field = false;
    // The inner parts of a picture, an ink object or a kept group are kept with it, not read.
    if (child.dest == Dest::Picture || child.dest == Dest::InkObject || child.dest == Dest::Kept)
        child.dest = Dest::Skip;
    // Each entry group inside the stylesheet starts a new name.
    if (child.dest == Dest::Stylesheet)
        m_styleName.clear(); // an entry of the stylesheet
    m_groups.push_back(child);
    m_firstWordOfGroup = true;
}

// Finishes what the group gathered and restores the parent's state. Objects, bookmarks, footnotes,
// list text and field instructions are kept only when their parent reads text; nested under
// anything else they are dropped.
void Parser::closeGroup()
{
    flush();
    m_unicodeSkipLeft = 0;
    Group closing = top();
    // Covers an entry in braces whose name had no ";".
    if (closing.dest == Dest::FontTable && m_entryFont >= 0 && entryHasName())
        commitFontEntry();
    m_groups.pop_back();
    // The parent's formatting is back in effect, so the cached format is stale.
    m_formatDirty = true;
    Dest parent = m_groups.empty() ? Dest::Skip : top().dest;
    // Leaving the font table drops an entry left unfinished.
    if (closing.dest == Dest::FontTable && parent != Dest::FontTable) {
        m_entryFont = -1;
        m_entryName.clear();
        m_entryFace.clear();
    }
    // An entry inside the stylesheet becomes a style; the stylesheet group itself is stored whole
    // below.
    if (closing.dest == Dest::Stylesheet && parent == Dest::Stylesheet)
        commitStyle(closing);
    if (parent != Dest::Text)
        return;
    // Spans the group's "{" to its "}", which is at m_pos, hence the + 1.
    const std::string_view whole = m_in.substr(closing.start, m_pos + 1 - closing.start);
    if (closing.field && closing.dest == Dest::Text)
        endField(closing);
    switch (closing.dest) {
    case Dest::FieldInstruction:
        // Kept as written for endField of the enclosing field; the instruction's text is parsed
        // for a link target.
        m_instructionGroup = whole;
        commitFieldInstruction();
        break;
    case Dest::Stylesheet:
        m_doc.format().stylesheet = whole;
        break;
    case Dest::Kept:
        m_doc.format().listTables += whole;
        break;
    case Dest::BookmarkStart:
    case Dest::BookmarkEnd: {
        TextView name = m_bookmark;
        while (!name.empty() && name.back() == u' ')
            name.remove_suffix(1);
        while (!name.empty() && name.front() == u' ')
            name.remove_prefix(1);
        if (!name.empty()) {
            openParagraph();
            m_doc.paragraphs().back().runs.push_back(TextRun{closing.dest == Dest::BookmarkStart
                                                                 ? TextRun::Kind::BookmarkStart
                                                                 : TextRun::Kind::BookmarkEnd,
                                                             CharFormat{},
                                                             Text(name),
                                                             {}});
        }
        m_bookmark.clear();
        break;
    }
    case Dest::Footnote:
        commitFootnote();
        break;
    case Dest::ListText: {
        // The model keeps no font for the marker: a symbol font's marker is kept as what it shows.
        openParagraph();
        auto font = m_fonts.find(closing.font);
        // shownText is given the marker and the font's face, so a marker in a symbol font is kept
        // as the characters it shows.
        m_doc.paragraphs().back().listText +=
            font == m_fonts.end() ? m_listText : RichText::shownText(m_listText, font->second.face);
        m_listText.clear();
        break;
    }
    case Dest::Picture:
        openParagraph();
        // The picture is kept as its whole group as written.
        m_doc.appendObject(TextRun::Kind::Picture, std::string(whole), CharFormat{});
        break;
    case Dest::InkObject:
        openParagraph();
        m_doc.appendObject(TextRun::Kind::InkObject, std::move(m_hex), CharFormat{});
        // Cleared after the move so the next ink object starts empty.
        m_hex.clear();
        break;
    default:
        break;
    }
}

// Handles a backslash followed by a non-letter.
void Parser::controlSymbol(char c)
{
    switch (c) {
    // Escaped braces and backslash are literal text bytes.
    case '\\':
    case '{':
    case '}':
        addByte(c);
        return;
    case '*':
        m_ignorable = true;
        return;
    // A backslash before a line break ends a paragraph like \par, but only in the document's text.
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

// Builds the control word table on first call and returns the same table after. Handlers are
// capture-free lambdas converted to function pointers.
const WordTable &Parser::words()
{
    using P = Parser;
    using W = const WordInfo &;
    static const WordTable table = [] {
        // Handlers shared by words that differ only in the data they work on.
        auto toggle = [](P &p, W w, Param a) { p.setFlag(p.top().*w.flag, a.on()); };
        auto character = [](P &p, W w, Param) { p.addUnit(char16_t(w.value)); };
        auto paragraphNumber = [](P &p, W w, Param a) {
            // Distances and numbers are kept within ±2^24 so they fit int32_t with room to spare.
            p.top().para.*w.number = int32_t(a.clamped(-(1L << 24), 1L << 24));
        };
        auto paragraphFlag = [](P &p, W w, Param a) { p.top().para.*w.paragraphFlag = a.on(); };
        auto align = [](P &p, W w, Param) { p.top().para.alignment = Alignment(w.value); };
        auto position = [](P &p, W w, Param a) {
            p.setPosition(a.on() ? VerticalPosition(w.value) : VerticalPosition::Normal);
        };
        auto family = [](P &p, W w, Param) {
            if (p.top().dest == Dest::FontTable)
                p.m_entryFamily = FontFamily(w.value);
        };
        auto documentCodePage = [](P &p, W w, Param) { p.setDocumentCodePage(w.value); };
        // A destination read only within the document's text.
        auto textDestination = [](P &p, W w, Param) {
            // Outside the document's text, e.g. inside a skipped or font table group, the group is
            // skipped instead.
            p.changeDestination(p.top().dest == Dest::Text ? Dest(w.value) : Dest::Skip);
        };
        auto skipDestination = [](P &p, W, Param) {
            // In the font table such a word changes the destination only as the first word of its
            // group, so one found in the middle of an entry does not make the rest of the table
            // skipped.
            if (p.top().dest != Dest::FontTable || p.m_first)
                p.changeDestination(Dest::Skip);
        };
        auto transparent = [](P &, W, Param) {};
        auto colour = [](P &p, W w, Param a) {
            int &component = w.value == 0 ? p.m_red : w.value == 1 ? p.m_green : p.m_blue;
            component = int(a.clamped(0, 255));
        };
        // Character, section and table styles are left out of the stylesheet; outside it these
        // words do nothing.
        auto styleOnly = [](P &p, W, Param) { // character, section and table styles
            if (p.top().dest == Dest::Stylesheet)
                p.changeDestination(Dest::Skip);
        };

        // The builders fill WordInfo in member order: handler, value, flag, number, paragraph
        // flag, destination.
        auto flag = [&](bool Group::*member) { return WordInfo{toggle, 0, member}; };
        auto number = [&](int32_t ParagraphFormat::*member) {
            return WordInfo{paragraphNumber, 0, nullptr, member};
        };
        auto paragraph = [&](bool ParagraphFormat::*member) {
            return WordInfo{paragraphFlag, 0, nullptr, nullptr, member};
        };
        auto destination = [](void (*handle)(P &, W, Param), Dest dest) {
            return WordInfo{handle, int(dest), nullptr, nullptr, nullptr, true};
        };
        WordTable t{
            {"b", flag(&Group::bold)},
            {"i", flag(&Group::italic)},
            {"ul", flag(&Group::underline)},
            {"strike", flag(&Group::strike)},
            {"striked", flag(&Group::strike)},
            {"v", flag(&Group::hidden)},
            {"caps", flag(&Group::caps)},
            {"scaps", flag(&Group::smallCaps)},
            {"ulnone", {[](P &p, W, Param) { p.setFlag(p.top().underline, false); }}},
            {"super", {position, int(VerticalPosition::Superscript)}},
            {"sub", {position, int(VerticalPosition::Subscript)}},
            {"nosupersub", {position, int(VerticalPosition::Normal)}},

            {"li", number(&ParagraphFormat::leftIndent)},
            {"lin", number(&ParagraphFormat::leftIndent)},
            {"ri", number(&ParagraphFormat::rightIndent)},
            {"rin", number(&ParagraphFormat::rightIndent)},
            {"fi", number(&ParagraphFormat::firstLineIndent)},
            {"sb", number(&ParagraphFormat::spaceBefore)},
            {"sa", number(&ParagraphFormat::spaceAfter)},
            {"sl", number(&ParagraphFormat::lineSpacing)},
            {"s", number(&ParagraphFormat::style)},
            {"ls", number(&ParagraphFormat::listId)},
            {"ilvl", {[](P &p, W, Param a) { p.top().para.listLevel = int32_t(a.clamped(0, 8)); }}},
            {"slmult", paragraph(&ParagraphFormat::lineSpacingMultiple)},
            {"keepn", paragraph(&ParagraphFormat::keepWithNext)},
            {"keep", paragraph(&ParagraphFormat::keepTogether)},
            {"pagebb", paragraph(&ParagraphFormat::pageBreakBefore)},
            {"intbl", paragraph(&ParagraphFormat::inTable)},
            {"ql", {align, int(Alignment::Left)}},
            {"qc", {align, int(Alignment::Centre)}},
            {"qr", {align, int(Alignment::Right)}},
            {"qj", {align, int(Alignment::Justified)}},
            {"qd", {align, int(Alignment::Justified)}},
            {"pard", {[](P &p, W, Param) { p.top().para = ParagraphFormat{}; }}},

            {"emdash", {character, u'\u2014'}},
            {"endash", {character, u'\u2013'}},
            {"emspace", {character, u'\u2003'}},
            {"enspace", {character, u'\u2002'}},
            {"qmspace", {character, u'\u2005'}},
            {"bullet", {character, u'\u2022'}},
            {"lquote", {character, u'\u2018'}},
            {"rquote", {character, u'\u2019'}},
            {"ldblquote", {character, u'\u201C'}},
            {"rdblquote", {character, u'\u201D'}},
            {"zwj", {character, u'\u200D'}},
            {"zwnj", {character, u'\u200C'}},
            {"line", {character, u'\v'}},
            {"tab", {[](P &p, W, Param) {
                 if (p.top().dest != Dest::ListText) // a list marker's tab is implied
                     p.addUnit(u'\t');
             }}},
            {"u", {[](P &p, W, Param a) {
                 long v = a.clamped(-32768, 65535);
                 p.addUnit(static_cast<char16_t>(v < 0 ? v + 65536 : v));
                 // Set after the unit is added, so the skip counts only what follows the word.
                 p.m_unicodeSkipLeft = p.top().unicodeSkip;
             }}},
            {"uc", {[](P &p, W, Param a) { p.top().unicodeSkip = uint16_t(a.clamped(0, 16)); }}},
            {"bin", {transparent}}, // the main loop skips the binary bytes
            {"upr", {[](P &p, W, Param) { p.top().uprPending = true; }}},

            {"par", {[](P &p, W, Param) {
                 // Inside a footnote a paragraph break becomes \v, since the footnote is kept as
                 // one run.
                 if (p.top().dest == Dest::Text) {
                     p.endParagraph();
                 } else if (p.top().dest == Dest::Footnote) {
                     p.flush();
                     p.m_footnote.push_back(u'\v');
                 }
             }}},
            {"page", {[](P &p, W, Param) {
                 if (p.top().dest == Dest::Text) {
                     p.endParagraph();
                     // Set after ending the paragraph, so the break goes before the next
                     // paragraph.
                     p.m_pageBreakPending = true;
                 }
             }}},
            {"cell", {[](P &p, W, Param) {
                 if (p.top().dest == Dest::Text)
                     p.endCell();
             }}},
            {"row", {[](P &p, W, Param) {
                 if (p.top().dest == Dest::Text)
                     p.endRow();
             }}},
            {"trowd", {[](P &p, W, Param) {
                 // Each row definition starts with no cell edges and no gap.
                 p.m_rowEdges.clear();
                 p.m_rowGap = 0;
             }}},
            {"cellx", {[](P &p, W, Param a) {
                 if (p.m_rowEdges.size() < 256) // far more cells than a row can hold
                     p.m_rowEdges.push_back(int32_t(a.clamped(-(1L << 24), 1L << 24)));
             }}},
            {"trgaph", {[](P &p, W, Param a) { p.m_rowGap = int32_t(a.clamped(0, 1L << 24)); }}},

            {"f", {[](P &p, W, Param a) {
                 // Flushing first decodes earlier bytes with the old font's code page.
                 p.flush();
                 const int font = int(a.clamped(0, 1 << 20));
                 if (p.top().dest != Dest::FontTable) {
                     p.top().font = font;
                     p.m_formatDirty = true;
                     return;
                 }
                 // Entries without braces: the previous name, up to its ";", is still pending.
                 if (p.m_entryFont >= 0 && p.entryHasName())
                     p.commitFontEntry();
                 p.m_entryFont = font;
                 p.m_entryCodePage = 0;
                 p.m_entryFamily = FontFamily::Unknown;
                 p.m_entryPitch = FontPitch::Default;
                 p.m_entryName.clear();
                 p.m_entryFace.clear();
             }}},
            {"fs", {[](P &p, W, Param a) {
                 p.flush();
                 // 3276 half-points is the highest size accepted; a larger \fs gives 3276.
                 p.top().halfPoints = uint16_t(a.clamped(0, 3276));
                 p.m_formatDirty = true;
             }}},
            {"cf", {[](P &p, W, Param a) {
                 p.flush();
                 p.top().textColour = uint16_t(a.clamped(0, 0xFFFF));
                 p.m_formatDirty = true;
             }}},
            {"cb", {[](P &p, W, Param a) {
                 p.flush();
                 p.top().background = uint16_t(a.clamped(0, 0xFFFF));
                 p.m_formatDirty = true;
             }}},
            {"plain", {[](P &p, W, Param) {
                 // Resets the character format to the defaults with the \deff font; the paragraph
                 // format stays.
                 p.flush();
                 Group &g = p.top();
                 g.bold = g.italic = g.underline = g.strike = g.hidden = g.caps = g.smallCaps = false;
                 g.position = VerticalPosition::Normal;
                 g.font = p.m_defaultFont;
                 g.halfPoints = 0;
                 g.textColour = g.background = 0;
                 p.m_formatDirty = true;
             }}},
            {"deff", {[](P &p, W, Param a) {
                 // Also gives the font to a group that has none yet, so text without \f uses the
                 // default font.
                 p.m_defaultFont = int(a.clamped(0, 1 << 20));
                 if (p.top().font < 0)
                     p.top().font = p.m_defaultFont;
                 p.m_formatDirty = true;
             }}},
            {"fcharset", {[](P &p, W, Param a) {
                 p.flush();
                 if (p.top().dest == Dest::FontTable)
                     p.m_entryCodePage = codePageOfCharset(int(a.clamped(0, 255)));
             }}},
            {"cpg", {[](P &p, W, Param a) {
                 p.flush();
                 // Whichever of \fcharset and \cpg comes last in an entry decides its code page; a
                 // \cpg number out of range is ignored.
                 if (p.top().dest == Dest::FontTable && a.given && a.value > 0 && a.value < 65536)
                     p.m_entryCodePage = int(a.value);
             }}},
            {"fprq", {[](P &p, W, Param a) {
                 if (p.top().dest == Dest::FontTable)
                     p.m_entryPitch = FontPitch(a.clamped(0, 2));
             }}},
            {"fnil", {family, int(FontFamily::Unknown)}},
            {"froman", {family, int(FontFamily::Roman)}},
            {"fswiss", {family, int(FontFamily::Swiss)}},
            {"fmodern", {family, int(FontFamily::Modern)}},
            {"fscript", {family, int(FontFamily::Script)}},
            {"fdecor", {family, int(FontFamily::Decorative)}},
            {"ftech", {family, int(FontFamily::Technical)}},
            {"fbidi", {family, int(FontFamily::Bidi)}},
            {"red", {colour, 0}},
            {"green", {colour, 1}},
            {"blue", {colour, 2}},

            {"ansicpg", {[](P &p, W, Param a) {
                 // 0 becomes 1252 in setDocumentCodePage, and the document stores 1252 as 0.
                 p.setDocumentCodePage(int(a.clamped(0, 65535)));
                 p.m_doc.format().codePage = p.m_docCodePage == 1252 ? 0 : uint16_t(p.m_docCodePage);
             }}},
            {"ansi", {documentCodePage, 1252}},
            {"mac", {documentCodePage, 10000}},
            {"pc", {documentCodePage, 437}},
            {"pca", {documentCodePage, 850}},

            {"field", {[](P &p, W, Param) { p.startField(); }}},
            {"fldrslt", {[](P &p, W, Param) {
                 // The link is set on the result group, so it ends when the result closes.
                 Group &g = p.top();
                 if (g.pendingLink >= 0) {
                     p.flush();
                     g.link = g.pendingLink;
                     p.m_formatDirty = true;
                 }
             }}},
            {"fonttbl",
             destination([](P &p, W, Param) { p.changeDestination(Dest::FontTable); }, Dest::FontTable)},
            {"colortbl", destination(
                             [](P &p, W, Param) {
                                 p.changeDestination(Dest::ColourTable);
                                 // A new colour table replaces any earlier one.
                                 p.m_colours.clear();
                                 p.m_red = p.m_green = p.m_blue = -1;
                             },
                             Dest::ColourTable)},
            {"stylesheet", destination(
                               [](P &p, W, Param) {
                                   p.changeDestination(p.top().dest == Dest::Text ? Dest::Stylesheet
                                                                                  : Dest::Skip);
                                   // Entries inherit this plain format, so each style holds only
                                   // what it sets.
                                   p.top().para = ParagraphFormat{}; // styles start from a plain paragraph
                               },
                               Dest::Stylesheet)},
            {"cs", {styleOnly, 0, nullptr, nullptr, nullptr, true}},
            {"ds", {styleOnly, 0, nullptr, nullptr, nullptr, true}},
            {"ts", {styleOnly, 0, nullptr, nullptr, nullptr, true}},
            {"listtable", destination(textDestination, Dest::Kept)},
            {"listoverridetable", destination(textDestination, Dest::Kept)},
            {"fldinst", destination(textDestination, Dest::FieldInstruction)},
            {"footnote", destination(textDestination, Dest::Footnote)},
            {"pntext", destination(textDestination, Dest::ListText)},
            {"listtext", destination(textDestination, Dest::ListText)},
            {"pict", destination(textDestination, Dest::Picture)},
            {"lrinkobject", destination(textDestination, Dest::InkObject)},
            {"bkmkstart", destination(textDestination, Dest::BookmarkStart)},
            {"bkmkend", destination(textDestination, Dest::BookmarkEnd)},
            // Groups whose content is read as if the group were not there.
            {"shppict", destination(transparent, Dest::Text)},
            {"object", destination(transparent, Dest::Text)},
            {"result", destination(transparent, Dest::Text)},
            {"ud", destination(transparent, Dest::Text)},
            {"shprslt", destination(transparent, Dest::Text)},
        };
        // Aliases copy the entries: \sect acts as \par, \nestcell as \cell and \highlight as \cb.
        t.emplace("sect", t.at("par"));
        t.emplace("nestcell", t.at("cell"));
        t.emplace("highlight", t.at("cb"));
        // Destinations whose content is never text of the document, even without \*.
        for (std::string_view name : {"info",         "header",     "headerl",    "headerr",
                                      "headerf",      "footer",     "footerl",    "footerr",
                                      "footerf",      "annotation", "atnid",      "atnauthor",
                                      "filetbl",      "revtbl",     "rsidtbl",    "xe",
                                      "tc",           "template",   "nonshppict", "pn",
                                      "pnseclvl",     "private",    "objdata",    "objclass",
                                      "objname",      "datafield",  "themedata",  "colorschememapping",
                                      "latentstyles", "pgdsctbl",   "generator",  "shpinst",
                                      "sp",           "sn",         "sv",         "author",
                                      "operator",     "title",      "subject",    "keywords",
                                      "comment",      "doccomm",    "buptim",     "creatim",
                                      "revtim",       "printim",    "fchars",     "lchars",
                                      "pgptbl",       "txe",        "rxe",        "xmlnstbl",
                                      "mmathPr",      "falt",       "panose",     "fname",
                                      "ftnsep",       "ftnsepc",    "ftncn",      "aftnsep",
                                      "aftnsepc",     "aftncn"})
            t.emplace(name, destination(skipDestination, Dest::Skip));
        return t;
    }();
    return table;
}

void Parser::setFlag(bool &flag, bool on)
{
    flush();
    flag = on;
    m_formatDirty = true;
}

void Parser::setPosition(VerticalPosition position)
{
    flush();
    top().position = position;
    m_formatDirty = true;
}

void Parser::setDocumentCodePage(int codePage)
{
    // 0 or a negative number gives 1252.
    m_docCodePage = codePage > 0 ? codePage : 1252;
}

// Looks up a control word and runs its handler. A word after "\*" that opens its group must be a
// known destination; an unknown word is ignored unless it is an underline style or such a
// destination.
void Parser::controlWord(std::string_view name, bool hasParam, long param)
{
    m_first = m_firstWordOfGroup;
    const bool ignorable = m_ignorable;
    m_firstWordOfGroup = false;
    m_ignorable = false;
    const WordTable &table = words();
    auto it = table.find(name);
    if (it == table.end()) {
        // Underline styles (\uld, \ulwave...) all underline; \ulc is only the line's colour.
        if (name.size() > 2 && name.starts_with("ul") && name != "ulc")
            setFlag(top().underline, Param{hasParam, param}.on());
        // An unknown destination marked ignorable is skipped with all it holds.
        else if (ignorable && m_first)
            changeDestination(Dest::Skip);
        return;
    }
    const WordInfo &info = it->second;
    // A known word used as a destination name: not ours to read.
    if (ignorable && m_first && !info.destination) {
        changeDestination(Dest::Skip);
        return;
    }
    info.handle(*this, info, Param{hasParam, param});
}

// Checks the header, then reads each byte, brace, control word and symbol in one loop. Input that
// ends inside groups is closed as if the braces were there.
Result<RichText, RtfError> Parser::run()
{
    // A byte-order mark, as editors that save in UTF-8 put it before the document.
    size_t start = m_in.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < m_in.size() &&
           (m_in[start] == ' ' || m_in[start] == '\r' || m_in[start] == '\n' || m_in[start] == '\t'))
        ++start;
    // Input that does not begin with "{\rtf", after a byte-order mark and whitespace, is refused.
    if (m_in.substr(start, 5) != "{\\rtf")
        return Result<RichText, RtfError>::failure(RtfError::NotRtf);
    m_groups.reserve(64);
    m_groups.push_back(Group{});
    // Text outside the first group is never read: the base group skips and the document group sets
    // Text below.
    m_groups.back().dest = Dest::Skip; // nothing outside the document's group
    m_pos = start;
    const size_t n = m_in.size();
    while (m_pos < n) {
        char c = m_in[m_pos];
        if (c == '{') {
            // Refuses input nested deeper than RtfReader::kMaxDepth before the group is pushed.
            if (m_groups.size() > RtfReader::kMaxDepth)
                return Result<RichText, RtfError>::failure(RtfError::TooDeep);
            openGroup();
            // Only the first group, the document's own, reads text; after it closes the loop
            // stops.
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
                // Names longer than 32 letters are cut, so they match no entry; the letters are
                // still consumed.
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
                    // The number stops growing once it reaches 10^8, while the digits are still
                    // consumed: "\fs1234567890123" gives 123456789, which \fs then clamps to 3276.
                    if (param < 100000000L)
                        param = param * 10 + (m_in[m_pos] - '0');
                    ++m_pos;
                }
                if (negative)
                    param = -param;
                // A single space after a control word is its delimiter, not text.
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
                // Both hex digits must be present and valid.
                int hi = m_pos + 1 < n ? hexValue(m_in[m_pos + 1]) : -1;
                int lo = m_pos + 2 < n ? hexValue(m_in[m_pos + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    ++m_pos; // malformed: drop the symbol
                    continue;
                }
                m_pos += 3;
                // A \'hh byte is content, so a control word after it is not the first of its
                // group.
                m_firstWordOfGroup = false;
                addByte(static_cast<char>(hi * 16 + lo));
                continue;
            }
            ++m_pos;
            // After "\*" the next word still counts as the first, which is what controlWord checks
            // for ignorable destinations.
            if (d != '*')
                m_firstWordOfGroup = false;
            if (m_unicodeSkipLeft > 0 && d != '*') {
                --m_unicodeSkipLeft;
                continue;
            }
            controlSymbol(d);
            continue;
        }
        // Raw line breaks are not text in RTF.
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        m_firstWordOfGroup = false;
        Dest dest = top().dest;
        // Ink data is hex; anything else in it is ignored, and digits pair up across lines.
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
            // Only ";" matters in the colour table; the components come in as control words.
            if (c == ';')
                commitColourEntry();
            ++m_pos;
            continue;
        }
        // A raw tab is a tab character, except in list text, where the marker's tab is implied.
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
        // Nor is any group kept as written: it would not be whole.
        if (top().dest == Dest::Picture || top().dest == Dest::InkObject || top().dest == Dest::Kept ||
            top().dest == Dest::FieldInstruction || top().dest == Dest::Stylesheet)
            top().dest = Dest::Skip;
        // A field still open at the end is not kept whole.
        top().field = false;
        closeGroup();
    }
    // Decodes any bytes still gathered before the document is returned.
    flush();
    return std::move(m_doc);
}

} // namespace

// Parses the input, then clears kept tables that equal what RtfWriter makes from the document, so
// only tables that add something stay.
Result<RichText, RtfError> RtfReader::read(std::string_view rtf)
{
    auto doc = Parser(rtf).run();
    if (!doc)
        return doc;
    // Tables that say no more than the paragraphs and styles are made again when written.
    DocumentFormat &format = doc->format();
    // The list tables are compared with what the writer would make from these paragraphs; an equal
    // copy is dropped and made again on writing.
    if (!format.listTables.empty() && format.listTables == RtfWriter::listTables(*doc))
        format.listTables.clear();
    if (!format.stylesheet.empty() && format.stylesheet == RtfWriter::stylesheet(*doc))
        format.stylesheet.clear();
    return doc;
}

// Reads the whole document and returns its plain text, passing on any parse error.
Result<Text, RtfError> RtfReader::plainText(std::string_view rtf)
{
    auto doc = read(rtf);
    if (!doc)
        return Result<Text, RtfError>::failure(doc.error());
    return doc->plainText();
}

// Reads a picture group as written. Only words and hex digits at depth 1, the picture group's own
// level, count, so nested groups are passed over. \pngblip and \jpegblip set the format, the goal
// sizes come from \picwgoal and \pichgoal, and hex digits and \bin bytes form the data.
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
                // \bin bytes are taken as they are, cut at the end of the group.
                const size_t n = std::min(size_t(value), group.size() - k);
                picture.data.append(group.substr(k, n));
                k += n;
            }
            // The loop's increment then moves on to the byte after the word.
            i = k - 1;
            continue;
        }
        const int nibble = hexValue(c);
        if (nibble < 0)
            continue;
        if (pendingNibble < 0) {
            pendingNibble = nibble;
        } else {
            // Two nibbles make one byte; a single digit left at the end is dropped.
            picture.data += char(pendingNibble << 4 | nibble);
            pendingNibble = -1;
        }
    }
    return picture;
}

} // namespace lumarind
