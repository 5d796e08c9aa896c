// The command line and protected, read-only or unwritable note files: passwords, refusals and
// the reasons a write failed.
#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "core/notefile/notefile.h"
#include "core/platform/filesystem.h"
#include "tests/cli/commandrun.h"
#include "tests/support/testsupport.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace lumarind::cli {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

using test::Outcome;

int dispatch(Arguments &arguments)
{
    const std::string command = arguments.next().value_or("");
    if (command == "dump")
        return runDump(arguments);
    if (command == "convert")
        return runConvert(arguments);
    if (command == "note")
        return runNote(arguments);
    if (command == "convert-notes")
        return runConvertNotes(arguments);
    if (command == "export")
        return runExport(arguments);
    return runImport(arguments);
}

// A command line that starts with the command's name.
Outcome run(std::vector<std::string> args)
{
    return test::run(dispatch, std::move(args));
}

// Runs a command with the given bytes as its standard input (a pipe, not a terminal).
Outcome runWithInput(std::vector<std::string> args, std::string_view input)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], input.data(), input.size()), ssize_t(input.size()));
    close(fds[1]);
    const int saved = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    Outcome outcome = run(std::move(args));
    dup2(saved, STDIN_FILENO);
    close(saved);
    return outcome;
}

std::string outlineOf(const std::string &path)
{
    NoteDocument document;
    return readDocument(path, document) ? test::outlineOf(document.root()) : "<unreadable>";
}

