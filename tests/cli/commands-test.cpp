/*
 * Tests the lumarind commands in-process through test::run, checking the exit status and the exact
 * text on standard output and error. The Commands fixture's writeSample builds a small
 * password-protected file with chosen view settings, which several tests dump, describe or
 * rebuild. Round trips between dump and build must reproduce the note file byte for byte. Other
 * tests cover the shared option table, the global --codepage option, the exception guard
 * runGuarded, and the built program itself, started with posix_spawn to see its real exit
 * statuses.
 */
#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "cli/jsonformreader.h"
#include "cli/jsonformwriter.h"
#include "core/notefile/notefile.h"
#include "core/platform/codepage.h"
#include "core/platform/filesystem.h"
#include "tests/cli/commandrun.h"
#include "tests/support/testsupport.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the program runs with this process's environment.
extern char **environ;

namespace lumarind::cli {
namespace {

using test::buildOutline;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

using Command = int (*)(Arguments &);

using test::Outcome;
using test::run;

// Messages expected verbatim on standard error; the load and save failure tests compare against
// them exactly.
const std::string kDamaged = "Unable to load file. The file may be corrupted.\n";
const std::string kUnsupported =
    "This file was created either prior to version 5.0 or by a newer version. These "
    "file formats are not supported.\n";
const std::string kSaveFailed =
    "Unable to save file. Please make sure there is enough disk space and the disk is writable.\n";

class Commands : public testing::Test {
protected:
    /// A small note file in the temporary folder.
    std::string writeSample(std::string_view name = "sample.lrx")
    {
        NoteDocument document;
        document.newDocument("", NoteKind::Plain);
        document.root().setName(u"Sample");
        // The outline gives items in order A, B, C, D: B becomes complete, C a 25% progress bar
        // and D has no status, which the outline test sees as "[x] B", "[25%] C" and a bare "D".
        std::vector<NoteItem *> items = buildOutline(document, "A\n  B\n  C\nD");
        items[1]->attributes().percentComplete = 100;
        items[2]->attributes().statusType = StatusProgressBar;
        items[2]->attributes().percentComplete = 25;
        items[3]->attributes().statusType = StatusNone;
        document.setPassword(u"secret");
        document.setViewMode(ByCategory);
        document.setViewOrderKey(OrderByPriority);
        // Both flags show up in info as "Hide by status: check-box items, progress-bar items".
        document.display() = {.hideCompleted = true, .hideStatusMask = HideCheckBox | HideProgressBar};
        const std::string path = m_dir.file(name);
        EXPECT_TRUE(writeDocument(document, path));
        return path;
    }

