#pragma once

#include "core/platform/text.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace lumarind {

/// A view of a pooled text. It converts to Text where a caller wants a copy of its own, so
/// that code written for `const Text &` still binds (to a copy).
class PooledView : public TextView {
public:
    using TextView::TextView;
    PooledView(TextView view) : TextView(view) {}
    operator Text() const { return Text(data(), size()); }
};

/// A text that may share one memory block with many others. A file reader packs all the
/// names it reads into a few large blocks (TextPool) instead of allocating one per name, and
/// freeing them is as cheap. Each block counts the texts in it and goes with the last one,
/// so a text stays valid wherever its node goes: undo steps, the clipboard, exports, clones,
/// another document. Texts set later (renames) get a block of their own, freed when they
/// are replaced: a long edit session never grows a shared block, and the loaded blocks are
/// at most what the file held.
class PooledText {
public:
    PooledText() = default;
    /// A copy of text in a block of its own (nothing is allocated for an empty text).
    explicit PooledText(TextView text);
    PooledText(const PooledText &other) noexcept;
    PooledText(PooledText &&other) noexcept;
    PooledText &operator=(const PooledText &other) noexcept;
    PooledText &operator=(PooledText &&other) noexcept;
    ~PooledText() { release(); }

    PooledView view() const
    {
        return m_block ? PooledView(m_block->units() + m_offset, m_size) : PooledView();
    }
    bool empty() const { return m_size == 0; }
    /// Whether both texts lie in the same block (for tests of the sharing).
    bool sharesBlockWith(const PooledText &other) const { return m_block && m_block == other.m_block; }

private:
    friend class TextPool;
    struct Block {
        // Texts that refer to the block, plus one while a pool still fills it. Texts are
        // copied and dropped on any thread, so the count is atomic.
        std::atomic<uint32_t> references{1};
        uint32_t capacity = 0; // in UTF-16 units
        char16_t *units() { return reinterpret_cast<char16_t *>(this + 1); }
        static Block *create(size_t capacity);
        void acquire() { references.fetch_add(1, std::memory_order_relaxed); }
        void release();
    };
    PooledText(Block *block, uint32_t offset, uint32_t size) : m_block(block), m_offset(offset), m_size(size)
    {}
    void release();

    Block *m_block = nullptr;
    uint32_t m_offset = 0; // in units
    uint32_t m_size = 0;   // in units
};

/// Fills shared blocks with texts, one after another; a reader keeps one for the file it
/// reads. The texts it hands out outlive it.
class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;
    ~TextPool();

    PooledText add(TextView text);
    /// Text given as UTF-16LE bytes (as files store it); an odd last byte is ignored.
    PooledText addLittleEndian(std::string_view bytes);

private:
    /// Room for units in the current block (a new one when it is full); null for a text
    /// too long to share a block, which the caller then stores on its own.
    char16_t *reserve(size_t units);
    PooledText take(size_t units);

    PooledText::Block *m_block = nullptr;
    uint32_t m_used = 0;
};

} // namespace lumarind
