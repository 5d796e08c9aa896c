#include "cli/jsonformreader.h"

#include "cli/base64.h"
#include "cli/jsonreader.h"
#include "core/model/treewalk.h"
#include "core/notefile/recordtable.h"
#include "core/platform/heapreserve.h"
#include "core/richnote/noteconversion.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

namespace lumarind::cli {

namespace {

using Token = JsonReader::Token;

enum TopField {
    TopFormat,
    TopFormatVersion,
    TopFileVersion,
    TopPassword,
    TopNoteKind,
    TopViewMode,
    TopViewOrderKey,
    TopViewAscending,
    TopHideCompleted,
    TopNoteWindow,
    TopShowDueDate,
    TopShowStatistics,
    TopHideStatusMask,
    TopCurrentItem,
    TopCategories,
    TopTitle,
    TopItems,
};
constexpr std::string_view kTopFields[] = {
    "format",         "formatVersion", "fileVersion",   "password",   "noteKind",    "viewMode",
    "viewOrderKey",   "viewAscending", "hideCompleted", "noteWindow", "showDueDate", "showStatistics",
    "hideStatusMask", "currentItem",   "categories",    "title",      "items",
};

enum TitleField { TitleName, TitleIcon, TitleDepth, TitleExpanded, TitleAscending, TitleChildOrderKey };
constexpr std::string_view kTitleFields[] = {"name",     "icon",      "depth",
                                             "expanded", "ascending", "childOrderKey"};

enum ItemField {
    ItemId,
    ItemName,
    ItemIcon,
    ItemExpanded,
    ItemAscending,
    ItemChildOrderKey,
    ItemDurationText,
    ItemDurationUnit,
    ItemColour,
    ItemCreated,
    ItemPercentComplete,
    ItemStatusType,
    ItemShowIcon,
    ItemAutoUpdate,
    ItemItalic,
    ItemCategory,
    ItemPriority,
    ItemDueDate,
    ItemNote,
    ItemNoteText,
    ItemLinks,
    ItemChildren,
};
constexpr std::string_view kItemFields[] = {
    "id",           "name",         "icon",   "expanded", "ascending",       "childOrderKey",
    "durationText", "durationUnit", "colour", "created",  "percentComplete", "statusType",
    "showIcon",     "autoUpdate",   "italic", "category", "priority",        "dueDate",
    "note",         "noteText",     "links",  "children",
};

// build takes every value a note file can hold, so that any file the reader loads goes
// through dump and build unchanged: texts of any length the file's 32-bit counts allow, and
// every number its 16- or 32-bit field holds. What the programs' dialogs allow is narrower,
// but that bounds what a user types, not what a file may hold.
constexpr int64_t kMaxU16 = 0xFFFF, kMaxU32 = 0xFFFFFFFF;
constexpr size_t kMaxTextUnits = 0xFFFFFFFF;

/// Texts that the programs show as one line and compare as names refuse a zero character:
/// everything after it would be lost to the eye and to searches.
enum class TextRule { Any, NoZero };

/// "field[index]", the name of an element of an array field in a message.
std::string indexed(std::string_view field, size_t index)
{
    return std::string(field) + "[" + std::to_string(index) + "]";
}

/// A text from the input as it goes into a message: cut to about 60 characters, so that a
/// hostile input cannot make the message as large as itself.
std::string echo(TextView text)
{
    constexpr size_t kMax = 60, kKept = 57;
    if (text.size() <= kMax)
        return toUtf8(text);
    size_t keep = kKept;
    if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep; // not half of a pair
    return toUtf8(text.substr(0, keep)) + "...";
}

/// What an item costs in memory beyond its texts and note: the node, its place in its
/// parent's list, its entry in the table of ids and the allocator's bookkeeping.
constexpr size_t kItemMemory = sizeof(NoteItem) + 96;

/// True when note bytes, taken as UTF-16LE, hold a zero character before their last one.
bool hasInnerZeroUnit(const std::vector<uint8_t> &bytes)
{
    for (size_t i = 0; i + 3 < bytes.size(); i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0)
            return true;
    }
    return false;
}

/// Reads the JSON form into a tree built aside; install() hands it to a document once the
/// whole text has been checked.
class FormReader {
public:
    FormReader(std::string_view json, size_t memoryLimit) : m_json(json), m_memoryLimit(memoryLimit) {}
    FormReader(JsonReader::Source source, size_t memoryLimit)
        : m_json(std::move(source)), m_memoryLimit(memoryLimit)
    {}

