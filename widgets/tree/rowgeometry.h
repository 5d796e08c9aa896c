#pragma once

#include "core/tree/pointermap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumarind {

/// The vertical extent of every row of a list: one height per row (0 for rows the filter
/// hides) kept in blocks with running sums, so that the top of a row and the row at a
/// height are found in time proportional to the block size plus the logarithm of the
/// block count, and changing one height touches only its block.
class RowGeometry {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    /// Replaces every height.
    void assign(std::vector<int> heights);
    size_t size() const { return m_heights.size(); }
    /// The sum of all heights.
    int total() const;
    int height(size_t row) const { return m_heights[row]; }
    int top(size_t row) const;
    void setHeight(size_t row, int height);
    /// Rows inserted before `at` with the given heights, and rows removed.
    void insert(size_t at, const std::vector<int> &heights);
    void erase(size_t at, size_t count);
    /// The row whose extent holds y (never a row of height 0); npos outside the list.
    size_t rowAt(int y) const;

private:
    static constexpr size_t kBlock = 256;
    void updateTops() const;
    void sumBlocks();

    std::vector<int> m_heights;
    std::vector<int> m_blockSums;
    mutable std::vector<int> m_blockTops; // running sums of m_blockSums, rebuilt on demand
    mutable bool m_topsValid = false;
};

/// The measured heights of rows, kept per node with a fingerprint of what the height
/// depends on (text, width available, font). A row is measured again only when its
/// fingerprint changes; a stale entry still serves as the estimate until then.
class RowHeightCache {
public:
    struct Entry {
        int height = 0;
        uint64_t fingerprint = 0;
    };

    /// The entry of a node, or nullptr when it was never measured.
    const Entry *find(const void *node) const { return m_entries.find(node); }
    void store(const void *node, Entry entry) { m_entries.set(node, entry); }
    void forget(const void *node) { m_entries.erase(node); }
    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }

private:
    PointerMap<Entry> m_entries;
};

} // namespace lumarind