    TempDir m_dir;
};

TEST_F(Commands, LoadFailuresPrintTheProgramsMessageAndExitWithTheResult)
{
    const std::string damaged = m_dir.file("damaged.lrx");
    // A few bytes that every loading command must refuse as damaged, with status 1.
    writeFileBytes(damaged, std::string("\xF5\x01\x00\x00\x03\x00", 6));
    const std::string old = m_dir.file("old.lrx");
    // Expected to be refused as an unsupported format, with status 2.
    writeFileBytes(old, std::string("\x90\x01\x00\x00", 4) + std::string(60, '\0'));
    const std::string missing = m_dir.file("missing.lrx");
    const std::string marked = m_dir.file("100%s%d.lrx"); // the path goes in as it stands
    const std::string target = m_dir.file("out.lrx");
    // The struct keeps references to the path strings above, which outlive the loop.
    const struct {
        const std::string &path;
        int status;
        std::string message;
    } files[] = {
        {damaged, 1, kDamaged},
        {old, 2, kUnsupported},
        {missing, 4, "File '" + missing + "' does not exist.\n"},
        {marked, 4, "File '" + marked + "' does not exist.\n"},
    };
    const std::pair<const char *, Command> commands[] = {
        {"dump", runDump}, {"info", runInfo}, {"outline", runOutline}, {"convert", runConvert}};
    for (const auto &file : files) {
        for (const auto &[name, command] : commands) {
            std::vector<std::string> args{file.path};
            // convert also needs an output operand, or it would fail on usage before loading.
            if (std::string_view(name) == "convert")
                args = {file.path, "-o", target};
            const Outcome result = run(command, args);
            EXPECT_EQ(result.status, file.status) << name << " " << file.path;
            EXPECT_EQ(result.err, file.message) << name;
            EXPECT_EQ(result.out, "") << name;
        }
    }
    // No failing load, for any command or file, may leave the convert target behind.
    EXPECT_FALSE(fileExists(target));
}

TEST_F(Commands, UsageErrorsExitWith64)
{
    const std::string sample = writeSample();
    const struct {
        Command command;
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {runDump,
         {},
         "lumarind: missing file name\nUsage: lumarind dump FILE.lrx [-o OUT.json] [--password PW|-]\n"},
        {runDump, {sample, sample}, "lumarind: too many arguments\n"},
        {runDump, {sample, "-x"}, "lumarind: unknown option '-x'\n"},
        {runDump, {sample, "-o"}, "lumarind: -o needs a file name\n"},
        {runDump, {sample, "-o", "a", "-o", "b"}, "lumarind: only one output file can be given\n"},
        {runBuild, {"in.json"}, "lumarind: the note file to write is missing (-o OUT.lrx)\n"},
        {runConvert, {sample}, "lumarind: the note file to write is missing (-o OUT.lrx)\n"},
        {runInfo, {sample, "-o", "x"}, "lumarind: unknown option '-o'\nUsage: lumarind info FILE.lrx\n"},
        {runOutline, {}, "lumarind: missing file name\n"},
        {runHelp, {"dump"}, "lumarind: too many arguments\n"},
        // Options are taken in order: the first fault is the one reported.
        {runNote,
         {"export", sample, "1", "--unicode", "-o"},
         "lumarind: -o needs a file name\nUsage: lumarind note"},
        {runNote,
         {"export", sample, "1", "--output", "a.txt", "-o", "b.txt"},
         "lumarind: only one output file can be given\n"},
        {runNote, {"import", sample, "1", "in.txt", "-o", "x.txt"}, "lumarind: unknown option '-o'\n"},
        {runNote, {"export", sample, "1", "2", "-o", "a.txt"}, "lumarind: too many arguments\n"},
        {runCalendar,
         {"task", sample, "1", "--folder"},
         "lumarind: --folder needs a value\nUsage: lumarind calendar"},
        {runCalendar, {"task", sample, "--children", "--bogus", "1"}, "lumarind: unknown option '--bogus'\n"},
        {runConvertNotes, {sample, "--to", "html"}, "lumarind: --to needs 'plain' or 'rich'\n"},
        {runConvertNotes, {sample, "other.lrx", "--bogus"}, "lumarind: too many arguments\n"},
        {runConvertNotes, {"--force", "--to", "rich"}, "lumarind: missing file name\n"},
    };
    for (const auto &c : cases) {
        const Outcome result = run(c.command, c.args);
        EXPECT_EQ(result.status, kExitUsage) << c.message;
        // starts_with lets a case give only the first line of a longer message, such as the first
        // line before the usage text.
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
    }
}

TEST_F(Commands, BuildWritesNothingWhenTheJsonIsRefused)
{
    const std::string json = m_dir.file("in.json");
    // A priority of 65536 is one past the accepted 0-65535.
    writeFileBytes(json,
                   R"({"format": "lumarind-json", "formatVersion": 1, "items": [{"priority": 65536}]})");
    const std::string existing = writeSample("existing.lrx");
    const std::string before = readFileBytes(existing);
    const std::string fresh = m_dir.file("fresh.lrx");
    // The same refusal is checked for a file that exists and one that does not.
    for (const std::string &target : {existing, fresh}) {
        const Outcome result = run(runBuild, {json, "-o", target});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "lumarind: " + json + ": items[0].priority: out of range (0-65535)\n");
    }
    // Build checks the JSON before writing, so the existing file keeps its bytes and no new file
    // appears.
    EXPECT_EQ(readFileBytes(existing), before);
    EXPECT_FALSE(fileExists(fresh));

