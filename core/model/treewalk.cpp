/*
 * Counts nodes and checks ancestry using forEachPreOrder and parent pointers.
 */
#include "core/model/treewalk.h"

namespace lumarind {

size_t countDescendants(const TreeNode &root)
{
    size_t n = 0;
    forEachPreOrder(root, [&n](TreeNode *) { ++n; });
    return n;
}

bool isSelfOrDescendant(const TreeNode *node, const TreeNode *root)
{
    // Cost grows with node's depth; a null node gives false.
    for (; node; node = node->parent())
        if (node == root)
            return true;
    return false;
}

} // namespace lumarind
