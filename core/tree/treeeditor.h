#pragma once

#include "core/model/notedocument.h"
#include "core/platform/locale.h"
#include "core/tree/editprompts.h"
#include "core/tree/findcriteria.h"
#include "core/tree/groupedview.h"
#include "core/tree/itemfinder.h"
#include "core/tree/movecopymark.h"
#include "core/tree/nodefields.h"
#include "core/tree/rowlist.h"
#include "core/tree/viewfilter.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace lumarind {

class QuickFilterHits;

/// Told by a TreeEditor what each editing command is about to change, before it changes
/// it, so that a history can keep the state before. A recorder set on the editor hears of
/// every change its commands make to the tree.
class TreeChangeRecorder {
public:
    virtual ~TreeChangeRecorder() = default;
    /// Which children parent has, or their order, is about to change; with them the
    /// progress and the expanded state of parent and its ancestors may change.
    virtual void touchChildren(TreeNode &parent) = 0;
    /// Aspects of a node are about to change (extra adds AspectNote, AspectLinks), and what
    /// follows from them in its ancestors.
    virtual void touchNode(TreeNode &node, uint32_t extra = 0) = 0;
    /// As touchNode, for a change that nothing in the ancestors follows from (a name, a
    /// priority, a note).
    virtual void touchNodeAlone(TreeNode &node, uint32_t extra = 0) = 0;
    /// Only the given aspects of a node are about to change (NodeAspect bits), and nothing
    /// in its ancestors follows: a rename, a priority. A recorder keeps no more than these.
    virtual void touchAspects(TreeNode &node, uint32_t aspects) = 0;
};

/// Whether a program shows the tree it edits. A shown tree has rows and reveals its current
/// item as a tree control needs (the ancestors of the current item open on load); a tree
/// edited without a view (the command line) keeps no rows, and loading or editing it leaves
/// the expanded flags, the current item and the view settings as the file has them.
enum class TreeDisplay : uint8_t { Shown, Hidden };

/// Where a new item goes relative to the selection.
/// Where a dragged item lands on its target row: as the target's last child, or as its
/// sibling right before or after it.
enum class DropPlace : uint8_t { Into, Before, After };

/// Where a new item goes from the selected item: right after it, as its first child, at the
/// end of the top level, or as its last child.
enum class InsertLevel : uint8_t { Same = 0, Child = 1, Top = 2, LastChild = 3 };

/// The tree state a program keeps over its one document: the grouped view (if one is
/// shown), the rows and the selection, the Move/Copy mark and the last find results. Every
/// editing command goes through here so that none of these ever refers to a node that left
/// the tree: a deleted item disappears from the rows, the grouped view, the find results,
/// the mark and the document's current item before it is destroyed.
///
/// Before the document's tree is replaced (open, new, reload) call forgetTree(); after it,
/// documentReplaced(). The document must outlive the editor.
class TreeEditor {
public:
    explicit TreeEditor(NoteDocument &document, const Locale &locale = Locale::current(),
                        TreeDisplay display = TreeDisplay::Shown);
    ~TreeEditor();
    TreeEditor(const TreeEditor &) = delete;
    TreeEditor &operator=(const TreeEditor &) = delete;

    NoteDocument &document() { return m_document; }
    const NoteDocument &document() const { return m_document; }
    bool isShown() const { return m_display == TreeDisplay::Shown; }
    /// The filter of the document's display flags, and of the quick filter when shown.
    ViewFilter filter() const
    {
        ViewFilter shown(m_document.display());
        shown.setQuickFilter(m_quickFilter.get());
        return shown;
    }
    /// Hides what quick filter hits leave out, or nothing more (null). The rows are not
    /// rebuilt here (QuickFilter does that).
    void setQuickFilter(std::shared_ptr<const QuickFilterHits> hits)
    {
        m_quickFilter = std::move(hits);
        m_rows.setQuickFilter(m_quickFilter.get());
    }
    const QuickFilterHits *quickFilter() const { return m_quickFilter.get(); }
    /// The grouped view shown, or nullptr in the default view.
    GroupedView *groupedView() const { return m_view.get(); }
    bool isDefaultView() const { return !m_view; }
    RowList &rows() { return m_rows; }
    const RowList &rows() const { return m_rows; }
    const MoveCopyMark &mark() const { return m_mark; }

