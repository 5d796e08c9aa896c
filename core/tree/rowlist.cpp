/*
 * Keeps the rows a tree editor shows: a title row followed by the shown nodes in pre-order. The
 * rows are stored as node pointers in blocks, with a map from each node to its block, and every
 * change is reported to the registered listeners. rebuild() lays out the whole list. expand,
 * collapse, refreshChildren, insertRowsOf and removeRowsOf each edit the span of rows below one
 * node, and notify listeners before and after with row numbers taken from the block starts. Those
 * starts are cached and recomputed lazily after blocks change size or order. The selection is a
 * node pointer kept alongside the rows; an edit that drops its row clears it and reports the
 * change.
 */
#include "core/tree/rowlist.h"

#include "core/model/groupnode.h"
#include "core/model/treewalk.h"
#include "core/tree/quickfilter.h"

#include <algorithm>

namespace lumarind {

namespace {

// Rows per block when a list is built; blocks may grow to twice that before they split.
constexpr size_t kBlockRows = 1024;

} // namespace

// ordinal lets locate() turn a block pointer into its index without a search; renumberFrom keeps
// it up to date.
struct RowList::Block {
    std::vector<TreeNode *> rows;
    size_t ordinal = 0; // position in m_blocks
};

RowList::RowList() = default;
RowList::~RowList() = default;

void RowList::addListener(RowListListener &listener)
{
    m_listeners.push_back(&listener);
}

void RowList::removeListener(RowListListener &listener)
{
    std::erase(m_listeners, &listener);
}

void RowList::reportSelection(TreeNode *previous)
{
    // Listeners hear only real changes.
    if (previous != m_selection)
        notify([&](RowListListener &l) { l.selectionChanged(previous, m_selection); });
}

void RowList::clearRows()
{
    // Sends no notifications; callers wrap it in the reset calls.
    m_blocks.clear();
    m_blockOf.clear();
    m_starts.clear();
    m_startsValid = false;
    m_size = 0;
    m_title = nullptr;
    m_selection = nullptr;
}

void RowList::clear()
{
    // Captured before clearRows nulls it, so listeners hear that the selection went away.
    TreeNode *previous = m_selection;
    notify([](RowListListener &l) { l.layoutAboutToBeReset(); });
    clearRows();
    notify([](RowListListener &l) { l.layoutReset(); });
    reportSelection(previous);
}

void RowList::relayout()
{
    // Listeners re-read every row, although no row changes.
    notify([](RowListListener &l) { l.layoutAboutToBeReset(); });
    notify([](RowListListener &l) { l.layoutReset(); });
}

void RowList::appendRow(TreeNode *node)
{
    // A new list fills blocks to kBlockRows; only later inserts let a block grow beyond that.
    if (m_blocks.empty() || m_blocks.back()->rows.size() >= kBlockRows) {
        m_blocks.push_back(std::make_unique<Block>());
        m_blocks.back()->ordinal = m_blocks.size() - 1;
        m_blocks.back()->rows.reserve(kBlockRows);
    }
    m_blocks.back()->rows.push_back(node);
    m_blockOf.set(node, m_blocks.back().get());
    ++m_size;
}

void RowList::appendShownChildren(TreeNode &node, std::vector<TreeNode *> &out) const
{
    // Pre-order over the expanded part below node. In the grouped layout only headings
    // open; the items under them are shown flat.
    if (m_layout == Layout::Grouped || !m_quick) {
        walkShownPreOrder(node, [&](TreeNode *child, size_t) {
            out.push_back(child);
            // In the grouped layout only headings open. The items under a heading get rows, but
            // their own children never do.
            const bool opens = m_layout == Layout::Default || child->kind() == NodeKind::GroupNode;
            return opens && child->isExpanded() ? WalkStep::Continue : WalkStep::SkipChildren;
        });
        return;
    }
    // Below an item that the quick filter hides lies no match. Every item is asked, in
    // order, so that the filter's cursor follows the walk.
    size_t cursor = QuickFilterIndex::npos;
    // A hidden item is still appended; only its subtree is left out, even when it is expanded.
    // hides() is called for every child in walk order, which keeps the cursor in step.
    walkItemsWhere(node, [&](TreeNode *child) {
        out.push_back(child);
        const bool hidden = m_quick->hides(*child, cursor);
        return child->isExpanded() && !hidden;
    });
}

void RowList::rebuild(TreeNode &title, Layout layout)
{
    // clearRows nulls the selection, so it is put back afterwards, even if its node gets no row.
    TreeNode *selection = m_selection;
    notify([](RowListListener &l) { l.layoutAboutToBeReset(); });
    clearRows();
    m_layout = layout;
    m_title = &title;
    m_selection = selection;
    std::vector<TreeNode *> rows;
    appendShownChildren(title, rows);
    // One extra slot for the title, which is always row 0.
    m_blockOf.reset(rows.size() + 1);
    appendRow(&title);
    for (TreeNode *row : rows)
        appendRow(row);
    notify([](RowListListener &l) { l.layoutReset(); });
}

const std::vector<size_t> &RowList::starts() const
{
    // m_starts[i] is the row number of block i's first row. For example, blocks of 1024, 1500 and
    // 3 rows give 0, 1024 and 2524.
    if (!m_startsValid) {
        m_starts.resize(m_blocks.size());
        size_t start = 0;
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            m_starts[i] = start;
            start += m_blocks[i]->rows.size();
        }
        m_startsValid = true;
    }
    return m_starts;
}

