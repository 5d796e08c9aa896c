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

} // namespace
} // namespace lumarind
