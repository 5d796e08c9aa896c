/*
 * Checks Locale against fixed expectations. Collation must weigh letters before case while still
 * telling case apart, and its sort keys must order sample words the same way direct comparison
 * does. Lowering must follow language-specific rules for I. Each locale must report its date order
 * and separator and format dates to the expected texts.
 */
#include "core/platform/locale.h"

#include <gtest/gtest.h>

using namespace lumarind;

TEST(Locale, CollationIsCaseSignificantAndSortKeysAgree)
{
    Locale locale("en_US");
    // In code units 'B' (0x42) comes before 'a' (0x61), so a negative result shows letters are
    // weighed before case.
    EXPECT_LT(locale.compare(u"apple", u"Banana"), 0); // alphabetic before case
    EXPECT_NE(locale.compare(u"work", u"Work"), 0);
    EXPECT_EQ(locale.compare(u"same", u"same"), 0);
    const Text words[] = {u"apple", u"Apple", u"banana", u"\u00e9clair", u"eclair", u"Zebra"};
    for (const Text &a : words)
        for (const Text &b : words) {
            // Every ordered pair of the six words is checked, each word against itself too, and
            // only the sign of the key comparison must match the direct one.
            int byKey = locale.sortKey(a).compare(locale.sortKey(b));
            int direct = locale.compare(a, b);
            EXPECT_EQ(byKey < 0, direct < 0) << toUtf8(a) << " " << toUtf8(b);
            EXPECT_EQ(byKey == 0, direct == 0) << toUtf8(a) << " " << toUtf8(b);
        }
}

TEST(Locale, LowerCaseMapping)
{
    Locale locale("en_US");
    EXPECT_EQ(locale.toLower(u"Hello WORLD"), u"hello world");
    EXPECT_EQ(locale.toLower(u"\u00c4RGER \u0130"), u"\u00e4rger i\u0307");
    EXPECT_EQ(Locale("tr_TR").toLower(u"I"), u"\u0131");
}

TEST(Locale, DateOrderSeparatorAndTexts)
{
    const CalendarTime christmas = CalendarTime::fromDate(2026, 12, 24);
    struct Case {
        const char *locale;
        DateOrder order;
        Text separator;
        Text monthDay;
    } cases[] = {
        {"en_US", DateOrder::MonthDayYear, u"/", u"12/24"},
        {"de_DE", DateOrder::DayMonthYear, u".", u"24.12"},
        {"ja_JP", DateOrder::YearMonthDay, u"/", u"12/24"},
    };
    for (const auto &c : cases) {
        Locale locale(c.locale);
        EXPECT_EQ(locale.dateOrder(), c.order) << c.locale;
        EXPECT_EQ(locale.dateSeparator(), c.separator) << c.locale;
        EXPECT_EQ(locale.monthDayText(christmas), c.monthDay) << c.locale;
    }
    Locale us("en_US");
    EXPECT_EQ(us.shortDate(christmas), u"12/24/26");
    EXPECT_EQ(us.longDate(christmas), u"Thursday, December 24, 2026");
    EXPECT_TRUE(us.shortDate(CalendarTime{}).empty());
}
