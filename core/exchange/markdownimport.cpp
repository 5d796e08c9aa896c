/*
 * Reads Markdown bytes into a fresh plain-text note document. readMarkdown rejects bytes that are
 * not UTF-8 or hold a zero byte, and lines whose container prefix alone is too deep, before cmark
 * parses them. Only then does MarkdownReader walk the top-level blocks with an explicit stack.
 * List items and headings become items; headings nest by level, and lists attach to the innermost
 * open heading. Other blocks become note paragraphs of the item that owns them. An item's name is
 * read from its first paragraph: a check box prefix and trailing markers are recognised in the raw
 * source, then stripped from the parsed text. On any failure the document is reset to empty.
 */
#include "core/exchange/markdownimport.h"

#include "core/exchange/textimport.h"

#include <cmark.h>
#include <memory>
#include <optional>
#include <vector>

namespace lumarind {

namespace {

// Priority markers above this value are not recognised and stay part of the name.
constexpr uint16_t kMaxPriority = 20;
constexpr std::string_view kDueMarker = "\xF0\x9F\x93\x85"; // U+1F4C5 CALENDAR
// Separates the paragraphs that addNote appends to one note.
constexpr std::u16string_view kParagraphBreak = u"\r\n\r\n";

using NodePtr = std::unique_ptr<cmark_node, void (*)(cmark_node *)>;

OutlineImportFailure failureAt(OutlineImportError error, size_t line, size_t column, std::string detail)
{
    return OutlineImportFailure{error, line, column, std::move(detail)};
}

/// The first byte that is not UTF-8 (or a zero byte), by line and column (in characters).
std::optional<OutlineImportFailure> findBadByte(std::string_view bytes)
{
    size_t line = 1, column = 1;
    for (size_t at = 0; at < bytes.size();) {
        const char byte = bytes[at];
        const std::optional<char32_t> c = nextUtf8CodePoint(bytes, at);
        if (!c || *c == 0)
            return failureAt(OutlineImportError::Malformed, line, column,
                             c ? "the file holds a zero byte" : "the file is not UTF-8 text");
        if (byte == '\n' || (byte == '\r' && (at >= bytes.size() || bytes[at] != '\n'))) {
            ++line;
            column = 1;
        } else if (byte != '\r') {
            ++column;
        }
    }
    return std::nullopt;
}

/// A line whose container markers (indentation, ">", list bullets) alone would nest deeper than
/// an outline may: found before the parser builds that many containers.
std::optional<OutlineImportFailure> findTooDeepLine(std::string_view bytes)
{
    // Allows four marker characters per level plus some slack. Any run of the listed characters
    // counts, whether or not the parser reads it as a container. The reported column is the prefix
    // length where the limit was crossed.
    constexpr size_t kMaxPrefix = 4 * kMaxOutlineDepth + 16;
    size_t line = 1, prefix = 0;
    bool inPrefix = true, afterCr = false;
    for (char c : bytes) {
        // A CR LF pair ends one line, not two.
        const bool crLf = afterCr && c == '\n';
        afterCr = c == '\r';
        if (c == '\n' || c == '\r') {
            line += crLf ? 0 : 1;
            prefix = 0;
            inPrefix = true;
            continue;
        }
        if (!inPrefix)
            continue;
        if (c == ' ' || c == '\t' || c == '>' || c == '-' || c == '*' || c == '+') {
            if (++prefix > kMaxPrefix)
                return failureAt(OutlineImportError::TooDeep, line, prefix,
                                 "the outline is nested too deeply");
        } else {
            inPrefix = false;
        }
    }
    return std::nullopt;
}

/// Where each line starts, with CR LF, CR and LF as line ends (as the parser counts lines).
std::vector<size_t> lineStarts(std::string_view bytes)
{
    // Entry n-1 is where line n starts: "a\r\nb" gives {0,3}.
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        if (bytes[i] == '\n' || bytes[i] == '\r')
            starts.push_back(i + 1);
    }
    return starts;
}

bool isDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

unsigned numberOf(std::string_view digits)
{
    unsigned value = 0;
    for (char c : digits)
        value = value > 100000 ? value : value * 10 + unsigned(c - '0');
    return value;
}

/// The markers an item line ends with, as the export writes them.
struct Markers {
    std::optional<uint16_t> percent;
    std::optional<CalendarTime> due;
    std::optional<uint16_t> priority;
    std::optional<std::string> category;
};

std::string_view trimEnd(std::string_view text)
{
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string_view lastWord(std::string_view text)
{
    const size_t space = text.find_last_of(" \t");
    return space == std::string_view::npos ? text : text.substr(space + 1);
}

/// Takes up to limit markers from the end of text, in the order the export writes them read
/// backwards (category, priority, due date, percent); returns how many it took and leaves text
/// without them.
size_t takeMarkers(std::string_view &text, size_t limit, Markers &markers)
{
    // Example: "Call (40%) !3 #work" yields category "work", priority 3 and percent 40. It returns
    // 3 and leaves "Call".
    size_t taken = 0;
    text = trimEnd(text);
    auto take = [&](size_t length) {
        text = trimEnd(text.substr(0, text.size() - length));
        ++taken;
    };
    std::string_view word = lastWord(text);
    if (taken < limit && word.size() > 1 && word[0] == '#') {
        markers.category = std::string(word.substr(1));
        take(word.size());
        word = lastWord(text);
    }
    if (taken < limit && word.size() > 1 && word[0] == '!' && isDigits(word.substr(1))) {
        const unsigned priority = numberOf(word.substr(1));
        // An out-of-range priority stays in the text. The later checks then see the same word, so
        // nothing before it is taken either.
        if (priority >= 1 && priority <= kMaxPriority) {
            markers.priority = static_cast<uint16_t>(priority);
            take(word.size());
            word = lastWord(text);
        }
    }
    if (taken < limit && word.size() == 10 && word[4] == '-' && word[7] == '-' &&
        isDigits(word.substr(0, 4)) && isDigits(word.substr(5, 2)) && isDigits(word.substr(8, 2))) {
        // The calendar marker must come right before the date, apart from blanks. The day is only
        // checked to lie in 1..31.
        const std::string_view before = trimEnd(text.substr(0, text.size() - word.size()));
        const unsigned year = numberOf(word.substr(0, 4)), month = numberOf(word.substr(5, 2)),
                       day = numberOf(word.substr(8, 2));
        if (before.ends_with(kDueMarker) && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            markers.due = CalendarTime::fromDate(int(year), int(month), int(day));
            text = trimEnd(before.substr(0, before.size() - kDueMarker.size()));
            ++taken;
            word = lastWord(text);
        }
    }
    // The word must be "(" then digits then "%)", e.g. "(40%)"; values over 100 are left in the
    // text.
    if (taken < limit && word.size() >= 4 && word.front() == '(' && word.ends_with("%)") &&
        isDigits(word.substr(1, word.size() - 3))) {
        const unsigned percent = numberOf(word.substr(1, word.size() - 3));
        if (percent <= 100) {
            markers.percent = static_cast<uint16_t>(percent);
            take(word.size());
        }
    }
    return taken;
}

/// The text of a block's inlines: line breaks as lineBreak, paragraphs inside (a block quote's)
/// separated by an empty line.
std::string inlineText(cmark_node *block, std::string_view lineBreak)
{
    std::string out;
    cmark_iter *iter = cmark_iter_new(block);
    cmark_event_type event;
    bool paragraphSeen = false;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        cmark_node *node = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(node);
        // Each paragraph-like block after the first starts with an empty line, whatever lineBreak
        // is.
        if (event == CMARK_EVENT_ENTER && (type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING ||
                                           type == CMARK_NODE_CODE_BLOCK || type == CMARK_NODE_HTML_BLOCK)) {
            if (paragraphSeen)
                out += "\r\n\r\n";
            paragraphSeen = true;
        }
        if (event != CMARK_EVENT_ENTER)
            continue;
        // Emphasis, links and similar containers add nothing themselves; only their literal text
        // reaches the output, so the markup is dropped.
        switch (type) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            out += cmark_node_get_literal(node);
            break;
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_BLOCK: {
            // Trailing blanks of a code or HTML block are dropped. Its inner newlines become
            // lineBreak.
            std::string_view literal = trimEnd(cmark_node_get_literal(node));
            for (char c : literal) {
                if (c == '\n')
                    out += lineBreak;
                else
                    out += c;
            }
            break;
        }
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            out += lineBreak;
            break;
        default:
            break;
        }
    }
    cmark_iter_free(iter);
    return out;
}

