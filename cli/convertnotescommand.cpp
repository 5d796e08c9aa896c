// lumarind convert-notes: Convert Notes over a whole note file, rich to plain or plain to rich.
#include "cli/commandsupport.h"
#include "core/model/itemnumbers.h"
#include "core/richnote/noteconversion.h"

#include <cstdio>

namespace lumarind::cli {

namespace {

using namespace clitexts;

int usage(std::string_view message)
{
    // Each usage error here shows the command's longer synopsis instead of the help table's line.
    return usageErrorWith(kConvertNotesUsage, message);
}

size_t positionOf(const NoteDocument &document, const NoteItem *target)
{
    // Positions in messages are numberOfItem's count over the tree from the root.
    return numberOfItem(document.root(), target);
}

// Names the items whose drawings, voice recordings and unknown chunks plain text drops, on stderr.
void reportLosses(const NoteDocument &document, const std::vector<NoteObjectLoss> &losses)
{
    // The header line uses the singular pattern for exactly one item and the plural one otherwise.
    printError(fillIn(losses.size() == 1 ? kLossesOne : kLossesMany, {std::to_string(losses.size())}));
    auto count = [](size_t n, std::string_view what) {
        // count(2, kDrawing) gives "2 " plus the word plus "s"; a count of 1 gets no "s".
        return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
    };
    for (const NoteObjectLoss &loss : losses) {
        std::string what;
        // Only kinds with a nonzero count are named, joined by ", ", in the order drawings, voice
        // recordings, unknown chunks.
        if (loss.drawings)
            what = count(loss.drawings, kDrawing);
        if (loss.voiceClips)
            what += (what.empty() ? "" : ", ") + count(loss.voiceClips, kVoiceRecording);
        if (loss.otherChunks)
            what += (what.empty() ? "" : ", ") + count(loss.otherChunks, kUnknownChunk);
        const std::string line = fillIn(
            kLossLine, {std::to_string(positionOf(document, loss.item)), toUtf8(loss.item->name()), what});
        std::fprintf(stderr, "%s", line.c_str());
    }
}

} // namespace

int runConvertNotes(Arguments &args)
{
    PasswordOption password;
    // Taken before splitArguments, whose rules do not include --password.
    if (!password.take(args, "convert-notes"))
        return kExitUsage;
    std::optional<NoteKind> target;
    bool force = false;
    const OptionRule rules[] = {
        {"--force",
         {},
         false,
         [&](const std::string &, std::optional<std::string>) -> std::optional<std::string> {
             force = true;
             return std::nullopt;
         }},
        {"--to",
         {},
         true,
         [&](const std::string &, std::optional<std::string> value) -> std::optional<std::string> {
             // When --to ends the command line, value is nullopt and equals neither word, so it
             // gets the same message as an unknown kind.
             if (value == "plain")
                 target = NoteKind::Plain;
             else if (value == "rich")
                 target = NoteKind::Rich;
             else
                 return std::string(kToNeedsKind);
             return std::nullopt;
         }},
    };
    // At most one operand is accepted; a second gives the too-many message.
    Result<std::vector<std::string>, std::string> operands = splitArguments(args, rules, 1);
    if (!operands)
        return usage(operands.error());
    const std::optional<std::string> path =
        operands->empty() ? std::nullopt : std::optional<std::string>(std::move(operands->front()));
    if (!path)
        return usage(kMissingFileName);
    if (!target)
        return usage(kMissingTo);
    DocumentSession editing{Locale::current(), {}, TreeDisplay::Hidden}; // no view: nothing is revealed
    NoteFileSession session; // the file stays locked until it is saved
    if (const LoadResult loaded = loadNoteFile(*path, editing, session); !loaded)
        return loaded.error();
    NoteDocument &document = editing.document();
    if (!password.unlock(document.password(), *path))
        return kExitFailure;
    // A file already of the target kind is left unsaved, and the status is 0.
    if (document.noteKind() == *target) {
        std::printf("%s",
                    fillIn(kNotesAlready, {*target == NoteKind::Plain ? kPlainText : kRichText}).c_str());
        return 0;
    }
    if (*target == NoteKind::Plain) {
        // Plain notes keep only the text: say what goes before anything is written.
        std::vector<NoteObjectLoss> losses = NoteConversion::objectLosses(document.root());
        // Without --force, any loss stops the command after every losing item has been listed,
        // before anything is converted.
        if (!losses.empty()) {
            reportLosses(document, losses);
            if (!force) {
                printError(kNothingConverted);
                return kExitFailure;
            }
        }
    }
    auto converted = editing.convertNotes(*target);
    if (!converted) {
        // Nothing was written: the file on disk is the original.
        std::fprintf(stderr, "%.*s", int(kConversionFailed.size()), kConversionFailed.data());
        // The failing item is numbered within the document as it stands in memory.
        printError(fillIn(kNoteUnreadable, {std::to_string(positionOf(document, converted.error().item))}));
        return kExitFailure;
    }
    // The completion text is printed only after a successful save; a failed save returns its
    // kExitFailure.
    if (int status = saveNoteFile(session, document))
        return status;
    std::printf("%.*s", int(kConversionCompleted.size()), kConversionCompleted.data());
    return 0;
}

} // namespace lumarind::cli
