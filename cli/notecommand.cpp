// lumarind note export|import: one item's note to or from an RTF, text or ink note file.
#include "cli/commandsupport.h"
#include "core/lifecycle/lifecycletexts.h"
#include "core/model/itemnumbers.h"
#include "core/platform/filesystem.h"
#include "core/richnote/richnotetexts.h"
#include "core/richnote/singlenotefile.h"

#include <cstdio>

namespace lumarind::cli {

namespace {

using namespace clitexts;

// Reports a mistake in the command line together with the note command's usage text. Callers
// return the result as the exit code.
int usage(std::string_view message)
{
    return usageErrorWith(kNoteUsage, message);
}

// For failures that are not command-line mistakes: prints the message and returns kExitFailure.
int fail(std::string_view message)
{
    printError(message);
    return kExitFailure;
}

std::string conversionMessage(ConversionError error)
{
    return std::string(richnotetexts::describe(error));
}

// The parsed note action: the positional words in order, the output path when one was given, and
// whether --unicode was set.
struct NoteCommandLine {
    std::vector<std::string> operands;
    std::optional<std::string> output;
    bool unicode = false;
};

// On a parse error this prints the usage message itself and returns nullopt, so callers return
// kExitUsage without printing again.
std::optional<NoteCommandLine> parse(Arguments &args, bool takesOutput)
{
    NoteCommandLine line;
    OutputOption output;
    const OptionRule rules[] = {
        {"--unicode",
         {},
         false,
         [&](const std::string &, std::optional<std::string>) -> std::optional<std::string> {
             line.unicode = true;
             return std::nullopt;
         }},
        output.rule(),
    };
    // The output rule must stay second in rules: when takesOutput is false, only the first rule
    // (--unicode) is kept, so import rejects an output option.
    Result<std::vector<std::string>, std::string> operands =
        splitArguments(args, std::span(rules).first(takesOutput ? 2 : 1));
    if (!operands) {
        usage(operands.error());
        return std::nullopt;
    }
    line.operands = std::move(*operands);
    line.output = std::move(output.path);
    return line;
}

// Export needs the note file, an item number and an output path. The output path, with --unicode,
// chooses the format. The document is only read, never saved.
int exportNote(Arguments &args)
{
    std::optional<NoteCommandLine> line = parse(args, true);
    if (!line)
        return kExitUsage;
    // Fewer than two operands is reported as a missing file or id, and more than two as too many
    // arguments.
    if (line->operands.size() != 2)
        return usage(line->operands.size() < 2 ? kMissingFileOrId : kTooManyArguments);
    if (!line->output)
        return usage(kNoteFileToWriteMissingAny);
    std::optional<size_t> position = parseItemId(line->operands[1]);
    if (!position)
        return usage(kIdNotPositive);
    std::optional<NoteFileFormat> format = SingleNoteFile::formatForPath(*line->output, line->unicode);
    if (!format)
        return usage(kOutputNoteKind);
    NoteDocument document;
    if (const LoadResult loaded = loadNoteFile(line->operands[0], document); !loaded)
        return loaded.error();
    NoteItem *item = itemWithNumber(document.root(), *position);
    if (!item)
        return usage(fillIn(kNoItemIn, {line->operands[1], line->operands[0]}));
    auto bytes = SingleNoteFile::exportNote(*item, document.noteKind(), *format);
    if (!bytes)
        return fail(conversionMessage(bytes.error()));
    // Open, write and commit run in turn, each only if the step before succeeded. A failed commit
    // is folded into the same status, so a single message covers all three steps.
    SaveFile file(*line->output);
    Status<FileError> written = file.open();
    if (written)
        written = file.write(*bytes);
    if (written)
        if (Result<FileStamp, FileError> committed = file.commit(); !committed)
            written = Failure(committed.error());
    if (!written)
        return fail(withReason(fillIn(kCannotWrite, {*line->output}), written.error().code));
    return 0;
}

// Import needs the note file, the item number and the input file. It loads through a session that
// keeps the file locked, unlocks the document with the password, replaces the item's note and
// saves.
int importNote(Arguments &args, PasswordOption &password)
{
    std::optional<NoteCommandLine> line = parse(args, false);
    if (!line)
        return kExitUsage;
    if (line->operands.size() != 3)
        return usage(line->operands.size() < 3 ? kMissingFileOrId : kTooManyArguments);
    const std::string &path = line->operands[0];
    const std::string &input = line->operands[2];
    std::optional<size_t> position = parseItemId(line->operands[1]);
    if (!position)
        return usage(kIdNotPositive);
    Result<std::string, FileError> bytes = readWholeFile(input);
    // A text file that starts with the UTF-16 byte-order mark is Unicode text even without
    // --unicode.
    const bool unicode = line->unicode || (bytes && bytes->starts_with("\xFF\xFE"));
    std::optional<NoteFileFormat> format = SingleNoteFile::formatForPath(input, unicode);
    if (!format)
        return usage(kInputNoteKind);
    if (!bytes)
        return fail(fillIn(kCannotRead, {input}));
    DocumentSession editing{Locale::current(), {}, TreeDisplay::Hidden}; // no view: nothing is revealed
    NoteFileSession session; // the file stays locked until it is saved
    if (const LoadResult loaded = loadNoteFile(path, editing, session); !loaded)
        return loaded.error();
    NoteDocument &document = editing.document();
    if (!password.unlock(document.password(), path))
        return kExitFailure;
    NoteItem *item = itemWithNumber(document.root(), *position);
    if (!item)
        return usage(fillIn(kNoItemIn, {line->operands[1], path}));
    auto note = SingleNoteFile::importNote(*bytes, *format, document.noteKind());
    if (!note)
        return fail(conversionMessage(note.error()));
    // The note is set through the editing session, and saveNoteFile's result becomes the exit
    // code.
    editing.setNote(*item, std::move(*note));
    return saveNoteFile(session, document);
}

} // namespace

// The password option is taken first from the whole argument list, then the command dispatches on
// the action word.
int runNote(Arguments &args)
{
    // The password may stand anywhere, before the action too; only import uses it.
    PasswordOption password;
    if (!password.take(args, "note"))
        return kExitUsage;
    std::optional<std::string> action = args.next();
    if (action == "export")
        return exportNote(args);
    if (action == "import")
        return importNote(args, password);
    // A missing action and an unknown action get different messages, and both are usage errors.
    return usage(action ? fillIn(kUnknownNoteAction, {*action}) : std::string(kMissingNoteAction));
}

} // namespace lumarind::cli
