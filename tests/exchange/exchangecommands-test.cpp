/*
 * Runs the command-line front end in-process and checks exit statuses, output bytes and the note
 * file afterwards. run() sends an argument list to the note, convert-notes, export or import
 * handler. The fixture writes a plain-kind note file whose root is titled Plans, holding Trip
 * (priority 3, note text "note") with child Hotel*, then Home*; a trailing star marks a completed
 * item. Every test starts from that file and reads results back through outline(). Tests that
 * check stdout or stderr capture it around a single run call, and one test forks two processes
 * that merge into the same file at once.
 */
#include "cli/commands.h"
#include "core/notefile/notefile.h"
#include "core/model/treewalk.h"
#include "core/platform/filesystem.h"
#include "core/richnote/inknotestream.h"
#include "tests/exchange/exchangetestsupport.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumarind {
namespace {

// Takes the subcommand from args[0] and passes the remaining words as cli::Arguments. args must
// not be empty, because front() is read without a check.
int run(std::vector<std::string> args)
{
    const std::string command = args.front();
    cli::Arguments arguments(std::vector<std::string>(args.begin() + 1, args.end()));
    if (command == "note")
        return cli::runNote(arguments);
    if (command == "convert-notes")
        return cli::runConvertNotes(arguments);
    // Any command word other than note, convert-notes or export reaches runImport, so only the
    // handler decides whether the rest of the list is valid.
    return command == "export" ? cli::runExport(arguments) : cli::runImport(arguments);
}

// The fixture file is rewritten by SetUp for each test, so tests that delete or merge items do not
// affect one another.
class ExchangeCommands : public testing::Test {
protected:
    void SetUp() override
    {
        NoteDocument doc;
        doc.setNoteKind(NoteKind::Plain);
        doc.root().setName(u"Plans");
        // Stars in the outline become completed items. items[0] is Trip, the first line, and Trip
        // is the only item given a priority and a note.
        auto items = test::buildMarkedOutline(doc, "Trip\n  Hotel*\nHome*");
        // The "--view 3" export case depends on this value: Trip is listed under Priority 3, while
        // Home* and Hotel* are listed under Priority 10.
        items[0]->attributes().priority = 3;
        items[0]->setPlainNoteText(u"note");
        ASSERT_TRUE(writeDocument(doc, file));
    }
    // Reads a note file and returns the outline of the root's descendants only; the root's own
    // name never appears. A failed read is flagged by EXPECT_TRUE, but the outline of whatever doc
    // holds is still returned.
    std::string outline(const std::string &path)
    {
        NoteDocument doc;
        EXPECT_TRUE(readDocument(path, doc));
        return test::outlineOf(doc.root());
    }

