/*
 * Builds the texts a tree row shows next to a node's name: a bracket counting its item children by
 * completion, and the due date's month and day. For the due date, the locale is asked once per
 * thread (and again when the locale's name changes) whether its short date pads month and day with
 * a zero; each part is padded to match, and the parts are joined in the locale's order with its
 * separator.
 */
#include "core/tree/rowtext.h"

#include <string>

namespace lumarind {

Text RowText::statistics(const TreeNode &node, bool flatLayout)
{
    if (!node.hasChildren() || (flatLayout && node.isItem()))
        return {};
    long long counts[3] = {0, 0, 0};
    const size_t n = node.childCount();
    for (size_t i = 0; i < n; ++i) {
        const NoteItem *child = asItem(node.childAt(i));
        // Children that are not items count in no bucket.
        if (!child)
            continue;
        const uint16_t percent = child->percentComplete();
        // Percents 0, 40, 100 and 100 give counts {1, 1, 2}, shown as "[1,1,2]".
        ++counts[percent == 0 ? 0 : percent >= 100 ? 2 : 1];
    }
    return u"[" + decimalText(counts[0]) + u"," + decimalText(counts[1]) + u"," + decimalText(counts[2]) +
           u"]";
}

namespace {

// Whether the locale's short date writes the month and the day with a leading zero, read
// from a probe date whose month and day have one digit ("2/3/01" or "03.02.01").
struct LeadingZeros {
    bool month = false;
    bool day = false;
};

LeadingZeros leadingZerosOf(const Locale &locale)
{
    thread_local std::string cachedName;
    thread_local LeadingZeros cached;
    thread_local bool known = false;
    // Only one locale is cached per thread, so switching to another locale replaces the cached
    // entry and probes again.
    if (!known || cachedName != locale.name()) {
        const Text probe = locale.shortDate(CalendarTime::fromDate(2001, 2, 3));
        cached = {probe.find(u"02") != Text::npos, probe.find(u"03") != Text::npos};
        cachedName = locale.name();
        known = true;
    }
    return cached;
}

Text twoDigits(uint16_t value, bool leadingZero)
{
    Text text = decimalText(value);
    // Pads one-digit values only: 7 with the flag gives "07", 12 stays "12", and 7 without the
    // flag stays "7".
    return leadingZero && text.size() < 2 ? u"0" + text : text;
}

} // namespace

Text RowText::dueDateColumn(const TreeNode &node, const Locale &locale)
{
    const NoteItem *item = asItem(&node);
    if (!item || !item->attributes().dueDate.isSet())
        return {};
    const CalendarTime &due = item->attributes().dueDate;
    const LeadingZeros zeros = leadingZerosOf(locale);
    const Text month = twoDigits(due.month, zeros.month), day = twoDigits(due.day, zeros.day);
    // With a day-month order, separator "." and both zeros set, 3 February gives "03.02"; any
    // other order gives "02.03".
    return locale.dateOrder() == DateOrder::DayMonthYear ? day + locale.dateSeparator() + month
                                                         : month + locale.dateSeparator() + day;
}

Text RowText::nameWithStatistics(const TreeNode &node, bool showStatistics, bool flatLayout)
{
    if (!showStatistics)
        return node.name();
    return Text(node.name()) + statistics(node, flatLayout);
}

} // namespace lumarind
