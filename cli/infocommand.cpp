#include "cli/commandsupport.h"

#include <cstdio>
#include <string>

namespace lumarind::cli {

namespace {

std::string orderKeyText(uint16_t key)
{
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
    static constexpr const char *kNames[] = {"default view", "by category", "by due/task date",
                                             "by priority"};
    std::string text = std::to_string(mode);
    return mode < std::size(kNames) ? text + " (" + kNames[mode] + ")" : text;
}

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
    if (int result = loadNoteFile(path, document))
        return result;
    const std::optional<uint32_t> version = noteFileVersion(path);
    const DisplayFlags &display = document.display();
    std::printf("Version: %s\n", version ? std::to_string(*version).c_str() : "unknown");
    std::printf("Title: %s\n", toUtf8(document.root().name()).c_str());
    std::printf("Note kind: %s\n", document.noteKind() == NoteKind::Rich ? "rich" : "plain");
    std::printf("Items: %zu\n", document.itemCount());
    std::printf("Password: %s\n", yesNo(document.hasPassword())); // never the password itself
    std::printf("View mode: %s\n", viewModeText(document.viewMode()).c_str());
    std::printf("View order key: %s\n", orderKeyText(document.viewOrderKey()).c_str());
    std::printf("View ascending: %s\n", yesNo(document.viewAscending()));
    std::printf("Hide completed items: %s\n", yesNo(display.hideCompleted));
    std::printf("Hide by status: %s\n", hideStatusText(display.hideStatusMask).c_str());
    std::printf("Show due date: %s\n", yesNo(display.showDueDate));
    std::printf("Show statistics: %s\n", yesNo(display.showStatistics));
    std::printf("Note window: %s\n", yesNo(display.noteWindow));
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "lumarind: could not write to standard output\n");
        return kExitFailure;
    }
    return 0;
}

} // namespace lumarind::cli