TreeNode *RowList::at(size_t index) const
{
    const auto &first = starts();
    // The last block whose start is not above index. For example, index 1024 makes upper_bound
    // stop at 2524, giving block 1, offset 0.
    const size_t block =
        static_cast<size_t>(std::upper_bound(first.begin(), first.end(), index) - first.begin()) - 1;
    return m_blocks[block]->rows[index - first[block]];
}

bool RowList::locate(const TreeNode *node, Position &pos) const
{
    Block *const *found = m_blockOf.find(node);
    if (!found)
        return false;
    const Block &block = **found;
    pos.block = block.ordinal;
    // The offset is found by a linear search of the one block, which holds at most 2 * kBlockRows
    // rows.
    pos.offset =
        static_cast<size_t>(std::find(block.rows.begin(), block.rows.end(), node) - block.rows.begin());
    return true;
}

size_t RowList::indexOf(const TreeNode *node) const
{
    Position pos;
    if (!locate(node, pos))
        return npos;
    return starts()[pos.block] + pos.offset;
}

std::vector<TreeNode *> RowList::rows() const
{
    std::vector<TreeNode *> out;
    out.reserve(m_size);
    for (const auto &block : m_blocks)
        out.insert(out.end(), block->rows.begin(), block->rows.end());
    return out;
}

void RowList::renumberFrom(size_t block)
{
    for (size_t i = block; i < m_blocks.size(); ++i)
        m_blocks[i]->ordinal = i;
    // Any change in block order or size makes the cached starts stale.
    m_startsValid = false;
}

void RowList::insertAfter(Position pos, std::vector<TreeNode *> rows)
{
    if (rows.empty())
        return;
    m_size += rows.size();
    m_startsValid = false;
    Block &block = *m_blocks[pos.block];
    // New rows go right after the row at pos.
    auto at = block.rows.begin() + static_cast<std::ptrdiff_t>(pos.offset + 1);
    // For example, a block of 1500 rows takes 400 more rows in place (1900), but 600 more (2100)
    // cause a split.
    if (block.rows.size() + rows.size() <= 2 * kBlockRows) {
        block.rows.insert(at, rows.begin(), rows.end());
        for (TreeNode *row : rows)
            m_blockOf.set(row, &block);
        return;
    }
    // Split: the head stays, the new rows fill fresh blocks, the tail gets its own block.
    std::vector<TreeNode *> tail(at, block.rows.end());
    block.rows.erase(at, block.rows.end());
    std::vector<std::unique_ptr<Block>> added;
    // The new rows are cut into blocks of kBlockRows. For example, 2500 rows give blocks of 1024,
    // 1024 and 452.
    for (size_t i = 0; i < rows.size(); i += kBlockRows) {
        auto fresh = std::make_unique<Block>();
        fresh->rows.assign(rows.begin() + static_cast<std::ptrdiff_t>(i),
                           rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), i + kBlockRows)));
        for (TreeNode *row : fresh->rows)
            m_blockOf.set(row, fresh.get());
        added.push_back(std::move(fresh));
    }
    if (!tail.empty()) {
        auto rest = std::make_unique<Block>();
        rest->rows = std::move(tail);
        for (TreeNode *row : rest->rows)
            m_blockOf.set(row, rest.get());
        added.push_back(std::move(rest));
    }
    // The fresh blocks follow the head block, then the blocks after them are renumbered.
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(pos.block + 1),
                    std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    renumberFrom(pos.block + 1);
}

