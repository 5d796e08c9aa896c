#include "cli/commandsupport.h"

#include "core/lifecycle/lifecycletexts.h"
#include "core/model/treewalk.h"
#include "core/platform/filesystem.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <new>

namespace lumarind::cli {

std::string loadFailureMessage(ReadError error, const std::string &path)
{
    switch (error) {
    case ReadError::Failed:
        return std::string(lifecycletexts::kLoadFailed);
    case ReadError::UnsupportedVersion:
        return std::string(lifecycletexts::kUnsupported);
    case ReadError::NotFound:
        return clitexts::fillIn(lifecycletexts::kMissing, {path});
    }
    return {};
}

std::string inUseMessage(const std::string &path)
{
    return clitexts::fillIn(clitexts::kFileInUse, {path});
}

std::string changedMessage(const std::string &path)
{
    return clitexts::fillIn(clitexts::kFileChanged, {path});
}

LoadResult loadNoteFile(const std::string &path, NoteDocument &document, NoteFileSession &session)
{
    const ReadResult result = session.load(path, document);
    if (!result) {
        printMessage(session.inUse() ? inUseMessage(path) : loadFailureMessage(result.error(), path));
        return Failure(static_cast<int>(result.error()));
    }
    return *result;
}

LoadResult loadNoteFile(const std::string &path, NoteDocument &document)
{
    NoteFileSession session; // the lock ends with the read
    return loadNoteFile(path, document, session);
}

LoadResult loadNoteFile(const std::string &path, DocumentSession &editing, NoteFileSession &session)
{
    editing.beginReplace();
    LoadResult result = loadNoteFile(path, editing.document(), session);
    editing.endReplace();
    return result;
}

int saveNoteFile(NoteFileSession &session, const NoteDocument &document)
{
    const Status<NoteFileSession::SaveError> saved = session.save(document);
    if (saved)
        return 0;
    if (saved.error() == NoteFileSession::SaveError::ChangedOnDisk) {
        printMessage(changedMessage(document.path()));
        return kExitFailure;
    }
    return saveFailed();
}

std::optional<size_t> parseItemId(const std::string &text)
{
    size_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

int runGuarded(int (*command)(Arguments &), Arguments &args)
{
    try {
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
    std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(message.size()),
                 message.data());
}

void printMessage(std::string_view message)
{
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
}

int usageError(std::string_view command, std::string_view message)
{
    printError(message);
    const std::string_view usage = usageLine(command);
    if (!usage.empty()) {
        const std::string_view prefix = clitexts::kUsagePrefix;
        std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(usage.size()),
                     usage.data());
    }
    return kExitUsage;
}

int saveFailed()
{
    printMessage(lifecycletexts::kDesktopSaveFailed);
    return kExitFailure;
}

std::optional<CommandLine> parseCommandLine(Arguments &args, std::string_view command, size_t operandCount,
                                            bool takesOutput)
{
    CommandLine line;
    while (std::optional<std::string> arg = args.next()) {
        if (takesOutput && (*arg == "-o" || *arg == "--output")) {
            std::optional<std::string> value = args.next();
            if (!value || value->empty()) {
                usageError(command, clitexts::fillIn(clitexts::kNeedsFileName, {*arg}));
                return std::nullopt;
            }
            if (line.output) {
                usageError(command, clitexts::kOneOutputOnly);
                return std::nullopt;
            }
            line.output = std::move(value);
        } else if (arg->size() > 1 && (*arg)[0] == '-') {
            usageError(command, clitexts::fillIn(clitexts::kUnknownOption, {*arg}));
            return std::nullopt;
        } else {
            line.operands.push_back(std::move(*arg));
        }
    }
    if (line.operands.size() != operandCount) {
        usageError(command, line.operands.size() < operandCount ? clitexts::kMissingFileName
                                                                : clitexts::kTooManyArguments);
        return std::nullopt;
    }
    return line;
}

bool writeOutput(const std::optional<std::string> &path, const std::function<bool(JsonWriter::Sink)> &produce)
{
    if (!path) {
        const bool ok = produce([](std::string_view chunk) {
            return std::fwrite(chunk.data(), 1, chunk.size(), stdout) == chunk.size();
        });
        return std::fflush(stdout) == 0 && ok;
    }
    SaveFile file(*path);
    if (!file.open())
        return false;
    if (!produce([&file](std::string_view chunk) { return file.write(chunk).ok(); }))
        return false; // the temporary file is removed when `file` goes
    return file.commit().ok();
}

} // namespace lumarind::cli
