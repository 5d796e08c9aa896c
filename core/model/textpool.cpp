/*
 * Allocates the reference-counted blocks behind PooledText and fills shared blocks for TextPool. A
 * block is a header followed directly by its UTF-16 units. It starts with one reference, each
 * PooledText pointing into it adds one, and the last release destroys it. TextPool::reserve offers
 * room at the end of its current block, the caller copies units into it, and take turns that room
 * into a PooledText; add and addLittleEndian keep this order. A text longer than kLongestShared
 * gets a block of its own instead.
 */
#include "core/model/textpool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace lumarind {

namespace {

// Units per shared block: 64 KiB with the header, below the size from which the allocator
// maps each block on its own. A text of more than a quarter of it gets a block of its own,
// so that the space left at the end of a block stays small.
constexpr size_t kBlockUnits = 32 * 1024 - 8;
// Example: 32760 / 4 = 8190 units, so a 9000-unit text is stored alone.
constexpr size_t kLongestShared = kBlockUnits / 4;
// Texts are counted in 32 bits; anything longer is cut (no file can hold it).
constexpr size_t kLongestText = UINT32_MAX;

// bytes must hold at least 2 * units bytes; on a big-endian host each unit is built from its low
// byte, then its high byte.
void copyLittleEndian(char16_t *out, std::string_view bytes, size_t units)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, bytes.data(), units * 2);
    } else {
        for (size_t i = 0; i < units; ++i)
            out[i] = static_cast<char16_t>(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    }
}

} // namespace

PooledText::Block *PooledText::Block::create(size_t capacity)
{
    void *memory = ::operator new(sizeof(Block) + capacity * sizeof(char16_t));
    // The header sits at the start of the memory and units() points just past it, so the capacity
    // units follow the header; the creator holds the initial reference.
    Block *block = new (memory) Block;
    block->capacity = static_cast<uint32_t>(capacity);
    return block;
}

void PooledText::Block::release()
{
    // fetch_sub returns the old count, so 1 means this was the last reference; acq_rel orders
    // other threads' earlier uses before the block is freed.
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        this->~Block();
        ::operator delete(this);
    }
}

PooledText::PooledText(TextView text)
{
    const size_t size = std::min(text.size(), kLongestText);
    if (size == 0)
        return;
    m_block = Block::create(size);
    std::memcpy(m_block->units(), text.data(), size * sizeof(char16_t));
    m_size = static_cast<uint32_t>(size);
}

PooledText::PooledText(const PooledText &other) noexcept
    : m_block(other.m_block), m_offset(other.m_offset), m_size(other.m_size)
{
    if (m_block)
        m_block->acquire();
}

PooledText::PooledText(PooledText &&other) noexcept
    : m_block(std::exchange(other.m_block, nullptr)), m_offset(std::exchange(other.m_offset, 0)),
      m_size(std::exchange(other.m_size, 0))
{}

PooledText &PooledText::operator=(const PooledText &other) noexcept
{
    if (this != &other) {
        // Copying first acquires the other block before this text releases its own, so assigning
        // from a text in the same block cannot free it too early.
        PooledText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PooledText &PooledText::operator=(PooledText &&other) noexcept
{
    if (this != &other) {
        release();
        m_block = std::exchange(other.m_block, nullptr);
        m_offset = std::exchange(other.m_offset, 0);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void PooledText::release()
{
    if (m_block)
        m_block->release();
    m_block = nullptr;
    m_offset = m_size = 0;
}

TextPool::~TextPool()
{
    if (m_block)
        m_block->release();
}

char16_t *TextPool::reserve(size_t units)
{
    if (units > kLongestShared)
        return nullptr;
    // The pool drops its own reference on a full block, which lives on while texts point into it;
    // the unused tail left behind is shorter than the new text, at most kLongestShared units.
    if (!m_block || m_block->capacity - m_used < units) {
        if (m_block)
            m_block->release();
        m_block = PooledText::Block::create(kBlockUnits);
        m_used = 0;
    }
    return m_block->units() + m_used;
}

PooledText TextPool::take(size_t units)
{
    // Must follow a reserve of at least units. Each text taken adds a reference, and m_used moves
    // past it so the next reserve starts after it.
    m_block->acquire();
    PooledText text(m_block, m_used, static_cast<uint32_t>(units));
    m_used += static_cast<uint32_t>(units);
    return text;
}

PooledText TextPool::add(TextView text)
{
    if (text.empty())
        return {};
    char16_t *out = reserve(text.size());
    if (!out)
        return PooledText(text);
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    return take(text.size());
}

PooledText TextPool::addLittleEndian(std::string_view bytes)
{
    // An odd last byte drops out: 7 bytes give 3 units.
    const size_t units = std::min(bytes.size() / 2, kLongestText);
    if (units == 0)
        return {};
    char16_t *out = reserve(units);
    if (!out) {
        // Too long to share, so a block is made here: the TextView constructor copies native
        // units, while these are bytes in file order that still need converting.
        PooledText own;
        own.m_block = PooledText::Block::create(units);
        own.m_size = static_cast<uint32_t>(units);
        copyLittleEndian(own.m_block->units(), bytes, units);
        return own;
    }
    copyLittleEndian(out, bytes, units);
    return take(units);
}

} // namespace lumarind
