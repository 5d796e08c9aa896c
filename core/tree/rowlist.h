#pragma once

#include "core/model/treenode.h"
#include "core/tree/pointermap.h"
#include "core/tree/viewfilter.h"

#include <memory>
#include <vector>

namespace lumarind {

class QuickFilterHits;

/// Told what a RowList changed, in the order a list model needs: each "about to" call comes
/// while the rows are still as before, its partner once they changed. Row numbers are those
/// of RowList::at() at the time of the call; every range is one contiguous block. Listeners
/// must not change the RowList from inside a call.
class RowListListener {
public:
    virtual ~RowListListener() = default;
    virtual void rowsAboutToBeInserted(size_t /*first*/, size_t /*count*/) {}
    virtual void rowsInserted(size_t /*first*/, size_t /*count*/) {}
    virtual void rowsAboutToBeRemoved(size_t /*first*/, size_t /*count*/) {}
    virtual void rowsRemoved(size_t /*first*/, size_t /*count*/) {}
    /// What rows first..last show changed (name, attributes, expanded state, children);
    /// they hold the same nodes as before.
    virtual void rowsChanged(size_t /*first*/, size_t /*last*/) {}
    virtual void selectionChanged(TreeNode * /*previous*/, TreeNode * /*current*/) {}
    /// Every row goes or may change (rebuild, clear).
    virtual void layoutAboutToBeReset() {}
    virtual void layoutReset() {}
};

/// The flat list of rows that a tree control draws: the list title first, then in the
/// default layout every child of every expanded node in tree order, in the grouped layout
/// each group heading followed by the items of expanded groups. Rows hidden by the
/// ViewFilter stay in the list (they take no room when drawn and navigation skips them).
/// Only below an item that the quick filter hides are no rows made even when it is open:
/// nothing there could show.
///
/// The rows are kept in blocks of bounded size with a map from node to block, so expanding
/// or collapsing one node costs in proportion to the rows it adds or removes plus the number
/// of blocks, never a copy of the whole list. The list refers to nodes without owning them:
/// forget a subtree (removeRowsOf) before it is destroyed.
///
/// Listeners hear of every change as exact row ranges. Numbering those ranges costs only
/// while a listener is attached, and then no more than the change itself.
class RowList {
public:
    enum class Layout { Default, Grouped };
    static constexpr size_t npos = static_cast<size_t>(-1);

    RowList();
    ~RowList();
    RowList(const RowList &) = delete;
    RowList &operator=(const RowList &) = delete;

    /// Listeners are not owned; remove one before it is destroyed.
    void addListener(RowListListener &listener);
    void removeListener(RowListListener &listener);

    /// Replaces the rows with those of a list title (the document's or a grouped view's).
    void rebuild(TreeNode &title, Layout layout);
    /// The quick filter hits that rows made from now on follow (not owned; null for none).
    /// Rebuild to apply them to the present rows.
    void setQuickFilter(const QuickFilterHits *hits) { m_quick = hits; }
    /// No rows, no selection.
    void clear();
    /// The rows stay, but what every one of them shows may have changed (the display
    /// flags): listeners hear of a reset.
    void relayout();

