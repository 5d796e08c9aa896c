/*
 * Tests how note items become iCalendar task and appointment files in a folder, how categories are
 * read back from such folders, and how the create command asks whether to make one entry per
 * direct child. Each written file is parsed independently with libical into a ReadBack, which
 * keeps property values as text, whether the date floats, and the decoded attachment.
 * ScriptedPorts plays the program's side: it gives a fixed answer to every question and records
 * questions, displayed paths and failure messages. Its onDisplay hook lets a test change the
 * folder between two entries. The CalendarCommand fixture gives every command test the same
 * six-item outline.
 */
#include "core/calendar/calendarconnection.h"
#include "core/platform/base64.h"
#include "core/platform/filesystem.h"
#include "core/platform/memorysettingsstore.h"
#include "core/richnote/inknotestream.h"
#include "core/richnote/noteconversion.h"
#include "core/richnote/noteplaintext.h"
#include "tests/support/testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace lumarind {
namespace {

using test::TempDir;

/// What a second look at a written entry finds, read back with libical.
struct ReadBack {
    // Overwritten for each entry, so with several entries it holds the last one's kind.
    std::string componentKind; ///< "VTODO" or "VEVENT"
    size_t entryCount = 0;     ///< tasks and appointments in the file
    std::string uid;
    // Every property that occurs gets a key, and those without their own case are stored as
    // "present", so the key set tells exactly which properties the file has.
    std::map<std::string, std::vector<std::string>> values; ///< property name -> values as text
    // Taken from the last DUE or DTSTART seen: true only when the time has no zone, is not UTC and
    // has no TZID parameter.
    bool floatingDate = false;                              ///< DUE/DTSTART without a zone
    std::string attachType;
    // Stays empty when the attachment's data is not valid base64.
    std::vector<uint8_t> attachBytes;
};

// Lets the unique_ptr free the parsed tree with libical's own function on every return path.
struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};

// A file libical cannot parse gives an empty ReadBack with entryCount 0. Only the direct children
// of the parsed top component are walked.
ReadBack readBack(const std::string &path)
{
    ReadBack back;
    std::unique_ptr<icalcomponent, ComponentFree> calendar(
        icalparser_parse_string(test::readFileBytes(path).c_str()));
    if (!calendar)
        return back;
    for (icalcomponent *entry = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); entry;
         entry = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
        ++back.entryCount;
        back.componentKind = icalcomponent_kind_to_string(icalcomponent_isa(entry));
        for (icalproperty *p = icalcomponent_get_first_property(entry, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(entry, ICAL_ANY_PROPERTY)) {
            const icalproperty_kind kind = icalproperty_isa(p);
            const std::string name = icalproperty_kind_to_string(kind);
            switch (kind) {
            case ICAL_UID_PROPERTY:
                back.uid = icalproperty_get_uid(p);
                break;
            case ICAL_SUMMARY_PROPERTY:
                back.values[name].push_back(icalproperty_get_summary(p));
                break;
            case ICAL_DESCRIPTION_PROPERTY:
                back.values[name].push_back(icalproperty_get_description(p));
                break;
            case ICAL_CATEGORIES_PROPERTY:
                back.values[name].push_back(icalproperty_get_categories(p));
                break;
            case ICAL_DUE_PROPERTY:
            case ICAL_DTSTART_PROPERTY: {
                const icaltimetype t =
                    kind == ICAL_DUE_PROPERTY ? icalproperty_get_due(p) : icalproperty_get_dtstart(p);
                back.values[name].push_back(icaltime_as_ical_string(t));
                back.floatingDate = t.zone == nullptr && !icaltime_is_utc(t) &&
                                    !icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
                break;
            }
            case ICAL_ATTACH_PROPERTY: {
                // Only a marker; the attachment's type and bytes are kept in their own fields.
                back.values[name].push_back("attachment");
                icalparameter *type = icalproperty_get_first_parameter(p, ICAL_FMTTYPE_PARAMETER);
                back.attachType = type ? icalparameter_get_fmttype(type) : "";
                icalattach *attach = icalproperty_get_attach(p);
                const auto bytes = base64Decode(reinterpret_cast<const char *>(icalattach_get_data(attach)));
                if (bytes)
                    back.attachBytes = *bytes;
                break;
            }
            default:
                back.values[name].push_back("present");
            }
        }
    }
    return back;
}

