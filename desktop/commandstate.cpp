/*
 * Works out the enabled and checked state of each desktop command number. Numbers listed in
 * kTreeCommands become core commands judged by CommandRules, given a SessionState built from the
 * frame's flags. Every other number goes to frameState, which always enables the pane toggles and
 * checks them by frame.uiElements, and disables document-replacing and tree-reading commands
 * during print preview.
 */
#include "desktop/commandstate.h"

#include "core/settings/appsettings.h"
#include "core/tree/commandnumbers.h"
#include "widgets/shell/commandids.h"

namespace lumarind {

using namespace cmd;

namespace {

/// The frame's own rules for the commands that the core does not decide.
CommandState frameState(int id, const FrameFlags &frame)
{
    // A pane toggle is always enabled, and it is checked exactly when its bit is set in
    // frame.uiElements. A zero from uiElementOf means the number is not a pane toggle, so it falls
    // through to the checks below.
    if (const uint16_t bit = uiElementOf(id))
        return CommandState{true, (frame.uiElements & bit) != 0};
    // Opening a recent file replaces the document under the preview, as Open does.
    if (id >= RecentFirst && id <= RecentLast)
        return CommandState{!frame.printPreview, false};
    // The commands listed here, like the recent-file numbers above, are disabled only while the
    // print preview is shown. Reload also needs the frame's reloadEnabled flag.
    switch (id) {
    case FileReload:
        return CommandState{frame.reloadEnabled && !frame.printPreview, false};
    case FileNew:
    case FileOpen:
    case FilePrint:
    case FilePrintPreview:
    case FilePageSetup:
    case PrintNote:
    // The commands that replace the document, or read or change the tree or the panes beside
    // it, which the preview covers; the core's rules say the same of the tree commands.
    case FileImport:
    case ExportView:
    case FindItem:
    case CheckLinks:
    case ModifyLinks:
    case AddFileLink:
    case AddUrl:
    case AddItemLink:
    case FocusTree:
    case FocusNote:
    case FocusLinks:
        return CommandState{!frame.printPreview, false};
    default:
        // Any other frame command, such as Save, Options or About, stays enabled and unchecked.
        return CommandState{true, false};
    }
}

SessionState sessionOf(const FrameFlags &frame)
{
    // Only these three frame flags reach the core rules; reloadEnabled and uiElements matter to
    // frameState alone.
    return SessionState{frame.canUndo, frame.canRedo, frame.printPreview};
}

using C = EditCommand;
using N = CommandNumbers;

/// The desktop's command numbers of the tree, view and history commands.
constexpr CommandNumbers kTreeCommands[] = {
    N::run(PriorityFirst, PriorityLast, C::Priority, 1),
    N::run(OrderFirst, OrderLast, C::OrderChildrenBy),
    N::run(ViewDefault, ViewByPriority, C::SwitchView),
    N::one(Undo, C::Undo),
    N::one(Redo, C::Redo),
    N::one(AddSibling, C::AddSibling),
    N::one(AddChild, C::AddChild),
    N::one(Modify, C::Modify),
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
    N::one(ClearNote, C::ClearNote),
    N::one(OrderByManual, C::OrderManual),
    N::one(OrderAscending, C::AscendingDescending, 1),
    N::one(OrderDescending, C::AscendingDescending, 0),
    N::one(ChangeIcon, C::ChangeIcon),
    N::one(ChangeColour, C::ChangeColour),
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
    N::one(ImportNote, C::ImportNote),
    N::one(ExportNote, C::ExportNote),
    N::one(ExportItems, C::ExportItems),
    N::one(ExportXml, C::ExportXml),
    N::one(ExportOpml, C::ExportXml), // whole-tree exports alike
    N::one(ExportMarkdown, C::ExportXml),
    N::one(ExportLinks, C::ExportLinks),
    N::one(ExportAllNotes, C::ExportAllNotes),
};

} // namespace

std::optional<TreeCommand> treeCommandOf(int id)
{
    // The lookup runs over kTreeCommands, whose entries map single numbers or number ranges to a
    // core command, some with a fixed value such as a Hide By Status bit.
    return treeCommandIn(kTreeCommands, id);
}

uint16_t uiElementOf(int id)
{
    // Returns an AppSettings bit for the three pane toggles of the View menu and 0 for anything
    // else, which frameState reads as "not a toggle".
    switch (id) {
    case ViewToolbar:
        return AppSettings::ShowToolbar;
    case ViewStatusBar:
        return AppSettings::ShowStatusBar;
    case ViewLinksPane:
        return AppSettings::ShowLinksPane;
    default:
        return 0;
    }
}

CommandState CommandStates::of(int id, const TreeEditor &editor, const FrameFlags &frame)
{
    // A number found in the tree table never reaches frameState, so the frame's rules decide only
    // numbers outside it.
    if (const std::optional<TreeCommand> command = treeCommandOf(id))
        return CommandRules::of(*command, editor, sessionOf(frame));
    return frameState(id, frame);
}

CommandState CommandStates::inItemMenu(int id, const TreeEditor &editor, const FrameFlags &frame)
{
    // The split is the same as in of; only the core rule set differs, so frame commands get
    // identical states in both menus.
    if (const std::optional<TreeCommand> command = treeCommandOf(id))
        return CommandRules::inItemMenu(*command, editor, sessionOf(frame));
    return frameState(id, frame);
}

} // namespace lumarind
