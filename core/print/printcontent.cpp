/*
 * Builds the rich text that printing lays out: a list of tree nodes, or one item's note.
 * PrintContent::list picks the nodes, either the whole document tree in pre-order or the visible
 * rows of the editor's view, and hands each one with a depth to a ListWriter. The ListWriter turns
 * each node into paragraphs: an indented name line, then link lines, then the note between mark
 * lines, as the options ask. noteParagraphs reads a plain note directly and a rich note through
 * RTF. A rich note that cannot be read only raises a count.
 */
#include "core/print/printcontent.h"

#include "core/model/treewalk.h"
#include "core/richnote/rtfreader.h"

#include <array>
#include <unordered_map>

namespace lumarind {

namespace {

constexpr TextView kLinkMark = u"[Link] ";
constexpr TextView kNoteMark = u"[Note]";

/// The note as paragraphs, or a failure for a rich note that cannot be read.
Result<RichText, ConversionError> noteParagraphs(const NoteItem &item, NoteKind kind)
{
    if (kind == NoteKind::Plain) {
        RichText text = RichText::fromPlainText(item.plainNoteText());
        // A note of no characters still takes its line.
        if (text.paragraphs().empty())
            text.paragraphs().emplace_back();
        return text;
    }
    // A rich note goes from note to RTF to RichText; a reader failure comes back as the
    // ConversionError that errorOf maps it to.
    Result<std::string, ConversionError> rtf = RichNoteConverter::toRtf(item.note());
    if (!rtf)
        return Failure(rtf.error());
    Result<RichText, RtfError> text = RtfReader::read(*rtf);
    if (!text)
        return Failure(RichNoteConverter::errorOf(text.error()));
    return std::move(*text);
}

/// Appends the lines of a printed list, each a paragraph of its own.
class ListWriter {
public:
    ListWriter(const NoteDocument &document, const PrintOptions &options, bool strikeCompleted)
        : m_document(document), m_options(options), m_unit(printIndentUnit(options.indentChoice)),
          m_strikeCompleted(strikeCompleted)
    {}

    void append(const TreeNode &node, uint32_t depth)
    {
        // The prefix stays in a member so that markLine indents the link and note lines of this
        // node like its name: depth 2 with a two-space unit gives four spaces.
        m_prefix.clear();
        for (uint32_t i = 0; i < depth; ++i)
            m_prefix += m_unit;
        CharFormat nameFormat;
        nameFormat.strikeout = m_strikeCompleted && node.isCompleted();
        startLine();
        add(m_prefix, {});
        add(node.name(), nameFormat);
        const NoteItem *item = asItem(&node);
        // Nodes other than items, such as the list title and group headings, stop after their name
        // line.
        if (!item)
            return;
        if (m_options.includeLinks)
            appendLinks(*item);
        if (m_options.includeNotes && item->noteLength() > 0)
            appendNote(*item);
    }

    ListContent take() { return std::move(m_content); }

private:
    void startLine() { m_content.text.paragraphs().emplace_back(); }
    void add(TextView text, const CharFormat &format)
    {
        if (!text.empty())
            m_content.text.appendText(text, format);
    }
    void markLine(TextView mark)
    {
        startLine();
        add(m_prefix, {});
        add(mark, {});
    }

    void appendLinks(const NoteItem &item)
    {
        for (const Text &link : item.links()) {
            const NoteItem *target = nullptr;
            // Only an item link is resolved, to its target's current name; any other link prints
            // as its stored text.
            if (linkKind(link) == LinkKind::Item) {
                target = findItem(itemLinkHandle(link));
                // A link to an item that left the tree prints nothing.
                if (!target)
                    continue;
            }
            markLine(kLinkMark);
            add(target ? TextView(target->name()) : TextView(link), {});
        }
    }

    /// The item of a handle, through a map built at the first item link (a walk per link
    /// would make long lists slow).
    const NoteItem *findItem(ItemHandle handle)
    {
        // Built once per writer, so a list with no item links never walks the tree.
        if (!m_itemsIndexed) {
            forEachPreOrder(m_document.root(), [&](const TreeNode *node) {
                if (const NoteItem *item = asItem(node))
                    m_items.emplace(item->handle(), item);
            });
            m_itemsIndexed = true;
        }
        const auto found = m_items.find(handle);
        return found == m_items.end() ? nullptr : found->second;
    }

    void appendNote(const NoteItem &item)
    {
        markLine(kNoteMark);
        Result<RichText, ConversionError> note = noteParagraphs(item, m_document.noteKind());
        if (!note) {
            // Returning here leaves the opening mark without a closing one.
            ++m_content.unreadableNotes;
            return;
        }
        auto &paragraphs = m_content.text.paragraphs();
        // The note's paragraphs go in as they are, with their own formatting and without the
        // indent prefix.
        for (Paragraph &paragraph : note->paragraphs())
            paragraphs.push_back(std::move(paragraph));
        markLine(kNoteMark);
    }

    const NoteDocument &m_document;
    const PrintOptions &m_options;
    TextView m_unit;
    bool m_strikeCompleted;
    Text m_prefix;
    ListContent m_content;
    std::unordered_map<ItemHandle, const NoteItem *> m_items;
    bool m_itemsIndexed = false;
};

} // namespace

TextView printIndentUnit(uint32_t indentChoice)
{
    static constexpr std::array<TextView, 6> kUnits{u"\t", u" ", u"  ", u"   ", u"    ", u"     "};
    // Choice 3 gives three spaces; 6 or above gives the tab.
    return indentChoice < kUnits.size() ? kUnits[indentChoice] : kUnits[0];
}

ListContent PrintContent::list(const TreeEditor &editor, const PrintOptions &options, bool strikeCompleted)
{
    const NoteDocument &document = editor.document();
    ListWriter writer(document, options, strikeCompleted);
    if (options.allItems) {
        // The whole tree at its own depths, also while a grouped view is shown: the
        // outline is what this scope is for.
        writer.append(document.root(), 0);
        // The root, which carries the list title, was written first at depth 0; the walk then
        // gives each node its own tree depth.
        forEachPreOrder(document.root(), [&](const TreeNode *node) { writer.append(*node, node->depth()); });
        return writer.take();
    }
    const RowList &rows = editor.rows();
    const ViewFilter filter = editor.filter();
    const bool grouped = rows.layout() == RowList::Layout::Grouped;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TreeNode &node = *rows.at(i);
        if (!filter.isVisible(node))
            continue;
        uint32_t depth = node.depth();
        // The tree depth does not match a grouped view, so it is replaced: items get 2, group
        // nodes 1, anything else (the list title) 0.
        if (grouped)
            depth = node.isItem() ? 2 : (node.kind() == NodeKind::GroupNode ? 1 : 0);
        writer.append(node, depth);
    }
    return writer.take();
}

Result<RichText, ConversionError> PrintContent::note(const NoteItem &item, NoteKind kind)
{
    return noteParagraphs(item, kind);
}

} // namespace lumarind
