#pragma once

#include "core/model/textpool.h"
#include "core/platform/calendartime.h"
#include "core/platform/text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumarind {

/// What a node is; stored in every node. Code that needs a NoteItem tests for NoteItem.
enum class NodeKind : uint8_t { ListTitle = 0, NoteItem = 1, GroupNode = 2 };

/// Keys by which a node orders its children (the command numbers minus 3100).
enum ChildOrderKey : uint16_t {
    OrderByName = 0,
    OrderByPriority = 1,
    OrderByCategory = 2,
    OrderByPercentComplete = 3,
    OrderByDueDate = 4,
    OrderByCreationDate = 5,
    OrderManual = 15,
};

class GroupNode;

/// The base of the three node kinds: list title, note item and grouped-view heading.
/// Title nodes and items own their children; a GroupNode only refers to real items
/// (see GroupNode). Walks over the tree are iterative, so any depth is safe.
class TreeNode {
public:
    virtual ~TreeNode();
    TreeNode(const TreeNode &) = delete;
    TreeNode &operator=(const TreeNode &) = delete;

    NodeKind kind() const { return m_kind; }
    bool isItem() const { return m_kind == NodeKind::NoteItem; }
    bool ownsChildren() const { return m_kind != NodeKind::GroupNode; }

    uint16_t icon() const { return m_icon; }
    void setIcon(uint16_t icon) { m_icon = icon; }
    /// The name; valid until the node is renamed or destroyed (copy it to keep it longer).
    PooledView name() const { return m_name.view(); }
    void setName(TextView name) { m_name = PooledText(name); }
    /// Takes a name a reader placed in its pool.
    void setName(PooledText name) { m_name = std::move(name); }

    TreeNode *parent() const { return m_parent; }
    void setParent(TreeNode *parent) { m_parent = parent; }
    /// 0 for the root; a child has its parent's depth + 1 (kept by insertChild).
    uint32_t depth() const { return m_depth; }
    void setDepth(uint32_t depth) { m_depth = depth; }

    /// Children shown under this node. For owning nodes these are children(); a GroupNode
    /// answers with the items of its group.
    virtual size_t childCount() const { return m_children.size(); }
    virtual TreeNode *childAt(size_t index) const { return m_children[index].get(); }
    bool hasChildren() const { return childCount() != 0; }

    /// The owned children in display order (empty for a GroupNode).
    const std::vector<std::unique_ptr<TreeNode>> &children() const { return m_children; }

    /// Inserts before index, or appends when index is npos (-1). Sets parent and depths
    /// (of the whole subtree) and then recomputes progress up to the root. Returns the node.
    static constexpr size_t npos = static_cast<size_t>(-1);
    TreeNode *insertChild(std::unique_ptr<TreeNode> node, size_t index = npos);
    /// Appends a childless node as a reader does, setting parent and depth but leaving
    /// progress alone: readers run recomputeAllProgress() once at the end, which gives the
    /// same values as recomputing after every insertion.
    TreeNode *appendLoadedChild(std::unique_ptr<TreeNode> node);
    /// Removes the node from the children and hands it back (not destroyed; progress is not
    /// recomputed). When the last child goes the node collapses. nullptr when absent.
    std::unique_ptr<TreeNode> removeChild(TreeNode *node);
    /// Removes all children at once and hands them back in order (for moving many children:
    /// removing them one by one from the front would cost quadratic time). Collapses the node.
    std::vector<std::unique_ptr<TreeNode>> takeChildren();
    /// Puts the owned children into a new order: order[i] is the current index of the child
    /// that goes to position i. False (and nothing changes) unless order is a permutation.
    bool permuteChildren(const std::vector<size_t> &order);
    /// Position of a child, or childCount() when it is not a child.
    size_t indexOfChild(const TreeNode *node) const;

    /// Whether the children are shown. A node without children is never expanded.
    virtual bool isExpanded() const { return m_expanded && hasChildren(); }
    void setExpanded(bool expanded) { m_expanded = expanded && hasChildren(); }
    /// The stored flag as it is (for the file writer).
    bool expandedFlag() const { return m_expanded; }
    /// Sets the stored flag without the children check (for file readers, before the
    /// children are read).
    void setExpandedFlag(bool expanded) { m_expanded = expanded; }

    uint16_t childOrderKey() const { return m_childOrderKey; }
    void setChildOrderKey(uint16_t key) { m_childOrderKey = key; }
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending) { m_ascending = ascending; }

    /// The group under which a grouped view shows this item (not owned; none outside
    /// grouped views).
    GroupNode *viewGroup() const { return m_viewGroup; }
    void setViewGroup(GroupNode *group) { m_viewGroup = group; }

    // Attribute queries. Items answer with their own values, group headings with their
    // group's, the list title with none.
    virtual CalendarTime dueDate() const { return {}; }
    virtual void setDueDate(const CalendarTime &) {}
    virtual Text category() const { return {}; }
    virtual void setCategory(const Text &) {}
    virtual uint16_t priority() const { return 0; }
    virtual void setPriority(uint16_t) {}
    virtual uint16_t percentComplete() const { return 0; }
    virtual bool isCompleted() const { return false; }
    virtual uint16_t statusType() const { return 0; }
    /// Recomputes automatic progress here and then on every ancestor up to the root.
    void recomputeProgress();
    /// Recomputes this node's own automatic progress from its children (items only).
    virtual void updateOwnProgress() {}

    /// A copy of the node's own data: no children, no parent.
    virtual std::unique_ptr<TreeNode> clone() const = 0;

protected:
    explicit TreeNode(NodeKind kind) : m_kind(kind) {}
    void copyBaseTo(TreeNode &copy) const;

private:
    // Large members first and the small ones last, so that a derived class can place its
    // first small members in the tail padding: a loaded item stays small.
    PooledText m_name;
    std::vector<std::unique_ptr<TreeNode>> m_children; // Owned.
    TreeNode *m_parent = nullptr;                      // Not owned.
    GroupNode *m_viewGroup = nullptr;                  // Not owned.
    uint32_t m_depth = 0;
    uint16_t m_icon = 0;
    uint16_t m_childOrderKey = OrderManual;
    NodeKind m_kind;
    bool m_expanded = false;
    bool m_ascending = true;
};

/// Recomputes every automatic progress value of a tree, children before parents.
void recomputeAllProgress(TreeNode &root);

/// The root of a document (and of an exported or imported tree); its name is the list
/// title. As a root it always reports itself expanded, whatever depth a file gave it.
class ListTitle final : public TreeNode {
public:
    explicit ListTitle(Text name = u"Note Tree") : TreeNode(NodeKind::ListTitle) { setName(std::move(name)); }
    bool isExpanded() const override { return !parent() || TreeNode::isExpanded(); }
    std::unique_ptr<TreeNode> clone() const override;
};

} // namespace lumarind
