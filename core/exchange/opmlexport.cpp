/*
 * Writes a note document as OPML 2.0 in UTF-8, with the program's own attributes qualified by a
 * namespace prefix so that what plain OPML cannot hold is carried along. OpmlBuilder first numbers
 * the items that are link targets or the current item. It then writes the head, the body's
 * document attributes and the item tree into a string buffer. The buffer is handed to the output
 * callback whenever it passes about kChunkBytes, and once at the end. opmlText collects every
 * piece into one string, while writeOpmlDocument streams the pieces to an ExportSink and finishes
 * the sink even when a write fails.
 */
#include "core/exchange/opmlexport.h"

#include "core/exchange/opmlvocabulary.h"
#include "core/model/treewalk.h"
#include "core/platform/base64.h"
#include "core/richnote/noteplaintext.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lumarind {

namespace {

using namespace opml;

// Pieces are handed on at about this size, always between two items.
constexpr size_t kChunkBytes = 256 * 1024;
// Indentation stops growing here, so that a very deep tree does not fill the file with spaces.
constexpr size_t kMaxIndentLevels = 40;

// These are the characters XML 1.0 allows in a single UTF-16 unit: tab, line feed, carriage
// return, 0x20-0xD7FF and 0xE000-0xFFFD. Surrogates are left to the callers, which accept them
// only as pairs.
bool allowedInXml(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) ||
           (c >= 0xE000 && c <= 0xFFFD);
}

/// True when every character can stand in an XML document (whole surrogate pairs included).
bool xmlCanCarry(TextView text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (allowedInXml(c))
            continue;
        // A high surrogate followed by a low one is a whole supplementary character, so both units
        // are skipped. A lone surrogate, a control character, U+FFFE or U+FFFF makes the text
        // uncarriable.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

/// The text as UTF-8 with XML's markup characters escaped; characters XML cannot carry become
/// U+FFFD. Tabs and line ends are written as references, so that attribute values keep them.
void appendEscaped(std::string &out, TextView text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'&':
            out += "&amp;";
            continue;
        case u'<':
            out += "&lt;";
            continue;
        case u'>':
            out += "&gt;";
            continue;
        case u'"':
            out += "&quot;";
            continue;
        case u'\t':
            out += "&#9;";
            continue;
        case u'\n':
            out += "&#10;";
            continue;
        case u'\r':
            out += "&#13;";
            continue;
        default:
            break;
        }
        // Example: the pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
        // as four UTF-8 bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            // A lone surrogate or another rejected character becomes U+FFFD so that the document
            // stays well-formed. appendText adds the exact units beside it.
            appendUtf8(out, allowedInXml(c) ? c : 0xFFFD);
        }
    }
}

std::string utf16Base64(TextView text)
{
    // Each unit is stored low byte first, so lone surrogates survive exactly. Example: u'A'
    // (0x0041) gives the bytes 0x41 0x00.
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return base64Encode(bytes);
}

// The prefix is the same one build declares with xmlns on the opml element.
void appendName(std::string &out, std::string_view local)
{
    out += kPrefix;
    out += ':';
    out += local;
}

void appendNumber(std::string &out, std::string_view local, uint64_t value)
{
    out += ' ';
    appendName(out, local);
    out += "=\"";
    out += std::to_string(value);
    out += '"';
}

void appendFlag(std::string &out, std::string_view local, bool value)
{
    appendNumber(out, local, value ? 1 : 0);
}

/// A text attribute (qualified when ours); when XML cannot carry the text, the exact units
/// follow in base64 (see kUtf16Suffix).
void appendText(std::string &out, std::string_view local, TextView text, bool ours = true)
{
    out += ' ';
    if (ours)
        appendName(out, local);
    else
        out += local;
    out += "=\"";
    appendEscaped(out, text);
    out += '"';
    // The escaped value has lost the replaced characters, so a second attribute carries them.
    // Ordinary text gets only the one attribute.
    if (!xmlCanCarry(text)) {
        out += ' ';
        appendName(out, std::string(local) + std::string(kUtf16Suffix));
        out += "=\"";
        out += utf16Base64(text);
        out += '"';
    }
}

