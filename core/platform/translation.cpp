#include "core/platform/translation.h"

#include <atomic>
#include <string>

namespace lumarind {

namespace {

// Atomic so that a hook installed while another thread reads is no data race; the programs
// install it once before their threads start anyway.
std::atomic<TranslateFunction> g_translate{nullptr};

} // namespace

void installTranslation(TranslateFunction translate)
{
    g_translate.store(translate, std::memory_order_release);
}

Text translated(const char *context, std::string_view source)
{
    const TranslateFunction translate = g_translate.load(std::memory_order_acquire);
    if (!translate)
        return fromUtf8(source);
    return translate(context, std::string(source).c_str()); // a view need not end in a zero
}

Text translatedPattern(const char *context, std::string_view source, TextView marker)
{
    Text text = translated(context, source);
    if (text.find(marker) == Text::npos)
        return fromUtf8(source);
    return text;
}

Text fillIn(Text pattern, TextView marker, TextView value)
{
    if (const size_t at = pattern.find(marker); at != Text::npos)
        pattern.replace(at, marker.size(), value);
    return pattern;
}

} // namespace lumarind
