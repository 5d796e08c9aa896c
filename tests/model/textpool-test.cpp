#include "core/model/noteitem.h"
#include "core/model/textpool.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

using namespace lumarind;

namespace {

Text textOf(size_t length, char16_t first)
{
    Text text(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(first + i % 50);
    return text;
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

// Texts of every size around the block limits keep their characters after the pool that
// placed them is gone, whether they shared a block or got one of their own, and after the
// other texts of their block went.
TEST(TextPool, TextsOutliveThePoolAndTheirNeighbours)
{
    const std::vector<size_t> lengths = {0, 1, 7, 8, 300, 8190, 8191, 8192, 20000, 32760, 32761, 70000, 3, 5};
    std::vector<Text> expected;
    std::vector<PooledText> kept;
    {
        TextPool pool;
        std::vector<PooledText> dropped;
        for (size_t i = 0; i < lengths.size(); ++i) {
            expected.push_back(textOf(lengths[i], static_cast<char16_t>(u'A' + i)));
            dropped.push_back(pool.add(textOf(5, u'a')));
            kept.push_back(pool.add(expected.back()));
        }
        EXPECT_TRUE(kept[1].sharesBlockWith(kept[2])) << "short texts share a block";
        EXPECT_FALSE(kept[10].sharesBlockWith(kept[11])) << "a long text has a block of its own";
    }
    for (size_t i = 0; i < lengths.size(); ++i) {
        SCOPED_TRACE(lengths[i]);
        EXPECT_EQ(Text(kept[i].view()), expected[i]);
        EXPECT_EQ(kept[i].empty(), lengths[i] == 0);
    }
}

// Bytes of a file become the units they encode, little-endian; an odd last byte is no unit.
TEST(TextPool, AddsLittleEndianBytes)
{
    TextPool pool;
    EXPECT_EQ(Text(pool.addLittleEndian(std::string_view("A\0\xAC\x20!", 5)).view()), u"A\u20AC");
    EXPECT_TRUE(pool.addLittleEndian(std::string_view("x", 1)).empty());
    const std::string longBytes(2 * 40000, '\x41');
    EXPECT_EQ(Text(pool.addLittleEndian(longBytes).view()), Text(40000, u'\x4141'));
}

// Copies share the block and keep it alive; assigning to itself or from a copy of itself
// keeps the text.
TEST(TextPool, CopiesAndAssignmentsKeepTheBlock)
{
    PooledText copy;
    PooledText moved;
    {
        TextPool pool;
        PooledText original = pool.add(u"garden house");
        copy = original;
        PooledText other = original;
        moved = std::move(other);
        EXPECT_TRUE(other.empty());
        PooledText &alias = original;
        original = alias;
        original = PooledText(original.view().substr(7));
        EXPECT_EQ(Text(original.view()), u"house");
    }
    EXPECT_EQ(Text(copy.view()), u"garden house");
    EXPECT_EQ(Text(moved.view()), u"garden house");
    EXPECT_TRUE(copy.sharesBlockWith(moved));
}

// Worker threads copy and drop texts of one block while the owner reads: the block goes
// exactly once, after the last of them.
TEST(TextPool, TextsMayBeCopiedOnSeveralThreads)
{
    std::vector<PooledText> texts;
    {
        TextPool pool;
        for (int i = 0; i < 200; ++i)
            texts.push_back(pool.add(u"item " + textOf(10, u'a')));
    }
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&texts] {
            for (int round = 0; round < 200; ++round) {
                std::vector<PooledText> copies(texts.begin(), texts.end());
                for (const PooledText &copy : copies)
                    ASSERT_EQ(copy.view().size(), 15u);
            }
        });
    for (auto &worker : workers)
        worker.join();
    texts.clear();
}

// A long session of renames of loaded items holds only the current names: the old ones go
// as they are replaced and the loaded block with the last of its names.
TEST(TextPool, RenamesDoNotGrowMemory)
{
    std::vector<std::unique_ptr<NoteItem>> items;
    {
        TextPool pool;
        for (int i = 0; i < 100; ++i) {
            items.push_back(std::make_unique<NoteItem>());
            items.back()->setName(pool.add(u"loaded item " + textOf(20, u'a')));
        }
    }
    const Text longName = textOf(40, u'A');
    for (int round = 0; round < 10; ++round)
        for (auto &item : items)
            item->setName(longName);
    const size_t settled = heapInUse();
    for (int round = 0; round < 1000; ++round)
        for (auto &item : items)
            item->setName(round % 2 ? TextView(longName) : TextView(longName).substr(1));
    EXPECT_LE(heapInUse(), settled + 4096);
    EXPECT_EQ(Text(items[7]->name()), longName);
}
