/*
 * Tests RowList, the flat list of shown rows built from a tree, in its Default and Grouped
 * layouts. The tests cover rebuilding from a root, changing the rows step by step through expand,
 * collapse, refresh, insert and remove, filtered navigation and revealing. A fixture builds a
 * small outline and finds its items by name. MirrorListener replays each reported range into its
 * own copy of the rows, and checks each report against the list's size at the moment it arrives.
 * Tests then compare that copy, or a fresh rebuild, with the list after every change. The random
 * tests use fixed seeds, so a failing run repeats.
 */
#include "core/model/treewalk.h"
#include "core/tree/groupedview.h"
#include "core/tree/rowlist.h"
#include "core/tree/treeeditor.h"
#include "tests/support/randomtreeedits.h"
#include "tests/support/testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <utility>

namespace lumarind {
namespace {

using test::buildOutline;

// Joins the row names with single spaces in row order, so a whole list compares as one string; an
// empty list gives an empty string.
std::string rowNames(const RowList &rows)
{
    std::string out;
    for (const TreeNode *row : rows.rows())
        out += (out.empty() ? "" : " ") + toUtf8(row->name());
    return out;
}

class RowListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two spaces of indent mean one level: A holds a1 (which holds x) and a2, B holds b1, and
        // C is last. The root is renamed so that it shows as T in the row strings.
        items = buildOutline(document, "A\n  a1\n    x\n  a2\nB\n  b1\nC");
        document.root().setName(u"T");
    }
    // Linear scan over the items the outline made; the first item with that name wins, and nullptr
    // comes back when none matches.
    NoteItem *item(const char *name)
    {
        for (NoteItem *i : items)
            if (toUtf8(i->name()) == name)
                return i;
        return nullptr;
    }
    NoteDocument document;
    std::vector<NoteItem *> items;
    RowList rows;
};

TEST_F(RowListTest, RebuildShowsChildrenOfExpandedNodesOnly)
{
    // Only A and a1 are opened, so b1 under the closed B has no row: T is index 0, A 1, a1 2, x 3,
    // a2 4 and B 5.
    item("A")->setExpanded(true);
    item("a1")->setExpanded(true);
    rows.rebuild(document.root(), RowList::Layout::Default);
    EXPECT_EQ(rowNames(rows), "T A a1 x a2 B C");
    EXPECT_EQ(rows.indexOf(item("x")), 3u);
    EXPECT_EQ(rows.indexOf(item("b1")), RowList::npos);
    EXPECT_EQ(rows.at(5), item("B"));
}

TEST_F(RowListTest, ExpandAndCollapseKeepDescendantState)
{
    // Rebuilding while A is closed hides a1 and x, but the flag set here brings x back as soon as
    // A is expanded.
    item("a1")->setExpanded(true); // shown again when A opens
    rows.rebuild(document.root(), RowList::Layout::Default);
    EXPECT_EQ(rowNames(rows), "T A B C");
    // expand returns true only when rows are added. It returns false on an open node and on a leaf
    // such as C, and collapsing the root returns false.
    EXPECT_TRUE(rows.expand(*item("A")));
    EXPECT_EQ(rowNames(rows), "T A a1 x a2 B C");
    EXPECT_FALSE(rows.expand(*item("A")));
    EXPECT_FALSE(rows.expand(*item("C"))); // no children
    EXPECT_FALSE(rows.collapse(document.root()));
    rows.select(item("x"));
    EXPECT_TRUE(rows.collapse(*item("A")));
    EXPECT_EQ(rowNames(rows), "T A B C");
    EXPECT_TRUE(item("a1")->isExpanded());
    EXPECT_EQ(rows.selection(), nullptr) << "a selection under a collapsed row goes";
}

