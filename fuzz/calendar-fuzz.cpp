// Feeds arbitrary bytes to the reader of a calendar folder's files: whatever a synced folder
// holds, reading its categories must end with a list or a refusal, never a crash.
#include "core/calendar/calendarentry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto categories = lumarind::calendarTextCategories(text);
    if (categories)
        for (const lumarind::Text &category : *categories)
            if (category.empty())
                std::abort(); // empty names are never offered
    return 0;
}
