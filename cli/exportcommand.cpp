/*
 * Runs the export command: a kind word (view, links, notes, xml, opml, markdown or items), then
 * options each kind alone accepts, one note file and a required -o output. parseExportOptions
 * walks the arguments itself, since the accepted options depend on the kind and --select takes a
 * run of ids. runExport loads the file, locked for writing only when the items export is asked to
 * delete what it wrote, and hands the document to the kind's writer through an ExportSink, or to
 * exportItems for items. Every failure prints its message and returns kExitUsage or kExitFailure.
 */
#include "cli/commandsupport.h"
#include "core/exchange/exchangetexts.h"
#include "core/exchange/itemexport.h"
#include "core/exchange/markdownexport.h"
#include "core/exchange/opmlexport.h"
#include "core/exchange/textexport.h"
#include "core/exchange/xmlexport.h"
#include "core/lifecycle/lifecycletexts.h"
#include "core/model/itemnumbers.h"
#include "core/tree/groupedview.h"

#include <cstdio>
#include <memory>
#include <string>

namespace lumarind::cli {

namespace {

using namespace clitexts;

enum class ExportKind { View, Links, Notes, Xml, Opml, Markdown, Items };

struct ExportKindName {
    std::string_view name;
    ExportKind kind;
};
// The kind word is matched exactly, including case.
constexpr ExportKindName kKinds[] = {{"view", ExportKind::View},   {"links", ExportKind::Links},
                                     {"notes", ExportKind::Notes}, {"xml", ExportKind::Xml},
                                     {"opml", ExportKind::Opml},   {"markdown", ExportKind::Markdown},
                                     {"items", ExportKind::Items}};

struct ExportOptions {
    ExportKind kind = ExportKind::View;
    std::string input;
    std::string output;
    bool unicode = false;
    uint32_t indent = 2;    // one space, the programs' default
    uint32_t separator = 0; // ":"
    uint32_t encoding = XmlDefault;
    std::optional<uint32_t> view; // default: the file's own view mode
    // Required for the items kind; its presence is checked after all options are read.
    std::optional<uint32_t> mode;
    // Item ids as given, counted from 1; exportItems turns them into items.
    std::vector<uint32_t> select;
    bool deleteAfter = false;
    // Set after "export help" has printed the forms, so runExport returns 0 instead of a usage
    // status.
    bool helpShown = false;
};

int usage(const std::string &message)
{
    // The list of export forms follows the usage line on every usage error here.
    usageError("export", message);
    std::fprintf(stderr, "%.*s", int(kExportForms.size()), kExportForms.data());
    return kExitUsage;
}

// Reads the options after the kind; prints a usage error and returns false on a bad command line.
bool parseExportOptions(Arguments &args, ExportOptions &options)
{
    std::optional<std::string> kindName = args.next();
    // "help" is a request for help only when nothing follows it; "export help x" ends up as an
    // unknown kind.
    if (kindName == "help" && args.atEnd()) {
        std::printf("%.*s", int(kExportForms.size()), kExportForms.data());
        options.helpShown = true;
        return false;
    }
    if (!kindName) {
        usage(std::string(kMissingExportKind));
        return false;
    }
    const ExportKindName *kind = nullptr;
    for (const ExportKindName &k : kKinds)
        if (k.name == *kindName)
            kind = &k;
    if (!kind) {
        usage(fillIn(kUnknownExportKind, {*kindName}));
        return false;
    }
    options.kind = kind->kind;
    // The view, links and notes kinds are the only ones that accept --unicode.
    const bool text =
        kind->kind == ExportKind::View || kind->kind == ExportKind::Links || kind->kind == ExportKind::Notes;
    std::vector<std::string> operands;
    bool haveOutput = false;
    // rest() consumes every remaining argument; i moves past values as options take them.
    std::vector<std::string> rest = args.rest();
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string &arg = rest[i];
        // Reads the value after arg and advances i; it prints its own usage message, so callers
        // only return false; "--indent 7" gives the range message for 0 to 6.
        auto number = [&](uint32_t min, uint32_t max) -> std::optional<uint32_t> {
            if (i + 1 >= rest.size()) {
                usage(fillIn(kNeedsValue, {arg}));
                return std::nullopt;
            }
            std::optional<uint32_t> value = parseNumber(rest[++i], min, max);
            if (!value)
                usage(fillIn(kNumberRange, {arg, std::to_string(min), std::to_string(max)}));
            return value;
        };
        std::optional<uint32_t> value;
        if (arg == "-o" || arg == "--output") {
            // The repeat is tested in the same condition, so a second -o, even without a value,
            // reports that only one output is allowed.
            if (i + 1 >= rest.size() || rest[i + 1].empty() || haveOutput) {
                usage(haveOutput ? std::string(kOneOutputOnly) : fillIn(kNeedsFileName, {arg}));
                return false;
            }
            options.output = rest[++i];
            haveOutput = true;
        } else if (arg == "--unicode" && text) {
            options.unicode = true;
        } else if (arg == "--indent" && kind->kind == ExportKind::View) {
            if (!(value = number(0, 6)))
                return false;
            options.indent = *value;
        } else if (arg == "--view" && kind->kind == ExportKind::View) {
            if (!(options.view = number(0, 3)))
                return false;
        } else if (arg == "--separator" &&
                   (kind->kind == ExportKind::Links || kind->kind == ExportKind::Notes)) {
            if (!(value = number(0, 5)))
                return false;
            options.separator = *value;
        } else if (arg == "--encoding" && kind->kind == ExportKind::Xml) {
            if (!(value = number(0, 5)))
                return false;
            options.encoding = *value;
        } else if (arg == "--mode" && kind->kind == ExportKind::Items) {
            if (!(options.mode = number(0, 3)))
                return false;
        } else if (arg == "--select" && kind->kind == ExportKind::Items) {
            // One or more ids follow.
            size_t before = options.select.size();
            // Ids run until an argument that is empty or starts with '-'; in "--select 3 7 in.lrx"
            // the file name is read as an id and fails to parse.
            while (i + 1 < rest.size() && !rest[i + 1].empty() && rest[i + 1][0] != '-') {
                std::optional<uint32_t> id = parseNumber(rest[++i], 1, UINT32_MAX);
                if (!id) {
                    usage(std::string(kSelectTakesIds));
                    return false;
                }
                options.select.push_back(*id);
            }
            // --select followed directly by an option or by the end of the line gives the needs-id
            // message.
            if (options.select.size() == before) {
                usage(std::string(kSelectNeedsId));
                return false;
            }
        } else if (arg == "--delete" && kind->kind == ExportKind::Items) {
            options.deleteAfter = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // An option that belongs to another kind, such as --indent with links, comes here and
            // is reported as unknown for this kind.
            usage(fillIn(kUnknownExportOption, {arg, *kindName}));
            return false;
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() != 1) {
        usage(std::string(operands.empty() ? kMissingFileName : kTooManyArguments));
        return false;
    }
    if (!haveOutput) {
        usage(std::string(kOutputRequired));
        return false;
    }
    options.input = operands[0];
    // Writing the export over the note file being read is refused.
    if (sameFile(options.input, options.output)) {
        usage(std::string(kOutputIsNoteFile));
        return false;
    }
    if (kind->kind == ExportKind::Items) {
        if (!options.mode) {
            usage(std::string(kModeRequired));
            return false;
        }
        // The mode number from 0 to 3 is cast straight to ItemExportChoice, so those numbers
        // select its enumerators.
        const auto choice = static_cast<ItemExportChoice>(*options.mode);
        // SelectedWithChildren needs exactly one id, CheckedItems at least one, and the two
        // completed modes none.
        if (choice == ItemExportChoice::SelectedWithChildren && options.select.size() != 1) {
            usage(std::string(kModeTwoNeedsOne));
            return false;
        }
        if (choice == ItemExportChoice::CheckedItems && options.select.empty()) {
            usage(std::string(kModeThreeNeedsIds));
            return false;
        }
        if ((choice == ItemExportChoice::CompletedOnly ||
             choice == ItemExportChoice::CompletedWithHierarchy) &&
            !options.select.empty()) {
            usage(std::string(kSelectOnlyForModes));
            return false;
        }
    }
    return true;
}

int exportFailed(const std::optional<FileError> &why)
{
    // Without a FileError the reason code passed is 0.
    printMessage(withReason(exchangetexts::kExportFailed, why ? why->code : 0));
    return kExitFailure;
}

int exportItems(DocumentSession &editing, NoteFileSession &session, const ExportOptions &options)
{
    NoteDocument &document = editing.document();
    std::vector<TreeNode *> byId;
    // byId[k] is the item numbered k+1 in forEachNumberedItem's order, the numbering the ids on
    // the command line use.
    forEachNumberedItem(document.root(), [&](NoteItem *item, size_t) { byId.push_back(item); });
    ItemExportRun run;
    run.choice = static_cast<ItemExportChoice>(*options.mode);
    run.deleteAfter = options.deleteAfter;
    for (uint32_t id : options.select) {
        // Ids count from 1: with 5 items, id 5 is byId[4] and id 6 is refused with the count 5 in
        // the message.
        if (id > byId.size())
            return usage(fillIn(kNoItemWithIdOf, {std::to_string(id), std::to_string(byId.size())}));
        run.checkedItems.push_back(byId[id - 1]);
    }
    // The first given item, or the root when no id was given, is the node the export starts from.
    TreeNode *selected = run.checkedItems.empty() ? &document.root() : run.checkedItems.front();
    // Unless the mode is CheckedItems, the ids serve only to choose that starting node.
    if (run.choice != ItemExportChoice::CheckedItems)
        run.checkedItems.clear();
    const ItemExportResult exported = editing.runItemExport(run, options.output, selected);
    if (!exported) {
        printMessage(withReason(exchangetexts::kItemExportFailed, exported.error().file.code));
        return kExitFailure;
    }
    const size_t count = *exported;
    // With nothing matched the file is not saved, even with --delete.
    if (count == 0) {
        std::printf("%.*s\n", int(exchangetexts::kNoItemsMatched.size()),
                    exchangetexts::kNoItemsMatched.data());
        return 0;
    }
    if (options.deleteAfter) {
        // The export is written; only the deletion is lost, and the message says which is which.
        if (const Status<FileError> saved = session.save(document); !saved) {
            printMessage(fillIn(kExportedNotDeleted, {std::to_string(count), options.output, options.input}));
            printMessage(saveFailureMessage(saved.error(), options.input));
            return kExitFailure;
        }
    }
    // The count is put in for the marker in the program's own text form.
    const Text message =
        lumarind::fillIn(fromUtf8(exchangetexts::kItemsExported), exchangetexts::kCountMarker,
                         decimalText(static_cast<long long>(count)));
    std::printf("%s\n", toUtf8(message).c_str());
    return 0;
}

} // namespace

int runExport(Arguments &args)
{
    PasswordOption password;
    if (!password.take(args, "export"))
        return kExitUsage;
    ExportOptions options;
    if (!parseExportOptions(args, options))
        return options.helpShown ? 0 : kExitUsage;
    // Only --delete writes the note file back; it stays locked until then. The other exports
    // read it, sharing it with other readers.
    NoteFileSession session(options.deleteAfter ? FileLock::Exclusive : FileLock::Shared);
    if (options.kind == ExportKind::Items) {
        DocumentSession editing{Locale::current(), {}, TreeDisplay::Hidden}; // no view: nothing is revealed
        if (const LoadResult loaded = loadNoteFile(options.input, editing, session); !loaded)
            return loaded.error();
        // Without --delete the lock ends right after the read, before the export is written.
        if (!options.deleteAfter)
            session.end();
        // Deleting changes the file: a protected one needs its password.
        else if (!password.unlock(editing.document().password(), options.input))
            return kExitFailure;
        return exportItems(editing, session, options);
    }
    NoteDocument document;
    if (const LoadResult loaded = loadNoteFile(options.input, document, session); !loaded)
        return loaded.error();
    // --delete is accepted only for items, so for these kinds the session is shared and ends right
    // after the read.
    if (!options.deleteAfter)
        session.end();

    // --unicode is not passed to the sink for the xml kind.
    ExportSink sink(options.output, options.unicode && options.kind != ExportKind::Xml);
    bool written = false;
    switch (options.kind) {
    case ExportKind::View: {
        // Without --view the file's own view mode decides; DefaultView writes the tree itself, any
        // other mode a GroupedView built for it.
        const uint32_t view = options.view.value_or(document.viewMode());
        if (view == DefaultView) {
            written = writeOutline(sink, document.root(), options.indent, true);
        } else {
            GroupedView grouped(document, static_cast<uint16_t>(view));
            written = writeOutline(sink, grouped.title(), options.indent, false);
        }
        break;
    }
    case ExportKind::Links:
        written = writeLinks(sink, document.root(), options.separator);
        break;
    case ExportKind::Notes:
        written = writeAllNotes(sink, document.root(), document.noteKind(), options.separator);
        break;
    case ExportKind::Xml:
        written = writeXmlDocument(sink, document.root(), document.noteKind(), options.encoding);
        break;
    case ExportKind::Opml:
        written = writeOpmlDocument(sink, document);
        break;
    case ExportKind::Markdown: {
        MarkdownExportSummary summary;
        written = writeMarkdownDocument(sink, document, summary);
        // The note about dropped drawings and voice recordings is printed only after a successful
        // write, and only when there were some.
        if (written && summary.drawings + summary.voiceClips > 0) {
            using namespace exchangetexts;
            Text message = withCount(kMarkdownObjectsLost, summary.drawings);
            message = lumarind::fillIn(message, kVoiceMarker,
                                       decimalText(static_cast<long long>(summary.voiceClips)));
            std::printf("%s\n", toUtf8(message).c_str());
        }
        break;
    }
    // Items returned above and never reaches this switch.
    case ExportKind::Items:
        break;
    }
    if (written)
        return 0;
    // When the sink ran short of space, the needed and available amounts are printed before the
    // general export failure message.
    if (const std::optional<ExportSink::Shortage> shortage = sink.shortage())
        printError(fillIn(kExportTooLarge, {std::to_string(shortage->needed), options.output,
                                            std::to_string(shortage->available)}));
    return exportFailed(sink.fileError());
}

} // namespace lumarind::cli