// Random expand and collapse on a tree large enough to split and drop blocks must always
// give the rows that a fresh rebuild gives.
TEST(RowListBlocks, IncrementalChangesMatchRebuild)
{
    NoteDocument document;
    std::vector<TreeNode *> parents;
    // Each new node hangs under a random earlier node, so the depths and fan-outs vary enough that
    // the row blocks get split and dropped.
    std::mt19937 random(7);
    std::vector<TreeNode *> nodes{&document.root()};
    for (int i = 0; i < 6000; ++i) {
        TreeNode *parent = nodes[random() % nodes.size()];
        nodes.push_back(parent->insertChild(std::make_unique<NoteItem>(decimalText(i))));
    }
    forEachPreOrder(document.root(), [&](TreeNode *n) { n->setExpanded(random() % 2 == 0); });
    RowList rows;
    rows.rebuild(document.root(), RowList::Layout::Default);
    for (int step = 0; step < 400; ++step) {
        std::vector<TreeNode *> shown = rows.rows();
        // A shown row is toggled; a leaf adds no rows, yet the list is still compared so that a
        // no-op is checked too.
        TreeNode *node = shown[random() % shown.size()];
        if (node->isExpanded())
            rows.collapse(*node);
        else
            rows.expand(*node);
        RowList fresh;
        fresh.rebuild(document.root(), RowList::Layout::Default);
        ASSERT_EQ(rows.rows(), fresh.rows()) << "step " << step;
        ASSERT_EQ(rows.size(), fresh.size());
        // A random probe checks that at and indexOf still agree after the blocks have been
        // reshaped.
        const size_t probe = random() % rows.size();
        ASSERT_EQ(rows.indexOf(rows.at(probe)), probe);
    }
}

TEST_F(RowListTest, NavigationSkipsHiddenRowsButHomeAndEndDoNot)
{
    // Rows are T A a1 a2 B C. The filter built below hides a1 and C, the two items marked 100
    // percent complete.
    item("A")->setExpanded(true);
    item("a1")->attributes().percentComplete = 100;
    item("C")->attributes().percentComplete = 100;
    rows.rebuild(document.root(), RowList::Layout::Default);
    ViewFilter filter(true, 0);
    rows.select(item("A"));
    // From A the next visible row skips the hidden a1; from B nothing follows, because C is
    // hidden. firstRow and lastRow ignore the filter.
    EXPECT_EQ(rows.nextVisible(filter), item("a2"));
    rows.select(item("a2"));
    EXPECT_EQ(rows.previousVisible(filter), item("A"));
    rows.select(item("B"));
    EXPECT_EQ(rows.nextVisible(filter), nullptr);
    EXPECT_EQ(rows.firstRow(), &document.root());
    EXPECT_EQ(rows.lastRow(), item("C"));
    // Without a selection Up and Down have nowhere to start from.
    rows.select(nullptr);
    EXPECT_FALSE(rows.contains(nullptr));
    EXPECT_EQ(rows.indexOf(nullptr), RowList::npos);
    EXPECT_EQ(rows.nextVisible(filter), nullptr);
    EXPECT_EQ(rows.previousVisible(filter), nullptr);
}

TEST_F(RowListTest, RevealExpandsAncestorsAndSelects)
{
    rows.rebuild(document.root(), RowList::Layout::Default);
    // Revealing x opens both of its closed ancestors, A and a1, and selects x.
    EXPECT_TRUE(rows.revealItem(*item("x"), ViewFilter()));
    EXPECT_EQ(rowNames(rows), "T A a1 x a2 B C");
    EXPECT_EQ(rows.selection(), item("x"));
    // A hidden ancestor with a row still opens its children.
    rows.collapse(*item("A"));
    item("A")->attributes().percentComplete = 100;
    EXPECT_TRUE(rows.revealItem(*item("a2"), ViewFilter(true, 0)));
    EXPECT_TRUE(rows.contains(item("a2")));
}

TEST_F(RowListTest, RemoveRowsOfSubtree)
{
    item("A")->setExpanded(true);
    item("a1")->setExpanded(true);
    rows.rebuild(document.root(), RowList::Layout::Default);
    rows.select(item("x"));
    // Removing a1's rows also takes the shown x and clears the selection that was on x. Refreshing
    // A then rebuilds its child rows from the flags, and a1 is still open.
    rows.removeRowsOf(*item("a1"));
    EXPECT_EQ(rowNames(rows), "T A a2 B C");
    EXPECT_EQ(rows.selection(), nullptr);
    rows.refreshChildren(*item("A"));
    EXPECT_EQ(rowNames(rows), "T A a1 x a2 B C");
}