    TreeNode *selection() const { return m_rows.selection(); }
    /// Selects a node that has a row; true when the selection changed.
    bool select(TreeNode *node);
    /// Up / Down over rows that pass the filter; Home / End over all rows.
    bool selectNext();
    bool selectPrevious();
    bool selectFirst();
    bool selectLast();
    /// Expands what hides an item's row and selects it (find results, item links).
    bool revealItem(NoteItem &item);

    /// Drops every reference into the document's tree (view, rows, mark, results).
    void forgetTree();
    /// Shows a freshly loaded or created tree in its stored view with its current item.
    void documentReplaced();

    // Views and filters.
    /// Switches to a view, keeping the selected item selected (stored as the current item).
    void switchView(uint16_t mode);
    /// Builds the shown grouped view again (after changes that may move items between groups).
    void rebuildGroupedView();
    void toggleHideCompleted();
    void toggleHideByStatus(uint32_t bit);
    void toggleShowStatistics();
    void toggleShowDueDate();
    void expandAll();
    void collapseAll();

    // What the editing commands start from; none of these changes the document.
    /// A new item for Add Sibling / Add Child: it inherits icon, priority, colour, category
    /// and status type from a selected item; with the list title or a heading selected
    /// nothing is inherited and level becomes Top.
    std::unique_ptr<NoteItem> newItem(InsertLevel &level) const;
    /// Marks an item for Move (the Move/Copy mark is the editor's, not the document's).
    bool markForMove(NoteItem &item);
    /// Marks for copy; the caller puts the item's name on the clipboard.
    bool markForCopy(NoteItem &item);
    /// Whether dragMove would take target: an item of the tree or the list title, in the
    /// default view, outside the dragged item's own subtree; before or after it only an
    /// item other than the dragged one.
    bool canDragMove(const NoteItem &item, const TreeNode &target, DropPlace place = DropPlace::Into) const;

    // Find.
    /// Searches every item in pre-order; keeps the criteria and the visible matches. Items
    /// whose note cannot be searched go to onUnsearchable (they do not match).
    size_t find(const FindCriteria &criteria, ItemFinder::UnsearchableNote onUnsearchable = {});
    /// True once a search has found something: the results can be shown again from then on,
    /// even after a later search found nothing.
    bool hasFoundBefore() const { return m_foundBefore; }
    const std::vector<NoteItem *> &findResults() const { return m_results; }
    const std::optional<FindCriteria> &lastCriteria() const { return m_lastCriteria; }

protected:
    // Editing. These change the document, so only the session's own editor opens them (see
    // TreeEditorCommands): a program reaches them inside a DocumentSession::Transaction,
    // where every change is recorded and reported. Each returns false (or nullptr) when the
    // command's rule does not hold.
    /// Inserts the item at level relative to the selection, re-applies the new parent's order,
    /// places it in its group in a grouped view, and selects it.
    NoteItem *insertItem(std::unique_ptr<NoteItem> item, InsertLevel level);
    /// After the item dialog changed an item: rebuild the grouped view or re-apply the
    /// parent's order, then select the item.
    void itemModified(NoteItem &item);
    /// In-place rename. An empty name or a group heading is refused.
    bool rename(TreeNode &node, Text name);
    /// Asks, then removes the item and its subtree and destroys them.
    bool deleteItem(NoteItem &item, EditPrompts &prompts);
    /// Removes many items with their subtrees at once, without asking (Export Items with
    /// Delete After Export), and destroys them. Nodes that are not items of the document, and
    /// nodes below another listed one, are skipped. Automatic progress follows; the list
    /// title becomes the current item and the current view is shown again with it selected.
    void removeItems(const std::vector<const TreeNode *> &nodes);
    bool moveUp(NoteItem &item);
    bool moveDown(NoteItem &item);
    bool upALevel(NoteItem &item);
    bool downALevel(NoteItem &item);
    /// A copy of the item alone, placed right after it.
    NoteItem *createCopy(NoteItem &item);
    /// Pastes the marked item as the last child of target; returns the pasted item.
    NoteItem *paste(TreeNode &target, EditPrompts &prompts);
    /// Moves an item under a drop target (the list title allowed), or beside it, and
    /// re-applies the order of its new parent.
    bool dragMove(NoteItem &item, TreeNode &target, DropPlace place = DropPlace::Into);
    bool clearNote(TreeNode &node);

