/*
 * Tests the note file format: serializing a document or a subtree to bytes, reading bytes or a
 * file back, and converting versions 500 and 410. The Bytes helper builds expected files field by
 * field through ByteWriter, so tests can compare exact bytes and craft damaged or foreign files.
 * Item links are stored as "!n" record numbers and must resolve whatever order the numbers come
 * in. A refused read leaves the document without items, and a failed write leaves the existing
 * target as it was. Disk reads are also tested with large files, cut files, and a file being
 * truncated during the read.
 */
#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"
#include "core/platform/bytewriter.h"
#include "core/platform/filesystem.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumarind;
using test::TempDir;

namespace {

/// Builds expected file bytes field by field.
struct Bytes {
    // Declared before out so that it exists when out is built with a reference to it; members are
    // initialized in declaration order.
    std::string data;
    ByteWriter out{data};
    // Each helper returns *this so fields chain. The comma operator discards whatever the writer's
    // call returns.
    Bytes &u16(uint16_t v) { return out.u16(v), *this; }
    Bytes &u32(uint32_t v) { return out.u32(v), *this; }
    Bytes &str(TextView t) { return out.string(t), *this; }
    Bytes &time(const CalendarTime &t)
    {
        // A calendar time is written as eight 16-bit fields in this fixed order.
        for (uint16_t v : {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.millisecond})
            out.u16(v);
        return *this;
    }
    Bytes &fixed(TextView t, size_t units)
    {
        // Fixed-width text fields are padded with zero units up to the given width. A longer text
        // would be cut short by resize.
        Text padded(t);
        padded.resize(units, u'\0');
        return out.units(padded), *this;
    }
    // version, header and currentRecord of a 5.x file
    Bytes &header(uint32_t version, uint32_t flags, uint32_t current, TextView password = u"")
    {
        // The 5.x header holds the version, the password string, the document flags, three fields
        // written as zero here, and the number of the current record, with 0 meaning none.
        return u32(version).str(password).u32(flags).u16(0).u16(0).u32(0).u32(current);
    }
    Bytes &base(uint16_t icon, TextView name, uint32_t depth, uint32_t nodeFlags, uint16_t key)
    {
        // These fields are shared by the title and item records: icon, name, depth, node flags and
        // child order key.
        return u16(icon).str(name).u32(depth).u32(nodeFlags).u16(key);
    }
    // A default item record (no note, no links unless given).
    Bytes &item(uint32_t level, uint32_t id, TextView name, const std::vector<Text> &links = {},
                uint16_t key = 15)
    {
        // An item record starts with its level and number, and its depth field repeats the level.
        // The other fields are the values a new item made by add() serializes to, which the byte
        // comparison in the numbering test relies on.
        u32(level).u32(id).base(801, name, level, 0x2, key).str(u"").u16(0).time(kCreated).u16(0).u16(1);
        // The link count comes right before the links themselves, each written as a string.
        u32(0x1).str(u"").u16(10).time({}).u32(0).u32(static_cast<uint32_t>(links.size()));
        for (const Text &l : links)
            str(l);
        return *this;
    }
    // A fixed creation date set on every item made by add(), so serialized items match item() byte
    // for byte.
    static inline const CalendarTime kCreated = CalendarTime::fromDate(2020, 6, 1);
};

// These are the flags a fresh document writes, as the title-only test shows.
constexpr uint32_t kDefaultFlags = 0x002 | 0x080 | 0x100; // note window, ascending, rich

NoteItem *add(TreeNode &parent, const char16_t *name)
{
    auto *item = static_cast<NoteItem *>(parent.insertChild(std::make_unique<NoteItem>(name)));
    // Each new item gets its own creation time. Replacing it with kCreated makes its bytes
    // predictable.
    item->attributes().created = Bytes::kCreated;
    return item;
}

ReadResult read(std::string_view bytes, NoteDocument &doc)
{
    // Reads from memory. The tests that need a file on disk call readDocument instead.
    return readDocumentFromBytes(bytes, doc);
}

} // namespace

