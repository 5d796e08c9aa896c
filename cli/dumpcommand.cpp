#include "cli/commandsupport.h"
#include "cli/jsonformwriter.h"
#include "core/platform/filesystem.h"

#include <memory>

namespace lumarind::cli {

int runDump(Arguments &args)
{
    PasswordOption password;
    if (!password.take(args, "dump"))
        return kExitUsage;
    std::optional<CommandLine> line = parseCommandLine(args, "dump", 1, true);
    if (!line)
        return kExitUsage;
    const std::string &path = line->operands[0];
    NoteDocument document;
    const LoadResult loaded = loadNoteFile(path, document);
    if (!loaded)
        return loaded.error();
    // The form shows the password itself: a protected file is dumped only with it.
    if (!password.unlock(document.password(), path))
        return kExitFailure;
    // The reader converts older versions on loading; the form still says what the file was.
    const uint32_t version = *loaded;
    // The form carries the password in clear text, so a new file for a protected document
    // is created readable by its owner only (an existing file keeps its permissions).
    std::unique_ptr<OwnerOnlyNewFiles> protect;
    if (document.hasPassword() && line->output)
        protect = std::make_unique<OwnerOnlyNewFiles>();
    const Status<FileError> written = writeOutput(line->output, [&](JsonWriter::Sink sink) {
        JsonWriter out(std::move(sink));
        return writeJsonForm(document, version, out);
    });
    return written ? 0 : saveFailed(written.error());
}

} // namespace lumarind::cli
