#include "core/platform/filesystem.h"
#include "tests/support/testsupport.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    first.close();
    EXPECT_TRUE(second.open(path));
    EXPECT_EQ(*second.readAll(), "data");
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