    bool read();
    void install(NoteDocument &document);
    const std::string &error() const { return m_error; }

private:
    enum class Context { Top, Title, Item };

    // Failures name the field by its path, e.g. "items[0].children[2].priority".
    bool fail(std::string_view field, std::string_view reason);
    bool failAt(const std::string &path, std::string_view reason);
    bool jsonFault();
    std::string itemPath(bool newElement) const;
    std::string path(std::string_view field) const;

    static constexpr int kEndOfObject = -1, kRefused = -2;
    /// The field that a token read inside an object names: its index in names (marked in
    /// seen), kEndOfObject at the end of the object, or kRefused once an unknown or repeated
    /// field or faulty JSON has been reported.
    template<size_t N> int fieldOf(Token token, const std::string_view (&names)[N], uint32_t &seen);

    bool readInteger(std::string_view field, int64_t min, int64_t max, int64_t &out);
    template<typename T> bool readNumber(std::string_view field, int64_t min, int64_t max, T &out)
    {
        int64_t value = 0;
        if (!readInteger(field, min, max, value))
            return false;
        out = static_cast<T>(value);
        return true;
    }
    bool readBool(std::string_view field, bool &out);
    bool readText(std::string_view field, Text &out, TextRule rule = TextRule::Any);
    /// Checks the text just read for the field (or its element at index).
    bool checkText(std::string_view field, std::optional<size_t> index, TextRule rule);
    bool readDate(std::string_view field, CalendarTime &out);
    bool readTextArray(std::string_view field, std::vector<Text> &out, TextRule rule);
    bool skip();

    bool readTop();
    bool readTitle();
    bool readItems();
    bool readItemField(NoteItem &item, int field);
    bool readLinks(NoteItem &item);
    bool resolve();

    JsonReader m_json;
    std::string m_error;
    size_t m_fieldHint = 0;
    // The memory the tree may take, and an estimate of what it takes so far.
    size_t m_memoryLimit;
    size_t m_memoryUsed = 0;
    // The heap is prepared for the tree in steps as it grows (the size of the text is not
    // known before its end), each step for twice what the tree takes so far, within the
    // memory the tree may take.
    std::optional<HeapReserve> m_heapReserve;
    size_t m_heapReservedUpTo = 0;
    // Items without a creation date get the time of the build, all the same.
    CalendarTime m_buildTime = CalendarTime::localNow();
    Context m_context = Context::Top;

    // The document being built.
    std::unique_ptr<ListTitle> m_title = std::make_unique<ListTitle>();
    uint32_t m_titleDepth = 0;
    Text m_password;
    NoteKind m_noteKind = NoteKind::Plain;
    uint16_t m_viewMode = DefaultView;
    uint16_t m_viewOrderKey = 0;
    bool m_viewAscending = true;
    DisplayFlags m_display;
    int64_t m_currentId = 0;
    TreeNode *m_current = nullptr;
    std::vector<Text> m_categories;

