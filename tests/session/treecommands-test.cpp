/*
 * Drives TreeCommands through a DocumentSession whose outline SetUp builds fresh for each test,
 * with AnswerPrompts standing in for the user's answers. The fixture's helpers find nodes by name,
 * select them in the editor and wrap state and run, so each test checks a command's enabled and
 * checked marks, its CommandRun result, the undo history and the modified flag. Most cases are
 * tables looped over with the view and selection set before each check.
 */
#include "core/model/treewalk.h"
#include "core/session/treecommands.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <map>

namespace lumarind {
namespace {

// Gives a test control over the delete confirmation through deleteAnswer, while pasteChildren
// always agrees.
struct AnswerPrompts : EditPrompts {
    bool deleteAnswer = true;
    bool confirmDelete(const NoteItem &) override { return deleteAnswer; }
    bool pasteChildren(const NoteItem &) override { return true; }
};

// Outline used by every case: T / a (a1, a2 (x)) / b.
class TreeCommandsTest : public ::testing::Test {
protected:
    // Building inside beginReplace/endReplace and then clearing the modified flag makes the
    // outline the starting point: the undo tests below run out of steps exactly here, with the
    // document unmodified.
    void SetUp() override
    {
        session.beginReplace();
        session.document().newDocument({}, NoteKind::Plain);
        test::buildOutline(session.document(), "a\n  a1\n  a2\n    x\nb");
        session.document().setModified(false);
        session.endReplace();
    }
    // "T" stands for the root. Any other name is searched in pre-order over items only; the
    // callback returns false as soon as a match is set, and the result stays nullptr when no item
    // has that name, which the delete tests rely on.
    TreeNode *node(const std::string &name)
    {
        if (name == "T")
            return &session.document().root();
        TreeNode *found = nullptr;
        forEachPreOrder(session.document().root(), [&](TreeNode *n) {
            if (n->isItem() && toUtf8(n->name()) == name)
                found = n;
            return found == nullptr;
        });
        return found;
    }
    // The cast is unchecked, so callers pass only item names, never "T".
    NoteItem *item(const std::string &name) { return static_cast<NoteItem *>(node(name)); }
    void select(const std::string &name)
    {
        // An empty name clears the selection. The assertion fails the test if the editor did not
        // take the wanted node.
        TreeNode *wanted = name.empty() ? nullptr : node(name);
        session.editor().select(wanted);
        ASSERT_EQ(session.editor().selection(), wanted) << name;
    }
    CommandState state(TreeCommand command) { return TreeCommands::state(session, command); }
    CommandRun run(TreeCommand command) { return TreeCommands::run(session, command, prompts); }
    // Reads the parent's direct children in their current order, which is how moves and sorting
    // are observed.
    std::vector<std::string> childNames(const std::string &parent)
    {
        std::vector<std::string> names;
        const TreeNode *p = node(parent);
        for (size_t i = 0; i < p->childCount(); ++i)
            names.push_back(toUtf8(p->childAt(i)->name()));
        return names;
    }