TEST(NoteFile, TitleOnlyDocumentIsHeaderAndTitleRecord)
{
    NoteDocument doc;
    // A new document writes only the header, with current record 0, and the title record "Note
    // Tree" at depth 0.
    const std::string expected = Bytes().header(501, kDefaultFlags, 0).base(0, u"Note Tree", 0, 0x2, 15).data;
    EXPECT_EQ(serializeDocument(doc), expected);
    NoteDocument back;
    ASSERT_TRUE(read(expected, back));
    EXPECT_EQ(back.itemCount(), 0u);
    // With no items, the current item falls back to the title.
    EXPECT_EQ(back.currentItem(), &back.root());
}

TEST(NoteFile, CurrentItemGetsNumberOneAndForwardLinksAreNumberedAtTheLink)
{
    NoteDocument doc;
    NoteItem *a = add(doc.root(), u"A");
    NoteItem *b = add(doc.root(), u"B");
    NoteItem *deep = add(*add(*b, u"B1"), u"deep");
    NoteItem gone; // linked to, but not in the tree
    a->links() = {itemLinkText(deep->handle()), u"https://x.org", itemLinkText(gone.handle())};
    // Making deep current changes the numbering, as the trace in the comment below shows.
    doc.setCurrentItem(deep);

    // deep = 1 (current), A = 2, its links: deep -> 1, gone -> 3; then B = 4, B1 = 5.
    const std::string expected = Bytes()
                                     .header(501, kDefaultFlags, 1)
                                     .base(0, u"Note Tree", 0, 0x2, 15)
                                     .item(1, 2, u"A", {u"!1", u"https://x.org", u"!3"})
                                     .item(1, 4, u"B")
                                     .item(2, 5, u"B1")
                                     .item(3, 1, u"deep")
                                     .data;
    ASSERT_EQ(serializeDocument(doc), expected);

    NoteDocument back;
    ASSERT_TRUE(read(expected, back));
    EXPECT_EQ(test::outlineOf(back.root()), "A\nB\n  B1\n    deep\n");
    auto *backA = asItem(back.root().childAt(0));
    auto *backDeep = asItem(back.root().childAt(1)->childAt(0)->childAt(0));
    EXPECT_EQ(back.currentItem(), backDeep);
    // The reader gives items new handles, so links are checked by resolving them rather than by
    // comparing their text.
    EXPECT_EQ(back.findItem(itemLinkHandle(backA->links()[0])), backDeep);
    EXPECT_EQ(backA->links()[1], u"https://x.org");
    EXPECT_EQ(back.findItem(itemLinkHandle(backA->links()[2])), nullptr); // broken link stays broken
    EXPECT_EQ(serializeDocument(back), expected);                         // and writes back to the same bytes
}

TEST(NoteFile, LinksResolveWhateverOrderTheRecordsAreNumberedIn)
{
    // Any writer may number its records so; only uniqueness is required.
    constexpr uint32_t kCount = 5000;
    // Numbers 1 to 5000 are shuffled with a fixed seed. The run is repeatable, and many links
    // point forward to records not read yet.
    std::vector<uint32_t> ids(kCount);
    std::iota(ids.begin(), ids.end(), 1u);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    Bytes file;
    // The current record is the last one written, which the final check finds as the last child.
    file.header(501, kDefaultFlags, ids.back()).base(0, u"T", 0, 0x2, 15);
    for (size_t i = 0; i < kCount; ++i) // each item links to the next one, the last to the first
        file.item(1, ids[i], decimalText(ids[i]), {u"!" + decimalText(ids[(i + 1) % kCount])});

    NoteDocument doc;
    ASSERT_TRUE(read(file.data, doc));
    ASSERT_EQ(doc.root().childCount(), kCount);
    size_t broken = 0;
    for (size_t i = 0; i < kCount; ++i) {
        const ItemHandle next = asItem(doc.root().childAt((i + 1) % kCount))->handle();
        // Counts the links whose resolved handle is not the next sibling's. Loaded handles differ
        // from the file numbers, so the comparison goes through the tree.
        broken += itemLinkHandle(asItem(doc.root().childAt(i))->links()[0]) != next;
    }
    EXPECT_EQ(broken, 0u);
    EXPECT_EQ(doc.currentItem(), doc.root().childAt(kCount - 1));
}