size_t RowList::countBelow(Position pos, const TreeNode &node) const
{
    // The rows shown under node follow it: deeper rows in the default layout, the items up
    // to the next heading under a group, everything under the list title.
    const bool isTitle = &node == m_title;
    auto isUnder = [&](const TreeNode *row) {
        if (isTitle)
            return true;
        if (m_layout == Layout::Grouped)
            return row->kind() != NodeKind::GroupNode;
        return row->depth() > node.depth();
    };
    size_t count = 0;
    // Counts the rows after pos, across blocks, up to the first row that is not under node. For
    // example, in the default layout a node at depth 2 followed by depths 3, 4, 3, 2 gives 3.
    size_t from = pos.offset + 1;
    for (size_t b = pos.block; b < m_blocks.size(); ++b, from = 0) {
        const auto &rows = m_blocks[b]->rows;
        size_t end = from;
        while (end < rows.size() && isUnder(rows[end]))
            ++end;
        count += end - from;
        if (end < rows.size())
            break;
    }
    return count;
}

RowList::Position RowList::advance(Position pos, size_t rows) const
{
    pos.offset += rows;
    // Carries the offset over into later blocks. For example, with blocks of 3 and 5 rows, (0,2)
    // advanced by 1 becomes (1,0). In the last block the offset may end one past its last row.
    while (pos.offset >= m_blocks[pos.block]->rows.size() && pos.block + 1 < m_blocks.size()) {
        pos.offset -= m_blocks[pos.block]->rows.size();
        ++pos.block;
    }
    return pos;
}

void RowList::eraseRows(Position from, size_t count)
{
    if (count == 0)
        return;
    m_size -= count;
    size_t b = from.block;
    size_t offset = from.offset;
    const size_t firstTouched = b;
    while (count > 0) {
        auto &rows = m_blocks[b]->rows;
        const size_t end = std::min(rows.size(), offset + count);
        for (size_t i = offset; i < end; ++i) {
            // The selection is cleared silently; callers report it.
            if (rows[i] == m_selection)
                m_selection = nullptr;
            m_blockOf.erase(rows[i]);
        }
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(offset),
                   rows.begin() + static_cast<std::ptrdiff_t>(end));
        count -= end - offset;
        ++b;
        offset = 0;
    }
    // Drop the blocks that ran empty.
    auto first = m_blocks.begin() + static_cast<std::ptrdiff_t>(firstTouched);
    // b is one past the last block touched, so only touched blocks can be removed.
    auto last = m_blocks.begin() + static_cast<std::ptrdiff_t>(std::min(b, m_blocks.size()));
    m_blocks.erase(std::remove_if(first, last, [](const auto &block) { return block->rows.empty(); }), last);
    renumberFrom(firstTouched);
}

size_t RowList::removeBelow(Position pos, const TreeNode &node)
{
    const size_t count = countBelow(pos, node);
    if (count == 0)
        return 0;
    // With no listeners, the row numbering is skipped.
    if (!observed()) {
        eraseRows(advance(pos, 1), count);
        return count;
    }
    // Row numbers are taken before the erase renumbers the blocks.
    const size_t first = rowIndex(pos) + 1;
    notify([&](RowListListener &l) { l.rowsAboutToBeRemoved(first, count); });
    eraseRows(advance(pos, 1), count);
    notify([&](RowListListener &l) { l.rowsRemoved(first, count); });
    return count;
}

bool RowList::expand(TreeNode &node)
{
    // The title, nodes already open, and nodes without children are refused.
    if (&node == m_title || node.isExpanded() || !node.hasChildren())
        return false;
    if (m_layout == Layout::Grouped && node.kind() != NodeKind::GroupNode)
        return false;
    Position pos;
    // A node without a row is left closed.
    if (!locate(&node, pos))
        return false;
    node.setExpanded(true);
    std::vector<TreeNode *> rows;
    appendShownChildren(node, rows);
    // The expanded node's own row changes too (its expand slot).
    if (const size_t first = insertReported(pos, std::move(rows)); first != npos)
        notify([&](RowListListener &l) { l.rowsChanged(first - 1, first - 1); });
    return true;
}

