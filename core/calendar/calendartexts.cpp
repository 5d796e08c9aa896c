/*
 * Builds a calendar command's one failure message: all failed items' names, one per line, filled
 * into the pattern chosen by the first failure's error.
 */
#include "core/calendar/calendartexts.h"

namespace lumarind::calendartexts {

Text describe(std::span<const CalendarFailure> failures, CalendarEntryKind kind)
{
    Text names;
    for (const CalendarFailure &failure : failures) {
        if (!names.empty())
            names += u'\n';
        names += failure.item->name();
    }
    // An empty span falls back to WriteFailed.
    const std::string_view pattern =
        describe(failures.empty() ? CalendarError::WriteFailed : failures.front().error, kind);
    return fillIn(translatedPattern(kContext, pattern, kValueMarker), kValueMarker, names);
}

} // namespace lumarind::calendartexts