TEST(NoteFile, EveryFieldRoundTrips)
{
    NoteDocument doc;
    doc.setPassword(u"secret");
    doc.setNoteKind(NoteKind::Plain);
    doc.setViewMode(ByDueDate);
    doc.setViewOrderKey(OrderByPriority);
    doc.setViewAscending(false);
    doc.display() = {true, true, HideCheckBox | HideProgressBar, false, true};
    // A lone high surrogate in a name must be stored and read back unchanged, not replaced.
    NoteItem *item = add(doc.root(), u"name \xD800 lone surrogate kept");
    add(*item, u"child");
    item->setExpanded(true);
    item->setIcon(900);
    item->setChildOrderKey(OrderByCreationDate);
    item->setAscending(false);
    ItemAttributes &a = item->attributes();
    a.durationText = u"3";
    a.colour = 27;
    a.statusType = StatusProgressBar;
    a.percentComplete = 40;
    a.showIcon = false;
    a.italic = true;
    a.category = u"Work";
    a.priority = 20;
    a.dueDate = CalendarTime::fromDate(2027, 1, 2);
    a.dueDate.hour = 9;
    item->setPlainNoteText(u"a note");
    item->links() = {u"docs\\file.txt"};

    NoteDocument back;
    ASSERT_TRUE(read(serializeDocument(doc), back));
    auto *copy = asItem(back.root().childAt(0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), item->name());
    // Compares all attributes at once, including the due date with its hour set to 9.
    EXPECT_EQ(copy->attributes(), item->attributes());
    EXPECT_EQ(copy->note(), item->note());
    EXPECT_EQ(copy->links(), item->links());
    EXPECT_TRUE(copy->isExpanded());
    EXPECT_EQ(copy->icon(), 900);
    EXPECT_EQ(copy->childOrderKey(), OrderByCreationDate); // 501 keeps 5
    EXPECT_FALSE(copy->ascending());
    EXPECT_EQ(back.password(), u"secret");
    EXPECT_EQ(back.noteKind(), NoteKind::Plain);
    EXPECT_EQ(back.viewMode(), ByDueDate);
    EXPECT_EQ(back.viewOrderKey(), OrderByPriority);
    EXPECT_FALSE(back.viewAscending());
    EXPECT_EQ(back.display(), doc.display());
    // The document never added this category itself. The reader collects it from the items it
    // reads.
    EXPECT_EQ(back.categories(), std::vector<Text>{u"Work"});
    // A freshly read document is unmodified.
    EXPECT_FALSE(back.isModified());
}

TEST(NoteFile, DurationUnitIsNotStored)
{
    NoteDocument doc;
    add(doc.root(), u"task")->attributes().durationUnit = Weeks;
    NoteDocument back;
    ASSERT_TRUE(read(serializeDocument(doc), back));
    // The Weeks unit is not written, so the reader gives every item Minutes.
    EXPECT_EQ(asItem(back.root().childAt(0))->attributes().durationUnit, Minutes);
}

