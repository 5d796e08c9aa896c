/*
 * Tests checkLinks, which goes through every link of every item in tree order and then link order,
 * and reports each broken one with its item, index and kind of problem. File links are absolute
 * paths or are resolved against a partner folder. Item links must name an item still in the
 * document. URLs must be well formed, and they may also be put to an optional UrlProbe. The
 * options add thread count, progress reports and cancelling. The remaining tests cover
 * isWellFormedUrl, itemPathText, and removeBrokenLinks as a single undoable step.
 */
#include "core/session/linkremoval.h"
#include "core/tree/linkhealth.h"
#include "tests/support/testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace lumarind {
namespace {

// A comparable summary of one BrokenLink: the item's name, the link's index within that item and
// the problem.
struct Found {
    std::string item;
    size_t index;
    LinkProblem problem;
    bool operator==(const Found &) const = default;
};

// Googletest finds PrintTo by argument-dependent lookup and uses it to print a Found when an
// expectation fails.
void PrintTo(const Found &found, std::ostream *out)
{
    *out << found.item << "#" << found.index << " " << linkProblemKey(found.problem);
}

// Keeps the report's order, so comparisons also check the ordering.
std::vector<Found> found(const LinkReport &report)
{
    std::vector<Found> list;
    for (const BrokenLink &link : report.broken)
        list.push_back({toUtf8(link.item->name()), link.linkIndex, link.problem});
    return list;
}

// A document with every kind of link, good and broken, over real files in a partner folder.
class LinkHealthTest : public ::testing::Test {
protected:
    // Partner holds sub/here.txt and outside holds abs.txt; every other file link names something
    // that does not exist.
    void SetUp() override
    {
        std::filesystem::create_directories(partner.file("sub"));
        test::writeFileBytes(partner.file("sub/here.txt"), "x");
        test::writeFileBytes(outside.file("abs.txt"), "x");
        items = test::buildOutline(document, "Files\nItems\n  Target\nUrls");
        items[0]->links() = {
            fromUtf8(outside.file("abs.txt")),   // 0 exists
            fromUtf8(outside.file("gone.txt")),  // 1 missing
            u"sub/here.txt",                     // 2 in the partner folder
            u"sub\\here.txt",                    // 3 the same, with the other separator
            u"sub/gone.txt",                     // 4 missing in the partner folder
            fromUtf8(outside.file("abs.txt/x")), // 5 a file is no folder
            u"",                                 // 6 names nothing
        };
        // Deleted is never inserted into the document, so the link to its handle has nothing to
        // reach.
        auto deleted = std::make_unique<NoteItem>(u"Deleted");
        items[1]->links() = {itemLinkText(items[2]->handle()), itemLinkText(deleted->handle()), u"!abc"};
        items[3]->links() = {u"https://example.org/a?b=1#c", u"http://exa mple.org", u"https://",
                             u"mailto://x@y", u"http://host:99999/"};
    }

    // Every test starts from options whose partner folder is the partner temporary folder.
    LinkCheckOptions options()
    {
        LinkCheckOptions options;
        options.partnerFolder = fromUtf8(partner.path());
        return options;
    }

