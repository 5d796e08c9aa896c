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
        return usageError("build", "the note file to write is missing (-o OUT.lrx)");
    const std::string &input = line->operands[0];

    std::optional<JsonFormInput> json;
    if (input == "-") {
        InputStream in = InputStream::standardInput();
        json = readJsonFormInput(in);
    } else {
        Result<InputStream, FileError> in = InputStream::open(input);
        if (!in && in.error() == FileError::NotFound) {
            std::fprintf(stderr, "%s\n", loadFailureMessage(ReadError::NotFound, input).c_str());
            return static_cast<int>(ReadError::NotFound);
        }
        if (in)
            json = readJsonFormInput(*in);
    }
    if (!json) {
        std::fprintf(stderr, "%s\n", loadFailureMessage(ReadError::Failed, input).c_str());
        return kExitFailure;
    }
    if (json->tooLarge) {
        std::fprintf(stderr, "lumarind: %s: the JSON text is longer than %zu MiB, more than build reads\n",
                     input.c_str(), kMaxJsonFormBytes >> 20);
        return kExitFailure;
    }

    NoteDocument document;
    auto built = readJsonForm(json->text, document);
    if (!built) {
        // Nothing is written: the whole text is checked before the note file is touched.
        std::fprintf(stderr, "lumarind: %s: %s\n", input.c_str(), built.error().message.c_str());
        return kExitFailure;
    }
    return writeDocument(document, *line->output) ? 0 : saveFailed();
}

} // namespace lumarind::cli
