#pragma once

#include "widgets/shell/commandids.h"

#include <span>
#include <string_view>

namespace lumarind {

/// How a command shows a state in its menu entry.
enum class CommandCheck { None, Toggle, Radio };

/// One command: its menu text (with the accelerator after a tab), its string (status
/// prompt, a line break, tooltip), a shortcut that the menu text does not show, the theme
/// icon of its toolbar button, and a key that the item tree takes for it (shown in the
/// menus, bound in the tree alone so that the panes keep the key).
struct CommandInfo {
    int id;
    std::string_view menuText;
    std::string_view prompt;
    std::string_view hiddenShortcut = {};
    std::string_view themeIcon = {};
    CommandCheck check = CommandCheck::None;
    std::string_view treeKey = {};

    /// The text before the tab ("&Save").
    std::string_view label() const;
    /// The key shown after the tab, else the hidden shortcut ("Ctrl+S"); empty for none.
    std::string_view shortcut() const;
    /// The status bar prompt (the text before the line break).
    std::string_view statusPrompt() const;
    /// The tooltip (the text after the line break; the label without '&' when absent).
    std::string_view tooltip() const;
};

/// Entries of a menu: a command, a separator, or a submenu by title.
struct MenuEntry {
    enum Kind { Command, Separator, Submenu, EndSubmenu, RecentFiles } kind;
    int id = 0;
    std::string_view title = {};
};

/// The desktop program's commands and how its menus, toolbar and context menu are made of
/// them.
class CommandTable {
public:
    static std::span<const CommandInfo> commands();
    /// The command with that number, or nullptr.
    static const CommandInfo *find(int id);

    struct Menu {
        std::string_view title;
        std::span<const MenuEntry> entries;
    };
    /// The menu bar, left to right.
    static std::span<const Menu> menuBar();
    /// The toolbar buttons; 0 is a separator.
    static std::span<const int> toolbar();
    /// The "Item" context menu of the item tree.
    static std::span<const MenuEntry> itemContextMenu();
};

} // namespace lumarind
