/*
 * Tests runItemExport, which copies the chosen items of a document into a new note file and, on
 * request, deletes them from the source. A parameterised suite runs each item choice against a
 * fixed eight-item outline, without and then with deletion, and checks the returned count, the
 * exported outline, the remaining outline and the modified flag. Further tests cover links in the
 * copies, empty results, a failed write, progress after deletion and the progress stored in the
 * copies.
 */
#include "core/exchange/itemexport.h"
#include "core/notefile/notefile.h"
#include "core/platform/filesystem.h"
#include "tests/exchange/exchangetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Items marked "*" are completed.
constexpr std::string_view kOutline = "A*\n"
                                      "  A1\n"
                                      "  A2*\n"
                                      "B\n"
                                      "  B1\n"
                                      "    B11*\n"
                                      "  B2\n"
                                      "C\n";

// selected is null when the list root itself is passed as the selection. count is the number
// runItemExport must return, and remaining is checked only in the run with deletion.
struct ChoiceCase {
    const char *name;
    ItemExportChoice choice;
    const char *selected;              // name of the selected item
    std::vector<const char *> checked; // names of the ticked items
    size_t count;
    const char *exported;  // outline of the new file
    const char *remaining; // outline of the document after deleting
};

class ItemExportChoices : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ItemExportChoices, WritesTheChosenItemsAndDeletesThemOnRequest)
{
    const ChoiceCase &c = GetParam();
    // A fresh document is built in each iteration, because the deletion run changes the outline
    // that the next check compares against.
    for (bool deleteAfter : {false, true}) {
        SCOPED_TRACE(deleteAfter ? "with delete" : "without delete");
        NoteDocument doc;
        doc.root().setName(u"Plans");
        auto items = test::buildMarkedOutline(doc, kOutline);
        // Names must match exactly, including the star. An unknown name gives nullptr.
        auto byName = [&](const char *name) -> TreeNode * {
            for (NoteItem *item : items)
                if (item->name() == fromUtf8(name))
                    return item;
            return nullptr;
        };
        const std::string before = test::outlineOf(doc.root());
        ItemExportRun run;
        run.choice = c.choice;
        run.deleteAfter = deleteAfter;
        for (const char *name : c.checked)
            run.checkedItems.push_back(byName(name));
        test::TempDir dir;
        const std::string target = dir.file("out.lrx");
        EXPECT_EQ(
            test::valueOf(runItemExport(doc, run, target, c.selected ? byName(c.selected) : &doc.root())),
            c.count);

        NoteDocument exported;
        ASSERT_TRUE(readDocument(target, exported));
        EXPECT_EQ(test::outlineOf(exported.root()), c.exported);
        // The export keeps the source root's name as its own.
        EXPECT_EQ(exported.root().name(), u"Plans");
        EXPECT_EQ(test::outlineOf(doc.root()), deleteAfter ? c.remaining : before);
        // Only the deletion run may leave the source marked modified.
        EXPECT_EQ(doc.isModified(), deleteAfter);
    }
}

// CompletedFlat copies A*, A2* and B11* as siblings, and deleting them also removes A1 under A*.
// CompletedWithHierarchy adds B and B1 as the path to B11* (count 5), but deletes the same items
// as the flat choice. SelectedSubtree copies B and its three descendants. CheckedParentAndChild
// exports B and B1 as two siblings without B's other children, and deleting B removes its whole
// subtree.
INSTANTIATE_TEST_SUITE_P(Choices, ItemExportChoices,
                         testing::Values(ChoiceCase{"CompletedFlat",
                                                    ItemExportChoice::CompletedOnly,
                                                    nullptr,
                                                    {},
                                                    3,
                                                    "A*\nA2*\nB11*\n",
                                                    "B\n  B1\n  B2\nC\n"},
                                         ChoiceCase{"CompletedWithHierarchy",
                                                    ItemExportChoice::CompletedWithHierarchy,
                                                    nullptr,
                                                    {},
                                                    5,
                                                    "A*\n  A2*\nB\n  B1\n    B11*\n",
                                                    "B\n  B1\n  B2\nC\n"},
                                         ChoiceCase{"SelectedSubtree",
                                                    ItemExportChoice::SelectedWithChildren,
                                                    "B",
                                                    {},
                                                    4,
                                                    "B\n  B1\n    B11*\n  B2\n",
                                                    "A*\n  A1\n  A2*\nC\n"},
                                         // Ticking a child without its parent exports it alone; order and
                                         // duplicates of the ticks do not matter.
                                         ChoiceCase{"Checked",
                                                    ItemExportChoice::CheckedItems,
                                                    nullptr,
                                                    {"C", "B11*", "A*", "C"},
                                                    3,
                                                    "A*\nB11*\nC\n",
                                                    "B\n  B1\n  B2\n"},
                                         ChoiceCase{"CheckedParentAndChild",
                                                    ItemExportChoice::CheckedItems,
                                                    nullptr,
                                                    {"B1", "B"},
                                                    2,
                                                    "B\nB1\n",
                                                    "A*\n  A1\n  A2*\nC\n"}),
                         [](const testing::TestParamInfo<ChoiceCase> &param) {
                             // The case name becomes the test's name suffix.
                             return std::string(param.param.name);
                         });