    const Outcome missing = run(runBuild, {m_dir.file("none.json"), "-o", fresh});
    EXPECT_EQ(missing.status, 4);
    EXPECT_EQ(missing.err, "File '" + m_dir.file("none.json") + "' does not exist.\n");
    EXPECT_FALSE(fileExists(fresh));
}

TEST_F(Commands, BuildOfAnEndlessInputEndsWithAMessage)
{
    const std::string out = m_dir.file("out.lrx");
    const Outcome zeros = run(runBuild, {"/dev/zero", "-o", out});
    EXPECT_EQ(zeros.status, 1);
    EXPECT_TRUE(zeros.err.starts_with("lumarind: /dev/zero: line 1, column 1:")) << zeros.err;
    EXPECT_FALSE(fileExists(out));

    // An endless text that starts like the JSON form stops at the limit.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    // The child writes the JSON opening, then 64 KiB runs of 'n' until a write fails; _exit skips
    // the child's copy of the test runner's exit handlers.
    if (writer == 0) {
        close(fds[0]);
        const std::string start = R"({"format": "lumarind-json", "formatVersion": 1, "title": {"name": ")";
        const std::string name(1 << 16, 'n');
        if (::write(fds[1], start.data(), start.size()) > 0)
            while (::write(fds[1], name.data(), name.size()) > 0) {
            }
        _exit(0);
    }
    close(fds[1]);
    InputStream pipeEnd = InputStream::borrow(fds[0]);
    NoteDocument document;
    // The limit of 1 << 20 bytes is far below what the child keeps writing, so the reader must
    // stop at the limit rather than wait for the end.
    const auto built = readJsonForm(pipeEnd, document, 1 << 20);
    // Closing the read end makes the child's writes fail; kill and waitpid then end and reap the
    // child in any case.
    close(fds[0]);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().cause, JsonFormError::Cause::InputTooLarge);
}

TEST(CommandBoundary, AnExceptionEndsTheCommandNotTheProcess)
{
    using Thrower = int (*)(Arguments &);
    const Thrower throwers[] = {
        [](Arguments &) -> int { throw std::bad_alloc(); },
        [](Arguments &) -> int { throw std::length_error("too long"); },
    };
    for (Thrower command : throwers) {
        Arguments args(std::vector<std::string>{});
        testing::internal::CaptureStderr();
        // runGuarded turns both a bad_alloc and a length_error into kExitFailure with a "lumarind:
        // " message instead of letting them leave the process.
        EXPECT_EQ(runGuarded(command, args), kExitFailure);
        EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with("lumarind: "));
    }
}

TEST_F(Commands, WriteFailuresPrintTheSaveMessage)
{
    const std::string sample = writeSample();
    const std::string json = m_dir.file("in.json");
    writeFileBytes(json, R"({"format": "lumarind-json", "formatVersion": 1})");
    // The folder does not exist, so each command's save fails with ENOENT, which the message
    // reports as its reason.
    const std::string nowhere = m_dir.file("no-such-folder/out");
    for (const auto &[command, args] : std::initializer_list<std::pair<Command, std::vector<std::string>>>{
             {runDump, {sample, "-o", nowhere, "--password", "secret"}},
             {runBuild, {json, "-o", nowhere}},
             {runConvert, {sample, "-o", nowhere}},
         }) {
        const Outcome result = run(command, args);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.err, kSaveFailed + "Reason: No such file or directory.\n");
    }
}

