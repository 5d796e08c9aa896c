#include "core/model/notedocument.h"
#include "core/tree/childorder.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace lumarind {
namespace {

using test::buildOutline;

// Names of the root's children after ordering, one character per item ("a b c").
std::string childNames(const TreeNode &node)
{
    std::string out;
    for (const auto &child : node.children())
        out += (out.empty() ? "" : " ") + toUtf8(child->name());
    return out;
}

struct OrderCase {
    const char *label;
    uint16_t key;
    bool ascending;
    const char *expected;
};

// Items a..f carry distinct, partly equal values so that every key and both directions show
// their order and that ties keep the previous order.
class ChildOrderTest : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override
    {
        auto items = buildOutline(document, "e\nB\na\nb\nd\nc");
        struct Values {
            uint16_t priority, percent;
            const char16_t *category;
            CalendarTime due, created;
        };
        const Values values[] = {
            {3, 50, u"work", {}, CalendarTime::fromDate(2020, 1, 5)},
            {1, 0, u"Work", CalendarTime::fromDate(2024, 3, 1), CalendarTime::fromDate(2020, 1, 3)},
            {3, 100, u"", CalendarTime::fromDate(2023, 7, 9), CalendarTime::fromDate(2020, 1, 1)},
            {2, 0, u"home", {}, CalendarTime::fromDate(2020, 1, 4)},
            {1, 10, u"", CalendarTime::fromDate(2024, 3, 1), CalendarTime::fromDate(2020, 1, 2)},
            {2, 10, u"alpha", CalendarTime::fromDate(2023, 7, 9), CalendarTime::fromDate(2020, 1, 6)},
        };
        for (size_t i = 0; i < items.size(); ++i) {
            auto &a = items[i]->attributes();
            a.priority = values[i].priority;
            a.percentComplete = values[i].percent;
            a.category = values[i].category;
            a.dueDate = values[i].due;
            a.created = values[i].created;
        }
        // d's date is later in the same day than B's.
        items[4]->attributes().dueDate.hour = 9;
    }
    NoteDocument document;
};

TEST_P(ChildOrderTest, OrdersDirectChildrenStably)
{
    const OrderCase &c = GetParam();
    document.root().setAscending(c.ascending);
    ChildOrder::apply(document.root(), c.key, Locale("en_US"));
    EXPECT_EQ(childNames(document.root()), c.expected);
    EXPECT_EQ(document.root().childOrderKey(), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChildOrderTest,
    ::testing::Values(
        // Collation: lower case before upper case of the same letter, letters before case.
        OrderCase{"NameAscending", OrderByName, true, "a b B c d e"},
        OrderCase{"NameDescending", OrderByName, false, "e d c B b a"},
        OrderCase{"PriorityAscending", OrderByPriority, true, "B d b c e a"},
        OrderCase{"PriorityDescending", OrderByPriority, false, "e a b c B d"},
        // Empty category first; "work" and "Work" differ by case only and keep collation order.
        OrderCase{"CategoryAscending", OrderByCategory, true, "a d c b e B"},
        OrderCase{"PercentAscending", OrderByPercentComplete, true, "B b d c e a"},
        OrderCase{"PercentDescending", OrderByPercentComplete, false, "a e d c B b"},
        // Undated items last ascending and first descending; equal dates keep their order.
        OrderCase{"DueAscending", OrderByDueDate, true, "a c B d e b"},
        OrderCase{"DueDescending", OrderByDueDate, false, "e b d B a c"},
        OrderCase{"CreatedAscending", OrderByCreationDate, true, "a d B b e c"},
        OrderCase{"ManualKeepsOrder", OrderManual, true, "e B a b d c"}),
    [](const auto &param) { return std::string(param.param.label); });

TEST(ChildOrder, OrdersOnlyDirectChildrenAndManualKeepsSortedOrder)
{
    NoteDocument document;
    buildOutline(document, "b\n  z\n  y\na");
    ChildOrder::apply(document.root(), OrderByName);
    EXPECT_EQ(test::outlineOf(document.root()), "a\nb\n  z\n  y\n");
    ChildOrder::apply(document.root(), OrderManual);
    ChildOrder::setAscending(document.root(), false); // Manual never compares.
    EXPECT_EQ(childNames(document.root()), "a b");
    ChildOrder::apply(document.root(), OrderByName);
    EXPECT_EQ(childNames(document.root()), "b a");
}

TEST(ChildOrder, EqualNamesKeepTheirRelativeOrder)
{
    NoteDocument document;
    auto items = buildOutline(document, "x\nx\nx\na");
    ChildOrder::apply(document.root(), OrderByName);
    ASSERT_EQ(document.root().children().size(), 4u);
    EXPECT_EQ(document.root().children()[1].get(), items[0]);
    EXPECT_EQ(document.root().children()[2].get(), items[1]);
    EXPECT_EQ(document.root().children()[3].get(), items[2]);
}

// Names that share long prefixes, differ in case or accents, or are prefixes of each other
// must come out in the order of the locale's own comparison, in both directions.
TEST(ChildOrder, KeyOrderAgreesWithLocaleComparison)
{
    const Locale locale("en_US");
    const char16_t *parts[] = {u"a", u"A", u"\u00e9", u"e", u"E", u"z", u"-", u" ", u"1", u"abcdefgh"};
    std::mt19937 random(11);
    NoteDocument document;
    for (int i = 0; i < 600; ++i) {
        Text name;
        for (int k = random() % 6; k >= 0; --k)
            name += parts[random() % std::size(parts)];
        document.root().insertChild(std::make_unique<NoteItem>(name));
    }
    for (bool ascending : {true, false}) {
        document.root().setAscending(ascending);
        std::vector<const TreeNode *> before;
        for (const auto &child : document.root().children())
            before.push_back(child.get());
        ChildOrder::apply(document.root(), OrderByName, locale);
        const auto &children = document.root().children();
        for (size_t i = 1; i < children.size(); ++i) {
            const int c = locale.compare(children[i - 1]->name(), children[i]->name());
            ASSERT_TRUE(ascending ? c <= 0 : c >= 0)
                << toUtf8(children[i - 1]->name()) << " / " << toUtf8(children[i]->name());
            if (c == 0) {
                auto position = [&](const TreeNode *n) { return std::find(before.begin(), before.end(), n); };
                ASSERT_LT(position(children[i - 1].get()), position(children[i].get()))
                    << "ties keep their order";
            }
        }
    }
}

} // namespace
} // namespace lumarind
