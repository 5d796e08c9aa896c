/*
 * Checks how raw bytes become a note tree. parseIndentedText takes lines indented with tabs or
 * other white space, in a code page or in UTF-16 with or without a byte order mark. The first line
 * becomes the root's name and the rest become items by indentation; otherwise it returns a
 * TextImportError. A parameterised table drives most parser cases. Separate tests cover the name
 * length limits, reading back writeOutline output, the derived .lrx path, and importTextAsNewFile
 * on real files in a temporary folder. Expected outlines come from test::outlineOf, which shows
 * each level as two spaces.
 */
#include "core/exchange/textexport.h"
#include "core/exchange/textimport.h"
#include "core/model/treewalk.h"
#include "core/platform/filesystem.h"
#include "tests/exchange/exchangetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumarind {
namespace {

// One table row: the raw bytes to parse, the expected error (nullopt when the import must succeed)
// and, for successes only, the root name in UTF-8 and the outline below the root; failing rows
// give nullptr for both.
struct ParseCase {
    const char *name;
    std::string bytes;
    std::optional<TextImportError> error; // nullopt: imported
    const char *title;                    // on success
    const char *outline;                  // on success
};

class ParseIndentedText : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseIndentedText, BuildsTheTreeOrRefuses)
{
    const ParseCase &c = GetParam();
    NoteDocument doc;
    // ASSERT ends a row whose status differs, so a failing row never reaches the name and outline
    // checks, which would otherwise compare against nullptr.
    ASSERT_EQ(test::errorOf(parseIndentedText(c.bytes, doc)), c.error);
    if (c.error)
        return;
    EXPECT_EQ(toUtf8(doc.root().name()), c.title);
    EXPECT_EQ(test::outlineOf(doc.root()), c.outline);
    // Every node the walk visits must carry the import icon, not only the first level.
    forEachPreOrder(doc.root(), [](const TreeNode *node) { EXPECT_EQ(node->icon(), kImportedItemIcon); });
}

using R = TextImportError;
// A default-constructed optional is empty, so this names the success case in the table.
constexpr std::optional<TextImportError> kImported;