// Zero-pads on the left up to width digits, so 7 at width 2 becomes "07". Wider numbers are
// written whole, so year 12345 keeps five digits.
void appendPadded(std::string &out, uint16_t value, size_t width)
{
    const std::string digits = std::to_string(value);
    if (digits.size() < width)
        out.append(width - digits.size(), '0');
    out += digits;
}

/// ISO 8601 with milliseconds; every field is written as it is stored, so that the reader
/// gets each back, and a day of week other than the date's follows on its own.
void appendTime(std::string &out, std::string_view local, std::string_view weekdayLocal,
                const CalendarTime &t)
{
    // A fully default time counts as no date and writes no attribute at all.
    if (t == CalendarTime{})
        return;
    out += ' ';
    appendName(out, local);
    out += "=\"";
    appendPadded(out, t.year, 4);
    out += '-';
    appendPadded(out, t.month, 2);
    out += '-';
    appendPadded(out, t.day, 2);
    out += 'T';
    appendPadded(out, t.hour, 2);
    out += ':';
    appendPadded(out, t.minute, 2);
    out += ':';
    appendPadded(out, t.second, 2);
    out += '.';
    appendPadded(out, t.millisecond, 3);
    out += '"';
    // A weekday is written only when the stored one differs from the one weekdayOf computes, so
    // consistent times cost no extra attribute.
    if (t.dayOfWeek != weekdayOf(t))
        appendNumber(out, weekdayLocal, t.dayOfWeek);
}

void appendBaseAttributes(std::string &out, const TreeNode &node)
{
    appendNumber(out, kIcon, node.icon());
    appendFlag(out, kExpanded, node.expandedFlag());
    appendFlag(out, kAscending, node.ascending());
    appendNumber(out, kChildOrder, node.childOrderKey());
}

/// Whether "_note" read back as a plain note gives exactly these bytes.
bool plainNoteCarried(const NoteItem &item, const Text &text)
{
    // Text XML cannot carry would come back with U+FFFD in it, so it can never round-trip.
    if (!xmlCanCarry(text))
        return false;
    // Instead of predicting the conversion, the text is stored into a scratch item and the
    // resulting note bytes are compared with the real item's.
    NoteItem probe;
    probe.setPlainNoteText(text);
    return probe.note() == item.note();
}

class OpmlBuilder {
public:
    OpmlBuilder(const NoteDocument &document, const std::function<bool(std::string_view)> &output)
        : m_document(document), m_output(output)
    {}

    bool build()
    {
        // This must run before any item is written, since the current attribute and each outline's
        // id are read from m_ids.
        numberLinkTargets();
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\" xmlns:";
        m_out += kPrefix;
        m_out += "=\"";
        m_out += kNamespace;
        m_out += "\">\n  <head>\n    <title>";
        const ListTitle &root = m_document.root();
        appendEscaped(m_out, root.name());
        m_out += "</title>\n  </head>\n  <body";
        writeDocumentAttributes();
        m_out += ">\n";
        if (!writeItems())
            return false;
        m_out += "  </body>\n</opml>\n";
        return flush();
    }

private:
    void numberLinkTargets()
    {
        // Every item gets a pre-order number starting at 1. Only items named by an item link (one
        // starting with '!') or being the current item keep theirs, and a zero handle is never
        // given an id.
        std::unordered_map<ItemHandle, uint32_t> numbers;
        uint32_t next = 0;
        std::unordered_set<ItemHandle> targets;
        forEachPreOrder(m_document.root(), [&](TreeNode *node) {
            if (const NoteItem *item = asItem(node)) {
                numbers.emplace(item->handle(), ++next);
                for (const Text &link : item->links())
                    if (!link.empty() && link[0] == u'!')
                        targets.insert(itemLinkHandle(link));
            }
            return true;
        });
        if (const NoteItem *current = asItem(m_document.currentItem()))
            targets.insert(current->handle());
        for (ItemHandle handle : targets)
            if (auto found = numbers.find(handle); found != numbers.end() && handle != 0)
                m_ids.emplace(handle, found->second);
    }