bool RowList::collapse(TreeNode &node)
{
    if (&node == m_title || !node.isExpanded())
        return false;
    if (m_layout == Layout::Grouped && node.kind() != NodeKind::GroupNode)
        return false;
    // The flag is cleared even for a node without a row, and true is still returned.
    node.setExpanded(false);
    Position pos;
    if (locate(&node, pos)) {
        TreeNode *previous = m_selection;
        // Numbered before the removal, which renumbers the blocks.
        const size_t row = observed() ? rowIndex(pos) : 0;
        removeBelow(pos, node);
        notify([&](RowListListener &l) { l.rowsChanged(row, row); });
        // The removed rows may have held the selection.
        reportSelection(previous);
    }
    return true;
}

void RowList::refreshChildren(TreeNode &node)
{
    if (&node == m_title) {
        // Rows under the title are its whole list, so a rebuild is used.
        rebuild(node, m_layout);
        return;
    }
    // In the grouped layout only headings have rows below them; the rows after an item are
    // its group's other items.
    if (m_layout == Layout::Grouped && node.kind() != NodeKind::GroupNode)
        return;
    Position pos;
    if (!locate(&node, pos))
        return;
    TreeNode *previous = m_selection;
    std::vector<TreeNode *> fresh;
    if (node.isExpanded())
        appendShownChildren(node, fresh);
    // The number of rows below node now; fresh holds the rows it should have.
    const size_t stale = countBelow(pos, node);

    // Rows that stay put at either end keep their places; only the middle is replaced. The
    // comparison walks no further than the rows below node, which the refresh reads anyway.
    const size_t common = std::min(stale, fresh.size());
    // For example, stale rows a, b, c, d and fresh rows a, x, d give head 1 and tail 1, so 2 rows
    // are removed and 1 is added.
    size_t head = 0;
    for (Position at = advance(pos, 1); head < common; at = advance(at, 1), ++head)
        if (m_blocks[at.block]->rows[at.offset] != fresh[head])
            break;
    size_t tail = 0;
    if (head < common) {
        // The last row below node; the tail is matched backwards from there.
        Position at = advance(pos, stale);
        // The bound stops head and tail from claiming the same row.
        while (tail < common - head &&
               m_blocks[at.block]->rows[at.offset] == fresh[fresh.size() - 1 - tail]) {
            ++tail;
            if (at.offset == 0) {
                // There is no row before the first one, so the match stops.
                if (at.block == 0)
                    break;
                --at.block;
                at.offset = m_blocks[at.block]->rows.size();
            }
            --at.offset;
        }
    }

    const size_t removed = stale - head - tail;
    // Rows above node do not move, so its number stays valid through the edits.
    const size_t nodeRow = observed() ? rowIndex(pos) : 0;
    const size_t first = nodeRow + 1 + head;
    if (removed) {
        notify([&](RowListListener &l) { l.rowsAboutToBeRemoved(first, removed); });
        eraseRows(advance(pos, 1 + head), removed);
        notify([&](RowListListener &l) { l.rowsRemoved(first, removed); });
    }
    const size_t added = fresh.size() - head - tail;
    if (added) {
        Position anchor;
        // Located after the removal: the new rows follow node, or the last row kept at the head.
        locate(head == 0 ? &node : fresh[head - 1], anchor);
        std::vector<TreeNode *> middle(fresh.begin() + static_cast<std::ptrdiff_t>(head),
                                       fresh.begin() + static_cast<std::ptrdiff_t>(head + added));
        notify([&](RowListListener &l) { l.rowsAboutToBeInserted(first, added); });
        insertAfter(anchor, std::move(middle));
        notify([&](RowListListener &l) { l.rowsInserted(first, added); });
    }
    // A selected row that came back is still the selection.
    if (previous && !m_selection && contains(previous))
        m_selection = previous;
    if (observed()) {
        notify([&](RowListListener &l) { l.rowsChanged(nodeRow, nodeRow); });
        reportSelection(previous);
    }
}

bool RowList::insertRowsOf(TreeNode &child)
{
    TreeNode *parent = child.parent();
    // Only the default layout is handled, and never for a node that already has a row.
    if (m_layout != Layout::Default || !parent || contains(&child))
        return false;
    // A closed parent shows no children, so nothing is added.
    if (parent != m_title && !parent->isExpanded())
        return false;
    const size_t index = parent->indexOfChild(&child);
    // The new rows follow the earlier sibling's last shown row, or the parent's own row.
    Position pos;
    if (index > 0) {
        const TreeNode *sibling = parent->childAt(index - 1);
        if (!locate(sibling, pos))
            return false;
        // For example, a sibling at row 5 with 3 rows below it places the new rows after row 8.
        pos = advance(pos, countBelow(pos, *sibling));
    } else if (!locate(parent, pos)) {
        return false;
    }
    std::vector<TreeNode *> rows{&child};
    if (child.isExpanded())
        appendShownChildren(child, rows);
    // With no listeners, the parent row notice is skipped.
    if (insertReported(pos, std::move(rows)) == npos)
        return true;
    const size_t parentRow = indexOf(parent);
    notify([&](RowListListener &l) { l.rowsChanged(parentRow, parentRow); });
    return true;
}

