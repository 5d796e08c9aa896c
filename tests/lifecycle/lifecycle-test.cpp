/*
 * Drives the desktop DocumentLifecycle and the handheld DeviceLifecycle, which open, save, reload,
 * protect and close one NoteDocument through ports. ScriptedUi answers each dialog from queued
 * answers and records messages, icons and dialog setups. ScriptedFrame and ScriptedScreens log
 * each refresh call as a string, so tests compare exact call orders. Both fixtures check in
 * TearDown that every queued answer was used, so queuing an answer the code never asks for fails
 * the test. Files are real .lrx files in a temporary folder, written with writeNoteFile and read
 * back with diskOutline.
 */
#include "core/lifecycle/devicelifecycle.h"
#include "core/lifecycle/documentlifecycle.h"
#include "core/lifecycle/passwordprompt.h"
#include "core/model/groupnode.h"
#include "core/notefile/notefile.h"
#include "core/notefile/notefilesession.h"
#include "core/platform/filesystem.h"
#include "core/platform/memorysettingsstore.h"
#include "core/settings/settingstexts.h"
#include "tests/lifecycle/scriptedports.h"
#include "tests/support/testsupport.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

namespace lumarind {
namespace {

using test::ScriptedFrame;
using test::ScriptedScreens;
using test::ScriptedUi;

constexpr char16_t kWrongPassword[] =
    u"The password is not correct. Please enter the password and try again.";
constexpr char16_t kMismatch[] = u"The new password and confirmation do not match. Please try again.";
constexpr char16_t kDesktopSaveFailed[] =
    u"Unable to save file. Please make sure there is enough disk space and the disk is writable.";

/// A save failure message followed by the operating system's reason.
Text withReason(const Text &message, int code)
{
    // Builds the expected message text: the program's words, a new line, "Reason: ", the system's
    // text for the error code from reasonText, and a closing full stop.
    return message + u"\nReason: " + fromUtf8(reasonText(code)) + u".";
}

// Writes a fresh document with an empty path, the given outline, password and kind. An ASSERT
// inside a void helper only ends the helper, so the calling test goes on after a failed write.
void writeNoteFile(const std::string &path, std::string_view outline, const Text &password = {},
                   NoteKind kind = NoteKind::Rich)
{
    NoteDocument document;
    document.newDocument(std::string(), kind);
    test::buildOutline(document, outline);
    document.setPassword(password);
    ASSERT_TRUE(writeDocument(document, path));
}

/// The outline stored in a file, or a marker when it cannot be read.
std::string diskOutline(const std::string &path)
{
    // Reads into a new document each time, so no state is shared with the document under test.
    NoteDocument document;
    return readDocument(path, document) ? test::outlineOf(document.root()) : "<unreadable>";
}

// Fields are the old password, the new one and its confirmation; the defaults leave the last two
// empty for dialogs that only verify.
PasswordEntry entry(Text password, Text newPassword = {}, Text confirm = {})
{
    return {std::move(password), std::move(newPassword), std::move(confirm)};
}

// life is declared after document, ui and frame, so those members are built before they are handed
// to it.
class DesktopLifecycleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs after every test, so an unused scripted answer or a nonzero ui.waitDepth fails the
        // test that left it.
        EXPECT_TRUE(ui.allAnswersUsed());
        EXPECT_EQ(ui.waitDepth, 0);
    }
    /// Opens a file written with the outline; the frame's log starts empty afterwards.
    void openFile(const std::string &path, std::string_view outline)
    {
        writeNoteFile(path, outline);
        ASSERT_TRUE(life.openIntoFrame(path));
        // Clearing the log means later comparisons see only the calls made after the open.
        frame.log.clear();
    }
    void addItem(const char *name)
    {
        document.root().insertChild(std::make_unique<NoteItem>(fromUtf8(name)));
        // Marking the document modified is what makes the lifecycle treat the new item as an
        // unsaved change.
        document.setModified();
    }
    void expectUntitledRich()
    {
        EXPECT_TRUE(document.isUntitled());
        EXPECT_EQ(document.noteKind(), NoteKind::Rich);
        EXPECT_EQ(document.itemCount(), 0u);
        EXPECT_FALSE(document.isModified());
        EXPECT_TRUE(frame.logged("title:[Untitled] - Desktop Lumarind"));
        EXPECT_TRUE(frame.logged("reload:off"));
    }

    test::TempDir dir;
    NoteDocument document;
    ScriptedUi ui;
    ScriptedFrame frame;
    DocumentLifecycle life{document, ui, frame};
};

TEST_F(DesktopLifecycleTest, OpenRefreshesTheFrameInOrder)
{
    const std::string path = dir.file("a.lrx");
    writeNoteFile(path, "A\n  B", {}, NoteKind::Plain);
    ASSERT_TRUE(life.openIntoFrame(path));
    // An open logs a reset first, then the title, reload enabled, the note kind, the view and
    // focus, in this order.
    EXPECT_EQ(frame.log, (std::vector<std::string>{"reset", "title:a.lrx - Desktop Lumarind", "reload:on",
                                                   "kind:plain", "view:0", "focus"}));
    EXPECT_EQ(test::outlineOf(document.root()), "A\n  B\n");
    // The remembered file time must equal the file's write time; later tests change the file and
    // rely on this value to detect it.
    EXPECT_EQ(document.fileTime(), lastWriteTime(path));
    EXPECT_FALSE(document.isModified());
}

TEST_F(DesktopLifecycleTest, StartUpOpensTheDefaultFileOnlyWithoutACommandLine)
{
    // Showing the untitled document logs no reset, and reload is turned off because there is no
    // file.
    life.showUntitled();
    EXPECT_EQ(frame.log, (std::vector<std::string>{"title:[Untitled] - Desktop Lumarind", "reload:off",
                                                   "kind:rich", "view:0", "focus"}));
    const std::string last = dir.file("last.lrx");
    const std::string given = dir.file("given.lrx");
    writeNoteFile(last, "Last");
    writeNoteFile(given, "Given");
    // With no command line the default file opens without being added to the recent list; a given
    // path opens and is added. With neither, startUp returns false.
    EXPECT_TRUE(life.startUp("", last));
    EXPECT_EQ(document.path(), last);
    EXPECT_FALSE(frame.logged("recent+:" + last));
    EXPECT_TRUE(life.startUp(given, last));
    EXPECT_EQ(document.path(), given);
    EXPECT_TRUE(frame.logged("recent+:" + given));
    EXPECT_FALSE(life.startUp("", ""));

    // A path typed relative to the current folder is kept absolute.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const bool opened = life.startUp("given.lrx", "");
    std::filesystem::current_path(before);
    EXPECT_TRUE(opened);
    EXPECT_EQ(document.path(), given);
}

