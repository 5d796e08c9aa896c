#pragma once

#include "cli/clitexts.h"
#include "cli/commands.h"
#include "cli/jsonwriter.h"
#include "core/notefile/notefile.h"
#include "core/notefile/notefilesession.h"
#include "core/session/documentsession.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumarind::cli {

constexpr int kExitFailure = 1;

/// The program's message for a failed read ("%s" is the path).
std::string loadFailureMessage(ReadError error, const std::string &path);
/// The message for a note file that another Lumarind process kept locked for the whole wait.
std::string inUseMessage(const std::string &path);
/// The message for a note file that another program changed between reading and saving.
std::string changedMessage(const std::string &path);

/// The version of the note file read, or the exit status of a failed read (the load result
/// number).
using LoadResult = Result<uint32_t, int>;

/// Reads a note file (waiting a moment while another Lumarind process works on it); on
/// failure prints the program's message to stderr.
LoadResult loadNoteFile(const std::string &path, NoteDocument &document);
/// As loadNoteFile, for a command that writes the file back: the session keeps it locked
/// until saveNoteFile (or the session's end).
LoadResult loadNoteFile(const std::string &path, NoteDocument &document, NoteFileSession &session);
/// As above, into an editing session, through which the command then makes its changes.
LoadResult loadNoteFile(const std::string &path, DocumentSession &editing, NoteFileSession &session);
/// Saves the document over the file the session read; prints the message of a failure.
/// Returns 0 or kExitFailure.
int saveNoteFile(NoteFileSession &session, const NoteDocument &document);

/// An item id as given on the command line: a positive decimal number; nullopt otherwise.
std::optional<size_t> parseItemId(const std::string &text);
/// The password that unlocks protected note files for a command that changes them or writes
/// out their password: "--password PW", "--password -" (the first line of standard input,
/// taken without its line end, so that the password stays out of the process list), or,
/// without the option, typed at a prompt when standard input is a terminal. The password is
/// a lock, not encryption: it only keeps the file from being changed or dumped without it.
class PasswordOption {
public:
    /// Takes "--password VALUE" out of the arguments; false, after the usage message of the
    /// command, when the value is missing.
    [[nodiscard]] bool take(Arguments &args, std::string_view command);
    /// True when the file at path has no password or the password given matches it;
    /// otherwise prints why (naming the file and the option) and returns false.
    [[nodiscard]] bool unlock(const Text &filePassword, const std::string &path);

private:
    std::optional<Text> obtain(const std::string &path);
    bool m_given = false;
    std::string m_value;
    std::optional<Text> m_read; // what standard input gave, read once
};

/// Runs a command. An exception (running out of memory above all) ends the command with a
/// message and kExitFailure instead of ending the process.
int runGuarded(int (*command)(Arguments &), Arguments &args);

/// The synopsis of a command from the help table ("dump FILE.lrx [-o OUT.json]"); empty for
/// an unknown command.
std::string_view usageLine(std::string_view command);
/// Prints "lumarind: <message>" and a line end to stderr.
void printError(std::string_view message);
/// Prints a message as it stands and a line end to stderr (the programs' own wording).
void printMessage(std::string_view message);
/// Prints "lumarind: <message>" and the command's usage line to stderr; returns kExitUsage.
int usageError(std::string_view command, std::string_view message);
/// As usageError, with the given synopsis (a command's longer form) as the usage line.
int usageErrorWith(std::string_view synopsis, std::string_view message);
/// Prints the save failure message to stderr, followed by the operating system's reason;
/// returns kExitFailure.
int saveFailed(const FileError &error);
/// The message of a failed save of path: the in-use message for a file another Lumarind
/// process held, the changed message for one another program changed, otherwise the save
/// failure message followed by the operating system's reason.
std::string saveFailureMessage(const FileError &error, const std::string &path);

/// An option a command takes: its spellings, whether a value follows it, and what taking it
/// does.
struct OptionRule {
    std::string_view name;
    std::string_view alias; ///< another spelling ("-o" beside "--output"), or empty
    bool takesValue = false;
    /// Takes the option as spelt on the command line, with its value (nullopt for a flag, and
    /// when the command line ends where the value should stand); returns the usage message
    /// when the option is refused.
    std::function<std::optional<std::string>(const std::string &spelling, std::optional<std::string> value)>
        take;
};
/// A flag: taking it makes set true.
OptionRule flagOption(std::string_view name, bool &set);
/// An option whose value is a text that is not empty ("NAME needs a value" otherwise).
OptionRule valueOption(std::string_view name, std::optional<std::string> &into);
/// An option whose value is a whole number from min to max ("NAME needs a value", "NAME
/// takes a number from MIN to MAX" otherwise).
OptionRule numberOption(std::string_view name, uint32_t min, uint32_t max, std::optional<uint32_t> &into);
/// A whole decimal number from min to max, all of text; nullopt otherwise.
std::optional<uint32_t> parseNumber(const std::string &text, uint32_t min, uint32_t max);

/// How a command words an option that no rule knows: the pattern's first "%s" is the option,
/// its second (if any) is subject ("unknown option '%s' for import %s", "markdown").
struct UnknownOptionWording {
    std::string_view pattern = clitexts::kUnknownOption;
    std::string_view subject;
};
/// Goes through the remaining arguments in order: options by their rules, every other
/// argument (and "-" alone) an operand. Stops at the first fault with its usage message: an
/// option its rule refuses, an unknown option, or an operand beyond maxOperands.
Result<std::vector<std::string>, std::string> splitArguments(Arguments &args,
                                                             std::span<const OptionRule> rules,
                                                             size_t maxOperands = SIZE_MAX,
                                                             UnknownOptionWording unknown = {});

/// "-o FILE" or "--output FILE", given once, with a file name.
struct OutputOption {
    std::optional<std::string> path;
    std::optional<std::string> take(const std::string &spelling, std::optional<std::string> value);
    OptionRule rule()
    {
        return {"-o", "--output", true,
                [this](const std::string &spelling, std::optional<std::string> value) {
                    return take(spelling, std::move(value));
                }};
    }
};

/// A command's arguments: the operands and the value of "-o FILE" when the command takes one.
struct CommandLine {
    std::vector<std::string> operands;
    std::optional<std::string> output;
};
/// Splits the remaining arguments. An unknown option, a missing value or a wrong number of
/// operands is a usage error: the message is printed and nullopt returned.
std::optional<CommandLine> parseCommandLine(Arguments &args, std::string_view command, size_t operandCount,
                                            bool takesOutput);

/// Writes text produced in chunks to a file (safely replaced) or, without a path, to
/// standard output; why it failed when anything could not be written.
Status<FileError> writeOutput(const std::optional<std::string> &path,
                              const std::function<bool(JsonWriter::Sink)> &produce);

} // namespace lumarind::cli