TEST_F(Commands, ConvertWritesVersion501FromA500File)
{
    // Version 500 stored the manual order as key 5; the reader turns it into 15.
    NoteDocument document;
    document.newDocument("", NoteKind::Rich);
    std::vector<NoteItem *> items = buildOutline(document, "A\n  B\nC");
    document.root().setChildOrderKey(OrderByCreationDate);
    items[0]->setChildOrderKey(OrderByCreationDate);
    items[2]->setChildOrderKey(OrderByCategory);
    items[1]->setNote(std::vector<uint8_t>{1, 2, 3});
    items[2]->links() = {itemLinkText(items[1]->handle())};
    std::string bytes = serializeDocument(document);
    // Writes 500 into the first two bytes, low byte first, making the file claim the older
    // version.
    bytes[0] = static_cast<char>(500 & 0xFF);
    bytes[1] = static_cast<char>(500 >> 8);
    const std::string source = m_dir.file("v500.lrx");
    writeFileBytes(source, bytes);

    const std::string target = m_dir.file("v501.lrx");
    const Outcome result = run(runConvert, {source, "-o", target});
    ASSERT_EQ(result.status, 0) << result.err;
    // After conversion, the keys set to OrderByCreationDate read back as OrderManual, while
    // OrderByCategory on items[2] stays; the expected bytes are the document serialized with those
    // keys.
    document.root().setChildOrderKey(OrderManual);
    items[0]->setChildOrderKey(OrderManual);
    EXPECT_EQ(readFileBytes(target), serializeDocument(document));

    // dump reports the version the file was read with, not the one convert writes.
    const Outcome dumped = run(runDump, {source});
    EXPECT_EQ(dumped.status, 0);
    EXPECT_NE(dumped.out.find("\"fileVersion\": 500,"), std::string::npos);
}

TEST_F(Commands, InfoAndOutlineDescribeTheFile)
{
    const std::string sample = writeSample();
    const Outcome info = run(runInfo, {sample});
    EXPECT_EQ(info.status, 0);
    // writeSample saved the file through writeDocument, which writes version 501; the lines follow
    // the settings made in writeSample.
    EXPECT_EQ(info.out, "Version: 501\n"
                        "Title: Sample\n"
                        "Note kind: plain\n"
                        "Items: 4\n"
                        "Password: yes\n"
                        "View mode: 1 (by category)\n"
                        "View order key: 1 (priority)\n"
                        "View ascending: yes\n"
                        "Hide completed items: yes\n"
                        "Hide by status: check-box items, progress-bar items\n"
                        "Show due date: no\n"
                        "Show statistics: no\n"
                        "Note window: yes\n");

    const Outcome outline = run(runOutline, {sample});
    EXPECT_EQ(outline.status, 0);
    // The title line comes first, then each item indented two spaces per level with its status
    // marker.
    EXPECT_EQ(outline.out, "Sample\n  [ ] A\n    [x] B\n    [25%] C\n  D\n");
}

TEST_F(Commands, OutlineIndentationStopsGrowingOnDeepTrees)
{
    NoteDocument document;
    TreeNode *tip = &document.root();
    for (int i = 0; i < 40; ++i)
        tip = tip->insertChild(std::make_unique<NoteItem>(u"x"));
    // Only the deepest item drops its marker, so the last line ends in a bare "x".
    static_cast<NoteItem *>(tip)->attributes().statusType = StatusNone;
    const std::string path = m_dir.file("deep.lrx");
    ASSERT_TRUE(writeDocument(document, path));
    const Outcome outline = run(runOutline, {path});
    EXPECT_EQ(outline.status, 0);
    // An unnamed root prints as "Note Tree"; the 20 characters are "Note Tree\n" (10), "  [ ] x\n"
    // (8) and the next line's first two spaces.
    EXPECT_EQ(outline.out.substr(0, 20), "Note Tree\n  [ ] x\n  ");
    // Indentation is two spaces per level up to level 32, so the item at depth 40 gets 64 spaces.
    EXPECT_TRUE(outline.out.ends_with("\n" + std::string(64, ' ') + "x\n")); // depth 40, indented as 32
}

