/*
 * Shared helpers for the command-line commands: loading and saving note files through a
 * NoteFileSession with the program's failure messages, taking and checking the password, parsing
 * item ids and bounded numbers, splitting arguments by option rules, and writing produced output
 * to a file or standard output. A command usually takes its options first (PasswordOption::take,
 * then parseCommandLine or splitArguments, both consuming Arguments from the front), then loads,
 * unlocks with the file's password, and saves or writes. Each failure path prints its own message
 * to stderr, so callers only return the status these helpers give. runGuarded wraps a whole
 * command so that an exception becomes a message and kExitFailure.
 */
#include "cli/commandsupport.h"

#include "core/lifecycle/lifecycletexts.h"
#include "core/model/treewalk.h"
#include "core/platform/filesystem.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <new>
#include <termios.h>
#include <unistd.h>

namespace lumarind::cli {

std::string loadFailureMessage(ReadError error, const std::string &path)
{
    return clitexts::fillIn(lifecycletexts::describe(error), {path});
}

std::string inUseMessage(const std::string &path)
{
    return clitexts::fillIn(lifecycletexts::kFileInUse, {path});
}

std::string changedMessage(const std::string &path)
{
    return clitexts::fillIn(clitexts::kFileChanged, {path});
}

LoadResult loadNoteFile(const std::string &path, NoteDocument &document, NoteFileSession &session)
{
    const ReadResult result = session.load(path, document);
    if (!result) {
        // A file held by another process for the whole wait gets the in-use wording instead of the
        // read error's own message.
        printMessage(session.inUse() ? inUseMessage(path) : loadFailureMessage(result.error(), path));
        // The exit status is the read error's own number, the load result that commands.h gives as
        // the exit status of a failed load.
        return Failure(static_cast<int>(result.error()));
    }
    return *result;
}

LoadResult loadNoteFile(const std::string &path, NoteDocument &document)
{
    NoteFileSession session(FileLock::Shared); // the lock ends with the read
    return loadNoteFile(path, document, session);
}

LoadResult loadNoteFile(const std::string &path, DocumentSession &editing, NoteFileSession &session)
{
    // endReplace is called whether the load succeeded or not, so every beginReplace is matched.
    editing.beginReplace();
    LoadResult result = loadNoteFile(path, editing.document(), session);
    editing.endReplace();
    return result;
}

int saveNoteFile(NoteFileSession &session, const NoteDocument &document)
{
    const Status<FileError> saved = session.save(document);
    if (saved)
        return 0;
    // The message names the path the document itself carries, not a path passed in.
    printMessage(saveFailureMessage(saved.error(), document.path()));
    return kExitFailure;
}

bool PasswordOption::take(Arguments &args, std::string_view command)
{
    // The option is removed wherever it stands, so it has to be taken before splitArguments, which
    // would otherwise report it as an unknown option.
    const Arguments::TakenOption taken = args.takeOption("--password");
    if (taken.missingValue) {
        usageError(command, clitexts::kPasswordNeedsValue);
        return false;
    }
    // A repeated --password keeps only the last value, as takeOption reports it.
    m_given = taken.present;
    m_value = taken.value;
    return true;
}

namespace {

// One line of standard input without its line end ("\n" or "\r\n"); nullopt when nothing
// could be read.
std::optional<std::string> readLine()
{
    std::string line;
    for (;;) {
        char c = 0;
        // One byte per read call, straight from the descriptor, so nothing after the line end is
        // taken from standard input.
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        // A signal interrupting the read retries it instead of ending the line.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        // End of input after some characters ends the line; end of input before any character
        // gives nullopt, while a bare line end gives an empty string.
        if (got == 0) {
            if (line.empty())
                return std::nullopt; // nothing given at all
            break;
        }
        if (c == '\n')
            break;
        line.push_back(c);
    }
    // For input "pw" followed by CR LF the loop stops at LF holding "pw" and CR; this drops the CR
    // and gives "pw".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Asks for the password on the terminal without showing what is typed.
std::optional<std::string> promptOnTerminal(const std::string &path)
{
    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    termios saved{};
    // tcgetattr fails when standard input is not a terminal; echo is then left as it is and the
    // prompt still shows.
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios hidden = saved;
        // Clearing ECHO hides the typed characters; ECHONL still echoes the line end, so the
        // cursor leaves the prompt line after Enter.
        hidden.c_lflag &= ~tcflag_t(ECHO);
        hidden.c_lflag |= ECHONL;
        // TCSAFLUSH also discards input typed before the change, so earlier keystrokes are not
        // read as part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    const std::string prompt = clitexts::fillIn(clitexts::kPasswordPrompt, {path});
    // The prompt goes to stderr, keeping standard output for the command's own output.
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);
    std::optional<std::string> line = readLine();
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return line;
}

} // namespace

std::optional<Text> PasswordOption::obtain(const std::string &path)
{
    // A literal value is used as given; "-" alone means the first line of standard input.
    if (m_given && m_value != "-")
        return fromUtf8(m_value);
    // What was read is kept, so a second call reads or prompts no more.
    if (m_read)
        return m_read;
    std::optional<std::string> line;
    // Without the option and without a terminal, nothing is read and nullopt leads unlock to print
    // that a password is needed.
    if (m_given)
        line = readLine(); // "--password -"
    else if (isatty(STDIN_FILENO))
        line = promptOnTerminal(path);
    else
        return std::nullopt;
    // A failed read leaves m_read empty, so a later call tries again.
    if (line)
        m_read = fromUtf8(*line);
    return m_read;
}

bool PasswordOption::unlock(const Text &filePassword, const std::string &path)
{
    // A file without a password unlocks without prompting or reading standard input.
    if (filePassword.empty())
        return true;
    const std::optional<Text> password = obtain(path);
    if (!password) {
        printMessage(clitexts::fillIn(clitexts::kPasswordNeeded, {path}));
        return false;
    }
    // Compared exactly, as the programs compare it.
    if (*password != filePassword) {
        printMessage(clitexts::fillIn(clitexts::kPasswordWrong, {path}));
        return false;
    }
    return true;
}

std::optional<size_t> parseItemId(const std::string &text)
{
    size_t value = 0;
    // from_chars takes no sign or leading space and must use all of the text; zero is refused:
    // "12" gives 12, while "0", "12a", "" and an overflowing number give nullopt.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

int runGuarded(int (*command)(Arguments &), Arguments &args)
{
    try {
        // bad_alloc is caught before std::exception, from which it derives; in the other order the
        // out-of-memory message would never be chosen.
        return command(args);
    } catch (const std::bad_alloc &) {
        printError(clitexts::kOutOfMemory);
    } catch (const std::exception &error) {
        printError(clitexts::fillIn(clitexts::kCommandStopped, {error.what()}));
    } catch (...) {
        printError(clitexts::kUnexpectedFault);
    }
    return kExitFailure;
}

void printError(std::string_view message)
{
    const std::string_view prefix = clitexts::kMessagePrefix;
    // The %.*s form prints string_views, which need not end in a null character.
    std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(message.size()),
                 message.data());
}

void printMessage(std::string_view message)
{
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
}

int usageError(std::string_view command, std::string_view message)
{
    const std::string_view usage = usageLine(command);
    // A command without an entry in the help table gets the message alone, without a usage line.
    if (usage.empty()) {
        printError(message);
        return kExitUsage;
    }
    return usageErrorWith(usage, message);
}

int usageErrorWith(std::string_view synopsis, std::string_view message)
{
    printError(message);
    const std::string_view prefix = clitexts::kUsagePrefix;
    std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(synopsis.size()),
                 synopsis.data());
    return kExitUsage;
}

