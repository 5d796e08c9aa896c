/*
 * Checks the JSON form of a note document: jsonFormText writes a document as JSON, and
 * readJsonForm builds a document back from such text. The round-trip tests compare the serialized
 * note-file bytes before and after, so every field, link and unusual value must survive both
 * directions. Other tests feed hand-written JSON to show defaults for missing fields, ids that
 * need not be positions, progress recomputed from children, zero characters dropped from plain
 * notes, and a memory limit. The remaining tests cover the path-prefixed message for each kind of
 * refused input, after which the target document is unchanged.
 */
#include "cli/jsonformreader.h"
#include "cli/jsonformwriter.h"
#include "core/notefile/notefile.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind::cli {
namespace {

using test::buildOutline;
using test::outlineOf;

// Takes the fields in CalendarTime's own order, with the day of the week before the day of the
// month, so makeTime(2024, 2, 4, 29, ...) is 29 February.
CalendarTime makeTime(uint16_t year, uint16_t month, uint16_t dayOfWeek, uint16_t day, uint16_t hour,
                      uint16_t minute, uint16_t second, uint16_t millisecond)
{
    return {year, month, dayOfWeek, day, hour, minute, second, millisecond};
}

// A document that sets every field the JSON form carries to something other than its
// default, with texts holding a lone surrogate, item links forward, backward and to an item
// that is gone, and a current item deep in the tree.
void fillEveryField(NoteDocument &document, NoteKind kind)
{
    document.newDocument("", kind);
    document.setPassword(u"pa\xD800ss");
    document.setViewMode(ByDueDate);
    document.setViewOrderKey(OrderByPercentComplete);
    document.setViewAscending(false);
    document.display() = {true, true, HideNoStatus | HideProgressBar, false, true};
    ListTitle &title = document.root();
    title.setName(u"Title \xDC01 \"quoted\" \\ \t tab");
    title.setIcon(7);
    title.setAscending(false);
    title.setChildOrderKey(OrderByName);
    title.setDepth(2); // before the items, which then lie at depths 3 and more

    // Pre-order numbers the items A 1, B 2, C 3, D 4, E 5, F 6 and G 7. These are the ids the JSON
    // form writes, so A's link to F shows as "!6".
    std::vector<NoteItem *> items = buildOutline(document, "A\n  B\n    C\n  D\nE\n  F\n    G");
    NoteItem &a = *items[0], &b = *items[1], &c = *items[2], &d = *items[3], &e = *items[4], &f = *items[5];
    // The temporary NoteItem is destroyed at the end of this statement, so a link to its handle
    // finds no item and is written as "!0".
    ItemHandle gone = NoteItem().handle();
    a.setIcon(65535);
    a.setExpanded(true);
    a.setAscending(false);
    a.setChildOrderKey(OrderByCreationDate);
    ItemAttributes &x = a.attributes();
    x.durationText = u"3\xD801";
    x.colour = 27;
    x.created = makeTime(2024, 2, 4, 29, 23, 59, 58, 999);
    x.statusType = StatusProgressBar;
    x.percentComplete = 75;
    x.showIcon = false;
    x.italic = true;
    x.category = u"Work \U0001F600";
    x.priority = 20;
    x.dueDate = makeTime(2025, 12, 3, 31, 8, 30, 0, 0);
    a.links() = {itemLinkText(f.handle()), u"https://example.org/a?b=c", u"C:\\notes\\x.txt", u"rel\\y.txt"};
    b.attributes().category = u"home";
    b.attributes().priority = 1;
    b.links() = {itemLinkText(gone), u"\xDBFF"};
    // A plain document stores B's note as text with a lone surrogate. A rich one stores raw bytes,
    // including 0xFF and zeros.
    if (kind == NoteKind::Plain)
        b.setPlainNoteText(u"line one\r\nline \xD800 two");
    else
        b.setNote(std::vector<uint8_t>{0, 1, 2, 0xFF, 0xFE, 0, 0x80});
    c.attributes().statusType = StatusNone;
    c.links() = {itemLinkText(a.handle()), itemLinkText(gone)};
    c.setNote(std::vector<uint8_t>{'o', 0, 'k', 0, 0, 0});
    d.attributes().autoUpdate = true;
    d.attributes().percentComplete = 100;
    e.attributes().autoUpdate = true;
    e.setExpanded(true);
    f.attributes().percentComplete = 100;
    f.links() = {itemLinkText(b.handle())};
    // Brings the percentages of the autoUpdate items D and E in line with their children before
    // the document is serialized.
    recomputeAllProgress(document.root());
    // C is the third item in pre-order, so the JSON's currentItem is 3.
    document.setCurrentItem(&c);
}

class JsonFormRoundTrip : public testing::TestWithParam<NoteKind> {};

// File -> document -> JSON -> document -> file gives the same bytes, and the JSON says what
// the file holds: positions as ids, links by id, broken links as "!0", escapes for lone
// surrogates.
TEST_P(JsonFormRoundTrip, DumpThenBuildGivesTheSameFile)
{
    NoteDocument original;
    fillEveryField(original, GetParam());
    // The file is loaded back before the dump, so the JSON describes what the file reader produces
    // from these bytes.
    const std::string file = serializeDocument(original);

    NoteDocument loaded;
    ASSERT_TRUE(readDocumentFromBytes(file, loaded));
    const std::string json = jsonFormText(loaded, 501);

    NoteDocument built;
    auto result = readJsonForm(json, built);
    ASSERT_TRUE(result) << result.error().message;
    // Both the rebuilt file and a second dump must match byte for byte, so neither direction may
    // lose or add anything.
    EXPECT_EQ(serializeDocument(built), file);
    EXPECT_EQ(jsonFormText(built, 501), json);

    EXPECT_NE(json.find(R"("password": "pa\uD800ss")"), std::string::npos);
    EXPECT_NE(json.find(R"("name": "Title \uDC01 \"quoted\" \\ \t tab")"), std::string::npos);
    EXPECT_NE(json.find(R"("category": "Work 😀")"), std::string::npos);
    EXPECT_NE(json.find(R"("currentItem": 3,)"), std::string::npos);
    // For A's links, F is item 6, and the three non-item links pass through as texts with their
    // backslashes escaped.
    EXPECT_NE(json.find(R"("links": ["!6", "https://example.org/a?b=c", "C:\\notes\\x.txt", "rel\\y.txt"])"),
              std::string::npos);
    EXPECT_NE(json.find(R"("links": ["!0", "\uDBFF"])"), std::string::npos);
    // C links to A (item 1) and to the destroyed item.
    EXPECT_NE(json.find(R"("links": ["!1", "!0"])"), std::string::npos);
    EXPECT_NE(json.find(R"("links": ["!2"])"), std::string::npos);
    EXPECT_NE(json.find(R"("created": [2024, 2, 4, 29, 23, 59, 58, 999])"), std::string::npos);
    // Item C's note is written as base64. For a plain document, noteText follows it and holds ok;
    // for a rich one, only the field's presence is checked.
    EXPECT_NE(json.find(R"("note": "bwBrAAAA", "noteText": ")" +
                        std::string(GetParam() == NoteKind::Plain ? "ok" : "")),
              std::string::npos);
    if (GetParam() == NoteKind::Plain)
        EXPECT_NE(json.find(R"("noteText": "line one\r\nline \uD800 two")"), std::string::npos);
    else
        EXPECT_NE(json.find(R"("note": "AAEC//4AgA==")"), std::string::npos);
}

// Runs the round trip once for each note kind, with test names Plain and Rich.
INSTANTIATE_TEST_SUITE_P(NoteKinds, JsonFormRoundTrip, testing::Values(NoteKind::Plain, NoteKind::Rich),
                         [](const auto &param) { return param.param == NoteKind::Plain ? "Plain" : "Rich"; });

TEST(JsonForm, ChainOfHundredThousandLevelsDumpsAndBuilds)
{
    // Each item is the only child of the one before it and links to the first item, and the
    // deepest item is current. Both dump and build must handle this depth and give back the same
    // file.
    constexpr size_t kDepth = 100000;
    NoteDocument original;
    original.newDocument("", NoteKind::Plain);
    TreeNode *parent = &original.root();
    NoteItem *first = nullptr;
    for (size_t i = 0; i < kDepth; ++i) {
        auto item = std::make_unique<NoteItem>(u"level " + decimalText(static_cast<long long>(i)));
        item->setExpandedFlag(true);
        item->attributes().created = makeTime(2020, 1, 3, 1, 0, 0, 0, 0);
        if (first)
            item->links() = {itemLinkText(first->handle())};
        // appendLoadedChild returns the appended item, which becomes the parent of the next level.
        parent = parent->appendLoadedChild(std::move(item));
        if (!first)
            first = static_cast<NoteItem *>(parent);
    }
    original.setCurrentItem(parent);
    const std::string file = serializeDocument(original);

    // Dumped straight from the original document, with no reload from the file.
    const std::string json = jsonFormText(original, 501);
    NoteDocument built;
    auto result = readJsonForm(json, built);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(built.itemCount(), kDepth);
    EXPECT_EQ(serializeDocument(built), file);
}

TEST(JsonForm, MissingFieldsTakeTheDefaultsOfNewItems)
{
    NoteDocument built;
    auto result =
        readJsonForm(R"({"format": "lumarind-json", "formatVersion": 1, "categories": ["Zoo", "work"],
        "items": [{"name": "A", "category": "Work", "durationUnit": 3, "children": [{"id": 9, "category": "Bee"}]},
                  {"links": ["!9"], "noteText": {"ignored": [1, 2]}}]})",
                     built);
    // A noteText given as an object is accepted without error.
    ASSERT_TRUE(result) << result.error().message;
    // The child with id 9 and the second top item have no name, so they show as empty lines. The
    // title name, note kind, current item and display flags fall back to those of a new document.
    EXPECT_EQ(outlineOf(built.root()), "A\n  \n\n");
    EXPECT_EQ(built.root().name(), u"Note Tree");
    EXPECT_EQ(built.noteKind(), NoteKind::Plain);
    EXPECT_EQ(built.currentItem(), &built.root());
    EXPECT_EQ(built.display(), DisplayFlags{});
    // Item categories join the list after the listed ones: Bee is added, but A's Work adds nothing
    // because work is already listed.
    EXPECT_EQ(built.categories(), (std::vector<Text>{u"Zoo", u"work", u"Bee"}));

    const NoteItem &a = *asItem(built.root().children()[0].get());
    EXPECT_EQ(a.icon(), kNewItemIcon);
    ItemAttributes expected;
    expected.category = u"Work";
    // durationUnit 3 reads as Weeks, and every other attribute keeps the value of a default
    // ItemAttributes.
    expected.durationUnit = Weeks;
    // The creation time is set when the item is built, so it is copied from the result and only
    // checked to be set.
    expected.created = a.attributes().created;
    EXPECT_EQ(a.attributes(), expected);
    EXPECT_TRUE(a.attributes().created.isSet());

    const NoteItem &bee = *asItem(a.children()[0].get());
    const NoteItem &last = *asItem(built.root().children()[1].get());
    // The link "!9" finds A's child Bee by its id, although Bee sits under a different top item.
    EXPECT_EQ(last.links(), std::vector<Text>{itemLinkText(bee.handle())});
}

// The parent's fields after its "children" still belong to it.
TEST(JsonForm, AutomaticProgressFollowsTheChildren)
{
    NoteDocument built;
    auto result = readJsonForm(R"({"format": "lumarind-json", "formatVersion": 1, "items": [
        {"percentComplete": 10, "children": [{"percentComplete": 100}, {"percentComplete": 0},
                                             {"percentComplete": 50}], "autoUpdate": true, "name": "P"},
        {"name": "Q"}]})",
                               built);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(outlineOf(built.root()), "P\n  \n  \n  \nQ\n");
    // autoUpdate, though read after children, makes P's percentage the average of its children:
    // (100 + 0 + 50) / 3 = 50, replacing the 10 given first.
    EXPECT_EQ(built.root().children()[0]->percentComplete(), 50);
}