// Builds big-endian UTF-16 by swapping each byte pair of the little-endian form; for example "A"
// as 41 00 becomes 00 41. The i + 1 bound leaves an odd trailing byte alone.
std::string utf16be(std::u16string_view text)
{
    std::string bytes = test::utf16le(text);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// Joins times copies of text; zero copies give an empty string.
std::string repeated(std::string_view text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Expected outline for the long-line case: 60 copies of one three-byte sequence, then a line of 60
// copies of another indented by two spaces (one level deeper), each line ending in a line feed.
const std::string kLongChineseOutline =
    repeated("\xE5\xAD\x97", 60) + "\n  " + repeated("\xE8\xAF\x8D", 60) + "\n";

// Together the rows show the indentation rule: a level is one white-space character more than its
// parent. The first child may start at one or two characters ("  A" then "   B" reads as two
// levels), but three characters, a jump of two, a shallower line than the first child, or an
// unindented second line are format errors. A no-break byte and a tab each count as one character.
// Line feeds, CR LF, stray CRs and blank lines all just separate lines, and a zero byte ends the
// text. A mark with no text after it fails the read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIndentedText,
    testing::Values(
        ParseCase{"TabOutline", "Garden\r\n\tSpring\r\n\t\tSow beans\r\n\t\tPrune roses\r\n\tAutumn\r\n",
                  kImported, "Garden", "Spring\n  Sow beans\n  Prune roses\nAutumn\n"},
        ParseCase{"UnixLineEndsAndBlankLines", "Garden\n\n\tSpring\n\n\n\t\tSow\r\r\n\tAutumn", kImported,
                  "Garden", "Spring\n  Sow\nAutumn\n"},
        ParseCase{"TitleOnly", "Just a title", kImported, "Just a title", ""},
        ParseCase{"FirstLineAtLevelTwo", "T\n  A\n   B\n  C", kImported, "T", "A\n  B\nC\n"},
        ParseCase{"ClimbsSeveralLevels", "T\n A\n  B\n   C\n D", kImported, "T", "A\n  B\n    C\nD\n"},
        ParseCase{"OtherWhiteSpaceCounts",
                  "T\n\xA0"
                  "A\n \t"
                  "B",
                  kImported, "T", "A\n  B\n"},
        ParseCase{"AnsiText", "Caf\xE9\n \x80", kImported, "Caf\xC3\xA9", "\xE2\x82\xAC\n"},
        ParseCase{"Unicode", "\xFF\xFE" + test::utf16le(u"T\u65e5\r\n\tA\U0001F600\r\n"), kImported,
                  "T\xE6\x97\xA5", "A\xF0\x9F\x98\x80\n"},
        ParseCase{"UnicodeWithoutMark", test::utf16le(u"Garden\r\n\tSpring\r\n\t\tSow\r\n"), kImported,
                  "Garden", "Spring\n  Sow\n"},
        ParseCase{"BigEndianWithoutMark", utf16be(u"Garden\r\n\tSpring\r\n\t\tSow\r\n"), kImported, "Garden",
                  "Spring\n  Sow\n"},
        ParseCase{"BigEndianWithMark", "\xFE\xFF" + utf16be(u"T\u65e5\r\n\tA\r\n"), kImported,
                  "T\xE6\x97\xA5", "A\n"},
        ParseCase{"CjkUnicodeWithoutMark", test::utf16le(u"\u65e5\u672c\u8a9e\r\n\t\u65e5\u672c\r\n"),
                  kImported, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\n"},
        // Without a mark and with few or no zero bytes: Chinese in long lines, and a title
        // alone, in Chinese or in emoji.
        ParseCase{"ChineseLongLinesWithoutMark",
                  test::utf16le(u"\u4e2d\u6587\u7b14\u8bb0\r\n\t" + std::u16string(60, u'\u5b57') +
                                u"\r\n\t\t" + std::u16string(60, u'\u8bcd')),
                  kImported, "\xE4\xB8\xAD\xE6\x96\x87\xE7\xAC\x94\xE8\xAE\xB0", kLongChineseOutline.c_str()},
        ParseCase{"ChineseTitleWithoutMark", test::utf16le(u"\u6211\u7684\u8ba1\u5212"), kImported,
                  "\xE6\x88\x91\xE7\x9A\x84\xE8\xAE\xA1\xE5\x88\x92", ""},
        ParseCase{"EmojiTitleWithoutMark", test::utf16le(u"\U0001F338\U0001F389\U0001F34E"), kImported,
                  "\xF0\x9F\x8C\xB8\xF0\x9F\x8E\x89\xF0\x9F\x8D\x8E", ""},
        ParseCase{"EmojiWithZeroBytesWithoutMark",
                  test::utf16le(u"\U0001F600\U0001F600\r\n\t\U0001F600\U0001F680"), kImported,
                  "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x9A\x80\n"},
        // The code page keeps what is its own: ASCII, which read as UTF-16 would give Chinese,
        // and accented Western text of even length.
        ParseCase{"AsciiTitleOfEvenLength", "Plan", kImported, "Plan", ""},
        ParseCase{"AccentedTitleOfEvenLength", "D\xE9j\xE0 vu", kImported, "D\xC3\xA9j\xC3\xA0 vu", ""},
        ParseCase{"TextEndsAtZero", std::string("T\n A\0\n B", 8), kImported, "T", "A\n"},
        ParseCase{"FirstLineAtLevelThree", "T\n   A", R::FormatError, nullptr, nullptr},
        ParseCase{"LevelOneAfterLevelTwoStart", "T\n  A\n B", R::FormatError, nullptr, nullptr},
        ParseCase{"JumpTwoLevels", "T\n A\n   B", R::FormatError, nullptr, nullptr},
        ParseCase{"NoIndentAfterTitle", "T\nA", R::FormatError, nullptr, nullptr},
        ParseCase{"NoLineAtAll", "\r\n\r\n", R::FormatError, nullptr, nullptr},
        ParseCase{"UnicodeWithoutText", "\xFF\xFE", R::ReadFailed, nullptr, nullptr},
        ParseCase{"UnicodeStartingWithZero", std::string("\xFF\xFE\0\0T\0", 6), R::ReadFailed, nullptr,
                  nullptr}),
    [](const testing::TestParamInfo<ParseCase> &param) { return std::string(param.param.name); });

// Worked limits: a 120-unit title keeps 96 units and a 100-unit child name keeps 95. In the middle
// name the emoji's surrogate pair sits at units 95 and 96, so a 95-unit cut would keep half a
// pair; the name ends at 94 units instead.
TEST(TextImport, NamesAreCutWithoutSplittingCharacters)
{
    NoteDocument doc;
    const Text longTitle(120, u't');
    Text longName = Text(94, u'n') + u"\U0001F600" + u"rest";
    // The FF FE mark selects little-endian UTF-16, and "\n " puts both following lines one space
    // deep, so both become children of the root.
    ASSERT_TRUE(parseIndentedText(
        "\xFF\xFE" + test::utf16le(longTitle + u"\n " + longName + u"\n " + Text(100, u'x')), doc));
    EXPECT_EQ(doc.root().name(), Text(96, u't'));
    EXPECT_EQ(doc.root().children()[0]->name(), Text(94, u'n'));
    EXPECT_EQ(doc.root().children()[1]->name(), Text(95, u'x'));
}

// An outline exported with a one-character indent reads back as the same tree; two spaces
// per level is a format error at the first child line.
TEST(TextImport, ReadsBackExportView)
{
    NoteDocument source;
    source.root().setName(u"Round trip");
    test::buildOutline(source, "A\n  B\n    C\n  D\nE");
    // Indents of one and two characters read back as the same tree, and three fails as a format
    // error. The sink is built with true only for the two-character run.
    for (uint32_t indent : {1u, 2u, 3u}) {
        test::MemorySink out(indent == 2);
        ASSERT_TRUE(writeOutline(out.sink, source.root(), indent, true));
        NoteDocument doc;
        const TextImportStatus result = parseIndentedText(out.bytes, doc);
        if (indent == 3) {
            EXPECT_EQ(test::errorOf(result), TextImportError::FormatError);
            continue;
        }
        ASSERT_TRUE(result) << indent;
        EXPECT_EQ(doc.root().name(), u"Round trip");
        EXPECT_EQ(test::outlineOf(doc.root()), test::outlineOf(source.root()));
    }
}

// Only the last extension is replaced ("garden.old.txt" keeps ".old"), a name without one gets
// ".lrx" appended, and a dot in a folder name is not taken as an extension.
TEST(TextImport, NewFilePath)
{
    struct Case {
        const char *text, *note;
    } cases[] = {
        {"/lists/garden.txt", "/lists/garden.lrx"},
        {"garden.old.txt", "garden.old.lrx"},
        {"/lists/garden", "/lists/garden.lrx"},
        {"/my.lists/garden", "/my.lists/garden.lrx"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(importedNoteFilePath(c.text), c.note);
}

TEST(TextImport, NewDocumentFromAReadOnlyFileThatStaysUnchanged)
{
    test::TempDir dir;
    const std::string path = dir.file("garden.txt");
    const std::string content = "Garden\r\n\tSpring\r\n";
    test::writeFileBytes(path, content);
    // Read-only permissions show the import only reads its source; the byte check on the same file
    // confirms it.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    NoteDocument doc;
    // The document starts with an unrelated item, so the check below shows the import replaces the
    // whole tree.
    test::buildOutline(doc, "old");
    ASSERT_TRUE(importTextAsNewFile(path, NoteKind::Plain, doc));
    EXPECT_EQ(doc.path(), dir.file("garden.lrx"));
    EXPECT_EQ(doc.noteKind(), NoteKind::Plain);
    // The new document counts as modified because its .lrx path has never been written, as the
    // last check shows.
    EXPECT_TRUE(doc.isModified());
    // "Garden" became the root name, so only "Spring" appears in the outline below the root.
    EXPECT_EQ(test::outlineOf(doc.root()), "Spring\n");
    EXPECT_EQ(test::readFileBytes(path), content);
    EXPECT_FALSE(fileExists(dir.file("garden.lrx"))); // the import itself writes nothing
}

// The unindented second line gives FormatError and the missing file gives ReadFailed. Both leave a
// reset document that is untitled, Rich although Plain was asked for, empty and unmodified.
TEST(TextImport, FailureLeavesAnEmptyUntitledRichDocument)
{
    test::TempDir dir;
    test::writeFileBytes(dir.file("bad.txt"), "T\nA\n");
    for (const std::string &path : {dir.file("bad.txt"), dir.file("missing.txt")}) {
        NoteDocument doc;
        EXPECT_EQ(test::errorOf(importTextAsNewFile(path, NoteKind::Plain, doc)),
                  path == dir.file("bad.txt") ? TextImportError::FormatError : TextImportError::ReadFailed);
        EXPECT_TRUE(doc.isUntitled());
        EXPECT_EQ(doc.noteKind(), NoteKind::Rich);
        EXPECT_FALSE(doc.root().hasChildren());
        EXPECT_FALSE(doc.isModified());
    }
}

} // namespace
} // namespace lumarind
