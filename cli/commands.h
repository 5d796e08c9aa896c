#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarind::cli {

/// Exit status of a usage error (BSD sysexits EX_USAGE). Load failures exit with the
/// reader's result (1, 2, 4).
constexpr int kExitUsage = 64;

/// The command line after the program name, consumed from the front.
class Arguments {
public:
    Arguments(int argc, char **argv) : m_args(argv + 1, argv + argc) {}
    /// The arguments after the program name (for tests and callers that build a command line).
    explicit Arguments(std::vector<std::string> args) : m_args(std::move(args)) {}

    /// Handles options valid for every command (--codepage NAME) wherever they stand.
    bool applyGlobalOptions();
    /// The next argument, or nullopt at the end.
    std::optional<std::string> next();
    bool atEnd() const { return m_pos >= m_args.size(); }
    /// All remaining arguments.
    std::vector<std::string> rest();

    /// An option taken out of the arguments not yet consumed.
    struct TakenOption {
        bool present = false;
        bool missingValue = false; ///< the option came last, without its value
        std::string value;         ///< the last value given
    };
    /// Removes every "NAME VALUE" and "NAME=VALUE" from the arguments not yet consumed,
    /// wherever they stand.
    TakenOption takeOption(std::string_view name);

private:
    std::vector<std::string> m_args;
    size_t m_pos = 0;
};

int runHelp(Arguments &args);
int runOutline(Arguments &args);
int runDump(Arguments &args);
int runBuild(Arguments &args);
int runConvert(Arguments &args);
int runInfo(Arguments &args);
int runNote(Arguments &args);
int runConvertNotes(Arguments &args);
int runExport(Arguments &args);
int runImport(Arguments &args);
int runFind(Arguments &args);
int runCalendar(Arguments &args);
int runLinks(Arguments &args);

} // namespace lumarind::cli
