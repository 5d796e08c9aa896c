#pragma once

#include "core/model/notedocument.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace lumarind {

/// What is wrong with a link.
enum class LinkProblem : uint8_t {
    MissingFile,    ///< a file link whose file does not exist
    DanglingItem,   ///< an item link that matches no item of the document
    MalformedUrl,   ///< a URL that does not parse as one
    UnreachableUrl, ///< a URL whose server did not answer the request well (only when asked)
};

/// The short, stable name of a problem for machine-readable output ("missing-file").
std::string_view linkProblemKey(LinkProblem problem);
/// The problem as the user reads it, through the program's translation.
Text linkProblemText(LinkProblem problem);

/// One broken link of the report.
struct BrokenLink {
    const NoteItem *item = nullptr; ///< not owned; valid while the document is unchanged
    size_t linkIndex = 0;           ///< position in item->links()
    Text link;                      ///< the link as the item keeps it
    LinkProblem problem = LinkProblem::MissingFile;
    Text detail; ///< why an unreachable URL failed ("HTTP 404", "timed out"); empty otherwise
};

/// Asks a server whether a URL answers. The check calls it from several worker threads at
/// once, so an implementation must be safe for that. The programs implement it (the core
/// makes no network requests).
class UrlProbe {
public:
    virtual ~UrlProbe() = default;
    /// nullopt when the URL answered; otherwise why not, as the user reads it.
    virtual std::optional<Text> problem(const Text &url) = 0;
};

struct LinkCheckOptions {
    /// The folder that relative file links lie in (empty = none): the links pane's rule.
    Text partnerFolder;
    /// Asks the servers of well-formed URLs when set; not owned.
    UrlProbe *urlProbe = nullptr;
    /// Worker threads for the file and URL checks; 0 = one per processor, more when servers
    /// are asked.
    unsigned threads = 0;
    /// Set from any thread to stop the check early; not owned.
    const std::atomic<bool> *cancel = nullptr;
    /// Called on the calling thread now and then with the links done and the links in all.
    std::function<void(size_t done, size_t total)> progress;
};

struct LinkReport {
    /// The broken links in the order of the tree (pre-order) and of each item's links.
    std::vector<BrokenLink> broken;
    size_t linksChecked = 0;
    bool cancelled = false;
};

/// Checks every link of every item of the document. File existence and URL requests are the
/// slow part: they run on worker threads while the calling thread reports progress. The
/// document must not change while the check runs.
LinkReport checkLinks(const NoteDocument &document, const LinkCheckOptions &options = {});

/// True when text parses as an absolute URL: a scheme, "://", and for the schemes that name
/// a host, a host; no spaces, controls or broken percent escapes.
bool isWellFormedUrl(TextView text);

/// The names from the top of the tree down to item, joined by " > ".
Text itemPathText(const NoteItem &item);

} // namespace lumarind
