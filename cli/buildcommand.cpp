#include "cli/commandsupport.h"
#include "cli/jsonform.h"
#include "core/platform/filesystem.h"

#include <cstdio>

namespace lumarind::cli {

int runBuild(Arguments &args)
{
    std::optional<CommandLine> line = parseCommandLine(args, "build", 1, true);
    if (!line)
        return kExitUsage;
    if (!line->output)
        return usageError("build", clitexts::kNoteFileToWriteMissing);
    const std::string &input = line->operands[0];

    std::optional<JsonFormInput> json;
    if (input == "-") {
        InputStream in = InputStream::standardInput();
        json = readJsonFormInput(in);
    } else {
        Result<InputStream, FileError> in = InputStream::open(input);
        if (!in && in.error() == FileError::NotFound) {
            printMessage(loadFailureMessage(ReadError::NotFound, input));
            return static_cast<int>(ReadError::NotFound);
        }
        if (in)
            json = readJsonFormInput(*in);
    }
    if (!json) {
        printMessage(loadFailureMessage(ReadError::Failed, input));
        return kExitFailure;
    }
    if (json->tooLarge) {
        printError(
            clitexts::fillIn(clitexts::kJsonTooLong, {input, std::to_string(kMaxJsonFormBytes >> 20)}));
        return kExitFailure;
    }

    NoteDocument document;
    auto built = readJsonForm(json->text, document);
    if (!built) {
        // Nothing is written: the whole text is checked before the note file is touched.
        printError(clitexts::fillIn(clitexts::kJsonError, {input, built.error().message}));
        return kExitFailure;
    }
    const WriteResult written = writeDocument(document, *line->output);
    return written ? 0 : saveFailed(written.error());
}

} // namespace lumarind::cli