    uint32_t idOf(ItemHandle handle) const
    {
        auto found = m_ids.find(handle);
        // A result of 0 means no id. The item's outline then gets no id attribute, and a link to
        // that item is written as item="0".
        return found == m_ids.end() ? 0 : found->second;
    }

    void writeDocumentAttributes()
    {
        const NoteDocument &d = m_document;
        const ListTitle &root = d.root();
        m_out += ' ';
        appendName(m_out, kNoteKind);
        m_out += d.noteKind() == NoteKind::Rich ? "=\"rich\"" : "=\"plain\"";
        appendNumber(m_out, kViewMode, d.viewMode());
        appendNumber(m_out, kViewOrder, d.viewOrderKey());
        appendFlag(m_out, kViewAscending, d.viewAscending());
        appendFlag(m_out, kHideCompleted, d.display().hideCompleted);
        appendFlag(m_out, kNoteWindow, d.display().noteWindow);
        appendFlag(m_out, kShowDueDate, d.display().showDueDate);
        appendFlag(m_out, kShowStatistics, d.display().showStatistics);
        // Only the three known hide bits are written; any other bits of the mask are dropped.
        appendNumber(m_out, kHideStatus,
                     d.display().hideStatusMask & (HideNoStatus | HideCheckBox | HideProgressBar));
        const NoteItem *current = asItem(d.currentItem());
        appendNumber(m_out, kCurrent, current ? idOf(current->handle()) : 0);
        // The head's title already holds the escaped name, so an exact copy goes on the body only
        // when escaping would replace characters.
        if (!xmlCanCarry(root.name()))
            appendText(m_out, kTitle, root.name());
        appendNumber(m_out, kTitleDepth, root.depth());
        appendBaseAttributes(m_out, root);
    }

    void writeItemAttributes(const NoteItem &item)
    {
        const ItemAttributes &a = item.attributes();
        appendText(m_out, "text", item.name(), false);
        // A rich note gets its plain form as _note for other OPML readers, and its real bytes
        // always follow in base64. A plain note gets the base64 copy only when _note would not
        // read back to the same bytes.
        if (item.noteLength() > 0) {
            const bool rich = m_document.noteKind() == NoteKind::Rich;
            const Text plain = rich ? notePlainText(item, NoteKind::Rich) : item.plainNoteText();
            // An empty plain form writes no _note, while the note's bytes may still follow.
            if (!plain.empty()) {
                m_out += " _note=\"";
                appendEscaped(m_out, plain);
                m_out += '"';
            }
            if (rich || !plainNoteCarried(item, plain)) {
                m_out += ' ';
                appendName(m_out, kNoteBytes);
                m_out += "=\"";
                m_out += base64Encode(item.note());
                m_out += '"';
            }
        }
        if (const uint32_t id = idOf(item.handle()))
            appendNumber(m_out, kId, id);
        appendBaseAttributes(m_out, item);
        appendNumber(m_out, kPriority, a.priority);
        if (!a.category.empty())
            appendText(m_out, kCategory, a.category);
        appendNumber(m_out, kStatusType, a.statusType);
        appendNumber(m_out, kPercent, a.percentComplete);
        appendFlag(m_out, kAutoUpdate, a.autoUpdate);
        appendTime(m_out, kDue, kDueWeekday, a.dueDate);
        // The unit is written only together with a duration text.
        if (!a.durationText.empty()) {
            appendText(m_out, kDuration, a.durationText);
            appendNumber(m_out, kDurationUnit, a.durationUnit);
        }
        appendNumber(m_out, kColour, a.colour);
        appendFlag(m_out, kShowIcon, a.showIcon);
        appendFlag(m_out, kItalic, a.italic);
        appendTime(m_out, kCreated, kCreatedWeekday, a.created);
    }

