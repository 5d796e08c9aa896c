/*
 * Builds a lower-cased text index of a note tree's items, runs quick-filter passes over it in
 * bounded slices, and applies the outcome to a tree editor. QuickFilterIndex::start records each
 * item in pre-order with its parent entry and subtree end, and prepare then appends the item texts
 * to one flat buffer, a few items per call. A QuickFilterPass either scans that buffer or rechecks
 * the previous query's matches, and marks each match and its ancestors. QuickFilterHits answers
 * per-node questions from those marks, with an optional cursor that follows a pre-order walk.
 * QuickFilter saves expansion and selection on the first show, opens the way to the matches,
 * rebuilds the rows, and restores the saved state on clear.
 */
#include "core/tree/quickfilter.h"

#include "core/model/treewalk.h"
#include "core/richnote/noteplaintext.h"
#include "core/tree/treeeditor.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lumarind {

namespace {

/// The query as the index holds texts: lower-cased, without zero characters (they separate
/// the texts and cannot be typed anyway).
Text loweredQuery(const Locale &locale, TextView query)
{
    // Uses the same locale mapping as QuickFilterIndex::prepare, so the query and the stored texts
    // are compared in one letter case.
    Text lowered = locale.toLower(query);
    std::erase(lowered, u'\0');
    return lowered;
}

/// Where needle first starts in text[begin, end), or end. The candidates come from memchr
/// over the bytes for the low byte of the first character (the C library's scan is many
/// times faster than a loop over 16-bit characters); each is then compared whole.
size_t findText(const char16_t *text, size_t begin, size_t end, TextView needle)
{
    const size_t m = needle.size();
    // An empty needle is found at once, at begin.
    if (m == 0)
        return begin;
    // No room for a whole needle. This check also keeps end - m below from wrapping around.
    if (end - begin < m)
        return end;
    // The last start at which a whole needle still fits. For example, with end 10 and m 3,
    // lastStart is 7, so memchr and std::equal never read past end.
    const size_t lastStart = end - m;
    // On a big-endian machine the low byte of a char16_t comes second in memory, so the byte scan
    // below would test the wrong half. std::search returns text + end when nothing is found, which
    // maps back to end.
    if constexpr (std::endian::native != std::endian::little) {
        const auto found = std::search(text + begin, text + end, needle.begin(), needle.end());
        return size_t(found - text);
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    // On little-endian machines this byte sits at the even offset of each character.
    const auto low = static_cast<unsigned char>(needle[0] & 0xFF);
    for (size_t at = begin; at <= lastStart;) {
        // Scans the bytes of characters at through lastStart inclusive. For example, at 0 with
        // lastStart 7 covers 16 bytes.
        const void *hit = std::memchr(bytes + 2 * at, low, 2 * (lastStart + 1 - at));
        if (!hit)
            return end;
        // A byte offset from the start of text. For example, offset 9 gives position 4 and is odd,
        // so it is the high byte of character 4 and the scan resumes at character 5.
        const auto offset = size_t(static_cast<const unsigned char *>(hit) - bytes);
        const size_t position = offset / 2;
        // An odd offset is the high byte of a character: go on after it.
        if (offset % 2 == 0 && std::equal(needle.begin(), needle.end(), text + position))
            return position;
        // Both an odd hit and a failed comparison resume at the low byte of the next character, so
        // no candidate start is skipped.
        at = position + 1;
    }
    return end;
}

} // namespace

// QuickFilterIndex

void QuickFilterIndex::start(const TreeNode &root, NoteKind noteKind, const Locale &locale)
{
    // Everything from an earlier start is dropped, so one index object can be restarted after the
    // tree changes.
    m_text.clear();
    m_entries.clear();
    m_pending.clear();
    m_prepared = 0;
    m_unreadable = 0;
    m_noteKind = noteKind;
    m_locale = &locale;
    // Pre-order: a parent's entry comes before its children's, so the parent of each item
    // is the entry of the nearest item above it, found on the way down.
    m_entryOf.reset(countDescendants(root));
    forEachPreOrder(root, [&](TreeNode *node) {
        const NoteItem *item = asItem(node);
        if (!item)
            return;
        // Only the direct parent is looked up. An item whose parent is not an item gets kNoParent
        // and counts as top level.
        const uint32_t *parent = m_entryOf.find(node->parent());
        m_entryOf.set(item, uint32_t(m_entries.size()));
        const auto entry = uint32_t(m_entries.size());
        // subtreeEnd starts as entry + 1, a subtree of the item alone, and is widened by the loop
        // below. textEnd stays 0 until prepare() reaches the entry.
        m_entries.push_back({item->handle(), parent ? *parent : kNoParent, entry + 1, 0});
        // m_pending is kept in entry order, so prepare() can fill entry m_prepared from
        // m_pending[m_prepared].
        m_pending.push_back(item);
    });
    // Children follow their parent: from the last entry back, each subtree's end is final
    // before it is passed up.
    for (size_t i = m_entries.size(); i-- > 0;)
        if (const uint32_t up = m_entries[i].parent; up != kNoParent)
            m_entries[up].subtreeEnd = std::max(m_entries[up].subtreeEnd, m_entries[i].subtreeEnd);
}

bool QuickFilterIndex::prepare(size_t budget)
{
    // Computes min(size, m_prepared + budget) without forming that sum, so a huge budget cannot
    // overflow. For example, with 10 entries and 4 prepared, budget 3 gives 7 and budget 100 gives
    // 10.
    const size_t last = budget >= m_entries.size() - m_prepared ? m_entries.size() : m_prepared + budget;
    for (; m_prepared < last; ++m_prepared) {
        const NoteItem &item = *m_pending[m_prepared];
        // Each entry adds its name, a zero, its note (possibly empty), and another zero.
        m_text += m_locale->toLower(item.name());
        m_text += u'\0';
        // An empty note skips the conversion, but the entry still gets its second zero, so every
        // entry holds exactly two texts.
        if (item.noteLength() != 0) {
            Result<Text, ConversionError> note = tryNotePlainText(item, m_noteKind);
            if (note)
                m_text += m_locale->toLower(*note);
            else
                ++m_unreadable;
        }
        m_text += u'\0';
        // The next entry's texts begin here (see textBegin).
        m_entries[m_prepared].textEnd = uint32_t(m_text.size());
    }
    if (complete()) {
        // Once every entry is prepared the item pointers are no longer needed; shrink_to_fit also
        // releases their storage.
        m_pending.clear();
        m_pending.shrink_to_fit();
    }
    return complete();
}

size_t QuickFilterIndex::entryOf(const NoteItem &item) const
{
    const uint32_t *entry = m_entryOf.find(&item);
    // The address alone may be that of a deleted item: the handle tells.
    if (!entry || m_entries[*entry].handle != item.handle())
        return npos;
    return *entry;
}

size_t QuickFilterIndex::entryAfter(const NoteItem &item, size_t previous) const
{
    if (previous < m_entries.size()) {
        // previous + 1 is the item met when the walk went into previous's subtree or when previous
        // has no children. subtreeEnd is the item met when the walk skipped that subtree. For
        // example, with previous 0 and subtreeEnd 3, an open item gives 1 and a closed one gives
        // 3.
        for (const size_t next : {previous + 1, size_t(m_entries[previous].subtreeEnd)})
            if (next < m_entries.size() && m_entries[next].handle == item.handle())
                return next;
    } else if (previous == npos && !m_entries.empty() && m_entries[0].handle == item.handle()) {
        // At the start of a walk the first item met is normally entry 0.
        return 0;
    }
    // Any other jump falls back to the address lookup, which also rejects unknown items.
    return entryOf(item);
}

bool QuickFilterIndex::entryHolds(size_t entry, TextView query) const
{
    // Spans the name, the note and both zeros. A query without zeros cannot match across them.
    const TextView texts =
        TextView(m_text).substr(textBegin(entry), m_entries[entry].textEnd - textBegin(entry));
    return texts.find(query) != TextView::npos;
}

size_t QuickFilterIndex::nextHolding(size_t from, size_t to, TextView query) const
{
    if (from >= to)
        return to;
    // Entries are laid out in order, so the texts of from through to - 1 form one contiguous range
    // that is searched once.
    const size_t end = m_entries[to - 1].textEnd;
    const size_t found = findText(m_text.data(), textBegin(from), end, query);
    if (found == end)
        return to;
    // The entry whose texts hold the position found.
    const auto offset = uint32_t(found);
    // textEnd grows with the entry number, so the first entry whose textEnd exceeds the offset is
    // the one holding it. For example, with textEnds 5, 12, 20, offset 7 gives entry 1.
    const auto entry =
        std::upper_bound(m_entries.begin() + ptrdiff_t(from), m_entries.begin() + ptrdiff_t(to), offset,
                         [](uint32_t at, const Entry &e) { return at < e.textEnd; });
    return size_t(entry - m_entries.begin());
}

// QuickFilterHits

QuickFilterHits::QuickFilterHits(std::shared_ptr<const QuickFilterIndex> index, Text query,
                                 std::vector<uint8_t> marks, size_t matches)
    : m_index(std::move(index)), m_query(std::move(query)), m_marks(std::move(marks)), m_matches(matches)
{}

uint8_t QuickFilterHits::markOf(const TreeNode &node) const
{
    const NoteItem *item = asItem(&node);
    // Non-items, and hits made without an index, count as matches and are never hidden.
    if (!item || !m_index)
        return Match;
    const size_t entry = m_index->entryOf(*item);
    // An item the index does not know counts as a match and is shown.
    return entry == QuickFilterIndex::npos ? uint8_t(Match) : m_marks[entry];
}

uint8_t QuickFilterHits::markOf(const TreeNode &node, size_t &cursor) const
{
    const NoteItem *item = asItem(&node);
    if (!item || !m_index)
        return Match;
    const size_t entry = m_index->entryAfter(*item, cursor);
    // The cursor is left where it was, so the next lookup still starts from the last known entry.
    if (entry == QuickFilterIndex::npos)
        return Match;
    cursor = entry;
    return m_marks[entry];
}

namespace {

bool hiddenBy(const TreeNode &node, uint8_t mark)
{
    // A grouped view lays its items out flat: there an item leading to a match shows nothing.
    return node.viewGroup() ? (mark & QuickFilterHits::Match) == 0 : mark == QuickFilterHits::Hidden;
}

} // namespace

bool QuickFilterHits::hides(const TreeNode &node) const
{
    return hiddenBy(node, markOf(node));
}

bool QuickFilterHits::hides(const TreeNode &node, size_t &cursor) const
{
    return hiddenBy(node, markOf(node, cursor));
}

bool QuickFilterHits::leadsToMatch(const TreeNode &node, size_t &cursor) const
{
    // Nodes that are no items never lead anywhere (markOf calls them matches).
    return node.isItem() && (markOf(node, cursor) & OnPath) != 0;
}

bool QuickFilterHits::leadsToMatch(const TreeNode &node) const
{
    const NoteItem *item = asItem(&node);
    if (!item || !m_index)
        return false;
    const size_t entry = m_index->entryOf(*item);
    return entry != QuickFilterIndex::npos && (m_marks[entry] & OnPath) != 0;
}

bool QuickFilterHits::isMatch(const TreeNode &node) const
{
    const NoteItem *item = asItem(&node);
    if (!item || !m_index)
        return false;
    const size_t entry = m_index->entryOf(*item);
    return entry != QuickFilterIndex::npos && (m_marks[entry] & Match) != 0;
}

// QuickFilterPass

QuickFilterPass::QuickFilterPass(std::shared_ptr<const QuickFilterIndex> index, TextView query,
                                 const QuickFilterHits *previous)
    : m_index(std::move(index)), m_query(loweredQuery(m_index->locale(), query)), m_marks(m_index->size(), 0)
{
    // Whatever holds the longer query holds the shorter one: only the earlier matches can
    // still match.
    if (previous && previous->index() == m_index && !previous->query().empty() &&
        m_query.find(previous->query()) != Text::npos) {
        // Marks are numbered by entry, so they are reused only from the same index. For example,
        // going from "ca" to "cat" rechecks only the entries that matched "ca", and m_scanEnd
        // stays 0 so no full scan runs.
        const std::vector<uint8_t> &marks = previous->marks();
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i] & QuickFilterHits::Match)
                m_candidates.push_back(uint32_t(i));
    } else {
        // A full scan covers the first query, a query that was shortened or changed, and any
        // previous query that was empty.
        m_scanEnd = m_index->size();
    }
}