    // One level per open "items"/"children" array: its owner, the number of elements begun,
    // the item whose object is open in it (none between elements) and that item's fields seen.
    struct Level {
        TreeNode *parent;
        size_t count;
        NoteItem *open;
        uint32_t seen;
    };
    std::vector<Level> m_levels;
    RecordTable m_byId;
    struct PendingLink {
        NoteItem *item;
        size_t index;
        int64_t id;
        std::string path;
    };
    std::vector<PendingLink> m_pendingLinks;
    // Notes holding a zero character before their last one; whether that matters depends on
    // the note kind, which may come after the items.
    std::vector<NoteItem *> m_notesWithZeros;
};

bool FormReader::failAt(const std::string &where, std::string_view reason)
{
    m_error = where + ": " + std::string(reason);
    return false;
}

bool FormReader::fail(std::string_view field, std::string_view reason)
{
    return failAt(path(field), reason);
}

bool FormReader::jsonFault()
{
    m_error = m_json.error();
    return false;
}

template<size_t N> int FormReader::fieldOf(Token token, const std::string_view (&names)[N], uint32_t &seen)
{
    if (token == Token::EndObject)
        return kEndOfObject;
    if (token != Token::Key) {
        jsonFault();
        return kRefused;
    }
    const TextView key = m_json.text();
    // Fields mostly come in the order dump writes them: the search starts after the last one.
    for (size_t k = 0; k < N; ++k) {
        const size_t i = (m_fieldHint + k) % N;
        if (!std::equal(names[i].begin(), names[i].end(), key.begin(), key.end()))
            continue;
        m_fieldHint = i + 1;
        if (seen & (1u << i)) {
            fail(names[i], "given twice");
            return kRefused;
        }
        seen |= 1u << i;
        return static_cast<int>(i);
    }
    fail(echo(key), "unknown field");
    return kRefused;
}

std::string FormReader::itemPath(bool newElement) const
{
    // Deep trees give long paths; the first and last few steps say enough.
    constexpr size_t kHead = 3, kTail = 4;
    std::string out;
    for (size_t i = 0; i < m_levels.size(); ++i) {
        if (m_levels.size() > kHead + kTail && i == kHead) {
            out += "...";
            i = m_levels.size() - kTail - 1;
            continue;
        }
        const bool last = i + 1 == m_levels.size();
        const size_t index = m_levels[i].count - (last && newElement ? 0 : 1);
        if (i)
            out += ".";
        out += (i == 0 ? "items[" : "children[") + std::to_string(index) + "]";
    }
    return out;
}

std::string FormReader::path(std::string_view field) const
{
    switch (m_context) {
    case Context::Top:
        return std::string(field);
    case Context::Title:
        return "title." + std::string(field);
    case Context::Item:
        break;
    }
    return itemPath(false) + "." + std::string(field);
}

bool FormReader::readInteger(std::string_view field, int64_t min, int64_t max, int64_t &out)
{
    const Token token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::Number || !m_json.isIntegerSyntax())
        return fail(field, "must be an integer");
    const std::optional<int64_t> value = m_json.integer();
    if (!value || *value < min || *value > max)
        return fail(field, "out of range (" + std::to_string(min) + "-" + std::to_string(max) + ")");
    out = *value;
    return true;
}

bool FormReader::readBool(std::string_view field, bool &out)
{
    const Token token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::True && token != Token::False)
        return fail(field, "must be true or false");
    out = token == Token::True;
    return true;
}

bool FormReader::checkText(std::string_view field, std::optional<size_t> index, TextRule rule)
{
    const Text &text = m_json.text();
    m_memoryUsed += text.size() * sizeof(char16_t);
    const auto where = [&] { return index ? indexed(field, *index) : std::string(field); };
    if (text.size() > kMaxTextUnits)
        return fail(where(), "longer than a note file can hold");
    if (rule == TextRule::NoZero && text.find(u'\0') != Text::npos)
        return fail(where(), "must not hold a zero character (\\u0000)");
    return true;
}

bool FormReader::readText(std::string_view field, Text &out, TextRule rule)
{
    const Token token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::String)
        return fail(field, "must be a string");
    if (!checkText(field, std::nullopt, rule))
        return false;
    out = m_json.text();
    return true;
}

