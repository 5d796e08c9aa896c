/*
 * Looks up items by their pre-order number, or numbers by item, by walking the tree with
 * forEachNumberedItem.
 */
#include "core/model/itemnumbers.h"

namespace lumarind {

NoteItem *itemWithNumber(const TreeNode &root, size_t number)
{
    NoteItem *found = nullptr;
    // Numbers start at 1, so 0 never names an item.
    if (number == 0)
        return found;
    forEachNumberedItem(root, [&](NoteItem *item, size_t n) {
        if (n == number)
            found = item;
        // Stops the walk once the wanted number is reached.
        return n < number;
    });
    return found;
}

size_t numberOfItem(const TreeNode &root, const TreeNode *item)
{
    size_t found = 0;
    forEachNumberedItem(root, [&](const NoteItem *candidate, size_t n) {
        if (candidate == item)
            found = n;
        // A null or non-item pointer never matches, so the walk visits every item and returns 0.
        return found == 0;
    });
    return found;
}

} // namespace lumarind
