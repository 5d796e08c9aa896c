#include "core/settings/duedatepattern.h"

namespace lumarind {

Text dueDatePattern(const Locale &locale)
{
    // The locale's short form of 3 February 2001 shows whether it pads day and month; the
    // year's digits contain neither "02" nor "03", so they cannot mislead the test.
    const Text sample = locale.shortDate(CalendarTime::fromDate(2001, 2, 3));
    const Text day = sample.find(u"03") != Text::npos ? u"dd" : u"d";
    const Text month = sample.find(u"02") != Text::npos ? u"MM" : u"M";
    if (locale.dateOrder() == DateOrder::DayMonthYear)
        return day + locale.dateSeparator() + month;
    return month + locale.dateSeparator() + day;
}

} // namespace lumarind
