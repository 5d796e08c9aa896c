/*
 * Tests ItemFinder, which walks the document in pre-order and returns the items that meet every
 * active FindCriteria flag. It leaves out items a ViewFilter hides, along with everything beneath
 * them. Phrase searches read plain or rich notes. A rich note that cannot be read is reported
 * through a handler and skipped. Lowering of case goes through the given locale.
 */
#include "core/richnote/richnoteconverter.h"
#include "core/tree/itemfinder.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Every item of one small document with distinct values; each case names the items it
// finds in pre-order.
class ItemFinderTest : public ::testing::Test {
protected:
    // Note has priority 3, category Work, a June 10 due date at 18:00, 100% complete, colour 4 and
    // a note with "Milk". Notes has a June 9 due date, 50% complete, category "work" and the note
    // "milk". Other has a June 11 due date and colour 4. NOTED has priority 3. Plain has nothing
    // set.
    void SetUp() override
    {
        items = test::buildOutline(document, "Note\n  Notes\n  other\nNOTED\nplain");
        auto &note = items[0]->attributes();
        note.priority = 3;
        note.category = u"Work";
        note.dueDate = CalendarTime::fromDate(2024, 6, 10);
        note.dueDate.hour = 18;
        note.percentComplete = 100;
        note.colour = 4;
        items[0]->setPlainNoteText(u"Buy Milk today");
        auto &notes = items[1]->attributes();
        notes.dueDate = CalendarTime::fromDate(2024, 6, 9);
        notes.percentComplete = 50;
        notes.category = u"work";
        items[1]->setPlainNoteText(u"milk");
        items[2]->attributes().dueDate = CalendarTime::fromDate(2024, 6, 11);
        items[2]->attributes().colour = 4;
        items[3]->attributes().priority = 3;
    }
    // A new finder is built for each call, and the names of the results are joined by spaces in
    // the order search returns them.
    std::string found(const FindCriteria &criteria, const ViewFilter &filter = {})
    {
        std::string out;
        for (const NoteItem *item :
             ItemFinder(criteria, NoteKind::Plain, Locale("en_US")).search(document, filter))
            out += (out.empty() ? "" : " ") + toUtf8(item->name());
        return out;
    }
    NoteDocument document;
    std::vector<NoteItem *> items;
};

// Name and phrase are case-sensitive unless caseInsensitive is set, so "ote" misses NOTED and
// "milk" misses Note's "Milk". Category ignores case regardless. Dates compare by day, so Note at
// 18:00 equals June 10. Completed 0 finds the items left at 0, which excludes Notes at 50. In the
// last case, "N" matches three names, priority 3 narrows those to Note and NOTED, and colour 4
// leaves Note.
TEST_F(ItemFinderTest, MatchingRules)
{
    using F = FindCriteria;
    // Sets the flags directly, then lets the lambda fill in the values they turn on.
    auto criteria = [](uint32_t flags, auto &&fill) {
        FindCriteria c;
        c.flags = flags;
        fill(c);
        return c;
    };
    struct Case {
        const char *label;
        FindCriteria criteria;
        const char *expected;
    } cases[] = {
        {"all", {}, "Note Notes other NOTED plain"},
        {"name", criteria(F::ByName, [](F &c) { c.name = u"ote"; }), "Note Notes"},
        {"name upper", criteria(F::ByName, [](F &c) { c.name = u"OTE"; }), "NOTED"},
        {"name ignoring case", criteria(F::ByName, [](F &c) { c.name = u"OTE", c.caseInsensitive = true; }),
         "Note Notes NOTED"},
        {"priority", criteria(F::ByPriority, [](F &c) { c.priority = 3; }), "Note NOTED"},
        {"category ignores case", criteria(F::ByCategory, [](F &c) { c.category = u"work"; }), "Note Notes"},
        {"date equal", criteria(F::ByDueDate, [](F &c) { c.date = CalendarTime::fromDate(2024, 6, 10); }),
         "Note"},
        {"date before",
         criteria(F::ByDueDate,
                  [](F &c) { c.date = CalendarTime::fromDate(2024, 6, 10), c.dateComparison = F::LessThan; }),
         "Notes"},
        {"date after",
         criteria(
             F::ByDueDate,
             [](F &c) { c.date = CalendarTime::fromDate(2024, 6, 10), c.dateComparison = F::GreaterThan; }),
         "other"},
        {"completed", criteria(F::ByCompleted, [](F &c) { c.completed = 100; }), "Note"},
        {"not started", criteria(F::ByCompleted, [](F &c) { c.completed = 0; }), "other NOTED plain"},
        {"colour", criteria(F::ByColour, [](F &c) { c.colour = 4; }), "Note other"},
        {"phrase", criteria(F::ByPhrase, [](F &c) { c.phrase = u"milk"; }), "Notes"},
        {"phrase ignoring case",
         criteria(F::ByPhrase, [](F &c) { c.phrase = u"MILK", c.caseInsensitive = true; }), "Note Notes"},
        {"all criteria together",
         criteria(F::ByName | F::ByPriority | F::ByColour,
                  [](F &c) { c.name = u"N", c.priority = 3, c.colour = 4; }),
         "Note"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.criteria), c.expected) << c.label;
}