// Ids are any unique numbers up to 2^32-1, in any order: far above the number of items, and
// an early large one that the small ones after it catch up with. Links and the current item
// find their items by them, and a repeated id is refused however far apart the two are.
TEST(JsonForm, IdsNeedNotBePositions)
{
    std::string items =
        R"({"id": 4294967295, "name": "top", "links": ["!3000", "!2"]}, {"id": 3000, "name": "early"})";
    for (int id = 1; id <= 2500; ++id)
        items += R"(, {"id": )" + std::to_string(id) + "}";
    items += R"(, {"id": 100000, "name": "last", "links": ["!4294967295", "!2500", "!1"]})";
    const std::string head =
        R"({"format": "lumarind-json", "formatVersion": 1, "currentItem": 3000, "items": [)";

    NoteDocument built;
    auto result = readJsonForm(head + items + "]}", built);
    ASSERT_TRUE(result) << result.error().message;
    const std::string json = jsonFormText(built, 501);
    // Written again, the ids are the positions: 3000 is the second item, 1 the third.
    EXPECT_NE(json.find(R"("currentItem": 2,)"), std::string::npos);
    EXPECT_NE(json.find(R"("name": "top", )"), std::string::npos);
    // Top's links were !3000 and !2. Id 3000 is item 2, and id 2 is item 4, after top, early and
    // id 1.
    EXPECT_NE(json.find(R"("links": ["!2", "!4"])"), std::string::npos);
    // For last's links, top is item 1, id 2500 is item 2502 and id 1 is item 3.
    EXPECT_NE(json.find(R"("links": ["!1", "!2502", "!3"])"), std::string::npos);

    // The repeated id goes into a new item at index 2503, after top, early, ids 1 to 2500 (indices
    // 2 to 2501) and last. The same message comes whether the first holder sits at index 0 or
    // 2501.
    for (const char *repeated : {"4294967295", "3000", "2500", "1"}) {
        auto twice = readJsonForm(head + items + R"(, {"id": )" + repeated + "}]}", built);
        ASSERT_FALSE(twice) << repeated;
        EXPECT_EQ(twice.error().message,
                  "items[2503].id: id " + std::string(repeated) + " is given to two items");
    }
}

