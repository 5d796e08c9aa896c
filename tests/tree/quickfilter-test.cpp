#include "core/session/documentsession.h"
#include "core/tree/quickfilter.h"
#include "core/tree/treeeditor.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

struct AlwaysYes : EditPrompts {
    bool confirmDelete(const NoteItem &) override { return true; }
    bool pasteChildren(const NoteItem &) override { return true; }
};

class QuickFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.beginReplace();
        session.document().setRoot(std::make_unique<ListTitle>(u"T"));
        items = test::buildOutline(session.document(), "Garden\n"
                                                       "  Tomatoes\n"
                                                       "    Water daily\n"
                                                       "  Roses\n"
                                                       "Work\n"
                                                       "  Report\n"
                                                       "    Figures\n"
                                                       "  Meeting\n"
                                                       "Shopping\n"
                                                       "  Milk\n");
        item("Figures")->setPlainNoteText(u"Ask Anna for the MARCH numbers");
        item("Roses")->setPlainNoteText(u"prune in spring");
        session.endReplace();
        // Only Garden is open, and Roses is selected.
        session.expand(*item("Garden"));
        editor().select(item("Roses"));
    }
    TreeEditor &editor() { return session.editor(); }
    NoteItem *item(std::string_view name)
    {
        for (NoteItem *i : items)
            if (toUtf8(i->name()) == name)
                return i;
        return nullptr;
    }
    std::shared_ptr<QuickFilterIndex> freshIndex()
    {
        auto made = std::make_shared<QuickFilterIndex>();
        made->start(session.document().root(), NoteKind::Plain, locale);
        made->prepareAll();
        return made;
    }
    /// Selects what the filter asks for, as the tree control does.
    void follow(TreeNode *wanted)
    {
        if (NoteItem *item = asItem(wanted))
            editor().revealItem(*item);
        else if (wanted)
            editor().select(wanted);
    }
    std::shared_ptr<const QuickFilterHits> run(const std::string &query,
                                               const QuickFilterHits *previous = nullptr)
    {
        if (!index || (previous && previous->index() != index))
            index = freshIndex();
        QuickFilterPass pass(index, fromUtf8(query), previous);
        pass.finish();
        return std::make_shared<QuickFilterHits>(pass.hits());
    }
    /// The rows the tree shows, indented by depth.
    std::string shownRows()
    {
        std::string out;
        const ViewFilter filter = editor().filter();
        for (const TreeNode *row : editor().rows().rows())
            if (row->isItem() && filter.isVisible(*row))
                out += std::string(2 * (row->depth() - 1), ' ') + toUtf8(row->name()) + "\n";
        return out;
    }

    Locale locale{"en_US"};
    DocumentSession session{locale};
    std::vector<NoteItem *> items;
    std::shared_ptr<QuickFilterIndex> index;
};

TEST_F(QuickFilterTest, ShowsMatchesWithTheirAncestors)
{
    struct Case {
        const char *query;
        const char *rows;
    } cases[] = {
        // A deep match opens its ancestors; the children of a match stay out.
        {"water", "Garden\n  Tomatoes\n    Water daily\n"},
        {"WORK", "Work\n"},
        // Notes match too, ignoring case like Find.
        {"march numbers", "Work\n  Report\n    Figures\n"},
        {"spring", "Garden\n  Roses\n"},
        {"o", "Garden\n  Tomatoes\n  Roses\nWork\n  Report\n    Figures\nShopping\n"},
        // A query never spans a name and its note, nor two items.
        {"rosesprune", ""},
        {"figuresask", ""},
        {"nothing like it", ""},
    };
    QuickFilter filter(editor());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        follow(filter.show(run(c.query)));
        EXPECT_EQ(shownRows(), c.rows);
    }
}