// A tmpfs mounted on a fresh folder for the life of the object (root only).
class SmallFileSystem {
public:
    SmallFileSystem(const std::string &folder, const char *options) : m_folder(folder)
    {
        std::filesystem::create_directory(folder);
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

class Protection : public testing::Test {
protected:
    void SetUp() override
    {
        writeFileBytes(m_text, "typed note");
        NoteDocument other;
        other.setNoteKind(NoteKind::Plain);
        test::buildOutline(other, "Merged");
        ASSERT_TRUE(writeDocument(other, m_other));
    }

    /// A plain note file with items A and B (B completed), protected by password when given.
    void writeNotes(const std::string &path, const Text &password)
    {
        NoteDocument document;
        document.newDocument("", NoteKind::Plain);
        std::vector<NoteItem *> items = test::buildOutline(document, "A\nB");
        items[1]->attributes().percentComplete = 100;
        document.setPassword(password);
        ASSERT_TRUE(writeDocument(document, path));
    }

    /// Every command that changes a note file or writes out its password, over path.
    std::vector<std::vector<std::string>> lockedCommands(const std::string &path) const
    {
        return {
            {"dump", path, "-o", m_dir.file("out.json")},
            {"note", "import", path, "1", m_text},
            {"import", "lrx", path, m_other},
            {"export", "items", path, "-o", m_dir.file("out.lrx"), "--mode", "0", "--delete"},
            {"convert-notes", path, "--to", "rich"},
        };
    }

    TempDir m_dir;
    std::string m_text = m_dir.file("note.txt");
    std::string m_other = m_dir.file("other.lrx");
};

// A protected file is changed or dumped only with its password: the message names the file and
// the option, and the file stays as it was.
TEST_F(Protection, CommandsThatChangeOrDumpAProtectedFileNeedItsPassword)
{
    const std::string path = m_dir.file("locked.lrx");
    const std::string needed = "The file '" + path +
                               "' is protected with a password. Give it with --password PASSWORD, or "
                               "with --password - to read it from standard input.\n";
    const std::string wrong =
        "The password is not correct for '" + path + "'. Please give the file's password with --password.\n";
    for (const std::vector<std::string> &command : lockedCommands(path)) {
        SCOPED_TRACE(testing::PrintToString(command));
        writeNotes(path, u"secret");
        const std::string before = readFileBytes(path);
        Outcome refused = runWithInput(command, "");
        EXPECT_EQ(refused.status, kExitFailure);
        EXPECT_EQ(refused.err, needed);
        std::vector<std::string> withWrong = command;
        withWrong.insert(withWrong.end(), {"--password", "Secret"}); // case counts
        refused = run(withWrong);
        EXPECT_EQ(refused.status, kExitFailure);
        EXPECT_EQ(refused.err, wrong);
        EXPECT_EQ(readFileBytes(path), before);
        EXPECT_FALSE(fileExists(m_dir.file("out.json")));

        std::vector<std::string> withRight = command;
        withRight.insert(withRight.begin() + 1, "--password=secret");
        const Outcome done = run(withRight);
        EXPECT_EQ(done.status, 0) << done.err;
        std::filesystem::remove(m_dir.file("out.json"));
    }
}

// "--password -" reads the first line of standard input and drops its line end.
TEST_F(Protection, APasswordFromAPipeIsTakenWithoutItsLineEnd)
{
    const std::string path = m_dir.file("locked.lrx");
    for (const char *input : {"secret\n", "secret\r\n", "secret", "secret\nmore lines\n"}) {
        SCOPED_TRACE(testing::PrintToString(input));
        writeNotes(path, u"secret");
        const Outcome done = runWithInput({"convert-notes", path, "--to", "rich", "--password", "-"}, input);
        EXPECT_EQ(done.status, 0) << done.err;
    }
    writeNotes(path, u"secret");
    EXPECT_EQ(runWithInput({"convert-notes", path, "--to", "rich", "--password", "-"}, "secret \n").status,
              kExitFailure);
    // Without a password a file without one is used as before; the reading commands do not ask.
    writeNotes(path, {});
    EXPECT_EQ(run({"convert-notes", path, "--to", "rich"}).status, 0);
}

// On a terminal the command asks, without echoing what is typed.
TEST_F(Protection, OnATerminalTheCommandAsksForThePassword)
{
    const std::string path = m_dir.file("locked.lrx");
    writeNotes(path, u"secret");
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    std::string program = LUMARIND_CLI_PATH, command = "convert-notes", to = "--to", kind = "rich";
    char *argv[] = {program.data(), command.data(), const_cast<char *>(path.c_str()),
                    to.data(),      kind.data(),    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(errors[1]);
    // A program still waiting when the test stops early is ended, not left behind.
    struct Reaper {
        pid_t pid;
        ~Reaper()
        {
            if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } reaper{pid};

    // The prompt names the file; the answer is typed once it shows.
    const std::string prompt = "Password for '" + path + "': ";
    std::string shown;
    while (shown.size() < prompt.size()) {
        pollfd ready{errors[0], POLLIN, 0};
        ASSERT_GT(poll(&ready, 1, 10000), 0) << "no prompt";
        char buffer[256];
        const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        shown.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(shown, prompt);
    ASSERT_EQ(::write(master, "secret\n", 7), 7);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    reaper.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // What the terminal shows back is the line end only, never the password.
    char echoed[64] = {};
    pollfd echo{master, POLLIN, 0};
    const ssize_t n = poll(&echo, 1, 1000) > 0 ? ::read(master, echoed, sizeof echoed) : 0;
    EXPECT_EQ(std::string(echoed, static_cast<size_t>(std::max<ssize_t>(n, 0))).find("secret"),
              std::string::npos);
    close(errors[0]);
    close(master);
}

// Commands that only read a note file share it: they run while another reader holds it.
TEST_F(Protection, ReadingCommandsShareTheFile)
{
    const std::string path = m_dir.file("notes.lrx");
    writeNotes(path, {});
    ExclusiveFile otherReader;
    ASSERT_TRUE(otherReader.open(path, FileLock::Shared));
    const std::vector<std::vector<std::string>> readers = {
        {"dump", path, "-o", m_dir.file("out.json")},
        {"convert", path, "-o", m_dir.file("copy.lrx")},
        {"export", "view", path, "-o", m_dir.file("out.txt")},
        {"export", "xml", path, "-o", m_dir.file("out.xml")},
        {"export", "items", path, "-o", m_dir.file("out.lrx"), "--mode", "0"},
        {"note", "export", path, "1", "-o", m_dir.file("note.rtf")},
    };
    for (const std::vector<std::string> &command : readers) {
        const Outcome result = run(command);
        EXPECT_EQ(result.status, 0) << testing::PrintToString(command) << result.err;
    }
}

// A file the user may not write is not replaced by any command, root or not: the message gives
// the reason and the file keeps its bytes.
TEST_F(Protection, ReadOnlyFilesAreRefusedByEveryCommandThatWrites)
{
    const std::string path = m_dir.file("notes.lrx");
    const std::string output = m_dir.file("readonly.txt");
    const std::vector<std::vector<std::string>> commands = {
        {"note", "import", path, "1", m_text},
        {"import", "lrx", path, m_other},
        {"convert-notes", path, "--to", "rich"},
        {"export", "items", path, "-o", m_dir.file("out.lrx"), "--mode", "0", "--delete"},
        {"convert", path, "-o", path},
        {"export", "view", path, "-o", output},
        {"dump", path, "-o", output},
    };
    for (const std::vector<std::string> &command : commands) {
        SCOPED_TRACE(testing::PrintToString(command));
        writeNotes(path, {});
        writeFileBytes(output, "kept");
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        ASSERT_EQ(chmod(output.c_str(), 0444), 0);
        const std::string before = readFileBytes(path);
        const Outcome refused = run(command);
        EXPECT_EQ(refused.status, kExitFailure);
        EXPECT_NE(refused.err.find("Permission denied"), std::string::npos) << refused.err;
        EXPECT_EQ(readFileBytes(path), before);
        EXPECT_EQ(readFileBytes(output), "kept");
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        ASSERT_EQ(chmod(output.c_str(), 0644), 0);
    }
}

// A full file system and a folder the user may not write give different reasons after the same
// save message.
TEST_F(Protection, WriteFailuresGiveTheSystemsReason)
{
    const std::string path = m_dir.file("notes.lrx");
    NoteDocument large;
    large.newDocument("", NoteKind::Plain);
    test::buildOutline(large, "A")[0]->setPlainNoteText(Text(100000, u'x'));
    ASSERT_TRUE(writeDocument(large, path));
    const std::string saveFailed =
        "Unable to save file. Please make sure there is enough disk space and the disk is writable.\n";
    if (geteuid() != 0) {
        const std::string folder = m_dir.file("locked");
        std::filesystem::create_directory(folder);
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        EXPECT_EQ(run({"convert", path, "-o", folder + "/out.lrx"}).err,
                  saveFailed + "Reason: Permission denied.\n");
        GTEST_SKIP() << "the full file system needs root to mount a small tmpfs";
    }
    SmallFileSystem full(m_dir.file("full"), "size=64k");
    SmallFileSystem readOnly(m_dir.file("readonly"), "ro,size=64k");
    ASSERT_TRUE(full.mounted() && readOnly.mounted());
    const Outcome noSpace = run({"convert", path, "-o", m_dir.file("full/out.lrx")});
    const Outcome notWritable = run({"convert", path, "-o", m_dir.file("readonly/out.lrx")});
    EXPECT_EQ(noSpace.status, kExitFailure);
    EXPECT_EQ(notWritable.status, kExitFailure);
    EXPECT_EQ(noSpace.err, saveFailed + "Reason: No space left on device.\n");
    EXPECT_EQ(notWritable.err, saveFailed + "Reason: Read-only file system.\n");
}

// On a full disk the export is written but the deletion cannot be saved: the message says that
// the items were exported and not deleted.
TEST_F(Protection, ExportWithDeleteOnAFullDiskSaysTheItemsWereNotDeleted)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs that fills up";
    SmallFileSystem small(m_dir.file("small"), "size=64k");
    ASSERT_TRUE(small.mounted());
    const std::string path = m_dir.file("small/notes.lrx");
    writeNotes(path, {});
    // Fills what is left, so that no new copy of the note file fits.
    {
        const int filler = ::open(m_dir.file("small/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'f');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
    }
    const std::string before = readFileBytes(path);
    const std::string out = m_dir.file("out.lrx");
    const Outcome result = run({"export", "items", path, "-o", out, "--mode", "0", "--delete"});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_EQ(result.err, "1 item(s) were exported to '" + out + "' but not deleted from '" + path +
                              "', which could not be saved:\nUnable to save file. Please make sure there "
                              "is enough disk space and the disk is writable.\nReason: No space left on "
                              "device.\n");
    EXPECT_EQ(outlineOf(out), "B\n");
    EXPECT_EQ(readFileBytes(path), before);
}

} // namespace
} // namespace lumarind::cli
