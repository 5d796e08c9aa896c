// lumarind: the command-line tool over the core library.
#include "cli/commands.h"
#include "cli/commandsupport.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// One subcommand: the word that selects it on the command line and the function that runs it with
// the remaining arguments.
struct Command {
    const char *name;
    int (*run)(lumarind::cli::Arguments &);
};

// One line per subcommand; each lives in its own source file.
// clang-format off
const Command kCommands[] = {
    {"help", lumarind::cli::runHelp},
    {"outline", lumarind::cli::runOutline},
    {"dump", lumarind::cli::runDump},
    {"build", lumarind::cli::runBuild},
    {"convert", lumarind::cli::runConvert},
    {"info", lumarind::cli::runInfo},
    {"note", lumarind::cli::runNote},
    {"convert-notes", lumarind::cli::runConvertNotes},
    {"export", lumarind::cli::runExport},
    {"import", lumarind::cli::runImport},
    {"find", lumarind::cli::runFind},
    {"calendar", lumarind::cli::runCalendar},
    {"links", lumarind::cli::runLinks},
};
// clang-format on

} // namespace

int main(int argc, char **argv)
{
    lumarind::cli::Arguments args(argc, argv);
    // Global options are applied before the subcommand word is read. A rejected option ends the
    // run with the usage exit code.
    if (!args.applyGlobalOptions())
        return lumarind::cli::kExitUsage;
    // With no words left, the help subcommand runs.
    const std::string name = args.next().value_or("help");
    // Names are matched exactly, in table order. The first match runs through runGuarded, and its
    // return value becomes the exit code.
    for (const Command &command : kCommands)
        if (name == command.name)
            return lumarind::cli::runGuarded(command.run, args);
    // An unknown subcommand word is reported and gives the usage exit code.
    lumarind::cli::printError(
        lumarind::cli::clitexts::fillIn(lumarind::cli::clitexts::kUnknownCommand, {name}));
    return lumarind::cli::kExitUsage;
}
