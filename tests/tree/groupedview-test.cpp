/*
 * Tests GroupedView, which lays every item of the document flat into groups keyed by category, due
 * day or priority. The order follows the document's ascending setting, and each item records the
 * group it sits in until the view goes away. viewText renders a view as one line of groups and
 * members, which the cases compare against. The fixture gives six items in two levels different
 * priorities, categories and due dates. The tests cover grouping and sorting, comparing category
 * names through the locale, the key values a group keeps, changing the sort key, and placing a
 * newly added item.
 */
#include "core/tree/groupedview.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using test::buildOutline;

// "Group: item item | Group: item" for comparisons.
std::string viewText(const GroupedView &view)
{
    std::string out;
    for (size_t g = 0; g < view.groupCount(); ++g) {
        const GroupNode *group = view.group(g);
        // The separator goes only between groups, never before the first.
        out += (g ? " | " : "") + toUtf8(group->name()) + ":";
        for (const TreeNode *member : group->members())
            out += " " + toUtf8(member->name());
    }
    return out;
}

// buildOutline returns the items in pre-order: 0 Plan, 1 call, 2 Zed, 3 buy, 4 work item, 5
// nothing. Call and buy are Plan's children, and Zed is call's child.
class GroupedViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        items = buildOutline(document, "Plan\n  call\n    Zed\n  buy\nwork item\nnothing");
        set(0, 5, u"Work", CalendarTime::fromDate(2024, 5, 2));
        set(1, 1, u"work", CalendarTime::fromDate(2024, 5, 1));
        set(2, 5, u"", {});
        set(3, 20, u"Home", CalendarTime::fromDate(2024, 5, 2));
        set(4, 1, u"Work", {});
        set(5, 5, u"", CalendarTime::fromDate(2024, 5, 1));
        // nothing is due at 23:00 on May 1, while call is due at midnight that day; the two must
        // still share one day group.
        items[5]->attributes().dueDate.hour = 23;
    }
    // An empty category or an empty CalendarTime {} leaves the item in the "[No Category]" or "[No
    // Due/Task Date]" group.
    void set(size_t i, uint16_t priority, const char16_t *category, CalendarTime due)
    {
        items[i]->attributes().priority = priority;
        items[i]->attributes().category = category;
        items[i]->attributes().dueDate = due;
    }
    NoteDocument document;
    std::vector<NoteItem *> items;
    Locale locale{"en_US"};
};

// Within a group, the expected members follow their names regardless of case (for example, nothing
// before Zed, Plan before work item), and descending reverses both groups and members.
TEST_F(GroupedViewTest, GroupsAndSortsEveryItemFlat)
{
    struct Case {
        uint16_t mode;
        bool ascending;
        const char *expected;
    } cases[] = {
        // Case-different categories form two groups; the empty category comes first.
        {ByCategory, true, "[No Category]: nothing Zed | Home: buy | work: call | Work: Plan work item"},
        {ByCategory, false, "Work: work item Plan | work: call | Home: buy | [No Category]: Zed nothing"},
        // One group per calendar day whatever the time; undated last ascending.
        {ByDueDate, true,
         "Wednesday, May 1, 2024: call nothing | Thursday, May 2, 2024: buy Plan | [No Due/Task Date]: work "
         "item Zed"},
        {ByPriority, true, "Priority 1: call work item | Priority 5: nothing Plan Zed | Priority 20: buy"},
        {ByPriority, false, "Priority 20: buy | Priority 5: Zed Plan nothing | Priority 1: work item call"},
    };
    for (const Case &c : cases) {
        // The ascending setting lives on the document and is read when the view is built.
        document.setViewAscending(c.ascending);
        GroupedView view(document, c.mode, locale);
        EXPECT_EQ(viewText(view), c.expected) << "mode " << c.mode;
        // The view's title row carries the root's name.
        EXPECT_EQ(view.title().name(), document.root().name());
        for (size_t g = 0; g < view.groupCount(); ++g) {
            // Every group shows the mode's state image and starts collapsed. Each member's
            // viewGroup points back to the group holding it.
            EXPECT_EQ(view.group(g)->groupValue(), GroupedView::stateImage(c.mode));
            EXPECT_FALSE(view.group(g)->isExpanded());
            for (TreeNode *member : view.group(g)->members())
                EXPECT_EQ(member->viewGroup(), view.group(g));
        }
    }
    // Leaving the view clears every item's record; the tree is untouched.
    for (NoteItem *item : items)
        EXPECT_EQ(item->viewGroup(), nullptr);
    // Grouping never moves items: the outline text is the same as the one built in SetUp.
    EXPECT_EQ(test::outlineOf(document.root()), "Plan\n  call\n    Zed\n  buy\nwork item\nnothing\n");
}

