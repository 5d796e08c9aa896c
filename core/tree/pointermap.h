#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumarind {

/// A hash map from object addresses to small values, stored flat with linear probing. Far
/// cheaper than a node-based map when a million rows are indexed at once: no allocation
/// per entry, and a lookup touches one or two cache lines. Null keys are not allowed.
template<typename Value> class PointerMap {
public:
    size_t size() const { return m_size; }
    /// Removes every entry and keeps room for at least n of them.
    void reset(size_t n)
    {
        size_t capacity = 16;
        while (capacity < 2 * n)
            capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        m_size = 0;
    }
    void clear() { reset(0); }

    /// The value of key, or nullptr (always for a null key, which would match an empty slot).
    Value *find(const void *key)
    {
        if (m_slots.empty() || !key)
            return nullptr;
        for (size_t i = home(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key)
                return &m_slots[i].value;
            if (!m_slots[i].key)
                return nullptr;
        }
    }
    const Value *find(const void *key) const { return const_cast<PointerMap *>(this)->find(key); }
    bool contains(const void *key) const { return find(key) != nullptr; }

    /// Inserts or replaces; a null key is ignored.
    void set(const void *key, Value value)
    {
        if (!key)
            return;
        if (2 * (m_size + 1) > m_slots.size())
            grow();
        size_t i = home(key);
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & m_mask;
        if (!m_slots[i].key)
            ++m_size;
        m_slots[i] = {key, value};
    }

    /// Removes key; false when it was absent.
    bool erase(const void *key)
    {
        if (m_slots.empty() || !key)
            return false;
        size_t i = home(key);
        while (m_slots[i].key != key) {
            if (!m_slots[i].key)
                return false;
            i = (i + 1) & m_mask;
        }
        // Shift later entries of the same probe run back so that no lookup stops early.
        for (size_t j = (i + 1) & m_mask; m_slots[j].key; j = (j + 1) & m_mask) {
            const size_t k = home(m_slots[j].key);
            const bool movable = i <= j ? (k <= i || k > j) : (k <= i && k > j);
            if (movable) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot{};
        --m_size;
        return true;
    }

private:
    struct Slot {
        const void *key = nullptr;
        Value value{};
    };
    size_t home(const void *key) const
    {
        const uint64_t bits = reinterpret_cast<uintptr_t>(key) >> 4;
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & m_mask;
    }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        reset(old.empty() ? 8 : old.size());
        for (const Slot &slot : old)
            if (slot.key)
                set(slot.key, slot.value);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_size = 0;
};

} // namespace lumarind