// Lists every entry in the folder, not just .ics files, so a stray file counts too. It throws if
// the folder is missing.
std::vector<std::string> icsFiles(const std::string &folder)
{
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

/// Scripted answers of the program's side.
struct ScriptedPorts final : CalendarPorts {
    bool answer = false;
    std::vector<Text> questions;
    std::vector<std::string> displayed;
    std::vector<Text> failures;
    // Runs after the path is recorded, so a test can act between one written entry and the next.
    std::function<void(const std::string &)> onDisplay;

    bool askYesNo(const Text &question) override
    {
        questions.push_back(question);
        return answer;
    }
    void display(const std::string &path) override
    {
        displayed.push_back(path);
        if (onDisplay)
            onDisplay(path);
    }
    void showFailure(const Text &message) override { failures.push_back(message); }
};

// Builds an ink note stream that holds the RTF and one voice clip, so the note carries data beyond
// its text.
std::vector<uint8_t> richNoteBytes(const std::string &rtf, std::string audio)
{
    InkNote note;
    note.rtf = rtf;
    note.voiceClips.push_back(
        {.anchor = 2, .durationMs = 800, .mimeType = "audio/ogg", .audio = std::move(audio)});
    const std::string stream = InkNoteStream::write(note);
    return {stream.begin(), stream.end()};
}

// Every field the entry carries, for tasks and appointments, for an item with everything and
// one with nothing but a name; the fields the calendar does not take stay out.
TEST(CalendarEntry, CarriesExactlyTheItemsFieldsForBothKinds)
{
    NoteDocument document;
    document.setNoteKind(NoteKind::Plain);
    std::vector<NoteItem *> items = test::buildOutline(document, "Full\nBare");
    NoteItem &full = *items[0];
    // The name mixes non-ASCII letters with the comma, semicolon and backslash that iCalendar text
    // escapes; SUMMARY must still read back unchanged.
    full.setName(u"Grüße an Zoë — 会議, Nr. 1; \\ Ende");
    full.attributes().dueDate = CalendarTime::fromDate(2026, 12, 24);
    full.attributes().dueDate.hour = 18;
    full.attributes().dueDate.minute = 45;
    full.attributes().category = u"Büro";
    full.attributes().priority = 3;
    // Priority, percent complete, status type, duration and the link are set only so the property
    // check below can show that they stay out of the entry.
    full.attributes().percentComplete = 40;
    full.attributes().statusType = StatusProgressBar;
    full.attributes().durationText = u"2";
    full.links().push_back(u"https://example.org/");
    // The CRLF must come back as a single LF in DESCRIPTION.
    full.setPlainNoteText(u"Erste Zeile\r\nzweite Zeile: café");
    NoteItem &bare = *items[1];
    bare.setName(u"Nur ein Name");

    struct Case {
        CalendarEntryKind kind;
        const char *component;
        const char *dateProperty;
        const char *otherDateProperty;
    };
    // A task's date goes to DUE and an appointment's to DTSTART; the other date property must not
    // appear.
    const Case cases[] = {{CalendarEntryKind::Task, "VTODO", "DUE", "DTSTART"},
                          {CalendarEntryKind::Appointment, "VEVENT", "DTSTART", "DUE"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component);
        TempDir dir;
        CalendarFolder folder(dir.file("cal"));
        const auto fullPath = folder.write(full, document.noteKind(), c.kind);
        const auto barePath = folder.write(bare, document.noteKind(), c.kind);
        ASSERT_TRUE(fullPath && barePath);

        const ReadBack f = readBack(*fullPath);
        EXPECT_EQ(f.componentKind, c.component);
        EXPECT_EQ(f.entryCount, 1u);
        EXPECT_EQ(fileNameOf(*fullPath), f.uid + ".ics");
        EXPECT_EQ(f.values.at("SUMMARY"), std::vector<std::string>{toUtf8(full.name())});
        // 24 Dec 2026 at 18:45 reads back as 20261224T184500, with no Z and no zone, so it is a
        // floating local time.
        EXPECT_EQ(f.values.at(c.dateProperty), std::vector<std::string>{"20261224T184500"});
        EXPECT_TRUE(f.floatingDate);
        EXPECT_EQ(f.values.at("CATEGORIES"), std::vector<std::string>{"Büro"});
        EXPECT_EQ(f.values.at("DESCRIPTION"), std::vector<std::string>{"Erste Zeile\nzweite Zeile: café"});
        std::vector<std::string> names;
        for (const auto &[name, values] : f.values)
            names.push_back(name);
        // Besides the item's fields only what every iCalendar entry must have.
        std::vector<std::string> expected = {"CATEGORIES", "DESCRIPTION", "DTSTAMP", "SUMMARY",
                                             c.dateProperty};
        // The map keeps its keys sorted, so the expected names are sorted before the comparison.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);

        const ReadBack b = readBack(*barePath);
        EXPECT_EQ(b.componentKind, c.component);
        EXPECT_EQ(b.values.at("SUMMARY"), std::vector<std::string>{"Nur ein Name"});
        // The bare item has no due date, so neither date property may be written.
        EXPECT_FALSE(b.values.contains(c.dateProperty));
        EXPECT_FALSE(b.values.contains(c.otherDateProperty));
        EXPECT_FALSE(b.values.contains("CATEGORIES"));
        EXPECT_FALSE(b.values.contains("DESCRIPTION"));
        // Each write makes a new UID, and therefore a separate file.
        EXPECT_NE(b.uid, f.uid);
        EXPECT_EQ(icsFiles(folder.path()).size(), 2u);
    }
}

// A rich note goes as its text and, whole, as an attachment that gives back the same bytes
// (zero bytes and all), so that its drawings and voice are not lost.
TEST(CalendarEntry, RichNoteIsTextPlusTheStreamAsAttachment)
{
    NoteDocument document;
    document.setNoteKind(NoteKind::Rich);
    NoteItem &item = *test::buildOutline(document, "Rich")[0];
    item.setNote(
        richNoteBytes("{\\rtf1 Caf\\u233? au lait\\par Zweite}", std::string("\0\x01\xFF\x80 ogg", 8)));
    const Text text = notePlainText(item, NoteKind::Rich);
    ASSERT_NE(text.find(u"Café au lait"), Text::npos);

    TempDir dir;
    CalendarFolder folder(dir.path());
    const auto path = folder.write(item, document.noteKind(), CalendarEntryKind::Appointment);
    ASSERT_TRUE(path);
    const ReadBack back = readBack(*path);
    Text expectedText = text;
    // The entry's line ends are plain LF, so CRs are dropped before the comparison.
    std::erase(expectedText, u'\r');
    EXPECT_EQ(back.values.at("DESCRIPTION"), std::vector<std::string>{toUtf8(expectedText)});
    EXPECT_EQ(back.attachType, kInkNoteMediaType);
    // The attachment is the whole stored stream, byte for byte.
    EXPECT_EQ(back.attachBytes, item.note());

    // A stream that cannot be read still goes along whole; only the text is missing.
    const std::vector<uint8_t> damaged = {'n', 'o', 't', 0, 'i', 'n', 'k'};
    item.setNote(std::vector<uint8_t>(damaged));
    const auto damagedPath = folder.write(item, document.noteKind(), CalendarEntryKind::Task);
    ASSERT_TRUE(damagedPath);
    const ReadBack damagedBack = readBack(*damagedPath);
    EXPECT_FALSE(damagedBack.values.contains("DESCRIPTION"));
    EXPECT_EQ(damagedBack.attachBytes, damaged);
}

TEST(CalendarEntry, UidsAreVersion4AndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string uid = newCalendarUid();
        // A UUID in 8-4-4-4-12 form: index 14 holds the version digit, and index 19 holds the
        // variant digit, which for the standard variant is 8, 9, a or b.
        ASSERT_EQ(uid.size(), 36u);
        EXPECT_EQ(uid[14], '4');
        EXPECT_NE(std::string("89ab").find(uid[19]), std::string::npos) << uid;
        // 200 draws must all differ.
        EXPECT_TRUE(seen.insert(uid).second);
    }
}

