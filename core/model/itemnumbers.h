#pragma once

#include "core/model/noteitem.h"
#include "core/model/treewalk.h"

#include <cstddef>
#include <type_traits>

namespace lumarind {

/// Item numbers: the items under a root numbered 1, 2, 3... in depth-first pre-order (an
/// item, then its children, then its next sibling); nodes that are not items take no number.
/// They are the item ids of the command line and of the JSON form.
///
/// Calls visit(item, number) for each numbered item; visit may return void, or bool where
/// false stops the walk. Iterative, so any depth is safe.
template<typename Visit> void forEachNumberedItem(const TreeNode &root, Visit &&visit)
{
    size_t number = 0;
    forEachPreOrder(root, [&](TreeNode *node) {
        NoteItem *item = asItem(node);
        if (!item)
            return true;
        ++number;
        if constexpr (std::is_same_v<decltype(visit(item, number)), bool>) {
            return visit(item, number);
        } else {
            visit(item, number);
            return true;
        }
    });
}

/// The item that has the number under root, or nullptr when there is none.
NoteItem *itemWithNumber(const TreeNode &root, size_t number);

/// The number of item under root, or 0 when it is not an item under root.
size_t numberOfItem(const TreeNode &root, const TreeNode *item);

} // namespace lumarind