TEST(NoteFile, LevelPlacement)
{
    struct Case {
        std::vector<uint32_t> levels;
        const char *outline; // nullptr = refused
    } cases[] = {
        {{1, 2, 3, 1}, "i1\n  i2\n    i3\ni4\n"},
        {{1, 2, 2, 1, 2}, "i1\n  i2\n  i3\ni4\n  i5\n"},
        {{1, 3}, nullptr},
        {{2, 2}, "i1\ni2\n"}, // a first level 2 descends into the title
        {{1, 2, 3, 5}, nullptr},
        {{1, 2, 0}, nullptr}, // climbs above the title
    };
    for (const auto &c : cases) {
        Bytes file;
        file.header(501, kDefaultFlags, 0).base(0, u"T", 0, 0x2, 15);
        uint32_t id = 1;
        // Numbers start at 1 and name the items, so the expected outlines name items by their
        // position in the file.
        for (uint32_t level : c.levels)
            file.item(level, id, u"i" + decimalText(id)), ++id;
        NoteDocument doc;
        ReadResult result = read(file.data, doc);
        if (c.outline) {
            ASSERT_TRUE(result);
            EXPECT_EQ(test::outlineOf(doc.root()), c.outline);
        } else {
            // A level may rise by at most one over the previous record and may not fall to 0. A
            // gap of two, as in 1 then 3, refuses the whole file.
            EXPECT_EQ(test::errorOf(result), ReadError::Failed);
            // A refused file leaves no items behind rather than a partial tree.
            EXPECT_EQ(doc.itemCount(), 0u); // nothing of the damaged file stays
        }
    }
}

TEST(NoteFile, TitleWithADepthOtherThanZeroWritesLevelsFromOne)
{
    const std::string file =
        Bytes().header(501, kDefaultFlags, 0).base(0, u"T", 3, 0x2, 15).item(1, 1, u"a").data;
    NoteDocument doc;
    ASSERT_TRUE(read(file, doc));
    EXPECT_EQ(doc.root().depth(), 3u); // the title keeps the depth read
    NoteDocument back;
    ASSERT_TRUE(read(serializeDocument(doc), back));
    // Written out again, the item is placed at level 1 and reads back directly under the title.
    EXPECT_EQ(test::outlineOf(back.root()), "a\n");
}

TEST(NoteFile, Version500ReadsCreationDateOrderAsManual)
{
    // The title and the first item use order key 5 and the second uses 4. Version 500 reads 5 as
    // manual, while 4 is kept as the due-date order.
    const std::string file = Bytes()
                                 .header(500, kDefaultFlags, 0)
                                 .base(0, u"T", 0, 0x2, 5)
                                 .item(1, 1, u"a", {}, 5)
                                 .item(1, 2, u"b", {}, 4)
                                 .data;
    NoteDocument doc;
    const ReadResult result = read(file, doc);
    ASSERT_TRUE(result);
    // A successful read reports the version it read, which for a 5.x file lets the caller see that
    // a conversion took place.
    EXPECT_EQ(*result, 500u); // the reader tells what it converted from
    EXPECT_EQ(doc.root().childOrderKey(), OrderManual);
    EXPECT_EQ(doc.root().childAt(0)->childOrderKey(), OrderManual);
    EXPECT_EQ(doc.root().childAt(1)->childOrderKey(), OrderByDueDate);
    EXPECT_EQ(serializeDocument(doc).substr(0, 4), std::string("\xF5\x01\0\0", 4)); // written as 501
}

