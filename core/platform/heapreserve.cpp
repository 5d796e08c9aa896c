#include "core/platform/heapreserve.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <vector>

namespace lumarind {

namespace {

constexpr size_t kKiB = size_t(1) << 10;
constexpr size_t kMiB = size_t(1) << 20;
constexpr size_t kHugePage = 2 * kMiB;
// Under the largest mmap threshold the allocator accepts, so each piece comes from the heap.
constexpr size_t kPiece = 16 * kMiB;
constexpr size_t kSmallestReserve = 16 * kMiB;
constexpr size_t kLargestReserve = size_t(2) << 30;
// The allocator's own defaults, restored after the load.
constexpr int kDefaultMmapThreshold = int(128 * kKiB);
constexpr int kDefaultTrimThreshold = int(128 * kKiB);

} // namespace

HeapReserve::HeapReserve(size_t bytes)
{
    if (bytes < kSmallestReserve)
        return;
    bytes = std::min(bytes, kLargestReserve);
    // While the load runs, blocks up to a piece's size come from the heap, and freed heap
    // is kept rather than handed back, so that the marked pages are the ones it uses.
    // mallopt answers 0 where the allocator does not take such settings (sanitizers).
    if (mallopt(M_MMAP_THRESHOLD, int(kPiece + kMiB)) == 0)
        return;
    if (mallopt(M_TRIM_THRESHOLD, int(kLargestReserve)) == 0) {
        mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
        return;
    }
    m_active = true;
    std::vector<void *> pieces;
    pieces.reserve(bytes / kPiece + 1);
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (size_t taken = 0; taken < bytes; taken += kPiece) {
        void *piece = std::malloc(kPiece);
        if (!piece)
            break;
        pieces.push_back(piece);
        low = std::min(low, uintptr_t(piece));
        high = std::max(high, uintptr_t(piece) + kPiece);
    }
    const uintptr_t first = (low + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = high & ~(kHugePage - 1);
    // Advice only: without huge pages the load runs as before. The pieces are never
    // touched, so they cost no memory until the load uses them.
    if (!pieces.empty() && last > first)
        (void)madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        std::free(*it);
}

HeapReserve::~HeapReserve()
{
    if (!m_active)
        return;
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
}

} // namespace lumarind
