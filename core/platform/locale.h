#pragma once

#include "core/platform/calendartime.h"
#include "core/platform/text.h"

#include <memory>
#include <string>

namespace lumarind {

/// Order of day, month and year in the locale's short date.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

/// Locale services through ICU: case-significant collation, lower-case mapping and date
/// and time texts. One object per locale; current() follows LANG / LC_ALL.
class Locale {
public:
    /// The locale named by the environment (LC_ALL, LC_MESSAGES, LANG), "en_US" when none.
    static const Locale &current();
    /// A locale by ICU name ("de_DE", "en_US", "ja_JP").
    explicit Locale(const std::string &name);
    ~Locale();
    Locale(const Locale &) = delete;
    Locale &operator=(const Locale &) = delete;

    const std::string &name() const { return m_name; }

    /// Case-significant comparison (tertiary strength): <0, 0, >0.
    int compare(TextView a, TextView b) const;
    /// A byte key whose plain byte order is compare()'s order; build once, sort many times.
    std::string sortKey(TextView text) const;
    /// Appends sortKey(text) to out without a separate allocation (for keying many texts
    /// into one buffer).
    void appendSortKey(TextView text, std::string &out) const;
    /// Lower-case mapping of the whole text for case-insensitive matching.
    Text toLower(TextView text) const;

    /// Date texts in the locale's short and long forms and the time in its short form.
    Text shortDate(const CalendarTime &time) const;
    Text longDate(const CalendarTime &time) const;
    Text timeText(const CalendarTime &time) const;

    DateOrder dateOrder() const { return m_dateOrder; }
    /// The separator between the fields of the short date ("/", ".", "-").
    const Text &dateSeparator() const { return m_dateSeparator; }
    /// Month and day in the locale's order with its separator ("12/24" or "24.12").
    Text monthDayText(const CalendarTime &time) const;

private:
    struct Impl;
    std::string m_name;
    std::unique_ptr<Impl> d;
    DateOrder m_dateOrder = DateOrder::MonthDayYear;
    Text m_dateSeparator = u"/";
};

} // namespace lumarind