bool FormReader::readDate(std::string_view field, CalendarTime &out)
{
    struct Part {
        uint16_t CalendarTime::*member;
        int64_t max;
    };
    static constexpr Part kParts[] = {
        {&CalendarTime::year, kMaxU16},      {&CalendarTime::month, kMaxU16},
        {&CalendarTime::dayOfWeek, kMaxU16}, {&CalendarTime::day, kMaxU16},
        {&CalendarTime::hour, kMaxU16},      {&CalendarTime::minute, kMaxU16},
        {&CalendarTime::second, kMaxU16},    {&CalendarTime::millisecond, kMaxU16},
    };
    Token token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::BeginArray)
        return fail(field, "must be an array of 8 integers");
    CalendarTime date;
    for (size_t i = 0; i < std::size(kParts); ++i) {
        token = m_json.next();
        if (token == Token::Error)
            return jsonFault();
        if (token != Token::Number)
            return fail(field, "must be an array of 8 integers");
        const std::optional<int64_t> value = m_json.integer();
        if (!m_json.isIntegerSyntax())
            return fail(indexed(field, i), "must be an integer");
        if (!value || *value < 0 || *value > kParts[i].max)
            return fail(indexed(field, i), "out of range (0-" + std::to_string(kParts[i].max) + ")");
        date.*kParts[i].member = static_cast<uint16_t>(*value);
    }
    token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::EndArray)
        return fail(field, "must be an array of 8 integers");
    out = date;
    return true;
}

bool FormReader::readTextArray(std::string_view field, std::vector<Text> &out, TextRule rule)
{
    Token token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::BeginArray)
        return fail(field, "must be an array of strings");
    out.clear();
    while ((token = m_json.next()) != Token::EndArray) {
        if (token == Token::Error)
            return jsonFault();
        if (token != Token::String)
            return fail(indexed(field, out.size()), "must be a string");
        if (!checkText(field, out.size(), rule))
            return false;
        out.push_back(m_json.text());
    }
    return true;
}

bool FormReader::skip()
{
    return m_json.skipValue(m_json.next()) || jsonFault();
}

bool FormReader::read()
{
    const Token token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::BeginObject)
        return failAt("line 1", "a JSON object with \"format\": \"lumarind-json\" was expected");
    if (!readTop())
        return false;
    if (m_json.next() != Token::End)
        return jsonFault();
    return resolve();
}

bool FormReader::readTop()
{
    uint32_t seen = 0;
    int64_t formatVersion = 0;
    Text format, noteKind;
    while (true) {
        const int field = fieldOf(m_json.next(), kTopFields, seen);
        if (field == kEndOfObject)
            break;
        if (field == kRefused)
            return false;
        const std::string_view name = kTopFields[field];
        bool ok = true;
        switch (static_cast<TopField>(field)) {
        case TopFormat:
            ok = readText(name, format);
            if (ok && format != u"lumarind-json")
                return fail(name, "must be \"lumarind-json\"");
            break;
        case TopFormatVersion:
            ok = readInteger(name, INT64_MIN, INT64_MAX, formatVersion);
            if (ok && formatVersion != kJsonFormVersion)
                return fail(name, "unsupported version " + std::to_string(formatVersion) +
                                      " (this program reads 1)");
            break;
        case TopFileVersion:
            ok = skip();
            break;
        case TopPassword:
            ok = readText(name, m_password);
            break;
        case TopNoteKind:
            ok = readText(name, noteKind);
            if (ok && noteKind != u"plain" && noteKind != u"rich")
                return fail(name, "must be \"plain\" or \"rich\"");
            m_noteKind = noteKind == u"rich" ? NoteKind::Rich : NoteKind::Plain;
            break;
        case TopViewMode:
            ok = readNumber(name, 0, kMaxU16, m_viewMode);
            break;
        case TopViewOrderKey:
            ok = readNumber(name, 0, kMaxU16, m_viewOrderKey);
            break;
        case TopViewAscending:
            ok = readBool(name, m_viewAscending);
            break;
        case TopHideCompleted:
            ok = readBool(name, m_display.hideCompleted);
            break;
        case TopNoteWindow:
            ok = readBool(name, m_display.noteWindow);
            break;
        case TopShowDueDate:
            ok = readBool(name, m_display.showDueDate);
            break;
        case TopShowStatistics:
            ok = readBool(name, m_display.showStatistics);
            break;
        case TopHideStatusMask:
            ok = readNumber(name, 0, kMaxU32, m_display.hideStatusMask);
            break;
        case TopCurrentItem:
            ok = readInteger(name, 0, kMaxU32, m_currentId);
            break;
        case TopCategories:
            ok = readTextArray(name, m_categories, TextRule::NoZero);
            break;
        case TopTitle:
            ok = readTitle();
            break;
        case TopItems:
            ok = readItems();
            break;
        }
        if (!ok)
            return false;
    }
    if (!(seen & (1u << TopFormat)))
        return failAt("format", "missing (a lumarind-json text starts with \"format\": \"lumarind-json\")");
    if (!(seen & (1u << TopFormatVersion)))
        return failAt("formatVersion", "missing");
    return true;
}

