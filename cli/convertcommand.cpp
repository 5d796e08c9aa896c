#include "cli/commandsupport.h"

namespace lumarind::cli {

int runConvert(Arguments &args)
{
    std::optional<CommandLine> line = parseCommandLine(args, "convert", 1, true);
    if (!line)
        return kExitUsage;
    if (!line->output)
        return usageError("convert", "the note file to write is missing (-o OUT.lrx)");
    NoteDocument document;
    if (int result = loadNoteFile(line->operands[0], document))
        return result;
    return writeDocument(document, *line->output) ? 0 : saveFailed();
}

} // namespace lumarind::cli
