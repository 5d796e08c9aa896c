/*
 * Wraps ICU for one locale. The constructor sets up a collator, three date formatters and the
 * lowering mode, and reads the short date pattern to fix the field order and separator that
 * monthDayText uses. Comparison, sort keys and lowering use ICU, with a plain code-unit fallback
 * where ICU gave nothing, so sortKey bytes sort in compare's order in either mode. current()
 * builds the environment's locale once and shares it.
 */
#include "core/platform/locale.h"

#include <cstdlib>
#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ustring.h>

namespace lumarind {

struct Locale::Impl {
    icu::Locale locale;
    std::unique_ptr<icu::Collator> collator;
    std::unique_ptr<icu::DateFormat> shortDate;
    std::unique_ptr<icu::DateFormat> longDate;
    std::unique_ptr<icu::DateFormat> time;
    bool plainAsciiLowering = true; // false where "I" does not lower to "i" (Turkish, ...)
};

namespace {
// Takes the first of LC_ALL, LC_MESSAGES and LANG that is set, non-empty and neither "C" nor
// "POSIX", so an LC_ALL of "C" falls through to LANG. The codeset and modifier are cut:
// "sr_RS.UTF-8@latin" gives "sr_RS".
std::string environmentLocaleName()
{
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(var);
        if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX") {
            std::string name(value);
            if (auto dot = name.find('.'); dot != std::string::npos)
                name.erase(dot); // "de_DE.UTF-8" -> "de_DE"
            if (auto at = name.find('@'); at != std::string::npos)
                name.erase(at);
            return name;
        }
    }
    return "en_US";
}

UDate toUDate(const CalendarTime &t)
{
    // The fields are local wall time; the formatters below use GMT so they print them as is.
    return static_cast<UDate>((static_cast<int64_t>(t.toFileTime()) - 116444736000000000LL) / 10000);
}

Text fromUnicodeString(const icu::UnicodeString &s)
{
    return Text(reinterpret_cast<const char16_t *>(s.getBuffer()), static_cast<size_t>(s.length()));
}

// Takes ownership of a factory result even when it is null; formatWith then gives empty text for
// that form.
std::unique_ptr<icu::DateFormat> makeFormat(icu::DateFormat *format)
{
    if (format)
        format->setTimeZone(*icu::TimeZone::getGMT());
    return std::unique_ptr<icu::DateFormat>(format);
}
} // namespace

const Locale &Locale::current()
{
    // Built on the first call only, so later changes to the environment are not seen.
    static const Locale locale(environmentLocaleName());
    return locale;
}

Locale::Locale(const std::string &name) : m_name(name), d(std::make_unique<Impl>())
{
    d->locale = icu::Locale::createCanonical(name.c_str());
    const std::string_view language = d->locale.getLanguage();
    // toLower's ASCII shortcut is allowed only outside tr, az and lt; texts in those languages
    // always go through ICU.
    d->plainAsciiLowering = language != "tr" && language != "az" && language != "lt";
    UErrorCode status = U_ZERO_ERROR;
    d->collator.reset(icu::Collator::createInstance(d->locale, status));
    // An unknown locale falls back to the root collator; if that also fails, the collator stays
    // null and compare and sortKey use code-unit order.
    if (U_FAILURE(status) || !d->collator) {
        status = U_ZERO_ERROR;
        d->collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (d->collator)
        d->collator->setStrength(icu::Collator::TERTIARY);
    d->shortDate = makeFormat(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, d->locale));
    d->longDate = makeFormat(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, d->locale));
    d->time = makeFormat(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, d->locale));

    // Derive the field order and separator from the short date pattern ("M/d/yy", "dd.MM.yy").
    if (auto *simple = dynamic_cast<icu::SimpleDateFormat *>(d->shortDate.get())) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        Text p = fromUnicodeString(pattern);
        auto posOf = [&](char16_t c) {
            auto i = p.find(c);
            return i == Text::npos ? p.size() : i;
        };
        // A field letter missing from the pattern counts as being at its end. For "dd.MM.yy": y=6,
        // M=3, d=0, so the year is not first and d<M gives DayMonthYear. For "M/d/yy": M=0, d=2
        // gives MonthDayYear.
        size_t y = posOf(u'y'), m = posOf(u'M'), dd = posOf(u'd');
        m_dateOrder = (y < m && y < dd) ? DateOrder::YearMonthDay
                      : (dd < m)        ? DateOrder::DayMonthYear
                                        : DateOrder::MonthDayYear;
        // The separator is the first unquoted character that is not a field letter, an era letter
        // or a space, so "dd.MM.yy" yields "."; if there is none, the default "/" stays.
        bool inQuote = false;
        for (size_t i = 0; i < p.size(); ++i) {
            char16_t c = p[i];
            if (c == u'\'')
                inQuote = !inQuote;
            if (!inQuote && c != u'\'' && c != u'y' && c != u'M' && c != u'd' && c != u'G' && c != u' ') {
                m_dateSeparator = Text(1, c);
                break;
            }
        }
    }
}