bool FormReader::readTitle()
{
    const Token token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::BeginObject)
        return fail("title", "must be an object");
    m_context = Context::Title;
    uint32_t seen = 0;
    while (true) {
        const int field = fieldOf(m_json.next(), kTitleFields, seen);
        if (field == kEndOfObject)
            break;
        if (field == kRefused)
            return false;
        const std::string_view name = kTitleFields[field];
        bool ok = true;
        bool flag = false;
        uint16_t value = 0;
        Text text;
        switch (static_cast<TitleField>(field)) {
        case TitleName:
            if ((ok = readText(name, text, TextRule::NoZero)))
                m_title->setName(std::move(text));
            break;
        case TitleIcon:
            if ((ok = readNumber(name, 0, kMaxU16, value)))
                m_title->setIcon(value);
            break;
        case TitleDepth:
            ok = readNumber(name, 0, kMaxU32, m_titleDepth);
            break;
        case TitleExpanded:
            if ((ok = readBool(name, flag)))
                m_title->setExpandedFlag(flag);
            break;
        case TitleAscending:
            if ((ok = readBool(name, flag)))
                m_title->setAscending(flag);
            break;
        case TitleChildOrderKey:
            if ((ok = readNumber(name, 0, kMaxU16, value)))
                m_title->setChildOrderKey(value);
            break;
        }
        if (!ok)
            return false;
    }
    m_context = Context::Top;
    return true;
}

bool FormReader::readItems()
{
    Token token = m_json.next();
    if (token == Token::Error)
        return jsonFault();
    if (token != Token::BeginArray)
        return fail("items", "must be an array of items");
    m_context = Context::Item;
    m_levels.push_back({m_title.get(), 0, nullptr, 0});
    // Iterative over the nesting: a "children" array pushes a level, its end pops it and
    // the parent's object goes on with its remaining fields.
    while (!m_levels.empty()) {
        Level &level = m_levels.back();
        token = m_json.next();
        if (token == Token::Error)
            return jsonFault();
        if (!level.open) {
            if (token == Token::EndArray) {
                m_levels.pop_back();
                continue;
            }
            if (token != Token::BeginObject)
                return failAt(itemPath(true), "must be an item object");
            ++level.count;
            // An item takes a few bytes of JSON but some hundred in memory: refuse a tree
            // that would not fit before it exhausts the machine.
            m_memoryUsed += kItemMemory;
            if (m_memoryUsed > m_heapReservedUpTo) {
                m_heapReserve.reset(); // before the next one, whose settings it would undo
                m_heapReserve.emplace(std::min(2 * m_memoryUsed, m_memoryLimit));
                m_heapReservedUpTo = 3 * m_memoryUsed;
            }
            if (m_memoryUsed > m_memoryLimit)
                return failAt(itemPath(false), "too many items: the outline would need more than the " +
                                                   std::to_string(m_memoryLimit >> 20) +
                                                   " MiB of memory available");
            std::unique_ptr<NoteItem> item = NoteItem::forReading();
            item->attributes().created = m_buildTime;
            level.open = static_cast<NoteItem *>(level.parent->appendLoadedChild(std::move(item)));
            level.seen = 0;
            continue;
        }
        const int field = fieldOf(token, kItemFields, level.seen);
        if (field == kEndOfObject) {
            level.open = nullptr;
            continue;
        }
        if (field == kRefused)
            return false;
        if (field == ItemChildren) {
            token = m_json.next();
            if (token == Token::Error)
                return jsonFault();
            if (token != Token::BeginArray)
                return fail("children", "must be an array of items");
            m_levels.push_back({level.open, 0, nullptr, 0});
            continue;
        }
        if (!readItemField(*level.open, field))
            return false;
    }
    m_context = Context::Top;
    return true;
}

