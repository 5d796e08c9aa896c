#pragma once

#include "core/model/treenode.h"

#include <vector>

namespace lumarind {

/// Calls visit(node) for every node under root (root excluded) in depth-first pre-order: a
/// node, then its children in list order. Iterative, so any depth is safe. visit may return
/// void, or bool where false stops the walk. Only owned children are walked.
template<typename Visit>
void forEachPreOrder(const TreeNode &root, Visit &&visit)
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

/// Number of nodes under root (root excluded).
size_t countDescendants(const TreeNode &root);

/// True when node is root or lies under it.
bool isSelfOrDescendant(const TreeNode *node, const TreeNode *root);

} // namespace lumarind
