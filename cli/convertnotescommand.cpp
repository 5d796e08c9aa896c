// lumarind convert-notes: Convert Notes over a whole note file, rich to plain or plain to rich.
#include "cli/commandsupport.h"
#include "core/model/treewalk.h"
#include "core/richnote/noteconversion.h"

#include <cstdio>

namespace lumarind::cli {

namespace {

constexpr std::string_view kUsage = "convert-notes FILE.lrx --to plain|rich";

int usage(std::string_view message)
{
    std::fprintf(stderr, "lumarind: %.*s\nUsage: lumarind %.*s\n", int(message.size()), message.data(),
                 int(kUsage.size()), kUsage.data());
    return kExitUsage;
}

// 1-based pre-order position of an item, as the other commands number items.
size_t positionOf(const NoteDocument &document, const NoteItem *target)
{
    size_t index = 0, found = 0;
    forEachPreOrder(document.root(), [&](const TreeNode *node) {
        if (node->isItem())
            ++index;
        if (node == target) {
            found = index;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace

int runConvertNotes(Arguments &args)
{
    std::optional<std::string> path;
    std::optional<NoteKind> target;
    while (std::optional<std::string> arg = args.next()) {
        if (*arg == "--to") {
            std::optional<std::string> value = args.next();
            if (value == "plain")
                target = NoteKind::Plain;
            else if (value == "rich")
                target = NoteKind::Rich;
            else
                return usage("--to needs 'plain' or 'rich'");
        } else if (arg->size() > 1 && (*arg)[0] == '-') {
            return usage("unknown option '" + *arg + "'");
        } else if (path) {
            return usage("too many arguments");
        } else {
            path = std::move(*arg);
        }
    }
    if (!path)
        return usage("missing file name");
    if (!target)
        return usage("missing --to plain|rich");
    NoteDocument document;
    NoteFileSession session; // the file stays locked until it is saved
    if (int result = loadNoteFile(*path, document, session))
        return result;
    if (document.noteKind() == *target) {
        std::printf("The notes are already %s.\n", *target == NoteKind::Plain ? "Plain Text" : "Rich Text");
        return 0;
    }
    auto converted = NoteConversion::convertDocument(document, *target);
    if (!converted) {
        // Nothing was written: the file on disk is the original.
        std::fprintf(stderr,
                     "Note conversion has failed. Original file is restored.\n"
                     "lumarind: the note of item %zu cannot be read\n",
                     positionOf(document, converted.error().item));
        return kExitFailure;
    }
    if (int status = saveNoteFile(session, document))
        return status;
    std::printf("Note conversion completed.\n");
    return 0;
}

} // namespace lumarind::cli
