/*
 * Runs the find command through the test runner against two note files built in SetUp, and checks
 * its output, exit status and messages. Both files hold the same five-item outline, but the second
 * also has hideCompleted set, so its stored display filter takes part in the search. Each match
 * prints as its pre-order position, a tab and the item name, one per line.
 */
#include "cli/commands.h"
#include "core/notefile/notefile.h"
#include "tests/cli/commandrun.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Wraps test::run so each case passes only its argument list, with the file path placed last.
test::Outcome find(std::vector<std::string> args)
{
    return test::run(cli::runFind, std::move(args));
}

class FindCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NoteDocument document;
        // Pre-order gives Note 1, Notes 2 (child of Note), Deep note 3 (child of Notes), Other 4
        // and NOTED 5, the same order as items[0] to items[4].
        auto items = test::buildOutline(document, "Note\n  Notes\n    Deep note\nOther\nNOTED");
        items[0]->attributes().priority = 3;
        items[1]->attributes().dueDate = CalendarTime::fromDate(2024, 2, 29);
        items[1]->attributes().category = u"Work";
        items[2]->attributes().percentComplete = 100;
        items[3]->setPlainNoteText(u"buy milk");
        document.setNoteKind(NoteKind::Plain);
        path = dir.file("tree.lrx");
        ASSERT_TRUE(writeDocument(document, path));
        // This is set only after the first file is written, so tree.lrx keeps no filter while
        // filtered.lrx hides completed items.
        document.display().hideCompleted = true;
        filtered = dir.file("filtered.lrx");
        ASSERT_TRUE(writeDocument(document, filtered));
    }
    test::TempDir dir;
    std::string path, filtered;
};

TEST_F(FindCommandTest, ListsMatchesWithPreOrderIds)
{
    // The last case expects the items left at their defaults to match colour 0 and priority 10,
    // while Note (priority 3) and Deep note (complete) drop out. The --category work case finds
    // Work, so that comparison ignores case.
    struct Case {
        std::vector<std::string> options;
        const char *expected;
    } cases[] = {
        {{}, "1\tNote\n2\tNotes\n3\tDeep note\n4\tOther\n5\tNOTED\n"},
        {{"--name", "ote"}, "1\tNote\n2\tNotes\n3\tDeep note\n"},
        {{"--name", "OTE", "--ignore-case"}, "1\tNote\n2\tNotes\n3\tDeep note\n5\tNOTED\n"},
        {{"--priority", "3"}, "1\tNote\n"},
        {{"--category", "work"}, "2\tNotes\n"},
        {{"--on", "2024-02-29"}, "2\tNotes\n"},
        {{"--after", "2024-02-28", "--name", "Note"}, "2\tNotes\n"},
        {{"--completed", "yes"}, "3\tDeep note\n"},
        {{"--phrase", "milk"}, "4\tOther\n"},
        {{"--colour", "0", "--completed", "no", "--priority", "10"}, "2\tNotes\n4\tOther\n5\tNOTED\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(path);
        test::Outcome run = find(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST_F(FindCommandTest, StoredFiltersApplyAndNoMatchFails)
{
    // Deep note is 100% complete and filtered.lrx hides completed items, so nothing matches: exit
    // status 1, empty output and a message on the error stream.
    test::Outcome run = find({filtered, "--name", "Deep"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "No item matched the search criteria.\n");
}

TEST_F(FindCommandTest, UsageAndLoadErrors)
{
    // Each list is refused as a usage error: no file, a priority or colour past what the command
    // accepts, an unknown completed value, 2023-02-29 in a non-leap year, a month without its
    // leading zero, a before and after on the same day, an unknown option, an option missing its
    // value, and two files.
    const std::vector<std::string> bad[] = {
        {},
        {"--priority", "21", "x.lrx"},
        {"--colour", "28", "x.lrx"},
        {"--completed", "maybe", "x.lrx"},
        {"--on", "2023-02-29", "x.lrx"},
        {"--on", "2024-1-01", "x.lrx"},
        {"--before", "2024-01-01", "--after", "2024-01-01", "x.lrx"},
        {"--frobnicate", "x.lrx"},
        {"--name"},
        {"a.lrx", "b.lrx"},
    };
    for (const auto &args : bad)
        EXPECT_EQ(find(args).status, cli::kExitUsage) << (args.empty() ? "" : args[0]);
    // A file that cannot be loaded gives status 4 rather than the usage code, with a message.
    test::Outcome missing = find({dir.file("missing.lrx")});
    EXPECT_EQ(missing.status, 4);
    EXPECT_NE(missing.err, "");
}

} // namespace
} // namespace lumarind