// Hiding completed items drops Note at 100%, and its children Notes and other go with it.
// HideProgressBar alone hides no item.
TEST_F(ItemFinderTest, HiddenItemsAndTheirDescendantsAreLeftOut)
{
    FindCriteria any;
    EXPECT_EQ(found(any, ViewFilter(true, 0)), "NOTED plain");
    EXPECT_EQ(found(any, ViewFilter(false, HideProgressBar)), "Note Notes other NOTED plain");
}

// A rich document with one note that is not a valid stream. The search still returns the two
// readable matches in tree order and sends one message, for the damaged item, to the handler.
TEST(ItemFinderRichNotes, PhraseSearchReadsRichNotesAndSkipsDamagedOnes)
{
    NoteDocument document;
    document.setNoteKind(NoteKind::Rich);
    auto items = test::buildOutline(document, "good\ndamaged\nalso good");
    items[0]->setNote(RichNoteConverter::fromPlainText(u"the garden plan"));
    items[1]->setNote(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'r', 'e', 'a', 'm'});
    items[2]->setNote(RichNoteConverter::fromPlainText(u"Garden chairs"));
    FindCriteria criteria;
    criteria.flags = FindCriteria::ByPhrase;
    criteria.phrase = u"garden";
    criteria.caseInsensitive = true;
    const Locale locale("en_US"); // the finder keeps a reference to it
    ItemFinder finder(criteria, NoteKind::Rich, locale);
    std::vector<Text> told;
    // The handler collects each skipped item's message so the test can compare the exact text.
    finder.setUnsearchableNoteHandler(
        [&](const NoteItem &item) { told.push_back(unsearchableNoteMessage(item)); });
    const auto results = finder.search(document, ViewFilter());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], items[0]);
    EXPECT_EQ(results[1], items[2]);
    EXPECT_EQ(told, std::vector<Text>{
                        u"Lumarind is unable to search the note of 'damaged'. This item will be skipped."});
}

TEST(ItemFinderLocale, TurkishLowerCaseGoesThroughTheLocale)
{
    NoteDocument document;
    test::buildOutline(document, "KIRMIZI");
    FindCriteria criteria;
    criteria.set(FindCriteria::ByName);
    criteria.caseInsensitive = true;
    criteria.name = u"kırmızı"; // dotless i is the Turkish lower case of I
    EXPECT_EQ(ItemFinder(criteria, NoteKind::Plain, Locale("tr_TR")).search(document, {}).size(), 1u);
    EXPECT_EQ(ItemFinder(criteria, NoteKind::Plain, Locale("en_US")).search(document, {}).size(), 0u);
}

} // namespace
} // namespace lumarind
