#include "core/calendar/calendarentry.h"

#include "core/platform/base64.h"
#include "core/richnote/noteplaintext.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <libical/ical.h>
#include <memory>
#include <random>

namespace lumarind {

namespace {

struct ComponentFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct BufferFree {
    void operator()(char *buffer) const { icalmemory_free_buffer(buffer); }
};

/// Text for libical: UTF-8 without zero characters (a C string would end at the first).
std::string icalText(TextView text)
{
    std::string utf8 = toUtf8(text);
    std::erase(utf8, '\0');
    return utf8;
}

/// A note's text with CR LF and lone CR made into the calendar's line feed.
Text withLineFeeds(TextView text)
{
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

/// A note file may hold any numbers in its date fields; only a real date and time is passed.
bool isValidMoment(const CalendarTime &time)
{
    return time.isSet() && time.month <= 12 && time.day >= 1 && time.day <= 31 && time.hour <= 23 &&
           time.minute <= 59 && time.second <= 59;
}

/// The item's local date and time as a floating iCalendar time (no time zone).
icaltimetype floatingTime(const CalendarTime &time)
{
    icaltimetype t = icaltime_null_time();
    t.year = time.year;
    t.month = time.month;
    t.day = time.day;
    t.hour = time.hour;
    t.minute = time.minute;
    t.second = time.second;
    t.is_date = 0;
    t.zone = nullptr;
    return t;
}

icalproperty *inkNoteAttachment(const std::vector<uint8_t> &stream)
{
    const std::string encoded = base64Encode(stream);
    icalattach *attach = icalattach_new_from_data(encoded.c_str(), nullptr, nullptr);
    icalproperty *property = icalproperty_new_attach(attach);
    icalattach_unref(attach);
    icalproperty_add_parameter(property, icalparameter_new_fmttype(std::string(kInkNoteMediaType).c_str()));
    icalproperty_add_parameter(property, icalparameter_new_encoding(ICAL_ENCODING_BASE64));
    icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_BINARY));
    return property;
}

/// The categories of a component and of every component inside it, in document order. The
/// nesting is walked with a list of its own: a file may nest components far deeper than the
/// call stack reaches.
void collectCategories(icalcomponent *calendar, std::vector<Text> &out)
{
    std::vector<icalcomponent *> pending = {calendar};
    while (!pending.empty()) {
        icalcomponent *component = pending.back();
        pending.pop_back();
        for (icalproperty *property = icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY);
             property; property = icalcomponent_get_next_property(component, ICAL_CATEGORIES_PROPERTY)) {
            const char *name = icalproperty_get_categories(property);
            if (!name || !*name)
                continue;
            Text category = fromUtf8(name);
            if (std::find(out.begin(), out.end(), category) == out.end())
                out.push_back(std::move(category));
        }
        const size_t firstChild = pending.size();
        for (icalcomponent *child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
             child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
            pending.push_back(child);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
    }
}

/// Real calendars nest a few components (a calendar, an event, its alarm); libical frees a
/// parsed calendar recursively, so a file nested thousands deep would run it out of stack.
constexpr int kMaxNesting = 100;

bool startsWithIgnoringCase(std::string_view line, std::string_view word)
{
    if (line.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != word[i])
            return false;
    return true;
}

/// True when no component of the text lies deeper than limit (counted over the content lines
/// that begin and end components; a folded line goes on with a space and never counts).
bool nestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (startsWithIgnoringCase(line, "BEGIN:") && ++depth > limit)
            return false;
        if (startsWithIgnoringCase(line, "END:"))
            --depth;
        start = end + 1;
    }
    return true;
}

} // namespace

std::string calendarEntryText(const NoteItem &item, NoteKind noteKind, CalendarEntryKind kind,
                              const std::string &uid)
{
    Component calendar(icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                                           icalproperty_new_prodid("-//Lumarind//Lumarind//EN"),
                                           static_cast<void *>(nullptr)));
    // The calendar owns the entry from here on.
    icalcomponent *entry =
        icalcomponent_new(kind == CalendarEntryKind::Task ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT);
    icalcomponent_add_component(calendar.get(), entry);
    icalcomponent_add_property(entry, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(entry, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                          std::time(nullptr), 0, icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(entry, icalproperty_new_summary(icalText(item.name()).c_str()));

    const CalendarTime &date = item.attributes().dueDate;
    if (isValidMoment(date))
        icalcomponent_add_property(entry, kind == CalendarEntryKind::Task
                                              ? icalproperty_new_due(floatingTime(date))
                                              : icalproperty_new_dtstart(floatingTime(date)));
    // CATEGORIES holds a list: a comma inside the one category (which libical 3.0 does not
    // escape) makes other readers see several.
    if (!item.attributes().category.empty())
        icalcomponent_add_property(entry,
                                   icalproperty_new_categories(icalText(item.attributes().category).c_str()));

    if (item.noteLength() > 0) {
        // A rich note that cannot be read as text still goes along whole as its attachment.
        const Result<Text, ConversionError> text = tryNotePlainText(item, noteKind);
        if (text && !text->empty())
            icalcomponent_add_property(entry,
                                       icalproperty_new_description(icalText(withLineFeeds(*text)).c_str()));
        if (noteKind == NoteKind::Rich)
            icalcomponent_add_property(entry, inkNoteAttachment(item.note()));
    }

    std::unique_ptr<char, BufferFree> text(icalcomponent_as_ical_string_r(calendar.get()));
    return text ? std::string(text.get()) : std::string();
}

std::optional<std::vector<Text>> calendarTextCategories(std::string_view text)
{
    if (!nestingWithin(text, kMaxNesting))
        return std::nullopt;
    const std::string terminated(text);
    Component calendar(icalparser_parse_string(terminated.c_str()));
    if (!calendar)
        return std::nullopt;
    std::vector<Text> categories;
    collectCategories(calendar.get(), categories);
    return categories;
}

std::string newCalendarUid()
{
    std::random_device random;
    uint8_t bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        const uint32_t value = random();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<uint8_t>(value >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace lumarind
