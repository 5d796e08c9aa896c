/*
 * Keeps one height per row plus the sum of each block of 256 rows, so list geometry can be found
 * without adding up every height. Edits that shift rows sum all blocks again, while setHeight
 * adjusts a single block sum. Both mark the block tops stale, and total, top and rowAt rebuild
 * them on first use.
 */
#include "widgets/tree/rowgeometry.h"

#include <algorithm>

namespace lumarind {

void RowGeometry::assign(std::vector<int> heights)
{
    m_heights = std::move(heights);
    sumBlocks();
}

void RowGeometry::sumBlocks()
{
    // The block count rounds up: 600 rows make 3 blocks, the last one holding 88 rows.
    m_blockSums.assign((m_heights.size() + kBlock - 1) / kBlock, 0);
    for (size_t i = 0; i < m_heights.size(); ++i)
        m_blockSums[i / kBlock] += m_heights[i];
    m_topsValid = false;
}

// An `at` past the end appends the rows.
void RowGeometry::insert(size_t at, const std::vector<int> &heights)
{
    // Rows shift into other blocks; summing plain integers again costs far less than
    // laying out even one row.
    m_heights.insert(m_heights.begin() + std::ptrdiff_t(std::min(at, m_heights.size())), heights.begin(),
                     heights.end());
    sumBlocks();
}

void RowGeometry::erase(size_t at, size_t count)
{
    // Both bounds are clamped: with 10 rows, erase(8, 5) removes rows 8 and 9.
    at = std::min(at, m_heights.size());
    count = std::min(count, m_heights.size() - at);
    m_heights.erase(m_heights.begin() + std::ptrdiff_t(at), m_heights.begin() + std::ptrdiff_t(at + count));
    sumBlocks();
}

void RowGeometry::updateTops() const
{
    if (m_topsValid)
        return;
    m_blockTops.resize(m_blockSums.size());
    int top = 0;
    for (size_t b = 0; b < m_blockSums.size(); ++b) {
        m_blockTops[b] = top;
        top += m_blockSums[b];
    }
    m_topsValid = true;
}

int RowGeometry::total() const
{
    if (m_blockSums.empty())
        return 0;
    updateTops();
    return m_blockTops.back() + m_blockSums.back();
}

int RowGeometry::top(size_t row) const
{
    updateTops();
    const size_t block = row / kBlock;
    // For example, row 600 starts from the top of block 2 and adds the heights of rows 512 to 599.
    // The caller keeps row < size().
    int y = m_blockTops[block];
    for (size_t i = block * kBlock; i < row; ++i)
        y += m_heights[i];
    return y;
}

void RowGeometry::setHeight(size_t row, int height)
{
    // The caller keeps row < size(); only the sum of the row's block changes.
    const int change = height - m_heights[row];
    if (change == 0)
        return;
    m_heights[row] = height;
    m_blockSums[row / kBlock] += change;
    m_topsValid = false;
}

size_t RowGeometry::rowAt(int y) const
{
    // total() also rebuilds m_blockTops, which the search below reads. The first block top is 0
    // and y >= 0, so upper_bound lands past the first element and subtracting one stays in range.
    if (y < 0 || y >= total())
        return npos;
    // The last block starting at or above y, then the row inside it.
    const size_t block =
        size_t(std::upper_bound(m_blockTops.begin(), m_blockTops.end(), y) - m_blockTops.begin()) - 1;
    int top = m_blockTops[block];
    const size_t end = std::min(m_heights.size(), (block + 1) * kBlock);
    // A row of height 0 never satisfies y < top + 0, so hidden rows are stepped over.
    for (size_t i = block * kBlock; i < end; ++i) {
        if (y < top + m_heights[i])
            return i;
        top += m_heights[i];
    }
    return npos;
}

} // namespace lumarind