size_t RowList::insertReported(Position pos, std::vector<TreeNode *> rows)
{
    if (!observed()) {
        insertAfter(pos, std::move(rows));
        return npos;
    }
    const size_t first = rowIndex(pos) + 1;
    const size_t count = rows.size();
    notify([&](RowListListener &l) { l.rowsAboutToBeInserted(first, count); });
    insertAfter(pos, std::move(rows));
    notify([&](RowListListener &l) { l.rowsInserted(first, count); });
    return first;
}

void RowList::removeRowsOf(TreeNode &node)
{
    TreeNode *previous = m_selection;
    Position pos;
    if (!locate(&node, pos)) {
        // A node without a row may still hold the selection in its subtree.
        if (m_selection && isSelfOrDescendant(m_selection, &node))
            m_selection = nullptr;
        reportSelection(previous);
        return;
    }
    size_t count = 1;
    // In the grouped layout the rows after an item are its group's other items, so the item loses
    // only its own row.
    if (m_layout == Layout::Default || node.kind() == NodeKind::GroupNode || &node == m_title)
        count += countBelow(pos, node);
    const size_t first = observed() ? rowIndex(pos) : 0;
    notify([&](RowListListener &l) { l.rowsAboutToBeRemoved(first, count); });
    eraseRows(pos, count);
    notify([&](RowListListener &l) { l.rowsRemoved(first, count); });
    if (m_selection && isSelfOrDescendant(m_selection, &node))
        m_selection = nullptr;
    if (&node == m_title)
        m_title = nullptr;
    reportSelection(previous);
}

void RowList::nodeChanged(const TreeNode &node)
{
    Position pos;
    if (!observed() || !locate(&node, pos))
        return;
    const size_t row = rowIndex(pos);
    notify([&](RowListListener &l) { l.rowsChanged(row, row); });
}

bool RowList::select(TreeNode *node)
{
    if (node == m_selection)
        return false;
    TreeNode *previous = m_selection;
    m_selection = node;
    reportSelection(previous);
    return true;
}

TreeNode *RowList::nextVisible(const ViewFilter &filter) const
{
    size_t index = indexOf(m_selection);
    if (index == npos)
        return nullptr;
    // Returns the first row after the selection that the filter shows, or nullptr when none does
    // or the selection has no row.
    for (size_t i = index + 1; i < m_size; ++i)
        if (TreeNode *row = at(i); filter.isVisible(*row))
            return row;
    return nullptr;
}

TreeNode *RowList::previousVisible(const ViewFilter &filter) const
{
    size_t index = indexOf(m_selection);
    if (index == npos)
        return nullptr;
    // Counts down from index - 1 to 0.
    for (size_t i = index; i-- > 0;)
        if (TreeNode *row = at(i); filter.isVisible(*row))
            return row;
    return nullptr;
}

bool RowList::revealItem(TreeNode &item, const ViewFilter &filter)
{
    if (!contains(&item)) {
        if (m_layout == Layout::Grouped) {
            GroupNode *group = item.viewGroup();
            // In the grouped layout an item is reached only through its heading's row.
            if (!group || !contains(static_cast<TreeNode *>(group)))
                return false;
            expand(*static_cast<TreeNode *>(group));
        } else {
            std::vector<TreeNode *> chain;
            TreeNode *ancestor = item.parent();
            // Climbs to the nearest ancestor with a visible row; a null ancestor means the item is
            // out of reach.
            for (; ancestor; ancestor = ancestor->parent()) {
                chain.push_back(ancestor);
                if (contains(ancestor) && filter.isVisible(*ancestor))
                    break;
            }
            if (!ancestor)
                return false;
            // The chain is opened top-down, so each expand() finds its node's row already present;
            // expand() ignores nodes already open.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                expand(**it);
        }
        // If opening the way gave the item no row, it is not selected.
        if (!contains(&item))
            return false;
    }
    select(&item);
    return true;
}

} // namespace lumarind
