/*
 * Applies the user's edits to a note document and keeps the RowList and the optional grouped view
 * in step with them. Each edit first calls the touch functions on the nodes and children it is
 * about to change, then changes the tree, re-sorts through ChildOrder where a parent is ordered by
 * a key, then updates rows: in the default layout one inserted range where the order allows,
 * otherwise a refresh of the parent; with a grouped view, by rebuilding the group rows or the
 * whole view. finishOn then reveals and selects the result. Rows are always cleared before a view
 * or the nodes they point at are destroyed. Undo and redo call prepareRestore, then forgetRemoved
 * for each removed node, then finishRestore.
 */
#include "core/tree/treeeditor.h"

#include "core/model/treewalk.h"
#include "core/tree/childorder.h"
#include "core/tree/editcommands.h"
#include "core/tree/itemfinder.h"
#include "core/tree/pointermap.h"

#include <algorithm>
#include <iterator>

namespace lumarind {

namespace {

// Climbs to the topmost ancestor, so the cost grows with depth; true only when that ancestor is
// the given root, which rejects detached nodes and the grouped view's own nodes.
bool isInTree(const TreeNode &node, const TreeNode &root)
{
    const TreeNode *top = &node;
    while (top->parent())
        top = top->parent();
    return top == &root;
}

// Clones the children of source, in order and at any depth, under copy (which must be
// childless). Iterative: a deep subtree must not overflow the stack.
void copyChildren(const TreeNode &source, TreeNode &copy)
{
    // A stack of (source, clone) pairs: each popped pair has its children cloned under the clone
    // in their order, and any child with children is pushed so its own children are copied later.
    std::vector<std::pair<const TreeNode *, TreeNode *>> pending{{&source, &copy}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (const auto &child : from->children()) {
            TreeNode *cloned = to->appendLoadedChild(child->clone());
            if (!child->children().empty())
                pending.emplace_back(child.get(), cloned);
        }
    }
}

} // namespace

// Builds the rows for the document's stored view mode through documentReplaced.
TreeEditor::TreeEditor(NoteDocument &document, const Locale &locale, TreeDisplay display)
    : m_document(document), m_locale(locale), m_display(display)
{
    documentReplaced();
}

TreeEditor::~TreeEditor()
{
    // forgetTree clears the rows before it destroys the view, whose headings the rows point at.
    forgetTree();
}

bool TreeEditor::select(TreeNode *node)
{
    return m_rows.select(node);
}

bool TreeEditor::selectNext()
{
    // nextVisible is null past the last visible row; otherwise the result says whether the
    // selection moved.
    TreeNode *next = m_rows.nextVisible(filter());
    return next && select(next);
}

bool TreeEditor::selectPrevious()
{
    TreeNode *previous = m_rows.previousVisible(filter());
    return previous && select(previous);
}

bool TreeEditor::selectFirst()
{
    // With no rows firstRow is null and nothing is selected.
    return m_rows.firstRow() && select(m_rows.firstRow());
}

bool TreeEditor::selectLast()
{
    return m_rows.lastRow() && select(m_rows.lastRow());
}

bool TreeEditor::revealItem(NoteItem &item)
{
    return m_rows.revealItem(item, filter());
}

void TreeEditor::forgetTree()
{
    // Rows first: they may refer to the headings that the view destroys.
    m_rows.clear();
    m_view.reset();
    m_mark.clear();
    m_results.clear();
    setQuickFilter(nullptr);
}

void TreeEditor::documentReplaced()
{
    // Everything that refers to the old tree goes first; rows are rebuilt only while the editor is
    // shown.
    forgetTree();
    if (isShown())
        switchView(m_document.viewMode());
}

void TreeEditor::switchView(uint16_t mode)
{
    // While hidden, only the mode is stored and no rows or view are built.
    if (!isShown()) {
        m_document.setViewMode(mode);
        return;
    }
    // The selection carries across views as the document's current item; a selected heading or
    // title falls back to the root.
    if (TreeNode *s = selection())
        m_document.setCurrentItem(s->isItem() ? s : &m_document.root());
    TreeNode *current = m_document.currentItem();
    // A current item that has left the document also falls back to the root.
    if (current != &m_document.root() && !m_document.containsItem(current))
        current = &m_document.root();
    m_document.setCurrentItem(current);

    // Rows go before the old view because they may point at its headings.
    m_rows.clear();
    m_view.reset();
    // These three modes get a grouped view; every other mode becomes DefaultView.
    if (mode == ByCategory || mode == ByDueDate || mode == ByPriority) {
        m_document.setViewMode(mode);
        m_view = std::make_unique<GroupedView>(m_document, mode, m_locale);
        m_rows.rebuild(m_view->title(), RowList::Layout::Grouped);
        // An item in a collapsed group has no row; expanding its group gives it one so the
        // selection below finds it.
        if (NoteItem *item = asItem(current); item && !m_rows.contains(item) && item->viewGroup())
            m_rows.expand(*item->viewGroup());
        select(current->isItem() ? current : &m_view->title());
        return;
    }
    m_document.setViewMode(DefaultView);
    // Opening every ancestor gives the current item a row after the rebuild.
    if (current->isItem())
        for (TreeNode *ancestor = current->parent(); ancestor; ancestor = ancestor->parent())
            ancestor->setExpanded(true);
    m_rows.rebuild(m_document.root(), RowList::Layout::Default);
    select(current);
}

void TreeEditor::rebuildGroupedView()
{
    if (!m_view)
        return;
    // Group headings die with the old view, so a selected heading is remembered by name and looked
    // up in the new view; a selected item is kept by pointer and its new group expanded.
    TreeNode *s = selection();
    NoteItem *selectedItem = asItem(s);
    Text groupName = s && s->kind() == NodeKind::GroupNode ? s->name() : Text();
    // Rows go before the old view, which owns the headings they point at.
    m_rows.clear();
    // The new view takes over the items' group records before the old one goes.
    auto fresh = std::make_unique<GroupedView>(m_document, m_view->mode(), m_locale);
    m_view = std::move(fresh);
    m_rows.rebuild(m_view->title(), RowList::Layout::Grouped);
    if (selectedItem && selectedItem->viewGroup()) {
        m_rows.expand(*selectedItem->viewGroup());
        select(selectedItem);
    } else if (GroupNode *group = groupName.empty() ? nullptr : m_view->findGroup(groupName)) {
        select(group);
    } else {
        select(&m_view->title());
    }
}

void TreeEditor::refreshGroupRows()
{
    // Rebuilds from the present view, so the groups keep their expanded flags; needs a grouped
    // view.
    m_rows.rebuild(m_view->title(), RowList::Layout::Grouped);
}

void TreeEditor::toggleHideCompleted()
{
    m_document.display().hideCompleted = !m_document.display().hideCompleted;
    // Hiding changes which rows exist, so everything collapses and the rows are rebuilt.
    collapseAll();
}

void TreeEditor::toggleHideByStatus(uint32_t bit)
{
    // Any other bit is ignored; the XOR flips the chosen one.
    if (bit != HideNoStatus && bit != HideCheckBox && bit != HideProgressBar)
        return;
    m_document.display().hideStatusMask ^= bit;
    collapseAll();
}

void TreeEditor::toggleShowStatistics()
{
    m_document.display().showStatistics = !m_document.display().showStatistics;
    // The rows stay the same; listeners only hear that every row may draw differently.
    m_rows.relayout();
}

void TreeEditor::toggleShowDueDate()
{
    m_document.display().showDueDate = !m_document.display().showDueDate;
    m_rows.relayout();
}

void TreeEditor::expandAll()
{
    if (m_view) {
        // In the grouped layout only the headings expand.
        for (size_t i = 0; i < m_view->groupCount(); ++i)
            m_view->group(i)->setExpanded(true);
        refreshGroupRows();
        return;
    }
    // Every node's flag is set first, then one rebuild makes all rows at once.
    forEachPreOrder(m_document.root(), [](TreeNode *node) { node->setExpanded(true); });
    m_rows.rebuild(m_document.root(), RowList::Layout::Default);
}

void TreeEditor::collapseAll()
{
    if (m_view) {
        for (size_t i = 0; i < m_view->groupCount(); ++i)
            m_view->group(i)->setExpanded(false);
        refreshGroupRows();
    } else {
        forEachPreOrder(m_document.root(), [](TreeNode *node) { node->setExpanded(false); });
        m_rows.rebuild(m_document.root(), RowList::Layout::Default);
    }
    TreeNode *s = selection();
    // The selection stays only while it has a row and passes the filter; otherwise the first row
    // is selected, or nothing when there are no rows.
    if (!s || !m_rows.contains(s) || !filter().isVisible(*s))
        select(m_rows.firstRow());
}

std::unique_ptr<NoteItem> TreeEditor::newItem(InsertLevel &level) const
{
    auto item = std::make_unique<NoteItem>();
    // Without a selected item the new item keeps its defaults and goes to the top level; otherwise
    // it inherits the icon, priority, colour, category and status type, and the caller's level
    // stays.
    const NoteItem *from = asItem(selection());
    if (!from) {
        level = InsertLevel::Top;
        return item;
    }
    item->setIcon(from->icon());
    ItemAttributes &a = item->attributes();
    a.priority = from->attributes().priority;
    a.colour = from->attributes().colour;
    a.category = from->attributes().category;
    a.statusType = from->attributes().statusType;
    return item;
}

NoteItem *TreeEditor::insertItem(std::unique_ptr<NoteItem> item, InsertLevel level)
{
    if (!item)
        return nullptr;
    NoteItem *selected = asItem(selection());
    // Forcing Top here means the Same, Child and LastChild branches below always have an item to
    // use.
    if (!selected)
        level = InsertLevel::Top;
    TreeNode *parent = &m_document.root();
    size_t index = TreeNode::npos;
    // Same goes right after the selection, Child first under it; Top and LastChild leave index at
    // npos.
    if (level == InsertLevel::Same) {
        parent = selected->parent();
        index = parent->indexOfChild(selected) + 1;
    } else if (level == InsertLevel::Child) {
        parent = selected;
        index = 0;
    } else if (level == InsertLevel::LastChild) {
        parent = selected;
    }
    touchChildren(*parent);
    m_document.addCategory(item->attributes().category);
    auto *added = static_cast<NoteItem *>(parent->insertChild(std::move(item), index));
    // Re-sorting can move the new item away from index, so the single-range insert is used only
    // for an open parent that is not ordered by a sorting key.
    ChildOrder::reapply(*parent, m_locale);
    if (m_view) {
        m_view->placeItem(*added);
        refreshGroupRows();
    } else if (!parent->isExpanded() || ChildOrder::isSortingKey(parent->childOrderKey())) {
        // A closed parent is opened and refreshed; a sorted parent is refreshed because the item's
        // place may differ from where it was inserted.
        showRowsOf(*parent);
    } else {
        showChildRows(*added, true);
    }
    finishOn(*added);
    return added;
}

void TreeEditor::showRowsOf(TreeNode &parent)
{
    if (!isShown())
        return;
    parent.setExpanded(true);
    m_rows.refreshChildren(parent);
}

void TreeEditor::showChildRows(TreeNode &child, bool siblingsInOrder)
{
    TreeNode &parent = *child.parent();
    // insertRowsOf refuses in the grouped layout, under a closed or missing parent row and for a
    // child that already has rows; then, or when the siblings may be out of order, the whole
    // parent is re-read.
    if (siblingsInOrder && parent.isExpanded() && m_rows.insertRowsOf(child))
        return;
    m_rows.refreshChildren(parent);
}

void TreeEditor::finishOn(TreeNode &node)
{
    // An item is revealed (its group or ancestors opened) and selected; a heading or title is just
    // selected.
    if (NoteItem *item = asItem(&node))
        m_rows.revealItem(*item, filter());
    else
        select(&node);
}

void TreeEditor::itemModified(NoteItem &item)
{
    m_document.addCategory(item.attributes().category);
    // In a grouped view the item's group may change, so it is selected first and the rebuild keeps
    // it selected.
    if (m_view) {
        select(&item);
        rebuildGroupedView();
        return;
    }
    if (TreeNode *parent = item.parent()) {
        ChildOrder::reapply(*parent, m_locale);
        m_rows.refreshChildren(*parent);
    }
    finishOn(item);
}

bool TreeEditor::rename(TreeNode &node, Text name)
{
    // Empty names and group headings are refused.
    if (name.empty() || node.kind() == NodeKind::GroupNode)
        return false;
    // The two list titles stand for one name: renaming either renames the root and the grouped
    // view's title.
    if (node.kind() == NodeKind::ListTitle) {
        // The grouped view's title stands for the document's.
        touchAspects(m_document.root(), AspectName);
        m_document.root().setName(name);
        if (m_view)
            m_view->title().setName(name);
        return true;
    }
    TreeNode *parent = node.parent();
    touchAspects(node, AspectName);
    // The siblings move only under a parent ordered by name.
    if (parent && parent->childOrderKey() == OrderByName)
        touchChildren(*parent);
    node.setName(std::move(name));
    if (parent && parent->childOrderKey() == OrderByName) {
        ChildOrder::reapply(*parent, m_locale);
        if (!m_view)
            m_rows.refreshChildren(*parent);
    }
    // In a grouped view only the item's group is re-sorted and its rows re-read.
    if (m_view && node.viewGroup()) {
        m_view->resortGroup(*node.viewGroup());
        m_rows.refreshChildren(*node.viewGroup());
    }
    return true;
}

void TreeEditor::forgetSubtree(TreeNode &removed, TreeNode *formerParent)
{
    // Drops every reference the editor keeps into a subtree that is leaving: the mark, find
    // results, the current item and the selection.
    m_mark.forgetSubtree(removed);
    if (!m_results.empty()) {
        // One pass over the removed nodes keeps this linear however deep the tree is.
        PointerMap<bool> gone;
        // One entry for each descendant plus the removed node itself.
        gone.reset(countDescendants(removed) + 1);
        gone.set(&removed, true);
        forEachPreOrder(removed, [&](TreeNode *node) { gone.set(node, true); });
        std::erase_if(m_results, [&](const NoteItem *item) { return gone.contains(item); });
    }
    if (isSelfOrDescendant(m_document.currentItem(), &removed))
        m_document.setCurrentItem(formerParent ? formerParent : &m_document.root());
    if (selection() && isSelfOrDescendant(selection(), &removed))
        m_rows.select(nullptr);
}

bool TreeEditor::deleteItem(NoteItem &item, EditPrompts &prompts)
{
    TreeNode *parent = item.parent();
    if (!parent || !prompts.confirmDelete(item))
        return false;
    touchChildren(*parent);
    // The group is recorded by name before removal, so after the rebuild the same group can be
    // selected again.
    const Text groupName = item.viewGroup() ? item.viewGroup()->name() : Text();
    // In the default layout the rows go while the item is still in the tree; the grouped view's
    // rows go with the rebuild below.
    if (!m_view)
        m_rows.removeRowsOf(item);
    std::unique_ptr<TreeNode> owned = parent->removeChild(&item);
    // The parent's progress depends on its children, which just changed.
    parent->recomputeProgress();
    forgetSubtree(item, parent);
    if (m_view) {
        // The view still lists the removed items; the rebuild drops them while they exist.
        rebuildGroupedView();
        GroupNode *group = m_view->findGroup(groupName);
        select(group ? static_cast<TreeNode *>(group) : &m_view->title());
    } else {
        select(parent);
    }
    if (m_keepRemoved)
        m_removed.push_back(std::move(owned));
    owned.reset();
    return true;
}

void TreeEditor::removeItems(const std::vector<const TreeNode *> &nodes)
{
    PointerMap<bool> listed;
    listed.reset(nodes.size());
    for (const TreeNode *node : nodes)
        listed.set(node, true);
    std::vector<TreeNode *> topmost;
    // The walk skips the children of a listed item, so only the topmost listed items are
    // collected; their descendants leave with them. Non-item nodes are never taken.
    walkShownPreOrder(m_document.root(), [&](TreeNode *node, size_t) {
        if (!node->isItem() || !listed.contains(node))
            return WalkStep::Continue;
        topmost.push_back(node);
        return WalkStep::SkipChildren;
    });
    // When no listed item is found, nothing changes.
    if (topmost.empty())
        return;

    // The rows and the grouped view refer to the items: both go while the items still live.
    m_rows.clear();
    m_view.reset();
    // One pass over each parent's children: taking many children out one by one would
    // cost quadratic time under a parent with many children.
    std::vector<std::unique_ptr<TreeNode>> removed;
    PointerMap<bool> parentsDone;
    parentsDone.reset(topmost.size());
    for (TreeNode *node : topmost) {
        // A listed sibling of an earlier node left with its parent's first pass.
        TreeNode *parent = node->parent();
        // All listed children of a parent leave in its first pass, so later entries with the same
        // parent are skipped.
        if (!parent || parentsDone.contains(parent))
            continue;
        parentsDone.set(parent, true);
        touchChildren(*parent);
        // The expanded flag is restored after the children are re-appended, so the parent stays as
        // open or closed as before.
        const bool expanded = parent->expandedFlag();
        for (auto &child : parent->takeChildren()) {
            if (listed.contains(child.get()))
                removed.push_back(std::move(child));
            else
                parent->appendLoadedChild(std::move(child));
        }
        parent->setExpanded(expanded);
    }
    // Sizes the gone map: each removed subtree counts its root plus its descendants.
    size_t count = 0;
    for (const auto &node : removed)
        count += countDescendants(*node) + 1;
    PointerMap<bool> gone;
    gone.reset(count);
    for (const auto &node : removed) {
        gone.set(node.get(), true);
        forEachPreOrder(*node, [&](TreeNode *below) { gone.set(below, true); });
    }
    if (gone.contains(m_mark.item()))
        m_mark.clear();
    std::erase_if(m_results, [&](const NoteItem *item) { return gone.contains(item); });
    // Both rows and view were dropped above, so the current item is reset, progress is recomputed
    // for the whole tree and switchView rebuilds everything.
    m_document.setCurrentItem(&m_document.root());
    recomputeAllProgress(m_document.root());
    if (m_keepRemoved)
        std::move(removed.begin(), removed.end(), std::back_inserter(m_removed));
    if (isShown())
        switchView(m_document.viewMode());
}

bool TreeEditor::moveWithin(NoteItem &item, TreeNode &newParent, size_t index)
{
    TreeNode *oldParent = item.parent();
    if (!oldParent)
        return false;
    // Rows go while the item is still under its old parent; no rows are added here, which is the
    // caller's job.
    m_rows.removeRowsOf(item);
    std::unique_ptr<TreeNode> owned = oldParent->removeChild(&item);
    newParent.insertChild(std::move(owned), index);
    // The old parent's progress is recomputed only when the item leaves it.
    if (oldParent != &newParent)
        oldParent->recomputeProgress();
    return true;
}

bool TreeEditor::moveUp(NoteItem &item)
{
    // The move is refused unless EditCommands enables it for this item, view mode and mark.
    if (!EditCommands::isEnabled(EditCommand::MoveUp, {&item, m_document.viewMode(), &m_mark, &m_document}))
        return false;
    TreeNode *parent = item.parent();
    touchChildren(*parent);
    // Removal shifts the later siblings first: with A, B, C, moving B up removes it (A, C) and
    // inserts it at 0, giving B, A, C.
    moveWithin(item, *parent, parent->indexOfChild(&item) - 1);
    showChildRows(item, true);
    finishOn(item);
    return true;
}

bool TreeEditor::moveDown(NoteItem &item)
{
    if (!EditCommands::isEnabled(EditCommand::MoveDown, {&item, m_document.viewMode(), &m_mark, &m_document}))
        return false;
    TreeNode *parent = item.parent();
    touchChildren(*parent);
    // With A, B, C, moving B down removes it (A, C) and inserts it at 2, giving A, C, B.
    moveWithin(item, *parent, parent->indexOfChild(&item) + 1);
    showChildRows(item, true);
    finishOn(item);
    return true;
}

bool TreeEditor::upALevel(NoteItem &item)
{
    if (!EditCommands::isEnabled(EditCommand::UpALevel, {&item, m_document.viewMode(), &m_mark, &m_document}))
        return false;
    TreeNode *parent = item.parent();
    TreeNode *grandParent = parent->parent();
    touchChildren(*parent);
    touchChildren(*grandParent);
    // The item lands right after its former parent: a parent at index 3 puts it at 4 before any
    // re-sort.
    moveWithin(item, *grandParent, grandParent->indexOfChild(parent) + 1);
    ChildOrder::reapply(*grandParent, m_locale);
    // Under a grandparent ordered by a sorting key the item may not stay at that index, so the
    // single-range insert is not tried.
    showChildRows(item, !ChildOrder::isSortingKey(grandParent->childOrderKey()));
    // The former parent's row shows its children, which changed.
    m_rows.nodeChanged(*parent);
    finishOn(item);
    return true;
}

bool TreeEditor::downALevel(NoteItem &item)
{
    if (!EditCommands::isEnabled(EditCommand::DownALevel,
                                 {&item, m_document.viewMode(), &m_mark, &m_document}))
        return false;
    TreeNode *parent = item.parent();
    // The previous sibling becomes the new parent; the item goes after its last child.
    TreeNode *sibling = parent->childAt(parent->indexOfChild(&item) - 1);
    touchChildren(*parent);
    touchChildren(*sibling);
    moveWithin(item, *sibling, TreeNode::npos);
    // A sorted sibling is re-sorted; otherwise, while shown, it is opened so the moved item gets a
    // row in the refresh of the parent.
    if (ChildOrder::isSortingKey(sibling->childOrderKey()))
        ChildOrder::reapply(*sibling, m_locale);
    else if (isShown())
        sibling->setExpanded(true);
    m_rows.refreshChildren(*parent);
    finishOn(item);
    return true;
}

NoteItem *TreeEditor::createCopy(NoteItem &item)
{
    TreeNode *parent = item.parent();
    if (!parent)
        return nullptr;
    touchChildren(*parent);
    // The clone goes right after the original under the same parent.
    auto *copy =
        static_cast<NoteItem *>(parent->insertChild(item.cloneItem(), parent->indexOfChild(&item) + 1));
    if (m_view) {
        m_view->placeItem(*copy);
        refreshGroupRows();
    } else {
        showChildRows(*copy, true);
    }
    finishOn(*copy);
    return copy;
}

bool TreeEditor::markForMove(NoteItem &item)
{
    // Marks are refused in a grouped view and for an item without a parent.
    if (m_view || !item.parent())
        return false;
    m_mark.set(item, MoveCopyMark::Move);
    return true;
}

bool TreeEditor::markForCopy(NoteItem &item)
{
    if (m_view || !item.parent())
        return false;
    m_mark.set(item, MoveCopyMark::Copy);
    return true;
}

NoteItem *TreeEditor::paste(TreeNode &target, EditPrompts &prompts)
{
    // Refused in a grouped view, when the mark does not allow this target, and for a target
    // outside the document tree.
    if (m_view || !m_mark.allowsPasteOn(&target))
        return nullptr;
    if (!isInTree(target, m_document.root()))
        return nullptr;
    NoteItem *marked = m_mark.item();
    touchChildren(target);
    // A move also touches the marked item and its old parent, whose children change.
    if (m_mark.mode() == MoveCopyMark::Move && marked->parent()) {
        touchNode(*marked);
        touchChildren(*marked->parent());
    }
    NoteItem *pasted = nullptr;
    if (m_mark.mode() == MoveCopyMark::Move) {
        // The moved item arrives collapsed: collapse drops the rows below it and moveWithin drops
        // its own row.
        m_rows.collapse(*marked);
        moveWithin(*marked, target, TreeNode::npos);
        pasted = marked;
    } else {
        std::unique_ptr<NoteItem> copy = marked->cloneItem();
        // Children are copied only when the marked item has some and the prompt agrees.
        if (marked->hasChildren() && prompts.pasteChildren(*marked))
            copyChildren(*marked, *copy);
        pasted = static_cast<NoteItem *>(target.insertChild(std::move(copy)));
    }
    // An open target gets one inserted range; a closed one is opened and refreshed.
    if (target.isExpanded())
        showChildRows(*pasted, true);
    else
        showRowsOf(target);
    finishOn(*pasted);
    return pasted;
}

bool TreeEditor::canDragMove(const NoteItem &item, const TreeNode &target, DropPlace place) const
{
    // Before and After need an item target other than the dragged item that has a parent; every
    // place refuses a grouped view, a parentless item, a target inside the item's own subtree,
    // group headings and targets outside the document tree.
    if (place != DropPlace::Into && (!target.isItem() || &target == &item || !target.parent()))
        return false;
    return !m_view && item.parent() && !isSelfOrDescendant(&target, &item) &&
           target.kind() != NodeKind::GroupNode && isInTree(target, m_document.root());
}

bool TreeEditor::dragMove(NoteItem &item, TreeNode &target, DropPlace place)
{
    if (!canDragMove(item, target, place))
        return false;
    touchNode(item);
    touchChildren(*item.parent());
    touchChildren(target);
    m_rows.collapse(item);
    TreeNode &parent = place == DropPlace::Into ? target : *target.parent();
    size_t index = TreeNode::npos;
    if (place != DropPlace::Into) {
        // The place counts without the item, which leaves its own place first.
        index = parent.indexOfChild(&target);
        // With A, B, C, D and B dropped after D: D's index 3 drops to 2 because B sits before it,
        // After makes it 3, and removing B then inserting at 3 gives A, C, D, B.
        if (item.parent() == &parent && parent.indexOfChild(&item) < index)
            --index;
        if (place == DropPlace::After)
            ++index;
    }
    moveWithin(item, parent, index);
    ChildOrder::reapply(parent, m_locale);
    // An open parent gets one range unless it sorts by a key; a closed one is opened and
    // refreshed.
    if (parent.isExpanded())
        showChildRows(item, !ChildOrder::isSortingKey(parent.childOrderKey()));
    else
        showRowsOf(parent);
    finishOn(item);
    return true;
}

bool TreeEditor::clearNote(TreeNode &node)
{
    NoteItem *item = asItem(&node);
    // Only items have notes; no rows are updated here.
    if (!item)
        return false;
    touchNodeAlone(*item, AspectNote);
    item->clearNote();
    return true;
}

bool TreeEditor::orderChildrenBy(TreeNode &node, uint16_t key)
{
    // In a grouped view only sorting keys apply; they set the document's view order, and node is
    // ignored.
    if (m_view) {
        if (!ChildOrder::isSortingKey(key))
            return false;
        m_document.setViewOrderKey(key);
        m_view->setSort(key, m_view->ascending());
        refreshGroupRows();
    } else {
        // In the default layout OrderManual is also accepted, but never on a group heading.
        if (node.kind() == NodeKind::GroupNode || (!ChildOrder::isSortingKey(key) && key != OrderManual))
            return false;
        touchChildren(node);
        ChildOrder::apply(node, key, m_locale);
        m_rows.refreshChildren(node);
    }
    return true;
}

bool TreeEditor::setAscending(TreeNode &node, bool ascending)
{
    // In a grouped view the direction is stored on the document and applied to the view's sort,
    // whatever node is.
    if (m_view) {
        m_document.setViewAscending(ascending);
        m_view->setSort(m_view->sortKey(), ascending);
        refreshGroupRows();
    } else {
        if (node.kind() == NodeKind::GroupNode)
            return false;
        touchChildren(node);
        ChildOrder::setAscending(node, ascending, m_locale);
        m_rows.refreshChildren(node);
    }
    return true;
}

bool TreeEditor::setPriority(NoteItem &item, uint16_t priority)
{
    // Priorities outside 1..20 are refused.
    if (priority < 1 || priority > 20)
        return false;
    // The tree keeps its order in every view, so a parent ordered by priority re-sorts even
    // while a grouped view is shown.
    TreeNode *parent = item.parent();
    // Whether to re-sort is decided before the priority changes, so the parent is touched before
    // its children move.
    const bool resort = parent && parent->childOrderKey() == OrderByPriority;
    touchAspects(item, AspectFixedAttributes);
    if (resort)
        touchChildren(*parent);
    item.attributes().priority = priority;
    if (resort)
        ChildOrder::reapply(*parent, m_locale);
    // The item's group or place in the grouped view may change, so it is selected and the view
    // rebuilt.
    if (m_view) {
        select(&item);
        rebuildGroupedView();
        return true;
    }
    if (resort)
        m_rows.refreshChildren(*parent);
    return true;
}

NoteItem::StatusClick TreeEditor::statusClick(NoteItem &item)
{
    touchNode(item);
    NoteItem::StatusClick result = item.onStatusClick();
    if (result == NoteItem::StatusClick::Toggled) {
        // The row may now be hidden; its children should not stay open under it.
        if (m_document.display().hideCompleted && item.isExpanded())
            m_rows.collapse(item);
    }
    return result;
}

void TreeEditor::choosePercent(NoteItem &item, uint16_t percent)
{
    touchNode(item);
    // Values above 100 are clamped: 150 becomes 100.
    item.choosePercent(std::min<uint16_t>(percent, 100));
    if (m_document.display().hideCompleted && item.isExpanded())
        m_rows.collapse(item);
}

void TreeEditor::prepareRestore(std::span<TreeNode *const> changed)
{
    // The selection is saved so finishRestore can restore it; forgetRemoved clears it if it
    // leaves.
    m_selectionBeforeRestore = selection();
    m_arrived.clear();
    // The grouped view is built anew afterwards. The rows under a changed list title stay:
    // the nodes that leave or move lose theirs one by one.
    if (m_view)
        return;
    // Rows below each changed node other than the root that has a row are dropped now;
    // finishRestore re-reads them.
    for (TreeNode *node : changed)
        if (node != &m_document.root() && m_rows.contains(node))
            for (const auto &child : node->children())
                m_rows.removeRowsOf(*child);
}

void TreeEditor::forgetRemoved(TreeNode &node, TreeNode *formerParent)
{
    m_rows.removeRowsOf(node);
    forgetSubtree(node, formerParent);
    // A saved selection inside the removed subtree is dropped, so finishRestore never selects a
    // node that is gone.
    if (m_selectionBeforeRestore && isSelfOrDescendant(m_selectionBeforeRestore, &node))
        m_selectionBeforeRestore = nullptr;
}

void TreeEditor::finishRestore(std::span<TreeNode *const> changed, TreeNode *preferred)
{
    TreeNode *keep = m_selectionBeforeRestore;
    m_selectionBeforeRestore = nullptr;
    // While hidden no rows exist, so only the arrivals are cleared.
    if (!isShown()) {
        m_arrived.clear();
        return;
    }
    if (m_view) {
        // Selecting the saved node first lets rebuildGroupedView keep it as item or as group name.
        select(keep);
        rebuildGroupedView();
        if (preferred && m_rows.contains(preferred))
            m_rows.select(preferred);
        return;
    }
    std::vector<TreeNode *> order(changed.begin(), changed.end());
    // Shallower nodes refresh first; the pointer tie-break puts duplicates side by side so unique
    // removes them.
    std::sort(order.begin(), order.end(), [](const TreeNode *a, const TreeNode *b) {
        return a->depth() != b->depth() ? a->depth() < b->depth() : a < b;
    });
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (TreeNode *node : order) {
        if (node != &m_document.root()) {
            m_rows.refreshChildren(*node);
            continue;
        }
        // The rows under the list title that stayed are in order: only the children that
        // came back or moved in need rows, each a block of its own.
        for (TreeNode *arrived : m_arrived) {
            // Each child that arrived under the root gets its own inserted range; if one is
            // refused and still has no row, the whole list is rebuilt once and the loop stops.
            if (arrived->parent() == node && !m_rows.insertRowsOf(*arrived) && !m_rows.contains(arrived)) {
                m_rows.rebuild(m_document.root(), RowList::Layout::Default);
                break;
            }
        }
    }
    m_arrived.clear();
    // Selection order: the preferred node, then the saved selection, then the first changed node
    // with a row that select accepts, then the first row.
    if (preferred && m_rows.contains(preferred)) {
        m_rows.select(preferred);
        return;
    }
    if (keep && m_rows.contains(keep)) {
        m_rows.select(keep);
        return;
    }
    for (TreeNode *node : order)
        if (m_rows.contains(node) && select(node))
            return;
    select(m_rows.firstRow());
}

size_t TreeEditor::find(const FindCriteria &criteria, ItemFinder::UnsearchableNote onUnsearchable)
{
    // The criteria are kept and the previous results replaced; results follow the current filter.
    m_lastCriteria = criteria;
    ItemFinder finder(criteria, m_document.noteKind(), m_locale);
    finder.setUnsearchableNoteHandler(std::move(onUnsearchable));
    m_results = finder.search(m_document, filter());
    // Stays true once any search has found something.
    m_foundBefore = m_foundBefore || !m_results.empty();
    return m_results.size();
}

} // namespace lumarind
