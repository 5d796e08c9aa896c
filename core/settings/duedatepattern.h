#pragma once

#include "core/platform/locale.h"

namespace lumarind {

/// The pattern for day and month of a due date in the locale's way: month first unless the
/// locale writes day-month-year, joined by the locale's date separator, each part with two
/// digits ("MM", "dd") when the locale pads with zeros and one ("M", "d") otherwise. The
/// year is left out: "MM/dd", "d.M", "dd.MM".
Text dueDatePattern(const Locale &locale);

} // namespace lumarind
