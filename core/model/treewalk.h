#pragma once

#include "core/model/treenode.h"

#include <vector>

namespace lumarind {

/// Calls visit(node) for every node under root (root excluded) in depth-first pre-order: a
/// node, then its children in list order. Iterative, so any depth is safe. visit may return
/// void, or bool where false stops the walk. Only owned children are walked.
template<typename Visit> void forEachPreOrder(const TreeNode &root, Visit &&visit)
{
    struct Frame {
        const TreeNode *node;
        size_t next;
    };
    std::vector<Frame> stack{{&root, 0}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        const auto &children = top.node->children();
        if (top.next == children.size()) {
            stack.pop_back();
            continue;
        }
        TreeNode *child = children[top.next++].get();
        if constexpr (std::is_same_v<decltype(visit(child)), bool>) {
            if (!visit(child))
                return;
        } else {
            visit(child);
        }
        if (!child->children().empty())
            stack.push_back({child, 0});
    }
}

/// What a walk does after visiting a node.
enum class WalkStep { Continue, SkipChildren, Stop };

/// Visits the nodes under root in pre-order as they are shown: through childCount() and
/// childAt(), so that a group heading yields the items of its group. visit(node, depth)
/// gets each node's depth below root (root's children are at 1) and returns a WalkStep.
/// Iterative. Returns false when the walk was stopped.
template<typename Visit> bool walkShownPreOrder(const TreeNode &root, Visit &&visit)
{
    struct Frame {
        const TreeNode *node;
        size_t next;
    };
    std::vector<Frame> stack{{&root, 0}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == top.node->childCount()) {
            stack.pop_back();
            continue;
        }
        TreeNode *child = top.node->childAt(top.next++);
        switch (visit(child, stack.size())) {
        case WalkStep::Stop:
            return false;
        case WalkStep::SkipChildren:
            break;
        case WalkStep::Continue:
            if (child->hasChildren())
                stack.push_back({child, 0});
            break;
        }
    }
    return true;
}

/// Number of nodes under root (root excluded).
size_t countDescendants(const TreeNode &root);

/// True when node is root or lies under it.
bool isSelfOrDescendant(const TreeNode *node, const TreeNode *root);

} // namespace lumarind