TEST(NoteFile, DamagedAndUnsupportedFiles)
{
    const std::string good =
        Bytes().header(501, kDefaultFlags, 0).base(0, u"T", 0, 0x2, 15).item(1, 1, u"a").data;
    struct Case {
        const char *what;
        std::string bytes;
        std::optional<ReadError> error; ///< none: read
    } cases[] = {
        {"complete file", good, std::nullopt},
        {"empty file", "", ReadError::Failed},
        {"truncated inside a record", good.substr(0, good.size() - 1), ReadError::Failed},
        {"partial level field", good + std::string("\x01\x00", 2), ReadError::Failed},
        {"version 400", Bytes().u32(400).data + good.substr(4), ReadError::UnsupportedVersion},
        {"version 502", Bytes().u32(502).data + good.substr(4), ReadError::UnsupportedVersion},
        {"huge string count", Bytes().u32(501).u32(0x7FFFFFFF).data, ReadError::Failed},
        {"huge note length",
         Bytes().header(501, kDefaultFlags, 0).base(0, u"T", 0, 2, 15).data +
             good.substr(good.size() - 8, 0) +
             Bytes()
                 .u32(1)
                 .u32(1)
                 .base(801, u"a", 1, 0, 15)
                 .str(u"")
                 .u16(0)
                 .time({})
                 .u16(0)
                 .u16(1)
                 .u32(1)
                 .str(u"")
                 .u16(10)
                 .time({})
                 .u32(0xFFFFFFF0)
                 .data,
         ReadError::Failed},
        {"huge link count", good.substr(0, good.size() - 4) + Bytes().u32(0x40000000).data,
         ReadError::Failed},
    };
    // Each case runs twice, once from memory and once from a file written to disk. Both paths must
    // give the same error, or no error for the complete file.
    TempDir dir;
    for (const auto &c : cases) {
        NoteDocument doc;
        // The document is reused across both reads of a case. The memory read must not leave
        // anything that changes the disk read.
        EXPECT_EQ(test::errorOf(read(c.bytes, doc)), c.error) << c.what;
        const std::string path = dir.file("case.lrx");
        test::writeFileBytes(path, c.bytes);
        EXPECT_EQ(test::errorOf(readDocument(path, doc)), c.error) << c.what << " (from disk)";
    }
}

TEST(NoteFile, Version410IsConverted)
{
    Bytes file;
    // password, flags: note window hidden, plain notes, show statistics, hide check boxes
    file.u32(410).fixed(u"pw", 16).u32(0x2 | 0x200 | 0x400 | 0x8000).u32(1).u32(2).fixed(u"Old list", 96);
    // Each 410 record is fixed width: flags, a 96-unit name, the icon, a 64-unit category, a time,
    // an 8-unit duration text and several 16-bit values. After these come the creation time,
    // level, number and percent.
    auto record = [&](uint32_t flags, TextView name, uint16_t icon, uint32_t level, uint32_t id,
                      uint32_t percent) {
        file.u32(flags)
            .fixed(name, 96)
            .u16(icon)
            .u16(4)
            .fixed(u"Cat", 64)
            .time({})
            .fixed(u"2", 8)
            .u16(1)
            .u16(5);
        file.time(Bytes::kCreated).u32(level).u32(id).u32(percent);
    };
    record(0x1 | 0x4, u"first", 0xFCE4, 1, 10, 0); // completed, expanded; icon wraps to 0
    // The first record has four links of 260 units each: an item link to number 11, which is the
    // second record, and three paths that test the link-base rule. A zero note length follows.
    file.u32(4).fixed(u"!11", 260).fixed(u"/partner/docs/a.txt", 260).fixed(u"/partnerX/b.txt", 260);
    file.fixed(u"/partner", 260).u32(0);
    // Unlike 5.x files, a level jump of two is accepted here: the record is placed one level down.
    record(0x10 | 0x80 | 0x100, u"second", 0, 3, 11, 30); // current, progress bar, level jump of two
    // The second record has no links and a four-byte note, which reads as "ab".
    file.u32(0).u32(4).data.append("a\0b\0", 4);

    NoteDocument doc;
    // The third argument is the link base. Absolute file links strictly under it are stored
    // relative to it.
    const ReadResult result = readDocumentFromBytes(file.data, doc, u"/partner");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 410u);
    EXPECT_EQ(doc.root().name(), u"Old list");
    EXPECT_EQ(doc.password(), u"pw");
    EXPECT_EQ(doc.noteKind(), NoteKind::Plain);
    EXPECT_FALSE(doc.display().noteWindow);
    EXPECT_TRUE(doc.display().showStatistics);
    EXPECT_EQ(doc.display().hideStatusMask, HideCheckBox);
    EXPECT_EQ(doc.viewMode(), 1);
    EXPECT_EQ(test::outlineOf(doc.root()), "first\n  second\n");
    auto *first = asItem(doc.root().childAt(0));
    auto *second = asItem(first->childAt(0));
    EXPECT_EQ(first->icon(), 0);
    EXPECT_EQ(second->icon(), 796);
    // The completed flag gives 100 percent on a check box. The progress-bar flag keeps the stored
    // 30.
    EXPECT_EQ(first->percentComplete(), 100);
    EXPECT_EQ(first->attributes().priority, 5);
    EXPECT_EQ(first->attributes().durationUnit, 2);
    EXPECT_EQ(first->attributes().colour, 5);
    EXPECT_EQ(first->statusType(), StatusCheckBox);
    EXPECT_EQ(second->statusType(), StatusProgressBar);
    EXPECT_EQ(second->percentComplete(), 30);
    EXPECT_TRUE(first->isExpanded());
    // "!11" resolves to the second record, now with the handle the reader gave it.
    EXPECT_EQ(doc.findItem(itemLinkHandle(first->links()[0])), second);
    EXPECT_EQ(first->links()[1], u"docs/a.txt");      // made relative to the link base
    EXPECT_EQ(first->links()[2], u"/partnerX/b.txt"); // not under the base: only its name starts alike
    EXPECT_EQ(first->links()[3], u"/partner");        // the base folder itself
    EXPECT_EQ(second->plainNoteText(), u"ab");
    EXPECT_EQ(doc.currentItem(), second);
    EXPECT_EQ(doc.categories(), std::vector<Text>{u"Cat"});
}

