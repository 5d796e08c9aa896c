#include "cli/commandsupport.h"
#include "core/exchange/exchangetexts.h"
#include "core/exchange/notefileimport.h"
#include "core/exchange/textimport.h"
#include "core/lifecycle/lifecycletexts.h"
#include "core/model/treewalk.h"
#include "core/platform/filesystem.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

namespace lumarind::cli {

namespace {

constexpr std::string_view kForms =
    "  lumarind import text IN.txt [-o OUT.lrx] [--plain | --rich]\n"
    "  lumarind import lrx  FILE.lrx OTHER.lrx [--under ID] [--password PW | --password -]\n"
    "text writes a new note file (default: IN with the extension .lrx); lrx merges OTHER.lrx under\n"
    "the item ID (1-based position in pre-order; 0 = the list title) and saves FILE.lrx.\n"
    "--password - reads the password from standard input.\n";

int usage(const std::string &message)
{
    usageError("import", message);
    std::fprintf(stderr, "%.*s", int(kForms.size()), kForms.data());
    return kExitUsage;
}

int fail(std::string_view message, int status = kExitFailure)
{
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
    return status;
}

// The password of the file being merged comes from --password; without it (or when it is
// wrong) the import stops with the password dialog's message, as a cancelled dialog would.
class CommandLinePrompt final : public ImportPrompt {
public:
    explicit CommandLinePrompt(std::optional<Text> password) : m_password(std::move(password)) {}
    bool verifyPassword(const Text &filePassword) override
    {
        const LifecycleTexts &texts = LifecycleTexts::desktop();
        if (!m_password) {
            fail(toUtf8(texts.passwordVerify));
            return false;
        }
        if (*m_password != filePassword) {
            fail(toUtf8(texts.passwordWrong));
            return false;
        }
        return true;
    }

private:
    std::optional<Text> m_password;
};

int importText(const std::vector<std::string> &rest)
{
    std::vector<std::string> operands;
    std::optional<std::string> output;
    std::optional<NoteKind> kind;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string &arg = rest[i];
        if (arg == "-o" || arg == "--output") {
            if (i + 1 >= rest.size() || rest[i + 1].empty() || output)
                return usage(output ? "only one output file can be given" : arg + " needs a file name");
            output = rest[++i];
        } else if (arg == "--plain" || arg == "--rich") {
            const NoteKind chosen = arg == "--plain" ? NoteKind::Plain : NoteKind::Rich;
            if (kind && *kind != chosen)
                return usage("--plain and --rich exclude each other");
            kind = chosen;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option '" + arg + "' for import text");
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() != 1)
        return usage(operands.empty() ? "missing file name" : "too many arguments");
    const std::string &input = operands[0];
    // Without -o the note file is named after the text file; an existing file of that name is
    // not replaced unless asked for with -o.
    const std::string target = output.value_or(importedNoteFilePath(input));
    if (sameFile(input, target))
        return usage("the note file must not be the text file itself");
    if (!output && fileExists(target))
        return fail("lumarind: '" + target + "' already exists; choose the note file with -o");

    NoteDocument document;
    if (const TextImportStatus imported =
            importTextAsNewFile(input, kind.value_or(NoteKind::Plain), document);
        !imported) {
        switch (imported.error()) {
        case TextImportError::FormatError:
            return fail(exchangetexts::kImportFormatInvalid);
        case TextImportError::ReadFailed:
            if (!fileExists(input))
                return fail(loadFailureMessage(ReadError::NotFound, input),
                            static_cast<int>(ReadError::NotFound));
            return fail(exchangetexts::kImportTooLarge);
        }
    }
    // A file read in the wrong encoding often yields one line and no item: say so rather
    // than write an empty note file as if all went well.
    if (document.itemCount() == 0)
        return fail("lumarind: '" + input + "' holds no items (only the list title); nothing was written");
    if (!writeDocument(document, target))
        return saveFailed();
    std::printf("%zu item(s) imported into %s\n", document.itemCount(), target.c_str());
    return 0;
}

int importNoteFileCommand(const std::vector<std::string> &rest)
{
    std::vector<std::string> operands;
    std::optional<uint32_t> under;
    std::optional<Text> password;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string &arg = rest[i];
        if (arg == "--under") {
            uint32_t id = 0;
            const std::string value = i + 1 < rest.size() ? rest[++i] : std::string();
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), id);
            if (value.empty() || error != std::errc() || end != value.data() + value.size())
                return usage("--under takes an item id (0 = the list title)");
            under = id;
        } else if (arg == "--password") {
            if (i + 1 >= rest.size())
                return usage("--password needs a value ('-' reads it from standard input)");
            std::string value = rest[++i];
            // "-" keeps the password off the command line, where other users could see it.
            if (value == "-" && !std::getline(std::cin, value))
                value.clear();
            password = fromUtf8(value);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option '" + arg + "' for import lrx");
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() != 2)
        return usage(operands.size() < 2 ? "missing file name" : "too many arguments");

    DocumentSession editing;
    NoteFileSession session; // the file stays locked until it is saved
    if (const LoadResult loaded = loadNoteFile(operands[0], editing, session); !loaded)
        return loaded.error();
    NoteDocument &document = editing.document();
    TreeNode *target = &document.root();
    if (under && *under > 0) {
        uint32_t position = 0;
        forEachPreOrder(document.root(), [&](TreeNode *node) {
            if (node->isItem() && ++position == *under)
                target = node;
            return position < *under;
        });
        if (position < *under)
            return usage("there is no item with id " + std::to_string(*under));
    }
    CommandLinePrompt prompt(std::move(password));
    // The other file is read under its own lock, waiting as for the note file; a file merged
    // into itself is read through the lock this command holds.
    Result<std::string, FileError> otherBytes = Failure(FileError::Failed);
    if (sameFile(operands[0], operands[1])) {
        otherBytes = session.bytes();
    } else {
        ExclusiveFile other;
        const Status<FileError> opened = other.open(operands[1], NoteFileSession::kLockWait);
        if (!opened && opened.error() == FileError::Locked)
            return fail(inUseMessage(operands[1]));
        if (opened)
            otherBytes = other.readAll();
    }
    if (!otherBytes)
        return fail(exchangetexts::kImportCannotLoad, 1);
    const NoteImportStatus merged = editing.importNoteFileFromBytes(*otherBytes, target, prompt);
    if (!merged) {
        switch (merged.error()) {
        case NoteImportError::CannotLoad:
            return fail(exchangetexts::kImportCannotLoad, 1);
        case NoteImportError::NotCurrentVersion:
            return fail(exchangetexts::kImportNotCurrentVersion, 2);
        case NoteImportError::NoteKindDiffers:
            return fail(exchangetexts::kImportNoteKindDiffers, 3);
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
    std::optional<std::string> kind = args.next();
    if (!kind)
        return usage("missing import kind (text or lrx)");
    if (*kind == "help" && args.atEnd()) {
        std::printf("%.*s", int(kForms.size()), kForms.data());
        return 0;
    }
    if (*kind == "text")
        return importText(args.rest());
    if (*kind == "lrx")
        return importNoteFileCommand(args.rest());
    return usage("unknown import kind '" + *kind + "'");
}

} // namespace lumarind::cli
