/*
 * Exercises RecentFiles: adding keeps the newest entries and moves a reopened path to the top
 * without regard to case, menu texts and command ids map onto entries newest first, and load and
 * save use a MemorySettingsStore under "Recent Document List". entries() holds paths oldest first,
 * so the helper reverses them into menu order. DocumentCount sets the list size after clamping,
 * and save deletes stored values that no longer belong to the list.
 */
#include "core/platform/memorysettingsstore.h"
#include "core/settings/recentfiles.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

std::vector<std::string> newestFirst(const RecentFiles &list)
{
    return {list.entries().rbegin(), list.entries().rend()};
}

TEST(RecentFilesTest, KeepsTheLastFiveNewestFirstAndMovesAReopenedOneToTheTop)
{
    RecentFiles list;
    // Six adds into a list of five drop /1.lrx, the oldest.
    for (const char *path : {"/1.lrx", "/2.lrx", "/3.lrx", "/4.lrx", "/5.lrx", "/6.lrx"})
        list.add(path);
    EXPECT_EQ(newestFirst(list),
              (std::vector<std::string>{"/6.lrx", "/5.lrx", "/4.lrx", "/3.lrx", "/2.lrx"}));
    // /4.LRX matches /4.lrx, so the old entry moves to the top under the new spelling and the
    // count stays at five.
    list.add("/4.LRX"); // the same file without regard to case
    EXPECT_EQ(newestFirst(list),
              (std::vector<std::string>{"/4.LRX", "/6.lrx", "/5.lrx", "/3.lrx", "/2.lrx"}));
    EXPECT_EQ(list.menuTexts().front(), u"&1 /4.LRX");
    EXPECT_EQ(list.menuTexts().back(), u"&5 /2.lrx");
    // kFirstCommand + n addresses the (n+1)-th newest entry: +1 gives /6.lrx, +5 is past the fifth
    // entry, and ids below kFirstCommand give nothing.
    EXPECT_EQ(list.pathForCommand(RecentFiles::kFirstCommand + 1), "/6.lrx");
    EXPECT_EQ(list.pathForCommand(RecentFiles::kFirstCommand + 5), std::nullopt);
    EXPECT_EQ(list.pathForCommand(RecentFiles::kFirstCommand - 1), std::nullopt);
}

TEST(RecentFilesTest, EmptyListAndOverlongPaths)
{
    RecentFiles list;
    EXPECT_EQ(list.menuTexts(), std::vector<Text>{u"(empty)"});
    // A leading slash plus 260 characters is refused, while one character fewer is accepted.
    EXPECT_FALSE(list.add("/" + std::string(260, 'a')));
    EXPECT_TRUE(list.add("/" + std::string(259, 'a')));
    EXPECT_EQ(list.entries().size(), 1u);
}

TEST(RecentFilesTest, DocumentCountIsClampedToTwoToSixteen)
{
    struct Case {
        std::optional<uint32_t> stored;
        uint32_t expected;
    };
    // A missing value gives 5, values below 2 become 2, and values above 16 become 16, up to the
    // largest dword.
    const Case cases[] = {{std::nullopt, 5}, {0, 2},   {1, 2},          {2, 2}, {8, 8},
                          {16, 16},          {17, 16}, {0xFFFFFFFF, 16}};
    for (const Case &c : cases) {
        MemorySettingsStore store;
        if (c.stored) {
            EXPECT_TRUE(store.writeDword("Recent Document List", "DocumentCount", *c.stored));
        }
        RecentFiles list;
        list.load(store);
        EXPECT_EQ(list.maxEntries(), c.expected) << c.stored.value_or(0);
    }
}

TEST(RecentFilesTest, StoredFormRoundTripsAndDeletesValuesBeyondTheList)
{
    const std::string key = "Recent Document List";
    MemorySettingsStore store;
    EXPECT_TRUE(store.writeDword(key, "DocumentCount", 3));
    EXPECT_TRUE(store.writeString(key, "Document1", u"/new.lrx"));
    EXPECT_TRUE(store.writeString(key, "Document2", u"/mid.lrx"));
    EXPECT_TRUE(store.writeString(key, "Document3", u"/old.lrx"));
    EXPECT_TRUE(store.writeString(key, "Document9", u"/stale.lrx"));
    RecentFiles list;
    list.load(store);
    EXPECT_EQ(newestFirst(list), (std::vector<std::string>{"/new.lrx", "/mid.lrx", "/old.lrx"}));

    // Removal matches without regard to case. After saving, the list's two entries move to
    // Document1 and Document2, while Document3 and the out-of-range Document9 are deleted.
    // DocumentCount keeps the size limit, 3, not the number of entries.
    list.remove("/MID.lrx");
    ASSERT_TRUE(list.save(store));
    EXPECT_EQ(store.readString(key, "Document1"), u"/new.lrx");
    EXPECT_EQ(store.readString(key, "Document2"), u"/old.lrx");
    for (const char *gone : {"Document3", "Document9"})
        EXPECT_EQ(store.readString(key, gone), std::nullopt) << gone;
    EXPECT_EQ(store.readDword(key, "DocumentCount"), 3u);
}

TEST(RecentFilesTest, ARemovedEntryStaysGoneInTheLargestList)
{
    const std::string key = "Recent Document List";
    MemorySettingsStore store;
    // With the largest list, the removed oldest entry's stored value has to be deleted by save, or
    // the next load would bring it back.
    EXPECT_TRUE(store.writeDword(key, "DocumentCount", RecentFiles::kMaxEntries));
    for (uint32_t i = 1; i <= RecentFiles::kMaxEntries; ++i)
        EXPECT_TRUE(store.writeString(key, "Document" + std::to_string(i), u"/" + decimalText(i) + u".lrx"));
    RecentFiles list;
    list.load(store);
    ASSERT_EQ(list.entries().size(), RecentFiles::kMaxEntries);
    list.remove("/16.lrx"); // the oldest, stored as Document16
    ASSERT_TRUE(list.save(store));
    RecentFiles next;
    next.load(store);
    EXPECT_EQ(next.entries(), list.entries());
}

} // namespace
} // namespace lumarind
