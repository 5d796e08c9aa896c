/*
 * Converts between the Find dialog's fields and the search criteria. cleared gives the empty form
 * carrying the program's case option. fromCriteria fills fields only from active, in-range
 * criteria. criteria turns each filled field into an active flag and truncates texts to their
 * limits. Out-of-range values are dropped, or reset to a default in the case of the date
 * comparison.
 */
#include "core/tree/findform.h"

#include <algorithm>

namespace lumarind {

namespace {

Text limited(TextView text, size_t max)
{
    // Keeps at most max characters; shorter text passes through whole.
    return Text(text.substr(0, max));
}

} // namespace

FindForm FindForm::cleared(bool caseInsensitiveOption)
{
    FindForm form;
    form.caseInsensitive = caseInsensitiveOption;
    return form;
}

FindForm FindForm::fromCriteria(const FindCriteria &criteria, std::span<const Text> categories,
                                bool caseInsensitiveOption)
{
    using F = FindCriteria;
    FindForm form = cleared(caseInsensitiveOption);
    if (criteria.has(F::ByName))
        form.name = limited(criteria.name, kMaxName);
    // A priority outside 1-20 leaves the list at [Any].
    if (criteria.has(F::ByPriority) && criteria.priority >= 1 && criteria.priority <= kMaxPriority)
        form.priority = criteria.priority;
    if (criteria.has(F::ByCategory) &&
        std::find(categories.begin(), categories.end(), criteria.category) != categories.end())
        form.category = criteria.category;
    // The comparison is taken whatever the flags are, as long as it is one of the three known
    // values.
    if (criteria.dateComparison <= F::GreaterThan)
        form.dateComparison = criteria.dateComparison;
    if (criteria.has(F::ByDueDate) && criteria.date.isSet())
        form.date = criteria.date;
    if (criteria.has(F::ByPhrase))
        form.phrase = limited(criteria.phrase, kMaxPhrase);
    if (criteria.has(F::ByCompleted))
        form.completed = criteria.completed == 100 ? 100 : 0;
    if (criteria.has(F::ByColour))
        form.colour = criteria.colour;
    return form;
}

FindCriteria FindForm::criteria(const Locale &locale) const
{
    using F = FindCriteria;
    FindCriteria c;
    c.caseInsensitive = caseInsensitive;
    const auto text = [&](const Text &field, size_t max) {
        Text value = limited(field, max);
        // Lower-casing uses the locale. For example, a case-insensitive name "Plan" is stored as
        // "plan".
        return caseInsensitive ? locale.toLower(value) : value;
    };
    if (!name.empty()) {
        c.set(F::ByName);
        c.name = text(name, kMaxName);
    }
    if (priority && *priority >= 1 && *priority <= kMaxPriority) {
        c.set(F::ByPriority);
        c.priority = *priority;
    }
    if (category) {
        c.set(F::ByCategory);
        // The category is truncated to 64 characters but never lower-cased.
        c.category = limited(*category, kMaxCategory);
    }
    // An unknown comparison value becomes EqualTo.
    c.dateComparison = dateComparison <= F::GreaterThan ? dateComparison : uint8_t(F::EqualTo);
    if (date && date->isSet()) {
        c.set(F::ByDueDate);
        // The date is rebuilt from year, month and day alone, which drops any time of day.
        c.date = CalendarTime::fromDate(date->year, date->month, date->day);
    }
    if (!phrase.empty()) {
        c.set(F::ByPhrase);
        c.phrase = text(phrase, kMaxPhrase);
    }
    if (completed) {
        c.set(F::ByCompleted);
        c.completed = *completed == 100 ? 100 : 0;
    }
    if (colour) {
        c.set(F::ByColour);
        c.colour = *colour;
    }
    return c;
}

} // namespace lumarind