TEST(NoteFile, FilesOnDisk)
{
    TempDir dir;
    NoteDocument doc;
    add(doc.root(), u"a");
    const std::string path = dir.file("a.lrx");
    ASSERT_TRUE(writeDocument(doc, path));
    NoteDocument back;
    EXPECT_TRUE(readDocument(path, back));
    EXPECT_EQ(back.path(), path);
    // A missing file gives NotFound, while a folder at the path gives Failed.
    EXPECT_EQ(test::errorOf(readDocument(dir.file("missing.lrx"), back)), ReadError::NotFound);
    EXPECT_EQ(test::errorOf(readDocument(dir.path(), back)), ReadError::Failed);

    // Another Lumarind process holding the file makes the read fail.
    ExclusiveFile holder;
    // The holder keeps the file open until the test ends, so the read below runs while the file is
    // held.
    ASSERT_TRUE(holder.open(path));
    EXPECT_EQ(test::errorOf(readDocument(path, back)), ReadError::Failed);
}

// A file is read from disk a window at a time: records and notes that cross the window's
// edges, notes larger than a window, and cuts anywhere in a large file.
TEST(NoteFile, LargeFilesReadFromDiskAsFromMemory)
{
    NoteDocument doc;
    std::mt19937 random(7);
    std::vector<NoteItem *> items;
    for (int i = 0; i < 3000; ++i) {
        // The first item and every fourth go under the title. The others nest under the previous
        // item, so chains reach depth four.
        TreeNode &parent = items.empty() || i % 4 == 0 ? static_cast<TreeNode &>(doc.root()) : *items.back();
        NoteItem *item = add(parent, i % 2 ? u"a somewhat longer item name" : u"x");
        // Item 1500 carries a 700 KiB note. About a third of the others get an even-length note of
        // up to 9998 bytes.
        const size_t noteBytes = i == 1500 ? 700 * 1024 : (random() % 3 == 0 ? random() % 5000 * 2 : 0);
        if (noteBytes)
            item->setNote(std::vector<uint8_t>(noteBytes, uint8_t('a' + i % 26)));
        // Every 50th item links to a random item made before it.
        if (i % 50 == 49)
            item->links() = {itemLinkText(items[random() % items.size()]->handle()), u"https://x.example/"};
        items.push_back(item);
    }
    doc.setCurrentItem(items[2999]);
    const std::string bytes = serializeDocument(doc);
    // More than 3 MiB, so the read must cross many window edges.
    ASSERT_GT(bytes.size(), 3u << 20);

    TempDir dir;
    const std::string path = dir.file("large.lrx");
    test::writeFileBytes(path, bytes);
    NoteDocument back;
    ASSERT_TRUE(readDocument(path, back));
    EXPECT_EQ(serializeDocument(back), bytes);
    EXPECT_EQ(back.currentItem()->name(), items[2999]->name());

    // These amounts are cut from the end: one byte, just under and just over 256 KiB, half the
    // file, and all but one byte.
    for (size_t cut :
         {size_t(1), size_t(256 * 1024 - 1), size_t(256 * 1024 + 3), bytes.size() / 2, bytes.size() - 1}) {
        test::writeFileBytes(path, bytes.substr(0, bytes.size() - cut));
        EXPECT_EQ(test::errorOf(readDocument(path, back)), ReadError::Failed) << cut;
        // Each failed read leaves the document without items.
        EXPECT_EQ(back.itemCount(), 0u);
    }
}

