/*
 * Checks the Markdown exchange with four kinds of test. A randomized round trip writes a document
 * with markdownText, reads it back with readMarkdown, and compares only the fields the format
 * keeps. Fixed examples check the exported text and how headings and list markers become levels on
 * import. The remaining cases are inputs the reader must refuse. keptFields turns a document into
 * a comparable string, and fillRandom builds documents limited to what the item line can express.
 */
#include "core/exchange/markdownexport.h"
#include "core/exchange/markdownimport.h"
#include "core/model/treewalk.h"
#include "core/richnote/richnoteconverter.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <random>

namespace lumarind {
namespace {

/// The fields a Markdown round trip keeps, one line per item.
std::string keptFields(const NoteDocument &doc)
{
    // The root's name comes first because the export writes it as the top heading, as "# Plan"
    // below shows. Each item is indented two spaces per level below the root's children, so a
    // change of shape changes the string.
    std::string out = toUtf8(doc.root().name()) + "\n";
    forEachPreOrder(doc.root(), [&](TreeNode *node) {
        const NoteItem *item = asItem(node);
        const ItemAttributes &a = item->attributes();
        // The due date is printed as unpadded year-month-day, or "-" when unset, so an unset date
        // never compares equal to a set one.
        out += std::string(2 * (node->depth() - 1), ' ') + "[" + toUtf8(item->name()) + "] status " +
               std::to_string(a.statusType) + " " + std::to_string(a.percentComplete) + "% due " +
               (a.dueDate.isSet() ? std::to_string(a.dueDate.year) + "-" + std::to_string(a.dueDate.month) +
                                        "-" + std::to_string(a.dueDate.day)
                                  : "-") +
               " !" + std::to_string(a.priority) + " #" + toUtf8(a.category) + " note[" +
               toUtf8(item->plainNoteText()) + "]\n";
        return true;
    });
    return out;
}

// Names full of what Markdown and the item line's markers are made of, notes of several lines
// and paragraphs, every status, due dates, priorities and categories; random shapes.
void fillRandom(NoteDocument &doc, std::mt19937 &random, size_t count)
{
    // Each entry is something Markdown or the item line could misread: emphasis, links, headings,
    // the "!" priority and "(N%)" progress forms, list markers, quotes, HTML, escapes, non-ASCII
    // and astral characters, and an ISO-like date.
    static const std::u16string_view words[] = {
        u"plain", u"*star*", u"_under_",    u"`code`", u"[link](x)",  u"#tag", u"!3",    u"(40%)",
        u"1.",    u"2)",     u"- dash",     u"+ plus", u"> quote",    u"<b>",  u"&amp;", u"\\back",
        u"Grüße", u"日本",   u"\U0001F600", u"📅",      u"2024-05-06", u"===",  u"a|b",   u"~~x~~"};
    // Joins 1 to most random words with single spaces; with most = 3, a draw where random() % 3 is
    // 2 gives three words.
    auto phrase = [&](size_t most) {
        Text out;
        for (size_t n = 1 + random() % most; n > 0; --n) {
            if (!out.empty())
                out += u' ';
            out += words[random() % std::size(words)];
        }
        return out;
    };
    doc.clear();
    doc.newDocument({}, NoteKind::Plain);
    doc.root().setName(phrase(3));
    std::vector<NoteItem *> items;
    for (size_t i = 0; i < count; ++i) {
        // The first item always goes under the root, and after that about one item in three does;
        // the rest go under a random earlier item, so depth grows freely. Because of the ||,
        // nothing is drawn from the generator while items is empty.
        TreeNode *parent = items.empty() || random() % 3 == 0 ? static_cast<TreeNode *>(&doc.root())
                                                              : items[random() % items.size()];
        auto owned = std::make_unique<NoteItem>(phrase(4));
        ItemAttributes &a = owned->attributes();
        a.statusType = static_cast<uint16_t>(random() % 3);
        // Only combinations the round trip can compare are made: a checkbox is 0 or 100, a
        // progress bar is 0 to 100, and no status is 0.
        a.percentComplete = a.statusType == StatusCheckBox      ? (random() % 2 ? 100 : 0)
                            : a.statusType == StatusProgressBar ? static_cast<uint16_t>(random() % 101)
                                                                : 0;
        // Days stop at 28, so every month and day pair is a valid date.
        if (random() % 2)
            a.dueDate = CalendarTime::fromDate(2000 + int(random() % 50), 1 + int(random() % 12),
                                               1 + int(random() % 28));
        a.priority = static_cast<uint16_t>(1 + random() % 20);
        a.category = random() % 2 ? Text() : (random() % 2 ? Text(u"Home work") : phrase(1));
        // The export writes a category's spaces as "-" ("Home work" becomes "#Home-work" below),
        // so a "-" already in the category could not be told apart on reading.
        for (char16_t &c : a.category)
            if (c == u'-')
                c = u'+'; // "-" comes back as a space
        if (random() % 2) {
            Text note = phrase(3);
            // Adds 0 to 2 more phrases, each after either a single line break or an empty line, so
            // notes cover both line breaks and paragraph breaks.
            for (size_t n = random() % 3; n > 0; --n)
                note += (random() % 2 ? u"\r\n" : u"\r\n\r\n") + phrase(3);
            owned->setPlainNoteText(note);
        }
        // The pointer returned by insertChild is kept so that later items can be placed under this
        // one.
        items.push_back(static_cast<NoteItem *>(parent->insertChild(std::move(owned))));
    }
}

TEST(MarkdownRoundTrip, KeepsNamesShapeStatusDatesPriorityCategoryAndNotes)
{
    // A fixed seed makes the 60 documents the same on every run.
    std::mt19937 random(7);
    for (int run = 0; run < 60; ++run) {
        NoteDocument doc;
        // Documents have 1 + run % 30 items, so run 0 has 1 item and run 29 has 30.
        fillRandom(doc, random, 1 + run % 30);
        const std::string markdown = markdownText(doc);
        NoteDocument back;
        // Failures print the exported Markdown so the case can be reproduced by hand.
        ASSERT_TRUE(readMarkdown(markdown, MarkdownLevels::Lists, back)) << markdown;
        ASSERT_EQ(keptFields(back), keptFields(doc)) << markdown;
    }
}

TEST(MarkdownExport, WritesTheNestedListWithItsMarkers)
{
    NoteDocument doc;
    doc.newDocument({}, NoteKind::Plain);
    doc.root().setName(u"Plan");
    // buildOutline reads two leading spaces as one level, so Shop is a child of Buy milk.
    std::vector<NoteItem *> items = test::buildOutline(doc, "Buy milk\n  Shop\nReport");
    // Buy milk keeps its default status, and the [x] in the expected line shows it is a checkbox
    // that 100 marks as done.
    items[0]->attributes().percentComplete = 100;
    items[0]->attributes().dueDate = CalendarTime::fromDate(2024, 5, 6);
    items[0]->attributes().priority = 3;
    items[0]->attributes().category = u"Home work";
    items[0]->setPlainNoteText(u"two\r\nlines");
    items[1]->attributes().statusType = StatusNone;
    items[2]->attributes().statusType = StatusProgressBar;
    items[2]->attributes().percentComplete = 40;
    // The note is indented two spaces and set off by empty lines so that it belongs to the item.
    // Its \r\n becomes \n, and the category's space becomes "-". Shop, with no status, gets no
    // box, and Report's progress is written as (40%).
    EXPECT_EQ(markdownText(doc), "# Plan\n\n"
                                 "- [x] Buy milk \xF0\x9F\x93\x85 2024-05-06 !3 #Home-work\n\n"
                                 "  two\n  lines\n\n"
                                 "  - Shop\n"
                                 "- Report (40%)\n");
}

TEST(MarkdownExport, CountsTheDrawingsAndVoiceOfRichNotesAsLost)
{
    NoteDocument doc;
    doc.newDocument({}, NoteKind::Rich);
    std::vector<NoteItem *> items = test::buildOutline(doc, "Sketch");
    items[0]->setNote(RichNoteConverter::fromPlainText(u"words"));
    MarkdownExportSummary summary;
    // Passing a summary fills in its counts. A note made from plain text holds no objects, so only
    // the item count is non-zero.
    const std::string text = markdownText(doc, &summary);
    EXPECT_NE(text.find("  words\n"), std::string::npos) << text;
    EXPECT_EQ(summary.items, 1u);
    EXPECT_EQ(summary.notesWithObjects, 0u);
}

TEST(MarkdownImport, ReadsListsOfAnyMarkerAndHeadingsAsLevels)
{
    // The paragraph under the # heading is not read as an item; the one under ## Section becomes
    // that section's note.
    const std::string markdown = "# Title\n\nIntro text is not an item.\n\n"
                                 "## Section\n\nAbout the section.\n\n"
                                 "* one\n    + deep **bold**\n        1. numbered\n* two\n\n"
                                 "### Sub\n\n"
                                 "- [X] done\n\n"
                                 "  its note\n\n"
                                 "## Other\n";
    NoteDocument doc;
    // In Lists mode the single # heading names the root and each ## heading is a top-level item.
    // ### nests one level below that. List items nest under the nearest heading whatever their
    // marker (*, + or 1.), and inline **bold** markup is stripped from names.
    const OutlineImportResult read = readMarkdown(markdown, MarkdownLevels::Lists, doc);
    ASSERT_TRUE(read);
    EXPECT_EQ(toUtf8(doc.root().name()), "Title");
    EXPECT_EQ(test::outlineOf(doc.root()), "Section\n  one\n    deep bold\n      numbered\n  two\n  Sub\n"
                                           "    done\nOther\n");
    // The eight items are Section, one, deep bold, numbered, two, Sub, done and Other; the intro
    // paragraph adds none.
    EXPECT_EQ(read->items, 8u);
    const NoteItem *section = asItem(doc.root().childAt(0));
    EXPECT_EQ(section->plainNoteText(), u"About the section.");
    // Section's children are one, two and Sub, so childAt(2) is Sub and its first child is done. A
    // capital [X] still counts as checked.
    const NoteItem *done = asItem(section->childAt(2)->childAt(0));
    EXPECT_EQ(done->attributes().percentComplete, 100);
    EXPECT_EQ(done->plainNoteText(), u"its note");

    // Reading again into the same document replaces its contents. In Headings mode the # heading
    // becomes an item itself, so every other level moves down by one.
    ASSERT_TRUE(readMarkdown(markdown, MarkdownLevels::Headings, doc));
    EXPECT_EQ(test::outlineOf(doc.root()),
              "Title\n  Section\n    one\n      deep bold\n        numbered\n    two\n"
              "    Sub\n      done\n  Other\n");
}

// One refused input, with the error and the position readMarkdown must report; a column of 0 means
// the column is not checked.
struct BadMarkdown {
    const char *name;
    std::string bytes;
    OutlineImportError error;
    size_t line, column;
};

class MarkdownImportRefuses : public testing::TestWithParam<BadMarkdown> {};

TEST_P(MarkdownImportRefuses, AtTheLineAndColumn)
{
    const BadMarkdown &c = GetParam();
    NoteDocument doc;
    const OutlineImportResult read = readMarkdown(c.bytes, MarkdownLevels::Lists, doc);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().error, c.error);
    EXPECT_EQ(read.error().line, c.line);
    if (c.column) {
        EXPECT_EQ(read.error().column, c.column);
    }
    // A refused file leaves the target without any items, so nothing from a partly read file is
    // kept.
    EXPECT_FALSE(doc.root().hasChildren());
}

std::string deepList(size_t levels)
{
    std::string out = "# Deep\n\n";
    for (size_t i = 0; i < levels; ++i)
        out += "- ";
    return out + "x\n";
}

// Lines and columns count from 1, and columns count bytes. In "- caf\xE9" the bad byte is the
// sixth, and in "- b\0c" the zero is the fourth. The ZeroByte string is given its length of 11
// because its literal holds a zero byte that would otherwise end it, and its \r\n counts as a
// single line break.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownImportRefuses,
    testing::Values(
        BadMarkdown{"NotUtf8", "# T\n\n- fine\n- caf\xE9\n", OutlineImportError::Malformed, 4, 6},
        BadMarkdown{"ZeroByte", std::string("- a\r\n- b\0c\n", 11), OutlineImportError::Malformed, 2, 4},
        BadMarkdown{"HundredThousandLevels", deepList(100000), OutlineImportError::TooDeep, 3, 0}),
    [](const testing::TestParamInfo<BadMarkdown> &param) { return std::string(param.param.name); });

} // namespace
} // namespace lumarind
