/*
 * Decides which tree rows stay visible under the display flags and an optional quick filter; nodes
 * that are not items always pass. The single check, the batched pass over rows and the ancestor
 * walk share flagsShow, and the latter two return at once when hidesNothing holds.
 */
#include "core/tree/viewfilter.h"

#include "core/tree/quickfilter.h"

namespace lumarind {

bool ViewFilter::isVisible(const TreeNode &node) const
{
    const NoteItem *item = asItem(&node);
    if (!item)
        return true;
    return flagsShow(*item) && !(m_quick && m_quick->hides(*item));
}

std::vector<bool> ViewFilter::visibilityOf(const std::vector<TreeNode *> &nodes) const
{
    std::vector<bool> shown(nodes.size(), true);
    if (hidesNothing())
        return shown;
    size_t cursor = QuickFilterIndex::npos;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NoteItem *item = asItem(nodes[i]);
        if (!item)
            continue;
        // The quick filter sees every item, so that its cursor follows the rows.
        const bool quickHides = m_quick && m_quick->hides(*item, cursor);
        shown[i] = !quickHides && flagsShow(*item);
    }
    return shown;
}

bool ViewFilter::isVisibleWithAncestors(const TreeNode &node) const
{
    if (hidesNothing())
        return true;
    // Stops at the first hidden node on the path, testing the node itself first.
    for (const TreeNode *n = &node; n; n = n->parent())
        if (!isVisible(*n))
            return false;
    return true;
}

} // namespace lumarind
