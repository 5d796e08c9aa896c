#include "cli/commandsupport.h"
#include "core/model/treewalk.h"

#include <cstdio>
#include <string>

namespace lumarind::cli {

int runOutline(Arguments &args)
{
    std::optional<CommandLine> line = parseCommandLine(args, "outline", 1, false);
    if (!line)
        return kExitUsage;
    NoteDocument document;
    if (int result = loadNoteFile(line->operands[0], document))
        return result;

    const ListTitle &title = document.root();
    std::string text = toUtf8(title.name()) + "\n";
    bool ok = true;
    forEachPreOrder(title, [&](const TreeNode *node) {
        const NoteItem *item = asItem(node);
        if (!item)
            return true;
        text.append(2 * (item->depth() - title.depth()), ' ');
        // The status box as the tree shows it: a check box or the percentage of a bar.
        const ItemAttributes &a = item->attributes();
        if (a.statusType == StatusCheckBox)
            text += item->isCompleted() ? "[x] " : "[ ] ";
        else if (a.statusType == StatusProgressBar)
            text += "[" + std::to_string(a.percentComplete) + "%] ";
        text += toUtf8(item->name());
        text += '\n';
        if (text.size() >= (1u << 20)) {
            ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
            text.clear();
        }
        return ok;
    });
    ok = ok && std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) != 0 || !ok) {
        std::fprintf(stderr, "lumarind: could not write to standard output\n");
        return kExitFailure;
    }
    return 0;
}

} // namespace lumarind::cli