void QuickFilterPass::mark(size_t entry)
{
    m_marks[entry] |= QuickFilterHits::Match;
    ++m_matches;
    // Sets OnPath on each ancestor. The climb stops at the first ancestor that already has OnPath,
    // since everything above it was marked then; this keeps the total climbing proportional to the
    // number of entries marked.
    for (uint32_t up = m_index->parent(entry); up != QuickFilterIndex::kNoParent; up = m_index->parent(up)) {
        if (m_marks[up] & QuickFilterHits::OnPath)
            break;
        m_marks[up] |= QuickFilterHits::OnPath;
    }
}

bool QuickFilterPass::step(size_t budget)
{
    if (m_query.empty()) {
        // Nothing typed: everything matches.
        std::fill(m_marks.begin(), m_marks.end(), QuickFilterHits::Match);
        m_matches = m_marks.size();
        m_scanNext = m_scanEnd;
        m_next = m_candidates.size();
        return true;
    }
    if (m_scanNext < m_scanEnd) {
        // Computes min(m_scanEnd, m_scanNext + budget) without overflow, as finish() passes
        // SIZE_MAX. The budget counts entries covered, not matches found.
        const size_t to = m_scanEnd - m_scanNext > budget ? m_scanNext + budget : m_scanEnd;
        while (m_scanNext < to) {
            const size_t found = m_index->nextHolding(m_scanNext, to, m_query);
            if (found == to) {
                m_scanNext = to;
                break;
            }
            mark(found);
            // The search resumes after the entry just marked, so no entry is counted twice.
            m_scanNext = found + 1;
        }
    }
    // Only one of the two phases has work: a full scan leaves m_candidates empty, and the
    // candidate mode leaves m_scanEnd at 0.
    const size_t last = m_candidates.size() - m_next > budget ? m_next + budget : m_candidates.size();
    for (; m_next < last; ++m_next)
        if (m_index->entryHolds(m_candidates[m_next], m_query))
            mark(m_candidates[m_next]);
    return done();
}

