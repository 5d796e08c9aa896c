/*
 * Checks how list printing turns the outline Projects, Garden with Spring and Done, then House
 * into paragraphs, which linesOf flattens to strings with struck-out runs wrapped in '~'. Each
 * test sets item state and calls documentReplaced so the editor rebuilds its rows, then prints
 * with options for scope, links, notes and indent. The cases cover whole tree against current
 * view, grouped views, and rich notes that are formatted or unreadable.
 */
#include "core/print/printcontent.h"
#include "core/richnote/inknotestream.h"
#include "core/richnote/noteconversion.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using test::buildOutline;

/// The printed lines, struck-out text between '~'.
std::vector<std::string> linesOf(const RichText &text)
{
    std::vector<std::string> lines;
    for (const Paragraph &paragraph : text.paragraphs()) {
        std::string line;
        for (const TextRun &run : paragraph.runs) {
            const std::string part = toUtf8(run.text);
            line += run.format.strikeout ? "~" + part + "~" : part;
        }
        lines.push_back(line);
    }
    return lines;
}

void setPlainNote(NoteItem &item, std::u16string_view text)
{
    item.setNote(NoteConversion::plainNoteBytes(text));
}

class PrintContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.root().setName(u"Projects");
        document.setNoteKind(NoteKind::Plain);
        items = buildOutline(document, "Garden\n  Spring\n  Done\nHouse");
        editor.documentReplaced();
    }
    // allItems 1 prints the whole tree and 0 the current view; links and notes are 0 or 1
    // switches.
    PrintOptions options(uint8_t allItems, uint8_t links, uint8_t notes, uint16_t indent) const
    {
        PrintOptions o;
        o.allItems = allItems;
        o.includeLinks = links;
        o.includeNotes = notes;
        o.indentChoice = indent;
        return o;
    }
    std::vector<std::string> print(const PrintOptions &o, bool strike = true) const
    {
        return linesOf(PrintContent::list(editor, o, strike).text);
    }
    NoteDocument document;
    std::vector<NoteItem *> items; // Garden, Spring, Done, House
    TreeEditor editor{document};
};

TEST_F(PrintContentTest, AllItemsWithLinksAndNotes)
{
    NoteItem &garden = *items[0];
    // The third link names House by '!' plus its handle and prints House's name; '!999999' matches
    // no item and prints no line, so Garden gets three link lines.
    garden.links() = {u"C:\\Docs\\plan.doc", u"https://example.org/x", u"!" + decimalText(items[3]->handle()),
                      u"!999999"};
    setPlainNote(garden, u"Buy seeds\r\nand soil");
    items[2]->attributes().percentComplete = 100;
    items[3]->setNote(std::vector<uint8_t>{0, 0}); // a note of no characters still has its lines
    // Collapsed and filtered rows are printed all the same in this scope.
    garden.setExpanded(false);
    editor.toggleHideCompleted();
    editor.documentReplaced();

    // Each note is framed by two '[Note]' lines at its item's depth, with its text unindented
    // between them, one line per CRLF-separated line; Done, at 100 percent, is wrapped in '~'.
    EXPECT_EQ(print(options(1, 1, 1, 1)),
              (std::vector<std::string>{"Projects", " Garden", " [Link] C:\\Docs\\plan.doc",
                                        " [Link] https://example.org/x", " [Link] House", " [Note]",
                                        "Buy seeds", "and soil", " [Note]", "  Spring", "  ~Done~", " House",
                                        " [Note]", "", " [Note]"}));
    // Without links and notes, with tabs, and the normal font for completed items.
    EXPECT_EQ(print(options(1, 0, 0, 0), false),
              (std::vector<std::string>{"Projects", "\tGarden", "\t\tSpring", "\t\tDone", "\tHouse"}));
}