// A titled, unmodified document is still written by saveCheck; the file is backdated an hour so
// the new write time is strictly later.
TEST_F(DesktopLifecycleTest, TitledSaveWithoutChangesWritesAndRefreshesTheTime)
{
    const std::string path = dir.file("a.lrx");
    openFile(path, "A");
    // Put the file and the remembered time into the past, so the new write shows.
    const auto past = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, past);
    document.setFileTime(*lastWriteTime(path));
    const uint64_t before = document.fileTime();

    EXPECT_EQ(life.saveCheck(), SaveCheckResult::Done);
    EXPECT_GT(document.fileTime(), before);
    EXPECT_EQ(document.fileTime(), lastWriteTime(path));
    EXPECT_EQ(ui.externalChangeAsked, 0);
}

// Closing an untitled, unchanged document returns an empty string, shows no message and creates no
// file in the folder.
TEST_F(DesktopLifecycleTest, UntitledCloseWithoutChangesAsksAndWritesNothing)
{
    EXPECT_EQ(life.closeDocument(), "");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(DesktopLifecycleTest, UntitledModifiedDocumentAsksBeforeSaving)
{
    struct Case {
        const char *name;
        bool yes;
        bool chooseName;
        SaveCheckResult result;
        bool written;
    };
    // "yes" with a cancelled save dialog gives Cancelled; a chosen name gives SavedUnderNewName,
    // adopts the path and adds it to the recent list.
    const Case cases[] = {
        {"no", false, false, SaveCheckResult::Done, false},
        {"yes-cancelled", true, false, SaveCheckResult::Cancelled, false},
        {"yes-named", true, true, SaveCheckResult::SavedUnderNewName, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets to an untitled Rich document holding one unsaved item, so each case starts alike.
        document.clear();
        document.newDocument(std::string(), NoteKind::Rich);
        addItem("Mem");
        const std::string path = dir.file(std::string(c.name) + ".lrx");
        ui.yesNo.push_back(c.yes);
        // A save-dialog answer is queued only after a yes, since TearDown requires every queued
        // answer to be asked for.
        if (c.yes)
            ui.savePaths.push_back(c.chooseName ? std::optional(path) : std::nullopt);
        EXPECT_EQ(life.saveCheck(), c.result);
        EXPECT_EQ(ui.messages.back(), u"File (Untitled) has been changed. Do you want to save changes?");
        EXPECT_EQ(ui.icons.back(), MessageIcon::Question);
        EXPECT_EQ(fileExists(path), c.written);
        EXPECT_EQ(document.path(), c.written ? path : "");
        EXPECT_EQ(frame.logged("recent+:" + path), c.written);
    }
}

TEST_F(DesktopLifecycleTest, ExternalChangeWithinTheSameSecondOffersTheThreeChoices)
{
    struct Case {
        const char *name;
        ExternalChangeChoice choice;
        bool chooseName;
        SaveCheckResult result;
        std::string inMemory, onDisk, savedAs;
    };
    // Reload replaces memory with the disk version. Save As writes a copy and moves the document
    // there, leaving the changed file alone. A cancelled Save As keeps the document modified.
    // Overwrite puts the memory version on disk.
    const Case cases[] = {
        {"reload", ExternalChangeChoice::Reload, false, SaveCheckResult::Done, "Disk\n", "Disk\n", ""},
        {"save-as", ExternalChangeChoice::SaveAs, true, SaveCheckResult::Done, "A\nMem\n", "Disk\n",
         "A\nMem\n"},
        {"save-as-cancelled", ExternalChangeChoice::SaveAs, false, SaveCheckResult::Cancelled, "A\nMem\n",
         "Disk\n", ""},
        {"overwrite", ExternalChangeChoice::Overwrite, false, SaveCheckResult::Done, "A\nMem\n", "A\nMem\n",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".lrx");
        const std::string other = dir.file(std::string(c.name) + "-copy.lrx");
        openFile(path, "A");
        addItem("Mem");
        writeNoteFile(path, "Disk"); // no pause: the change falls into the same second as the load
        ui.externalChoices.push_back(c.choice);
        if (c.choice == ExternalChangeChoice::SaveAs)
            ui.savePaths.push_back(c.chooseName ? std::optional(other) : std::nullopt);

        EXPECT_EQ(life.saveCheck(), c.result);
        EXPECT_EQ(test::outlineOf(document.root()), c.inMemory);
        EXPECT_EQ(diskOutline(path), c.onDisk);
        EXPECT_EQ(fileExists(other), !c.savedAs.empty());
        if (!c.savedAs.empty()) {
            EXPECT_EQ(diskOutline(other), c.savedAs);
            EXPECT_EQ(document.path(), other);
        }
        EXPECT_EQ(document.isModified(), c.result == SaveCheckResult::Cancelled);
    }
    // Each of the four cases asks the external-change question exactly once.
    EXPECT_EQ(ui.externalChangeAsked, 4);
}

TEST_F(DesktopLifecycleTest, ChangeThatKeepsTheWriteTimeIsStillNoticed)
{
    // File systems stamp write times from a coarse clock: a rewrite right after the load can
    // carry the very same time. The replaced file is still told apart.
    const std::string path = dir.file("a.lrx");
    openFile(path, "A");
    const auto loadedTime = std::filesystem::last_write_time(path);
    writeNoteFile(path, "Disk");
    // Restores the load-time write time, so only the file's content differs from what was loaded.
    std::filesystem::last_write_time(path, loadedTime);
    // ASSERT makes sure the times really match; otherwise the change could be noticed by time
    // alone and the case would prove nothing.
    ASSERT_EQ(lastWriteTime(path), document.fileTime());
    ui.externalChoices.push_back(ExternalChangeChoice::Reload);
    EXPECT_EQ(life.saveCheck(), SaveCheckResult::Done);
    EXPECT_EQ(test::outlineOf(document.root()), "Disk\n");

    // After that reload the same state counts as unchanged again.
    EXPECT_EQ(life.saveCheck(), SaveCheckResult::Done);
    EXPECT_EQ(ui.externalChangeAsked, 1);
}

TEST_F(DesktopLifecycleTest, DeletedFileIsSavedAgainWithoutTheExternalChangeDialog)
{
    const std::string path = dir.file("a.lrx");
    openFile(path, "A");
    addItem("B");
    // With the file gone there is nothing to conflict with, so saveCheck recreates it without
    // asking.
    std::filesystem::remove(path);
    EXPECT_EQ(life.saveCheck(), SaveCheckResult::Done);
    EXPECT_EQ(diskOutline(path), "A\nB\n");
    EXPECT_EQ(ui.externalChangeAsked, 0);
}

TEST_F(DesktopLifecycleTest, FailedSaveLeavesFileDocumentAndPathAsTheyWere)
{
    const std::string path = dir.file("a.lrx");
    openFile(path, "A");
    addItem("B");
    const std::string before = test::readFileBytes(path);

    // Save As into a folder that does not exist.
    EXPECT_EQ(life.saveCheck(dir.file("missing/b.lrx")), SaveCheckResult::Cancelled);
    // A missing folder fails with the ENOENT reason and a Stop icon; the path stays, the document
    // stays modified and nothing is added to the recent list.
    EXPECT_EQ(ui.messages.back(), withReason(kDesktopSaveFailed, ENOENT));
    EXPECT_EQ(ui.icons.back(), MessageIcon::Stop);
    EXPECT_EQ(document.path(), path);
    EXPECT_TRUE(document.isModified());
    EXPECT_FALSE(frame.logged("recent+:" + dir.file("missing/b.lrx")));

    // A plain save whose target has become a folder cannot replace it.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    test::writeFileBytes(path + "/keep", "x");
    // A folder at the file's path is taken as an external change; TearDown requires this answer to
    // be used, which proves the question is asked before the write fails with EISDIR.
    ui.externalChoices.push_back(ExternalChangeChoice::Overwrite);
    EXPECT_EQ(life.saveCheck(), SaveCheckResult::Cancelled);
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages.back(), withReason(kDesktopSaveFailed, EISDIR));
    EXPECT_EQ(test::readFileBytes(path + "/keep"), "x");
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.path(), path);
    EXPECT_NE(before, "");
}

