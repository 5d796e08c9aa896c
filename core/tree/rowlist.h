#pragma once

#include "core/model/treenode.h"
#include "core/tree/pointermap.h"
#include "core/tree/viewfilter.h"

#include <memory>
#include <vector>

namespace lumarind {

/// The flat list of rows that a tree control draws: the list title first, then in the
/// default layout every child of every expanded node in tree order, in the grouped layout
/// each group heading followed by the items of expanded groups. Rows hidden by the
/// ViewFilter stay in the list (they take no room when drawn and navigation skips them).
///
/// The rows are kept in blocks of bounded size with a map from node to block, so expanding
/// or collapsing one node costs in proportion to the rows it adds or removes plus the number
/// of blocks, never a copy of the whole list. The list refers to nodes without owning them:
/// forget a subtree (removeRowsOf) before it is destroyed.
class RowList {
public:
    enum class Layout { Default, Grouped };
    static constexpr size_t npos = static_cast<size_t>(-1);

    RowList();
    ~RowList();
    RowList(const RowList &) = delete;
    RowList &operator=(const RowList &) = delete;

    /// Replaces the rows with those of a list title (the document's or a grouped view's).
    void rebuild(TreeNode &title, Layout layout);
    /// No rows, no selection.
    void clear();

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
    /// nodes only lose stale rows; the list title rebuilds everything.
    void refreshChildren(TreeNode &node);
    /// Removes the rows of a node and of everything shown under it (before the node leaves
    /// the tree or is destroyed). Clears the selection when it was among them.
    void removeRowsOf(TreeNode &node);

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
    size_t removeBelow(Position pos, const TreeNode &node);
    void renumberFrom(size_t block);
    const std::vector<size_t> &starts() const;

    std::vector<std::unique_ptr<Block>> m_blocks;
    PointerMap<Block *> m_blockOf;
    mutable std::vector<size_t> m_starts; // first row index of each block, rebuilt on demand
    mutable bool m_startsValid = false;
    size_t m_size = 0;
    Layout m_layout = Layout::Default;
    TreeNode *m_title = nullptr;     // Not owned.
    TreeNode *m_selection = nullptr; // Not owned.
};

} // namespace lumarind