    test::TempDir partner;
    test::TempDir outside;
    NoteDocument document;
    std::vector<NoteItem *> items;
};

TEST_F(LinkHealthTest, FindsEveryBrokenLinkInTreeAndLinkOrder)
{
    const LinkReport report = checkLinks(document, options());
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(report.linksChecked, 15u);
    const std::vector<Found> expected = {
        {"Files", 1, LinkProblem::MissingFile},  {"Files", 4, LinkProblem::MissingFile},
        {"Files", 5, LinkProblem::MissingFile},  {"Files", 6, LinkProblem::MissingFile},
        {"Items", 1, LinkProblem::DanglingItem}, {"Items", 2, LinkProblem::DanglingItem},
        {"Urls", 1, LinkProblem::MalformedUrl},  {"Urls", 2, LinkProblem::MalformedUrl},
        {"Urls", 4, LinkProblem::MalformedUrl},
    };
    EXPECT_EQ(found(report), expected);
    // Each entry carries the link's own text, here Files' second link.
    EXPECT_EQ(report.broken[0].link, items[0]->links()[1]);
}

TEST_F(LinkHealthTest, RelativeLinksWithoutThePartnerFolderResolveAsThePaneOpensThem)
{
    // No partner folder: a relative link names a path relative to the working folder, as
    // the links pane opens it; neither "sub/here.txt" exists there.
    LinkCheckOptions noPartner = options();
    // An empty partner folder leaves relative links to resolve against the working folder.
    noPartner.partnerFolder.clear();
    const LinkReport report = checkLinks(document, noPartner);
    std::set<size_t> missing;
    for (const BrokenLink &link : report.broken)
        if (link.item == items[0])
            missing.insert(link.linkIndex);
    EXPECT_TRUE(missing.contains(2));
    EXPECT_TRUE(missing.contains(3));
    // The same folder with a trailing slash gives the same answers.
    LinkCheckOptions slash = options();
    // A trailing separator on the partner folder must not change how relative links are joined.
    slash.partnerFolder += u"/";
    EXPECT_EQ(found(checkLinks(document, slash)), found(checkLinks(document, options())));
}

// 700 extra items add 1400 links to the 15, and the Symlinks item adds 2, for 1417 in all. Of
// these, 700 "sub/gone" links, the dangling symlink and the original 9 are broken, which makes
// 710. The alias to here.txt is good. The parallel run must report in the same order as the serial
// one, with progress that never goes backwards and ends at 1417.
TEST_F(LinkHealthTest, ManyLinksOnFewThreadsGiveTheSameReport)
{
    // Enough links into one folder that it is listed rather than asked file by file; a
    // symbolic link that leads nowhere is missing all the same.
    std::filesystem::create_symlink(partner.file("sub/nowhere"), partner.file("sub/dangling"));
    std::filesystem::create_symlink(partner.file("sub/here.txt"), partner.file("sub/alias"));
    for (int i = 0; i < 700; ++i) {
        NoteItem *item = test::buildOutline(document, "Extra")[0];
        item->links() = {u"sub/here.txt", u"sub/gone" + decimalText(i)};
    }
    NoteItem *symlinks = test::buildOutline(document, "Symlinks")[0];
    symlinks->links() = {u"sub/dangling", u"sub/alias"};
    LinkCheckOptions one = options();
    one.threads = 1;
    LinkCheckOptions many = options();
    many.threads = 5;
    size_t lastDone = 0, calls = 0;
    many.progress = [&](size_t done, size_t total) {
        EXPECT_GE(done, lastDone);
        EXPECT_EQ(total, 15u + 1400u + 2u);
        lastDone = done;
        ++calls;
    };
    const LinkReport serial = checkLinks(document, one);
    const LinkReport parallel = checkLinks(document, many);
    EXPECT_EQ(found(parallel), found(serial));
    EXPECT_EQ(serial.broken.size(), 9u + 700u + 1u);
    EXPECT_EQ(found(serial).back(), (Found{"Symlinks", 0, LinkProblem::MissingFile}));
    EXPECT_EQ(lastDone, 15u + 1400u + 2u);
    EXPECT_GE(calls, 1u);
}

TEST_F(LinkHealthTest, CancelStopsWithoutAReport)
{
    // The flag is already set before the check starts, so the report is marked cancelled and lists
    // nothing.
    std::atomic<bool> cancel = true;
    LinkCheckOptions cancelled = options();
    cancelled.cancel = &cancel;
    const LinkReport report = checkLinks(document, cancelled);
    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(report.broken.empty());
}

// Answers from a table instead of the network; remembers what it was asked.
class TableProbe final : public UrlProbe {
public:
    // The lock is needed because checkLinks may call the probe from several threads at once. A
    // reachable address returns nullopt, and any other returns its reason.
    std::optional<Text> problem(const Text &url) override
    {
        std::lock_guard lock(mutex);
        asked.insert(toUtf8(url));
        if (url.find(u"example.org") != Text::npos)
            return std::nullopt;
        return Text(u"HTTP 404");
    }
    std::mutex mutex;
    std::set<std::string> asked;
};

TEST_F(LinkHealthTest, TheUrlProbeAsksOnlyWellFormedAddressesAndGivesItsReason)
{
    TableProbe probe;
    LinkCheckOptions withProbe = options();
    withProbe.urlProbe = &probe;
    const LinkReport report = checkLinks(document, withProbe);
    EXPECT_EQ(probe.asked, (std::set<std::string>{"https://example.org/a?b=1#c", "mailto://x@y"}));
    const BrokenLink *unreachable = nullptr;
    for (const BrokenLink &link : report.broken)
        if (link.problem == LinkProblem::UnreachableUrl)
            unreachable = &link;
    ASSERT_NE(unreachable, nullptr);
    EXPECT_EQ(unreachable->link, u"mailto://x@y");
    EXPECT_EQ(unreachable->detail, u"HTTP 404");
    // Without a probe, nothing is asked and a well-formed URL counts as good.
    probe.asked.clear();
    EXPECT_EQ(found(checkLinks(document, options())).size(), 9u);
    EXPECT_TRUE(probe.asked.empty());
}

TEST(LinkHealth, WellFormedUrls)
{
    // Among the rejected: a port above 65535, a port with a letter, a percent escape with fewer
    // than two hex digits, a second '#', a scheme that starts with a digit or holds a space, and a
    // file URL with a user but no host.
    const std::pair<std::u16string_view, bool> cases[] = {
        {u"https://example.org", true},
        {u"http://user:pw@host.example:8080/p/a%20th?q=1&r#frag", true},
        {u"ftp://[::1]:21/file", true},
        {u"file:///home/a/b.txt", true},
        {u"https://bücher.example/straße", true},
        {u"https://host:/", true},
        {u"https://", false},
        {u"http:///path", false},
        {u"http://ex ample.org", false},
        {u"http://example.org/a b", false},
        {u"http://example.org/%zz", false},
        {u"http://example.org/%4", false},
        {u"http://example.org/a#b#c", false},
        {u"http://host:65536/", false},
        {u"http://host:8x/", false},
        {u"http://[::1/", false},
        {u"1http://host", false},
        {u"ht tp://host", false},
        {u"://host", false},
        {u"http:/host", false},
        {u"http://<host>", false},
        {u"file://user@/x", false},
    };
    for (const auto &[url, good] : cases)
        EXPECT_EQ(isWellFormedUrl(url), good) << toUtf8(url);
}

// Names the ancestors from the top level down to the item, joined by " > "; a top-level item is
// just its own name.
TEST(LinkHealth, ItemPathNamesTheItemsFromTheTop)
{
    NoteDocument document;
    const std::vector<NoteItem *> items = test::buildOutline(document, "Top\n  Middle\n    Leaf");
    EXPECT_EQ(itemPathText(*items[2]), u"Top > Middle > Leaf");
    EXPECT_EQ(itemPathText(*items[0]), u"Top");
}

// The fixture's tree is moved into a session between beginReplace and endReplace. After the check,
// one reported URL is edited, so only 8 of the 9 links are removed: a link whose text no longer
// matches the report stays. A single undo brings back every removed link and keeps the edit. The
// load itself leaves nothing more to undo.
TEST_F(LinkHealthTest, RemovingBrokenLinksIsOneUndoableStepThatSkipsChangedLinks)
{
    DocumentSession session;
    session.beginReplace();
    session.document().setRoot(document.takeRoot());
    session.endReplace();
    const LinkReport report = checkLinks(session.document(), options());
    ASSERT_EQ(report.broken.size(), 9u);
    const std::vector<Text> filesBefore = items[0]->links();
    const std::vector<Text> urlsBefore = items[3]->links();
    // The user changed one reported link after the check: it stays.
    items[3]->links()[1] = u"http://fixed.example";
    const std::vector<Text> urlsEdited = items[3]->links();

    EXPECT_EQ(removeBrokenLinks(session, report.broken), 8u);
    EXPECT_EQ(items[0]->links(), (std::vector<Text>{filesBefore[0], filesBefore[2], filesBefore[3]}));
    EXPECT_EQ(items[1]->links(), (std::vector<Text>{itemLinkText(items[2]->handle())}));
    EXPECT_EQ(items[3]->links(), (std::vector<Text>{urlsBefore[0], u"http://fixed.example", urlsBefore[3]}));
    EXPECT_TRUE(session.document().isModified());

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(items[0]->links(), filesBefore);
    EXPECT_EQ(items[1]->links().size(), 3u);
    EXPECT_EQ(items[3]->links(), urlsEdited);
    EXPECT_FALSE(session.canUndo());
}

} // namespace
} // namespace lumarind
