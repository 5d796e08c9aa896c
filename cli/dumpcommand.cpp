#include "cli/commandsupport.h"
#include "cli/jsonform.h"

#include <sys/stat.h>

namespace lumarind::cli {

int runDump(Arguments &args)
{
    std::optional<CommandLine> line = parseCommandLine(args, "dump", 1, true);
    if (!line)
        return kExitUsage;
    const std::string &path = line->operands[0];
    NoteDocument document;
    if (int result = loadNoteFile(path, document))
        return result;
    // The reader converts older versions on loading; the form still says what the file was.
    const uint32_t version = noteFileVersion(path).value_or(0);
    // The form carries the password in clear text, so a new file for a protected document
    // is created readable by its owner only (an existing file keeps its permissions).
    const bool protect = document.hasPassword() && line->output;
    const mode_t previousMask = protect ? ::umask(077) : 0;
    const bool written = writeOutput(line->output, [&](JsonWriter::Sink sink) {
        JsonWriter out(std::move(sink));
        return writeJsonForm(document, version, out);
    });
    if (protect)
        ::umask(previousMask);
    return written ? 0 : saveFailed();
}

} // namespace lumarind::cli