struct CalendarCommand : ::testing::Test {
    TempDir dir;
    NoteDocument document;
    std::vector<NoteItem *> items;
    ScriptedPorts ports;
    void SetUp() override
    {
        document.setNoteKind(NoteKind::Plain);
        // items[0] Parent has the children Eins (with its own child Enkel), Zwei and Drei;
        // items[5] Alone has no children.
        items = test::buildOutline(document, "Parent\n  Eins\n    Enkel\n  Zwei\n  Drei\nAlone");
    }
    std::vector<std::string> summaries(const std::vector<std::string> &paths)
    {
        std::vector<std::string> out;
        for (const std::string &path : paths)
            out.push_back(readBack(path).values["SUMMARY"].at(0));
        return out;
    }
};

TEST_F(CalendarCommand, YesMakesOneEntryPerDirectChildInOrderAndNoneForTheParent)
{
    // The flag turns on displaying each new entry.
    CalendarConnection connection(CalendarFolder(dir.file("cal")), true);
    ports.answer = true;
    const CalendarOutcome outcome =
        connection.create(*items[0], document.noteKind(), CalendarEntryKind::Task, ports);
    ASSERT_EQ(ports.questions.size(), 1u);
    EXPECT_NE(ports.questions[0].find(u"task item for each direct child"), Text::npos);
    // Only direct children, in outline order: the grandchild Enkel and the parent itself get no
    // entry.
    EXPECT_EQ(summaries(outcome.written), (std::vector<std::string>{"Eins", "Zwei", "Drei"}));
    EXPECT_EQ(icsFiles(dir.file("cal")).size(), 3u);
    // Every written path is displayed, in the order it was written.
    EXPECT_EQ(ports.displayed, outcome.written);
    EXPECT_TRUE(ports.failures.empty());
}