// Files that other programs (or older versions) wrote may hold texts longer than the
// programs' dialogs allow and values outside the ranges the programs use; the reader loads
// them, so dump and build must carry them through unchanged.
struct UnusualFile {
    const char *name;
    // Fills a freshly created plain document before it is serialized.
    void (*fill)(NoteDocument &);
};

const UnusualFile kUnusualFiles[] = {
    {"LongTexts",
     [](NoteDocument &document) {
         const Text longText(10000, u'x');
         document.setPassword(Text(40, u'p'));
         document.root().setName(longText + u"title");
         NoteItem &item = *buildOutline(document, "A\n  B")[1];
         item.setName(longText + u"name");
         item.attributes().category = longText + u"category";
         item.attributes().durationText = Text(300, u'3');
         item.links() = {longText + u"link"};
     }},
    {"UnusualValues",
     [](NoteDocument &document) {
         // These view and order values lie outside the named constants the other tests use.
         document.setViewMode(9);
         document.setViewOrderKey(40);
         document.root().setChildOrderKey(65535);
         NoteItem &item = *buildOutline(document, "A\n  B")[1];
         item.setChildOrderKey(9);
         item.setIcon(65535);
         ItemAttributes &a = item.attributes();
         a.colour = 200;
         a.priority = 0;
         a.percentComplete = 300;
         a.statusType = 7;
         // Month 13, day 40, hour 24, minute 60 and millisecond 1000 are not calendar values, but
         // they must pass through unchanged.
         a.created = makeTime(2024, 13, 9, 40, 24, 60, 61, 1000);
         a.dueDate = makeTime(65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535);
     }},
};

