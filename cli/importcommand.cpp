#include "cli/commandsupport.h"
#include "core/exchange/exchangetexts.h"
#include "core/exchange/notefileimport.h"
#include "core/exchange/outlineimport.h"
#include "core/exchange/textimport.h"
#include "core/lifecycle/lifecycletexts.h"
#include "core/model/itemnumbers.h"
#include "core/platform/filesystem.h"

#include <cstdio>
#include <string>

namespace lumarind::cli {

namespace {

using namespace clitexts;

int usage(const std::string &message)
{
    usageError("import", message);
    std::fprintf(stderr, "%.*s", int(kImportForms.size()), kImportForms.data());
    return kExitUsage;
}

int fail(std::string_view message, int status = kExitFailure)
{
    printMessage(message);
    return status;
}

int failWithPrefix(std::string_view message)
{
    printError(message);
    return kExitFailure;
}

// The password of the file being merged comes from --password (or the prompt), as the note
// file's own does; without it, or when it is wrong, the import stops with a message that names
// the file, as a cancelled dialog would.
class CommandLinePrompt final : public ImportPrompt {
public:
    CommandLinePrompt(PasswordOption &password, std::string path)
        : m_password(password), m_path(std::move(path))
    {}
    bool verifyPassword(const Text &filePassword) override { return m_password.unlock(filePassword, m_path); }

private:
    PasswordOption &m_password;
    std::string m_path;
};

// The operands after the options of one kind of import (rules), or the exit status of a usage
// error, which is printed.
Result<std::vector<std::string>, int> importOperands(Arguments &args, std::span<const OptionRule> rules,
                                                     std::string_view kindName)
{
    Result<std::vector<std::string>, std::string> operands =
        splitArguments(args, rules, SIZE_MAX, {kUnknownImportOption, kindName});
    if (!operands)
        return Failure(usage(operands.error()));
    return std::move(*operands);
}

int importText(Arguments &args)
{
    OutputOption outputOption;
    bool plain = false, rich = false;
    const OptionRule rules[] = {outputOption.rule(), flagOption("--plain", plain),
                                flagOption("--rich", rich)};
    Result<std::vector<std::string>, int> operands = importOperands(args, rules, "text");
    if (!operands)
        return operands.error();
    if (plain && rich)
        return usage(std::string(kPlainOrRich));
    const NoteKind kind = rich ? NoteKind::Rich : NoteKind::Plain;
    if (operands->size() != 1)
        return usage(std::string(operands->empty() ? kMissingFileName : kTooManyArguments));
    const std::string &input = operands->front();
    const std::optional<std::string> &output = outputOption.path;
    // Without -o the note file is named after the text file; an existing file of that name is
    // not replaced unless asked for with -o.
    const std::string target = output.value_or(importedNoteFilePath(input));
    if (sameFile(input, target))
        return usage(std::string(kTextIsNoteFile));
    if (!output && fileExists(target))
        return failWithPrefix(fillIn(kTargetExists, {target}));

    NoteDocument document;
    if (const TextImportStatus imported = importTextAsNewFile(input, kind, document); !imported) {
        if (imported.error() == TextImportError::ReadFailed && !fileExists(input))
            return fail(loadFailureMessage(ReadError::NotFound, input),
                        static_cast<int>(ReadError::NotFound));
        return fail(exchangetexts::describe(imported.error()));
    }
    // A file of only a title line is an outline still to be filled in: it is written with no
    // items, like any other count.
    if (const WriteResult written = writeDocument(document, target); !written)
        return saveFailed(written.error());
    std::printf("%s", fillIn(kItemsImported, {std::to_string(document.itemCount()), target}).c_str());
    return 0;
}

// An OPML or Markdown file into a new note file, as a text import does; a file that does not
// import writes nothing and says where it stopped.
int importOutline(Arguments &args, std::string_view kindName, OutlineFormat format)
{
    OutputOption outputOption;
    bool headings = false;
    const OptionRule rules[] = {outputOption.rule(), flagOption("--headings", headings)};
    // OPML has no headings to choose.
    Result<std::vector<std::string>, int> operands =
        importOperands(args, std::span(rules).first(format == OutlineFormat::Opml ? 1 : 2), kindName);
    if (!operands)
        return operands.error();
    if (headings)
        format = OutlineFormat::MarkdownHeadings;
    if (operands->size() != 1)
        return usage(std::string(operands->empty() ? kMissingFileName : kTooManyArguments));
    const std::string &input = operands->front();
    const std::optional<std::string> &output = outputOption.path;
    const std::string target = output.value_or(importedNoteFilePath(input));
    if (sameFile(input, target))
        return usage(std::string(kTextIsNoteFile));
    if (!output && fileExists(target))
        return failWithPrefix(fillIn(kTargetExists, {target}));
    if (!fileExists(input))
        return fail(loadFailureMessage(ReadError::NotFound, input), static_cast<int>(ReadError::NotFound));

    NoteDocument parsed, document;
    OutlineImportResult read = parseOutlineFile(input, format, parsed);
    const OutlineImportResult imported = importOutlineAsNewFile(input, std::move(read), parsed, document);
    if (!imported)
        return fail(fillIn(kImportFailedAt, {input, toUtf8(exchangetexts::describe(imported.error()))}));
    if (const WriteResult written = writeDocument(document, target); !written)
        return saveFailed(written.error());
    std::printf("%s", fillIn(kItemsImported, {std::to_string(document.itemCount()), target}).c_str());
    if (imported->ignoredAttributes > 0)
        std::printf("%s\n", toUtf8(exchangetexts::withCount(exchangetexts::kAttributesIgnored,
                                                            imported->ignoredAttributes))
                                .c_str());
    return 0;
}

int importNoteFileCommand(Arguments &args, PasswordOption &password)
{
    std::optional<uint32_t> under;
    const OptionRule rules[] = {
        {"--under",
         {},
         true,
         [&](const std::string &, std::optional<std::string> value) -> std::optional<std::string> {
             under = value ? parseNumber(*value, 0, UINT32_MAX) : std::nullopt;
             if (!under)
                 return std::string(kUnderTakesId);
             return std::nullopt;
         }}};
    Result<std::vector<std::string>, int> found = importOperands(args, rules, "lrx");
    if (!found)
        return found.error();
    const std::vector<std::string> &operands = *found;
    if (operands.size() != 2)
        return usage(std::string(operands.size() < 2 ? kMissingFileName : kTooManyArguments));

    DocumentSession editing{Locale::current(), {}, TreeDisplay::Hidden}; // no view: nothing is revealed
    NoteFileSession session; // the file stays locked until it is saved
    if (const LoadResult loaded = loadNoteFile(operands[0], editing, session); !loaded)
        return loaded.error();
    NoteDocument &document = editing.document();
    if (!password.unlock(document.password(), operands[0]))
        return kExitFailure;
    TreeNode *target = &document.root();
    if (under && *under > 0) {
        target = itemWithNumber(document.root(), *under);
        if (!target)
            return usage(fillIn(kNoItemWithId, {std::to_string(*under)}));
    }
    CommandLinePrompt prompt(password, operands[1]);
    // The other file is read under its own lock, waiting as for the note file; a file merged
    // into itself is read through the lock this command holds.
    Result<std::string, FileError> otherBytes = Failure(FileError::Failed);
    if (sameFile(operands[0], operands[1])) {
        otherBytes = session.bytes();
    } else {
        ExclusiveFile other;
        const Status<FileError> opened =
            other.open(operands[1], NoteFileSession::kLockWait, FileLock::Shared);
        if (!opened && opened.error() == FileError::Locked)
            return fail(inUseMessage(operands[1]));
        if (!opened && opened.error() == FileError::NotFound)
            return fail(loadFailureMessage(ReadError::NotFound, operands[1]),
                        static_cast<int>(ReadError::NotFound));
        if (opened)
            otherBytes = other.readAll();
    }
    if (!otherBytes)
        return fail(exchangetexts::kImportCannotLoad, 1);
    const NoteImportStatus merged = editing.importNoteFileFromBytes(*otherBytes, target, prompt);
    if (!merged) {
        switch (merged.error()) {
        case NoteImportError::CannotLoad:
        case NoteImportError::NotCurrentVersion:
        case NoteImportError::NoteKindDiffers:
            // The exit status is the program's import status.
            return fail(exchangetexts::describe(merged.error()), static_cast<int>(merged.error()));
        case NoteImportError::Cancelled:
        case NoteImportError::BadTarget:
        case NoteImportError::ConversionFailed: // the command line refuses other kinds first
            return kExitFailure;
        }
    }
    return saveNoteFile(session, document);
}

} // namespace

int runImport(Arguments &args)
{
    // The password may stand anywhere, before the kind too; only lrx uses it.
    PasswordOption password;
    if (!password.take(args, "import"))
        return kExitUsage;
    std::optional<std::string> kind = args.next();
    if (!kind)
        return usage(std::string(kMissingImportKind));
    if (*kind == "help" && args.atEnd()) {
        std::printf("%.*s", int(kImportForms.size()), kImportForms.data());
        return 0;
    }
    if (*kind == "text")
        return importText(args);
    if (*kind == "lrx")
        return importNoteFileCommand(args, password);
    if (*kind == "opml")
        return importOutline(args, *kind, OutlineFormat::Opml);
    if (*kind == "markdown")
        return importOutline(args, *kind, OutlineFormat::Markdown);
    return usage(fillIn(kUnknownImportKind, {*kind}));
}

} // namespace lumarind::cli