QuickFilterHits QuickFilterPass::hits() const
{
    // The marks are copied, so the pass can be dropped or stepped further without changing the
    // hits.
    return QuickFilterHits(m_index, m_query, m_marks, m_matches);
}

// QuickFilter

void QuickFilter::remember()
{
    // The open items are collected first so the map can be sized for them.
    std::vector<const NoteItem *> open;
    forEachPreOrder(m_editor.document().root(), [&](TreeNode *node) {
        if (node->expandedFlag())
            if (const NoteItem *item = asItem(node))
                open.push_back(item);
    });
    m_expandedItems.reset(open.size());
    for (const NoteItem *item : open)
        m_expandedItems.set(item, item->handle());
    m_expandedOthers.clear();
    if (const GroupedView *view = m_editor.groupedView())
        for (size_t i = 0; i < view->groupCount(); ++i)
            if (view->group(i)->expandedFlag())
                m_expandedOthers.set(view->group(i), true);
    const TreeNode *selected = m_editor.selection();
    const NoteItem *item = asItem(selected);
    // An item is remembered by its handle, and any other node by its address. Handle 0 means no
    // item was selected.
    m_selectedItem = item ? item->handle() : 0;
    m_selectedOther = item ? nullptr : selected;
}

TreeNode *QuickFilter::show(std::shared_ptr<const QuickFilterHits> hits)
{
    if (!m_active) {
        // Only the first show saves state, so later keystrokes keep the state from before
        // filtering began.
        remember();
        m_active = true;
    }
    const QuickFilterHits &shown = *hits;
    // shown refers to the object the shared pointer holds; the editor now owns that pointer, which
    // keeps the object alive.
    m_editor.setQuickFilter(std::move(hits));
    TreeNode *title = nullptr;
    if (GroupedView *view = m_editor.groupedView()) {
        // A heading opens when one of its items matches.
        for (size_t i = 0; i < view->groupCount(); ++i) {
            GroupNode *group = view->group(i);
            for (size_t j = 0; j < group->childCount(); ++j)
                if (shown.isMatch(*group->childAt(j))) {
                    // Headings are only opened here, never closed.
                    group->setExpanded(true);
                    break;
                }
        }
        title = &view->title();
        m_editor.rows().rebuild(*title, RowList::Layout::Grouped);
    } else {
        // Only the way down to the matches opens: nothing below an item off that way needs
        // a look.
        size_t cursor = QuickFilterIndex::npos;
        // Returning false skips the subtree of an item that leads to no match. Items off the path
        // keep whatever expansion they had.
        walkItemsWhere(m_editor.document().root(), [&](TreeNode *node) {
            if (!shown.leadsToMatch(*node, cursor))
                return false;
            node->setExpanded(true);
            return true;
        });
        title = &m_editor.document().root();
        m_editor.rows().rebuild(*title, RowList::Layout::Default);
    }
    TreeNode *selected = m_editor.selection();
    // A selection that still has a visible row is kept.
    if (selected && m_editor.rows().contains(selected) && m_editor.filter().isVisible(*selected))
        return nullptr;
    // The first match in the rows, else the list title.
    const RowList &rows = m_editor.rows();
    // The title row is not an item, so it is never taken as the first match.
    for (size_t i = 0; i < rows.size(); ++i)
        if (shown.isMatch(*rows.at(i)))
            return rows.at(i);
    return title;
}