class JsonFormUnusualFile : public testing::TestWithParam<UnusualFile> {};

TEST_P(JsonFormUnusualFile, GoesThroughDumpAndBuildUnchanged)
{
    NoteDocument original;
    original.newDocument("", NoteKind::Plain);
    GetParam().fill(original);
    const std::string file = serializeDocument(original);

    // The bytes go through the file reader first, so the JSON carries whatever that reader
    // accepted.
    NoteDocument loaded;
    ASSERT_TRUE(readDocumentFromBytes(file, loaded));
    NoteDocument built;
    auto result = readJsonForm(jsonFormText(loaded, 501), built);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(serializeDocument(built), file);
}

INSTANTIATE_TEST_SUITE_P(Files, JsonFormUnusualFile, testing::ValuesIn(kUnusualFiles),
                         [](const auto &param) { return std::string(param.param.name); });

// A zero character would end a plain note for the note pane and for find: it is dropped, as
// note import drops it, whether the note kind comes before or after the items. Rich notes
// are binary and keep their zeros.
TEST(JsonForm, DropsZeroCharactersFromPlainNotesOnly)
{
    // "a", 0, "b", 0 (the terminator) in UTF-16LE.
    const std::string item = R"({"note": "YQAAAGIAAAA="})";
    // Covers all four combinations of note kind and whether noteKind comes before or after the
    // items.
    for (const std::string kind : {"plain", "rich"}) {
        for (const bool kindFirst : {true, false}) {
            const std::string field = R"("noteKind": ")" + kind + "\"";
            const std::string json = R"({"format": "lumarind-json", "formatVersion": 1, )" +
                                     (kindFirst ? field + ", " : "") + R"("items": [)" + item + "]" +
                                     (kindFirst ? "" : ", " + field) + "}";
            NoteDocument built;
            auto result = readJsonForm(json, built);
            ASSERT_TRUE(result) << result.error().message;
            const NoteItem &note = *asItem(built.root().children()[0].get());
            // For a plain note, the zero character between a and b is gone and only the two-byte
            // terminator remains. A rich note keeps all eight bytes.
            if (kind == "plain")
                EXPECT_EQ(note.note(), (std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0})) << json;
            else
                EXPECT_EQ(note.note(), (std::vector<uint8_t>{'a', 0, 0, 0, 'b', 0, 0, 0})) << json;
        }
    }
}