// Programs that ignore the lock may cut the file while it is read: every read then ends with
// a result, never with a fault of the reading process.
TEST(NoteFile, FileCutDuringTheReadGivesTheDamagedFileResult)
{
    TempDir dir;
    NoteDocument doc;
    NoteItem *item = add(doc.root(), u"big");
    // An 8 MiB note makes each read long enough to overlap the cutter's truncations.
    item->setNote(std::vector<uint8_t>(8 << 20, 'x'));
    const std::string path = dir.file("a.lrx");
    ASSERT_TRUE(writeDocument(doc, path));
    const std::string bytes = test::readFileBytes(path);

    // The child loops forever, cutting the file to 4096 bytes and writing it back whole, so reads
    // see it at arbitrary sizes. _exit skips exit handlers inherited from the test process.
    const pid_t cutter = fork();
    ASSERT_GE(cutter, 0);
    if (cutter == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        for (;;) {
            if (ftruncate(fd, 4096) != 0 || pwrite(fd, bytes.data(), bytes.size(), 0) < 0)
                _exit(1);
        }
    }
    for (int i = 0; i < 40; ++i) {
        NoteDocument back;
        const ReadResult result = readDocument(path, back);
        // Each read either succeeds or fails with Failed; a crash of the reading process would end
        // the whole run.
        EXPECT_TRUE(result || result.error() == ReadError::Failed);
        if (result) {
            // A successful read must have seen the whole file, never a shorter note.
            EXPECT_EQ(asItem(back.root().childAt(0))->noteLength(), size_t(8 << 20));
        }
    }
    // The child never ends by itself. SIGKILL stops it and waitpid reaps it.
    kill(cutter, SIGKILL);
    waitpid(cutter, nullptr, 0);
}

TEST(NoteFile, FailedWritesLeaveTheTargetExactlyAsItWas)
{
    // Root ignores folder permissions, so the setup below would not make the write fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "permission checks do not apply to root";
    TempDir dir;
    NoteDocument doc;
    add(doc.root(), u"new");
    const std::string path = dir.file("a.lrx");
    test::writeFileBytes(path, "old bytes");
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0); // no temporary file can be created here
    EXPECT_FALSE(writeDocument(doc, path));
    // Restored before the content check so the temporary folder can still be cleaned up.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(test::readFileBytes(path), "old bytes");
}

TEST(NoteFile, TargetThatCannotBeReplaced)
{
    TempDir dir;
    NoteDocument doc;
    const std::string target = dir.file("folder.lrx");
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0); // a folder in the way cannot be replaced by a file
    test::writeFileBytes(target + "/inside", "keep");
    EXPECT_FALSE(writeDocument(doc, target));
    EXPECT_EQ(test::readFileBytes(target + "/inside"), "keep");
    // A missing parent folder also makes the write fail.
    EXPECT_FALSE(writeDocument(doc, dir.file("no-folder/a.lrx")));
}