    Layout layout() const { return m_layout; }
    TreeNode *title() const { return m_title; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    /// The node of a row (index < size()).
    TreeNode *at(size_t index) const;
    /// The row of a node, or npos when it has none.
    size_t indexOf(const TreeNode *node) const;
    bool contains(const TreeNode *node) const { return m_blockOf.contains(node); }
    /// All rows in order (for painting and tests; costs a copy of the list).
    std::vector<TreeNode *> rows() const;

    /// Shows the children of a collapsed node whose row is present (the items of a group in
    /// the grouped layout, where only headings expand) and sets its expanded flag. False
    /// when nothing changed (no row, no children, already expanded, not expandable).
    bool expand(TreeNode &node);
    /// Hides the rows below an expanded node and clears its expanded flag.
    bool collapse(TreeNode &node);
    /// Re-reads the rows below a node from the tree after its children changed: collapsed
    /// nodes only lose stale rows; the list title rebuilds everything. Rows that are the same
    /// before and after at the start and at the end stay (and so does a selection that still
    /// has a row); only the part between them is replaced.
    void refreshChildren(TreeNode &node);
    /// Adds the rows of one child (and of what is shown under it) that has none yet, at its
    /// place below its parent, whose row must be present and open (the list title always
    /// is); the rows of its earlier siblings must be up to date. Reported as one inserted
    /// range. False when that does not hold (the grouped layout, a collapsed or missing
    /// parent, a child that already has a row): refresh the parent then.
    bool insertRowsOf(TreeNode &child);
    /// Removes the rows of a node and of everything shown under it (before the node leaves
    /// the tree or is destroyed). Clears the selection when it was among them.
    void removeRowsOf(TreeNode &node);
    /// Tells the listeners that what the node's row shows changed (name, attributes, note,
    /// links); nothing when it has no row.
    void nodeChanged(const TreeNode &node);

    /// The selected node, or nullptr. It need not have a row (a filtered or deleted row
    /// loses it explicitly through the editing layer).
    TreeNode *selection() const { return m_selection; }
    /// Selects a node; true when the selection changed.
    bool select(TreeNode *node);

    /// The next / previous row after the selection that passes the filter (Down / Up), or
    /// nullptr when there is none.
    TreeNode *nextVisible(const ViewFilter &filter) const;
    TreeNode *previousVisible(const ViewFilter &filter) const;
    /// The first row (the list title) and the last row (Home / End), whatever the filter.
    TreeNode *firstRow() const { return m_size ? at(0) : nullptr; }
    TreeNode *lastRow() const { return m_size ? at(m_size - 1) : nullptr; }

    /// Makes an item's row present: expands its group in the grouped layout, or the nearest
    /// ancestors down from the first one that has a row and passes the filter. Then selects
    /// it. False when the item has no place in these rows.
    bool revealItem(TreeNode &item, const ViewFilter &filter);

private:
    struct Block;
    struct Position {
        size_t block;
        size_t offset;
    };
    bool locate(const TreeNode *node, Position &pos) const;
    void appendRow(TreeNode *node);
    void appendShownChildren(TreeNode &node, std::vector<TreeNode *> &out) const;
    void insertAfter(Position pos, std::vector<TreeNode *> rows);
    /// insertAfter, told to the listeners; the first inserted row, or npos when nobody listens.
    size_t insertReported(Position pos, std::vector<TreeNode *> rows);
    size_t countBelow(Position pos, const TreeNode &node) const;
    void eraseRows(Position from, size_t count);
    size_t removeBelow(Position pos, const TreeNode &node);
    Position advance(Position pos, size_t rows) const;
    size_t rowIndex(Position pos) const { return starts()[pos.block] + pos.offset; }
    void clearRows();

    bool observed() const { return !m_listeners.empty(); }
    template<typename Call> void notify(Call call)
    {
        for (RowListListener *listener : m_listeners)
            call(*listener);
    }
    void reportSelection(TreeNode *previous);
    void renumberFrom(size_t block);
    const std::vector<size_t> &starts() const;

    std::vector<std::unique_ptr<Block>> m_blocks;
    PointerMap<Block *> m_blockOf;
    mutable std::vector<size_t> m_starts; // first row index of each block, rebuilt on demand
    mutable bool m_startsValid = false;
    size_t m_size = 0;
    Layout m_layout = Layout::Default;
    TreeNode *m_title = nullptr;                // Not owned.
    TreeNode *m_selection = nullptr;            // Not owned.
    const QuickFilterHits *m_quick = nullptr;   // Not owned.
    std::vector<RowListListener *> m_listeners; // Not owned.
};

} // namespace lumarind
