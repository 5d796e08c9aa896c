#include "cli/commandsupport.h"

#include "core/platform/filesystem.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace lumarind::cli {

std::string loadFailureMessage(ReadResult result, const std::string &path)
{
    switch (result) {
    case ReadResult::Loaded:
        return {};
    case ReadResult::Failed:
        return "Unable to load file. The file may be corrupted.";
    case ReadResult::UnsupportedVersion:
        return "This file was created either prior to version 5.0 or by a newer version. These file formats "
               "are "
               "not supported.";
    case ReadResult::NotFound:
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

int loadNoteFile(const std::string &path, NoteDocument &document, NoteFileSession &session)
{
    const ReadResult result = session.load(path, document);
    if (result != ReadResult::Loaded) {
        const std::string message = session.inUse() ? inUseMessage(path) : loadFailureMessage(result, path);
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    return static_cast<int>(result);
}

int loadNoteFile(const std::string &path, NoteDocument &document)
{
    NoteFileSession session; // the lock ends with the read
    return loadNoteFile(path, document, session);
}

int loadNoteFile(const std::string &path, DocumentSession &editing, NoteFileSession &session)
{
    editing.beginReplace();
    const int result = loadNoteFile(path, editing.document(), session);
    editing.endReplace();
    return result;
}

int saveNoteFile(NoteFileSession &session, const NoteDocument &document)
{
    switch (session.save(document)) {
    case NoteFileSession::SaveResult::Saved:
        return 0;
    case NoteFileSession::SaveResult::ChangedOnDisk:
        std::fprintf(stderr, "%s\n", changedMessage(document.path()).c_str());
        return kExitFailure;
    case NoteFileSession::SaveResult::Failed:
        break;
    }
    return saveFailed();
}

std::optional<uint32_t> noteFileVersion(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    unsigned char bytes[4];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got < sizeof bytes)
        return std::nullopt;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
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

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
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
    if (!produce([&file](std::string_view chunk) { return file.write(chunk); }))
        return false; // the temporary file is removed when `file` goes
    return file.commit();
}

} // namespace lumarind::cli