TEST_F(RowListTest, GroupedLayoutListsItemsFlatUnderOpenGroups)
{
    // Items with no priority set fall in the Priority 10 group, as the rows show. Groups start
    // closed, so only the title V and the two headers appear.
    item("x")->attributes().priority = 1;
    item("B")->attributes().priority = 1;
    GroupedView view(document, ByPriority, Locale("en_US"));
    view.title().setName(u"V");
    rows.rebuild(view.title(), RowList::Layout::Grouped);
    EXPECT_EQ(rowNames(rows), "V Priority 1 Priority 10");
    EXPECT_FALSE(rows.expand(*item("A"))) << "items have no row and never open here";
    // Revealing x opens its group, which lists B and x flat with no nesting. The other group lists
    // every remaining item, x's ancestors included, as flat rows.
    EXPECT_TRUE(rows.revealItem(*item("x"), ViewFilter()));
    EXPECT_EQ(rowNames(rows), "V Priority 1 B x Priority 10");
    EXPECT_TRUE(rows.expand(*view.group(1)));
    EXPECT_EQ(rowNames(rows), "V Priority 1 B x Priority 10 A a1 a2 b1 C");
    EXPECT_TRUE(rows.collapse(*view.group(0)));
    EXPECT_EQ(rowNames(rows), "V Priority 1 Priority 10 A a1 a2 b1 C");
    // An item's children are not shown here, so refreshing them leaves its group's rows.
    item("A")->setExpanded(true);
    rows.refreshChildren(*item("A"));
    EXPECT_EQ(rowNames(rows), "V Priority 1 Priority 10 A a1 a2 b1 C");
    // Empties the fixture's list, which outlives this test's view, so that it no longer points at
    // the view's group rows once the view goes out of scope.
    rows.clear();
}

// Keeps a copy of the rows up to date from the reported ranges alone, checking on the way
// that each report fits the rows as they stand at that moment.
struct MirrorListener : RowListListener {
    // The mirror and the tracked selection are copied before registering, so the first report
    // lands on a matching copy. The destructor unregisters the listener so the list never calls a
    // destroyed one.
    explicit MirrorListener(RowList &watched)
        : rows(watched), mirror(watched.rows()), selection(watched.selection())
    {
        rows.addListener(*this);
    }
    ~MirrorListener() override { rows.removeListener(*this); }

    void rowsAboutToBeInserted(size_t first, size_t count) override
    {
        EXPECT_EQ(rows.size(), mirror.size()) << "told before the change";
        // first may equal the size, which means the rows are appended at the end.
        EXPECT_LE(first, mirror.size());
        EXPECT_GT(count, 0u);
        log += "+" + std::to_string(first) + "," + std::to_string(count) + " ";
    }
    // After the insert, the new rows are read back from the list at the reported positions and
    // placed into the mirror at the same indexes.
    void rowsInserted(size_t first, size_t count) override
    {
        ASSERT_EQ(rows.size(), mirror.size() + count);
        for (size_t i = 0; i < count; ++i)
            mirror.insert(mirror.begin() + std::ptrdiff_t(first + i), rows.at(first + i));
    }
    void rowsAboutToBeRemoved(size_t first, size_t count) override
    {
        EXPECT_EQ(rows.size(), mirror.size()) << "told before the change";
        EXPECT_GT(count, 0u);
        EXPECT_LE(first + count, mirror.size());
        log += "-" + std::to_string(first) + "," + std::to_string(count) + " ";
    }
    void rowsRemoved(size_t first, size_t count) override
    {
        ASSERT_EQ(rows.size() + count, mirror.size());
        mirror.erase(mirror.begin() + std::ptrdiff_t(first), mirror.begin() + std::ptrdiff_t(first + count));
    }
    // The changed range is inclusive on both ends and must lie within the current rows; it is
    // logged as "~first-last".
    void rowsChanged(size_t first, size_t last) override
    {
        EXPECT_LE(first, last);
        EXPECT_LT(last, rows.size());
        log += "~" + std::to_string(first) + "-" + std::to_string(last) + " ";
    }
    void selectionChanged(TreeNode *previous, TreeNode *current) override
    {
        // Each change must start from the selection the listener last heard and must really change
        // it.
        EXPECT_EQ(previous, selection);
        EXPECT_NE(previous, current);
        selection = current;
    }
    void layoutAboutToBeReset() override { log += "reset "; }
    // A reset carries no ranges, so the mirror copies the whole list again.
    void layoutReset() override { mirror = rows.rows(); }