TEST_F(CalendarCommand, NoOrNoChildrenMakesOneEntryForTheItem)
{
    CalendarConnection connection(CalendarFolder(dir.path()), false);
    ports.answer = false;
    const CalendarOutcome answeredNo =
        connection.create(*items[0], document.noteKind(), CalendarEntryKind::Appointment, ports);
    ASSERT_EQ(ports.questions.size(), 1u);
    EXPECT_NE(ports.questions[0].find(u"appointment item for each direct child"), Text::npos);
    EXPECT_EQ(summaries(answeredNo.written), std::vector<std::string>{"Parent"});

    const CalendarOutcome childless =
        connection.create(*items[5], document.noteKind(), CalendarEntryKind::Appointment, ports);
    // Still 1 from the first call: an item without children is written without asking.
    EXPECT_EQ(ports.questions.size(), 1u); // nothing asked for an item without children
    EXPECT_EQ(summaries(childless.written), std::vector<std::string>{"Alone"});
    EXPECT_TRUE(ports.displayed.empty()); // display turned off
}

// When entries cannot be written the user learns which items got none; the rest are still
// tried, and the tree stays as it was.
TEST_F(CalendarCommand, FailuresNameTheItemsAndTheOthersAreStillTried)
{
    const std::string folder = dir.file("cal");
    CalendarConnection connection(CalendarFolder(folder), true);
    ports.answer = true;
    // After the first entry the folder is taken away and a plain file takes its place.
    ports.onDisplay = [&](const std::string &) {
        if (!std::filesystem::exists(dir.file("moved"))) {
            std::filesystem::rename(folder, dir.file("moved"));
            test::writeFileBytes(folder, "not a folder");
        }
    };
    const std::string before = test::outlineOf(document.root());
    const CalendarOutcome outcome =
        connection.create(*items[0], document.noteKind(), CalendarEntryKind::Task, ports);
    EXPECT_EQ(outcome.written.size(), 1u);
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_EQ(outcome.failures[0].item, items[3]);
    EXPECT_EQ(outcome.failures[1].item, items[4]);
    EXPECT_EQ(outcome.failures[0].error, CalendarError::FolderUnusable);
    ASSERT_EQ(ports.failures.size(), 1u);
    // All failed items are named in one message, one per line, after a single heading.
    EXPECT_EQ(ports.failures[0], u"No task could be created for these items:\nZwei\nDrei");
    EXPECT_EQ(test::outlineOf(document.root()), before);
}

TEST(CalendarFolder, AFolderThatCannotBeWrittenCreatesNothing)
{
    TempDir dir;
    NoteDocument document;
    NoteItem &item = *test::buildOutline(document, "Item")[0];
    test::writeFileBytes(dir.file("file"), "x");
    // A path under a plain file can be made by nobody, not even the superuser.
    CalendarFolder underFile(dir.file("file/cal"));
    const auto written = underFile.write(item, NoteKind::Plain, CalendarEntryKind::Task);
    // A path that cannot be made is FolderUnusable, which is kept apart from a folder that exists
    // but refuses the file.
    EXPECT_EQ(test::errorOf(written), CalendarError::FolderUnusable);
}