// Plan holds the precomposed é and call holds e plus a combining accent. The locale treats the two
// as one name, so they share the "Café" group, whose name is Plan's spelling. Lower-case "café" on
// buy stays a separate group.
TEST_F(GroupedViewTest, CategoryNamesAreComparedByTheLocale)
{
    set(0, 5, u"Caf\u00E9", {});  // precomposed
    set(1, 5, u"Cafe\u0301", {}); // combining accent: the same name
    set(3, 5, u"caf\u00E9", {});  // letter case still counts
    GroupedView view(document, ByCategory, locale);
    EXPECT_EQ(viewText(view), "[No Category]: nothing Zed | café: buy | Café: call Plan | Work: work item");
    EXPECT_EQ(view.findGroup(u"Cafe\u0301"), view.findGroup(u"Caf\u00E9"));
}

// The Priority 5 group holds Plan, Zed and nothing; it reports Plan's category Work and its May 2
// due date because Plan comes first in the tree.
TEST_F(GroupedViewTest, GroupKeepsTheKeyValuesOfItsFirstItem)
{
    GroupedView view(document, ByPriority, locale);
    GroupNode *five = view.findGroup(u"Priority 5");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->priority(), 5);
    EXPECT_EQ(five->category(), u"Work");
    EXPECT_EQ(five->dueDate(), CalendarTime::fromDate(2024, 5, 2));
}

// Sorting by priority orders members inside each category group: work item (1) comes before Plan
// (5). Zed and nothing, both priority 5, keep their tree order.
TEST_F(GroupedViewTest, SortKeyAndPlacement)
{
    GroupedView view(document, ByCategory, locale);
    view.setSort(OrderByPriority, true);
    EXPECT_EQ(viewText(view), "[No Category]: Zed nothing | Home: buy | work: call | Work: work item Plan");
    view.setSort(OrderManual, true); // Manual is not a grouped-view order.
    // The rejected order leaves the previous key in place.
    EXPECT_EQ(view.sortKey(), OrderByPriority);

    // Inserting into the document alone does not put the item in the view; placeItem creates the
    // Alpha group in its sorted position and opens it.
    auto *added = static_cast<NoteItem *>(document.root().insertChild(std::make_unique<NoteItem>(u"new")));
    added->attributes().category = u"Alpha";
    added->attributes().priority = 1;
    GroupNode *group = view.placeItem(*added);
    EXPECT_TRUE(group->isExpanded());
    EXPECT_EQ(viewText(view),
              "[No Category]: Zed nothing | Alpha: new | Home: buy | work: call | Work: work item Plan");

    // With priority 2, "more" sorts between work item (1) and Plan (5) in the Work group, so it
    // lands at index 1.
    auto *more = static_cast<NoteItem *>(document.root().insertChild(std::make_unique<NoteItem>(u"more")));
    more->attributes().category = u"Work";
    more->attributes().priority = 2;
    view.placeItem(*more);
    EXPECT_EQ(toUtf8(view.findGroup(u"Work")->members()[1]->name()), "more");
}

} // namespace
} // namespace lumarind
