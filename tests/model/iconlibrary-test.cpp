/*
 * Checks how the icon library builds its picker list and its image list, either from a count when
 * there is no order file or from the groups of an order file. In every case here, the image list
 * starts with kLinkMark and then holds the picker icons. imageIndex maps an icon number to its
 * position in that list, or to nothing. A damaged order file is read as far as it is whole.
 */
#include "core/model/iconlibrary.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using Icons = std::vector<uint16_t>;

TEST(IconLibraryTest, WithoutAnOrderFileThePickersOfferTheNumberedIcons)
{
    test::TempDir dir;
    // The temporary folder is empty, so the order file does not exist and the count of 30 alone
    // decides the icons: pickers 801 through 830.
    const IconLibrary library =
        IconLibrary::load(dir.file("LumarindIcon.grp"), IconLibrary::parseCount(u"30"));
    ASSERT_EQ(library.pickerIcons().size(), 30u);
    EXPECT_EQ(library.pickerIcons().front(), 801);
    EXPECT_EQ(library.pickerIcons().back(), 830);
    ASSERT_EQ(library.imageIcons().size(), 31u);
    // Without an order file, the image index is the icon number minus 800, for 800 through 830.
    // 831 lies past the count, so it has no index.
    for (uint16_t k : {0, 1, 17, 30})
        EXPECT_EQ(library.imageIndex(static_cast<uint16_t>(800 + k)), k);
    EXPECT_EQ(library.imageIndex(831), std::nullopt);
}

TEST(IconLibraryTest, OrderFileGivesGroupsInFileOrderAfterTheLinkMark)
{
    // Icons come out group by group in file order. The group numbers 7 and 9 do not reorder
    // anything.
    const std::string bytes = IconLibrary::orderFileBytes({{7, {817, 801, 805}}, {9, {812, 803}}});
    test::TempDir dir;
    test::writeFileBytes(dir.file("LumarindIcon.grp"), bytes);
    const IconLibrary library = IconLibrary::load(dir.file("LumarindIcon.grp"), 30);
    EXPECT_EQ(library.pickerIcons(), (Icons{817, 801, 805, 812, 803}));
    EXPECT_EQ(library.imageIcons(), (Icons{800, 817, 801, 805, 812, 803}));
    EXPECT_EQ(library.imageIndex(800), 0u);
    EXPECT_EQ(library.imageIndex(812), 4u);
    // 802 is within the count but not in the file, so the order file replaces the numbered icons
    // rather than adding to them.
    EXPECT_EQ(library.imageIndex(802), std::nullopt); // not in the order file
}

TEST(IconLibraryTest, ReadingStopsAtADamagedEndAndKeepsWhatWasRead)
{
    // The cut offsets below assume an 8-byte file header, an 8-byte group header and two bytes per
    // icon. For example, 8 + 8 + 2 + 1 ends one byte into the second icon, so only 801 is kept.
    const std::string full = IconLibrary::orderFileBytes({{0, {801, 802, 803}}, {0, {804, 805}}});
    std::string hugeCount = IconLibrary::orderFileBytes({{0, {801}}});
    // Both bytes lie in the first group's header at offsets 8 to 15. They make its count far
    // larger than the single icon that follows, and that icon must still be kept.
    hugeCount[12] = char(0xFF); // the group claims 0xFF... icons but holds one
    hugeCount[15] = char(0x7F);
    struct Case {
        const char *name;
        std::string bytes;
        Icons picker;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"header only", full.substr(0, 8), {}},
        {"inside an icon number", full.substr(0, 8 + 8 + 2 + 1), {801}},
        {"inside the second group header", full.substr(0, 8 + 8 + 6 + 4), {801, 802, 803}},
        {"one icon short", full.substr(0, full.size() - 2), {801, 802, 803, 804}},
        {"count larger than the file", hugeCount, {801}},
        {"whole file", full, {801, 802, 803, 804, 805}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IconLibrary library = IconLibrary::fromOrderBytes(c.bytes);
        EXPECT_EQ(library.pickerIcons(), c.picker);
        // Whatever survives, the link mark heads the image list, which is therefore one entry
        // longer than the picker list.
        EXPECT_EQ(library.imageIcons().size(), c.picker.size() + 1);
        EXPECT_EQ(library.imageIcons().front(), IconLibrary::kLinkMark);
    }
}

TEST(IconLibraryTest, CountTextIsReadAsADecimalNumber)
{
    struct Case {
        Text text;
        uint16_t count;
    };
    // Leading spaces are skipped and reading stops at the first non-digit. Empty text or text
    // starting with a letter gives 0. Large values are clamped: 99999999 becomes 64735, the
    // largest count whose last picker icon still fits in 16 bits.
    const Case cases[] = {{u"30", 30}, {u" 72", 72}, {u"12abc", 12},
                          {u"", 0},    {u"x1", 0},   {u"99999999", 64735}};
    for (const Case &c : cases)
        EXPECT_EQ(IconLibrary::parseCount(c.text), c.count) << toUtf8(c.text);
    // 800 + 64735 = 65535, the top of the uint16_t range.
    EXPECT_EQ(IconLibrary::fromCount(64735).pickerIcons().back(), 65535);
}

} // namespace
} // namespace lumarind