class MarkdownReader {
public:
    MarkdownReader(std::string_view bytes, MarkdownLevels levels, NoteDocument &document)
        : m_bytes(bytes), m_levels(levels), m_document(document), m_lines(lineStarts(bytes))
    {}

    OutlineImportResult read(cmark_node *root)
    {
        m_created = CalendarTime::localNow();
        cmark_node *block = cmark_node_first_child(root);
        // Only in Lists mode does a leading level-1 heading become the list title. Otherwise it is
        // read as an item by addHeading.
        if (m_levels == MarkdownLevels::Lists && block && cmark_node_get_type(block) == CMARK_NODE_HEADING &&
            cmark_node_get_heading_level(block) == 1) {
            m_document.root().setName(fromUtf8(inlineText(block, " ")));
            block = cmark_node_next(block);
        }
        // Block containers to go through, innermost last: no recursion, however deep the lists.
        struct Frame {
            cmark_node *next;
            TreeNode *owner; // the item (or list title) that the blocks belong to; not owned
            bool itemBody;   // the blocks of a list item (its first paragraph is its name)
        };
        // A null owner means the block belongs to whatever heading is open when it is reached.
        std::vector<Frame> stack{{block, nullptr, false}};
        while (!stack.empty()) {
            Frame &top = stack.back();
            cmark_node *node = top.next;
            if (!node) {
                stack.pop_back();
                continue;
            }
            top.next = cmark_node_next(node);
            // Resolved per block, because a heading met earlier at this level changes the owner of
            // the blocks after it.
            TreeNode *owner = top.owner ? top.owner : headingOwner();
            const cmark_node_type type = cmark_node_get_type(node);
            if (type == CMARK_NODE_LIST) {
                Frame items{cmark_node_first_child(node), owner, false};
                stack.push_back(items);
            } else if (type == CMARK_NODE_ITEM) {
                NoteItem *item = addItem(*owner, node);
                if (!item)
                    return Failure(*m_failure);
                cmark_node *first = cmark_node_first_child(node);
                // The item's first paragraph is its name. Its other blocks, including nested
                // lists, go on under the item with itemBody set.
                if (first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
                    nameItem(*item, first);
                    first = cmark_node_next(first);
                }
                stack.push_back({first, item, true});
            } else if (type == CMARK_NODE_HEADING && !top.itemBody) {
                if (!addHeading(node))
                    return Failure(*m_failure);
            } else if (owner != &m_document.root() || top.itemBody) {
                addNote(*owner, node);
            }
        }
        // Items were appended without progress updates, so automatic values are computed once all
        // are in place.
        recomputeAllProgress(m_document.root());
        return m_summary;
    }

private:
    TreeNode *headingOwner()
    {
        return m_headings.empty() ? static_cast<TreeNode *>(&m_document.root()) : m_headings.back().second;
    }

