#include "cli/commandsupport.h"
#include "cli/jsonform.h"
#include "core/platform/filesystem.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace lumarind::cli {

namespace {

std::optional<std::string> readStandardInput()
{
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        text.append(buffer, n);
    if (std::ferror(stdin))
        return std::nullopt;
    return text;
}

} // namespace

int runBuild(Arguments &args)
{
    std::optional<CommandLine> line = parseCommandLine(args, "build", 1, true);
    if (!line)
        return kExitUsage;
    if (!line->output)
        return usageError("build", "the note file to write is missing (-o OUT.lrx)");
    const std::string &input = line->operands[0];

    std::optional<std::string> json;
    if (input == "-") {
        json = readStandardInput();
    } else {
        if (::access(input.c_str(), F_OK) != 0 && errno == ENOENT) {
            std::fprintf(stderr, "%s\n", loadFailureMessage(ReadResult::NotFound, input).c_str());
            return static_cast<int>(ReadResult::NotFound);
        }
        json = readWholeFile(input);
    }
    if (!json) {
        std::fprintf(stderr, "%s\n", loadFailureMessage(ReadResult::Failed, input).c_str());
        return kExitFailure;
    }

    NoteDocument document;
    auto built = readJsonForm(*json, document);
    if (!built) {
        // Nothing is written: the whole text is checked before the note file is touched.
        std::fprintf(stderr, "lumarind: %s: %s\n", input.c_str(), built.error().message.c_str());
        return kExitFailure;
    }
    return writeDocument(document, *line->output) ? 0 : saveFailed();
}

} // namespace lumarind::cli
