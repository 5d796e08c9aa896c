/*
 * Checks the tree node and note item model: defaults, depth upkeep on insert and remove, automatic
 * progress, status clicks, cloning, plain notes, link kinds and paths, the colour palette, and
 * deep chains. Progress flows upward: when a child's percent changes, auto-updating ancestors
 * recompute as floored averages, which the tests read back level by level. Deep chains are built
 * with appendLoadedChild and must be walked, recomputed and destroyed without running out of
 * stack.
 */
#include "core/model/colourpalette.h"
#include "core/model/noteitem.h"
#include "core/model/treewalk.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

using namespace lumarind;

namespace {
// Inserts through insertChild, so the parent's automatic progress already reflects each new child
// when the call returns.
NoteItem *addChild(TreeNode &parent, const char16_t *name, uint16_t percent = 0, bool autoUpdate = false)
{
    auto item = std::make_unique<NoteItem>(name);
    item->attributes().percentComplete = percent;
    item->attributes().autoUpdate = autoUpdate;
    // insertChild returns a TreeNode pointer; the cast holds because a NoteItem was passed in.
    return static_cast<NoteItem *>(parent.insertChild(std::move(item)));
}
} // namespace

TEST(TreeNode, NewItemDefaults)
{
    NoteItem item;
    const ItemAttributes &a = item.attributes();
    EXPECT_EQ(item.icon(), 801);
    EXPECT_EQ(a.priority, 10);
    EXPECT_EQ(a.statusType, StatusCheckBox);
    EXPECT_TRUE(a.showIcon);
    EXPECT_TRUE(a.created.isSet());
    EXPECT_FALSE(a.dueDate.isSet());
    EXPECT_EQ(item.childOrderKey(), OrderManual);
    EXPECT_TRUE(item.ascending());
    // Handles are non-zero and differ between two new items; the second one is a temporary.
    EXPECT_NE(item.handle(), 0);
    EXPECT_NE(NoteItem().handle(), item.handle());
}

TEST(TreeNode, InsertSetsDepthsOfTheWholeSubtreeAndRemoveCollapses)
{
    NoteDocument doc;
    auto items = test::buildOutline(doc, "A\n  B\n    C\nD");
    // Depth counts from the title at zero, so C, two levels under A, is at depth 3.
    EXPECT_EQ(items[2]->depth(), 3u);
    // Move A's subtree under D: every depth follows.
    auto a = doc.root().removeChild(items[0]);
    // Inserted at index 0 of D. Every node of the moved subtree gets one level deeper, so C goes
    // from 3 to 4.
    items[3]->insertChild(std::move(a), 0);
    EXPECT_EQ(test::outlineOf(doc.root()), "D\n  A\n    B\n      C\n");
    EXPECT_EQ(items[2]->depth(), 4u);
    items[3]->setExpanded(true);
    EXPECT_TRUE(items[3]->isExpanded());
    auto back = items[3]->removeChild(items[0]);
    // Removing a node's last child also collapses it, and a childless node refuses to expand.
    EXPECT_FALSE(items[3]->isExpanded()); // the last child went
    items[3]->setExpanded(true);
    EXPECT_FALSE(items[3]->isExpanded()); // no children: stays collapsed
    EXPECT_EQ(items[3]->indexOfChild(items[0]), 0u);
    // The removed subtree comes back detached, owned by the caller through the returned pointer.
    EXPECT_EQ(back->parent(), nullptr);
}

TEST(TreeNode, TitleAtDepthZeroIsAlwaysExpanded)
{
    // A ListTitle ignores setExpanded(false).
    ListTitle title;
    title.setExpanded(false);
    EXPECT_TRUE(title.isExpanded());
}

TEST(TreeNode, AutomaticProgressIsTheFlooredAverageAndClimbs)
{
    struct Case {
        uint16_t a, b, c, expected;
    } cases[] = {{100, 0, 50, 50}, {100, 100, 99, 99}, {0, 0, 1, 0}};
    for (const auto &c : cases) {
        NoteDocument doc;
        NoteItem *top = addChild(doc.root(), u"top", 0, true);
        NoteItem *parent = addChild(*top, u"parent", 0, true);
        addChild(*parent, u"a", c.a);
        addChild(*parent, u"b", c.b);
        addChild(*parent, u"c", c.c);
        EXPECT_EQ(parent->percentComplete(), c.expected);
        // Top auto-updates and has parent as its only child, so it takes parent's value unchanged.
        EXPECT_EQ(top->percentComplete(), c.expected); // the only child of top
    }
}

