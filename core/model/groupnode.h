#pragma once

#include "core/model/treenode.h"

namespace lumarind {

/// A heading of a grouped view (by category, date or priority). It refers to the real
/// items of its group without owning them; the view that built it discards it whenever it
/// is rebuilt or left, before any of its items can go.
class GroupNode final : public TreeNode {
public:
    /// State images of the three kinds of heading.
    static constexpr uint16_t kPriorityImage = 9, kCategoryImage = 10, kDateImage = 11;

    explicit GroupNode(Text heading = {}, uint16_t groupValue = 0);
    /// Clears the view-group record of every member that still names this heading.
    ~GroupNode() override;

    size_t childCount() const override { return m_members.size(); }
    TreeNode *childAt(size_t index) const override { return m_members[index]; }
    bool isExpanded() const override { return !parent() || TreeNode::isExpanded(); }

    /// The items shown under the heading, in display order (not owned).
    std::vector<TreeNode *> &members() { return m_members; }
    const std::vector<TreeNode *> &members() const { return m_members; }
    /// Appends an item and records this heading as its view group.
    void addMember(TreeNode *item);
    /// Takes an item out of the group and clears its record; false when it is not listed.
    bool removeMember(TreeNode *item);

    /// The state image of the heading (kPriorityImage, kCategoryImage or kDateImage).
    uint16_t groupValue() const { return m_groupValue; }
    void setGroupValue(uint16_t value) { m_groupValue = value; }

    CalendarTime dueDate() const override { return m_date; }
    void setDueDate(const CalendarTime &t) override { m_date = t; }
    Text category() const override { return m_category; }
    void setCategory(const Text &c) override { m_category = c; }
    uint16_t priority() const override { return m_priority; }
    void setPriority(uint16_t p) override { m_priority = p; }

    std::unique_ptr<TreeNode> clone() const override;

private:
    std::vector<TreeNode *> m_members; // Not owned.
    uint16_t m_groupValue = 0;
    uint16_t m_priority = 10;
    CalendarTime m_date;
    Text m_category;
};

} // namespace lumarind
