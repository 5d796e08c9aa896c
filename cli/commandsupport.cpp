#include "cli/commandsupport.h"

#include "core/platform/filesystem.h"

#include <cstdio>
#include <exception>
#include <new>

namespace lumarind::cli {

std::string loadFailureMessage(ReadError error, const std::string &path)
{
    switch (error) {
    case ReadError::Failed:
        return "Unable to load file. The file may be corrupted.";
    case ReadError::UnsupportedVersion:
        return "This file was created either prior to version 5.0 or by a newer version. These file formats "
               "are "
               "not supported.";
    case ReadError::NotFound:
        return "File '" + path + "' does not exist.";
    }
    return {};
}

std::string inUseMessage(const std::string &path)
{
    return "The file '" + path + "' is in use by another program. Please try again when it is closed.";
}

std::string changedMessage(const std::string &path)
{
    return "The file '" + path +
           "' was changed by another program while this command ran. Nothing was saved; please run the "
           "command again.";
}

LoadResult loadNoteFile(const std::string &path, NoteDocument &document, NoteFileSession &session)
{
    const ReadResult result = session.load(path, document);
    if (!result) {
        const std::string message =
            session.inUse() ? inUseMessage(path) : loadFailureMessage(result.error(), path);
        std::fprintf(stderr, "%s\n", message.c_str());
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
        std::fprintf(stderr, "%s\n", changedMessage(document.path()).c_str());
        return kExitFailure;
    }
    return saveFailed();
}

int runGuarded(int (*command)(Arguments &), Arguments &args)
{
    try {
        return command(args);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "lumarind: out of memory; the command was stopped\n");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "lumarind: the command stopped: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "lumarind: the command stopped on an unexpected fault\n");
    }
    return kExitFailure;
}

int usageError(std::string_view command, std::string_view message)
{
    std::fprintf(stderr, "lumarind: %.*s\n", int(message.size()), message.data());
    const std::string_view usage = usageLine(command);
    if (!usage.empty())
        std::fprintf(stderr, "Usage: lumarind %.*s\n", int(usage.size()), usage.data());
    return kExitUsage;
}

int saveFailed()
{
    std::fprintf(stderr, "%.*s\n", int(kSaveFailedMessage.size()), kSaveFailedMessage.data());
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
                usageError(command, *arg + " needs a file name");
                return std::nullopt;
            }
            if (line.output) {
                usageError(command, "only one output file can be given");
                return std::nullopt;
            }
            line.output = std::move(value);
        } else if (arg->size() > 1 && (*arg)[0] == '-') {
            usageError(command, "unknown option '" + *arg + "'");
            return std::nullopt;
        } else {
            line.operands.push_back(std::move(*arg));
        }
    }
    if (line.operands.size() != operandCount) {
        usageError(command, line.operands.size() < operandCount ? "missing file name" : "too many arguments");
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
