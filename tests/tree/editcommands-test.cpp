/*
 * Tests which edit commands are enabled for a selection, a view and a move/copy mark, under the
 * general rule and the stricter item-menu rule, plus the paste rule, the title's special cases and
 * the lookup of command numbers in a table of runs and single entries. The fixture builds one
 * outline and hands each node to the tests by name, including the title T and a heading G that is
 * never inserted into the document.
 */
#include "core/model/groupnode.h"
#include "core/tree/commandnumbers.h"
#include "core/tree/editcommands.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Tree used by every case:  T / a (a1, a2 (x)) / b, with a1 and a2 under a manual parent.
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pre-order gives a, a1, a2, x, b: a1 and a2 are siblings under a, and x is the only child
        // of a2.
        items = test::buildOutline(document, "a\n  a1\n  a2\n    x\nb");
        for (NoteItem *i : items)
            byName[toUtf8(i->name())] = i;
        byName["T"] = &document.root();
        // G is a heading node outside the document's tree, used for views other than the default.
        byName["G"] = &group;
    }
    bool enabled(EditCommand command, const std::string &selection, uint16_t view = DefaultView)
    {
        // An empty selection name means nothing is selected and is passed as a null node.
        EditContext context{selection.empty() ? nullptr : byName.at(selection), view, &mark, &document};
        return EditCommands::isEnabled(command, context);
    }
    NoteDocument document;
    std::vector<NoteItem *> items;
    std::map<std::string, TreeNode *> byName;
    GroupNode group{u"Priority 10"};
    MoveCopyMark mark;
};

TEST_F(EditCommandsTest, SelectionAndViewRules)
{
    using C = EditCommand;
    struct Case {
        C command;
        const char *selection; // "" = none, "T" title, "G" heading
        uint16_t view;
        bool enabled;
    } cases[] = {
        {C::AddSibling, "a", DefaultView, true},
        {C::AddSibling, "T", DefaultView, false},
        {C::AddSibling, "G", ByPriority, false},
        {C::AddChild, "", DefaultView, true},
        {C::AddChild, "G", ByPriority, true},
        {C::Rename, "T", DefaultView, true},
        {C::Modify, "T", DefaultView, false},
        {C::Delete, "x", ByPriority, true},
        {C::Delete, "T", DefaultView, false},
        {C::CreateCopy, "x", ByCategory, true},
        {C::MoveUp, "a2", DefaultView, true},
        {C::MoveUp, "a1", DefaultView, false},
        {C::MoveUp, "a2", ByPriority, false},
        {C::MoveDown, "a1", DefaultView, true},
        {C::MoveDown, "a2", DefaultView, false},
        {C::MoveDown, "b", DefaultView, false},
        {C::UpALevel, "a1", DefaultView, true},
        {C::UpALevel, "a", DefaultView, false},
        {C::DownALevel, "b", DefaultView, true},
        {C::DownALevel, "a", DefaultView, false},
        {C::DownALevel, "b", ByDueDate, false},
        {C::Move, "a", DefaultView, true},
        {C::Move, "a", ByCategory, false},
        {C::Copy, "T", DefaultView, false},
        {C::ClearNote, "G", ByPriority, true},
        {C::ApplyAttributes, "a", DefaultView, true},
        {C::ApplyAttributes, "b", DefaultView, false},
        {C::ApplyAttributes, "T", DefaultView, true},
        {C::ApplyAttributes, "a", ByPriority, false},
        {C::OrderChildrenBy, "a", DefaultView, true},
        {C::OrderChildrenBy, "x", DefaultView, false},
        {C::OrderChildrenBy, "T", ByPriority, true},
        {C::OrderChildrenBy, "a", ByPriority, false},
        {C::OrderManual, "T", ByPriority, false},
        {C::AscendingDescending, "a", DefaultView, false},
        {C::AscendingDescending, "T", ByCategory, true},
        {C::ShowIcon, "G", ByPriority, false},
        {C::ChangeColour, "x", DefaultView, true},
    };
    // The table shows the rules: a first child cannot move up (a1), a last child cannot move down
    // (a2, b), a top-level item cannot go up a level, a first child cannot go down a level (a),
    // and a view other than the default blocks reordering.
    for (const Case &c : cases)
        EXPECT_EQ(enabled(c.command, c.selection, c.view), c.enabled)
            << "command " << int(c.command) << " on '" << c.selection << "' view " << c.view;

    // Once a sorts its children by name their positions follow the key, so manual moves of a1 are
    // disabled while the direction toggle on a becomes available.
    byName["a"]->setChildOrderKey(OrderByName);
    EXPECT_FALSE(enabled(C::MoveDown, "a1")) << "a sorted parent fixes positions";
    EXPECT_FALSE(enabled(C::UpALevel, "a1"));
    EXPECT_TRUE(enabled(C::AscendingDescending, "a"));
}

TEST_F(EditCommandsTest, ItemMenuIsStricterOnTitleAndHeadings)
{
    using C = EditCommand;
    // Builds the same context as enabled() but asks the item-menu rule.
    auto inMenu = [&](C command, const char *selection, uint16_t view) {
        return EditCommands::isEnabledInItemMenu(command, {byName.at(selection), view, &mark, &document});
    };
    struct Case {
        C command;
        const char *selection;
        uint16_t view;
        bool enabled;
    } cases[] = {
        {C::Rename, "G", ByPriority, false},           {C::AddChild, "G", ByPriority, false},
        {C::ClearNote, "G", ByPriority, false},        {C::Rename, "T", DefaultView, true},
        {C::ApplyAttributes, "T", DefaultView, true},  {C::AddChild, "T", DefaultView, false},
        {C::ClearNote, "T", DefaultView, false},       {C::OrderChildrenBy, "T", DefaultView, true},
        {C::Rename, "T", ByCategory, false},           {C::OrderChildrenBy, "T", ByCategory, true},
        {C::OrderManual, "T", ByCategory, false},      {C::AddChild, "a", DefaultView, true},
        {C::ApplyAttributes, "x", DefaultView, false},
    };
    // In the item menu the heading G allows neither rename, add child nor clear note, and the
    // title T allows rename only in the default view while child ordering stays open in every
    // view.
    for (const Case &c : cases)
        EXPECT_EQ(inMenu(c.command, c.selection, c.view), c.enabled)
            << "command " << int(c.command) << " on '" << c.selection << "' view " << c.view;
}