    // Returns the reports logged since the last call and starts a new log.
    std::string take() { return std::exchange(log, {}); }

    RowList &rows;
    std::vector<TreeNode *> mirror;
    TreeNode *selection;
    std::string log;
};

TEST_F(RowListTest, ListenersHearExactRanges)
{
    item("a1")->setExpanded(true);
    rows.rebuild(document.root(), RowList::Layout::Default); // T A B C
    MirrorListener heard(rows);
    struct Step {
        const char *what;
        std::function<void()> run;
        const char *expected; // the reports
        const char *after;    // the rows then
    };
    // Trace of the first step: rows T A B C; expanding A inserts a1 x a2 at index 2, count 3, then
    // reports A's own row 1 as changed. Steps share state, so each one starts from the previous
    // step's rows.
    const Step steps[] = {
        {"expand", [&] { rows.expand(*item("A")); }, "+2,3 ~1-1 ", "T A a1 x a2 B C"},
        {"collapse a nested node", [&] { rows.collapse(*item("a1")); }, "-3,1 ~2-2 ", "T A a1 a2 B C"},
        // A child added in the middle: only its row comes, the rows around it stay.
        {"refresh after an insert",
         [&] {
             item("A")->insertChild(std::make_unique<NoteItem>(u"n"), 1);
             rows.refreshChildren(*item("A"));
         },
         "+3,1 ~1-1 ", "T A a1 n a2 B C"},
        {"refresh after a reorder",
         [&] {
             // A reorder is reported as removing all three child rows and inserting them again,
             // not as moves.
             item("A")->permuteChildren({2, 0, 1}); // a2 a1 n
             rows.refreshChildren(*item("A"));
         },
         "-2,3 +2,3 ~1-1 ", "T A a2 a1 n B C"},
        {"refresh with nothing changed", [&] { rows.refreshChildren(*item("A")); }, "~1-1 ",
         "T A a2 a1 n B C"},
        {"insert the rows of an open child",
         [&] {
             TreeNode *m = item("A")->insertChild(std::make_unique<NoteItem>(u"m"), 2);
             m->insertChild(std::make_unique<NoteItem>(u"m1"));
             m->setExpanded(true);
             // m sits at index 2 among A's children (a2 a1 m n), so its row and its open child m1
             // go in at index 4, after a1's row.
             EXPECT_TRUE(rows.insertRowsOf(*m));
         },
         "+4,2 ~1-1 ", "T A a2 a1 m m1 n B C"},
        {"remove a subtree", [&] { rows.removeRowsOf(*item("A")); }, "-1,6 ", "T B C"},
        {"node changed", [&] { rows.nodeChanged(*item("C")); }, "~2-2 ", "T B C"},
        {"node without a row", [&] { rows.nodeChanged(*item("x")); }, "", "T B C"},
        {"rebuild", [&] { rows.rebuild(document.root(), RowList::Layout::Default); }, "reset ",
         "T A a2 a1 m m1 n B C"},
        {"clear", [&] { rows.clear(); }, "reset ", ""},
    };
    // For each step, the exact report log, the resulting rows and the mirror built from the
    // reports alone must all match.
    for (const Step &step : steps) {
        step.run();
        EXPECT_EQ(heard.take(), step.expected) << step.what;
        EXPECT_EQ(rowNames(rows), step.after) << step.what;
        EXPECT_EQ(heard.mirror, rows.rows()) << step.what;
    }
}