// The command line holds the file while the desktop saves: the desktop waits for the lock,
// sees the change under it and asks, instead of writing first and making the command fail or
// overwriting its change.
TEST_F(DesktopLifecycleTest, SaveWaitsForACommandLineChangeAndAsksAboutIt)
{
    const std::string path = dir.file("a.lrx");
    openFile(path, "A");
    addItem("Desk");
    NoteDocument other;
    NoteFileSession commandLine;
    // Loading through a session holds the file until end() is called.
    ASSERT_TRUE(commandLine.load(path, other));
    ui.externalChoices.push_back(ExternalChangeChoice::Reload);
    SaveCheckResult result = SaveCheckResult::Cancelled;
    // result is written on the desktop thread and read only after join, which orders the two
    // accesses.
    std::thread desktop([&] { result = life.saveCheck(); });
    // Gives the desktop time to reach the lock; the outcome must not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    other.root().insertChild(std::make_unique<NoteItem>(u"Cli"));
    const Status<FileError> saved = commandLine.save(other);
    // Ending the session releases the file; only then can the desktop's waiting save continue.
    commandLine.end();
    desktop.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(result, SaveCheckResult::Done);
    EXPECT_EQ(ui.externalChangeAsked, 1);
    // Choosing Reload drops the desktop's "Desk" item, so both the file and memory hold only the
    // command line's change.
    EXPECT_EQ(diskOutline(path), "A\nCli\n");
    EXPECT_EQ(test::outlineOf(document.root()), "A\nCli\n"); // reloaded
}

// Saves racing command-line changes: every change the command line reported as saved is in the
// file, and a desktop save that was not asked about is in it too.
TEST_F(DesktopLifecycleTest, SavesRacingCommandLineChangesLoseNothing)
{
    const std::string path = dir.file("a.lrx");
    openFile(path, "A");
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const std::string desk = "Desk" + std::to_string(round);
        const std::string cli = "Cli" + std::to_string(round);
        addItem(desk.c_str());
        // One Reload answer is queued in case the desktop loses the race, and cleared afterwards,
        // because whether it is asked depends on the thread timing.
        ui.externalChoices.assign({ExternalChangeChoice::Reload});
        const int askedBefore = ui.externalChangeAsked;
        std::atomic<bool> go{false};
        bool cliSaved = false;
        std::thread commandLine([&] {
            // Spins until the flag is set, so both sides start at about the same moment.
            while (!go)
                std::this_thread::yield();
            NoteDocument other;
            NoteFileSession session;
            if (session.load(path, other)) {
                other.root().insertChild(std::make_unique<NoteItem>(fromUtf8(cli)));
                // cliSaved is written on this thread and read only after join.
                cliSaved = session.save(other).ok();
            }
        });
        go = true;
        life.saveCheck();
        commandLine.join();
        ui.externalChoices.clear();
        const std::string disk = diskOutline(path);
        EXPECT_TRUE(cliSaved);
        EXPECT_NE(disk.find(cli), std::string::npos);
        // When no question was asked the desktop's write met no conflict, so its item must be on
        // disk; when asked, the Reload answer dropped it.
        if (ui.externalChangeAsked == askedBefore) {
            EXPECT_NE(disk.find(desk), std::string::npos);
        }
    }
}