TEST_F(QuickFilterTest, SlicedAndNarrowedPassesFindWhatAFullPassFinds)
{
    index = freshIndex();
    for (const char *query : {"o", "e", "ma", "r"}) {
        SCOPED_TRACE(query);
        QuickFilterPass whole(index, fromUtf8(query));
        whole.finish();
        // One item per slice crosses every boundary between entries.
        QuickFilterPass sliced(index, fromUtf8(query));
        size_t steps = 0;
        while (!sliced.step(1))
            ++steps;
        EXPECT_GT(steps, 0u);
        EXPECT_EQ(sliced.hits().marks(), whole.hits().marks());
        // Typing one more letter examines only the earlier matches.
        const QuickFilterHits shorter = whole.hits();
        for (const char *longer : {"or", "ork", "ea", "mar"}) {
            if (std::string(longer).rfind(query, 0) != 0)
                continue;
            QuickFilterPass narrowed(index, fromUtf8(longer), &shorter);
            narrowed.finish();
            QuickFilterPass fresh(index, fromUtf8(longer));
            fresh.finish();
            EXPECT_EQ(narrowed.hits().marks(), fresh.hits().marks()) << longer;
            EXPECT_EQ(narrowed.hits().matchCount(), fresh.hits().matchCount()) << longer;
        }
    }
}

// Characters beyond Latin-1 share a byte with others ('\u0161' and 'a', '\u0430' and '0',
// both bytes of '\u6161'): the search must neither skip past a match nor take one for the other.
TEST_F(QuickFilterTest, QueriesFindNamesWithCharactersBeyondLatin)
{
    ASSERT_TRUE(session.rename(*item("Milk"), u"\u0161aa\u0161\u0430b"));
    ASSERT_TRUE(session.rename(*item("Meeting"), u"caabab\u6161x"));
    index = nullptr;
    struct Case {
        std::u16string query;
        size_t matches;
    } cases[] = {
        {u"\u0161\u0430b", 1}, {u"a\u0161", 1}, {u"aab", 1},     {u"\u0430", 1}, {u"0", 0},
        {u"\u0161a", 1},       {u"bab", 1},     {u"\u0161b", 0}, {u"ax", 0},     {u"\u6161x", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toUtf8(c.query));
        QuickFilterPass pass(freshIndex(), c.query);
        pass.finish();
        EXPECT_EQ(pass.hits().matchCount(), c.matches);
    }
}

TEST_F(QuickFilterTest, ClearingBringsBackExpansionAndSelection)
{
    const std::string before = shownRows();
    QuickFilter filter(editor());
    follow(filter.show(run("figures")));
    // The hidden selection gave way to the first match.
    EXPECT_EQ(editor().selection(), item("Figures"));
    follow(filter.show(run("milk")));
    EXPECT_EQ(shownRows(), "Shopping\n  Milk\n");
    follow(filter.clear());
    EXPECT_FALSE(filter.isActive());
    EXPECT_EQ(shownRows(), before);
    EXPECT_FALSE(item("Work")->expandedFlag());
    EXPECT_FALSE(item("Report")->expandedFlag());
    EXPECT_FALSE(item("Shopping")->expandedFlag());
    EXPECT_TRUE(item("Garden")->expandedFlag());
    EXPECT_EQ(editor().selection(), item("Roses"));
    EXPECT_FALSE(session.isModified());
}

TEST_F(QuickFilterTest, EditsWhileFilteredLoseNothing)
{
    QuickFilter filter(editor());
    follow(filter.show(run("rep")));
    EXPECT_EQ(shownRows(), "Work\n  Report\n");
    // A new item shows even though it does not match, a renamed match stays, a hidden
    // item can go; the next keystroke works on the tree as it now is.
    editor().select(item("Report"));
    NoteItem *added = session.addItem(InsertLevel::Child);
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(session.rename(*added, u"Appendix"));
    ASSERT_TRUE(session.rename(*item("Report"), u"Summary"));
    AlwaysYes yes;
    ASSERT_TRUE(session.deleteItem(*item("Meeting"), yes));
    EXPECT_EQ(shownRows(), "Work\n  Summary\n    Appendix\n");
    index = nullptr; // the tree changed: the next keystroke indexes it afresh
    follow(filter.show(run("rep")));
    EXPECT_EQ(shownRows(), "");
    follow(filter.show(run("appendix")));
    EXPECT_EQ(shownRows(), "Work\n  Summary\n    Appendix\n");
    follow(filter.clear());
    EXPECT_EQ(test::outlineOf(session.document().root()), "Garden\n"
                                                          "  Tomatoes\n"
                                                          "    Water daily\n"
                                                          "  Roses\n"
                                                          "Work\n"
                                                          "  Summary\n"
                                                          "    Appendix\n"
                                                          "    Figures\n"
                                                          "Shopping\n"
                                                          "  Milk\n");
    // Work was opened for the filter and is closed again.
    EXPECT_EQ(shownRows(), "Garden\n  Tomatoes\n  Roses\nWork\nShopping\n");
}

