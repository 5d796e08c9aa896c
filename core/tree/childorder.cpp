#include "core/tree/childorder.h"

#include "core/model/noteitem.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace lumarind {

namespace {

// Nodes without a date take the largest value: last ascending, first descending.
constexpr uint64_t kUndated = std::numeric_limits<uint64_t>::max();

uint64_t numericKey(const TreeNode &node, uint16_t key)
{
    switch (key) {
    case OrderByPriority:
        return node.priority();
    case OrderByPercentComplete:
        return node.percentComplete();
    case OrderByDueDate: {
        CalendarTime due = node.dueDate();
        return due.isSet() ? due.toFileTime() : kUndated;
    }
    case OrderByCreationDate: {
        const NoteItem *item = asItem(&node);
        if (!item || !item->attributes().created.isSet())
            return kUndated;
        return item->attributes().created.toFileTime();
    }
    default:
        return 0;
    }
}

template<typename Key, typename Less>
std::vector<size_t> stablePermutation(const std::vector<Key> &keys, bool ascending, Less less)
{
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (ascending)
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return less(keys[a], keys[b]); });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return less(keys[b], keys[a]); });
    return order;
}

} // namespace

std::vector<size_t> ChildOrder::sortedPermutation(std::span<TreeNode *const> nodes, uint16_t key,
                                                  bool ascending, const Locale &locale)
{
    if (key == OrderByName || key == OrderByCategory) {
        std::vector<std::string> keys;
        keys.reserve(nodes.size());
        for (const TreeNode *node : nodes)
            keys.push_back(
                locale.sortKey(key == OrderByName ? TextView(node->name()) : TextView(node->category())));
        return stablePermutation(keys, ascending, [](const std::string &a, const std::string &b) {
            // Collation keys order as unsigned bytes.
            const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
            return c < 0 || (c == 0 && a.size() < b.size());
        });
    }
    if (!isSortingKey(key)) {
        std::vector<size_t> order(nodes.size());
        std::iota(order.begin(), order.end(), size_t{0});
        return order;
    }
    std::vector<uint64_t> keys;
    keys.reserve(nodes.size());
    for (const TreeNode *node : nodes)
        keys.push_back(numericKey(*node, key));
    return stablePermutation(keys, ascending, [](uint64_t a, uint64_t b) { return a < b; });
}

void ChildOrder::sortNodes(std::vector<TreeNode *> &nodes, uint16_t key, bool ascending, const Locale &locale)
{
    if (nodes.size() < 2 || !isSortingKey(key))
        return;
    std::vector<size_t> order = sortedPermutation(nodes, key, ascending, locale);
    std::vector<TreeNode *> sorted;
    sorted.reserve(nodes.size());
    for (size_t index : order)
        sorted.push_back(nodes[index]);
    nodes = std::move(sorted);
}

void ChildOrder::reapply(TreeNode &node, const Locale &locale)
{
    if (!isSortingKey(node.childOrderKey()) || node.children().size() < 2)
        return;
    std::vector<TreeNode *> children;
    children.reserve(node.children().size());
    for (const auto &child : node.children())
        children.push_back(child.get());
    node.permuteChildren(sortedPermutation(children, node.childOrderKey(), node.ascending(), locale));
}

void ChildOrder::apply(TreeNode &node, uint16_t key, const Locale &locale)
{
    node.setChildOrderKey(key);
    reapply(node, locale);
}

void ChildOrder::setAscending(TreeNode &node, bool ascending, const Locale &locale)
{
    node.setAscending(ascending);
    reapply(node, locale);
}

} // namespace lumarind