// A file the user may not write is left alone; the desktop offers to save under another name.
TEST_F(DesktopLifecycleTest, AReadOnlyFileIsNotReplacedAndSaveAsIsOffered)
{
    const std::string path = dir.file("a.lrx");
    const std::string copy = dir.file("copy.lrx");
    openFile(path, "A");
    addItem("B");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string before = test::readFileBytes(path);
    // The first answer refuses the offer: Cancelled and still modified. The second accepts it and
    // saves to the copy, leaving the read-only file's bytes unchanged.
    ui.yesNo.push_back(false);
    EXPECT_EQ(life.saveCheck(), SaveCheckResult::Cancelled);
    EXPECT_EQ(ui.messages.back(), u"The file '" + fromUtf8(path) +
                                      u"' is read-only and was not changed. Do you want to save it under "
                                      u"another name?");
    EXPECT_EQ(ui.icons.back(), MessageIcon::Exclamation);
    EXPECT_TRUE(document.isModified());

    ui.yesNo.push_back(true);
    ui.savePaths.push_back(copy);
    EXPECT_EQ(life.saveCheck(), SaveCheckResult::Done);
    EXPECT_EQ(document.path(), copy);
    EXPECT_EQ(diskOutline(copy), "A\nB\n");
    EXPECT_EQ(test::readFileBytes(path), before);
    // Two messages in total: the same read-only question was asked once per save.
    EXPECT_EQ(ui.messages.size(), 2u);
}

// The message box of a failed save gives the system's reason after the program's own words.
TEST_F(DesktopLifecycleTest, SaveFailuresSayTheSystemsReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a full and a read-only file system";
    const std::string path = dir.file("a.lrx");
    openFile(path, "A");
    // A 100000-character note is meant to make the file too large for the 64k file system in the
    // "full" case.
    static_cast<NoteItem *>(document.root().childAt(0))->setPlainNoteText(Text(100000, u'x'));
    struct Case {
        const char *folder;
        const char *options;
        int reason;
    } cases[] = {{"full", "size=64k", ENOSPC}, {"readonly", "ro,size=64k", EROFS}};
    for (const Case &c : cases) {
        const std::string folder = dir.file(c.folder);
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, c.options), 0);
        const SaveCheckResult result = life.saveCheck(folder + "/b.lrx");
        ::umount2(folder.c_str(), MNT_DETACH);
        EXPECT_EQ(result, SaveCheckResult::Cancelled) << c.folder;
        EXPECT_EQ(ui.messages.back(), withReason(kDesktopSaveFailed, c.reason)) << c.folder;
    }
    // The two failures must give different reasons after the same words.
    EXPECT_NE(ui.messages[0], ui.messages[1]);
}

TEST_F(DesktopLifecycleTest, SaveCheckStoresPaneEditsAndRecordsTheCurrentNode)
{
    const std::string path = dir.file("a.lrx");
    openFile(path, "A\nB");
    NoteItem *b = static_cast<NoteItem *>(document.root().childAt(1));
    frame.selection = b;
    // saveCheck first stores the pane's edits into the selected item, so the typed text reaches
    // the file.
    frame.onStoreEdits = [](NoteItem &item) { item.setPlainNoteText(u"typed"); };
    EXPECT_EQ(life.saveCheck(), SaveCheckResult::Done);
    // The selection is recorded as the current item and is written with the file, as the reread
    // shows.
    EXPECT_EQ(document.currentItem(), b);
    EXPECT_TRUE(frame.logged("store:B"));

    NoteDocument reread;
    ASSERT_TRUE(readDocument(path, reread));
    ASSERT_TRUE(reread.currentItem() && reread.currentItem()->isItem());
    EXPECT_EQ(reread.currentItem()->name(), u"B");
    EXPECT_EQ(static_cast<NoteItem *>(reread.currentItem())->plainNoteText(), u"typed");

    // A grouped-view heading and a node from another tree both stand for the title.
    GroupNode heading(u"Group");
    NoteItem stranger(u"X");
    for (TreeNode *selected : {static_cast<TreeNode *>(&heading), static_cast<TreeNode *>(&stranger)}) {
        frame.selection = selected;
        EXPECT_EQ(life.saveCheck(), SaveCheckResult::Done);
        // A selection that is not an item of this document falls back to the root.
        EXPECT_EQ(document.currentItem(), &document.root());
    }
}

TEST_F(DesktopLifecycleTest, LoadFailuresLeaveAnUntitledRichDocument)
{
    struct Case {
        const char *name;
        std::string bytes; // empty: no file at all
        Text message;
    };
    std::string newer = serializeDocument(document);
    newer[0] = char(0xF6);                                           // version 502
    std::string damaged = serializeDocument(document).substr(0, 10); // version 501, cut short
    const std::string missing = dir.file("missing.lrx");
    const Case cases[] = {
        {"missing", "", u"File '" + fromUtf8(missing) + u"' does not exist."},
        {"damaged", damaged, u"Unable to load file. The file may be corrupted."},
        {"newer", newer,
         u"This file was created either prior to version 5.0 or by a newer version. These file formats are "
         u"not "
         u"supported."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty byte string means the path is never written, so this case opens a missing file.
        const std::string path = c.bytes.empty() ? missing : dir.file(std::string(c.name) + ".lrx");
        if (!c.bytes.empty())
            test::writeFileBytes(path, c.bytes);
        frame.log.clear();
        EXPECT_FALSE(life.openIntoFrame(path));
        EXPECT_EQ(ui.messages.back(), c.message);
        EXPECT_EQ(ui.icons.back(), MessageIcon::Stop);
        expectUntitledRich();

        // Reload of a file that turned bad after it was opened ends the same way.
        openFile(path + ".good", "A");
        // Puts the bad content under the same path after a good open; setPath then points the
        // document at that path, so the reload reads the bad file.
        std::filesystem::rename(path + ".good", path);
        if (c.bytes.empty())
            std::filesystem::remove(path);
        else
            test::writeFileBytes(path, c.bytes);
        document.setPath(path);
        ui.okCancel.push_back(true);
        life.reload();
        EXPECT_EQ(ui.messages.back(), c.message);
        expectUntitledRich();
        // A reload that fails still logs the view refresh, after resetting to the untitled Rich
        // document.
        EXPECT_TRUE(frame.logged("view:0"));
    }
}

TEST_F(DesktopLifecycleTest, ReloadDropsUnsavedChangesOnlyAfterOk)
{
    const std::string path = dir.file("a.lrx");
    openFile(path, "A");
    addItem("Mem");
    // Cancel leaves the unsaved item and makes no frame calls at all.
    ui.okCancel.push_back(false);
    life.reload();
    EXPECT_EQ(ui.messages.back(), u"Unsaved changes will be lost. Click OK to continue.");
    EXPECT_EQ(ui.icons.back(), MessageIcon::Exclamation);
    EXPECT_EQ(test::outlineOf(document.root()), "A\nMem\n");
    EXPECT_TRUE(frame.log.empty());

    ui.okCancel.push_back(true);
    life.reload();
    EXPECT_EQ(test::outlineOf(document.root()), "A\n");
    EXPECT_EQ(document.path(), path);
    EXPECT_FALSE(document.isModified());
    // A confirmed reload logs only a reset and a view refresh, with no title or kind calls.
    EXPECT_EQ(frame.log, (std::vector<std::string>{"reset", "view:0"}));
}

TEST_F(DesktopLifecycleTest, ProtectedFileAsksUntilRightOrCancelled)
{
    const std::string path = dir.file("locked.lrx");
    writeNoteFile(path, "Secret", u"Pw");
    // Case changes and a trailing space are each refused, with one Stop message per wrong try,
    // before the right password opens the file.
    for (const char *wrong : {"pw", "PW", "Pw "})
        ui.passwords.push_back(entry(fromUtf8(wrong)));
    ui.passwords.push_back(entry(u"Pw"));
    EXPECT_TRUE(life.openIntoFrame(path));
    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), Text(kWrongPassword)), 3);
    EXPECT_EQ(ui.icons, std::vector<MessageIcon>(3, MessageIcon::Stop));
    EXPECT_EQ(test::outlineOf(document.root()), "Secret\n");
    // The opening dialog only asks for the existing password: the new-password fields are
    // disabled.
    EXPECT_FALSE(ui.passwordSetups.front().newFieldsEnabled);

    frame.log.clear();
    // An empty answer means the dialog was cancelled: the open fails and leaves the untitled Rich
    // document.
    ui.passwords.push_back(std::nullopt);
    EXPECT_FALSE(life.openIntoFrame(path));
    expectUntitledRich();
}