// An unknown field of a megabyte is named in a message of a line, not of a megabyte.
TEST(JsonForm, EchoesOnlyTheStartOfAnUnknownField)
{
    // The key starts with the two-byte UTF-8 character é and continues with 1 << 20 bytes of k.
    const std::string key = "\xC3\xA9" + std::string(1 << 20, 'k');
    NoteDocument built;
    auto result = readJsonForm(
        R"({"format": "lumarind-json", "formatVersion": 1, "items": [{")" + key + R"(": 1}]})", built);
    ASSERT_FALSE(result);
    // Only the first 58 bytes of the key, é and 56 k's, are echoed, followed by three dots.
    EXPECT_EQ(result.error().message, "items[0]." + key.substr(0, 58) + "...: unknown field");
}

// Empty items cost three bytes of JSON each but some hundred bytes in memory: past the
// memory the reader may use it stops with a message, at the item where it stopped.
TEST(JsonForm, RefusesMoreItemsThanTheMemoryHolds)
{
    // Builds 10000 empty item objects, {} and then 9999 more.
    std::string json = R"({"format": "lumarind-json", "formatVersion": 1, "items": [{})";
    for (int i = 0; i < 9999; ++i)
        json += ",{}";
    json += "]}";
    NoteDocument built;
    buildOutline(built, "Kept");
    // With a limit of 1 << 20 bytes, the reader stops partway, the error starts with an items[
    // path, and the document keeps its Kept outline.
    auto refused = readJsonForm(json, built, 1 << 20);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.starts_with("items[")) << refused.error().message;
    EXPECT_NE(refused.error().message.find("too many items"), std::string::npos) << refused.error().message;
    EXPECT_EQ(outlineOf(built.root()), "Kept\n");

    // With 64 << 20 bytes the same text reads, and the built document replaces Kept entirely,
    // holding exactly 10000 items.
    auto read = readJsonForm(json, built, 64 << 20);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(built.itemCount(), 10000u);
}

struct Rejection {
    const char *name;
    std::string json;
    const char *message; // the start of the error message
};

std::string withTop(std::string_view fields)
{
    // Puts the given top-level fields before an items array holding id 1 with child id 2. Ids 1
    // and 2 therefore exist for currentItem and links, and id 3 does not.
    return R"({"format": "lumarind-json", "formatVersion": 1, )" + std::string(fields) +
           R"(, "items": [{"id": 1, "children": [{"id": 2}]}]})";
}

