/*
 * Checks which item-tree rows the view filter shows, and the text RowText builds for a row's
 * statistics suffix and due-date column. Each test builds items, either one at a time or from an
 * indented outline string through test::buildOutline. The items come back in line order, and two
 * spaces of indent make a line the child of the line above. Each test then sets attributes and
 * compares the answer with the expected value; the tests share no state.
 */
#include "core/model/groupnode.h"
#include "core/tree/rowtext.h"
#include "core/tree/viewfilter.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

TEST(ViewFilter, HidesCompletedItemsAndStatusKinds)
{
    // Each row gives the filter's settings, an item's status and the expected visibility. For
    // example, hiding completed items removes a check box at 100 percent but keeps a progress bar
    // at 99, and a mask hiding check boxes and status-less items still shows a progress bar.
    struct Case {
        bool hideCompleted;
        uint32_t mask;
        uint16_t status, percent;
        bool visible;
    } cases[] = {
        {false, 0, StatusCheckBox, 100, true},
        {true, 0, StatusCheckBox, 100, false},
        {true, 0, StatusProgressBar, 99, true},
        {false, HideNoStatus, StatusNone, 0, false},
        {false, HideNoStatus, StatusCheckBox, 0, true},
        {false, HideCheckBox, StatusCheckBox, 0, false},
        {false, HideProgressBar, StatusProgressBar, 40, false},
        {false, HideCheckBox | HideNoStatus, StatusProgressBar, 40, true},
    };
    for (const Case &c : cases) {
        NoteItem item(u"x");
        item.attributes().statusType = c.status;
        item.attributes().percentComplete = c.percent;
        ViewFilter filter(c.hideCompleted, c.mask);
        // The streamed values name the failing row, which a check inside a loop would not show
        // otherwise.
        EXPECT_EQ(filter.isVisible(item), c.visible) << c.hideCompleted << " " << c.mask << " " << c.status;
    }
    // Titles and headings always show.
    ViewFilter all(true, HideNoStatus | HideCheckBox | HideProgressBar);
    EXPECT_TRUE(all.isVisible(ListTitle()));
    EXPECT_TRUE(all.isVisible(GroupNode(u"g")));
}

// isVisible judges the item alone, while isVisibleWithAncestors also takes its parents into
// account; items are done (0), its child open (1) and the top-level other (2).
TEST(ViewFilter, HiddenAncestorHidesDescendants)
{
    NoteDocument document;
    auto items = test::buildOutline(document, "done\n  open\nother");
    // Only the parent is complete, so with completed items hidden the child passes on its own but
    // fails through its ancestor, while other has no hidden ancestor.
    items[0]->attributes().percentComplete = 100;
    ViewFilter filter(true, 0);
    EXPECT_TRUE(filter.isVisible(*items[1]));
    EXPECT_FALSE(filter.isVisibleWithAncestors(*items[1]));
    EXPECT_TRUE(filter.isVisibleWithAncestors(*items[2]));
}

TEST(RowText, StatisticsCountDirectItemChildren)
{
    NoteDocument document;
    // p's direct children are a (1), b (2) and c (4); deep (3) sits under b, and leaf (5) is
    // top-level with no children.
    auto items = test::buildOutline(document, "p\n  a\n  b\n    deep\n  c\nleaf");
    items[2]->attributes().percentComplete = 40;
    items[4]->attributes().percentComplete = 100;
    items[3]->attributes().percentComplete = 100; // not a direct child of p
    // a at 0, b at 40 and c at 100 percent give one in each count; deep's 100 does not add to p's
    // totals.
    EXPECT_EQ(RowText::statistics(*items[0]), u"[1,1,1]");
    EXPECT_EQ(RowText::nameWithStatistics(*items[0], true), u"p[1,1,1]");
    EXPECT_EQ(RowText::nameWithStatistics(*items[0], false), u"p");
    // An item without children gets no suffix at all rather than zero counts.
    EXPECT_EQ(RowText::statistics(*items[5]), u"");
    // With the flat-layout flag set, p's tree children are not counted.
    EXPECT_EQ(RowText::statistics(*items[0], true), u""); // items in the flat layout

    // In the flat layout a group's members are counted instead: a at 0 and c at 100 percent give
    // [1,0,1], so the middle count holds the partly done items.
    GroupNode group(u"g");
    group.addMember(items[1]);
    group.addMember(items[4]);
    EXPECT_EQ(RowText::statistics(group, true), u"[1,0,1]");
}

TEST(RowText, DueDateColumnFollowsLocaleOrder)
{
    NoteItem item(u"x");
    // An item without a due date leaves the column empty.
    EXPECT_EQ(RowText::dueDateColumn(item), u"");
    item.attributes().dueDate = CalendarTime::fromDate(2024, 3, 7);
    // Day first where the locale's dates are day-month-year, month first otherwise.
    Text us = RowText::dueDateColumn(item, Locale("en_US"));
    Text de = RowText::dueDateColumn(item, Locale("de_DE"));
    // Day 7 and month 3 are digits the year 2024 lacks, so find locates each one without
    // ambiguity.
    EXPECT_LT(us.find(u'3'), us.find(u'7'));
    EXPECT_LT(de.find(u'7'), de.find(u'3'));
    // Leading zeros, separator and order as the locale's short date writes them.
    const struct {
        const char *locale;
        int month, day;
        std::u16string_view expected;
    } cases[] = {
        {"en_US", 3, 7, u"3/7"},     {"en_US", 12, 24, u"12/24"}, {"de_DE", 3, 7, u"07.03"},
        {"de_DE", 12, 24, u"24.12"}, {"en_GB", 3, 7, u"07/03"},   {"ja_JP", 3, 7, u"03/07"},
    };
    // Every expected string holds only day and month, with no year.
    for (const auto &c : cases) {
        item.attributes().dueDate = CalendarTime::fromDate(2024, c.month, c.day);
        EXPECT_EQ(RowText::dueDateColumn(item, Locale(c.locale)), c.expected) << c.locale << " " << c.month;
    }
}

} // namespace
} // namespace lumarind