TEST_F(DesktopLifecycleTest, ReloadAsksAgainOnlyWhenThePasswordChangedOnDisk)
{
    const std::string path = dir.file("locked.lrx");
    writeNoteFile(path, "A", u"Pw");
    ui.passwords.push_back(entry(u"Pw"));
    ASSERT_TRUE(life.openIntoFrame(path));

    ui.okCancel.push_back(true);
    // The password remembered from opening still matches the file, so no dialog appears.
    life.reload(); // same password: no prompt
    EXPECT_EQ(test::outlineOf(document.root()), "A\n");

    // A password changed in memory only: the file still has the one given at opening.
    ui.passwords.push_back(entry(u"Pw", u"Mem", u"Mem"));
    life.setPassword();
    ui.okCancel.push_back(true);
    life.reload();
    // Reload restores the password on disk, dropping the one set only in memory, without a prompt.
    EXPECT_EQ(document.password(), u"Pw");
    // Saved with a new password: that one is on disk now, and the user chose it.
    ui.passwords.push_back(entry(u"Pw", u"Saved", u"Saved"));
    life.setPassword();
    life.save();
    ui.okCancel.push_back(true);
    life.reload();
    EXPECT_EQ(document.password(), u"Saved");
    EXPECT_EQ(ui.passwordSetups.size(), 3u); // the opening and the two Set Password dialogs

    // A different password on disk does require a prompt, and cancelling it ends in the untitled
    // document.
    writeNoteFile(path, "B", u"New");
    ui.okCancel.push_back(true);
    ui.passwords.push_back(std::nullopt);
    frame.log.clear();
    life.reload();
    expectUntitledRich();
    EXPECT_EQ(ui.passwordSetups.size(), 4u);
}

TEST_F(DesktopLifecycleTest, HandOffGoesOnAfterACancelledSaveCheck)
{
    const std::string path = dir.file("a.lrx");
    writeNoteFile(path, "A");
    addItem("Unsaved");
    ui.yesNo.push_back(true);
    ui.savePaths.push_back(std::nullopt);
    // Although the unsaved document's save dialog was cancelled, the hand-off still opens the
    // file, returns 1 and adds it to the recent list.
    EXPECT_EQ(life.copyDataOpen(path), 1);
    EXPECT_EQ(document.path(), path);
    EXPECT_TRUE(frame.logged("recent+:" + path));
}

TEST_F(DesktopLifecycleTest, EmptyNewPasswordRemovesTheProtectionAtTheNextSave)
{
    const std::string path = dir.file("locked.lrx");
    writeNoteFile(path, "A", u"Pw");
    ui.passwords.push_back(entry(u"Pw"));
    ASSERT_TRUE(life.openIntoFrame(path));

    ui.passwords.push_back(entry(u"Pw", u"", u""));
    life.setPassword();
    // An empty new password removes protection at once without marking the document modified;
    // closeDocument still writes the file, and the reread copy has no password.
    EXPECT_FALSE(document.hasPassword());
    EXPECT_FALSE(document.isModified());
    life.closeDocument();

    NoteDocument reread;
    ASSERT_TRUE(readDocument(path, reread));
    EXPECT_FALSE(reread.hasPassword());
}