// The fields go into the second item, a child of the first.
std::string withItem(std::string_view fields)
{
    // Error paths for these fields start with items[0].children[0].
    return R"({"format": "lumarind-json", "formatVersion": 1, "items": [{"id": 1, "children": [{"id": 2, )" +
           std::string(fields) + "}]}]}";
}

// Syntax faults report a line and column. Faults in values report the path of the field, as in
// title.depth or items[0].children[0].links[1], and numbers out of range also give the range their
// field accepts.
const Rejection kRejections[] = {
    {"Empty", "", "line 1, column 1: unexpected end of the text"},
    {"NotAnObject", "[1]", "line 1: a JSON object with"},
    {"TrailingComma", R"({"format": "lumarind-json",})", "line 1, column 28: expected a field name"},
    {"MissingComma", "{\"format\": \"lumarind-json\"\n \"formatVersion\": 1}",
     "line 2, column 2: expected ','"},
    {"TextAfterTheEnd", withTop(R"("viewMode": 0)") + " x", "line 1, column"},
    {"UnterminatedString", R"({"format": "lumarind-json)", "line 1, column 26: unterminated string"},
    {"ControlCharacter", "{\"format\": \"a\tb\"}", "line 1, column 14: control character"},
    {"InvalidUtf8", withItem("\"name\": \"\xC0\xAF\""), "line 1, column"},
    {"EncodedSurrogate", withItem("\"name\": \"\xED\xA0\x80\""), "line 1, column"},
    {"BadEscape", withItem(R"("name": "\x")"), "line 1, column"},
    {"ShortUnicodeEscape", withItem(R"("name": "\u12")"), "line 1, column"},
    {"LeadingZero", withItem(R"("icon": 01)"), "line 1, column"},
    {"BareWord", withItem(R"("italic": yes)"), "line 1, column"},
    {"MissingFormat", R"({"formatVersion": 1})", "format: missing"},
    {"WrongFormat", R"({"format": "other", "formatVersion": 1})", "format: must be \"lumarind-json\""},
    {"NewerFormatVersion", R"({"format": "lumarind-json", "formatVersion": 2})",
     "formatVersion: unsupported version 2"},
    {"UnknownTopField", withTop(R"("viewmode": 1)"), "viewmode: unknown field"},
    {"RepeatedTopField", withTop(R"("viewMode": 1, "viewMode": 1)"), "viewMode: given twice"},
    {"NoteKind", withTop(R"("noteKind": "html")"), "noteKind: must be \"plain\" or \"rich\""},
    {"FlagAsNumber", withTop(R"("hideCompleted": 1)"), "hideCompleted: must be true or false"},
    {"CategoriesNotStrings", withTop(R"("categories": ["a", 2])"), "categories[1]: must be a string"},
    {"CurrentItemUnknown", withTop(R"("currentItem": 3)"), "currentItem: no item has id 3"},
    {"TitleNotObject", withTop(R"("title": "T")"), "title: must be an object"},
    {"TitleDepth", withTop(R"("title": {"depth": -1})"), "title.depth: out of range (0-4294967295)"},
    {"TitleUnknownField", withTop(R"("title": {"priority": 1})"), "title.priority: unknown field"},
    {"ItemsNotArray", R"({"format": "lumarind-json", "formatVersion": 1, "items": {}})",
     "items: must be an array"},
    {"ItemNotObject", withItem(R"("children": [3])"),
     "items[0].children[0].children[0]: must be an item object"},
    {"UnknownItemField", withItem(R"("priorty": 3)"), "items[0].children[0].priorty: unknown field"},
    {"RepeatedItemField", withItem(R"("name": "a", "name": "b")"), "items[0].children[0].name: given twice"},
    {"PriorityFraction", withItem(R"("priority": 1.5)"), "items[0].children[0].priority: must be an integer"},
    {"PriorityString", withItem(R"("priority": "5")"), "items[0].children[0].priority: must be an integer"},
    {"PriorityHuge", withItem(R"("priority": 99999999999999999999)"),
     "items[0].children[0].priority: out of range"},
    {"Icon", withItem(R"("icon": 65536)"), "items[0].children[0].icon: out of range (0-65535)"},
    {"Expanded", withItem(R"("expanded": null)"), "items[0].children[0].expanded: must be true or false"},
    {"DateTooShort", withItem(R"("created": [2024, 1, 1, 1, 0, 0, 0])"),
     "items[0].children[0].created: must be an array of 8"},
    {"DateTooLong", withItem(R"("dueDate": [2024, 1, 1, 1, 0, 0, 0, 0, 0])"),
     "items[0].children[0].dueDate: must be an array of 8"},
    {"DateNotArray", withItem(R"("created": "2024-01-01")"),
     "items[0].children[0].created: must be an array of 8"},
    {"NoteNotBase64", withItem(R"("note": "abc")"), "items[0].children[0].note: must be base64"},
    {"LinksNotArray", withItem(R"("links": "!1")"),
     "items[0].children[0].links: must be an array of strings"},
    {"LinkNotString", withItem(R"("links": ["a", 1])"), "items[0].children[0].links[1]: must be a string"},
    {"LinkNotAnId", withItem(R"("links": ["!x"])"), "items[0].children[0].links[0]: an item link is"},
    {"LinkNegative", withItem(R"("links": ["!-1"])"), "items[0].children[0].links[0]: an item link is"},
    {"LinkToMissingId", withItem(R"("links": ["https://x", "!7"])"),
     "items[0].children[0].links[1]: no item has id 7"},
    {"IdZero", R"({"format": "lumarind-json", "formatVersion": 1, "items": [{"id": 0}]})",
     "items[0].id: out of range (1-4294967295)"},
    {"IdTwice", R"({"format": "lumarind-json", "formatVersion": 1, "items": [{"id": 4}, {"id": 4}]})",
     "items[1].id: id 4 is given to two items"},
    // Numbers are held to what their field in a note file holds.
    {"ViewMode", withTop(R"("viewMode": 65536)"), "viewMode: out of range (0-65535)"},
    {"HideStatusMask", withTop(R"("hideStatusMask": 4294967296)"),
     "hideStatusMask: out of range (0-4294967295)"},
    {"PriorityNegative", withItem(R"("priority": -1)"),
     "items[0].children[0].priority: out of range (0-65535)"},
    {"Colour", withItem(R"("colour": 65536)"), "items[0].children[0].colour: out of range (0-65535)"},
    {"ChildOrderKey", withItem(R"("childOrderKey": 70000)"),
     "items[0].children[0].childOrderKey: out of range (0-65535)"},
    {"DateHour", withItem(R"("dueDate": [2024, 1, 1, 1, 65536, 0, 0, 0])"),
     "items[0].children[0].dueDate[4]: out of range (0-65535)"},
    // A zero character would cut a name short wherever it is shown or compared.
    {"ZeroInTitle", withTop(R"("title": {"name": "a\u0000b"})"),
     "title.name: must not hold a zero character"},
    {"ZeroInName", withItem(R"("name": "\u0000")"),
     "items[0].children[0].name: must not hold a zero character"},
    {"ZeroInCategory", withItem(R"("category": "x\u0000")"),
     "items[0].children[0].category: must not hold a zero character"},
    {"ZeroInListedCategory", withTop(R"("categories": ["a", "b\u0000"])"),
     "categories[1]: must not hold a zero character"},
    {"ChildrenNotArray", withItem(R"("children": {})"),
     "items[0].children[0].children: must be an array of items"},
};

class JsonFormRejects : public testing::TestWithParam<Rejection> {};

TEST_P(JsonFormRejects, NamesTheFaultAndLeavesTheDocumentAlone)
{
    NoteDocument document;
    // The target starts with this outline, which each refused text must leave as it was.
    buildOutline(document, "Kept\n  Also kept");
    auto result = readJsonForm(GetParam().json, document);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().message.starts_with(GetParam().message)) << result.error().message;
    EXPECT_EQ(outlineOf(document.root()), "Kept\n  Also kept\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonFormRejects, testing::ValuesIn(kRejections),
                         [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace lumarind::cli