TEST_F(PrintContentTest, CurrentViewTakesTheShownRowsThatPassTheFilter)
{
    items[2]->attributes().percentComplete = 100;
    items[0]->setExpanded(true);
    editor.documentReplaced();
    // Garden is expanded, so its children appear, with indent choice 2 giving two spaces per
    // level.
    EXPECT_EQ(print(options(0, 0, 0, 2)),
              (std::vector<std::string>{"Projects", "  Garden", "    Spring", "    ~Done~", "  House"}));
    editor.toggleHideCompleted();
    editor.expandAll();
    // With completed items hidden, Done drops out even though its branch is expanded.
    EXPECT_EQ(print(options(0, 0, 0, 2)),
              (std::vector<std::string>{"Projects", "  Garden", "    Spring", "  House"}));
    // A collapsed branch shows no rows below it.
    editor.collapseAll();
    EXPECT_EQ(print(options(0, 0, 0, 2)), (std::vector<std::string>{"Projects", "  Garden", "  House"}));
}

TEST_F(PrintContentTest, GroupedViewPrintsHeadingsAtOneAndItemsAtTwo)
{
    items[1]->attributes().priority = 2;
    editor.switchView(ByPriority);
    editor.expandAll();
    const std::vector<std::string> lines = print(options(0, 0, 0, 1));
    ASSERT_GT(lines.size(), 2u);
    size_t headings = 0, members = 0;
    // The root is skipped; each other line's leading spaces tell a group heading (one) from a
    // member (two).
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t depth = lines[i].find_first_not_of(' ');
        EXPECT_TRUE(depth == 1 || depth == 2) << lines[i];
        (depth == 1 ? headings : members)++;
    }
    // Spring's priority 2 sets it apart from the other three items, giving two headings over four
    // members.
    EXPECT_EQ(headings, 2u);
    EXPECT_EQ(members, 4u);
    // The whole tree keeps its outline while the grouped view is shown.
    EXPECT_EQ(print(options(1, 0, 0, 1)),
              (std::vector<std::string>{"Projects", " Garden", "  Spring", "  Done", " House"}));
}

TEST_F(PrintContentTest, RichNotesKeepTheirFormattingAndUnreadableOnesEndTheEntry)
{
    document.setNoteKind(NoteKind::Rich);
    InkNote note;
    note.rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 Buy {\\b milk}\\par}";
    const std::string stream = InkNoteStream::write(note);
    items[0]->setNote(std::vector<uint8_t>(stream.begin(), stream.end()));
    items[3]->setNote(std::vector<uint8_t>{1, 2, 3, 4});

    // unreadableNotes counts House's four stray bytes; its entry stops after the opening '[Note]',
    // with no text and no closing line.
    const ListContent content = PrintContent::list(editor, options(1, 0, 1, 1), true);
    EXPECT_EQ(linesOf(content.text),
              (std::vector<std::string>{"Projects", " Garden", " [Note]", "Buy milk", " [Note]", "  Spring",
                                        "  Done", " House", " [Note]"}));
    EXPECT_EQ(content.unreadableNotes, 1u);
    // The fourth paragraph is 'Buy milk': a plain run 'Buy ' and then the bold run 'milk' from the
    // RTF group.
    const Paragraph &noteLine = content.text.paragraphs()[3];
    ASSERT_EQ(noteLine.runs.size(), 2u);
    EXPECT_TRUE(noteLine.runs[1].format.bold);
    EXPECT_FALSE(noteLine.runs[0].format.bold);

    const auto single = PrintContent::note(*items[0], NoteKind::Rich);
    ASSERT_TRUE(single);
    EXPECT_EQ(linesOf(*single), (std::vector<std::string>{"Buy milk"}));
    // Bytes that do not read as an ink note stream give no text.
    EXPECT_FALSE(PrintContent::note(*items[3], NoteKind::Rich));
}

TEST(PrintIndentUnitTest, ChoicesAndOutOfRange)
{
    EXPECT_EQ(printIndentUnit(0), u"\t");
    EXPECT_EQ(printIndentUnit(1), u" ");
    EXPECT_EQ(printIndentUnit(5), u"     ");
    // Choices above 5 fall back to a tab, as choice 0 does.
    EXPECT_EQ(printIndentUnit(6), u"\t");
    EXPECT_EQ(printIndentUnit(0xFFFF), u"\t");
}

} // namespace
} // namespace lumarind