    // Members are initialised in declaration order, so dir must come first: file and out both take
    // their paths from it.
    test::TempDir dir;
    std::string file = dir.file("plans.lrx");
    // SetUp never creates out, so fileExists(out) stays false until a command writes it.
    std::string out = dir.file("out");
};

// Each export format and option set must reach its writer. This is seen only in the leading bytes
// of the output.
TEST_F(ExchangeCommands, ExportOptionsReachTheWriters)
{
    // In the expected bytes, --indent 1 indents with a tab instead of a space, and --view 3 groups
    // items under priority headings. Links with --separator 2 joins the path with '/', whereas
    // notes joins it with ':'. Both --unicode on view and --encoding 2 on xml begin with the FF FE
    // UTF-16LE byte-order mark.
    struct Case {
        std::vector<std::string> options;
        std::string start;
    } cases[] = {
        {{"view"}, "Plans\r\n Trip\r\n  Hotel*\r\n Home*\r\n"},
        {{"view", "--indent", "1", "--unicode"}, "\xFF\xFE" + test::utf16le(u"Plans\r\n\tTrip")},
        {{"view", "--view", "3"},
         "Plans\r\n Priority 3\r\n  Trip\r\n Priority 10\r\n  Home*\r\n  Hotel*\r\n"},
        {{"links", "--separator", "2"}, "Plans/Trip\r\n(None)\r\n\r\nPlans/Trip/Hotel*\r\n"},
        {{"notes"}, "Plans:Trip\r\nnote\r\nPlans:Trip:Hotel*\r\n\r\n"},
        {{"xml", "--encoding", "2"},
         "\xFF\xFE" + test::utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>")},
        {{"xml"}, "<?xml version=\"1.0\" ?>\r\n<ROOT"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The options go between the format word and the file, and the input file and -o target
        // come last.
        args.insert(args.end(), {file, "-o", out});
        // Adds the full argument list to any failure message from this iteration, so a failing
        // case can be identified.
        SCOPED_TRACE(testing::PrintToString(args));
        ASSERT_EQ(run(args), 0);
        // Only a prefix is compared. substr stops at the end of the output, so output shorter than
        // start gives a shorter string and the check fails.
        EXPECT_EQ(test::readFileBytes(out).substr(0, c.start.size()), c.start);
    }
}

// Every argument list here must exit with kExitUsage. The lists cover missing formats, files or
// -o, an unknown format, out-of-range numbers, options that do not fit the format or mode, an
// output path equal to the input (also written with "/./"), and an import written onto its own
// source. The checks afterwards show that nothing was written in any case.
TEST_F(ExchangeCommands, UsageErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {"export"},
        {"export", "pdf", file, "-o", out},
        {"export", "view", file},
        {"export", "view", file, "-o", out, "--indent", "7"},
        {"export", "view", file, "-o", out, "--encoding", "1"},
        {"export", "xml", file, "-o", out, "--unicode"},
        {"export", "items", file, "-o", out},
        {"export", "items", file, "-o", out, "--mode", "2"},
        {"export", "items", file, "-o", out, "--mode", "3", "--select", "4"},
        {"export", "items", file, "-o", out, "--mode", "0", "--select", "1"},
        {"export", "items", file, "-o", file, "--mode", "0"},
        {"export", "view", file, "-o", dir.path() + "/./plans.lrx"},
        {"import", "text", file, "-o", file},
        {"import", "text"},
        {"import", "text", "a.txt", "--plain", "--rich"},
        {"import", "lrx", file},
        {"import", "lrx", file, file, "--under", "x"},
        {"import", "lrx", file, file, "--under", "9"},
        {"import", "csv", file},
    };
    for (const auto &args : cases)
        EXPECT_EQ(run(args), cli::kExitUsage) << testing::PrintToString(args);
    // A single case that wrote the output before reporting the usage error would fail this check.
    EXPECT_FALSE(fileExists(out));
    EXPECT_EQ(outline(file), "Trip\n  Hotel*\nHome*\n");
}

TEST_F(ExchangeCommands, ItemsExportWithDeleteSavesTheFile)
{
    // Items are numbered in outline order: Trip 1, Hotel* 2, Home* 3. Selecting 3 then 2 still
    // gives Hotel* before Home*, and without --delete the source stays whole.
    ASSERT_EQ(run({"export", "items", file, "-o", out, "--mode", "3", "--select", "3", "2"}), 0);
    EXPECT_EQ(outline(out), "Hotel*\nHome*\n");
    EXPECT_EQ(outline(file), "Trip\n  Hotel*\nHome*\n");
    // Mode 0 exports the two completed items as siblings. With --delete they are removed from the
    // source and the file is saved, leaving only Trip.
    ASSERT_EQ(run({"export", "items", file, "-o", out, "--mode", "0", "--delete"}), 0);
    EXPECT_EQ(outline(out), "Hotel*\nHome*\n");
    EXPECT_EQ(outline(file), "Trip\n");
    // Each run replaces out, so it now holds only Trip. Removing the last item leaves an outline
    // with no items.
    ASSERT_EQ(run({"export", "items", file, "-o", out, "--mode", "2", "--select", "1", "--delete"}), 0);
    EXPECT_EQ(outline(out), "Trip\n");
    EXPECT_EQ(outline(file), "");
}

// Without -o, the note file is written beside the text file with the extension .lrx. The first
// line becomes the root's name, and the tab-indented lines become the items.
TEST_F(ExchangeCommands, ImportText)
{
    const std::string text = dir.file("garden.txt");
    test::writeFileBytes(text, "Garden\n\tSpring\n\t\tSow\n");
    ASSERT_EQ(run({"import", "text", text}), 0);
    // "Garden" is the title, so it is missing from the outline. One tab makes Spring a top-level
    // item, and two tabs make Sow its child.
    EXPECT_EQ(outline(dir.file("garden.lrx")), "Spring\n  Sow\n");
    // The note file named after the text is not replaced unless it is chosen with -o.
    EXPECT_EQ(run({"import", "text", text, "--rich"}), 1);
    // --rich sets the new document's note kind, which is checked after reading the file back.
    ASSERT_EQ(run({"import", "text", text, "--rich", "-o", out}), 0);
    NoteDocument doc;
    ASSERT_TRUE(readDocument(out, doc));
    EXPECT_EQ(doc.noteKind(), NoteKind::Rich);

    // A second line without indentation is not a valid item line. The command exits 1 and creates
    // no .lrx file.
    test::writeFileBytes(dir.file("bad.txt"), "Garden\nSpring\n");
    EXPECT_EQ(run({"import", "text", dir.file("bad.txt")}), 1);
    EXPECT_FALSE(fileExists(dir.file("bad.lrx")));
    // Exit status 4 is expected when the text file does not exist.
    EXPECT_EQ(run({"import", "text", dir.file("missing.txt")}), 4);

    // A file of only a title line is an outline to fill in later: written with no items.
    test::writeFileBytes(dir.file("title.txt"), "Only a title\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"import", "text", dir.file("title.txt")}), 0);
    // rfind with position 0 returns 0 only when the captured output begins with the text, so this
    // is a prefix check.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("0 item(s) imported", 0), 0u);
    NoteDocument titleOnly;
    ASSERT_TRUE(readDocument(dir.file("title.lrx"), titleOnly));
    EXPECT_EQ(titleOnly.root().name(), u"Only a title");
    EXPECT_EQ(titleOnly.itemCount(), 0u);
}

// The source is password-protected, so a merge without a password or with a wrong one exits 1 and
// leaves the target as it was. --under 1 appends the merged item as the last child of item 1
// (Trip), after Hotel*.
TEST_F(ExchangeCommands, ImportNoteFile)
{
    NoteDocument other;
    other.setNoteKind(NoteKind::Plain);
    other.setPassword(u"pw");
    test::buildOutline(other, "New");
    const std::string otherPath = dir.file("other.lrx");
    ASSERT_TRUE(writeDocument(other, otherPath));
    EXPECT_EQ(run({"import", "lrx", file, otherPath}), 1);
    EXPECT_EQ(run({"import", "lrx", file, otherPath, "--password", "wrong"}), 1);
    EXPECT_EQ(outline(file), "Trip\n  Hotel*\nHome*\n");
    ASSERT_EQ(run({"import", "lrx", file, otherPath, "--under", "1", "--password", "pw"}), 0);
    EXPECT_EQ(outline(file), "Trip\n  Hotel*\n  New\nHome*\n");

    // The same password-protected outline is rewritten as Rich kind. Merging it into the
    // plain-kind target is expected to exit 3.
    other.setNoteKind(NoteKind::Rich);
    ASSERT_TRUE(writeDocument(other, otherPath));
    EXPECT_EQ(run({"import", "lrx", file, otherPath, "--password", "pw"}), 3);
    testing::internal::CaptureStderr();
    // A missing source exits 4 and names the problem on stderr. The target keeps the earlier
    // merge.
    EXPECT_EQ(run({"import", "lrx", file, dir.file("missing.lrx")}), 4);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not exist"), std::string::npos);
    EXPECT_EQ(outline(file), "Trip\n  Hotel*\n  New\nHome*\n");
}

// Two processes merging into one note file again and again: every merge that reported
// success is in the file at the end.
TEST_F(ExchangeCommands, ConcurrentMergesLoseNothing)
{
    // Each source holds one top-level item with a distinct name. Counting those names among the
    // final file's root children therefore counts the successful merges of each process.
    const std::string sources[] = {dir.file("a.lrx"), dir.file("b.lrx")};
    const char16_t *names[] = {u"FromA", u"FromB"};
    for (int i = 0; i < 2; ++i) {
        NoteDocument other;
        other.setNoteKind(NoteKind::Plain);
        other.root().appendLoadedChild(std::make_unique<NoteItem>(names[i]));
        ASSERT_TRUE(writeDocument(other, sources[i]));
    }
    constexpr int kRounds = 30;
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        // Both children start before either is waited for, so their import loops run at the same
        // time against the same file.
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            // The children's stdout and stderr are sent to /dev/null so that command messages do
            // not mix with the test's output.
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            int merged = 0;
            for (int round = 0; round < kRounds; ++round)
                merged += run({"import", "lrx", file, sources[i]}) == 0;
            // _exit ends the child without running exit handlers or flushing inherited stdio
            // buffers. The count of successes travels back as the exit status.
            _exit(merged);
        }
    }
    int merged[2];
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
        // A child that was killed by a signal has no exit count, so the test stops here instead of
        // reading a meaningless status.
        ASSERT_TRUE(WIFEXITED(status));
        merged[i] = WEXITSTATUS(status);
    }
    NoteDocument result;
    ASSERT_TRUE(readDocument(file, result));
    int found[2] = {0, 0};
    // Only the root's direct children are checked. The fixture's Trip and Home* match neither
    // name.
    for (size_t i = 0; i < result.root().childCount(); ++i)
        for (int k = 0; k < 2; ++k)
            found[k] += result.root().childAt(i)->name() == names[k];
    EXPECT_EQ(found[0], merged[0]);
    EXPECT_EQ(found[1], merged[1]);
    // There are 60 attempts in total. Requiring more than 30 successes means that one process
    // always succeeding while the other always fails (30 + 0) is not enough.
    EXPECT_GT(merged[0] + merged[1], kRounds);
}