Locale::~Locale() = default;

int Locale::compare(TextView a, TextView b) const
{
    if (!d->collator)
        return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = d->collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string Locale::sortKey(TextView text) const
{
    if (!d->collator) {
        std::string key;
        // Each UTF-16 unit becomes two big-endian bytes, so byte order equals the code-unit order
        // compare falls back to.
        for (char16_t c : text) {
            key.push_back(static_cast<char>(c >> 8));
            key.push_back(static_cast<char>(c & 0xFF));
        }
        return key;
    }
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    // A first guess at the size. getSortKey reports the full length, with its terminating zero,
    // even when the buffer is too small, so a second call with that size fills it.
    std::string key(text.size() * 4 + 16, '\0');
    int32_t n =
        d->collator->getSortKey(s, reinterpret_cast<uint8_t *>(key.data()), static_cast<int32_t>(key.size()));
    if (n > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(n));
        n = d->collator->getSortKey(s, reinterpret_cast<uint8_t *>(key.data()), n);
    }
    key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0); // drop the terminating zero byte
    return key;
}

void Locale::appendSortKey(TextView text, std::string &out) const
{
    if (!d->collator) {
        out += sortKey(text);
        return;
    }
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    // The key is written straight after out's current content; when the guess was short the room
    // grows to n, and out is then cut to start plus the key.
    const size_t start = out.size();
    size_t room = text.size() * 4 + 16;
    out.resize(start + room);
    int32_t n = d->collator->getSortKey(s, reinterpret_cast<uint8_t *>(out.data() + start),
                                        static_cast<int32_t>(room));
    if (n > static_cast<int32_t>(room)) {
        room = static_cast<size_t>(n);
        out.resize(start + room);
        n = d->collator->getSortKey(s, reinterpret_cast<uint8_t *>(out.data() + start), n);
    }
    out.resize(start + (n > 0 ? static_cast<size_t>(n - 1) : 0)); // without the terminating zero byte
}

Text Locale::toLower(TextView text) const
{
    // Plain ASCII needs no locale: map it directly, which keeps searches over many names fast.
    bool ascii = d->plainAsciiLowering;
    // Any unit from 0x80 up sends the whole text through ICU.
    for (char16_t c : text)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        Text out(text);
        for (auto &c : out)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
        return out;
    }
    // Lowering can lengthen a text, so the buffer has spare room; on overflow n is the needed
    // length and the call is repeated.
    Text out(text.size() + 8, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToLower(out.data(), static_cast<int32_t>(out.size()), text.data(),
                             static_cast<int32_t>(text.size()), d->locale.getName(), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<size_t>(n), u'\0');
        status = U_ZERO_ERROR;
        n = u_strToLower(out.data(), n, text.data(), static_cast<int32_t>(text.size()), d->locale.getName(),
                         &status);
    }
    // On a failure the text comes back unchanged.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return Text(text);
    out.resize(static_cast<size_t>(n));
    return out;
}

static Text formatWith(const icu::DateFormat *format, const CalendarTime &time)
{
    // An unset time or a missing formatter gives empty text.
    if (!format || !time.isSet())
        return {};
    icu::UnicodeString s;
    format->format(toUDate(time), s);
    return fromUnicodeString(s);
}

Text Locale::shortDate(const CalendarTime &time) const
{
    return formatWith(d->shortDate.get(), time);
}
Text Locale::longDate(const CalendarTime &time) const
{
    return formatWith(d->longDate.get(), time);
}
Text Locale::timeText(const CalendarTime &time) const
{
    return formatWith(d->time.get(), time);
}

Text Locale::monthDayText(const CalendarTime &time) const
{
    Text month = decimalText(time.month), day = decimalText(time.day);
    // YearMonthDay also puts the month first. December 24 with DayMonthYear and "." gives "24.12".
    return m_dateOrder == DateOrder::DayMonthYear ? day + m_dateSeparator + month
                                                  : month + m_dateSeparator + day;
}

} // namespace lumarind
