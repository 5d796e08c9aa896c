/*
 * Looks up a command number in a program's table of numbered runs.
 */
#include "core/tree/commandnumbers.h"

namespace lumarind {

std::optional<TreeCommand> treeCommandIn(std::span<const CommandNumbers> table, int id)
{
    for (const CommandNumbers &entry : table)
        if (id >= entry.first && id <= entry.last)
            return TreeCommand{entry.command, entry.value + uint32_t(id - entry.first)};
    return std::nullopt;
}

} // namespace lumarind
