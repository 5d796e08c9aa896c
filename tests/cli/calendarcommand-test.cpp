/*
 * Runs the calendar command in-process through test::run and checks its output, the files it
 * writes and its errors. SetUp writes a six-item outline to a temporary note file and keeps its
 * bytes in original, so a test can show the command only reads the file. Items are addressed by
 * their number in outline order, counted from 1: with "Trip\n  Book\n  Pack\n    Socks\n
 * Go\nSingle", item 1 is Trip, item 2 is Book and item 6 is Single. Each printed line of standard
 * output is the path of one written entry, which summaryOf reads back.
 */
#include "cli/commands.h"
#include "core/notefile/notefile.h"
#include "core/platform/filesystem.h"
#include "tests/cli/commandrun.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace lumarind {
namespace {

test::Outcome calendar(std::vector<std::string> args)
{
    return test::run(cli::runCalendar, std::move(args));
}

// Splits on '\n' only, so a CRLF line keeps its trailing '\r'; a final line without a newline is
// still returned.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

/// The SUMMARY line of a written entry (short names are never folded).
std::string summaryOf(const std::string &path)
{
    // Drops the 8 characters of "SUMMARY:" and the last character: "SUMMARY:Book\r" has 13
    // characters, so substr(8, 4) gives "Book". Returns an empty string when no line starts with
    // SUMMARY.
    for (const std::string &line : lines(test::readFileBytes(path)))
        if (line.starts_with("SUMMARY:"))
            return line.substr(8, line.size() - 9); // without the CR
    return {};
}

class CalendarCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NoteDocument document;
        test::buildOutline(document, "Trip\n  Book\n  Pack\n    Socks\n  Go\nSingle");
        document.setNoteKind(NoteKind::Plain);
        path = dir.file("tree.lrx");
        ASSERT_TRUE(writeDocument(document, path));
        original = test::readFileBytes(path);
    }
    test::TempDir dir;
    std::string path, original;
};

TEST_F(CalendarCommandTest, ChildrenMakeOneFileEachAndThePathsArePrinted)
{
    const std::string folder = dir.file("calendar");
    // With --children, item 1 (Trip) yields only its direct children Book, Pack and Go; Socks, a
    // grandchild, gets no file.
    const test::Outcome run = calendar({"task", path, "1", "--children", "--folder", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> written = lines(run.out);
    ASSERT_EQ(written.size(), 3u);
    std::vector<std::string> summaries;
    for (const std::string &file : written) {
        EXPECT_EQ(directoryOf(file), folder);
        summaries.push_back(summaryOf(file));
    }
    EXPECT_EQ(summaries, (std::vector<std::string>{"Book", "Pack", "Go"}));
    // Counting the folder's entries shows that exactly the three printed files were made and
    // nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);
    EXPECT_EQ(test::readFileBytes(path), original); // the note file is only read

    // Without --children, or for an item without children: the item itself.
    const test::Outcome single = calendar({"appointment", path, "1", "--folder", folder});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(summaryOf(lines(single.out).at(0)), "Trip");
    // --children may come before the file operand; item 6 has no children, so the item itself is
    // written.
    const test::Outcome leaf = calendar({"appointment", "--children", path, "6", "--folder", folder});
    ASSERT_EQ(leaf.status, 0) << leaf.err;
    EXPECT_EQ(summaryOf(lines(leaf.out).at(0)), "Single");
    EXPECT_NE(test::readFileBytes(lines(leaf.out).at(0)).find("BEGIN:VEVENT"), std::string::npos);
}

TEST_F(CalendarCommandTest, TheEnvironmentNamesTheFolderWithoutTheOption)
{
    const std::string folder = dir.file("from-env");
    const char *before = std::getenv("LUMARIND_CALENDAR");
    const std::string saved = before ? before : "";
    // The old value is put back before the ASSERT below, so a failing run cannot leave the
    // variable changed for later tests.
    setenv("LUMARIND_CALENDAR", folder.c_str(), 1);
    const test::Outcome run = calendar({"task", path, "2"});
    if (before)
        setenv("LUMARIND_CALENDAR", saved.c_str(), 1);
    else
        unsetenv("LUMARIND_CALENDAR");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(directoryOf(lines(run.out).at(0)), folder);
}

TEST_F(CalendarCommandTest, AFolderThatCannotBeWrittenNamesTheItems)
{
    // A regular file stands where a folder is needed, so plain-file/cal can never be created.
    test::writeFileBytes(dir.file("plain-file"), "x");
    const test::Outcome run =
        calendar({"task", path, "1", "--children", "--folder", dir.file("plain-file/cal")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "lumarind: cannot write into the calendar folder " + dir.file("plain-file/cal") +
                           "\nNo task could be created for these items:\nBook\nPack\nGo\n");
}

TEST_F(CalendarCommandTest, UsageErrors)
{
    // In order: no arguments, an unknown kind, no item number, 0 below the first item, a
    // non-number, a number past the six items, an extra operand, --folder without a value, and an
    // unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"meeting", path, "1"},
        {"task", path},
        {"task", path, "0"},
        {"task", path, "x1"},
        {"task", path, "99"},
        {"task", path, "1", "extra"},
        {"task", path, "1", "--folder"},
        {"task", path, "1", "--force"},
    };
    for (const auto &args : cases) {
        const test::Outcome run = calendar(args);
        EXPECT_EQ(run.status, cli::kExitUsage) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("Usage: lumarind calendar task|appointment"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // A missing note file is not a usage error: it gets status 4, the same as the other commands.
    EXPECT_EQ(calendar({"task", dir.file("missing.lrx"), "1"}).status, 4);
}

} // namespace
} // namespace lumarind