TEST(PasswordPromptTest, RefusesWrongOldPasswordsAndMismatchesUntilCorrect)
{
    struct Case {
        const char *name;
        Text current;
        std::vector<std::optional<PasswordEntry>> rounds;
        std::vector<Text> messages;
        std::optional<Text> result;
    };
    // Each row lists the dialog rounds in order (nullopt means cancel), the messages expected
    // between them and the final result. A wrong old password is refused even when the new entries
    // match. In the last row all three entries cut to 15 characters, so the old one matches and
    // both new ones become equal.
    const Case cases[] = {
        {"new on unprotected", u"", {entry(u"", u"abc", u"abc")}, {}, u"abc"},
        {"mismatch then match", u"", {entry(u"", u"abc", u"abd"), entry(u"", u"x", u"x")}, {kMismatch}, u"x"},
        {"wrong old, then right",
         u"old",
         {entry(u"OLD", u"n", u"n"), entry(u"old", u"n", u"n")},
         {kWrongPassword},
         u"n"},
        {"wrong old blocks even matching new",
         u"old",
         {entry(u"", u"n", u"n"), std::nullopt},
         {kWrongPassword},
         std::nullopt},
        {"remove", u"old", {entry(u"old", u"", u"")}, {}, u""},
        {"cancel", u"old", {std::nullopt}, {}, std::nullopt},
        // The edits hold 15 characters: whatever lies beyond them is not part of the entry.
        {"entries cut to 15 characters",
         Text(15, u'p'),
         {entry(Text(15, u'p') + u"x", Text(15, u'n') + u"1", Text(15, u'n') + u"2")},
         {},
         Text(15, u'n')},
    };
    const LifecycleTexts desktop = LifecycleTexts::desktop();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ui.passwords.assign(c.rounds.begin(), c.rounds.end());
        EXPECT_EQ(PasswordPrompt(ui, desktop).change(c.current), c.result);
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_TRUE(ui.allAnswersUsed());
        ASSERT_FALSE(ui.passwordSetups.empty());
        const PasswordDialogSetup &setup = ui.passwordSetups.front();
        // The old-password field is enabled only when the document already has a password.
        EXPECT_EQ(setup.passwordEnabled, !c.current.empty());
        EXPECT_EQ(setup.mode, PasswordMode::Set);
        // A dialog that applies the rules itself, staying open, refuses the same rounds.
        ASSERT_TRUE(setup.refusal);
        std::vector<Text> refusals;
        // The refusal check is run on each non-cancel round and must give exactly the messages the
        // prompt showed.
        for (const std::optional<PasswordEntry> &round : c.rounds)
            if (round)
                if (std::optional<Text> refused = setup.refusal(*round))
                    refusals.push_back(*refused);
        EXPECT_EQ(refusals, c.messages);
    }
}

TEST(LifecycleTextsTest, HandheldStringTableAndPasswordMessages)
{
    struct Case {
        int number;
        std::optional<Text> text;
    };
    const Case cases[] = {
        {DeviceStrCaption, u"Lumarind"},
        {38, u"Unable to save file. Please make sure there is enough disk space."},
        {39, u"This file was created either prior to version 5.0 or by a newer version. These file formats "
             u"are not supported."},
        {40, u"Unable to load file. The file may be corrupted."},
        {47, u"This Lumarind file is protected with a password. Please enter a valid password."},
        {48, u"Enter a new password to protect this file. If this file already has a password, please enter "
             u"it to change."},
        {49, kWrongPassword},
        {50, kMismatch},
        {70, u"File '%s' does not exist."},
        {41, std::nullopt},
    };
    // Each listed number maps to its handheld text; 41 has no entry and gives nullopt.
    for (const Case &c : cases)
        EXPECT_EQ(deviceString(c.number), c.text) << c.number;

    // The desktop opens its dialog with the same two messages.
    ScriptedUi ui;
    ui.passwords = {std::nullopt, std::nullopt};
    const LifecycleTexts desktop = LifecycleTexts::desktop();
    PasswordPrompt prompt(ui, desktop);
    EXPECT_FALSE(prompt.verify(u"x"));
    EXPECT_EQ(prompt.change(u""), std::nullopt);
    ASSERT_EQ(ui.passwordSetups.size(), 2u);
    // verify shows text 47 and change shows text 48, the same texts the handheld table holds.
    EXPECT_EQ(ui.passwordSetups[0].message, deviceString(47));
    EXPECT_EQ(ui.passwordSetups[1].message, deviceString(48));
}

TEST_F(DesktopLifecycleTest, DropOpensOnlyTheFirstNoteFileWithTheExactExtension)
{
    const std::string good = dir.file("a.lrx");
    const std::string second = dir.file("b.lrx");
    const std::string capitals = dir.file("c.LRX");
    writeNoteFile(good, "A");
    writeNoteFile(second, "B");
    writeNoteFile(capitals, "C");
    struct Case {
        std::vector<std::string> files;
        bool opened;
    };
    // Only an absolute path ending exactly in ".lrx" opens: capitals, a bare name and an extra
    // ".bak" are refused, an empty list does nothing, and of two good files only the first opens.
    const Case cases[] = {
        {{capitals}, false}, {{"a.lrx"}, false},     {{second + ".bak"}, false},
        {{}, false},         {{good, second}, true},
    };
    for (const Case &c : cases) {
        frame.log.clear();
        EXPECT_EQ(life.dropOpen(c.files), c.opened);
        // The frame log stays empty exactly when nothing was opened.
        EXPECT_EQ(frame.log.empty(), !c.opened);
    }
    EXPECT_EQ(document.path(), good);
    EXPECT_TRUE(frame.logged("recent+:" + good));
    EXPECT_FALSE(frame.logged("recent+:" + second));
}

TEST_F(DesktopLifecycleTest, NewChoosesNameAndKindAndWritesNothingYet)
{
    const std::string path = dir.file("new.lrx");
    ui.savePaths.push_back(path);
    ui.noteKinds.push_back(NoteKind::Plain);
    life.newDocumentCommand();
    // The note-type dialog was preset to Plain, and the chosen path is adopted although no file is
    // written yet.
    EXPECT_EQ(ui.noteKindPresets, std::vector<NoteKind>{NoteKind::Plain});
    EXPECT_EQ(document.path(), path);
    EXPECT_EQ(document.noteKind(), NoteKind::Plain);
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(frame.log,
              (std::vector<std::string>{"reset", "recent+:" + path, "title:new.lrx - Desktop Lumarind",
                                        "reload:on", "kind:plain", "view:0", "focus"}));

    // Cancelling the note type stops before anything changes.
    frame.log.clear();
    ui.savePaths.push_back(dir.file("other.lrx"));
    // Cancelling the note type after a path was chosen changes neither the path nor the frame.
    ui.noteKinds.push_back(std::nullopt);
    life.newDocumentCommand();
    EXPECT_EQ(document.path(), path);
    EXPECT_TRUE(frame.log.empty());
}

