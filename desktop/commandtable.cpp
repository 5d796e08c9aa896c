/*
 * Holds the desktop program's command descriptions and the layouts of its menu bar, toolbar and
 * item context menu as constexpr arrays, which CommandTable's static accessors hand out as spans.
 * Each description keeps its label and visible accelerator in one tab-separated string, and its
 * status prompt and tooltip in one newline-separated string. The CommandInfo methods split these
 * on each call and return views into the same literals, with nothing copied or allocated. Layouts
 * name commands only by number, and a menu is a flat list in which a Submenu entry opens a nested
 * menu that runs to its matching EndSubmenu entry.
 */
#include "desktop/commandtable.h"

#include <algorithm>
#include <array>

namespace lumarind {

using namespace cmd;

// Cuts menuText at its first tab. With no tab, find gives npos and substr keeps the whole text, so
// "&Save\tCtrl+S" gives "&Save" and "Reloa&d" gives "Reloa&d". The '&' is left in place.
std::string_view CommandInfo::label() const
{
    return menuText.substr(0, menuText.find('\t'));
}

// A key written after the tab wins over hiddenShortcut, which is read only when menuText has no
// tab. "&Save\tCtrl+S" gives "Ctrl+S", while "Cr&eate Copy" with hiddenShortcut "Ctrl+Shift+C"
// gives "Ctrl+Shift+C". An entry with neither, such as "Reloa&d", gives the empty default, and
// treeKey is never consulted here.
std::string_view CommandInfo::shortcut() const
{
    const size_t tab = menuText.find('\t');
    return tab == std::string_view::npos ? hiddenShortcut : menuText.substr(tab + 1);
}

// Cuts prompt at its first line break, and a prompt without one is returned whole. "Open an
// existing document\nOpen" gives "Open an existing document".
std::string_view CommandInfo::statusPrompt() const
{
    return prompt.substr(0, prompt.find('\n'));
}

// Returns what follows the first line break, so the prompt above gives "Open". A prompt with no
// line break, or one ending in a line break, yields an empty view.
std::string_view CommandInfo::tooltip() const
{
    const size_t newline = prompt.find('\n');
    return newline == std::string_view::npos ? std::string_view() : prompt.substr(newline + 1);
}

namespace {

// These are short names for the check styles used in the table below. Toggle marks commands that
// show an on/off state (the Hide, Show and pane commands), and Radio marks members of a one-of
// group (the four views, the order keys, ascending and descending, the twenty priorities); every
// other entry keeps CommandCheck::None by default. Table entries fill CommandInfo fields in
// declaration order, so a theme icon or check style needs empty {} placeholders before it. Only
// priorities 1 to 10 get a mnemonic.
constexpr CommandCheck Toggle = CommandCheck::Toggle, Radio = CommandCheck::Radio;

// clang-format off
constexpr std::array kCommands = {
    // File
    CommandInfo{FileNew, "&New...\tCtrl+N", "Create a new document\nNew", {}, "document-new"},
    CommandInfo{FileOpen, "&Open...\tCtrl+O", "Open an existing document\nOpen", {}, "document-open"},
    CommandInfo{FileReload, "Reloa&d", "Read the document again from its file, dropping unsaved changes\nReload"},
    CommandInfo{FileSave, "&Save\tCtrl+S", "Save the active document\nSave", {}, "document-save"},
    CommandInfo{FileSaveAs, "Save &As...", "Save the active document with a new name\nSave As"},
    CommandInfo{FileSetPassword, "Set Pass&word...", "Set, change or remove the password of the document\nSet Password"},
    CommandInfo{FileImport, "I&mport...", "Import a text, note, OPML or Markdown file\nImport"},
    CommandInfo{ExportView, "&View...", "Export the current view as an indented text file\nExport View"},
    CommandInfo{ExportXml, "&XML...", "Export the whole tree as an XML file\nExport XML"},
    CommandInfo{ExportLinks, "&Links...", "Export the links of all items as a text file\nExport Links"},
    CommandInfo{ExportAllNotes, "&All Notes...", "Export the notes of all items as a text file\nExport All Notes"},
    CommandInfo{ExportOpml, "&OPML...", "Export the whole tree as an OPML outline\nExport OPML"},
    CommandInfo{ExportMarkdown, "&Markdown...", "Export the whole tree as a Markdown list\nExport Markdown"},
    CommandInfo{ExportItems, "&Items...", "Export chosen items to a new note file\nExport Items"},
    CommandInfo{FilePrint, "&Print...\tCtrl+P", "Print the list\nPrint", {}, "document-print"},
    CommandInfo{FilePrintPreview, "Print Pre&view", "Display the list as it will be printed\nPrint Preview"},
    CommandInfo{FilePageSetup, "Pa&ge Setup...", "Change the page margins and the printer\nPage Setup"},
    CommandInfo{AppExit, "E&xit", "Quit the program; prompts to save the document\nExit"},
    // Item
    CommandInfo{Undo, "Und&o\tCtrl+Z", "Undo the last change of the tree\nUndo", {}, "edit-undo"},
    CommandInfo{Redo, "&Redo\tCtrl+Shift+Z", "Redo the change last undone\nRedo", {}, "edit-redo"},
    CommandInfo{AddSibling, "Add &Sibling...\tF6", "Add an item after the selected item\nAdd Sibling", {}, "list-add"},
    CommandInfo{AddChild, "Add C&hild...\tCtrl+F6", "Add an item as the first child of the selected item\nAdd Child", {}, "go-bottom"},
    CommandInfo{Modify, "&Modify...\tF7", "Change the name and attributes of the selected item\nModify", {}, "document-properties"},
    CommandInfo{CreateCopy, "Cr&eate Copy", "Place a copy of the selected item right after it\nCreate Copy", "Ctrl+Shift+C"},
    CommandInfo{MoveUp, "Move &Up", "Move the selected item before its previous sibling\nMove Up", {}, "go-up", CommandCheck::None, "Ctrl+Up"},
    CommandInfo{MoveDown, "Move Do&wn", "Move the selected item after its next sibling\nMove Down", {}, "go-down", CommandCheck::None, "Ctrl+Down"},
    CommandInfo{UpALevel, "Up a &Level", "Make the selected item a sibling of its parent\nUp a Level", {}, "go-previous", CommandCheck::None, "Shift+Tab"},
    CommandInfo{DownALevel, "Dow&n a Level", "Make the selected item a child of its previous sibling\nDown a Level", {}, "go-next", CommandCheck::None, "Tab"},
    CommandInfo{ChangeIcon, "Change &Icon...\tCtrl+F7", "Choose the icon of the selected item\nChange Icon"},
    CommandInfo{ApplyAttributes, "&Apply Attributes...\tCtrl+F11", "Give the children of the selected item chosen attributes\nApply Attributes"},
    CommandInfo{Move, "Mo&ve\tCtrl+Alt+X", "Mark the selected item to be moved by Paste\nMove"},
    CommandInfo{Copy, "&Copy\tCtrl+Alt+C", "Mark the selected item to be copied by Paste and copy its name\nCopy"},
    CommandInfo{Paste, "Pas&te\tCtrl+Alt+V", "Move or copy the marked item under the selected item\nPaste"},
    CommandInfo{Delete, "&Delete\tAlt+Del", "Delete the selected item and all its subitems\nDelete", {}, "edit-delete"},
    CommandInfo{ImportNote, "Im&port Note...", "Replace the note of the selected item by a file\nImport Note"},
    CommandInfo{ExportNote, "E&xport Note...", "Save the note of the selected item as a file\nExport Note"},
    // View
    CommandInfo{ViewDefault, "&Default View", "Show the items in their tree\nDefault View", {}, {}, Radio},
    CommandInfo{ViewByCategory, "By &Category", "Group the items by category\nBy Category", {}, {}, Radio},
    CommandInfo{ViewByDueDate, "By Due/Task Da&te", "Group the items by due or task date\nBy Due/Task Date", {}, {}, Radio},
    CommandInfo{ViewByPriority, "By &Priority", "Group the items by priority\nBy Priority", {}, {}, Radio},
    CommandInfo{HideCompleted, "&Hide Completed Items\tCtrl+F4", "Show or hide the completed items\nHide Completed Items", {}, {}, Toggle},
    CommandInfo{HideByNoStatus, "&No Status", "Show or hide the items without a status\nHide No Status", {}, {}, Toggle},
    CommandInfo{HideByCheckBox, "&Check Box", "Show or hide the items with a check box\nHide Check Box", {}, {}, Toggle},
    CommandInfo{HideByProgressBar, "&Progress Bar", "Show or hide the items with a progress bar\nHide Progress Bar", {}, {}, Toggle},
    CommandInfo{ShowStatistics, "&Show Statistics\tShift+F4", "Show how many children are open, in progress and completed\nShow Statistics", {}, {}, Toggle},
    CommandInfo{ShowDueDate, "Sho&w Due Date\tCtrl+D", "Show or hide the due date column\nShow Due Date", {}, {}, Toggle},
    CommandInfo{ViewToolbar, "Tool&bar", "Show or hide the toolbar\nToggle Toolbar", {}, {}, Toggle},
    CommandInfo{ViewStatusBar, "Status Ba&r", "Show or hide the status bar\nToggle Status Bar", {}, {}, Toggle},
    CommandInfo{ViewLinksPane, "Links Pa&ne", "Show or hide the links pane\nToggle Links Pane", {}, {}, Toggle},
    CommandInfo{ZoomIn, "Zoom &In\tCtrl++", "Draw the tree and the note larger\nZoom In"},
    CommandInfo{ZoomOut, "Zoo&m Out\tCtrl+-", "Draw the tree and the note smaller\nZoom Out"},
    CommandInfo{ZoomReset, "Reset &Zoom\tCtrl+0", "Draw the tree and the note at the font size of the options\nReset Zoom"},
    CommandInfo{ExpandAll, "&Expand All\tCtrl+F9", "Expand every item of the tree\nExpand All"},
    CommandInfo{CollapseAll, "C&ollapse All\tShift+F9", "Collapse every item of the tree\nCollapse All"},
    // Tools, Help
    CommandInfo{FindItem, "&Find Item...\tCtrl+F", "Find items by name, attributes or note text\nFind Item"},
    CommandInfo{FindResults, "Find &Results...\tF3", "Show the items found by the last search\nFind Results"},
    CommandInfo{CheckLinks, "Check &Links...", "List the links whose file, item or address is broken\nCheck Links"},
    CommandInfo{Options, "&Options...", "Change the program's options\nOptions"},
    CommandInfo{HelpTopics, "&Help\tF1", "Show the help pages\nHelp"},
    CommandInfo{About, "&About...", "Display program information and version\nAbout"},
    // Item context menu
    CommandInfo{Rename, "&Rename\tF2", "Rename the selected item in place\nRename"},
    CommandInfo{ChangeColour, "Change Colo&ur...", "Choose the colour of the selected item\nChange Colour"},
    CommandInfo{ShowIcon, "Show I&con", "Show or hide the icon of the selected item\nShow Icon", {}, {}, Toggle},
    CommandInfo{ItalicStyle, "&Italic Style", "Draw the selected item in italics\nItalic Style", {}, {}, Toggle},
    CommandInfo{OrderFirst + 0, "&Name", "Order the children by name\nOrder by Name", {}, {}, Radio},
    CommandInfo{OrderFirst + 1, "&Priority", "Order the children by priority\nOrder by Priority", {}, {}, Radio},
    CommandInfo{OrderFirst + 2, "&Category", "Order the children by category\nOrder by Category", {}, {}, Radio},
    CommandInfo{OrderFirst + 3, "Percent C&omplete", "Order the children by percent complete\nOrder by Percent Complete", {}, {}, Radio},
    CommandInfo{OrderFirst + 4, "&Task/Due Date", "Order the children by task or due date\nOrder by Task/Due Date", {}, {}, Radio},
    CommandInfo{OrderFirst + 5, "Creat&ion Date", "Order the children by creation date\nOrder by Creation Date", {}, {}, Radio},
    CommandInfo{OrderByManual, "[&Manual Order]", "Keep the children in the order you give them\nManual Order", {}, {}, Radio},
    CommandInfo{OrderAscending, "&Ascending", "Order from the lowest to the highest\nAscending", {}, {}, Radio},
    CommandInfo{OrderDescending, "&Descending", "Order from the highest to the lowest\nDescending", {}, {}, Radio},
    CommandInfo{ClearNote, "Clear &Note", "Delete the note of the selected item\nClear Note"},
    // Priority 1-20
    CommandInfo{PriorityFirst + 0, "&1", "Set the priority of the selected item\nPriority 1", {}, {}, Radio},
    CommandInfo{PriorityFirst + 1, "&2", "Set the priority of the selected item\nPriority 2", {}, {}, Radio},
    CommandInfo{PriorityFirst + 2, "&3", "Set the priority of the selected item\nPriority 3", {}, {}, Radio},
    CommandInfo{PriorityFirst + 3, "&4", "Set the priority of the selected item\nPriority 4", {}, {}, Radio},
    CommandInfo{PriorityFirst + 4, "&5", "Set the priority of the selected item\nPriority 5", {}, {}, Radio},
    CommandInfo{PriorityFirst + 5, "&6", "Set the priority of the selected item\nPriority 6", {}, {}, Radio},
    CommandInfo{PriorityFirst + 6, "&7", "Set the priority of the selected item\nPriority 7", {}, {}, Radio},
    CommandInfo{PriorityFirst + 7, "&8", "Set the priority of the selected item\nPriority 8", {}, {}, Radio},
    CommandInfo{PriorityFirst + 8, "&9", "Set the priority of the selected item\nPriority 9", {}, {}, Radio},
    CommandInfo{PriorityFirst + 9, "1&0", "Set the priority of the selected item\nPriority 10", {}, {}, Radio},
    CommandInfo{PriorityFirst + 10, "11", "Set the priority of the selected item\nPriority 11", {}, {}, Radio},
    CommandInfo{PriorityFirst + 11, "12", "Set the priority of the selected item\nPriority 12", {}, {}, Radio},
    CommandInfo{PriorityFirst + 12, "13", "Set the priority of the selected item\nPriority 13", {}, {}, Radio},
    CommandInfo{PriorityFirst + 13, "14", "Set the priority of the selected item\nPriority 14", {}, {}, Radio},
    CommandInfo{PriorityFirst + 14, "15", "Set the priority of the selected item\nPriority 15", {}, {}, Radio},
    CommandInfo{PriorityFirst + 15, "16", "Set the priority of the selected item\nPriority 16", {}, {}, Radio},
    CommandInfo{PriorityFirst + 16, "17", "Set the priority of the selected item\nPriority 17", {}, {}, Radio},
    CommandInfo{PriorityFirst + 17, "18", "Set the priority of the selected item\nPriority 18", {}, {}, Radio},
    CommandInfo{PriorityFirst + 18, "19", "Set the priority of the selected item\nPriority 19", {}, {}, Radio},
    CommandInfo{PriorityFirst + 19, "20", "Set the priority of the selected item\nPriority 20", {}, {}, Radio},
    // Commands without a menu entry
    CommandInfo{ModifyLinks, "Modify &Links...", "Add, change or remove the links of the selected item\nModify Links", {}, "insert-link"},
    CommandInfo{AddFileLink, "&Add File Link...", "Link the selected item to a file\nAdd File Link", {}, "document-open-recent"},
    CommandInfo{AddUrl, "Add &URL...", "Link the selected item to a web address\nAdd URL", {}, "applications-internet"},
    CommandInfo{AddItemLink, "Add &Item Link...", "Link the selected item to another item\nAdd Item Link", {}, "emblem-symbolic-link"},
    CommandInfo{FocusTree, "Item Tree", "Move the focus to the item tree\nItem Tree", "Ctrl+T"},
    CommandInfo{FocusNote, "Note", "Move the focus to the note\nNote", "Ctrl+E"},
    CommandInfo{FocusLinks, "Links", "Move the focus to the links\nLinks", "Ctrl+L"},
    CommandInfo{PrintNote, "Print Note", "Print the note of the selected item\nPrint Note", "Ctrl+Shift+P"},
};

using E = MenuEntry;
// Builders for the layout arrays: Sep is a separator, end closes the submenu opened by the latest
// unclosed sub, c(id) places a command by number, and sub(title) opens a submenu whose entries
// follow it. Submenu entries carry id 0, and their title holds the '&' mnemonic.
constexpr E Sep{E::Separator};
constexpr E end{E::EndSubmenu};
constexpr E c(int id) { return E{E::Command, id}; }
constexpr E sub(std::string_view title) { return E{E::Submenu, 0, title}; }

// The File menu nests one Export submenu. The RecentFiles entry carries no id and marks the slot
// for the recent-file list; the numbers RecentFirst to RecentLast have no entry in kCommands, so
// find returns nullptr for them.
constexpr std::array kFileMenu = {
    c(FileNew), c(FileOpen), c(FileReload), c(FileSave), c(FileSaveAs), Sep,
    c(FileSetPassword), Sep,
    c(FileImport), sub("&Export"), c(ExportView), c(ExportXml), c(ExportOpml), c(ExportMarkdown), c(ExportLinks), c(ExportAllNotes), c(ExportItems), end, Sep,
    c(FilePrint), c(FilePrintPreview), c(FilePageSetup), Sep,
    E{E::RecentFiles}, Sep,
    c(AppExit),
};

// The Item menu has no submenus, and every number in it has an entry in kCommands.
constexpr std::array kItemMenu = {
    c(Undo), c(Redo), Sep,
    c(AddSibling), c(AddChild), c(Modify), c(CreateCopy), Sep,
    c(MoveUp), c(MoveDown), c(UpALevel), c(DownALevel), Sep,
    c(ChangeIcon), c(ApplyAttributes), Sep,
    c(Move), c(Copy), c(Paste), Sep,
    c(Delete), Sep,
    c(ImportNote), c(ExportNote),
};

// The four view commands form one Radio group, and the three Hide By Status toggles sit in their
// own submenu. The pane toggles here are the numbers that uiElementOf maps to settings bits.
constexpr std::array kViewMenu = {
    c(ViewDefault), c(ViewByCategory), c(ViewByDueDate), c(ViewByPriority), Sep,
    c(HideCompleted), sub("Hide By Stat&us"), c(HideByNoStatus), c(HideByCheckBox), c(HideByProgressBar), end,
    c(ShowStatistics), c(ShowDueDate), Sep,
    c(ViewToolbar), c(ViewStatusBar), c(ViewLinksPane), Sep,
    c(ZoomIn), c(ZoomOut), c(ZoomReset), Sep,
    c(ExpandAll), c(CollapseAll),
};

// Tools and Help have no submenus; CheckLinks appears only here among the layouts.
constexpr std::array kToolsMenu = {c(FindItem), c(FindResults), c(CheckLinks), Sep, c(Options)};
constexpr std::array kHelpMenu = {c(HelpTopics), Sep, c(About)};

// The menus are listed left to right. Each Menu holds a span over its namespace-scope array, so
// the entries stay valid for as long as the program runs.
constexpr std::array kMenuBar = {
    CommandTable::Menu{"&File", kFileMenu},   CommandTable::Menu{"&Item", kItemMenu},
    CommandTable::Menu{"&View", kViewMenu},   CommandTable::Menu{"&Tools", kToolsMenu},
    CommandTable::Menu{"&Help", kHelpMenu},
};

// Toolbar buttons by command number, with 0 as a separator. The size 18 is written out, so adding
// a button means raising it. A shorter list is padded with zeros, which read as extra separators,
// and a longer one fails to compile.
constexpr std::array<int, 18> kToolbar = {
    FileNew, FileOpen, FileSave, 0,
    AddSibling, AddChild, Modify, ModifyLinks, Delete, 0,
    MoveUp, MoveDown, UpALevel, DownALevel, 0,
    AddFileLink, AddUrl, AddItemLink,
};

// The item context menu reuses the tree command numbers inside submenus. It holds twenty
// priorities from PriorityFirst to PriorityFirst + 19, which equals PriorityLast. It holds the six
// order keys from OrderFirst to OrderFirst + 5 (OrderLast), then manual order and, after a
// separator, the direction pair. The four position moves are repeated from the Item menu.
constexpr std::array kItemContextMenu = {
    c(AddSibling), c(AddChild), c(Modify), c(Rename), Sep,
    sub("P&riority"),
        c(PriorityFirst), c(PriorityFirst + 1), c(PriorityFirst + 2), c(PriorityFirst + 3), c(PriorityFirst + 4),
        c(PriorityFirst + 5), c(PriorityFirst + 6), c(PriorityFirst + 7), c(PriorityFirst + 8), c(PriorityFirst + 9),
        c(PriorityFirst + 10), c(PriorityFirst + 11), c(PriorityFirst + 12), c(PriorityFirst + 13), c(PriorityFirst + 14),
        c(PriorityFirst + 15), c(PriorityFirst + 16), c(PriorityFirst + 17), c(PriorityFirst + 18), c(PriorityFirst + 19),
    end,
    c(ChangeIcon), c(ChangeColour),
    sub("S&et"), c(ShowIcon), c(ItalicStyle), end,
    c(ApplyAttributes), Sep,
    sub("&Order Children By"),
        c(OrderFirst), c(OrderFirst + 1), c(OrderFirst + 2), c(OrderFirst + 3), c(OrderFirst + 4), c(OrderFirst + 5),
        c(OrderByManual), Sep, c(OrderAscending), c(OrderDescending),
    end,
    sub("Change &Position"), c(MoveUp), c(MoveDown), c(UpALevel), c(DownALevel), end, Sep,
    c(CreateCopy), c(Move), c(Copy), c(Paste), Sep,
    c(Delete), c(ClearNote),
};
// clang-format on

} // namespace

// The whole table in declaration order, which is the order callers walking it see.
std::span<const CommandInfo> CommandTable::commands()
{
    return kCommands;
}

// Searches the table in order, and the first entry with that number wins. The pointer refers to
// static storage, so it stays valid for the program's life. Numbers without an entry, such as the
// recent-file range, give nullptr.
const CommandInfo *CommandTable::find(int id)
{
    auto it =
        std::find_if(kCommands.begin(), kCommands.end(), [id](const CommandInfo &c) { return c.id == id; });
    return it == kCommands.end() ? nullptr : &*it;
}

// Like toolbar and itemContextMenu, this returns a view over a fixed array, never a copy.
std::span<const CommandTable::Menu> CommandTable::menuBar()
{
    return kMenuBar;
}

std::span<const int> CommandTable::toolbar()
{
    return kToolbar;
}

std::span<const MenuEntry> CommandTable::itemContextMenu()
{
    return kItemContextMenu;
}

} // namespace lumarind
