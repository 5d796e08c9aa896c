#include "cli/commandsupport.h"

#include <cstdio>

namespace lumarind::cli {

namespace {

struct CommandHelp {
    std::string_view name;
    std::string_view synopsis; ///< the arguments after "lumarind"
    std::string_view summary;
};

// One line per subcommand, in the order the help lists them.
constexpr CommandHelp kHelp[] = {
    {"help", "help", "show this text"},
    {"outline", "outline FILE.lrx", "print the list title and the items, two spaces per level"},
    {"dump", "dump FILE.lrx [-o OUT.json]",
     "write the JSON form of a note file (standard output without -o)"},
    {"build", "build IN.json -o OUT.lrx",
     "write a note file (version 501) from a JSON form ('-' reads stdin)"},
    {"convert", "convert FILE.lrx -o OUT.lrx", "read any supported version (410, 500, 501), write 501"},
    {"info", "info FILE.lrx", "show version, note kind, item count, password yes/no, view settings"},
    {"export", "export KIND FILE.lrx -o OUT [OPTIONS]",
     "KIND view, links or notes (text), xml, or items (a new note file); 'export help' lists the options"},
    {"import", "import KIND FILE [OPTIONS]",
     "KIND text (a new note file from an outline) or lrx (merge a note file); 'import help' lists the "
     "options"},
    {"note", "note export|import FILE.lrx ID ...",
     "export one item's note (-o OUT.rtf|OUT.txt [--unicode]) or import it from IN.rtf|IN.txt (saves "
     "FILE.lrx)"},
    {"convert-notes", "convert-notes FILE.lrx --to plain|rich",
     "convert every note of the file to plain or rich text and save it"},
    {"find", "find FILE.lrx [CRITERIA]",
     "list matching items (id, tab, name) in tree order under the file's filters; CRITERIA: --name T, "
     "--priority N, --category C, --before|--on|--after YYYY-MM-DD, --phrase T, --completed yes|no, "
     "--colour N, --ignore-case"},
};

} // namespace

std::string_view usageLine(std::string_view command)
{
    for (const CommandHelp &help : kHelp)
        if (help.name == command)
            return help.synopsis;
    return {};
}

int runHelp(Arguments &args)
{
    if (!args.atEnd())
        return usageError("help", "too many arguments");
    size_t width = 0;
    for (const CommandHelp &help : kHelp)
        width = std::max(width, help.synopsis.size());
    std::printf("Usage: lumarind [--codepage NAME] COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const CommandHelp &help : kHelp)
        std::printf("  %-*.*s  %.*s\n", int(width), int(help.synopsis.size()), help.synopsis.data(),
                    int(help.summary.size()), help.summary.data());
    std::printf("\nOptions:\n"
                "  --codepage NAME  the code page that stands in for the Windows ANSI code page\n"
                "                   (e.g. windows-1252, windows-1251, Shift_JIS); default: the\n"
                "                   LUMARIND_CODEPAGE environment variable, else from the locale\n"
                "\nExit status: 0 done; 1 the file is damaged or could not be read or written;\n"
                "2 unsupported note file version; 4 the file does not exist; 64 usage error.\n");
    return std::fflush(stdout) == 0 ? 0 : kExitFailure;
}

} // namespace lumarind::cli
