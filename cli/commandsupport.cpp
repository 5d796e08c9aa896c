#include "cli/commandsupport.h"

#include "core/lifecycle/lifecycletexts.h"
#include "core/platform/filesystem.h"

#include <cerrno>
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
    NoteFileSession session(FileLock::Shared); // the lock ends with the read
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
    const Status<FileError> saved = session.save(document);
    if (saved)
        return 0;
    printMessage(saveFailureMessage(saved.error(), document.path()));
    return kExitFailure;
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

std::string saveFailureMessage(const FileError &error, const std::string &path)
{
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

Status<FileError> writeOutput(const std::optional<std::string> &path,
                              const std::function<bool(JsonWriter::Sink)> &produce)
{
    if (!path) {
        int code = 0;
        const bool ok = produce([&code](std::string_view chunk) {
            const bool all = std::fwrite(chunk.data(), 1, chunk.size(), stdout) == chunk.size();
            if (!all && code == 0)
                code = errno;
            return all;
        });
        if (std::fflush(stdout) != 0 && code == 0)
            code = errno;
        if (!ok || code != 0)
            return Failure(FileError::fromErrno(code));
        return {};
    }
    SaveFile file(*path);
    if (Status<FileError> opened = file.open(); !opened)
        return opened;
    std::optional<FileError> failed;
    if (!produce([&](std::string_view chunk) {
            Status<FileError> written = file.write(chunk);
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
