#include "core/tree/viewfilter.h"

#include "core/tree/quickfilter.h"

namespace lumarind {

bool ViewFilter::isVisible(const TreeNode &node) const
{
    const NoteItem *item = asItem(&node);
    if (!item)
        return true;
    if (m_hideCompleted && item->isCompleted())
        return false;
    if (m_quick && m_quick->hides(*item))
        return false;
    return (m_hideStatusMask & statusBit(item->statusType())) == 0;
}

bool ViewFilter::isVisibleWithAncestors(const TreeNode &node) const
{
    if (hidesNothing())
        return true;
    for (const TreeNode *n = &node; n; n = n->parent())
        if (!isVisible(*n))
            return false;
    return true;
}

} // namespace lumarind