TEST(ItemExport, CopiesKeepFileLinksButNotItemLinks)
{
    NoteDocument doc;
    doc.setNoteKind(NoteKind::Plain);
    auto items = test::buildMarkedOutline(doc, "Done*\nOther");
    // The first link is an item link to Other, which the copy must lose. The web address and the
    // file path must be kept.
    items[0]->links() = {itemLinkText(items[1]->handle()), u"https://example.org", u"/tmp/file.txt"};
    items[0]->setPlainNoteText(u"note");
    items[0]->attributes().category = u"Work";
    test::TempDir dir;
    // With a default ItemExportRun and no selection, one item is exported. That it is Done* shows
    // in the links, note and category it carries.
    ASSERT_EQ(test::valueOf(runItemExport(doc, {}, dir.file("out.lrx"), nullptr)), 1u);
    NoteDocument exported;
    ASSERT_TRUE(readDocument(dir.file("out.lrx"), exported));
    const NoteItem *copy = asItem(exported.root().children()[0].get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->links(), (std::vector<Text>{u"https://example.org", u"/tmp/file.txt"}));
    EXPECT_EQ(copy->plainNoteText(), u"note");
    EXPECT_EQ(copy->attributes().category, u"Work");
    // Removing item links applies only to the copy; the source item keeps all three links.
    EXPECT_EQ(items[0]->links().size(), 3u); // the source keeps its links
}

// No item is completed, so nothing is exported. No file is created even though deletion was
// requested, and a selection of the list root exports nothing.
TEST(ItemExport, NothingMatchedWritesNothing)
{
    NoteDocument doc;
    test::buildMarkedOutline(doc, "A\n  B");
    test::TempDir dir;
    ItemExportRun run;
    run.deleteAfter = true;
    EXPECT_EQ(test::valueOf(runItemExport(doc, run, dir.file("out.lrx"), nullptr)), 0u);
    EXPECT_FALSE(fileExists(dir.file("out.lrx")));
    run.choice = ItemExportChoice::SelectedWithChildren; // the list title is no item
    EXPECT_EQ(test::valueOf(runItemExport(doc, run, dir.file("out.lrx"), &doc.root())), 0u);
    EXPECT_EQ(test::outlineOf(doc.root()), "A\n  B\n");
}

TEST(ItemExport, FailedWriteDeletesNothing)
{
    NoteDocument doc;
    auto items = test::buildMarkedOutline(doc, "A*\n  B*");
    doc.setCurrentItem(items[1]);
    test::TempDir dir;
    ItemExportRun run;
    run.deleteAfter = true;
    // The folder missing does not exist, so the write fails. The deletion request must then leave
    // the outline and the modified flag untouched.
    EXPECT_EQ(test::errorOf(runItemExport(doc, run, dir.file("missing/out.lrx"), nullptr)),
              ItemExportError::WriteFailed);
    EXPECT_EQ(test::outlineOf(doc.root()), "A*\n  B*\n");
    EXPECT_FALSE(doc.isModified());
    // A successful run that deletes the current item moves it to the list title.
    EXPECT_EQ(test::valueOf(runItemExport(doc, run, dir.file("out.lrx"), nullptr)), 2u);
    EXPECT_EQ(doc.currentItem(), &doc.root());
}

// P is updated automatically from its children: Done* is 100 and Open is 0, which gives 50.
// Deleting Done* leaves only Open, so P drops to 0.
TEST(ItemExport, DeletingUpdatesAutomaticProgress)
{
    NoteDocument doc;
    auto items = test::buildMarkedOutline(doc, "P\n  Done*\n  Open");
    items[0]->attributes().autoUpdate = true;
    recomputeAllProgress(doc.root());
    ASSERT_EQ(items[0]->percentComplete(), 50);
    test::TempDir dir;
    ItemExportRun run;
    run.deleteAfter = true;
    ASSERT_EQ(test::valueOf(runItemExport(doc, run, dir.file("out.lrx"), nullptr)), 1u);
    EXPECT_EQ(items[0]->percentComplete(), 0);
}

// P stores a stale 30. In the first case only Done* goes along with P, and in the second both
// children are completed, so in each case P's copy must read 100 from its exported children.
TEST(ItemExport, CopiesCarryProgressRecomputedFromTheExportedChildren)
{
    struct Case {
        ItemExportChoice choice;
        const char *outline; // P has automatic update
    } cases[] = {
        {ItemExportChoice::CompletedWithHierarchy, "P\n  Done*\n  Open"}, // only Done goes along
        {ItemExportChoice::SelectedWithChildren, "P\n  Done*\n  Also*"},  // P's own value is stale
    };
    for (const Case &c : cases) {
        NoteDocument doc;
        auto items = test::buildMarkedOutline(doc, c.outline);
        items[0]->attributes().autoUpdate = true;
        items[0]->attributes().percentComplete = 30;
        test::TempDir dir;
        ItemExportRun run;
        run.choice = c.choice;
        // The bool adds 1 for SelectedWithChildren, which exports P, Done* and Also* (3). The
        // other choice exports P and Done* (2).
        ASSERT_EQ(test::valueOf(runItemExport(doc, run, dir.file("out.lrx"), items[0])),
                  2u + (c.choice == ItemExportChoice::SelectedWithChildren));
        // Another program takes stored values as they are, so the file itself must hold 100:
        // reading recomputes, and writing back what was read gives the same bytes.
        const std::string bytes = test::readFileBytes(dir.file("out.lrx"));
        NoteDocument exported;
        ASSERT_TRUE(readDocumentFromBytes(bytes, exported));
        EXPECT_EQ(exported.root().childAt(0)->percentComplete(), 100);
        // Writing back the read document must give the same bytes. Because reading recomputes
        // progress, this proves the file itself holds 100.
        EXPECT_EQ(serializeSubtree(exported.root(), exported), bytes) << int(c.choice);
    }
}

} // namespace
} // namespace lumarind