    // Holds the document, the editor and the undo history that every command in these tests acts
    // on.
    DocumentSession session;
    AnswerPrompts prompts;
};

using C = EditCommand;

TEST_F(TreeCommandsTest, StatesFromSelectionDocumentAndView)
{
    // These edits make a1 priority 3 and italic, and make a sort its children by name descending,
    // so the table below can see checked marks.
    item("a1")->attributes().priority = 3;
    item("a1")->attributes().italic = true;
    node("a")->setChildOrderKey(OrderByName);
    node("a")->setAscending(false);
    // Expected states read as {enabled, checked}. For AscendingDescending, value 1 is ascending
    // and 0 is descending: a was set to descending, so 0 is checked on it.
    struct Case {
        TreeCommand command;
        const char *selection; // "" = none, "T" = list title
        uint16_t view;
        CommandState expected;
    } cases[] = {
        {{C::Priority, 3}, "a1", DefaultView, {true, true}},
        {{C::Priority, 4}, "a1", DefaultView, {true, false}},
        {{C::Priority, 10}, "T", DefaultView, {false, false}},
        {{C::ItalicStyle}, "a1", DefaultView, {true, true}},
        {{C::ItalicStyle}, "a2", DefaultView, {true, false}},
        {{C::ShowIcon}, "T", DefaultView, {false, false}},
        // Order marks show the node's own order; the direction shows while Manual disables it.
        {{C::OrderChildrenBy, OrderByName}, "a", DefaultView, {true, true}},
        {{C::OrderManual}, "a", DefaultView, {true, false}},
        {{C::AscendingDescending, 0}, "a", DefaultView, {true, true}},
        {{C::AscendingDescending, 1}, "a", DefaultView, {true, false}},
        {{C::OrderManual}, "a2", DefaultView, {true, true}},
        {{C::AscendingDescending, 1}, "a2", DefaultView, {false, true}},
        {{C::AscendingDescending, 0}, "a2", DefaultView, {false, false}},
        {{C::AscendingDescending, 0}, "", DefaultView, {false, false}},
        {{C::OrderChildrenBy, OrderByName}, "x", DefaultView, {false, false}},
        // In a grouped view the marks are the view's own and only the title orders.
        {{C::SwitchView, ByPriority}, "T", ByPriority, {true, true}},
        {{C::SwitchView, DefaultView}, "T", ByPriority, {true, false}},
        {{C::OrderManual}, "T", ByPriority, {false, false}},
        {{C::Move}, "a1", ByCategory, {false, false}},
        {{C::MoveUp}, "b", DefaultView, {true, false}},
        {{C::MoveUp}, "a2", DefaultView, {false, false}}, // a sorted parent fixes positions
        {{C::MoveUp}, "b", ByDueDate, {false, false}},
        {{C::ExportItems}, "", DefaultView, {true, false}},
        {{C::ExportXml}, "", ByCategory, {false, false}},
        {{C::ExportAllNotes}, "", DefaultView, {true, false}},
        {{C::ExportNote}, "T", DefaultView, {false, false}},
        {{C::ImportNote}, "b", DefaultView, {true, false}},
        {{C::ExpandAll}, "", ByDueDate, {true, false}},
        {{C::FindResults}, "a", DefaultView, {false, false}},
        {{C::Undo}, "a", DefaultView, {false, false}},
        {{C::Redo}, "a", DefaultView, {false, false}},
    };
    // The view is switched before the selection is made, so each row is judged in its own view.
    for (const Case &c : cases) {
        session.editor().switchView(c.view);
        select(c.selection);
        EXPECT_EQ(state(c.command), c.expected)
            << "command " << int(c.command.command) << " value " << c.command.value << " on '" << c.selection
            << "' view " << c.view;
    }
    // The grouped view's own order and direction.
    session.editor().switchView(ByPriority);
    select("T");
    const uint16_t viewKey = session.document().viewOrderKey();
    EXPECT_TRUE(state({C::OrderChildrenBy, viewKey}).checked);
    EXPECT_EQ(state({C::AscendingDescending, 1}), (CommandState{true, session.document().viewAscending()}));
    EXPECT_EQ(state({C::AscendingDescending, 0}), (CommandState{true, !session.document().viewAscending()}));
}

TEST_F(TreeCommandsTest, DisplayFlagsAreCheckedAndToggled)
{
    struct Case {
        TreeCommand command;
        // A pointer to member lets one loop read and toggle whichever DisplayFlags field a row
        // names.
        bool DisplayFlags::*flag;
    } cases[] = {
        {{C::HideCompleted}, &DisplayFlags::hideCompleted},
        {{C::ShowStatistics}, &DisplayFlags::showStatistics},
        {{C::ShowDueDate}, &DisplayFlags::showDueDate},
    };
    for (const Case &c : cases) {
        const bool before = session.document().display().*c.flag;
        EXPECT_EQ(state(c.command).checked, before);
        EXPECT_EQ(run(c.command), CommandRun::Done);
        EXPECT_EQ(session.document().display().*c.flag, !before);
        EXPECT_EQ(state(c.command).checked, !before);
    }
    // Each status bit starts clear and is set by one run. The check masks only that bit, because
    // bits from earlier loop passes stay set.
    for (uint32_t bit : {HideNoStatus, HideCheckBox, HideProgressBar}) {
        EXPECT_FALSE(state({C::HideByStatus, bit}).checked) << bit;
        EXPECT_EQ(run({C::HideByStatus, bit}), CommandRun::Done);
        EXPECT_TRUE(state({C::HideByStatus, bit}).checked) << bit;
        EXPECT_EQ(session.document().display().hideStatusMask & bit, bit);
    }
    EXPECT_FALSE(session.canUndo()) << "view commands are no steps";
}

// On the list title, the general state allows AddChild but the item menu does not, while Rename
// and the order marks stay available there.
TEST_F(TreeCommandsTest, ItemMenuIsStricterOnTheTitle)
{
    select("T");
    EXPECT_TRUE(state({C::AddChild}).enabled);
    EXPECT_FALSE(TreeCommands::stateInItemMenu(session, {C::AddChild}).enabled);
    EXPECT_TRUE(TreeCommands::stateInItemMenu(session, {C::Rename}).enabled);
    EXPECT_EQ(TreeCommands::stateInItemMenu(session, {C::OrderManual}), (CommandState{true, true}));
}

// Five undoable steps are made here: MoveUp, Priority, ItalicStyle, OrderChildrenBy and
// AscendingDescending.
TEST_F(TreeCommandsTest, EditsRunAsStepsThatUndo)
{
    select("a2");
    EXPECT_EQ(run({C::MoveUp}), CommandRun::Done);
    EXPECT_EQ(childNames("a"), (std::vector<std::string>{"a2", "a1"}));
    EXPECT_TRUE(session.isModified());
    EXPECT_TRUE(state({C::Undo}).enabled);
    EXPECT_FALSE(state({C::MoveUp}).enabled) << "a2 is first now";

    select("b");
    EXPECT_EQ(run({C::Priority, 7}), CommandRun::Done);
    EXPECT_EQ(item("b")->attributes().priority, 7);
    EXPECT_TRUE(state({C::Priority, 7}).checked);
    EXPECT_EQ(run({C::ItalicStyle}), CommandRun::Done);
    EXPECT_TRUE(item("b")->attributes().italic);

    select("a");
    EXPECT_EQ(run({C::OrderChildrenBy, OrderByName}), CommandRun::Done);
    EXPECT_EQ(run({C::AscendingDescending, 0}), CommandRun::Done);
    // Sorting by name descending puts a2 before a1, which is the same order the earlier MoveUp
    // produced.
    EXPECT_EQ(childNames("a"), (std::vector<std::string>{"a2", "a1"}));
    EXPECT_TRUE(state({C::AscendingDescending, 0}).checked);

    // Five steps back, one command at a time, to the saved point.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(run({C::Undo}), CommandRun::Done) << i;
    // A sixth undo is refused because building the outline in SetUp left no step behind.
    EXPECT_EQ(run({C::Undo}), CommandRun::Refused);
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(childNames("a"), (std::vector<std::string>{"a1", "a2"}));
    // Priority 10 is the value b had before the edit.
    EXPECT_EQ(item("b")->attributes().priority, 10);
    EXPECT_FALSE(item("b")->attributes().italic);
    EXPECT_EQ(node("a")->childOrderKey(), OrderManual);

    // Redo replays the MoveUp, and it stays enabled because four undone steps remain.
    EXPECT_EQ(run({C::Redo}), CommandRun::Done);
    EXPECT_EQ(childNames("a"), (std::vector<std::string>{"a2", "a1"}));
    EXPECT_TRUE(state({C::Redo}).enabled);
}

TEST_F(TreeCommandsTest, DeleteAndPasteAskThePrompts)
{
    select("a2");
    prompts.deleteAnswer = false;
    // A "no" from confirmDelete leaves a2 and its child x in place.
    EXPECT_EQ(run({C::Delete}), CommandRun::Refused);
    EXPECT_NE(node("x"), nullptr);
    prompts.deleteAnswer = true;
    EXPECT_EQ(run({C::Delete}), CommandRun::Done);
    // Deleting a2 removes its child x along with it, and one undo brings the whole subtree back.
    EXPECT_EQ(node("x"), nullptr);
    EXPECT_EQ(run({C::Undo}), CommandRun::Done);
    EXPECT_NE(node("x"), nullptr);

    // Copy marks; Paste is refused until there is a mark and copies the subtree.
    select("b");
    EXPECT_FALSE(state({C::Paste}).enabled);
    EXPECT_EQ(run({C::Paste}), CommandRun::Refused);
    select("a2");
    // The count is taken before Copy to show that marking a node adds no undo step.
    const size_t steps = session.history().undoCount();
    EXPECT_EQ(run({C::Copy}), CommandRun::Done);
    EXPECT_EQ(session.history().undoCount(), steps) << "marking is no step";
    select("b");
    EXPECT_TRUE(state({C::Paste}).enabled);
    EXPECT_EQ(run({C::Paste}), CommandRun::Done);
    EXPECT_EQ(childNames("b"), (std::vector<std::string>{"a2"}));
    // The pasted copy under b carries a2's child x.
    EXPECT_EQ(node("b")->childAt(0)->childCount(), 1u);
    EXPECT_EQ(run({C::Undo}), CommandRun::Done);
    EXPECT_EQ(node("b")->childCount(), 0u);
}

TEST_F(TreeCommandsTest, DisabledAndDialogCommandsRunNothing)
{
    // On the title, edits that need an item are refused and record nothing.
    select("T");
    const size_t steps = session.history().undoCount();
    EXPECT_EQ(run({C::Delete}), CommandRun::Refused);
    EXPECT_EQ(run({C::MoveUp}), CommandRun::Refused);
    EXPECT_EQ(run({C::Priority, 2}), CommandRun::Refused);
    select("");
    // ClearNote reports as enabled without a selection, yet run refuses it because there is no
    // node to clear.
    EXPECT_EQ(run({C::ClearNote}), CommandRun::Refused) << "enabled, but there is no node";
    select("a");
    // Commands that need a dialog return ForProgram, leaving the work to the program, so none of
    // them changes the history or sets the modified flag.
    for (C dialog : {C::AddSibling, C::AddChild, C::Modify, C::Rename, C::ChangeIcon, C::ChangeColour,
                     C::ApplyAttributes, C::ExportNote})
        EXPECT_EQ(run({dialog}), CommandRun::ForProgram) << int(dialog);
    EXPECT_EQ(session.history().undoCount(), steps);
    EXPECT_FALSE(session.isModified());
}

} // namespace
} // namespace lumarind
