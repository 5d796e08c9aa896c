#include "core/platform/filesystem.h"
#include "tests/support/testsupport.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace lumarind;
using lumarind::test::TempDir;

TEST(FileSystem, LastWriteTimeSeesChangesWithinOneSecond)
{
    TempDir dir;
    const std::string path = dir.file("a.lrx");
    test::writeFileBytes(path, "one");
    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 100}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    auto first = lastWriteTime(path);
    times[1].tv_nsec = 200;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    auto second = lastWriteTime(path);
    ASSERT_TRUE(first && second);
    EXPECT_LT(*first, *second);
    EXPECT_FALSE(lastWriteTime(dir.file("missing")));
}

TEST(FileSystem, SaveFileReplacesAtomicallyAndKeepsPermissions)
{
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    test::writeFileBytes(path, "old content");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    {
        SaveFile file(path);
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.write("new "));
        EXPECT_TRUE(file.write(std::string(3 << 20, 'x')));  // larger than the buffer
        EXPECT_EQ(test::readFileBytes(path), "old content"); // untouched until commit
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(test::readFileBytes(path).substr(0, 5), "new x");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Through a symbolic link the file it points to gets the content; the link stays.
    const std::string link = dir.file("link.lrx");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    SaveFile viaLink(link);
    ASSERT_TRUE(viaLink.open());
    EXPECT_TRUE(viaLink.write("linked"));
    EXPECT_TRUE(viaLink.commit());
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(test::readFileBytes(path), "linked");
}

TEST(FileSystem, SaveFileFailuresLeaveTheTargetAlone)
{
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    test::writeFileBytes(path, "old");
    {
        SaveFile abandoned(path); // never committed: rolled back
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("half"));
    }
    EXPECT_EQ(test::readFileBytes(path), "old");
    SaveFile nowhere(dir.file("no-such-folder/x.lrx"));
    const Status<FileError> opened = nowhere.open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), FileError::NotFound);
    EXPECT_FALSE(nowhere.commit());
}

