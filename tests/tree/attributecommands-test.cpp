/*
 * Tests attribute commands: a mask applied through a DocumentSession to a parent's direct
 * children, single-item commands that refuse the title node or a colour out of range, and the item
 * dialog's values. Items come from test::buildOutline in pre-order, so the indexes follow the
 * outline's lines.
 */
#include "core/session/documentsession.h"
#include "core/tree/attributecommands.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

TEST(AttributeCommands, ApplyChangesOnlyDirectChildren)
{
    // Through a session, whose history marks the document modified.
    DocumentSession session;
    NoteDocument &document = session.document();
    session.beginReplace();
    // Pre-order gives p 0, a 1, deep 2, b 3: the direct children are 1 and 3, and deep is the
    // grandchild that must stay untouched.
    auto items = test::buildOutline(document, "p\n  a\n    deep\n  b");
    session.endReplace();
    NoteItem *p = items[0];
    p->attributes().autoUpdate = true;
    // A mask read from p with no fields ticked, so applying it changes nothing and returns false.
    AttributeMask mask = AttributeMask::startingFrom(*p);
    EXPECT_FALSE(session.applyAttributes(*p, mask)) << "nothing ticked";
    mask.fields =
        AttributeMask::Priority | AttributeMask::Category | AttributeMask::Progress | AttributeMask::Italic;
    mask.priority = 2;
    mask.category = u"Home";
    mask.percent = 100;
    mask.italic = true;
    ASSERT_TRUE(session.applyAttributes(*p, mask));
    for (NoteItem *child : {items[1], items[3]}) {
        EXPECT_EQ(child->attributes().priority, 2);
        EXPECT_EQ(child->attributes().category, u"Home");
        EXPECT_TRUE(child->isCompleted());
        EXPECT_TRUE(child->attributes().italic);
        EXPECT_TRUE(child->attributes().showIcon) << "not ticked";
    }
    // 10 is the priority items start with, as defaults.priority shows in the next test; deep and p
    // keep it.
    EXPECT_EQ(items[2]->attributes().priority, 10);
    EXPECT_EQ(p->attributes().priority, 10);
    EXPECT_EQ(p->percentComplete(), 100) << "progress climbs to the auto-updating parent";
    EXPECT_EQ(document.categories(), std::vector<Text>{u"Home"});
    EXPECT_TRUE(document.isModified());
}

TEST(AttributeCommands, SingleItemCommandsRefuseOtherNodes)
{
    NoteDocument document;
    NoteItem *item = test::buildOutline(document, "a")[0];
    EXPECT_FALSE(AttributeCommands::toggleShowIcon(document.root()));
    // 28 is refused and 27 accepted, so the colour's upper bound lies between them.
    EXPECT_FALSE(AttributeCommands::setColour(*item, 28));
    EXPECT_TRUE(AttributeCommands::setColour(*item, 27));
    EXPECT_EQ(item->attributes().colour, 27);
    EXPECT_TRUE(AttributeCommands::toggleItalic(*item));
    EXPECT_TRUE(item->attributes().italic);
    EXPECT_TRUE(AttributeCommands::setIcon(*item, 900));
    EXPECT_EQ(item->icon(), 900);
    AttributeMask defaults = AttributeMask::startingFrom(document.root());
    EXPECT_EQ(defaults.priority, 10);
    EXPECT_EQ(defaults.icon, kNewItemIcon);
}

TEST(AttributeCommands, ItemDialogValues)
{
    NoteDocument document;
    auto items = test::buildOutline(document, "p\n  c");
    items[0]->attributes().autoUpdate = true;
    const CalendarTime created = items[1]->attributes().created;
    ItemDialogValues values;
    values.name = u"";
    // An empty name refuses the whole dialog and leaves the old name in place.
    EXPECT_FALSE(AttributeCommands::applyItemDialog(document, *items[1], values));
    EXPECT_EQ(items[1]->name(), u"c");
    values.name = u"done";
    values.icon = 805;
    values.attributes.percentComplete = 100;
    values.attributes.category = u"Work";
    values.attributes.created = CalendarTime::fromDate(1999, 1, 1);
    ASSERT_TRUE(AttributeCommands::applyItemDialog(document, *items[1], values));
    EXPECT_EQ(items[1]->name(), u"done");
    EXPECT_EQ(items[1]->icon(), 805);
    // The creation time given in values is not applied: the item keeps the one it was built with.
    EXPECT_EQ(items[1]->attributes().created, created);
    // c reaching 100 also completes its auto-updating parent p.
    EXPECT_EQ(items[0]->percentComplete(), 100);
    EXPECT_EQ(document.categories(), std::vector<Text>{u"Work"});
}

} // namespace
} // namespace lumarind