// Holding either the target or the source open exclusively makes the import exit 1, with a stderr
// message that names exactly the held path.
TEST_F(ExchangeCommands, AFileInUseIsReportedSo)
{
    const std::string other = dir.file("other.lrx");
    // The source is an empty document. Only its lock matters in the loop.
    ASSERT_TRUE(writeDocument(NoteDocument(), other));
    for (const std::string &held : {file, other}) {
        // holder exists only inside the loop body, so each lock is released before the next
        // iteration and before the self-merge below.
        ExclusiveFile holder;
        ASSERT_TRUE(holder.open(held));
        testing::internal::CaptureStderr();
        EXPECT_EQ(run({"import", "lrx", file, other}), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "The file '" + held +
                      "' is in use by another program. Please try again when it is closed.\n");
    }
    // Merging a file into itself reads it through the lock the command holds.
    ASSERT_EQ(run({"import", "lrx", file, file}), 0);
    // The self-merge appends a full copy of the outline after the original items.
    EXPECT_EQ(outline(file), "Trip\n  Hotel*\nHome*\nTrip\n  Hotel*\nHome*\n");
}

// One item's note goes out in each single-note format and comes back into another item.
TEST_F(ExchangeCommands, NoteExportAndImport)
{
    // For each format, item 1 (Trip) is exported to a file whose extension picks the format. That
    // file is then imported into item 3 (Home*) with the same options, and Home*'s note must read
    // "note". bytes is compared only as a prefix.
    struct Case {
        std::string file;
        std::vector<std::string> options;
        std::string bytes; // the file's start
    } cases[] = {
        {"n.txt", {}, "note"},
        {"n.txt", {"--unicode"}, test::utf16le(u"note")}, // no byte-order mark
        {"n.rtf", {}, "{\\rtf1"},
        {"n.psw", {}, "LRIK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + testing::PrintToString(c.options));
        const std::string path = dir.file(c.file);
        std::vector<std::string> args{"note", "export", file, "1", "-o", path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(run(args), 0);
        EXPECT_EQ(test::readFileBytes(path).substr(0, c.bytes.size()), c.bytes);
        args = {"note", "import", file, "3", path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(run(args), 0);
        NoteDocument doc;
        ASSERT_TRUE(readDocument(file, doc));
        // children()[1] is Home*, the second top-level item, which is number 3 in command
        // numbering.
        EXPECT_EQ(asItem(doc.root().children()[1].get())->plainNoteText(), u"note");
    }
    test::writeFileBytes(dir.file("bad.rtf"), "not rtf");
    // Content that is not RTF in a .rtf file exits 1. An item number past the end (9) and the
    // unsupported .doc extension are usage errors.
    EXPECT_EQ(run({"note", "import", file, "3", dir.file("bad.rtf")}), 1);
    EXPECT_EQ(run({"note", "export", file, "9", "-o", dir.file("x.txt")}), cli::kExitUsage);
    EXPECT_EQ(run({"note", "export", file, "1", "-o", dir.file("x.doc")}), cli::kExitUsage);
}

// Convert Notes changes the kind both ways and keeps the text; a note that cannot be
// converted leaves the file as it was.
TEST_F(ExchangeCommands, ConvertNotes)
{
    // The kind is converted to rich and back to plain, and Trip's text must survive both
    // conversions.
    ASSERT_EQ(run({"convert-notes", file, "--to", "rich"}), 0);
    NoteDocument doc;
    ASSERT_TRUE(readDocument(file, doc));
    EXPECT_EQ(doc.noteKind(), NoteKind::Rich);
    ASSERT_EQ(run({"convert-notes", file, "--to", "plain"}), 0);
    ASSERT_TRUE(readDocument(file, doc));
    EXPECT_EQ(doc.noteKind(), NoteKind::Plain);
    EXPECT_EQ(asItem(doc.root().children()[0].get())->plainNoteText(), u"note");

    doc.setNoteKind(NoteKind::Rich);
    // Setting the kind by hand and giving Home* a three-byte note that cannot be converted sets up
    // a rich document whose conversion must fail.
    asItem(doc.root().children()[1].get())->setNote(std::vector<uint8_t>{1, 2, 3});
    ASSERT_TRUE(writeDocument(doc, file));
    const std::string before = test::readFileBytes(file);
    EXPECT_EQ(run({"convert-notes", file, "--to", "plain"}), 1);
    // Identical bytes show that a failed conversion does not write anything, not even a partial
    // result.
    EXPECT_EQ(test::readFileBytes(file), before);
    // Without --to the target kind is unknown, which is a usage error.
    EXPECT_EQ(run({"convert-notes", file}), cli::kExitUsage);
}

// Rich to plain drops drawings and voice: the command names the items and writes only when
// forced.
TEST_F(ExchangeCommands, ConvertNotesToPlainAsksBeforeDroppingDrawingsAndVoice)
{
    // Trip gets two drawings and one voice clip, Hotel* gets text only, and Home* gets only a
    // voice clip. Without --force the command exits 1, keeps the file byte-identical and lists on
    // stderr only the items that would lose content. With --force it converts and keeps the RTF
    // text.
    NoteDocument doc;
    ASSERT_TRUE(readDocument(file, doc));
    doc.setNoteKind(NoteKind::Rich);
    InkNote drawn;
    drawn.rtf = "{\\rtf1 sketch}";
    drawn.drawings = {{0, {}, {}}, {3, {}, {}}};
    drawn.voiceClips = {{0, 10, "audio/ogg", "x", {}}};
    InkNote spoken;
    spoken.voiceClips = {{0, 10, "audio/ogg", "x", {}}};
    // Serialises an InkNote with InkNoteStream::write and stores those bytes as the item's note.
    auto store = [](TreeNode *node, const InkNote &note) {
        std::string bytes = InkNoteStream::write(note);
        asItem(node)->setNote(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    };
    store(doc.root().children()[0].get(), drawn);
    // children()[0]->children()[0] is Hotel*. Its note has nothing to lose, so it must not appear
    // in the report.
    store(doc.root().children()[0]->children()[0].get(), InkNote{"{\\rtf1 text only}", {}, {}, 0, {}});
    store(doc.root().children()[1].get(), spoken);
    ASSERT_TRUE(writeDocument(doc, file));
    const std::string before = test::readFileBytes(file);

    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"convert-notes", file, "--to", "plain"}), 1);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::readFileBytes(file), before);
    EXPECT_NE(report.find("2 items have"), std::string::npos) << report;
    EXPECT_NE(report.find("item 1 \"Trip\": 2 drawings, 1 voice recording\n"), std::string::npos) << report;
    EXPECT_NE(report.find("item 3 \"Home*\": 1 voice recording\n"), std::string::npos) << report;
    // Hotel* loses nothing, so its name must not appear anywhere in the report.
    EXPECT_EQ(report.find("Hotel"), std::string::npos) << report;

    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"convert-notes", file, "--to", "plain", "--force"}), 0);
    // This call only ends the capture started above. The report from a forced run is not checked.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(readDocument(file, doc));
    EXPECT_EQ(doc.noteKind(), NoteKind::Plain);
    // Trip's plain text is the body of its RTF, "sketch".
    EXPECT_EQ(asItem(doc.root().children()[0].get())->plainNoteText(), u"sketch");
}