size_t entriesIn(const std::string &folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Runs a save in a child process with faults simulated there, optionally under a file size
// limit (a full disk) from the moment the temporary file is written; true when the child's
// commit succeeded.
bool commitInChild(const std::string &path, const std::string &content, SimulatedFileFaults faults,
                   std::optional<rlim_t> sizeLimit = std::nullopt)
{
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        simulatedFileFaults() = faults;
        SaveFile file(path);
        if (!file.open() || !file.write(content))
            _exit(2);
        if (sizeLimit) {
            const rlimit limit{*sizeLimit, *sizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        _exit(file.commit() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileSystem, AKilledSaveLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    test::writeFileBytes(path, "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveFile file(path);
        if (file.open() && file.write(std::string(3 << 20, 'x'))) [[maybe_unused]]
            const ssize_t told = ::write(ready[1], "!", 1);
        pause();
        _exit(0);
    }
    char mark = 0;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(test::readFileBytes(path), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// Where renaming cannot replace the target (a file mounted on its own), the new bytes are
// written into it; a full disk or a failing write leaves the old bytes.
TEST(FileSystem, SavingInPlaceKeepsTheOldBytesOnFailure)
{
    auto inPlace = [](std::optional<uint64_t> failsAt) {
        SimulatedFileFaults faults;
        faults.renameFails = true;
        faults.inPlaceFailsAt = failsAt;
        return faults;
    };
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    const std::string old(50000, 'o');
    const std::string bigger(2 << 20, 'n'); // written straight to the temporary file
    struct Case {
        const char *what;
        std::optional<uint64_t> failsAt;
        std::optional<rlim_t> sizeLimit;
    } cases[] = {
        {"disk full", std::nullopt, 1 << 20},
        {"write fails half way", 70000, std::nullopt},
    };
    for (const Case &c : cases) {
        test::writeFileBytes(path, old);
        EXPECT_FALSE(commitInChild(path, bigger, inPlace(c.failsAt), c.sizeLimit)) << c.what;
        EXPECT_EQ(test::readFileBytes(path), old) << c.what;
        EXPECT_EQ(entriesIn(dir.path()), 1u) << c.what;
    }
    struct stat before {
    }, after{};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_TRUE(commitInChild(path, "short", inPlace(std::nullopt)));
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(test::readFileBytes(path), "short");
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(FileSystem, SavingKeepsLinksOwnerAndGroup)
{
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    auto save = [](const std::string &target, std::string_view content) {
        SaveFile file(target);
        return file.open() && file.write(content) && file.commit();
    };

    // A second hard link sees the new content too.
    test::writeFileBytes(path, "old");
    const std::string other = dir.file("other-name.lrx");
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    ASSERT_TRUE(save(path, "new"));
    EXPECT_EQ(test::readFileBytes(other), "new");
    EXPECT_EQ(entriesIn(dir.path()), 2u);
    // Also when the name is too long to be repeated whole in the name of the backup.
    const std::string longName = dir.file(std::string(250, 'n') + ".lrx");
    ASSERT_EQ(link(path.c_str(), longName.c_str()), 0);
    ASSERT_TRUE(save(longName, "newer"));
    EXPECT_EQ(test::readFileBytes(other), "newer");
    EXPECT_EQ(entriesIn(dir.path()), 3u);
    ASSERT_EQ(unlink(longName.c_str()), 0);
    ASSERT_EQ(unlink(other.c_str()), 0);

    // A symbolic link to a file that does not exist yet creates that file and stays a link.
    const std::string link = dir.file("link.lrx");
    ASSERT_EQ(symlink("later.lrx", link.c_str()), 0);
    ASSERT_TRUE(save(link, "through"));
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(test::readFileBytes(dir.file("later.lrx")), "through");

    // Another user's file keeps its owner and group when the saver may keep them.
    uid_t owner = geteuid();
    gid_t group = getegid();
    if (geteuid() == 0) {
        owner = 4321;
        group = 4321;
    } else {
        gid_t groups[64];
        const int n = getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != getegid())
                group = groups[i];
    }
    if (owner == geteuid() && group == getegid())
        GTEST_SKIP() << "no other owner or group to keep";
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);
    ASSERT_TRUE(save(path, "again"));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
}

TEST(FileSystem, ExclusiveOpenRefusesASecondHolder)
{
    TempDir dir;
    const std::string path = dir.file("a.lrx");
    test::writeFileBytes(path, "data");
    ExclusiveFile first, second;
    EXPECT_TRUE(first.open(path));
    EXPECT_EQ(test::errorOf(second.open(path)), FileError::Locked);
    EXPECT_EQ(test::errorOf(second.open(path, FileLock::Shared)), FileError::Locked);
    first.close();
    EXPECT_TRUE(second.open(path));
    EXPECT_EQ(*second.readAll(), "data");
    second.close();

    // Readers share the file; a writer waits until the last of them is done.
    ExclusiveFile readers[3];
    for (ExclusiveFile &reader : readers)
        EXPECT_TRUE(reader.open(path, FileLock::Shared));
    ExclusiveFile writer;
    EXPECT_EQ(test::errorOf(writer.open(path)), FileError::Locked);
    readers[0].close();
    readers[1].close();
    EXPECT_EQ(test::errorOf(writer.open(path)), FileError::Locked);
    readers[2].close();
    EXPECT_TRUE(writer.open(path));
    ExclusiveFile missing;
    EXPECT_EQ(test::errorOf(missing.open(dir.file("none"))), FileError::NotFound);
    EXPECT_EQ(test::errorOf(missing.open(dir.path())), FileError::Failed); // a folder is not a note file
}

TEST(FileSystem, ReadingWholeFilesSaysWhyItFailed)
{
    // An endless device stops at the limit.
    EXPECT_EQ(test::errorOf(readWholeFile("/dev/zero", 1 << 20)), FileError::Failed);
    EXPECT_EQ(*readWholeFile("/dev/null"), "");
    test::TempDir dir;
    EXPECT_EQ(test::errorOf(readWholeFile(dir.file("none"))), FileError::NotFound);
    EXPECT_EQ(test::errorOf(readWholeFile(dir.path())), FileError::Failed); // a folder
}

// Saving to a device writes into it; a failed write shows as a failed save and the device
// is not left open.
TEST(FileSystem, SavingToAFullDeviceFailsAndClosesIt)
{
    const auto openCount = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openCount();
    {
        SaveFile file("/dev/full");
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.write(std::string_view("buffered")));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(openCount(), before);
}

TEST(FileSystem, PathParts)
{
    EXPECT_EQ(directoryOf("/a/b/c.lrx"), "/a/b");
    EXPECT_EQ(directoryOf("c.lrx"), ".");
    EXPECT_EQ(directoryOf("/c.lrx"), "/");
    EXPECT_EQ(fileNameOf("/a/b/c.lrx"), "c.lrx");
    EXPECT_EQ(absolutePath("/x"), "/x");
    EXPECT_EQ(absolutePath("x.lrx").back(), 'x');
    EXPECT_EQ(absolutePath("x.lrx")[0], '/');
}

namespace {

Status<FileError> saveBytes(const std::string &target, std::string_view content)
{
    SaveFile file(target);
    if (Status<FileError> opened = file.open(); !opened)
        return opened;
    if (Status<FileError> written = file.write(content); !written)
        return written;
    if (Result<FileStamp, FileError> committed = file.commit(); !committed)
        return Failure(committed.error());
    return {};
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

} // namespace

// A file without any write permission is not replaced, even by root (as "copy over the target"
// refuses it), and neither is one the process may not write; the refusal says so.
TEST(FileSystem, ReadOnlyFilesAreNotReplaced)
{
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    for (mode_t mode : {0444, 0400, 0000}) {
        test::writeFileBytes(path, "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        const Status<FileError> saved = saveBytes(path, "new");
        ASSERT_FALSE(saved) << std::oct << mode;
        EXPECT_EQ(saved.error(), FileError::ReadOnly);
        EXPECT_EQ(saved.error().code, EACCES);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(test::readFileBytes(path), "old");
        EXPECT_EQ(entriesIn(dir.path()), 1u);
    }
    // Any write bit lets the owner's program save, as before.
    ASSERT_EQ(chmod(path.c_str(), 0244), 0);
    EXPECT_TRUE(saveBytes(path, "new"));
}

// Saving by rename makes a new file: its attributes, an access control list among them, are
// copied over from the old one. (The temporary folder is on a disk file system; tmpfs keeps no
// user attributes.)
TEST(FileSystem, SavingKeepsExtendedAttributes)
{
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    test::writeFileBytes(path, "old");
    if (setxattr(path.c_str(), "user.origin", "desk", 4, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes: " << reasonText(errno);
    // An access list: owner rw, user 4242 r, group r, mask r, others none (the kernel's
    // version 2 layout: a header, then tag, permissions and id per entry, sorted by tag).
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const uint32_t version = 2;
    constexpr uint32_t kNoId = 0xFFFFFFFF; // the entries of the owner, the group, the mask and others
    const Entry entries[] = {
        {0x01, 6, kNoId}, {0x02, 4, 4242}, {0x04, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}};
    std::string acl(reinterpret_cast<const char *>(&version), sizeof version);
    for (const Entry &e : entries)
        acl.append(reinterpret_cast<const char *>(&e), sizeof e);
    const bool withAcl = setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;

    ASSERT_TRUE(saveBytes(path, "new"));
    EXPECT_EQ(test::readFileBytes(path), "new");
    char value[64] = {};
    ASSERT_EQ(getxattr(path.c_str(), "user.origin", value, sizeof value), 4);
    EXPECT_EQ(std::string(value, 4), "desk");
    if (!withAcl)
        GTEST_SKIP() << "no access control lists on this file system";
    std::string kept(256, '\0');
    const ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", kept.data(), kept.size());
    ASSERT_GT(n, 0);
    kept.resize(static_cast<size_t>(n));
    EXPECT_EQ(kept, acl);
}

// The operating system's reason travels with a failed save, so that a full disk and a folder
// the user may not write give different messages.
TEST(FileSystem, FailedSavesSayWhy)
{
    TempDir dir;
    const std::string content(256 * 1024, 'x');
    if (geteuid() != 0) {
        const std::string folder = dir.file("locked");
        std::filesystem::create_directory(folder);
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        const Status<FileError> saved = saveBytes(folder + "/note.lrx", content);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), FileError::ReadOnly);
        EXPECT_EQ(saved.error().code, EACCES);
        GTEST_SKIP() << "the full file system needs root to mount a small tmpfs";
    }
    // Root writes into any folder: a read-only mount stands in for the folder it may not write.
    SmallFileSystem full(dir.file("full"), "size=64k");
    SmallFileSystem readOnly(dir.file("readonly"), "ro,size=64k");
    ASSERT_TRUE(full.mounted() && readOnly.mounted());
    const Status<FileError> noSpace = saveBytes(dir.file("full/note.lrx"), content);
    const Status<FileError> notWritable = saveBytes(dir.file("readonly/note.lrx"), content);
    ASSERT_FALSE(noSpace);
    ASSERT_FALSE(notWritable);
    EXPECT_EQ(noSpace.error().code, ENOSPC);
    EXPECT_EQ(notWritable.error(), FileError::ReadOnly);
    EXPECT_EQ(notWritable.error().code, EROFS);
    EXPECT_NE(reasonText(noSpace.error().code), reasonText(notWritable.error().code));
    EXPECT_EQ(entriesIn(dir.file("full")), 0u);
}

// A save writing in place that dies on the way leaves the journal, and the next open of the
// file puts the old bytes back and removes it: no torn file, nothing left behind.
TEST(FileSystem, AnInPlaceSaveCutOffIsRolledBackOnTheNextOpen)
{
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    std::string old(3 << 20, 'o');
    for (size_t i = 0; i < old.size(); i += 4096)
        old[i] = char('a' + i / 4096 % 26); // no two blocks alike
    const std::string fresh(4 << 20, 'n');
    struct Case {
        const char *what;
        bool hardLinked; // else a rename that fails as on a mount point
        uint64_t diesAt;
    } cases[] = {
        {"mount point, before the first byte", false, 0},
        {"mount point, half way", false, 2 << 20},
        {"hard link, half way", true, 1 << 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFileBytes(path, old);
        const std::string other = dir.file("other-name.lrx");
        if (c.hardLinked) {
            ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        }
        SimulatedFileFaults faults;
        faults.renameFails = !c.hardLinked;
        faults.inPlaceDiesAt = c.diesAt;
        EXPECT_FALSE(commitInChild(path, fresh, faults));
        EXPECT_TRUE(fileExists(journalPathFor(path))) << "the journal stays for the next open";

        ExclusiveFile reopened;
        ASSERT_TRUE(reopened.open(path, FileLock::Shared));
        EXPECT_TRUE(*reopened.readAll() == old);
        EXPECT_FALSE(fileExists(journalPathFor(path)));
        EXPECT_EQ(entriesIn(dir.path()), c.hardLinked ? 2u : 1u);
        if (c.hardLinked) {
            ASSERT_EQ(unlink(other.c_str()), 0);
        }
    }

    // A save finishes the journal of one cut off before it, then writes.
    test::writeFileBytes(path, old);
    SimulatedFileFaults dies;
    dies.renameFails = true;
    dies.inPlaceDiesAt = 1 << 20;
    EXPECT_FALSE(commitInChild(path, fresh, dies));
    SimulatedFileFaults inPlace;
    inPlace.renameFails = true;
    EXPECT_TRUE(commitInChild(path, "short", inPlace));
    EXPECT_EQ(test::readFileBytes(path), "short");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A journal that another process still holds belongs to a save in progress: readers wait for
// it. One cut off before it was complete, or one left by another file, is only removed.
TEST(FileSystem, JournalsOfRunningOrUnfinishedSavesAreLeftToTheirState)
{
    TempDir dir;
    const std::string path = dir.file("note.lrx");
    test::writeFileBytes(path, "current");
    const std::string journal = journalPathFor(path);

    test::writeFileBytes(journal, "LRXJRNL1 cut off");
    const int held = ::open(journal.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
    ExclusiveFile reader;
    EXPECT_EQ(test::errorOf(reader.open(path, FileLock::Shared)), FileError::Locked);
    EXPECT_EQ(test::errorOf(saveBytes(path, "new")), FileError::Locked);
    ::close(held);

    EXPECT_TRUE(reader.open(path, FileLock::Shared));
    EXPECT_EQ(*reader.readAll(), "current");
    EXPECT_EQ(entriesIn(dir.path()), 1u);

    // A complete journal of a file that has since been replaced is stale.
    const std::string other = dir.file("other.lrx");
    test::writeFileBytes(other, "older");
    SimulatedFileFaults dies;
    dies.renameFails = true;
    dies.inPlaceDiesAt = 0;
    EXPECT_FALSE(commitInChild(other, "newer", dies));
    ASSERT_TRUE(fileExists(journalPathFor(other)));
    test::writeFileBytes(other + ".replacement", "replacement");
    ASSERT_EQ(rename((other + ".replacement").c_str(), other.c_str()), 0);
    EXPECT_TRUE(finishInterruptedSave(other));
    EXPECT_EQ(test::readFileBytes(other), "replacement");
    EXPECT_FALSE(fileExists(journalPathFor(other)));
}

// Killed at any moment, a save through a bind-mounted file leaves the old or the new file,
// whole, once the file is opened again, and nothing beside it.
TEST(FileSystem, SavesThroughABindMountSurviveKills)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to bind-mount a file";
    TempDir dir;
    const std::string source = dir.file("source.lrx");
    const std::string path = dir.file("mounted.lrx");
    const std::string old(2 << 20, 'o');
    const std::string fresh(3 << 20, 'n');
    test::writeFileBytes(source, old);
    test::writeFileBytes(path, "");
    ASSERT_EQ(::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr), 0);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{path};

    EXPECT_TRUE(saveBytes(path, fresh));
    EXPECT_TRUE(test::readFileBytes(source) == fresh);
    EXPECT_EQ(entriesIn(dir.path()), 2u);
    EXPECT_TRUE(saveBytes(path, old));

    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                if (!saveBytes(path, round % 2 ? fresh : old))
                    _exit(1);
        }
        usleep(1000 + random() % 40000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ExclusiveFile reopened;
        ASSERT_TRUE(reopened.open(path, FileLock::Shared));
        const std::string content = *reopened.readAll();
        EXPECT_TRUE(content == old || content == fresh) << "round " << round;
        EXPECT_EQ(entriesIn(dir.path()), 2u) << "round " << round;
    }
}