// A child's rows go right after the last row shown under its earlier sibling, or right
// after its parent's row; nothing happens where the parent shows no children.
TEST_F(RowListTest, InsertRowsOfPlacesOneChildAndItsOpenSubtree)
{
    item("A")->setExpanded(true);
    // Rows before the inserts are T A a1 a2 B C.
    rows.rebuild(document.root(), RowList::Layout::Default); // T A a1 a2 B C
    TreeNode &root = document.root();
    auto add = [](TreeNode &parent, const char16_t *name, size_t index) {
        return parent.insertChild(std::make_unique<NoteItem>(name), index);
    };
    // insertRowsOf returns false when nothing is placed: when the node already has a row, when its
    // parent is closed or has no row, and in the grouped layout.
    EXPECT_FALSE(rows.insertRowsOf(*item("a1"))) << "already has a row";
    EXPECT_FALSE(rows.insertRowsOf(*add(*item("B"), u"b0", 0))) << "collapsed parent";
    EXPECT_FALSE(rows.insertRowsOf(*add(*item("x"), u"x0", 0))) << "parent without a row";
    EXPECT_TRUE(rows.insertRowsOf(*add(root, u"z", 0)));
    // The root's children are now z A y B C, so y goes after a2, the last row shown under A.
    EXPECT_TRUE(rows.insertRowsOf(*add(root, u"y", 2))); // after A and its open subtree
    EXPECT_TRUE(rows.insertRowsOf(*add(root, u"w", TreeNode::npos)));
    EXPECT_EQ(rowNames(rows), "T z A a1 a2 y B C w");
    // A fresh rebuild gives the same order, which confirms where the inserts were placed.
    rows.rebuild(root, RowList::Layout::Default);
    EXPECT_EQ(rowNames(rows), "T z A a1 a2 y B C w");

    GroupedView view(document, ByPriority, Locale("en_US"));
    rows.rebuild(view.title(), RowList::Layout::Grouped);
    EXPECT_FALSE(rows.insertRowsOf(*add(root, u"v", 0))) << "grouped layout";
}

TEST_F(RowListTest, RefreshKeepsASelectionThatStillHasARow)
{
    item("A")->setExpanded(true);
    rows.rebuild(document.root(), RowList::Layout::Default); // T A a1 a2 B C
    MirrorListener heard(rows);
    rows.select(item("a2"));
    // Swapping a1 and a2 removes and reinserts both rows. The selected a2 keeps its selection, and
    // the listener hears no change.
    item("A")->permuteChildren({1, 0});
    rows.refreshChildren(*item("A"));
    EXPECT_EQ(rowNames(rows), "T A a2 a1 B C");
    EXPECT_EQ(rows.selection(), item("a2"));
    EXPECT_EQ(heard.selection, item("a2"));
    // A selection whose row goes is dropped, and the listeners hear it.
    rows.collapse(*item("A"));
    EXPECT_EQ(rows.selection(), nullptr);
    EXPECT_EQ(heard.selection, nullptr);
}

// Thousands of random editing commands through an editing session, in both layouts:
// replaying the reported ranges alone always gives the rows and the selection the list holds.
TEST(RowListReports, MirrorFollowsRandomEdits)
{
    std::mt19937 random(20261213);
    const Locale locale("en_US");
    DocumentSession session(locale);
    // The random outline is filled between beginReplace and endReplace, and the mirror is attached
    // to the editor's rows only afterwards.
    session.beginReplace();
    test::fillRandomOutline(session.document(), 150, random);
    session.endReplace();
    TreeEditor &editor = session.editor();
    MirrorListener heard(editor.rows());
    for (int step = 0; step < 4000; ++step) {
        // Each step applies one random editing command; its name is printed when a check fails.
        const char *command = test::applyRandomEdit(session, random);
        ASSERT_EQ(heard.mirror, editor.rows().rows()) << "step " << step << ": " << command;
        ASSERT_EQ(heard.selection, editor.rows().selection()) << "step " << step << ": " << command;
        // Only the mirror and the selection are checked, so each step's log is discarded to keep
        // it from growing.
        heard.take();
    }
}

} // namespace
} // namespace lumarind
