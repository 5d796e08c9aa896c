#pragma once

#include "core/tree/commandrules.h"

#include <cstdint>
#include <optional>
#include <span>

namespace lumarind {

/// A program's command number, or a run of numbers, and the tree command it stands for.
/// Each program keeps a table of these; the numbers differ between the programs, the
/// commands and their values do not.
struct CommandNumbers {
    int first;
    int last;
    EditCommand command;
    /// The value of the first number; each later number of a run adds 1.
    uint32_t value = 0;

    static constexpr CommandNumbers one(int id, EditCommand command, uint32_t value = 0)
    {
        return {id, id, command, value};
    }
    static constexpr CommandNumbers run(int first, int last, EditCommand command, uint32_t firstValue = 0)
    {
        return {first, last, command, firstValue};
    }
};

/// The tree command a command number stands for in a program's table, with its value; none
/// for a number the table does not hold (the program's own commands).
std::optional<TreeCommand> treeCommandIn(std::span<const CommandNumbers> table, int id);

} // namespace lumarind