TEST_F(Commands, DumpThenBuildThroughFilesKeepsTheBytes)
{
    const std::string sample = writeSample();
    const std::string json = m_dir.file("sample.json");
    const std::string rebuilt = m_dir.file("rebuilt.lrx");
    ASSERT_EQ(run(runDump, {sample, "-o", json, "--password", "secret"}).status, 0);
    struct stat info {};
    ASSERT_EQ(::stat(json.c_str(), &info), 0);
    // No permission bits for group or others may be set on the JSON file.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the sample has a password, which the JSON holds in clear";
    const Outcome built = run(runBuild, {json, "-o", rebuilt});
    ASSERT_EQ(built.status, 0) << built.err;
    // A build from the dump must reproduce the note file exactly, byte for byte.
    EXPECT_EQ(readFileBytes(rebuilt), readFileBytes(sample));
}

// Texts longer than the dialogs allow and values outside the ranges the programs use are
// what a file may hold: they go through dump and build unchanged. The name of three million
// characters spans several of the windows build reads its input in.
TEST_F(Commands, DumpThenBuildKeepsLongTextsAndUnusualValues)
{
    NoteDocument document;
    document.setNoteKind(NoteKind::Plain);
    document.root().setName(Text(10000, u't'));
    auto item = std::make_unique<NoteItem>(Text(3000000, u'n'));
    item->setChildOrderKey(9);
    item->attributes().category = Text(10000, u'c');
    item->attributes().colour = 200;
    item->attributes().dueDate = {2026, 1, 4, 1, 24, 0, 0, 0};
    item->links() = {Text(10000, u'l')};
    document.root().appendLoadedChild(std::move(item));
    const std::string file = m_dir.file("unusual.lrx");
    ASSERT_TRUE(writeDocument(document, file));

    const std::string json = m_dir.file("unusual.json");
    const std::string rebuilt = m_dir.file("rebuilt.lrx");
    ASSERT_EQ(run(runDump, {file, "-o", json}).status, 0);
    const Outcome built = run(runBuild, {json, "-o", rebuilt});
    // Only the first 200 characters of the error are printed, since the texts in play run to
    // millions of characters.
    ASSERT_EQ(built.status, 0) << built.err.substr(0, 200);
    EXPECT_EQ(readFileBytes(rebuilt), readFileBytes(file));
}

TEST(Examples, TheWelcomeFileIsBuiltFromItsJsonForm)
{
    // LUMARIND_SOURCE_DIR is a string macro joined here with the literal.
    const std::string examples = LUMARIND_SOURCE_DIR "/examples/";
    TempDir dir;
    const std::string built = dir.file("welcome.lrx");
    const Outcome build = run(runBuild, {examples + "welcome.json", "-o", built});
    ASSERT_EQ(build.status, 0) << build.err;
    // The example JSON must build to exactly the bytes of the stored welcome.lrx, and dumping that
    // file must give exactly the JSON text.
    EXPECT_EQ(readFileBytes(built), readFileBytes(examples + "welcome.lrx"));

    const Outcome dump = run(runDump, {examples + "welcome.lrx"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, readFileBytes(examples + "welcome.json"));
}

TEST(Arguments, CodePageOptionChoosesTheAnsiCodePage)
{
    Arguments args({"info", "--codepage", "windows-1251", "file.lrx"});
    // applyGlobalOptions takes the option and its value out of the arguments and leaves the rest
    // in order.
    ASSERT_TRUE(args.applyGlobalOptions());
    EXPECT_EQ(args.rest(), (std::vector<std::string>{"info", "file.lrx"}));
    EXPECT_EQ(CodePage::ansi().encode(u"\u0416"), "\xC6");

    // The joined form "--codepage=NAME" is accepted as well, before the command name.
    Arguments joined({"--codepage=windows-1252", "help"});
    ASSERT_TRUE(joined.applyGlobalOptions());
    EXPECT_EQ(joined.rest(), std::vector<std::string>{"help"});
    EXPECT_EQ(CodePage::ansi().encode(u"\u00E9"), "\xE9");

    testing::internal::CaptureStderr();
    Arguments unknown({"--codepage", "no-such-code-page", "help"});
    // An unknown name and a missing value each fail and write one line to standard error, in the
    // order they were tried.
    EXPECT_FALSE(unknown.applyGlobalOptions());
    Arguments missing({"help", "--codepage"});
    EXPECT_FALSE(missing.applyGlobalOptions());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lumarind: unknown code page 'no-such-code-page'\n"
              "lumarind: --codepage needs a code page name (for example windows-1252)\n");
    // The ANSI code page choice outlasts the Arguments objects, so it is reset here to keep it out
    // of later tests.
    CodePage::setAnsiOverride("");
}