TEST_F(EditCommandsTest, PasteRule)
{
    struct Case {
        const char *marked;
        MoveCopyMark::Mode mode;
        const char *target;
        uint16_t view;
        bool enabled;
    } cases[] = {
        {"a", MoveCopyMark::None, "b", DefaultView, false},
        {"a", MoveCopyMark::Copy, "b", DefaultView, true},
        {"a", MoveCopyMark::Copy, "a", DefaultView, false},
        {"a", MoveCopyMark::Copy, "x", DefaultView, false},
        {"a", MoveCopyMark::Copy, "T", DefaultView, true},
        {"a", MoveCopyMark::Move, "T", DefaultView, false},
        {"x", MoveCopyMark::Move, "a2", DefaultView, false},
        {"x", MoveCopyMark::Copy, "a2", DefaultView, true},
        {"x", MoveCopyMark::Move, "a", DefaultView, true},
        {"a", MoveCopyMark::Copy, "b", ByPriority, false},
        {"a", MoveCopyMark::Copy, "", DefaultView, false},
    };
    // Each case sets the mark again before asking, so the cases do not depend on each other. Paste
    // needs a mark, a target, the default view and a target outside the marked subtree (a onto x
    // fails); moving x into a2, its own parent, is refused while copying there is allowed.
    for (const Case &c : cases) {
        mark.set(*static_cast<NoteItem *>(byName.at(c.marked)), c.mode);
        EXPECT_EQ(enabled(EditCommand::Paste, c.target, c.view), c.enabled)
            << c.marked << " mode " << int(c.mode) << " on '" << c.target << "'";
    }
    // forgetSubtree clears the mark only when the marked item lies inside the forgotten subtree: b
    // does not hold a2, a does.
    mark.set(*static_cast<NoteItem *>(byName.at("a2")), MoveCopyMark::Copy);
    mark.forgetSubtree(*byName.at("b"));
    EXPECT_EQ(mark.mode(), MoveCopyMark::Copy);
    mark.forgetSubtree(*byName.at("a"));
    EXPECT_EQ(mark.mode(), MoveCopyMark::None);
    EXPECT_FALSE(enabled(EditCommand::Paste, "b"));
}

TEST(EditCommandsTitle, ApplyAttributesNeedsChildrenAndUpALevelNeedsAGrandparent)
{
    NoteDocument document;
    // A title with no children gives ApplyAttributes nothing to act on, in either rule.
    const EditContext onTitle{&document.root(), DefaultView, nullptr, &document};
    EXPECT_FALSE(EditCommands::isEnabled(EditCommand::ApplyAttributes, onTitle));
    EXPECT_FALSE(EditCommands::isEnabledInItemMenu(EditCommand::ApplyAttributes, onTitle));

    // Up a level follows the tree, not stored depths: with the title at depth 3, top still has no
    // grandparent, while child has one.
    document.root().setDepth(3); // a file may store the title with any depth
    auto items = test::buildOutline(document, "top\n  child");
    EXPECT_TRUE(EditCommands::isEnabled(EditCommand::ApplyAttributes, onTitle));
    EXPECT_FALSE(EditCommands::isEnabled(EditCommand::UpALevel, {items[0], DefaultView, nullptr, &document}));
    EXPECT_TRUE(EditCommands::isEnabled(EditCommand::UpALevel, {items[1], DefaultView, nullptr, &document}));
}

// A program's table of command numbers: a run counts up from its first value, a single
// number keeps its own value, and numbers around a run or outside the table stand for nothing.
TEST(CommandNumbersTable, RunsCountUpAndSinglesKeepTheirValue)
{
    using C = EditCommand;
    // A run maps first..last to arguments counting up from its start value, 0 when omitted: 100
    // gives Priority 1 and 119 gives 1 + 19 = 20, while 200..205 give 0..5; a single entry keeps
    // the argument it names.
    constexpr CommandNumbers table[] = {
        CommandNumbers::run(100, 119, C::Priority, 1),
        CommandNumbers::run(200, 205, C::OrderChildrenBy),
        CommandNumbers::one(7, C::AscendingDescending, 1),
        CommandNumbers::one(8, C::AscendingDescending, 0),
        CommandNumbers::one(9, C::Undo),
    };
    const struct {
        int id;
        std::optional<TreeCommand> expected;
    } cases[] = {
        {100, TreeCommand{C::Priority, 1}},
        {119, TreeCommand{C::Priority, 20}},
        {99, std::nullopt},
        {120, std::nullopt},
        {200, TreeCommand{C::OrderChildrenBy, 0}},
        {205, TreeCommand{C::OrderChildrenBy, 5}},
        {7, TreeCommand{C::AscendingDescending, 1}},
        {8, TreeCommand{C::AscendingDescending, 0}},
        {9, TreeCommand{C::Undo}},
        {10, std::nullopt},
    };
    // 99, 120 and 10 fall outside every entry and give nullopt.
    for (const auto &c : cases)
        EXPECT_EQ(treeCommandIn(table, c.id), c.expected) << "command number " << c.id;
}

} // namespace
} // namespace lumarind