// Files can carry values above 100; the average of very many such children must not wrap.
TEST(TreeNode, AutomaticProgressOfManyLargeValuesDoesNotOverflow)
{
    NoteDocument doc;
    NoteItem *parent = addChild(doc.root(), u"p", 0, true);
    // 65537 × 65535 = 4294967295, the largest 32-bit value, and the child count itself exceeds 16
    // bits. The floored average must still come out as 65535.
    for (int i = 0; i < 65537; ++i) {
        auto child = NoteItem::forReading();
        child->attributes().percentComplete = 0xFFFF;
        // appendLoadedChild does not recompute progress on each append, so recomputeAllProgress
        // below does it once for the whole tree.
        parent->appendLoadedChild(std::move(child));
    }
    recomputeAllProgress(doc.root());
    EXPECT_EQ(parent->percentComplete(), 0xFFFF);
}

TEST(TreeNode, StatusClick)
{
    NoteDocument doc;
    NoteItem *parent = addChild(doc.root(), u"p", 0, true);
    // A childless item toggles between 0 and 100. An item with children ignores clicks because its
    // value follows them. A progress-bar item asks for a choice instead of toggling.
    EXPECT_EQ(parent->onStatusClick(), NoteItem::StatusClick::Toggled); // no children: toggles
    EXPECT_EQ(parent->percentComplete(), 100);
    NoteItem *child = addChild(*parent, u"c", 0);
    // Adding an incomplete child brings the auto-updating parent back down to 0.
    EXPECT_EQ(parent->percentComplete(), 0);
    EXPECT_EQ(parent->onStatusClick(), NoteItem::StatusClick::Ignored);
    EXPECT_EQ(child->onStatusClick(), NoteItem::StatusClick::Toggled);
    EXPECT_EQ(parent->percentComplete(), 100);
    child->attributes().statusType = StatusProgressBar;
    EXPECT_EQ(child->onStatusClick(), NoteItem::StatusClick::NeedsChoice);
    // Choice 3 of the seven is 50 percent, as the parent taking 50 from its only child shows.
    child->choosePercent(percentStatusChoices()[3].percent);
    EXPECT_EQ(parent->percentComplete(), 50);
    EXPECT_EQ(percentStatusChoices().size(), 7u);
    EXPECT_EQ(percentStatusChoices()[6].text, u"100%");
}

TEST(TreeNode, CloneCopiesDataButNotPlace)
{
    NoteDocument doc;
    NoteItem *item = addChild(doc.root(), u"orig", 40);
    addChild(*item, u"child");
    // The clone copies link texts as they are, so its self-link still names the original's handle.
    item->links() = {itemLinkText(item->handle()), u"https://x.org"};
    item->setPlainNoteText(u"hello");
    item->attributes().created = CalendarTime::fromDate(2001, 1, 1);
    ItemAttributes &a = item->attributes();
    a.durationText = u"2";
    a.durationUnit = Days;
    a.colour = 9;
    a.statusType = StatusProgressBar;
    a.showIcon = false;
    a.autoUpdate = true;
    a.italic = true;
    a.category = u"Work";
    a.priority = 3;
    a.dueDate = CalendarTime::fromDate(2030, 5, 6);
    item->setIcon(812);
    item->setChildOrderKey(OrderByPriority);
    item->setAscending(false);
    item->setExpanded(true);
    auto copy = item->cloneItem();
    ItemAttributes expected = a;
    // The creation date is the one attribute expected to differ. It is copied from the clone into
    // the expectation so the rest compares whole.
    expected.created = copy->attributes().created;
    EXPECT_EQ(copy->attributes(), expected); // everything but the creation date
    EXPECT_EQ(copy->icon(), 812);
    EXPECT_EQ(copy->depth(), 1u);
    EXPECT_EQ(copy->childOrderKey(), OrderByPriority);
    EXPECT_FALSE(copy->ascending());
    // The expanded flag is not copied, and neither are the children.
    EXPECT_FALSE(copy->expandedFlag());
    EXPECT_EQ(copy->name(), u"orig");
    EXPECT_EQ(copy->links(), item->links());
    EXPECT_EQ(copy->plainNoteText(), u"hello");
    EXPECT_EQ(copy->percentComplete(), 40);
    EXPECT_FALSE(copy->hasChildren());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_NE(copy->handle(), item->handle());
    EXPECT_NE(copy->attributes().created, item->attributes().created);
}

