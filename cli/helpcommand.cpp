/*
 * Prints the command table from kCommandHelp with the synopses padded to one column. It also looks
 * up a single command's synopsis by name.
 */
#include "cli/commandsupport.h"

#include <cstdio>

namespace lumarind::cli {

using clitexts::kCommandHelp;

std::string_view usageLine(std::string_view command)
{
    // Searches by exact name and returns an empty view for an unknown command.
    for (const clitexts::CommandHelp &help : kCommandHelp)
        if (help.name == command)
            return help.synopsis;
    return {};
}

int runHelp(Arguments &args)
{
    if (!args.atEnd())
        return usageError("help", clitexts::kTooManyArguments);
    // The widest synopsis sets the column width. For example, synopses of 10 and 14 characters are
    // both padded to 14.
    size_t width = 0;
    for (const clitexts::CommandHelp &help : kCommandHelp)
        width = std::max(width, help.synopsis.size());
    std::printf("%.*s", int(clitexts::kHelpHeading.size()), clitexts::kHelpHeading.data());
    for (const clitexts::CommandHelp &help : kCommandHelp)
        std::printf("  %-*.*s  %.*s\n", int(width), int(help.synopsis.size()), help.synopsis.data(),
                    int(help.summary.size()), help.summary.data());
    std::printf("%.*s", int(clitexts::kHelpOptions.size()), clitexts::kHelpOptions.data());
    return std::fflush(stdout) == 0 ? 0 : kExitFailure;
}

} // namespace lumarind::cli
