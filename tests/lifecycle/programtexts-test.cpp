/*
 * Checks the desktop title and version texts, and the hand-off message that carries a command line
 * and the sender's folder between processes. Each hand-off case goes through toBytes, then
 * fromBytes, then absoluteTarget, so a case passes only if the whole path works. Malformed byte
 * strings must each be refused with their own HandOffError.
 */
#include "core/lifecycle/handoff.h"
#include "core/lifecycle/programtexts.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

TEST(ProgramTextsTest, TitleAndVersion)
{
    // An empty path gives the untitled placeholder. A path with folders keeps only its last
    // component, and a bare file name is used as it stands.
    EXPECT_EQ(desktopTitleText(""), u"[Untitled] - Desktop Lumarind");
    EXPECT_EQ(desktopTitleText("/home/u/Notes/Plan.lrx"), u"Plan.lrx - Desktop Lumarind");
    EXPECT_EQ(desktopTitleText("Plan.lrx"), u"Plan.lrx - Desktop Lumarind");
    // The minor number is padded to two digits and the build to four, so {7, 1, 3} gives 7.01.0003
    // and {6, 10, 256} gives 6.10.0256. With no version at all, a fixed short text is shown.
    EXPECT_EQ(versionText(ProgramVersion{6, 10, 256}), u"6.10.0256");
    EXPECT_EQ(versionText(ProgramVersion{7, 1, 3}), u"7.01.0003");
    EXPECT_EQ(versionText(std::nullopt), u"6.1");
}

TEST(HandOffTest, RoundTripsAndResolvesAgainstTheSendersFolder)
{
    struct Case {
        const char *name;
        HandOff message;
        std::string target;
    };
    const Case cases[] = {
        {"absolute", {u"/data/a.lrx", "/home/u"}, "/data/a.lrx"},
        {"relative to the sender", {u"sub/a.lrx", "/home/u"}, "/home/u/sub/a.lrx"},
        {"no sender folder", {u"a.lrx", ""}, "/receiver/a.lrx"},
        {"empty", {u"", "/home/u"}, ""},
        {"non-ASCII", {u"Notizen/Übersicht.lrx", "/home/ü"}, "/home/ü/Notizen/Übersicht.lrx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Encoding and decoding happen in one expression, so any field lost in the round trip
        // shows up in the checks below.
        Result<HandOff, HandOffError> received = HandOff::fromBytes(c.message.toBytes());
        ASSERT_TRUE(received.ok());
        EXPECT_EQ(received->commandLine, c.message.commandLine);
        // A relative command line is joined to the sender's folder. With an empty sender folder,
        // the receiver's folder given here is used instead. An empty command line resolves to an
        // empty target.
        EXPECT_EQ(received->absoluteTarget("/receiver"), c.target);
    }
}

TEST(HandOffTest, RefusesMalformedMessages)
{
    // An empty folder adds no bytes: the six units of "/a.lrx" plus one terminator, at two bytes
    // each, make 14 bytes.
    const std::string path = HandOff{u"/a.lrx", {}}.toBytes();
    EXPECT_EQ(path.size(), 2 * (6 + 1u)); // the command line with its terminator, as before
    struct Case {
        const char *name;
        std::string bytes;
        HandOffError error;
    };
    // Each case breaks exactly one rule. An appended byte makes the length odd. Dropping the final
    // two bytes removes the terminator. Two appended bytes form one non-zero unit with no zero
    // after it, which leaves the folder unterminated. An even run two bytes over kMaxBytes is too
    // long.
    const Case cases[] = {
        {"empty", "", HandOffError::Empty},
        {"odd length", path + "x", HandOffError::OddLength},
        {"no terminator", path.substr(0, path.size() - 2), HandOffError::Unterminated},
        {"unterminated folder", path + std::string("/\0", 2), HandOffError::Unterminated},
        {"too long", std::string(HandOff::kMaxBytes + 2, 'a'), HandOffError::TooLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Result<HandOff, HandOffError> received = HandOff::fromBytes(c.bytes);
        ASSERT_FALSE(received.ok());
        EXPECT_EQ(received.error(), c.error);
    }
}

} // namespace
} // namespace lumarind