TEST(TreeNode, PlainNoteStopsAtTheFirstZero)
{
    NoteItem item;
    // The bytes are read as 16-bit units: 'h',0 and 'i',0 give "hi". The following zero unit ends
    // the text, so the 'x' after it is ignored.
    const uint8_t bytes[] = {'h', 0, 'i', 0, 0, 0, 'x', 0};
    item.setNote(bytes);
    EXPECT_EQ(item.plainNoteText(), u"hi");
    const uint8_t odd[] = {'a', 0, 'b'};
    // The trailing odd byte forms no unit, so only "a" is read.
    item.setNote(odd);
    EXPECT_EQ(item.plainNoteText(), u"a");
    item.setPlainNoteText(u"");
    EXPECT_EQ(item.noteLength(), 0u);
    item.setPlainNoteText(u"ab");
    // noteLength counts bytes: two units plus one zero unit, three units at two bytes each, make
    // 6. An empty text stores nothing at all.
    EXPECT_EQ(item.noteLength(), 6u); // two characters and one zero character
}

TEST(TreeNode, LinkKinds)
{
    // A leading "!" marks an item link and a scheme marks a URL. Drive letters, UNC prefixes and
    // leading slashes make a file link absolute; anything else is relative.
    EXPECT_EQ(linkKind(u"!42"), LinkKind::Item);
    EXPECT_EQ(linkKind(u"https://a.org"), LinkKind::Url);
    EXPECT_EQ(linkKind(u"C:\\docs\\a.txt"), LinkKind::AbsoluteFile);
    EXPECT_EQ(linkKind(u"\\\\server\\share"), LinkKind::AbsoluteFile);
    EXPECT_EQ(linkKind(u"/home/a.txt"), LinkKind::AbsoluteFile);
    EXPECT_EQ(linkKind(u"docs\\a.txt"), LinkKind::RelativeFile);
    // A sign is accepted. Trailing junk, no digits, or a value out of range all give 0, which
    // findItem never matches.
    EXPECT_EQ(itemLinkHandle(u"!-17"), -17);
    EXPECT_EQ(itemLinkHandle(u"!12a"), 0);
    EXPECT_EQ(itemLinkHandle(u"!"), 0);
    EXPECT_EQ(itemLinkHandle(u"!99999999999999999999"), 0); // out of range
}

// File links inside the partner folder are kept relative to it and opened under it.
TEST(TreeNode, FileLinksAgainstThePartnerFolder)
{
    const Text base = u"/sync/partner";
    // Only a path strictly below the base loses the prefix. A sibling whose name merely starts
    // like the base, the base itself, and any path under an empty base are left whole.
    EXPECT_EQ(stripLinkBase(u"/sync/partner/sub/a.doc", base), u"sub/a.doc");
    EXPECT_EQ(stripLinkBase(u"/sync/partner2/a.doc", base), u"/sync/partner2/a.doc");
    EXPECT_EQ(stripLinkBase(u"/sync/partner", base), u"/sync/partner");
    EXPECT_EQ(stripLinkBase(u"/sync/partner/a.doc", Text()), u"/sync/partner/a.doc");
    // Relative links are joined to the base with backslashes turned into slashes, and no slash is
    // doubled when the base ends in one. Absolute paths and URLs pass through unchanged. Without a
    // base, a relative link is returned as stored.
    EXPECT_EQ(fileLinkPath(u"docs\\a.doc", base), u"/sync/partner/docs/a.doc");
    EXPECT_EQ(fileLinkPath(u"a.doc", u"/sync/partner/"), u"/sync/partner/a.doc");
    EXPECT_EQ(fileLinkPath(u"/home/a.doc", base), u"/home/a.doc");
    EXPECT_EQ(fileLinkPath(u"https://a.org", base), u"https://a.org");
    EXPECT_EQ(fileLinkPath(u"docs\\a.doc", Text()), u"docs\\a.doc");
}

TEST(TreeNode, ColourPalette)
{
    // Palette indices run from 1 to 27; 0 and 28 give no colour.
    EXPECT_FALSE(paletteColour(0));
    EXPECT_EQ(paletteColour(1), (Rgb{0, 0, 0xFF}));
    EXPECT_EQ(paletteColour(27), (Rgb{0xCC, 0xCC, 0xFF}));
    EXPECT_FALSE(paletteColour(28));
}

TEST(TreeNode, DeepChainsAreWalkedAndDestroyedWithoutRecursion)
{
    auto root = std::make_unique<ListTitle>();
    TreeNode *tip = root.get();
    for (int i = 0; i < 100000; ++i) // built as a reader does: insertChild would climb every level
        tip = tip->appendLoadedChild(std::make_unique<NoteItem>(u"x"));
    EXPECT_EQ(tip->depth(), 100000u);
    // countDescendants must walk all 100,000 levels without recursion.
    EXPECT_EQ(countDescendants(*root), 100000u);
    static_cast<NoteItem *>(tip)->attributes().percentComplete = 100;
    // Recursion at this depth could exhaust the stack, so the climb must be a loop.
    tip->recomputeProgress(); // climbs 100,000 levels iteratively
    // Destroying the root frees all 100,000 levels. The test passes only if this finishes without
    // a crash.
    root.reset();
}