TreeNode *QuickFilter::clear()
{
    // Does nothing unless a show() is still in effect.
    if (!m_active)
        return nullptr;
    m_active = false;
    m_editor.setQuickFilter(nullptr);
    TreeNode *selected = nullptr;
    forEachPreOrder(m_editor.document().root(), [&](TreeNode *node) {
        if (NoteItem *item = asItem(node)) {
            const ItemHandle *open = m_expandedItems.find(item);
            // An item opens only if it was open before the first show and has the same handle.
            // Items made since then, and items opened only by the filter, end up closed.
            item->setExpanded(open && *open == item->handle());
            if (m_selectedItem && item->handle() == m_selectedItem)
                selected = item;
        }
    });
    if (GroupedView *view = m_editor.groupedView()) {
        for (size_t i = 0; i < view->groupCount(); ++i)
            view->group(i)->setExpanded(m_expandedOthers.contains(view->group(i)));
        // Nodes other than items are matched by address alone.
        if (m_selectedOther == &view->title())
            selected = &view->title();
        for (size_t i = 0; i < view->groupCount() && !selected; ++i)
            if (m_selectedOther == view->group(i))
                selected = view->group(i);
        m_editor.rows().rebuild(view->title(), RowList::Layout::Grouped);
    } else {
        if (m_selectedOther == &m_editor.document().root())
            selected = &m_editor.document().root();
        m_editor.rows().rebuild(m_editor.document().root(), RowList::Layout::Default);
    }
    m_expandedItems.clear();
    m_expandedOthers.clear();
    if (selected)
        return selected;
    // Nothing remembered could be found: the current selection stays if it has a row; otherwise
    // the first row is offered.
    if (TreeNode *current = m_editor.selection(); !current || !m_editor.rows().contains(current))
        return m_editor.rows().firstRow();
    return nullptr;
}

void QuickFilter::forget()
{
    // Nothing saved is read here, because its addresses may belong to the old tree.
    m_active = false;
    m_expandedItems.clear();
    m_expandedOthers.clear();
    m_selectedItem = 0;
    m_selectedOther = nullptr;
    m_editor.setQuickFilter(nullptr);
}

} // namespace lumarind
