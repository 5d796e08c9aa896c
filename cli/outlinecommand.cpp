#include "cli/commandsupport.h"
#include "cli/textoutput.h"
#include "core/model/treewalk.h"

#include <algorithm>
#include <string>

namespace lumarind::cli {

namespace {
constexpr size_t kMaxIndentLevels = 32;
} // namespace

int runOutline(Arguments &args)
{
    std::optional<CommandLine> line = parseCommandLine(args, "outline", 1, false);
    if (!line)
        return kExitUsage;
    NoteDocument document;
    if (const LoadResult loaded = loadNoteFile(line->operands[0], document); !loaded)
        return loaded.error();

    const ListTitle &title = document.root();
    TextOutput out;
    out << toUtf8(title.name()) << "\n";
    forEachPreOrder(title, [&](const TreeNode *node) {
        const NoteItem *item = asItem(node);
        if (!item)
            return;
        // Indentation stops growing after kMaxIndentLevels levels, as in the JSON form: a
        // chain of 100,000 levels would otherwise print some ten gigabytes of spaces.
        out << std::string(2 * std::min<size_t>(item->depth() - title.depth(), kMaxIndentLevels), ' ');
        // The status box as the tree shows it: a check box or the percentage of a bar.
        const ItemAttributes &a = item->attributes();
        if (a.statusType == StatusCheckBox)
            out << (item->isCompleted() ? "[x] " : "[ ] ");
        else if (a.statusType == StatusProgressBar)
            out << "[" << std::to_string(a.percentComplete) << "%] ";
        out << toUtf8(item->name()) << "\n";
    });
    return out.finish();
}

} // namespace lumarind::cli
