/*
 * Tests NoteFileSession, which holds the file it loaded until end. A second session's load waits
 * for the given timeout and then fails with inUse set. A save is refused when another program has
 * changed the file's bytes since the load. writeSample writes an outline into a.lrx in the test's
 * own temporary folder.
 */
#include "core/document/notefilesession.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using test::TempDir;

std::string writeSample(const TempDir &dir, const char *outline)
{
    NoteDocument doc;
    test::buildOutline(doc, outline);
    const std::string path = dir.file("a.lrx");
    EXPECT_TRUE(writeDocument(doc, path));
    return path;
}

TEST(NoteFileSession, HoldsTheFileFromReadToSave)
{
    TempDir dir;
    const std::string path = writeSample(dir, "A");
    NoteDocument doc;
    NoteFileSession session;
    ASSERT_EQ(session.load(path, doc), ReadResult::Loaded);

    // Another session waits, then gives up and says the file is in use.
    NoteDocument other;
    NoteFileSession second;
    // 50 ms bounds the wait. The later load, made after end, passes no timeout and succeeds.
    EXPECT_EQ(second.load(path, other, std::chrono::milliseconds(50)), ReadResult::Failed);
    EXPECT_TRUE(second.inUse());

    test::buildOutline(doc, "B");
    EXPECT_EQ(session.save(doc), NoteFileSession::SaveResult::Saved);
    EXPECT_EQ(session.save(doc), NoteFileSession::SaveResult::Saved); // its own save is no change
    session.end();
    ASSERT_EQ(second.load(path, other), ReadResult::Loaded);
    // buildOutline adds B to the loaded outline A rather than replacing it, so the saved file
    // holds A then B.
    EXPECT_EQ(test::outlineOf(other.root()), "A\nB\n");
    EXPECT_FALSE(second.inUse());
}

TEST(NoteFileSession, AChangeByAProgramThatIgnoresTheLockIsNotOverwritten)
{
    TempDir dir;
    const std::string path = writeSample(dir, "A");
    NoteDocument doc;
    NoteFileSession session;
    ASSERT_EQ(session.load(path, doc), ReadResult::Loaded);
    const std::string theirs = "other program's bytes";
    // Written straight to the path while the session holds it, as a program that does not check
    // the lock would do.
    test::writeFileBytes(path, theirs);
    test::buildOutline(doc, "B");
    EXPECT_EQ(session.save(doc), NoteFileSession::SaveResult::ChangedOnDisk);
    // The save leaves the other program's bytes in place.
    EXPECT_EQ(test::readFileBytes(path), theirs);
}

} // namespace
} // namespace lumarind
