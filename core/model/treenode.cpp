/*
 * Implements the structural changes of TreeNode: destroying subtrees, inserting, removing and
 * reordering children, and recomputing automatic progress. Every walk is a loop over an explicit
 * stack, so a deep chain of nodes cannot overflow the call stack. insertChild keeps the parent
 * pointer and the depths of the whole inserted subtree consistent, then updates progress from the
 * new node to the root. appendLoadedChild sets only the node's own depth and leaves progress to a
 * single recomputeAllProgress pass after loading.
 */
#include "core/model/treenode.h"

#include <algorithm>

namespace lumarind {

TreeNode::~TreeNode()
{
    // Destroy the subtree without recursion: a chain of any depth must not overflow the stack.
    std::vector<std::unique_ptr<TreeNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<TreeNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->m_children)
            pending.push_back(std::move(child));
        // Clearing the moved-from vector means the node's own destructor, run when node goes out
        // of scope, finds no children to descend into.
        node->m_children.clear();
    }
}

TreeNode *TreeNode::insertChild(std::unique_ptr<TreeNode> node, size_t index)
{
    TreeNode *raw = node.get();
    raw->m_parent = this;
    // Any index at or past the end appends: index 7 with 3 children appends.
    if (index == npos || index >= m_children.size())
        m_children.push_back(std::move(node));
    else
        m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));

    // Depths of the whole inserted subtree, iteratively.
    raw->m_depth = m_depth + 1;
    if (!raw->m_children.empty()) {
        std::vector<TreeNode *> stack{raw};
        while (!stack.empty()) {
            TreeNode *n = stack.back();
            stack.pop_back();
            for (auto &child : n->m_children) {
                child->m_depth = n->m_depth + 1;
                if (!child->m_children.empty())
                    stack.push_back(child.get());
            }
        }
    }
    // Starting at the inserted node updates it first and then each new ancestor, so a parent whose
    // percent follows its children sees the new child.
    raw->recomputeProgress();
    return raw;
}

std::unique_ptr<TreeNode> TreeNode::removeChild(TreeNode *node)
{
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [node](const auto &c) { return c.get() == node; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<TreeNode> owned = std::move(*it);
    m_children.erase(it);
    owned->m_parent = nullptr;
    // This keeps the rule that a node without children is never expanded.
    if (m_children.empty())
        m_expanded = false;
    return owned;
}

std::vector<std::unique_ptr<TreeNode>> TreeNode::takeChildren()
{
    std::vector<std::unique_ptr<TreeNode>> taken = std::move(m_children);
    m_children.clear();
    for (auto &child : taken)
        child->m_parent = nullptr;
    m_expanded = false;
    return taken;
}

bool TreeNode::permuteChildren(const std::vector<size_t> &order)
{
    if (order.size() != m_children.size())
        return false;
    // The whole order is checked before anything moves: each index must be below the child count
    // and appear once. Example: {2,0,1} with three children puts the old third child first, while
    // {0,0,1} is rejected.
    std::vector<bool> seen(order.size(), false);
    for (size_t index : order) {
        if (index >= order.size() || seen[index])
            return false;
        seen[index] = true;
    }
    std::vector<std::unique_ptr<TreeNode>> sorted;
    sorted.reserve(order.size());
    for (size_t index : order)
        sorted.push_back(std::move(m_children[index]));
    m_children = std::move(sorted);
    return true;
}

size_t TreeNode::indexOfChild(const TreeNode *node) const
{
    // Goes through childCount and childAt, so a GroupNode also finds the items of its group, which
    // it does not own.
    const size_t n = childCount();
    for (size_t i = 0; i < n; ++i)
        if (childAt(i) == node)
            return i;
    return n;
}

void TreeNode::recomputeProgress()
{
    for (TreeNode *node = this; node; node = node->m_parent)
        node->updateOwnProgress();
}

TreeNode *TreeNode::appendLoadedChild(std::unique_ptr<TreeNode> node)
{
    node->m_parent = this;
    node->m_depth = m_depth + 1;
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

void recomputeAllProgress(TreeNode &root)
{
    // Post-order without recursion: a node is updated after all of its children.
    struct Frame {
        TreeNode *node;
        size_t next;
    };
    // Each frame holds a node and the index of the next child to descend into. A node is updated
    // only after that index passes its last child, so parents see final child values.
    std::vector<Frame> stack{{&root, 0}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next < top.node->children().size()) {
            TreeNode *child = top.node->children()[top.next++].get();
            stack.push_back({child, 0});
        } else {
            top.node->updateOwnProgress();
            stack.pop_back();
        }
    }
}

void TreeNode::copyBaseTo(TreeNode &copy) const
{
    copy.m_icon = m_icon;
    copy.m_name = m_name;
    // Parent, children, expanded flag and view group are not copied, so a copy starts detached and
    // collapsed; its depth stays the original's until insertChild sets it.
    copy.m_depth = m_depth;
    copy.m_childOrderKey = m_childOrderKey;
    copy.m_ascending = m_ascending;
}

std::unique_ptr<TreeNode> ListTitle::clone() const
{
    // The clone keeps the title's name, icon and ordering settings, but none of its children.
    auto copy = std::make_unique<ListTitle>();
    copyBaseTo(*copy);
    return copy;
}

} // namespace lumarind