TEST(CalendarFolder, AReadOnlyFolderGetsNoFile)
{
    TempDir dir;
    NoteDocument document;
    NoteItem &item = *test::buildOutline(document, "Item")[0];
    // Skipped because the superuser can write despite the permission bits, so no refusal would
    // happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    std::filesystem::create_directory(dir.file("readonly"));
    // Read and search only, with no write permission.
    std::filesystem::permissions(dir.file("readonly"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    CalendarFolder readOnly(dir.file("readonly"));
    const auto refused = readOnly.write(item, NoteKind::Plain, CalendarEntryKind::Task);
    // Write permission is restored before the checks so that TempDir can remove the folder
    // whatever the outcome.
    std::filesystem::permissions(dir.file("readonly"), std::filesystem::perms::owner_all);
    EXPECT_EQ(test::errorOf(refused), CalendarError::WriteFailed);
    EXPECT_TRUE(icsFiles(dir.file("readonly")).empty());
}

TEST(CalendarFolder, IsMadeOnFirstUse)
{
    TempDir dir;
    NoteDocument document;
    NoteItem &item = *test::buildOutline(document, "Item")[0];
    CalendarFolder folder(dir.file("a/b/calendar"));
    // Reading categories of a missing folder gives an empty list and creates nothing.
    EXPECT_TRUE(folder.categories().empty()); // reading makes nothing
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
    // The first write makes every missing parent folder, a/b/calendar included.
    ASSERT_TRUE(folder.write(item, NoteKind::Plain, CalendarEntryKind::Task));
    EXPECT_EQ(icsFiles(dir.file("a/b/calendar")).size(), 1u);
}

TEST(CalendarFolder, LocatesTheEnvironmentThenTheSettingThenTheDataFolder)
{
    MemorySettingsStore store;
    const std::string fallback = CalendarFolder::defaultPath();
    EXPECT_TRUE(fallback.ends_with("/lumarind/calendar")) << fallback;
    EXPECT_EQ(CalendarFolder::locate(store, nullptr), fallback);
    // The setting is stored with a trailing slash, which locate drops.
    ASSERT_TRUE(store.writeString("", CalendarFolder::kSettingName, u"/srv/cal/"));
    EXPECT_EQ(CalendarFolder::locate(store, nullptr), "/srv/cal");
    // An empty environment value counts as unset, so the setting is used.
    EXPECT_EQ(CalendarFolder::locate(store, ""), "/srv/cal");
    // A non-empty environment value wins over the setting.
    EXPECT_EQ(CalendarFolder::locate(store, "/tmp/env-cal"), "/tmp/env-cal");
    EXPECT_EQ(CalendarFolder::locate(nullptr), fallback);
}

// Categories of the folder's entries: every component's, each once; a damaged file, a file
// of another kind and a subfolder are passed over.
TEST(CalendarFolder, ReadsCategoriesAndSkipsWhatItCannotParse)
{
    TempDir dir;
    // One file holding two components, the first with a comma list of two categories.
    test::writeFileBytes(dir.file("a.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:1\r\n"
                                            "CATEGORIES:Reise,Büro\r\nEND:VTODO\r\nBEGIN:VEVENT\r\nUID:2\r\n"
                                            "CATEGORIES:Familie\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // b.ics is garbage and c.ics is cut off, so both are passed over; e.txt has the wrong
    // extension and sub.ics is a folder.
    test::writeFileBytes(dir.file("b.ics"), std::string("\x00\xFF\xFE garbage BEGIN:", 16));
    test::writeFileBytes(dir.file("c.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nCATEGORIES:Cut");
    // Two CATEGORIES lines in one event; Reise appears again here but must be listed only once.
    test::writeFileBytes(dir.file("d.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:3\r\nCATEGORIES:Reise\r\n"
                                            "CATEGORIES:Sport\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    test::writeFileBytes(dir.file("e.txt"), "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nCATEGORIES:NotIcs\r\n"
                                            "END:VTODO\r\nEND:VCALENDAR\r\n");
    std::filesystem::create_directory(dir.file("sub.ics"));
    CalendarFolder folder(dir.path());
    // Order of first appearance: a.ics's categories, then d.ics's new one.
    EXPECT_EQ(folder.categories(), (std::vector<Text>{u"Reise", u"Büro", u"Familie", u"Sport"}));

    // What the program writes, it reads back.
    NoteDocument document;
    NoteItem &item = *test::buildOutline(document, "Item")[0];
    item.attributes().category = u"Übung";
    ASSERT_TRUE(folder.write(item, NoteKind::Plain, CalendarEntryKind::Task));
    // The written entry adds exactly one new category, for five in all.
    EXPECT_EQ(folder.categories().size(), 5u);
    const std::vector<Text> all = folder.categories();
    EXPECT_NE(std::find(all.begin(), all.end(), u"Übung"), all.end());
}

// A synced folder may hold any file: components nested absurdly deep are passed over rather
// than run the parser out of stack; a sensible nesting is read.
TEST(CalendarFolder, PassesOverFilesNestedTooDeep)
{
    // Builds depth nested X-NEST components, with the category in the innermost one.
    const auto nested = [](int depth, std::string_view begin) {
        std::string text = "BEGIN:VCALENDAR\r\n";
        for (int i = 0; i < depth; ++i)
            text.append(begin).append("X-NEST\r\n");
        text += "CATEGORIES:Tief\r\n";
        for (int i = 0; i < depth; ++i)
            text += "END:X-NEST\r\n";
        return text + "END:VCALENDAR\r\n";
    };
    // Too deep a nesting is refused as a whole with nullopt rather than read partly.
    EXPECT_EQ(calendarTextCategories(nested(300000, "BEGIN:")), std::nullopt);
    // iCalendar names are case-insensitive, so the depth limit must also hold for lowercase
    // "begin:".
    EXPECT_EQ(calendarTextCategories(nested(300000, "begin:")), std::nullopt);
    // At a depth of 98 the file is still read, and a category inside nested components is found.
    EXPECT_EQ(calendarTextCategories(nested(98, "BEGIN:")), std::vector<Text>{u"Tief"});
}

TEST(CalendarCategories, MergeAfterTheDocumentsOwnWithTheCaseRule)
{
    const Locale locale("en_US");
    struct Case {
        std::vector<Text> document;
        std::vector<Text> calendar;
        std::vector<Text> expected;
    };
    const Case cases[] = {
        // equal: once; differing only in case: twice; new ones after the document's own
        {{u"Work", u"Home"}, {u"work", u"Home", u"Travel"}, {u"Work", u"Home", u"work", u"Travel"}},
        {{}, {u"B", u"A"}, {u"B", u"A"}},
        {{u"Straße"}, {u"STRASSE", u"Straße", u"straße"}, {u"Straße", u"STRASSE", u"straße"}},
        {{u"X"}, {}, {u"X"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mergeCategories(c.document, c.calendar, locale), c.expected);
}

TEST(CalendarCategories, ChoicesTakeTheFolderOnlyWhenAsked)
{
    TempDir dir;
    test::writeFileBytes(dir.file("x.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:1\r\nCATEGORIES:home\r\n"
                                            "END:VTODO\r\nEND:VCALENDAR\r\n");
    CalendarConnection connection(CalendarFolder(dir.path()), true);
    const Locale locale("en_US");
    const std::vector<Text> own = {u"Home"};
    // Without the flag the folder is not read, and the document's own list comes back unchanged.
    EXPECT_EQ(connection.categoryChoices(own, false, locale), own);
    // "home" differs from "Home" only in case, so it is added after the document's own categories.
    EXPECT_EQ(connection.categoryChoices(own, true, locale), (std::vector<Text>{u"Home", u"home"}));
    CalendarConnection missing(CalendarFolder(dir.file("none")), true);
    // A missing folder adds nothing and is not an error.
    EXPECT_EQ(missing.categoryChoices(own, true, locale), own);
}

TEST(CalendarConnection, OpensWithTheStoresSettings)
{
    MemorySettingsStore store;
    ASSERT_TRUE(store.writeString("", CalendarFolder::kSettingName, u"/srv/calendar"));
    // The environment variable would override the setting, so the path check runs only when it is
    // unset.
    if (std::getenv(CalendarFolder::kEnvironmentName) == nullptr) {
        EXPECT_EQ(CalendarConnection::open(store).folder().path(), "/srv/calendar");
    }
    // With no display setting stored, displaying new entries is on.
    EXPECT_TRUE(CalendarConnection::open(store).displaysNewEntries());
    ASSERT_TRUE(store.writeDword("", CalendarConnection::kDisplaySettingName, 0));
    // A stored DWORD of 0 turns displaying off.
    EXPECT_FALSE(CalendarConnection::open(store).displaysNewEntries());
}

} // namespace
} // namespace lumarind