TEST_F(DesktopLifecycleTest, RecentFileThatVanishedIsDroppedAndAnOpenedOneIsStored)
{
    const std::string path = dir.file("a.lrx");
    writeNoteFile(path, "A");
    EXPECT_EQ(life.openRecentFile(dir.file("gone.lrx")), RecentOpenResult::Missing);
    // A vanished recent file is removed from the list silently, without any message.
    EXPECT_TRUE(frame.logged("recent-:" + dir.file("gone.lrx")));
    EXPECT_TRUE(ui.messages.empty());

    EXPECT_EQ(life.openRecentFile(path), RecentOpenResult::Opened);
    EXPECT_TRUE(frame.logged("recent+:" + path));
    // A successful open adds the file and stores the recent list.
    EXPECT_TRUE(frame.logged("recent:store"));
}

class DeviceLifecycleTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(ui.allAnswersUsed()); }

    test::TempDir dir;
    NoteDocument document;
    ScriptedUi ui;
    ScriptedScreens screens;
    DeviceSettings settings;
    MemorySettingsStore store;
    // life is declared last so the members it is given already exist.
    DeviceLifecycle life{document, ui, screens, settings, store};
};

TEST_F(DeviceLifecycleTest, DefFileReopensUntilClosedWithOk)
{
    const std::string path = dir.file("a.lrx");
    writeNoteFile(path, "A");
    ASSERT_TRUE(life.startUp(path)); // a command line becomes DefFile
    EXPECT_EQ(settings.defFile, path);
    EXPECT_EQ(screens.log, std::vector<std::string>{"show"});

    // The item is added without marking the document modified, yet quit still writes it, as the
    // disk check shows.
    document.root().insertChild(std::make_unique<NoteItem>(u"B"));
    EXPECT_TRUE(life.quit());
    EXPECT_EQ(store.readString("", "DefFile"), fromUtf8(path));
    EXPECT_EQ(diskOutline(path), "A\nB\n");

    DeviceSettings next;
    // The second lifecycle reads its settings from the same store, so startUp with no path reopens
    // the stored DefFile.
    next.load(store);
    NoteDocument nextDocument;
    ScriptedScreens nextScreens;
    DeviceLifecycle second(nextDocument, ui, nextScreens, next, store);
    ASSERT_TRUE(second.startUp(""));
    EXPECT_TRUE(second.closeWithOk());
    EXPECT_FALSE(second.isOpen());
    // Closing with OK logs the close and a list showing the file, and clears DefFile in the store.
    EXPECT_EQ(nextScreens.log, (std::vector<std::string>{"show", "close", "list:" + path}));
    EXPECT_EQ(store.readString("", "DefFile"), u"");
    EXPECT_TRUE(nextDocument.isUntitled());
}

TEST_F(DeviceLifecycleTest, RefusedSettingsWriteIsTold)
{
    const std::string path = dir.file("a.lrx");
    writeNoteFile(path, "A");
    ASSERT_TRUE(life.startUp(path));
    store.setReadOnly(true);
    // A store that refuses writes does not stop quit; the user is told the settings were not
    // saved.
    EXPECT_TRUE(life.quit());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), fromUtf8(settingstexts::kSettingsNotSaved));
}

TEST_F(DeviceLifecycleTest, FailedOpensLeaveTheListShown)
{
    settings.defFile = dir.file("gone.lrx");
    EXPECT_FALSE(life.startUp(""));
    EXPECT_EQ(ui.messages.back(), u"File '" + fromUtf8(settings.defFile) + u"' does not exist.");

    const std::string locked = dir.file("locked.lrx");
    writeNoteFile(locked, "A", u"Pw");
    ui.passwords.push_back(entry(u"x"));
    ui.passwords.push_back(std::nullopt);
    EXPECT_FALSE(life.open(locked));
    EXPECT_EQ(ui.messages.back(), kWrongPassword);
    EXPECT_EQ(ui.passwordSetups.front().message, *deviceString(DeviceStrPasswordVerify));
    // The failed password open leaves only "sip:down" in the screen log, without showing a
    // document screen.
    EXPECT_EQ(screens.log, std::vector<std::string>{"sip:down"});
    EXPECT_FALSE(life.isOpen());
    EXPECT_EQ(document.itemCount(), 0u);
}

TEST_F(DeviceLifecycleTest, SaveUsesTheSelectionAndReportsFailureInTheHandheldWords)
{
    const std::string path = dir.file("a.lrx");
    writeNoteFile(path, "A\nB");
    ASSERT_TRUE(life.open(path));
    screens.selection = document.root().childAt(1);
    EXPECT_TRUE(life.save());
    // save stores the selection's edits and records it as the current item.
    EXPECT_EQ(screens.log.back(), "store:B");
    EXPECT_EQ(document.currentItem(), document.root().childAt(1));

    ui.savePaths.push_back(dir.file("missing/b.lrx"));
    life.saveAs();
    // Save As failures use the handheld wording followed by the system's reason; the path is kept.
    EXPECT_EQ(ui.messages.back(), withReason(*deviceString(DeviceStrSaveFailed), ENOENT));
    EXPECT_EQ(document.path(), path);
}

TEST_F(DeviceLifecycleTest, DocumentThatCannotBeSavedStaysOpen)
{
    const std::string path = dir.file("a.lrx");
    const std::string other = dir.file("b.lrx");
    writeNoteFile(path, "A");
    writeNoteFile(other, "B");
    settings.defFile = path;
    ASSERT_TRUE(life.startUp(""));
    document.root().insertChild(std::make_unique<NoteItem>(u"Unsaved"));
    // The file's place has become a folder, so no write can replace it.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);

    // Each of the four calls must save first, fails with the same message and icon, and leaves the
    // document, its path and DefFile as they were.
    EXPECT_FALSE(life.handOff(other));
    EXPECT_FALSE(life.open(other));
    EXPECT_FALSE(life.closeWithOk());
    EXPECT_FALSE(life.quit());
    EXPECT_EQ(ui.messages, std::vector<Text>(4, withReason(*deviceString(DeviceStrSaveFailed), EISDIR)));
    EXPECT_EQ(ui.icons, std::vector<MessageIcon>(4, MessageIcon::Stop));
    EXPECT_TRUE(life.isOpen());
    EXPECT_EQ(test::outlineOf(document.root()), "A\nUnsaved\n");
    EXPECT_EQ(document.path(), path);
    EXPECT_EQ(settings.defFile, path);
    EXPECT_EQ(screens.log, std::vector<std::string>{"show"});
}

