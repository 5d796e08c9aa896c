#include "cli/commandsupport.h"
#include "cli/jsonform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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
        json = readJsonFormInput(STDIN_FILENO);
    } else {
        const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            std::fprintf(stderr, "%s\n", loadFailureMessage(ReadResult::NotFound, input).c_str());
            return static_cast<int>(ReadResult::NotFound);
        }
        if (fd >= 0) {
            json = readJsonFormInput(fd);
            ::close(fd);
        }
    }
    if (!json) {
        std::fprintf(stderr, "%s\n", loadFailureMessage(ReadResult::Failed, input).c_str());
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