    void writeLinks(const NoteItem &item, size_t indent)
    {
        for (const Text &link : item.links()) {
            m_out.append(indent, ' ');
            m_out += '<';
            appendName(m_out, kLink);
            // An item link refers to its target by id number. Any other link is written as href
            // text.
            if (!link.empty() && link[0] == u'!') {
                m_out += ' ';
                m_out += kItem;
                m_out += "=\"" + std::to_string(idOf(itemLinkHandle(link))) + '"';
            } else
                appendText(m_out, kHref, link, false);
            m_out += "/>\n";
        }
    }

    // Each level adds two spaces on top of two for the body's own indent, capped at 40 levels.
    // Level 1 gives 4 spaces; level 50 gives (40 + 1) * 2 = 82.
    static size_t indentOf(size_t level) { return 2 * (std::min(level, kMaxIndentLevels) + 1); }

    // Without recursion: trees can be very deep.
    bool writeItems()
    {
        // A frame holds a node whose children are being written and the index of the next child to
        // visit.
        struct Frame {
            const TreeNode *node;
            size_t next;
        };
        std::vector<Frame> stack{{&m_document.root(), 0}};
        while (!stack.empty()) {
            Frame &top = stack.back();
            // After the last child the frame is dropped. Unless that frame was the root, its
            // outline is closed at the same indent as its opening tag.
            if (top.next == top.node->childCount()) {
                stack.pop_back();
                if (!stack.empty()) {
                    m_out.append(indentOf(stack.size()), ' ');
                    m_out += "</outline>\n";
                }
                continue;
            }
            // Children that are not items are skipped, together with their subtrees.
            const NoteItem *item = asItem(top.node->childAt(top.next++));
            if (!item)
                continue;
            const size_t indent = indentOf(stack.size());
            m_out.append(indent, ' ');
            m_out += "<outline";
            writeItemAttributes(*item);
            // A leaf without links becomes a self-closed element. Otherwise the links come first
            // as child elements, then the subtree.
            if (!item->hasChildren() && !item->hasLinks()) {
                m_out += "/>\n";
            } else {
                m_out += ">\n";
                writeLinks(*item, indentOf(stack.size() + 1));
                if (item->hasChildren()) {
                    stack.push_back({item, 0});
                } else {
                    m_out.append(indent, ' ');
                    m_out += "</outline>\n";
                }
            }
            // Flushing only here, after a whole item, means pieces always end between items. A
            // failed output stops the walk at once.
            if (m_out.size() >= kChunkBytes && !flush())
                return false;
        }
        return true;
    }

    bool flush()
    {
        // The buffer is cleared even when the output fails.
        const bool ok = m_output(m_out);
        m_out.clear();
        return ok;
    }

    const NoteDocument &m_document;
    const std::function<bool(std::string_view)> &m_output;
    std::unordered_map<ItemHandle, uint32_t> m_ids;
    std::string m_out;
};

} // namespace

bool buildOpml(const NoteDocument &document, const std::function<bool(std::string_view)> &output)
{
    return OpmlBuilder(document, output).build();
}

std::string opmlText(const NoteDocument &document)
{
    std::string text;
    (void)buildOpml(document, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

bool writeOpmlDocument(ExportSink &sink, const NoteDocument &document)
{
    // Nothing is built when the sink cannot be created.
    if (!sink.create())
        return false;
    const bool written =
        buildOpml(document, [&sink](std::string_view piece) { return sink.writeBytes(piece); });
    // finish runs even after a failed write, and the export succeeds only when both the writes and
    // finish did.
    return sink.finish() && written;
}

} // namespace lumarind