    // Ordering and the attributes that affect rows or views.
    /// Order Children By: on a node in the default view, on the grouped view otherwise.
    bool orderChildrenBy(TreeNode &node, uint16_t key);
    bool setAscending(TreeNode &node, bool ascending);
    bool setPriority(NoteItem &item, uint16_t priority);
    /// Status glyph click: toggles a check box (NeedsChoice for a progress bar).
    NoteItem::StatusClick statusClick(NoteItem &item);
    /// Sets a percentage chosen from the status menu.
    void choosePercent(NoteItem &item, uint16_t percent);

    // Undo and redo. An editing session keeps what commands remove and later puts the tree
    // back into an earlier state; these keep the rows, the grouped view, the mark and the
    // find results in step with it.
    /// While on, deleteItem and removeItems keep the subtrees they take out (for
    /// takeRemoved) instead of destroying them.
    void setKeepRemoved(bool keep) { m_keepRemoved = keep; }
    std::vector<std::unique_ptr<TreeNode>> takeRemoved() { return std::move(m_removed); }
    /// Hears what every editing command is about to change (nullptr: nobody).
    void setRecorder(TreeChangeRecorder *recorder) { m_recorder = recorder; }
    /// Before the children or aspects of the given nodes are set back: drops the rows below them.
    void prepareRestore(std::span<TreeNode *const> changed);
    /// A node is about to leave the tree by a restore: nothing may refer to it afterwards.
    void forgetRemoved(TreeNode &node, TreeNode *formerParent);
    /// After the restore: shows the rows below the changed nodes again (or the grouped view
    /// anew) and keeps the selection where it can.
    void finishRestore(std::span<TreeNode *const> changed, TreeNode *preferred = nullptr);
    /// A node still in the tree is about to move by a restore: its rows go until it lands.
    void restoreMoving(TreeNode &node) { m_rows.removeRowsOf(node); }
    /// A node has landed at its place by a restore (moved or put back).
    void restoreArrived(TreeNode &node) { m_arrived.push_back(&node); }

private:
    void forgetSubtree(TreeNode &removed, TreeNode *formerParent);
    void showRowsOf(TreeNode &parent);
    /// Shows a child that has no rows yet: one inserted block when its parent is open and
    /// its siblings kept their order, else the parent's rows are read again.
    void showChildRows(TreeNode &child, bool siblingsInOrder);
    void refreshGroupRows();
    void finishOn(TreeNode &node);
    bool moveWithin(NoteItem &item, TreeNode &newParent, size_t index);
    void touchChildren(TreeNode &parent)
    {
        if (m_recorder)
            m_recorder->touchChildren(parent);
    }
    void touchNode(TreeNode &node, uint32_t extra = 0)
    {
        if (m_recorder)
            m_recorder->touchNode(node, extra);
    }
    void touchNodeAlone(TreeNode &node, uint32_t extra = 0)
    {
        if (m_recorder)
            m_recorder->touchNodeAlone(node, extra);
    }
    void touchAspects(TreeNode &node, uint32_t aspects)
    {
        if (m_recorder)
            m_recorder->touchAspects(node, aspects);
    }
    TreeNode *reselectTarget() const;

    NoteDocument &m_document;
    const Locale &m_locale;
    const TreeDisplay m_display;
    std::unique_ptr<GroupedView> m_view;
    std::shared_ptr<const QuickFilterHits> m_quickFilter;
    RowList m_rows;
    MoveCopyMark m_mark;
    std::vector<NoteItem *> m_results; // Not owned.
    std::optional<FindCriteria> m_lastCriteria;
    bool m_foundBefore = false;
    std::vector<std::unique_ptr<TreeNode>> m_removed;
    bool m_keepRemoved = false;
    TreeChangeRecorder *m_recorder = nullptr;     // Not owned.
    TreeNode *m_selectionBeforeRestore = nullptr; // Not owned.
    std::vector<TreeNode *> m_arrived;            // Not owned; nodes placed by a restore.
};

} // namespace lumarind