// A chunk of a type this version does not know (a later version's) is lost as well: named,
// and nothing is converted without --force.
TEST_F(ExchangeCommands, ConvertNotesToPlainAsksBeforeDroppingUnknownChunks)
{
    // Home* gets a rich note with text and one chunk the converter cannot interpret. The report
    // must count one item and name that chunk, the file must stay unchanged without --force, and
    // the text must survive the forced conversion.
    NoteDocument doc;
    ASSERT_TRUE(readDocument(file, doc));
    doc.setNoteKind(NoteKind::Rich);
    // Every item's note is emptied, so Home* is the only item that holds a rich note. The lambda
    // returns true at each node.
    forEachPreOrder(doc.root(), [](TreeNode *node) {
        if (NoteItem *item = asItem(node))
            item->setNote(std::vector<uint8_t>()); // the plain notes are not rich ones
        return true;
    });
    // The chunk is built with an explicit length of 10 because it contains NUL bytes, and a plain
    // C-string constructor would stop at the first one.
    InkNote later{"{\\rtf1 plan}", {}, {}, 0, {std::string("SKCH\x02\0\0\0ab", 10)}};
    const std::string bytes = InkNoteStream::write(later);
    asItem(doc.root().children()[1].get())->setNote(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(writeDocument(doc, file));
    const std::string before = test::readFileBytes(file);

    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"convert-notes", file, "--to", "plain"}), 1);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::readFileBytes(file), before);
    EXPECT_NE(report.find("1 item has"), std::string::npos) << report;
    EXPECT_NE(report.find("\"Home*\": 1 unknown chunk\n"), std::string::npos) << report;

    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"convert-notes", file, "--to", "plain", "--force"}), 0);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(readDocument(file, doc));
    EXPECT_EQ(asItem(doc.root().children()[1].get())->plainNoteText(), u"plan");
}

} // namespace
} // namespace lumarind
