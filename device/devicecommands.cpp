/*
 * Maps the handheld's command numbers to the core's tree commands through one constant table. The
 * table holds single numbers and closed ranges (priorities 1 to 20, the six order keys, the four
 * views, the 28 colours). Some entries also carry a value, so that two numbers can reach one core
 * command: Ascending and Descending both reach AscendingDescending, with 1 and 0. The window uses
 * this look-up both to set each action's enabled and checked state and to run every command it
 * does not handle itself.
 */
#include "device/devicecommands.h"

namespace lumarind::devcmd {

namespace {

using C = EditCommand;
using N = CommandNumbers;

/// The handheld's command numbers of the tree, view and history commands.
constexpr CommandNumbers kTreeCommands[] = {
    N::run(PriorityFirst, PriorityFirst + 19, C::Priority, 1),
    N::run(OrderFirst, OrderFirst + 5, C::OrderChildrenBy),
    N::run(ViewDefault, ViewByPriority, C::SwitchView),
    N::run(ColourFirst, ColourFirst + 27, C::ChangeColour),
    N::one(Undo, C::Undo),
    N::one(Redo, C::Redo),
    N::one(Rename, C::Rename),
    N::one(Delete, C::Delete),
    N::one(CreateCopy, C::CreateCopy),
    N::one(MoveUp, C::MoveUp),
    N::one(MoveDown, C::MoveDown),
    N::one(UpALevel, C::UpALevel),
    N::one(DownALevel, C::DownALevel),
    N::one(Move, C::Move),
    N::one(Copy, C::Copy),
    N::one(Paste, C::Paste),
    N::one(OrderByManual, C::OrderManual),
    N::one(Ascending, C::AscendingDescending, 1),
    N::one(Descending, C::AscendingDescending, 0),
    N::one(ChangeIcon, C::ChangeIcon),
    N::one(ShowIcon, C::ShowIcon),
    N::one(ItalicStyle, C::ItalicStyle),
    N::one(ApplyAttributes, C::ApplyAttributes),
    N::one(HideCompleted, C::HideCompleted),
    N::one(HideByNoStatus, C::HideByStatus, lumarind::HideNoStatus),
    N::one(HideByCheckBox, C::HideByStatus, lumarind::HideCheckBox),
    N::one(HideByProgressBar, C::HideByStatus, lumarind::HideProgressBar),
    N::one(ShowStatistics, C::ShowStatistics),
    N::one(ShowDueDate, C::ShowDueDate),
    N::one(ExpandAll, C::ExpandAll),
    N::one(CollapseAll, C::CollapseAll),
    N::one(FindResults, C::FindResults),
    N::one(ExportItems, C::ExportItems),
    N::one(ExportXml, C::ExportXml),
    N::one(ExportLinks, C::ExportLinks),
    N::one(ExportAllNotes, C::ExportAllNotes),
};

} // namespace

// The handheld window calls this for every action it owns, so a number that is not in the table is
// treated as one of the program's own commands. The window handles Rename, ChangeIcon and
// ApplyAttributes before it gets here, so for those three the table only drives their enabled and
// checked marks.
std::optional<TreeCommand> treeCommandOf(int id)
{
    // The search itself happens in treeCommandIn over kTreeCommands. For example, 20104 falls in
    // the Priority range 20100 to 20119.
    return treeCommandIn(kTreeCommands, id);
}

} // namespace lumarind::devcmd
