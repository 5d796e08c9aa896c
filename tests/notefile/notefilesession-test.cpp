#include "core/notefile/notefilesession.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using test::TempDir;

// A session that has loaded a file holding item "A".
class NoteFileSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NoteDocument sample;
        test::buildOutline(sample, "A");
        ASSERT_TRUE(writeDocument(sample, path));
        ASSERT_TRUE(session.load(path, doc));
    }

    TempDir dir;
    const std::string path = dir.file("a.lrx");
    NoteDocument doc;
    NoteFileSession session;
};

TEST_F(NoteFileSessionTest, HoldsTheFileFromReadToSave)
{
    // Another session waits, then gives up and says the file is in use.
    NoteDocument other;
    NoteFileSession second;
    EXPECT_EQ(test::errorOf(second.load(path, other, std::chrono::milliseconds(50))), ReadError::Failed);
    EXPECT_TRUE(second.inUse());

    test::buildOutline(doc, "B");
    EXPECT_TRUE(session.save(doc));
    EXPECT_TRUE(session.save(doc)); // its own save is no change
    session.end();
    ASSERT_TRUE(second.load(path, other));
    EXPECT_EQ(test::outlineOf(other.root()), "A\nB\n");
    EXPECT_FALSE(second.inUse());
}

TEST_F(NoteFileSessionTest, AChangeByAProgramThatIgnoresTheLockIsNotOverwritten)
{
    const std::string theirs = "other program's bytes";
    test::writeFileBytes(path, theirs);
    test::buildOutline(doc, "B");
    EXPECT_EQ(test::errorOf(session.save(doc)), FileError::Changed);
    EXPECT_EQ(test::readFileBytes(path), theirs);
}

TEST_F(NoteFileSessionTest, ReadersShareTheFileAndAChangeWaitsForThem)
{
    session.end();
    constexpr std::chrono::milliseconds kNoWait{0};
    NoteFileSession readers[4] = {NoteFileSession(FileLock::Shared), NoteFileSession(FileLock::Shared),
                                  NoteFileSession(FileLock::Shared), NoteFileSession(FileLock::Shared)};
    NoteDocument read[4];
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(readers[i].load(path, read[i], kNoWait)) << i;
        EXPECT_EQ(test::outlineOf(read[i].root()), "A\n");
    }
    NoteFileSession changer;
    NoteDocument changed;
    EXPECT_FALSE(changer.load(path, changed, kNoWait));
    EXPECT_TRUE(changer.inUse());
    for (NoteFileSession &reader : readers)
        reader.end();
    EXPECT_TRUE(changer.load(path, changed, kNoWait));
}

// The save of a program that does not keep the file locked between reading and saving: held
// for the whole save, and replacing only the state the program expects.
TEST_F(NoteFileSessionTest, SaveIfUnchangedReplacesOnlyTheStateExpected)
{
    session.end();
    const std::optional<FileStamp> seen = FileStamp::of(path);
    NoteDocument mine;
    test::buildOutline(mine, "Mine");

    // Another program's change after the look is not overwritten.
    NoteDocument theirs;
    test::buildOutline(theirs, "Theirs");
    ASSERT_TRUE(writeDocument(theirs, path));
    const std::string changed = test::readFileBytes(path);
    EXPECT_EQ(test::errorOf(saveIfUnchanged(mine, path, seen)), FileError::Changed);
    EXPECT_EQ(test::readFileBytes(path), changed);

    // A Lumarind process holding the file keeps it for the whole wait.
    NoteFileSession holder;
    NoteDocument held;
    ASSERT_TRUE(holder.load(path, held));
    EXPECT_EQ(test::errorOf(saveIfUnchanged(mine, path, FileStamp::of(path), std::chrono::milliseconds(50))),
              FileError::Locked);
    holder.end();

    // The stamp given back is the file as written, for the next save to expect.
    const WriteResult written = saveIfUnchanged(mine, path, FileStamp::of(path));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, FileStamp::of(path));
    ASSERT_TRUE(saveIfUnchanged(mine, path, *written));

    // A file expected to be missing is written only while it is.
    const std::string fresh = dir.file("fresh.lrx");
    ASSERT_TRUE(saveIfUnchanged(mine, fresh, std::nullopt));
    EXPECT_EQ(test::errorOf(saveIfUnchanged(mine, fresh, std::nullopt)), FileError::Changed);
}

} // namespace
} // namespace lumarind
