#pragma once

#include "core/model/notedocument.h"
#include "core/platform/locale.h"
#include "core/tree/pointermap.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace lumarind {

class TreeEditor;

/// The lower-cased name and note text of every item of a tree, prepared once so that each
/// keystroke of the quick filter only compares. Letter case is ignored as Find ignores it:
/// query and texts go through the locale's lower-case mapping. A rich note is searched in
/// its plain text; a note that cannot be read as text matches by the item's name only.
///
/// start() takes the items of the tree at once; prepare() reads their texts in slices, so
/// that a program can spread the work over its event loop. The tree must not change until
/// the index is complete (start again after a change: a complete index only refers to the
/// items through their handles and never reads them again).
class QuickFilterIndex {
public:
    static constexpr uint32_t kNoParent = UINT32_MAX;

    /// Takes the items under root in pre-order; their texts are read by prepare().
    void start(const TreeNode &root, NoteKind noteKind, const Locale &locale);
    /// Reads the texts of up to budget more items; true when every item is prepared.
    bool prepare(size_t budget);
    bool complete() const { return m_prepared == m_entries.size(); }
    /// Prepares everything at once (for callers that do not slice the work).
    void prepareAll() { prepare(m_entries.size()); }

    size_t size() const { return m_entries.size(); }
    const Locale &locale() const { return *m_locale; }
    /// The entry of an item of the indexed tree, or npos (an item made after start(), or
    /// another item at the address of one that was deleted).
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t entryOf(const NoteItem &item) const;
    /// entryOf for an item met right after the entry `previous` (npos at the start) in a
    /// pre-order walk that may skip subtrees, as the rows of a tree do: the entry after
    /// previous and the one after previous's subtree are tried before the item is looked up.
    size_t entryAfter(const NoteItem &item, size_t previous) const;
    /// The entry of the nearest item above an entry, or kNoParent at the top level.
    uint32_t parent(size_t entry) const { return m_entries[entry].parent; }
    /// Whether the entry's name or note holds a lower-cased query (no zero characters).
    bool entryHolds(size_t entry, TextView query) const;
    /// The first entry at or after from whose texts hold the query, at most to (excluded);
    /// `to` when none does. One search through the texts of the whole range.
    size_t nextHolding(size_t from, size_t to, TextView query) const;
    /// Items whose note could not be read as text (they match by name only).
    size_t unreadableNotes() const { return m_unreadable; }

private:
    struct Entry {
        ItemHandle handle;
        uint32_t parent;
        uint32_t subtreeEnd; ///< the first entry after the item's subtree
        uint32_t textEnd;    ///< where the entry's texts end in m_text
    };
    size_t textBegin(size_t entry) const { return entry == 0 ? 0 : m_entries[entry - 1].textEnd; }

    // Name and note of every prepared entry, each followed by a zero character, one entry
    // after the other: a query never spans two texts.
    Text m_text;
    std::vector<Entry> m_entries;
    std::vector<const NoteItem *> m_pending; // Not owned; only until prepared.
    PointerMap<uint32_t> m_entryOf;
    size_t m_prepared = 0;
    size_t m_unreadable = 0;
    NoteKind m_noteKind = NoteKind::Plain;
    const Locale *m_locale = &Locale::current();
};

/// What one query of the quick filter leaves in sight: the items whose name or note holds
/// it, and their ancestors. Items the index does not know (made since) are never hidden.
class QuickFilterHits {
public:
    enum Mark : uint8_t { Hidden = 0, Match = 1, OnPath = 2 }; ///< OnPath: above a match

    QuickFilterHits() = default;
    QuickFilterHits(std::shared_ptr<const QuickFilterIndex> index, Text query, std::vector<uint8_t> marks,
                    size_t matches);

