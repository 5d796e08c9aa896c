/*
 * Runs the import and export commands on OPML and Markdown outlines. An OPML round trip must
 * rebuild the saved note file byte for byte. A Markdown round trip keeps the outline and its
 * notes, and the note file is named after the Markdown file when -o is absent. Malformed or overly
 * deep input is refused with a position in the message, and no note file is written.
 */
#include "core/notefile/notefile.h"
#include "core/platform/filesystem.h"
#include "tests/cli/commandrun.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

class OutlineCommands : public testing::Test {
protected:
    void SetUp() override
    {
        NoteDocument doc;
        doc.setNoteKind(NoteKind::Plain);
        doc.root().setName(u"Plans");
        auto items = test::buildOutline(doc, "Trip\n  Hotel\nHome");
        // Priority, category, a note and an item link on Hotel give the round trip more than names
        // to carry.
        items[0]->attributes().priority = 3;
        items[0]->attributes().category = u"Travel";
        items[0]->setPlainNoteText(u"note");
        items[1]->links().push_back(itemLinkText(items[2]->handle()));
        ASSERT_TRUE(writeDocument(doc, file));
    }

    test::TempDir dir;
    std::string file = dir.file("plans.lrx");
};

TEST_F(OutlineCommands, ExportThenImportGivesTheSameNoteFile)
{
    const std::string opml = dir.file("plans.opml"), back = dir.file("back.lrx");
    ASSERT_EQ(test::run(cli::runExport, {"opml", file, "-o", opml}).status, 0);
    const test::Outcome imported = test::run(cli::runImport, {"opml", opml, "-o", back});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "3 item(s) imported into " + back + "\n");
    // Equal bytes show that priority, category, note and the link from Hotel to Home all survive
    // OPML.
    EXPECT_EQ(test::readFileBytes(back), test::readFileBytes(file));

    const std::string markdown = dir.file("plans.md");
    ASSERT_EQ(test::run(cli::runExport, {"markdown", file, "-o", markdown}).status, 0);
    // The root name becomes the heading, and priority and category follow the item as "!3" and
    // "#Travel". The note is indented under its item.
    EXPECT_EQ(test::readFileBytes(markdown),
              "# Plans\n\n- [ ] Trip !3 #Travel\n\n  note\n\n  - [ ] Hotel\n- [ ] Home\n");
    // Without -o the note file is named after the Markdown file, and an existing one is kept.
    const test::Outcome fromMarkdown = test::run(cli::runImport, {"markdown", markdown});
    // plans.md maps to plans.lrx, the fixture's own file, so the import stops instead of
    // overwriting it.
    EXPECT_EQ(fromMarkdown.status, 1);
    EXPECT_EQ(fromMarkdown.err, "lumarind: '" + file + "' already exists; choose the note file with -o\n");
    const std::string fromList = dir.file("list.md");
    test::writeFileBytes(fromList, test::readFileBytes(markdown));
    ASSERT_EQ(test::run(cli::runImport, {"markdown", fromList}).status, 0);
    NoteDocument doc;
    // list.md gives list.lrx beside it.
    ASSERT_TRUE(readDocument(dir.file("list.lrx"), doc));
    EXPECT_EQ(test::outlineOf(doc.root()), "Trip\n  Hotel\nHome\n");
    EXPECT_EQ(asItem(doc.root().childAt(0))->plainNoteText(), u"note");
}

TEST_F(OutlineCommands, BadInputSaysWhereAndWritesNothing)
{
    struct Case {
        const char *kind;
        std::string bytes;
        // Only the start is compared because the column or parser detail that follows may vary.
        std::string message; // the start of the message after the file name
    } cases[] = {
        {"opml", "<opml version=\"2.0\">\n<body>\n<outline text=\"a\">\n</body></opml>\n",
         "The format of the import file is invalid at line 4, column "},
        {"opml",
         "<!DOCTYPE opml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
         "<opml><body><outline text=\"&b;\"/></body></opml>\n",
         "The format of the import file is invalid at line 1, column "},
        {"markdown", "# T\n\n- caf\xE9\n", "The format of the import file is invalid at line 3, column 6: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string in = dir.file(std::string("bad.") + c.kind), out = dir.file("bad.lrx");
        test::writeFileBytes(in, c.bytes);
        const test::Outcome outcome = test::run(cli::runImport, {c.kind, in, "-o", out});
        EXPECT_EQ(outcome.status, 1);
        // The prefix length is the input path, the two characters ": ", and the expected message.
        EXPECT_EQ(outcome.err.substr(0, in.size() + 2 + c.message.size()), in + ": " + c.message);
        // A failed import leaves no partial note file behind.
        EXPECT_FALSE(fileExists(out));
    }
}

TEST_F(OutlineCommands, AHundredThousandLevelsAreRefusedAsTooDeep)
{
    std::string opml = "<opml version=\"2.0\"><body>\n";
    for (int i = 0; i < 100000; ++i)
        opml += "<outline text=\"x\">";
    const std::string in = dir.file("deep.opml"), out = dir.file("deep.lrx");
    test::writeFileBytes(in, opml);
    const test::Outcome outcome = test::run(cli::runImport, {"opml", in, "-o", out});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Unable to load file. Please try again with a smaller file. (line 2, column "),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(fileExists(out));
}

} // namespace
} // namespace lumarind