std::string saveFailureMessage(const FileError &error, const std::string &path)
{
    // Only Locked and Changed have their own wording; any other error uses the generic save
    // message with the system's error code.
    if (error == FileError::Locked)
        return inUseMessage(path);
    if (error == FileError::Changed)
        return changedMessage(path);
    return withReason(lifecycletexts::kDesktopSaveFailed, error.code);
}

int saveFailed(const FileError &error)
{
    printMessage(saveFailureMessage(error, std::string()));
    return kExitFailure;
}

std::optional<uint32_t> parseNumber(const std::string &text, uint32_t min, uint32_t max)
{
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both bounds are inclusive: with min 0 and max 6, "6" is taken and "7" refused.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

OptionRule flagOption(std::string_view name, bool &set)
{
    // The fields follow OptionRule's order: name, empty alias, takesValue false, then take.
    return {name,
            {},
            false,
            [&set](const std::string &, std::optional<std::string>) -> std::optional<std::string> {
                // The lambda holds a reference to set, so that bool has to outlive every use of
                // the rule.
                set = true;
                return std::nullopt;
            }};
}

OptionRule valueOption(std::string_view name, std::optional<std::string> &into)
{
    return {
        name,
        {},
        true,
        [&into](const std::string &spelling, std::optional<std::string> value) -> std::optional<std::string> {
            // A value that is empty and a command line ending right after the name both give the
            // needs-value message.
            if (!value || value->empty())
                return clitexts::fillIn(clitexts::kNeedsValue, {spelling});
            into = std::move(value);
            return std::nullopt;
        }};
}

OptionRule numberOption(std::string_view name, uint32_t min, uint32_t max, std::optional<uint32_t> &into)
{
    return {name,
            {},
            true,
            [&into, min, max](const std::string &spelling,
                              std::optional<std::string> value) -> std::optional<std::string> {
                if (!value)
                    return clitexts::fillIn(clitexts::kNeedsValue, {spelling});
                // A value that is malformed or out of range leaves into empty and gives the range
                // message, for example "takes a number from 0 to 6".
                into = parseNumber(*value, min, max);
                if (!into)
                    return clitexts::fillIn(clitexts::kNumberRange,
                                            {spelling, std::to_string(min), std::to_string(max)});
                return std::nullopt;
            }};
}

Result<std::vector<std::string>, std::string> splitArguments(Arguments &args,
                                                             std::span<const OptionRule> rules,
                                                             size_t maxOperands, UnknownOptionWording unknown)
{
    std::vector<std::string> operands;
    // Options and operands may come in any order; each argument is compared with both spellings of
    // every rule.
    while (std::optional<std::string> arg = args.next()) {
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const OptionRule &r) {
            return *arg == r.name || (!r.alias.empty() && *arg == r.alias);
        });
        if (rule != rules.end()) {
            // A value-taking option consumes the next argument whatever it is, even one starting
            // with '-'; at the end of the line the rule gets nullopt and chooses the message.
            std::optional<std::string> value = rule->takesValue ? args.next() : std::nullopt;
            if (std::optional<std::string> refused = rule->take(*arg, std::move(value)))
                return Failure(std::move(*refused));
        } else if (arg->size() > 1 && (*arg)[0] == '-') {
            // Any argument longer than one character that starts with '-' is unknown here; "-"
            // alone falls through to the operands.
            return Failure(clitexts::fillIn(unknown.pattern, {*arg, unknown.subject}));
        } else if (operands.size() == maxOperands) {
            // The limit is checked before adding, so with maxOperands 1 the second operand is the
            // fault.
            return Failure(std::string(clitexts::kTooManyArguments));
        } else {
            operands.push_back(std::move(*arg));
        }
    }
    return operands;
}