// The option table every command parses with: each fault stops at its first argument with its
// usage message, and what was taken before it stays taken.
TEST(OptionTable, FaultsAndWhatIsTaken)
{
    struct Case {
        std::vector<std::string> args;
        std::string fault; // empty: accepted
        std::vector<std::string> operands;
    };
    // The accepted case allows two operands, "-" counting as one; values must be non-empty and
    // numbers are checked against 1 to 60, so "0", "61", "5s" and "-5" all fail.
    const Case cases[] = {
        {{"a.lrx", "--flag", "-", "--number", "60", "--text", "x"}, "", {"a.lrx", "-"}},
        {{"--text"}, "--text needs a value", {}},
        {{"--text", ""}, "--text needs a value", {}},
        {{"--number"}, "--number needs a value", {}},
        {{"--number", "0"}, "--number takes a number from 1 to 60", {}},
        {{"--number", "61"}, "--number takes a number from 1 to 60", {}},
        {{"--number", "5s"}, "--number takes a number from 1 to 60", {}},
        {{"--number", "-5"}, "--number takes a number from 1 to 60", {}},
        {{"a.lrx", "--flga"}, "unknown option '--flga' for the test", {}},
        {{"-o"}, "-o needs a file name", {}},
        {{"-o", "x", "--output", "y"}, "only one output file can be given", {}},
        {{"a", "b", "c"}, "too many arguments", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        bool flag = false;
        std::optional<uint32_t> number;
        std::optional<std::string> text;
        OutputOption output;
        // The rules hold references to the locals above, so they are rebuilt for each case and
        // start from fresh values.
        const OptionRule rules[] = {flagOption("--flag", flag), numberOption("--number", 1, 60, number),
                                    valueOption("--text", text), output.rule()};
        Arguments args(c.args);
        const Result<std::vector<std::string>, std::string> operands =
            splitArguments(args, rules, 2, {"unknown option '%s' for %s", "the test"});
        if (c.fault.empty()) {
            ASSERT_TRUE(operands) << operands.error();
            EXPECT_EQ(*operands, c.operands);
            EXPECT_TRUE(flag);
            EXPECT_EQ(number, 60u);
            EXPECT_EQ(text, "x");
        } else {
            ASSERT_FALSE(operands);
            EXPECT_EQ(operands.error(), c.fault);
        }
    }
}

// Runs the built program at LUMARIND_CLI_PATH with its output sent to /dev/null, and returns its
// exit status, or -1 if it could not be started or waited for, or did not exit normally.
int spawnProgram(std::vector<std::string> args)
{
    args.insert(args.begin(), LUMARIND_CLI_PATH);
    std::vector<char *> argv;
    // argv points into the strings of args, which stay alive until the spawn has run.
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a full path to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(Program, ExitStatuses)
{
    // With no arguments the program succeeds; an unknown command or code page gives kExitUsage,
    // and a missing file gives 4.
    EXPECT_EQ(spawnProgram({}), 0);
    EXPECT_EQ(spawnProgram({"outline", LUMARIND_SOURCE_DIR "/examples/welcome.lrx"}), 0);
    EXPECT_EQ(spawnProgram({"no-such-command"}), kExitUsage);
    EXPECT_EQ(spawnProgram({"--codepage", "no-such-code-page", "help"}), kExitUsage);
    EXPECT_EQ(spawnProgram({"info", "/no/such/file.lrx"}), 4);
}

} // namespace
} // namespace lumarind::cli
