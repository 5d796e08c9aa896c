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

// A node's place in the sort: its key (a number, or the first bytes of its collation key
// in big-endian order), the rest of a collation key, and its index, which breaks ties so
// that equal nodes keep their order (a stable result from an unstable sort).
struct SortEntry {
    uint64_t key;
    uint32_t restOffset;
    uint32_t restSize;
    uint32_t index;
};

std::vector<size_t> permutationOf(std::vector<SortEntry> &entries, const std::string &rest, bool ascending)
{
    auto compareRest = [&rest](const SortEntry &a, const SortEntry &b) {
        const int c = std::memcmp(rest.data() + a.restOffset, rest.data() + b.restOffset,
                                  std::min(a.restSize, b.restSize));
        return c != 0 ? c : (a.restSize < b.restSize ? -1 : a.restSize > b.restSize ? 1 : 0);
    };
    std::sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
        if (a.key != b.key)
            return ascending ? a.key < b.key : a.key > b.key;
        if (a.restSize | b.restSize) {
            const int c = compareRest(a, b);
            if (c != 0)
                return ascending ? c < 0 : c > 0;
        }
        return a.index < b.index;
    });
    std::vector<size_t> order;
    order.reserve(entries.size());
    for (const SortEntry &entry : entries)
        order.push_back(entry.index);
    return order;
}

} // namespace

std::vector<size_t> ChildOrder::sortedPermutation(std::span<TreeNode *const> nodes, uint16_t key,
                                                  bool ascending, const Locale &locale)
{
    std::vector<SortEntry> entries;
    entries.reserve(nodes.size());
    std::string rest;
    if (key == OrderByName || key == OrderByCategory) {
        std::string collationKey;
        for (size_t i = 0; i < nodes.size(); ++i) {
            collationKey.clear();
            const TreeNode &node = *nodes[i];
            if (key == OrderByName)
                locale.appendSortKey(node.name(), collationKey);
            else
                locale.appendSortKey(node.category(), collationKey);
            uint64_t prefix = 0;
            const size_t head = std::min<size_t>(8, collationKey.size());
            for (size_t b = 0; b < 8; ++b)
                prefix = (prefix << 8) | (b < head ? static_cast<uint8_t>(collationKey[b]) : 0u);
            // Collation keys hold no zero bytes, so a short key padded with zeros sorts before
            // every longer key that starts with it; equal prefixes go on with the rest.
            const uint32_t offset = static_cast<uint32_t>(rest.size());
            if (collationKey.size() > 8)
                rest.append(collationKey, 8, std::string::npos);
            entries.push_back(
                {prefix, offset, static_cast<uint32_t>(rest.size() - offset), static_cast<uint32_t>(i)});
        }
        return permutationOf(entries, rest, ascending);
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        entries.push_back(
            {isSortingKey(key) ? numericKey(*nodes[i], key) : 0, 0, 0, static_cast<uint32_t>(i)});
    if (!isSortingKey(key))
        ascending = true; // Manual: the index alone keeps the order
    return permutationOf(entries, rest, ascending);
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
