#pragma once

#include <cstddef>

namespace lumarind {

/// Prepares the heap for a load that is about to allocate about `bytes` in many small
/// blocks (the nodes and notes of a large note file), for as long as it lives.
///
/// Where transparent huge pages go only to memory that asks for them, each fresh 4 KiB
/// page of heap costs a page fault, and on a large outline these faults take most of the
/// load time. The heap is therefore grown once, the new part marked for huge pages and
/// kept while the load runs, so that the load's small blocks come from it. Afterwards the
/// allocator hands unused heap back to the system as before. Small loads are left alone;
/// where the allocator or the system does not take part, the load runs as without it.
class HeapReserve {
public:
    explicit HeapReserve(size_t bytes);
    ~HeapReserve();
    HeapReserve(const HeapReserve &) = delete;
    HeapReserve &operator=(const HeapReserve &) = delete;

    /// True when the heap was grown and marked.
    bool active() const { return m_active; }

private:
    bool m_active = false;
};

} // namespace lumarind