// The rows are asked about in one go and the filter opens the way to the matches by
// following the index's order; once the tree moved away from that order, the answers must
// still be those of each item asked on its own.
TEST_F(QuickFilterTest, RowsAskedInOrderAgreeWithEachRowAskedAlone)
{
    const auto agree = [&](const char *when) {
        SCOPED_TRACE(when);
        for (const bool hideCompleted : {false, true}) {
            ViewFilter filter(hideCompleted, 0);
            filter.setQuickFilter(editor().quickFilter());
            const std::vector<TreeNode *> rows = editor().rows().rows();
            const std::vector<bool> shown = filter.visibilityOf(rows);
            ASSERT_EQ(shown.size(), rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(shown[i], filter.isVisible(*rows[i])) << toUtf8(rows[i]->name());
        }
    };
    item("Roses")->attributes().percentComplete = 100;
    editor().expandAll();
    QuickFilter filter(editor());
    follow(filter.show(run("e")));
    EXPECT_EQ(shownRows(),
              "Garden\n  Tomatoes\n    Water daily\n  Roses\nWork\n  Report\n    Figures\n  Meeting\n");
    agree("in the order of the index");
    // Nothing below a hidden item can show: its open subtree makes no rows while filtered.
    EXPECT_TRUE(item("Shopping")->expandedFlag());
    EXPECT_TRUE(editor().rows().contains(item("Shopping")));
    EXPECT_FALSE(editor().rows().contains(item("Milk")));

    // Later items move before earlier ones, a new item and its child come between, an
    // indexed item goes: the index is not read again.
    ASSERT_TRUE(session.moveUp(*item("Work")));
    ASSERT_TRUE(session.downALevel(*item("Shopping")));
    editor().select(item("Tomatoes"));
    NoteItem *added = session.addItem(InsertLevel::Same, u"New");
    ASSERT_NE(added, nullptr);
    ASSERT_NE(session.addItem(InsertLevel::Child, u"Newer"), nullptr);
    AlwaysYes yes;
    ASSERT_TRUE(session.deleteItem(*item("Report"), yes));
    editor().expandAll();
    agree("after the edits");

    // The same hits shown again open the way to the matches in their new places.
    session.collapseAll();
    follow(filter.show(run("daily")));
    EXPECT_EQ(shownRows(), "Garden\n  Tomatoes\n    Water daily\n  New\n");
    agree("shown again");
    follow(filter.clear());
    // The expansion from before the filter, with the new item closed; Milk has its row back.
    EXPECT_EQ(shownRows(),
              "Work\n  Meeting\nGarden\n  Tomatoes\n    Water daily\n  New\n  Roses\n  Shopping\n"
              "    Milk\n");
}

TEST_F(QuickFilterTest, GroupedViewShowsOnlyTheMatchesInOpenHeadings)
{
    item("Milk")->attributes().priority = 3;
    editor().switchView(ByPriority);
    const auto rowsNow = [&] {
        std::string shown;
        const ViewFilter viewFilter = editor().filter();
        for (const TreeNode *row : editor().rows().rows())
            if (viewFilter.isVisible(*row))
                shown += toUtf8(row->name()) + "|";
        return shown;
    };
    const std::string before = rowsNow();
    QuickFilter filter(editor());
    // Shopping leads to Milk in the tree, but the flat layout shows no ancestors.
    follow(filter.show(run("milk")));
    EXPECT_EQ(rowsNow(), "T|Priority 3|Milk|Priority 10|");
    follow(filter.clear());
    EXPECT_EQ(rowsNow(), before);
}

} // namespace
} // namespace lumarind