TEST(NoteFile, SubtreeAndImportMode)
{
    NoteDocument doc;
    doc.setNoteKind(NoteKind::Plain);
    doc.setPassword(u"pw");
    ListTitle title(u"Export");
    NoteItem *x = add(title, u"x");
    add(*x, u"y")->links() = {itemLinkText(x->handle())};
    x->attributes().category = u"Cat";
    // The title is not in doc. Only doc's settings, such as its password and note kind, go into
    // the header.
    const std::string bytes = serializeSubtree(title, doc);

    ImportedNoteFile imported;
    // Import mode hands back the title and settings separately instead of filling a document.
    ASSERT_TRUE(readNoteFileForImportFromBytes(bytes, imported));
    EXPECT_EQ(imported.password, u"pw");
    EXPECT_EQ(imported.noteKind, NoteKind::Plain);
    EXPECT_EQ(imported.categories, std::vector<Text>{u"Cat"});
    EXPECT_EQ(imported.title->name(), u"Export");
    auto *ix = asItem(imported.title->childAt(0));
    // The link from y to x resolves to x's new handle within the imported tree.
    EXPECT_EQ(itemLinkHandle(asItem(ix->childAt(0))->links()[0]), ix->handle());

    std::string v500 = bytes;
    v500[0] = char(0xF4); // 500: refused in import mode
    EXPECT_EQ(test::errorOf(readNoteFileForImportFromBytes(v500, imported)), ReadError::UnsupportedVersion);
}

TEST(NoteFile, DeepChainReadsAndWrites)
{
    NoteDocument doc;
    TreeNode *tip = &doc.root();
    for (int i = 0; i < 100000; ++i) // built as a reader does: insertChild would climb every level
        tip = tip->appendLoadedChild(std::make_unique<NoteItem>(u"d"));
    doc.setCurrentItem(tip);
    const std::string bytes = serializeDocument(doc);
    NoteDocument back;
    ASSERT_TRUE(read(bytes, back));
    EXPECT_EQ(back.itemCount(), 100000u);
    EXPECT_EQ(back.currentItem()->depth(), 100000u);
    // The reread chain must write back to the very same bytes.
    EXPECT_EQ(serializeDocument(back), bytes);
}

// A reader packs the names it reads side by side into shared blocks. Items taken out of the
// document, and clones of them, keep their names after the document is gone and read back
// the same when written from another document.
TEST(NoteFile, LoadedNamesLiveOnWhereverTheirItemsGo)
{
    NoteDocument source;
    test::buildOutline(source,
                       "Garden house plans\n  Invoice for the roof\n  Letter\nTrip to the coast\n  Budget");
    auto loaded = std::make_unique<NoteDocument>();
    ASSERT_TRUE(readDocumentFromBytes(serializeDocument(source), *loaded));
    const TreeNode &first = *loaded->root().childAt(0);
    const TextView second = first.childAt(0)->name();
    // The second name starts exactly where the first one ends in memory.
    EXPECT_EQ(first.name().data() + first.name().size(), second.data()) << "names share a block";

    NoteDocument target;
    // The "Trip to the coast" subtree is taken out and "Letter" is cloned. Both must keep their
    // names after loaded is destroyed.
    std::unique_ptr<TreeNode> taken = loaded->root().removeChild(loaded->root().childAt(1));
    std::unique_ptr<TreeNode> copy = first.childAt(1)->clone();
    loaded.reset();
    target.root().insertChild(std::move(taken));
    target.root().childAt(0)->insertChild(std::move(copy));
    // Renaming the title shows it is written from the target document, not from the loaded one.
    target.root().setName(u"Other");

    NoteDocument back;
    ASSERT_TRUE(readDocumentFromBytes(serializeDocument(target), back));
    // Budget came with the subtree, and the cloned Letter was appended after it.
    EXPECT_EQ(test::outlineOf(back.root()), "Trip to the coast\n  Budget\n  Letter\n");
}