bool FormReader::readItemField(NoteItem &item, int field)
{
    ItemAttributes &a = item.attributes();
    const std::string_view key = kItemFields[field];
    bool flag = false;
    uint16_t value = 0;
    Text text;
    switch (static_cast<ItemField>(field)) {
    case ItemId: {
        int64_t id = 0;
        if (!readInteger(key, 1, kMaxU32, id))
            return false;
        if (m_byId.find(static_cast<uint32_t>(id)))
            return fail(key, "id " + std::to_string(id) + " is given to two items");
        m_byId.add(static_cast<uint32_t>(id), &item);
        return true;
    }
    case ItemName:
        if (!readText(key, text, TextRule::NoZero))
            return false;
        item.setName(std::move(text));
        return true;
    case ItemIcon:
        if (!readNumber(key, 0, kMaxU16, value))
            return false;
        item.setIcon(value);
        return true;
    case ItemExpanded:
        if (!readBool(key, flag))
            return false;
        item.setExpandedFlag(flag);
        return true;
    case ItemAscending:
        if (!readBool(key, flag))
            return false;
        item.setAscending(flag);
        return true;
    case ItemChildOrderKey:
        if (!readNumber(key, 0, kMaxU16, value))
            return false;
        item.setChildOrderKey(value);
        return true;
    case ItemDurationText:
        return readText(key, a.durationText);
    case ItemDurationUnit:
        return readNumber(key, 0, kMaxU16, a.durationUnit);
    case ItemColour:
        return readNumber(key, 0, kMaxU16, a.colour);
    case ItemCreated:
        return readDate(key, a.created);
    case ItemPercentComplete:
        return readNumber(key, 0, kMaxU16, a.percentComplete);
    case ItemStatusType:
        return readNumber(key, 0, kMaxU16, a.statusType);
    case ItemShowIcon:
        return readBool(key, a.showIcon);
    case ItemAutoUpdate:
        return readBool(key, a.autoUpdate);
    case ItemItalic:
        return readBool(key, a.italic);
    case ItemCategory:
        return readText(key, a.category, TextRule::NoZero);
    case ItemPriority:
        return readNumber(key, 0, kMaxU16, a.priority);
    case ItemDueDate:
        return readDate(key, a.dueDate);
    case ItemNote: {
        const Token token = m_json.next();
        if (token == Token::Error)
            return jsonFault();
        if (token != Token::String)
            return fail(key, "must be a string");
        std::optional<std::vector<uint8_t>> bytes = base64Decode(TextView(m_json.text()));
        if (!bytes)
            return fail(key, "must be base64");
        if (bytes->empty()) // an item without a note takes no room for one
            return true;
        m_memoryUsed += bytes->size();
        if (hasInnerZeroUnit(*bytes))
            m_notesWithZeros.push_back(&item);
        item.setNote(std::move(*bytes));
        return true;
    }
    case ItemNoteText:
        return skip();
    case ItemLinks:
        return readLinks(item);
    case ItemChildren:
        break; // handled by readItems()
    }
    return true;
}

bool FormReader::readLinks(NoteItem &item)
{
    std::vector<Text> links;
    if (!readTextArray("links", links, TextRule::Any))
        return false;
    for (size_t i = 0; i < links.size(); ++i) {
        Text &link = links[i];
        if (link.empty() || link[0] != u'!')
            continue;
        // "!<id>" names an item of this text; "!0" is a link to no item.
        int64_t id = 0;
        bool valid = link.size() > 1 && link.size() <= 11;
        for (size_t k = 1; k < link.size() && valid; ++k) {
            valid = link[k] >= u'0' && link[k] <= u'9';
            id = id * 10 + (link[k] - u'0');
        }
        if (!valid || id > kMaxU32)
            return fail(indexed("links", i),
                        "an item link is \"!\" followed by the id of an item, or \"!0\"");
        if (id == 0)
            link = itemLinkText(0);
        else
            m_pendingLinks.push_back({&item, i, id, path(indexed("links", i))});
    }
    if (!links.empty()) // an item without links takes no room for them
        item.links() = std::move(links);
    return true;
}

