/*
 * Checks the "links check" command against one note file: which links it reports as broken, how it
 * prints them as text and as JSON, how the partner folder is chosen, and which command lines it
 * refuses. The fixture writes the partner folder's only file and a three-item outline holding six
 * links, three of them broken, which each test checks against.
 */
#include "cli/commands.h"
#include "core/notefile/notefile.h"
#include "tests/cli/commandrun.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumarind {
namespace {

test::Outcome links(std::vector<std::string> args)
{
    // Every call goes through the "check" subcommand, so the tests below pass only what follows
    // it.
    args.insert(args.begin(), "check");
    return test::run(cli::runLinks, std::move(args));
}

// A file with a good and a missing file link under the partner folder, a dangling item link
// and a malformed URL.
class LinksCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeFileBytes(partner.file("here.txt"), "x");
        NoteDocument document;
        auto items = test::buildOutline(document, "Top\n  Leaf\nOther");
        // The item is never added to the outline, so the link made from its handle points at
        // nothing in the saved file.
        auto gone = std::make_unique<NoteItem>(u"Gone");
        // Leaf's file links resolve only against the partner folder: here.txt exists there and
        // gone.txt does not.
        items[1]->links() = {u"here.txt", u"gone.txt", itemLinkText(items[2]->handle())};
        items[2]->links() = {itemLinkText(gone->handle()), u"http://bad host/", u"https://example.org/"};
        path = dir.file("links.lrx");
        ASSERT_TRUE(writeDocument(document, path));
    }
    test::TempDir dir;
    test::TempDir partner;
    std::string path;
};

TEST_F(LinksCommandTest, TextListsPathLinkAndProblem)
{
    const test::Outcome run = links({path, "--partner-folder", partner.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only broken links are listed, one per line: the item's path joined with " > ", then the link
    // and the message, separated by tabs.
    EXPECT_EQ(run.out, "Top > Leaf\tgone.txt\tThe file does not exist\n"
                       "Other\t!0\tThe linked item does not exist\n"
                       "Other\thttp://bad host/\tThe address is not a valid URL\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(LinksCommandTest, JsonGivesIdsPathsAndProblemKeys)
{
    const test::Outcome run = links({"--json", path, "--partner-folder", partner.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json parsed = nlohmann::json::parse(run.out);
    EXPECT_EQ(parsed["file"], path);
    // All six links are counted, though only three appear under "broken".
    EXPECT_EQ(parsed["linksChecked"], 6);
    // The ids follow pre-order position, so Leaf is 2 and Other is 3.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"id": 2, "path": ["Top", "Leaf"], "link": "gone.txt", "problem": "missing-file",
         "message": "The file does not exist"},
        {"id": 3, "path": ["Other"], "link": "!0", "problem": "missing-item",
         "message": "The linked item does not exist"},
        {"id": 3, "path": ["Other"], "link": "http://bad host/", "problem": "malformed-url",
         "message": "The address is not a valid URL"}])");
    EXPECT_EQ(parsed["broken"], expected);
}

TEST_F(LinksCommandTest, WithoutThePartnerFolderRelativeLinksAreMissing)
{
    // The option wins over the environment variable, which the programs read too.
    setenv("LUMARIND_PARTNER_FOLDER", partner.path().c_str(), 1);
    // With no option, the variable's folder is used and here.txt is found there.
    const test::Outcome fromEnvironment = links({path});
    const test::Outcome elsewhere = links({path, "--partner-folder", dir.path()});
    unsetenv("LUMARIND_PARTNER_FOLDER");
    // Each search includes both tabs around the link, so only a whole link column matches.
    EXPECT_EQ(fromEnvironment.out.find("\there.txt\t"), std::string::npos) << fromEnvironment.out;
    EXPECT_NE(fromEnvironment.out.find("\tgone.txt\t"), std::string::npos) << fromEnvironment.out;
    EXPECT_NE(elsewhere.out.find("Top > Leaf\there.txt\tThe file does not exist\n"), std::string::npos)
        << elsewhere.out;
}

TEST_F(LinksCommandTest, UsageAndLoadErrors)
{
    // Usage errors cover a missing or unknown subcommand, no file, two files, an unknown option
    // and an option without its value.
    EXPECT_EQ(test::run(cli::runLinks, {}).status, cli::kExitUsage);
    EXPECT_EQ(test::run(cli::runLinks, {"fix", path}).status, cli::kExitUsage);
    EXPECT_EQ(links({}).status, cli::kExitUsage);
    EXPECT_EQ(links({path, path}).status, cli::kExitUsage);
    EXPECT_EQ(links({path, "--bogus"}).status, cli::kExitUsage);
    EXPECT_EQ(links({path, "--partner-folder"}).status, cli::kExitUsage);
    // A file that cannot be loaded exits with 4, not the usage status.
    EXPECT_EQ(links({dir.file("none.lrx")}).status, 4);
    // The wait for each web server is bounded both ways.
    for (const char *seconds : {"0", "61", "ten"}) {
        const test::Outcome refused = links({path, "--check-urls", "--url-timeout", seconds});
        EXPECT_EQ(refused.status, cli::kExitUsage);
        EXPECT_NE(refused.err.find("--url-timeout takes a number from 1 to 60"), std::string::npos)
            << refused.err;
    }
    // The bound is accepted at 60 even without --check-urls.
    EXPECT_EQ(links({path, "--url-timeout", "60"}).status, 0);
}

} // namespace
} // namespace lumarind
