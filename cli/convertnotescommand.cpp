// lumarind convert-notes: Convert Notes over a whole note file, rich to plain or plain to rich.
#include "cli/commandsupport.h"
#include "core/model/treewalk.h"
#include "core/richnote/noteconversion.h"

#include <cstdio>

namespace lumarind::cli {

namespace {

constexpr std::string_view kUsage = "convert-notes FILE.lrx --to plain|rich [--force]";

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

// Names the items whose drawings and voice recordings plain text drops, on stderr.
void reportLosses(const NoteDocument &document, const std::vector<NoteObjectLoss> &losses)
{
    std::fprintf(stderr, "lumarind: %zu item%s drawings or voice recordings that plain notes cannot keep:\n",
                 losses.size(), losses.size() == 1 ? " has" : "s have");
    auto count = [](size_t n, const char *what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    for (const NoteObjectLoss &loss : losses) {
        std::string what;
        if (loss.drawings)
            what = count(loss.drawings, "drawing");
        if (loss.voiceClips)
            what += (what.empty() ? "" : ", ") + count(loss.voiceClips, "voice recording");
        std::fprintf(stderr, "  item %zu \"%s\": %s\n", positionOf(document, loss.item),
                     toUtf8(loss.item->name()).c_str(), what.c_str());
    }
}

} // namespace

int runConvertNotes(Arguments &args)
{
    std::optional<std::string> path;
    std::optional<NoteKind> target;
    bool force = false;
    while (std::optional<std::string> arg = args.next()) {
        if (*arg == "--force") {
            force = true;
        } else if (*arg == "--to") {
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
    DocumentSession editing;
    NoteFileSession session; // the file stays locked until it is saved
    if (const LoadResult loaded = loadNoteFile(*path, editing, session); !loaded)
        return loaded.error();
    NoteDocument &document = editing.document();
    if (document.noteKind() == *target) {
        std::printf("The notes are already %s.\n", *target == NoteKind::Plain ? "Plain Text" : "Rich Text");
        return 0;
    }
    if (*target == NoteKind::Plain) {
        // Plain notes keep only the text: say what goes before anything is written.
        std::vector<NoteObjectLoss> losses = NoteConversion::objectLosses(document.root());
        if (!losses.empty()) {
            reportLosses(document, losses);
            if (!force) {
                std::fprintf(stderr,
                             "lumarind: nothing was converted; use --force to convert and drop them\n");
                return kExitFailure;
            }
        }
    }
    auto converted = editing.convertNotes(*target);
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
