#include "cli/commandsupport.h"

namespace lumarind::cli {

int runConvert(Arguments &args)
{
    std::optional<CommandLine> line = parseCommandLine(args, "convert", 1, true);
    if (!line)
        return kExitUsage;
    if (!line->output)
        return usageError("convert", clitexts::kNoteFileToWriteMissing);
    NoteDocument document;
    // Converting a file in place is a change of that file: it stays locked until saved.
    // Converting into another file only reads it.
    const bool inPlace = sameFile(line->operands[0], *line->output);
    NoteFileSession session(inPlace ? FileLock::Exclusive : FileLock::Shared);
    if (const LoadResult loaded = loadNoteFile(line->operands[0], document, session); !loaded)
        return loaded.error();
    if (inPlace)
        return saveNoteFile(session, document);
    session.end();
    const WriteResult written = writeDocument(document, *line->output);
    return written ? 0 : saveFailed(written.error());
}

} // namespace lumarind::cli
