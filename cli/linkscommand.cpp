// lumarind links check: the broken links of a note file, as text or JSON.
#include "cli/commandsupport.h"
#include "cli/httpurlprobe.h"
#include "cli/textoutput.h"
#include "core/model/itemnumbers.h"
#include "core/platform/memorysettingsstore.h"
#include "core/settings/partnerfolder.h"
#include "core/tree/linkhealth.h"

#include <unordered_map>

namespace lumarind::cli {

namespace {

using namespace clitexts;

// Returns whatever usageErrorWith gives, which runLinks then returns as its exit status.
int usage(std::string_view message)
{
    return usageErrorWith(kLinksUsage, message);
}

// urlTimeout stays empty unless --url-timeout is given; runLinks supplies the default later.
struct LinksCommandLine {
    std::vector<std::string> operands;
    std::optional<std::string> partnerFolder;
    std::optional<uint32_t> urlTimeout; // seconds
    bool json = false;
    bool checkUrls = false;
};

/// What each web server gets to answer, in seconds, unless --url-timeout says otherwise.
constexpr uint32_t kDefaultUrlTimeout = 5;
constexpr uint32_t kMinUrlTimeout = 1, kMaxUrlTimeout = 60;

std::optional<LinksCommandLine> parse(Arguments &args)
{
    LinksCommandLine line;
    const OptionRule rules[] = {
        flagOption("--json", line.json),
        flagOption("--check-urls", line.checkUrls),
        {"--partner-folder",
         {},
         true,
         [&](const std::string &spelling, std::optional<std::string> value) -> std::optional<std::string> {
             // --partner-folder needs a value. Without one, the message filled in with the option
             // as spelled becomes the usage error.
             if (!value)
                 return fillIn(kNeedsValue, {spelling});
             line.partnerFolder = std::move(value);
             return std::nullopt;
         }},
        numberOption("--url-timeout", kMinUrlTimeout, kMaxUrlTimeout, line.urlTimeout),
    };
    // splitArguments applies the rules and returns the remaining operands, or else an error
    // message. That message goes to usage, parse gives nullopt, and runLinks returns kExitUsage.
    Result<std::vector<std::string>, std::string> operands = splitArguments(args, rules);
    if (!operands) {
        usage(operands.error());
        return std::nullopt;
    }
    line.operands = std::move(*operands);
    return line;
}

/// The folder relative file links lie in: the option, else the environment variable the
/// programs read too.
Text partnerFolder(const LinksCommandLine &line)
{
    Text cache;
    // The lookup gets a default-constructed settings store and a local cache, so no saved settings
    // take part.
    const MemorySettingsStore noSettings;
    if (line.partnerFolder)
        return PartnerFolder::lookup(cache, noSettings, line.partnerFolder->c_str());
    return PartnerFolder::lookup(cache, noSettings);
}

/// The problem as a line of the text report reads it: with the server's reason, if any.
Text problemText(const BrokenLink &link)
{
    Text text = linkProblemText(link.problem);
    if (!link.detail.empty())
        text += u" (" + link.detail + u")";
    return text;
}

/// The names from the top of the tree down to item.
std::vector<const TreeNode *> ancestry(const NoteItem &item)
{
    std::vector<const TreeNode *> chain;
    // Each node is put in front of the ones already found, so the chain reads from the top down.
    // The walk stops at the first node that is not an item, which leaves the title out. Example:
    // item C under B under the top-level A gives [A, B, C].
    for (const TreeNode *node = &item; node && node->isItem(); node = node->parent())
        chain.insert(chain.begin(), node);
    return chain;
}

bool writeJson(JsonWriter &out, const std::string &path, const LinkReport &report,
               const std::unordered_map<const NoteItem *, size_t> &ids)
{
    out.raw("{");
    out.newline(1);
    out.key("file");
    out.string(fromUtf8(path));
    out.raw(",");
    out.newline(1);
    out.key("linksChecked");
    out.integer(int64_t(report.linksChecked));
    out.raw(",");
    out.newline(1);
    out.key("broken");
    out.raw("[");
    for (size_t i = 0; i < report.broken.size(); ++i) {
        const BrokenLink &link = report.broken[i];
        out.raw(i ? "," : "");
        out.newline(2);
        out.raw("{");
        out.key("id");
        // ids.at finds every broken item, because runLinks enters each one before numbering.
        out.integer(int64_t(ids.at(link.item)));
        out.raw(", ");
        out.key("path");
        out.raw("[");
        const std::vector<const TreeNode *> chain = ancestry(*link.item);
        for (size_t n = 0; n < chain.size(); ++n) {
            out.raw(n ? ", " : "");
            out.string(chain[n]->name());
        }
        out.raw("], ");
        out.key("link");
        out.string(link.link);
        out.raw(", ");
        out.key("problem");
        // The problem key is written raw between quotes, so it must need no escaping; "message"
        // carries the readable text.
        out.raw("\"");
        out.raw(linkProblemKey(link.problem));
        out.raw("\", ");
        out.key("message");
        out.string(problemText(link));
        out.raw("}");
        // Checking once per broken link keeps the buffer bounded for long reports. A failed sink
        // ends the output early.
        if (!out.flushIfFull())
            return false;
    }
    out.newline(1);
    out.raw("]");
    out.newline(0);
    out.raw("}\n");
    return out.flush();
}

} // namespace

int runLinks(Arguments &args)
{
    const std::optional<std::string> action = args.next();
    if (!action)
        return usage(kMissingLinksAction);
    if (*action != "check")
        return usage(fillIn(kUnknownLinksAction, {*action}));
    std::optional<LinksCommandLine> line = parse(args);
    if (!line)
        return kExitUsage;
    // Exactly one note file is accepted. None, or more than one, is a usage error with its own
    // message.
    if (line->operands.size() != 1)
        return usage(line->operands.empty() ? kMissingFileName : kTooManyArguments);
    const std::string &path = line->operands[0];

    NoteDocument document;
    // When loading fails, the error of the load result becomes the exit status.
    if (const LoadResult loaded = loadNoteFile(path, document); !loaded)
        return loaded.error();

    LinkCheckOptions options;
    options.partnerFolder = partnerFolder(*line);
    std::optional<HttpUrlProbe> probe;
    if (line->checkUrls)
        options.urlProbe = &probe.emplace(long(line->urlTimeout.value_or(kDefaultUrlTimeout)) * 1000);
    const LinkReport report = checkLinks(document, options);

    // Only the items of broken links get numbers. Each starts at 0 and the single pass over the
    // tree sets its number, so an item the walk does not reach keeps 0.
    std::unordered_map<const NoteItem *, size_t> ids;
    for (const BrokenLink &link : report.broken)
        ids.emplace(link.item, 0);
    forEachNumberedItem(document.root(), [&](const NoteItem *item, size_t number) {
        if (auto it = ids.find(item); it != ids.end())
            it->second = number;
    });

    if (line->json) {
        const Status<FileError> written = writeOutput(std::nullopt, [&](JsonWriter::Sink sink) {
            JsonWriter out(std::move(sink));
            return writeJson(out, path, report, ids);
        });
        // A sink failure while writing becomes the exit status given by saveFailed.
        return written ? 0 : saveFailed(written.error());
    }
    TextOutput out;
    // The text report has one tab-separated line per broken link: the item's path, the link, and
    // the problem with its detail. With no broken links, the report is empty.
    for (const BrokenLink &link : report.broken)
        out << toUtf8(itemPathText(*link.item)) << "\t" << toUtf8(link.link) << "\t"
            << toUtf8(problemText(link)) << "\n";
    return out.finish();
}

} // namespace lumarind::cli
