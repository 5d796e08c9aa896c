#include "core/platform/filesystem.h"
#include "tests/support/testsupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        abandoned.write("half");
    }
    EXPECT_EQ(test::readFileBytes(path), "old");
    SaveFile nowhere(dir.file("no-such-folder/x.lrx"));
    EXPECT_FALSE(nowhere.open());
    EXPECT_FALSE(nowhere.commit());
}

TEST(FileSystem, ExclusiveOpenRefusesASecondHolder)
{
    TempDir dir;
    const std::string path = dir.file("a.lrx");
    test::writeFileBytes(path, "data");
    ExclusiveFile first, second;
    EXPECT_EQ(first.open(path), OpenStatus::Opened);
    EXPECT_EQ(second.open(path), OpenStatus::Locked);
    first.close();
    EXPECT_EQ(second.open(path), OpenStatus::Opened);
    EXPECT_EQ(second.map().bytes(), "data");
    ExclusiveFile missing;
    EXPECT_EQ(missing.open(dir.file("none")), OpenStatus::NotFound);
    EXPECT_EQ(missing.open(dir.path()), OpenStatus::Failed); // a folder is not a note file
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