    /// Whether the quick filter hides the node's row (never the list title or a heading).
    bool hides(const TreeNode &node) const;
    /// Whether a match lies below the node (it is opened while the filter is shown).
    bool leadsToMatch(const TreeNode &node) const;
    bool isMatch(const TreeNode &node) const;
    /// hides() and leadsToMatch() for nodes met in a pre-order walk of the tree (rows in
    /// order): cursor holds the entry of the item met before (npos at the start) and moves
    /// on, which spares most lookups.
    bool hides(const TreeNode &node, size_t &cursor) const;
    bool leadsToMatch(const TreeNode &node, size_t &cursor) const;
    size_t matchCount() const { return m_matches; }
    /// The lower-cased query.
    const Text &query() const { return m_query; }
    const std::shared_ptr<const QuickFilterIndex> &index() const { return m_index; }
    const std::vector<uint8_t> &marks() const { return m_marks; }

private:
    uint8_t markOf(const TreeNode &node) const;
    uint8_t markOf(const TreeNode &node, size_t &cursor) const;

    std::shared_ptr<const QuickFilterIndex> m_index;
    Text m_query;
    std::vector<uint8_t> m_marks; // one per entry of the index
    size_t m_matches = 0;
};

/// One pass of the quick filter over a complete index, in slices: step() examines a bounded
/// number of items, so a new keystroke can drop a pass that has not finished. When the
/// query only adds to the previous one, only the previous matches are examined again.
class QuickFilterPass {
public:
    /// query as typed; previous: the hits of the query before (may be null).
    QuickFilterPass(std::shared_ptr<const QuickFilterIndex> index, TextView query,
                    const QuickFilterHits *previous = nullptr);

    /// Examines up to budget more items; true when the pass is done.
    bool step(size_t budget);
    bool done() const { return m_next >= m_candidates.size() && m_scanNext >= m_scanEnd; }
    /// Runs to the end.
    void finish() { step(SIZE_MAX); }
    /// The outcome (the pass must be done).
    QuickFilterHits hits() const;

private:
    void mark(size_t entry);

    std::shared_ptr<const QuickFilterIndex> m_index;
    Text m_query;
    std::vector<uint8_t> m_marks;
    size_t m_matches = 0;
    // Either the whole index is scanned (m_scanNext up to m_scanEnd), or only candidates.
    size_t m_scanNext = 0;
    size_t m_scanEnd = 0;
    std::vector<uint32_t> m_candidates;
    size_t m_next = 0;
};

/// Pre-order over the items below root (their own children, not a grouped view's), going
/// below an item only when visit(item) returns true.
template<typename Visit> void walkItemsWhere(const TreeNode &root, Visit &&visit)
{
    std::vector<std::pair<const TreeNode *, size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto &[node, next] = stack.back();
        const auto &children = node->children();
        if (next == children.size()) {
            stack.pop_back();
            continue;
        }
        TreeNode *child = children[next++].get();
        if (visit(child) && !child->children().empty())
            stack.emplace_back(child, 0);
    }
}

/// Shows quick filter hits in a tree editor: only the matches and their ancestors keep rows,
/// the ancestors opened. The first show() remembers which nodes were open and what was
/// selected; clear() brings them back. Nothing of the document's content changes.
class QuickFilter {
public:
    explicit QuickFilter(TreeEditor &editor) : m_editor(editor) {}

    bool isActive() const { return m_active; }
    /// Shows the hits, opening what leads to a match. Returns what to select when the
    /// selection lost its row (the first match, else the list title), or nullptr. The
    /// caller selects it, so that whoever follows the selection hears of it.
    TreeNode *show(std::shared_ptr<const QuickFilterHits> hits);
    /// Every row back, and the expansion as it was before the first show(). Returns the
    /// selection remembered then (to reveal and select), or, when it left the tree
    /// meanwhile, the list title if the selection has no row now; else nullptr.
    TreeNode *clear();
    /// The tree was replaced: drop the filter without restoring anything.
    void forget();

private:
    void remember();

    TreeEditor &m_editor;
    bool m_active = false;
    // The open items by address, with their handles: an address alone may be reused by an
    // item made since.
    PointerMap<ItemHandle> m_expandedItems;
    PointerMap<bool> m_expandedOthers; // headings of a grouped view (compared, never read)
    ItemHandle m_selectedItem = 0;
    const TreeNode *m_selectedOther = nullptr; // compared, never read
};

} // namespace lumarind