std::optional<std::string> OutputOption::take(const std::string &spelling, std::optional<std::string> value)
{
    if (!value || value->empty())
        return clitexts::fillIn(clitexts::kNeedsFileName, {spelling});
    // A second -o is refused even when it names the same file.
    if (path)
        return std::string(clitexts::kOneOutputOnly);
    path = std::move(value);
    return std::nullopt;
}

std::optional<CommandLine> parseCommandLine(Arguments &args, std::string_view command, size_t operandCount,
                                            bool takesOutput)
{
    CommandLine line;
    OutputOption output;
    // The rule is built even for a command without output; first(0) then passes no rules, so -o
    // becomes an unknown option.
    const OptionRule rules[] = {output.rule()};
    Result<std::vector<std::string>, std::string> operands =
        splitArguments(args, std::span(rules).first(takesOutput ? 1 : 0));
    if (!operands) {
        usageError(command, operands.error());
        return std::nullopt;
    }
    line.operands = std::move(*operands);
    line.output = std::move(output.path);
    // The count must match exactly: with operandCount 1, no operand gives the missing-file message
    // and two give the too-many message.
    if (line.operands.size() != operandCount) {
        usageError(command, line.operands.size() < operandCount ? clitexts::kMissingFileName
                                                                : clitexts::kTooManyArguments);
        return std::nullopt;
    }
    return line;
}

Status<FileError> writeOutput(const std::optional<std::string> &path,
                              const std::function<bool(JsonWriter::Sink)> &produce)
{
    if (!path) {
        int code = 0;
        // The first errno of a short write is kept in code; a later failure does not replace it.
        const bool ok = produce([&code](std::string_view chunk) {
            const bool all = std::fwrite(chunk.data(), 1, chunk.size(), stdout) == chunk.size();
            if (!all && code == 0)
                code = errno;
            return all;
        });
        // A flush error counts only when no write error came before it.
        if (std::fflush(stdout) != 0 && code == 0)
            code = errno;
        // The producer stopping and a recorded errno both fail the write; when the producer
        // stopped without a write error, fromErrno gets 0.
        if (!ok || code != 0)
            return Failure(FileError::fromErrno(code));
        return {};
    }
    // A file is written through SaveFile and replaced only by commit, so a failed producer leaves
    // no partial output under the path.
    SaveFile file(*path);
    if (Status<FileError> opened = file.open(); !opened)
        return opened;
    std::optional<FileError> failed;
    if (!produce([&](std::string_view chunk) {
            Status<FileError> written = file.write(chunk);
            // Only the first write error is kept for the result.
            if (!written && !failed)
                failed = written.error();
            return written.ok();
        }))
        return Failure(failed.value_or(FileError::Failed)); // the temporary file is removed when `file` goes
    if (Result<FileStamp, FileError> committed = file.commit(); !committed)
        return Failure(committed.error());
    return {};
}

} // namespace lumarind::cli
