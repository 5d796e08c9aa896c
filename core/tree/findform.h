#pragma once

#include "core/platform/calendartime.h"
#include "core/platform/locale.h"
#include "core/platform/text.h"
#include "core/tree/findcriteria.h"

#include <cstdint>
#include <optional>
#include <span>

namespace lumarind {

/// What the Find dialog's fields hold, as any program shows them: an empty optional is
/// "[Any]" in a list, the date picker's "none", or the indeterminate Completed box. The
/// rules that turn the fields into criteria and back live here, not in the dialogs.
struct FindForm {
    static constexpr size_t kMaxName = 95;
    static constexpr size_t kMaxPhrase = 95;
    static constexpr size_t kMaxCategory = 64;
    static constexpr uint16_t kMaxPriority = 20;

    Text name;
    std::optional<uint16_t> priority; ///< 1-20
    std::optional<Text> category;     ///< one of the document's categories
    uint8_t dateComparison = FindCriteria::EqualTo;
    std::optional<CalendarTime> date;
    Text phrase;
    std::optional<uint16_t> completed; ///< 100 ticked, 0 cleared
    std::optional<uint16_t> colour;    ///< colour index, 0 = automatic
    bool caseInsensitive = false;

    /// Clear: empty texts, every list at "[Any]", no date, Completed indeterminate.
    static FindForm cleared(bool caseInsensitiveOption);
    /// The fields of an earlier search. A category no longer among categories is left
    /// unchosen; Case Insensitive always starts from the program's option.
    static FindForm fromCriteria(const FindCriteria &criteria, std::span<const Text> categories,
                                 bool caseInsensitiveOption);
    /// OK: each field that holds something becomes an active criterion. Name and phrase are
    /// lower-cased with the locale when the search ignores case; the date loses its time.
    FindCriteria criteria(const Locale &locale) const;

    bool operator==(const FindForm &) const = default;
};

} // namespace lumarind