    NoteItem *addItem(TreeNode &owner, cmark_node *source)
    {
        // Depth is counted from the list title: owner root gives 0, and a level-1 item's child
        // gets 1. At kMaxOutlineDepth the import fails at the block's source position.
        if (owner.depth() - m_document.root().depth() >= kMaxOutlineDepth) {
            m_failure =
                failureAt(OutlineImportError::TooDeep, size_t(cmark_node_get_start_line(source)),
                          size_t(cmark_node_get_start_column(source)), "the outline is nested too deeply");
            return nullptr;
        }
        std::unique_ptr<NoteItem> item = NoteItem::forReading();
        item->setIcon(kImportedItemIcon);
        item->attributes().created = m_created;
        // No status until nameItem finds a check box or percent marker.
        item->attributes().statusType = StatusNone;
        ++m_summary.items;
        return asItem(owner.appendLoadedChild(std::move(item)));
    }

    bool addHeading(cmark_node *heading)
    {
        const int level = cmark_node_get_heading_level(heading);
        // Closes open headings of the same or a deeper level. After #, ## and ###, a new ## closes
        // ### and ## and goes under #.
        while (!m_headings.empty() && m_headings.back().first >= level)
            m_headings.pop_back();
        NoteItem *item = addItem(*headingOwner(), heading);
        if (!item)
            return false;
        nameItem(*item, heading);
        m_headings.emplace_back(level, item);
        return true;
    }

    /// The source of a line from a column (1-based, in bytes) to another (inclusive).
    std::string_view source(int line, int from, int to) const
    {
        // Lines outside the source give an empty view. With to 0 the slice runs to the next line
        // start, line end included, which takeMarkers trims.
        if (line < 1 || size_t(line) > m_lines.size())
            return {};
        const size_t start = m_lines[size_t(line) - 1];
        const size_t end = size_t(line) < m_lines.size() ? m_lines[size_t(line)] : m_bytes.size();
        std::string_view text = m_bytes.substr(start, end - start);
        const size_t first = from > 1 ? std::min(text.size(), size_t(from) - 1) : 0;
        const size_t last = to > 0 ? std::min(text.size(), size_t(to)) : text.size();
        return first < last ? text.substr(first, last - first) : std::string_view();
    }

