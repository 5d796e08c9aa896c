/*
 * Keeps one marked item and its mode; setting None empties both, and allowsPasteOn() checks a
 * paste target against the mark.
 */
#include "core/tree/movecopymark.h"

#include "core/model/treewalk.h"

namespace lumarind {

void MoveCopyMark::set(NoteItem &item, Mode mode)
{
    m_item = mode == None ? nullptr : &item;
    m_mode = m_item ? mode : None;
}

void MoveCopyMark::clear()
{
    m_item = nullptr;
    m_mode = None;
}

bool MoveCopyMark::allowsPasteOn(const TreeNode *target) const
{
    if (m_mode == None || !m_item || !target || target->kind() == NodeKind::GroupNode)
        return false;
    if (isSelfOrDescendant(target, m_item))
        return false;
    // In move mode, pasting onto the current parent is refused.
    return m_mode != Move || target != m_item->parent();
}

void MoveCopyMark::forgetSubtree(const TreeNode &removed)
{
    if (m_item && isSelfOrDescendant(m_item, &removed))
        clear();
}

} // namespace lumarind
