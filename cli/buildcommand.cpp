#include "cli/commandsupport.h"
#include "cli/jsonformreader.h"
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

    // The text is read a window at a time as the document is built from it, so the whole
    // text is checked before the note file is touched, in little more memory than the
    // document takes.
    NoteDocument document;
    Status<JsonFormError> built;
    if (input == "-") {
        InputStream in = InputStream::standardInput();
        built = readJsonForm(in, document);
    } else {
        Result<InputStream, FileError> in = InputStream::open(input);
        if (!in && in.error() == FileError::NotFound) {
            printMessage(loadFailureMessage(ReadError::NotFound, input));
            return static_cast<int>(ReadError::NotFound);
        }
        if (!in) {
            printMessage(loadFailureMessage(ReadError::Failed, input));
            return kExitFailure;
        }
        built = readJsonForm(*in, document);
    }
    if (!built) {
        switch (built.error().cause) {
        case JsonFormError::Cause::InputUnreadable:
            printMessage(loadFailureMessage(ReadError::Failed, input));
            break;
        case JsonFormError::Cause::InputTooLarge:
            printError(
                clitexts::fillIn(clitexts::kJsonTooLong, {input, std::to_string(kMaxJsonFormBytes >> 20)}));
            break;
        case JsonFormError::Cause::Text:
            printError(clitexts::fillIn(clitexts::kJsonError, {input, built.error().message}));
            break;
        }
        return kExitFailure;
    }
    const WriteResult written = writeDocument(document, *line->output);
    return written ? 0 : saveFailed(written.error());
}

} // namespace lumarind::cli
