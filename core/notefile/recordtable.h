#pragma once

#include "core/model/noteitem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lumarind {

/// Record number -> item, for readers that meet items under numbers and resolve links to
/// them once the whole tree is read. Numbers mostly run 1, 2, 3... in nearly that order, so
/// a vector serves; numbers far beyond the count added so far (a hand-made file) go to a
/// map. Every number lives in exactly one of the two: when the vector grows over numbers
/// that went to the map, they move into the vector, where find() looks for them.
class RecordTable {
public:
    /// Enters item under id; a number entered before now names the new item.
    void add(uint32_t id, NoteItem *item)
    {
        if (id < m_dense.size() || id <= 4 * m_count + 1024) {
            if (id >= m_dense.size())
                grow(std::max<size_t>(id + 1, m_dense.size() * 2));
            m_dense[id] = item;
        } else {
            m_sparse[id] = item;
        }
        ++m_count;
    }
    /// The item entered under id, or nullptr.
    NoteItem *find(uint32_t id) const
    {
        if (id < m_dense.size())
            return m_dense[id];
        auto it = m_sparse.find(id);
        return it == m_sparse.end() ? nullptr : it->second;
    }

private:
    void grow(size_t size)
    {
        m_dense.resize(size, nullptr);
        std::erase_if(m_sparse, [&](const auto &entry) {
            if (entry.first >= size)
                return false;
            m_dense[entry.first] = entry.second;
            return true;
        });
    }

    std::vector<NoteItem *> m_dense;
    std::unordered_map<uint32_t, NoteItem *> m_sparse;
    size_t m_count = 0;
};

} // namespace lumarind
