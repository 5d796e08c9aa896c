#pragma once

#include "core/model/treenode.h"
#include "core/platform/locale.h"

#include <span>
#include <vector>

namespace lumarind {

/// Ordering of nodes by one of the child order keys. Every node gets its comparison key
/// once (a collation key for names and categories, a number for the rest), then a stable
/// sort orders the keys, so nodes that compare equal keep their relative order.
///
/// Name and Category compare through the locale's collation with letter case significant;
/// dates compare by full date and time, and nodes without a date come last ascending and
/// first descending. Manual never compares: the order stays as it is.
class ChildOrder {
public:
    /// The permutation that orders nodes by key: result[i] is the index in nodes of the
    /// node that goes to position i. Manual (or an unknown key) keeps the order.
    static std::vector<size_t> sortedPermutation(std::span<TreeNode *const> nodes, uint16_t key,
                                                 bool ascending, const Locale &locale = Locale::current());
    /// Sorts a list of node pointers in place (used for the items of a group).
    static void sortNodes(std::vector<TreeNode *> &nodes, uint16_t key, bool ascending,
                          const Locale &locale = Locale::current());
    /// Sorts the node's own children by its key and ascending flag (nothing for Manual).
    static void reapply(TreeNode &node, const Locale &locale = Locale::current());
    /// Sets the node's key and, unless it is Manual, sorts its direct children by it.
    static void apply(TreeNode &node, uint16_t key, const Locale &locale = Locale::current());
    /// Sets the node's ascending flag and re-applies its current key.
    static void setAscending(TreeNode &node, bool ascending, const Locale &locale = Locale::current());

    /// True for the six keys that compare (not Manual).
    static bool isSortingKey(uint16_t key) { return key <= OrderByCreationDate; }
};

} // namespace lumarind