// A document built in place (a text file imported as a new one) opens the screen; a build
// that fails leaves an empty closed document; an open document that cannot be saved is kept
// and nothing is built.
TEST_F(DeviceLifecycleTest, BuiltDocumentOpensOnlyWhenTheBuildSucceeds)
{
    const std::string path = dir.file("a.lrx");
    writeNoteFile(path, "A");
    int builds = 0;
    const auto build = [&](bool ok) {
        // ok is captured by value so each built closure keeps its own result; builds and document
        // are shared by reference.
        return [&, ok] {
            ++builds;
            document.newDocument(dir.file("built.lrx"), NoteKind::Plain);
            document.root().insertChild(std::make_unique<NoteItem>(u"Built"));
            return ok;
        };
    };
    // A failed build leaves the lifecycle closed with an empty untitled document.
    EXPECT_FALSE(life.openBuilt(build(false)));
    EXPECT_FALSE(life.isOpen());
    EXPECT_TRUE(document.isUntitled());
    EXPECT_EQ(document.itemCount(), 0u);

    EXPECT_TRUE(life.openBuilt(build(true)));
    EXPECT_TRUE(life.isOpen());
    EXPECT_EQ(test::outlineOf(document.root()), "Built\n");
    EXPECT_EQ(screens.log, std::vector<std::string>{"show"});

    // Its place becomes a folder: the built document cannot be saved and stays.
    std::filesystem::create_directory(dir.file("built.lrx"));
    // The open built document cannot be saved to a folder, so the build does not run again (builds
    // stays 2) and one message is shown.
    EXPECT_FALSE(life.openBuilt(build(true)));
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(life.isOpen());
    EXPECT_EQ(document.path(), dir.file("built.lrx"));
    EXPECT_EQ(ui.messages.size(), 1u);
}

// Convert Notes saves first, then closes to the list: a converted document is saved again,
// a failed one is dropped so the file keeps the first save; a document that cannot be saved
// before is neither converted nor closed.
TEST_F(DeviceLifecycleTest, ConvertNotesClosesToTheListWithTheFileAsTheOutcomeLeavesIt)
{
    struct Case {
        const char *name;
        bool converts;
        bool blockSave;
        DeviceLifecycle::ConversionRun run;
        const char *onDisk;
    };
    const Case cases[] = {
        {"converted", true, false, DeviceLifecycle::ConversionRun::Converted, "A\nAdded\nConverted\n"},
        {"failed", false, false, DeviceLifecycle::ConversionRun::Failed, "A\nAdded\n"},
        {"not saved", true, true, DeviceLifecycle::ConversionRun::NotSaved, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".lrx");
        writeNoteFile(path, "A");
        settings.defFile = path;
        ASSERT_TRUE(life.open(path));
        screens.log.clear();
        document.root().insertChild(std::make_unique<NoteItem>(u"Added"));
        if (c.blockSave) {
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
        }
        bool ran = false;
        const auto run = life.convertNotes([&] {
            ran = true;
            document.root().insertChild(std::make_unique<NoteItem>(u"Converted"));
            return c.converts;
        });
        // In the blocked case the conversion never runs and the document stays open; otherwise the
        // lifecycle closes to the list and clears DefFile.
        EXPECT_EQ(run, c.run);
        if (c.blockSave) {
            EXPECT_FALSE(ran);
            EXPECT_TRUE(life.isOpen());
            EXPECT_EQ(test::outlineOf(document.root()), "A\nAdded\n");
            EXPECT_EQ(ui.messages.size(), 1u);
            ui.messages.clear();
            // Removing the folder lets closeWithOk save and close, so the next case starts with
            // nothing open.
            std::filesystem::remove(path);
            ASSERT_TRUE(life.closeWithOk());
            continue;
        }
        EXPECT_FALSE(life.isOpen());
        EXPECT_TRUE(document.isUntitled());
        EXPECT_EQ(diskOutline(path), c.onDisk);
        EXPECT_EQ(screens.log, (std::vector<std::string>{"close", "list:" + path}));
        EXPECT_EQ(settings.defFile, "");
    }
}

TEST_F(DeviceLifecycleTest, HandOffSavesTheOpenDocumentFirst)
{
    const std::string first = dir.file("a.lrx");
    const std::string second = dir.file("b.lrx");
    writeNoteFile(first, "A");
    writeNoteFile(second, "B");
    ASSERT_TRUE(life.open(first));
    document.root().insertChild(std::make_unique<NoteItem>(u"Added"));
    // The hand-off writes the open document before opening the other, and the screens close before
    // they show again.
    EXPECT_TRUE(life.handOff(second));
    EXPECT_EQ(diskOutline(first), "A\nAdded\n");
    EXPECT_EQ(test::outlineOf(document.root()), "B\n");
    EXPECT_EQ(screens.log, (std::vector<std::string>{"show", "close", "show"}));

    // Opening from the list while a document is open goes the same way: never two screens.
    document.root().insertChild(std::make_unique<NoteItem>(u"More"));
    // Opening from the list saves "More" into the second file first and again logs a close before
    // the next show.
    EXPECT_TRUE(life.open(first));
    EXPECT_EQ(diskOutline(second), "B\nMore\n");
    EXPECT_EQ(screens.log, (std::vector<std::string>{"show", "close", "show", "close", "show"}));
}

TEST_F(DeviceLifecycleTest, NewPresetsRichText)
{
    ui.savePaths.push_back(dir.file("n.lrx"));
    ui.noteKinds.push_back(NoteKind::Rich);
    life.newDocument();
    EXPECT_EQ(ui.noteKindPresets, std::vector<NoteKind>{NoteKind::Rich});
    EXPECT_TRUE(life.isOpen());
    // A new handheld document opens with the root as current item and a default root name.
    EXPECT_EQ(document.currentItem(), &document.root());
    EXPECT_EQ(document.root().name(), u"Note Tree");
}

} // namespace
} // namespace lumarind