bool FormReader::resolve()
{
    for (const PendingLink &pending : m_pendingLinks) {
        const NoteItem *target = m_byId.find(static_cast<uint32_t>(pending.id));
        if (!target)
            return failAt(pending.path, "no item has id " + std::to_string(pending.id));
        pending.item->links()[pending.index] = itemLinkText(target->handle());
    }
    m_current = m_title.get();
    if (m_currentId != 0) {
        m_current = m_byId.find(static_cast<uint32_t>(m_currentId));
        if (!m_current)
            return failAt("currentItem", "no item has id " + std::to_string(m_currentId));
    }
    return true;
}

void FormReader::install(NoteDocument &document)
{
    // Items were appended while the title still had depth 0, and "title" may come after
    // "items" in the text: set the title's depth now and every item's below it, since the
    // note file writer takes an item's level as its depth below the title.
    m_title->setDepth(m_titleDepth);
    forEachPreOrder(*m_title, [](TreeNode *node) { node->setDepth(node->parent()->depth() + 1); });
    recomputeAllProgress(*m_title);
    // A zero character ends a plain note for every reader of it, hiding the text after it
    // from the note pane and from find: zeros are dropped, as a note import drops them.
    // Rich notes are binary streams and stay as given.
    if (m_noteKind == NoteKind::Plain) {
        for (NoteItem *item : m_notesWithZeros) {
            const std::vector<uint8_t> &bytes = item->note();
            Text text;
            text.reserve(bytes.size() / 2);
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
            item->setNote(NoteConversion::plainNoteBytes(text));
        }
    }
    document.clear();
    document.setRoot(std::move(m_title));
    document.setCurrentItem(m_current);
    document.setPassword(std::move(m_password));
    document.setNoteKind(m_noteKind);
    document.setViewMode(m_viewMode);
    document.setViewOrderKey(m_viewOrderKey);
    document.setViewAscending(m_viewAscending);
    document.display() = m_display;
    for (const Text &category : m_categories)
        document.addCategory(category);
    forEachPreOrder(document.root(), [&document](const TreeNode *node) {
        if (const NoteItem *item = asItem(node))
            document.addCategory(item->attributes().category);
    });
    document.setModified(false);
}

} // namespace

size_t availableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    size_t kib = 0;
    std::string unit;
    while (meminfo >> name >> kib) {
        if (name == "MemAvailable:")
            return kib > SIZE_MAX / 1024 ? SIZE_MAX : kib * 1024;
        std::getline(meminfo, unit);
    }
    return SIZE_MAX; // unknown: the allocator will tell
}

Status<JsonFormError> readJsonForm(std::string_view json, NoteDocument &document)
{
    return readJsonForm(json, document, availableMemory());
}

Status<JsonFormError> readJsonForm(std::string_view json, NoteDocument &document, size_t memoryLimit)
{
    FormReader reader(json, memoryLimit);
    if (!reader.read())
        return Failure(JsonFormError{reader.error()});
    reader.install(document);
    return {};
}

Status<JsonFormError> readJsonForm(InputStream &in, NoteDocument &document, size_t limit)
{
    size_t total = 0;
    JsonFormError::Cause cause = JsonFormError::Cause::Text;
    // One byte beyond the limit tells an input that goes on from one that ends there.
    JsonReader::Source source = [&](char *buffer, size_t n) -> std::optional<size_t> {
        const Result<size_t, FileError> got = in.readSome(buffer, std::min(n, limit - total + 1));
        if (!got) {
            cause = JsonFormError::Cause::InputUnreadable;
            return std::nullopt;
        }
        total += *got;
        if (total > limit) {
            cause = JsonFormError::Cause::InputTooLarge;
            return std::nullopt;
        }
        return *got;
    };
    FormReader reader(std::move(source), availableMemory());
    if (!reader.read())
        return Failure(JsonFormError{reader.error(), cause});
    reader.install(document);
    return {};
}

} // namespace lumarind::cli
