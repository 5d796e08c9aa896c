#include "core/model/groupnode.h"

namespace lumarind {

GroupNode::GroupNode(Text heading, uint16_t groupValue) : TreeNode(NodeKind::GroupNode), m_groupValue(groupValue)
{
    setName(std::move(heading));
}

std::unique_ptr<TreeNode> GroupNode::clone() const
{
    auto copy = std::make_unique<GroupNode>(name(), m_groupValue);
    copyBaseTo(*copy);
    copy->m_priority = m_priority;
    copy->m_date = m_date;
    copy->m_category = m_category;
    return copy;
}

} // namespace lumarind
