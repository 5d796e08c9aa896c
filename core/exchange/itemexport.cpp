#include "core/exchange/itemexport.h"

#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"
#include "core/tree/treeeditor.h"

#include <algorithm>
#include <unordered_set>

namespace lumarind {

namespace {

std::unique_ptr<TreeNode> exportCopy(const NoteItem &item)
{
    std::unique_ptr<NoteItem> copy = item.cloneItem();
    std::erase_if(copy->links(), [](const Text &link) { return linkKind(link) == LinkKind::Item; });
    return copy;
}

// Items that have a completed item somewhere below them: every node's answer is known from
// its children, so one pass over the pre-order list read backwards settles all of them.
std::unordered_set<const TreeNode *> itemsAboveCompleted(const TreeNode &root)
{
    std::vector<const TreeNode *> order;
    forEachPreOrder(root, [&](const TreeNode *node) { order.push_back(node); });
    std::unordered_set<const TreeNode *> above;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->isCompleted() || above.contains(*it))
            above.insert((*it)->parent());
    return above;
}

class ItemExportWalk {
public:
    ItemExportWalk(ItemExportChoice choice, ListTitle &newTitle) : m_choice(choice), m_newTitle(newTitle) {}

    /// Copies the chosen children of source (at any depth) into destination; returns the count.
    size_t run(const TreeNode &source, TreeNode &destination)
    {
        if (m_choice == ItemExportChoice::CompletedWithHierarchy)
            m_aboveCompleted = itemsAboveCompleted(source);
        struct Frame {
            const TreeNode *source;
            TreeNode *destination;
            size_t next;
        };
        size_t count = 0;
        std::vector<Frame> stack{{&source, &destination, 0}};
        while (!stack.empty()) {
            Frame &top = stack.back();
            if (top.next == top.source->children().size()) {
                stack.pop_back();
                continue;
            }
            const TreeNode *child = top.source->children()[top.next++].get();
            TreeNode *destinationBelow = nullptr;
            const NoteItem *item = asItem(child);
            bool copied = false, listed = false;
            switch (m_choice) {
            case ItemExportChoice::CompletedOnly:
                copied = listed = item && item->isCompleted();
                destinationBelow = &m_newTitle; // completed items at any depth land flat
                break;
            case ItemExportChoice::CompletedWithHierarchy:
                listed = item && item->isCompleted();
                copied = item && (listed || m_aboveCompleted.contains(child));
                break;
            default:
                copied = listed = item != nullptr;
                break;
            }
            if (copied) {
                TreeNode *copy = top.destination->appendLoadedChild(exportCopy(*item));
                ++count;
                if (m_choice != ItemExportChoice::CompletedOnly)
                    destinationBelow = copy;
            }
            if (listed)
                m_deleteList.push_back(child);
            if (destinationBelow && !child->children().empty())
                stack.push_back({child, destinationBelow, 0});
        }
        return count;
    }

    std::vector<const TreeNode *> &deleteList() { return m_deleteList; }

private:
    ItemExportChoice m_choice;
    ListTitle &m_newTitle;
    std::unordered_set<const TreeNode *> m_aboveCompleted;
    std::vector<const TreeNode *> m_deleteList;
};

// Removes the listed nodes, last to first. A node whose parent is listed too goes with its
// parent, so only the topmost listed nodes are taken out.
void deleteExported(NoteDocument &document, const std::vector<const TreeNode *> &deleteList)
{
    if (deleteList.empty())
        return;
    std::unordered_set<const TreeNode *> listed(deleteList.begin(), deleteList.end());
    for (const TreeNode *node = document.currentItem(); node; node = node->parent()) {
        if (listed.contains(node)) {
            document.setCurrentItem(&document.root());
            break;
        }
    }
    for (auto it = deleteList.rbegin(); it != deleteList.rend(); ++it) {
        TreeNode *parent = (*it)->parent();
        if (parent && !listed.contains(parent))
            parent->removeChild(const_cast<TreeNode *>(*it)); // destroyed with its subtree
    }
    recomputeAllProgress(document.root());
    document.setModified(true);
}

// Writes the new file; fills deleteList with the source items to delete afterwards.
ItemExportResult exportToFile(const NoteDocument &document, const ItemExportRun &run,
                              const std::string &targetPath, TreeNode *selected,
                              std::vector<const TreeNode *> &deleteList)
{
    std::unique_ptr<TreeNode> titleCopy = document.root().clone();
    auto *newTitle = static_cast<ListTitle *>(titleCopy.get());
    ItemExportWalk walk(run.choice, *newTitle);
    size_t count = 0;
    switch (run.choice) {
    case ItemExportChoice::SelectedWithChildren: {
        const NoteItem *item = asItem(selected);
        if (!item || !document.containsItem(item))
            return size_t(0);
        TreeNode *copy = newTitle->appendLoadedChild(exportCopy(*item));
        walk.deleteList().push_back(item);
        count = walk.run(*item, *copy) + 1;
        break;
    }
    case ItemExportChoice::CheckedItems: {
        // Taken in tree order, so that deleting last to first never meets a destroyed node.
        std::unordered_set<const TreeNode *> checked(run.checkedItems.begin(), run.checkedItems.end());
        forEachPreOrder(document.root(), [&](const TreeNode *node) {
            if (node->isItem() && checked.contains(node)) {
                newTitle->appendLoadedChild(exportCopy(*asItem(node)));
                walk.deleteList().push_back(node);
                ++count;
            }
        });
        break;
    }
    default:
        count = walk.run(document.root(), *newTitle);
        break;
    }
    if (count == 0)
        return size_t(0);
    // The copies went in without progress updates; automatic values follow the exported
    // children, as if each copy had been inserted with insertChild.
    recomputeAllProgress(*newTitle);
    if (const WriteResult written = writeSubtree(*newTitle, document, targetPath); !written)
        return Failure(ItemExportError{ItemExportError::Kind::WriteFailed, written.error()});
    deleteList = std::move(walk.deleteList());
    return count;
}

} // namespace

ItemExportResult exportItems(const NoteDocument &document, const ItemExportRun &run,
                             const std::string &targetPath, TreeNode *selected,
                             std::vector<const TreeNode *> &toDelete)
{
    toDelete.clear();
    ItemExportResult count = exportToFile(document, run, targetPath, selected, toDelete);
    if (!run.deleteAfter)
        toDelete.clear();
    return count;
}

ItemExportResult runItemExport(NoteDocument &document, const ItemExportRun &run,
                               const std::string &targetPath, TreeNode *selected)
{
    std::vector<const TreeNode *> deleteList;
    ItemExportResult count = exportToFile(document, run, targetPath, selected, deleteList);
    if (count && *count > 0 && run.deleteAfter)
        deleteExported(document, deleteList);
    return count;
}

} // namespace lumarind
