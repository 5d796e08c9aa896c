/*
 * Loads one note file and prints its header settings as "Label: value" lines, turning numeric
 * codes and flags into readable text where the tables here know them.
 */
#include "cli/commandsupport.h"
#include "cli/textoutput.h"

#include <string>

namespace lumarind::cli {

namespace {

std::string orderKeyText(uint16_t key)
{
    // A key indexes this table directly, so 1 prints as "1 (priority)". OrderManual has its own
    // label, and any other key prints as a bare number.
    static constexpr const char *kNames[] = {"name",          "priority",     "category", "percent complete",
                                             "task/due date", "creation date"};
    std::string text = std::to_string(key);
    if (key < std::size(kNames))
        return text + " (" + kNames[key] + ")";
    if (key == OrderManual)
        return text + " (manual)";
    return text;
}

std::string viewModeText(uint16_t mode)
{
    // Only modes 0 to 3 are named, so 2 prints as "2 (by due/task date)" and larger modes print as
    // a bare number.
    static constexpr const char *kNames[] = {"default view", "by category", "by due/task date",
                                             "by priority"};
    std::string text = std::to_string(mode);
    return mode < std::size(kNames) ? text + " (" + kNames[mode] + ")" : text;
}

// Names each hiding bit set in the mask, separated by commas. A mask with HideNoStatus and
// HideProgressBar gives "items without status, progress-bar items", and a mask with none of the
// three bits gives "nothing".
std::string hideStatusText(uint32_t mask)
{
    std::string text;
    auto add = [&text](const char *what) { text += (text.empty() ? "" : ", ") + std::string(what); };
    if (mask & HideNoStatus)
        add("items without status");
    if (mask & HideCheckBox)
        add("check-box items");
    if (mask & HideProgressBar)
        add("progress-bar items");
    return text.empty() ? "nothing" : text;
}

const char *yesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

int runInfo(Arguments &args)
{
    std::optional<CommandLine> line = parseCommandLine(args, "info", 1, false);
    if (!line)
        return kExitUsage;
    const std::string &path = line->operands[0];
    NoteDocument document;
    // A failed load's error value becomes the exit status. A successful one carries the version
    // number that is printed first.
    const LoadResult loaded = loadNoteFile(path, document);
    if (!loaded)
        return loaded.error();
    const DisplayFlags &display = document.display();
    TextOutput out;
    out << "Version: " << std::to_string(*loaded) << "\n";
    out << "Title: " << toUtf8(document.root().name()) << "\n";
    out << "Note kind: " << (document.noteKind() == NoteKind::Rich ? "rich" : "plain") << "\n";
    out << "Items: " << std::to_string(document.itemCount()) << "\n";
    out << "Password: " << yesNo(document.hasPassword()) << "\n"; // never the password itself
    out << "View mode: " << viewModeText(document.viewMode()) << "\n";
    out << "View order key: " << orderKeyText(document.viewOrderKey()) << "\n";
    out << "View ascending: " << yesNo(document.viewAscending()) << "\n";
    out << "Hide completed items: " << yesNo(display.hideCompleted) << "\n";
    out << "Hide by status: " << hideStatusText(display.hideStatusMask) << "\n";
    out << "Show due date: " << yesNo(display.showDueDate) << "\n";
    out << "Show statistics: " << yesNo(display.showStatistics) << "\n";
    out << "Note window: " << yesNo(display.noteWindow) << "\n";
    return out.finish();
}

} // namespace lumarind::cli
