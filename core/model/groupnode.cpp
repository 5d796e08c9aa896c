/*
 * A group heading lists member items it does not own and writes itself into each member's
 * view-group record. The destructor and removeMember clear that record only when it still names
 * this heading, because a member can be moved into another heading, which overwrites it.
 */
#include "core/model/groupnode.h"

#include <algorithm>

namespace lumarind {

GroupNode::GroupNode(Text heading, uint16_t groupValue)
    : TreeNode(NodeKind::GroupNode), m_groupValue(groupValue)
{
    setName(std::move(heading));
}

GroupNode::~GroupNode()
{
    for (TreeNode *member : m_members)
        if (member->viewGroup() == this)
            member->setViewGroup(nullptr);
}

void GroupNode::addMember(TreeNode *item)
{
    m_members.push_back(item);
    item->setViewGroup(this);
}

bool GroupNode::removeMember(TreeNode *item)
{
    auto it = std::find(m_members.begin(), m_members.end(), item);
    if (it == m_members.end())
        return false;
    m_members.erase(it);
    if (item->viewGroup() == this)
        item->setViewGroup(nullptr);
    // An empty heading collapses, so it is not left expanded with nothing under it.
    if (m_members.empty())
        setExpanded(false);
    return true;
}

std::unique_ptr<TreeNode> GroupNode::clone() const
{
    // The copy gets the heading's values but no members; a fresh heading's members must be added
    // again with addMember.
    auto copy = std::make_unique<GroupNode>(name(), m_groupValue);
    copyBaseTo(*copy);
    copy->m_priority = m_priority;
    copy->m_date = m_date;
    copy->m_category = m_category;
    return copy;
}

} // namespace lumarind