    // The markers are recognised in the source, where the export escapes a name's characters
    // that look like them ("\!3"), and then taken off the text the parser made of the line.
    void nameItem(NoteItem &item, cmark_node *block)
    {
        std::string text = inlineText(block, " ");
        const int startLine = cmark_node_get_start_line(block), endLine = cmark_node_get_end_line(block);
        // On a multi-line block the first slice runs to its line end, and the last slice starts at
        // column 1. Markers are looked for only on the last line.
        std::string_view firstSource = source(startLine, cmark_node_get_start_column(block),
                                              startLine == endLine ? cmark_node_get_end_column(block) : 0);
        std::string_view lastSource =
            source(endLine, startLine == endLine ? cmark_node_get_start_column(block) : 1,
                   cmark_node_get_end_column(block));
        ItemAttributes &a = item.attributes();
        std::string_view name = text;
        const bool isItemParagraph = cmark_node_get_type(block) == CMARK_NODE_PARAGRAPH;
        // Only an item's paragraph can carry a check box. Its brackets must be followed by a blank
        // or end the slice, and an escaped "\[ ]" in the source does not match.
        if (isItemParagraph &&
            (firstSource.starts_with("[ ]") || firstSource.starts_with("[x]") ||
             firstSource.starts_with("[X]")) &&
            (firstSource.size() == 3 || firstSource[3] == ' ' || firstSource[3] == '\t') &&
            name.size() >= 3) {
            a.statusType = StatusCheckBox;
            a.percentComplete = firstSource[1] == ' ' ? 0 : 100;
            name.remove_prefix(3);
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
                name.remove_prefix(1);
        }
        Markers inSource, markers;
        std::string_view sourceLine = lastSource;
        // The count from the source limits what is taken from the parsed text. For source "Ask
        // \!3" the last word starts with a backslash, so count is 0 and the name stays "Ask !3".
        const size_t count = takeMarkers(sourceLine, 4, inSource);
        takeMarkers(name, count, markers);
        // A check box takes precedence: a percent marker is then removed from the name but not
        // used.
        if (markers.percent && a.statusType != StatusCheckBox) {
            a.statusType = StatusProgressBar;
            a.percentComplete = *markers.percent;
        }
        if (markers.due)
            a.dueDate = *markers.due;
        if (markers.priority)
            a.priority = *markers.priority;
        // '-' turns back into spaces, as the export wrote them, and the category is added to the
        // document's category list.
        if (markers.category) {
            Text category = fromUtf8(*markers.category);
            for (char16_t &c : category)
                if (c == u'-')
                    c = u' ';
            a.category = category;
            m_document.addCategory(category);
        }
        item.setName(fromUtf8(name));
    }

    void addNote(TreeNode &owner, cmark_node *block)
    {
        NoteItem *item = asItem(&owner);
        // The list title takes no note, so blocks owned by it are dropped here.
        if (!item)
            return;
        const Text text = fromUtf8(inlineText(block, "\r\n"));
        if (text.empty())
            return;
        Text note = item->plainNoteText();
        // Each further block becomes a new paragraph of the same note.
        if (!note.empty())
            note += kParagraphBreak;
        note += text;
        item->setPlainNoteText(note);
    }

    // A view of the caller's bytes; they must outlive the reader.
    std::string_view m_bytes;
    MarkdownLevels m_levels;
    NoteDocument &m_document;
    std::vector<size_t> m_lines;
    std::vector<std::pair<int, NoteItem *>> m_headings; // open headings by level; not owned
    std::optional<OutlineImportFailure> m_failure;
    OutlineImportSummary m_summary;
    CalendarTime m_created;
};

} // namespace

OutlineImportResult readMarkdown(std::string_view bytes, MarkdownLevels levels, NoteDocument &document)
{
    // The document is reset first, so every failure below leaves an empty plain document.
    document.clear();
    document.newDocument({}, NoteKind::Plain);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // Byte and depth checks run before parsing, so the parser never sees bad text or builds that
    // many nested containers.
    if (std::optional<OutlineImportFailure> bad = findBadByte(bytes))
        return Failure(*bad);
    if (std::optional<OutlineImportFailure> deep = findTooDeepLine(bytes))
        return Failure(*deep);
    NodePtr root(cmark_parse_document(bytes.data(), bytes.size(), CMARK_OPT_DEFAULT), cmark_node_free);
    // A failed parse has no position to report, so line and column are 0.
    if (!root)
        return Failure(failureAt(OutlineImportError::ReadFailed, 0, 0, {}));
    OutlineImportResult result = MarkdownReader(bytes, levels, document).read(root.get());
    // Items added before a failure are discarded by resetting the document again.
    if (!result) {
        document.clear();
        document.newDocument({}, NoteKind::Plain);
    }
    return result;
}

} // namespace lumarind
