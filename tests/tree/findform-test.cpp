/*
 * Tests how FindForm, the find dialog's fields, becomes FindCriteria through criteria(locale), and
 * how fromCriteria fills a form back from criteria for a given list of categories and a case
 * option. A filled field sets that criterion's flag, and an empty field sets none. Text is lowered
 * and cut, and a time of day is dropped, on the way out. The last test checks that
 * TreeEditor::hasFoundBefore turns true only once a find has matched something.
 */
#include "core/tree/findform.h"
#include "core/tree/treeeditor.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using F = FindCriteria;

// Each case changes one field of a default form, so exactly one flag, or none, is expected.
// Priority 20 is accepted but 21 is not. Completed and colour count as chosen even at 0.
TEST(FindFormTest, FieldsBecomeActiveCriteria)
{
    const Locale locale("en_US");
    // Builds a default form and applies one change to it, so every case starts from the same empty
    // state.
    const auto with = [](auto set) {
        FindForm form;
        set(form);
        return form;
    };
    struct Case {
        const char *label;
        FindForm form;
        uint32_t flags;
    } cases[] = {
        {"cleared", FindForm::cleared(true), 0},
        {"name", with([](FindForm &f) { f.name = u"Ote"; }), F::ByName},
        {"priority", with([](FindForm &f) { f.priority = 20; }), F::ByPriority},
        {"priority out of range", with([](FindForm &f) { f.priority = 21; }), 0},
        {"category", with([](FindForm &f) { f.category = Text(u"Work"); }), F::ByCategory},
        {"date", with([](FindForm &f) { f.date = CalendarTime::fromDate(2024, 6, 10); }), F::ByDueDate},
        {"phrase", with([](FindForm &f) { f.phrase = u"milk"; }), F::ByPhrase},
        {"completed cleared", with([](FindForm &f) { f.completed = 0; }), F::ByCompleted},
        {"colour auto", with([](FindForm &f) { f.colour = 0; }), F::ByColour},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.form.criteria(locale).flags, c.flags) << c.label;
}

// With caseInsensitive set, name and phrase come out lower-cased. The 120-character phrase is cut
// to kMaxPhrase characters, and the 18:00 due time is dropped, leaving the plain date.
TEST(FindFormTest, OkLowerCasesAndDropsTheTime)
{
    FindForm form;
    form.name = u"NoTe";
    form.phrase = Text(120, u'A');
    form.caseInsensitive = true;
    CalendarTime due = CalendarTime::fromDate(2024, 6, 10);
    due.hour = 18;
    form.date = due;
    form.dateComparison = F::LessThan;
    form.completed = 37; // only 0 and 100 are states of the box
    // The locale is passed in because the lowering of case goes through it.
    const F c = form.criteria(Locale("en_US"));
    EXPECT_EQ(c.name, u"note");
    EXPECT_EQ(c.phrase, Text(FindForm::kMaxPhrase, u'a'));
    EXPECT_EQ(c.date, CalendarTime::fromDate(2024, 6, 10));
    EXPECT_EQ(c.dateComparison, F::LessThan);
    EXPECT_EQ(c.completed, 0);

    // Without the case option, the name passes through with its mixed case intact.
    form.caseInsensitive = false;
    EXPECT_EQ(form.criteria(Locale("en_US")).name, u"NoTe");
}

// Round trip: criteria built from a fully filled form, fed back through fromCriteria with a
// category list that holds "Work", give an equal form.
TEST(FindFormTest, AnEarlierSearchRefillsTheFields)
{
    FindForm earlier;
    earlier.name = u"ote";
    earlier.priority = 3;
    earlier.category = Text(u"Work");
    earlier.dateComparison = F::GreaterThan;
    earlier.date = CalendarTime::fromDate(2024, 6, 10);
    earlier.completed = 100;
    earlier.colour = 4;
    earlier.caseInsensitive = true;
    const F criteria = earlier.criteria(Locale("en_US"));
    const std::vector<Text> categories{u"Home", u"Work"};

    FindForm refilled = FindForm::fromCriteria(criteria, categories, true);
    EXPECT_EQ(refilled, earlier);
    // Case Insensitive follows the program's option, not the earlier search.
    refilled = FindForm::fromCriteria(criteria, categories, false);
    EXPECT_FALSE(refilled.caseInsensitive);
    // A category no longer listed is left unchosen.
    EXPECT_FALSE(FindForm::fromCriteria(criteria, std::vector<Text>{u"Home"}, true).category);
    // Inactive criteria leave their fields empty, whatever values they carry.
    F inactive = criteria;
    // Clearing every flag marks all criteria inactive, even though their values are still set.
    inactive.flags = 0;
    FindForm empty = FindForm::fromCriteria(inactive, categories, true);
    // The comparison is set to EqualTo to match the cleared form, so the equality check covers the
    // other fields.
    empty.dateComparison = F::EqualTo;
    EXPECT_EQ(empty, FindForm::cleared(true));
}

// find returns the number of matches. The first search finds nothing and leaves hasFoundBefore
// false. The empty criteria F{} match both outline items, after which a second empty search leaves
// the flag true.
TEST(FindFormTest, ResultsCanBeShownAgainOnceSomethingWasFound)
{
    NoteDocument document;
    test::buildOutline(document, "Note\nplain");
    const Locale locale("en_US");
    TreeEditor editor(document, locale);
    editor.documentReplaced();
    F none;
    none.set(F::ByName);
    none.name = u"zzz";
    EXPECT_EQ(editor.find(none), 0u);
    EXPECT_FALSE(editor.hasFoundBefore());
    EXPECT_EQ(editor.find(F{}), 2u);
    EXPECT_EQ(editor.find(none), 0u);
    EXPECT_TRUE(editor.hasFoundBefore());
}

} // namespace
} // namespace lumarind
