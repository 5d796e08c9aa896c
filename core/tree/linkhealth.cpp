#include "core/tree/linkhealth.h"

#include "core/model/treewalk.h"
#include "core/tree/treetexts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace lumarind {

namespace {

/// Links handed to a worker at a time: large enough that taking work costs nothing beside
/// the stat calls, small enough that cancelling answers at once.
constexpr size_t kChunk = 256;
/// How often the calling thread reports progress.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

/// One link of the document, in tree and link order.
struct Entry {
    const NoteItem *item;
    uint32_t linkIndex;
    enum class Check : uint8_t { Done, File, Url } check;
    bool broken;
    LinkProblem problem;
};

bool isAsciiAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

/// Characters that may stand nowhere in a URL unescaped; characters beyond ASCII (an
/// internationalised address) may.
bool isForbidden(char16_t c)
{
    if (c <= 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f))
        return true;
    return TextView(u"\"<>\\^`{|}").find(c) != TextView::npos;
}

/// Valid percent escapes only.
bool hasValidEscapes(TextView text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return false;
    return true;
}

bool isValidHost(TextView host)
{
    if (host.empty())
        return false;
    if (host.front() == u'[') // an IP literal
        return host.size() > 2 && host.back() == u']' &&
               std::all_of(host.begin() + 1, host.end() - 1,
                           [](char16_t c) { return isHexDigit(c) || c == u':' || c == u'.'; });
    return std::none_of(host.begin(), host.end(),
                        [](char16_t c) { return c == u'[' || c == u']' || c == u'@'; });
}

bool isValidPort(TextView port)
{
    if (port.empty()) // "host:" is allowed and means the default port
        return true;
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), isAsciiDigit))
        return false;
    unsigned value = 0;
    for (char16_t c : port)
        value = value * 10 + unsigned(c - u'0');
    return value <= 65535;
}

bool isMissing(const NoteItem &item, size_t linkIndex, const Text &partnerFolder)
{
    const Text &link = item.links()[linkIndex];
    if (link.empty())
        return true;
    const std::string path = toUtf8(fileLinkPath(link, partnerFolder));
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        return false;
    // A file that cannot be reached for another reason (no permission) may still exist.
    return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG;
}

unsigned workerCount(unsigned asked, size_t work)
{
    unsigned count = asked;
    if (count == 0)
        // stat and HTTP wait on the system more than they compute: more threads than
        // processors keep the processors busy.
        count = std::max(4u, 2 * std::max(1u, std::thread::hardware_concurrency()));
    const size_t chunks = (work + kChunk - 1) / kChunk;
    return unsigned(std::min<size_t>(count, std::max<size_t>(chunks, 1)));
}

} // namespace

std::string_view linkProblemKey(LinkProblem problem)
{
    switch (problem) {
    case LinkProblem::MissingFile:
        return "missing-file";
    case LinkProblem::DanglingItem:
        return "missing-item";
    case LinkProblem::MalformedUrl:
        return "malformed-url";
    case LinkProblem::UnreachableUrl:
        return "unreachable-url";
    }
    return "unknown";
}

Text linkProblemText(LinkProblem problem)
{
    switch (problem) {
    case LinkProblem::MissingFile:
        return treetexts::translated(treetexts::kMissingFile);
    case LinkProblem::DanglingItem:
        return treetexts::translated(treetexts::kMissingItem);
    case LinkProblem::MalformedUrl:
        return treetexts::translated(treetexts::kMalformedUrl);
    case LinkProblem::UnreachableUrl:
        return treetexts::translated(treetexts::kUnreachableUrl);
    }
    return {};
}

bool isWellFormedUrl(TextView text)
{
    const size_t colon = text.find(u':');
    if (colon == TextView::npos || colon == 0 || !isAsciiAlpha(text[0]))
        return false;
    const TextView scheme = text.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), [](char16_t c) {
            return isAsciiAlpha(c) || isAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.';
        }))
        return false;
    if (text.substr(colon, 3) != u"://")
        return false;
    if (std::any_of(text.begin(), text.end(), isForbidden) || !hasValidEscapes(text))
        return false;
    const TextView rest = text.substr(colon + 3);
    const TextView authority = rest.substr(0, rest.find_first_of(u"/?#"));
    const TextView afterAuthority = rest.substr(authority.size());
    const size_t hash = afterAuthority.find(u'#');
    if (hash != TextView::npos && afterAuthority.find(u'#', hash + 1) != TextView::npos)
        return false;
    const size_t at = authority.rfind(u'@');
    const TextView hostPort = at == TextView::npos ? authority : authority.substr(at + 1);
    // The port follows the last colon outside an IP literal.
    const size_t closing = hostPort.rfind(u']');
    size_t portColon = hostPort.rfind(u':');
    if (portColon != TextView::npos && closing != TextView::npos && portColon < closing)
        portColon = TextView::npos;
    const TextView host = hostPort.substr(0, portColon);
    if (portColon != TextView::npos && !isValidPort(hostPort.substr(portColon + 1)))
        return false;
    // "file:///path" names no host; every other scheme of a "scheme://" address does.
    if (host.empty())
        return equalsIgnoringAsciiCase(scheme, u"file") && portColon == TextView::npos &&
               at == TextView::npos;
    return isValidHost(host);
}

Text itemPathText(const NoteItem &item)
{
    std::vector<const TreeNode *> chain;
    for (const TreeNode *node = &item; node && node->isItem(); node = node->parent())
        chain.push_back(node);
    Text path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty())
            path += u" > ";
        path += (*it)->name();
    }
    return path;
}

LinkReport checkLinks(const NoteDocument &document, const LinkCheckOptions &options)
{
    LinkReport report;
    std::unordered_set<ItemHandle> handles;
    std::vector<Entry> entries;
    // Item links and URL syntax are answered here; files and servers by the workers.
    std::vector<const NoteItem *> linkedItems;
    forEachPreOrder(document.root(), [&](const TreeNode *node) {
        if (const NoteItem *item = asItem(node)) {
            handles.insert(item->handle());
            if (item->hasLinks())
                linkedItems.push_back(item);
        }
    });
    std::vector<size_t> pending; // indices into entries
    for (const NoteItem *item : linkedItems) {
        const std::vector<Text> &links = item->links();
        for (size_t i = 0; i < links.size(); ++i) {
            Entry entry{item, uint32_t(i), Entry::Check::Done, false, LinkProblem::MissingFile};
            switch (linkKind(links[i])) {
            case LinkKind::Item: {
                const ItemHandle handle = itemLinkHandle(links[i]);
                entry.broken = handle == 0 || !handles.contains(handle);
                entry.problem = LinkProblem::DanglingItem;
                break;
            }
            case LinkKind::Url:
                if (!isWellFormedUrl(links[i])) {
                    entry.broken = true;
                    entry.problem = LinkProblem::MalformedUrl;
                } else if (options.urlProbe) {
                    entry.check = Entry::Check::Url;
                    entry.problem = LinkProblem::UnreachableUrl;
                }
                break;
            case LinkKind::AbsoluteFile:
            case LinkKind::RelativeFile:
                entry.check = Entry::Check::File;
                break;
            }
            if (entry.check != Entry::Check::Done)
                pending.push_back(entries.size());
            entries.push_back(entry);
        }
    }
    report.linksChecked = entries.size();

    std::atomic<size_t> nextChunk = 0;
    std::atomic<size_t> done = entries.size() - pending.size();
    std::atomic<bool> stopped = false;
    std::mutex detailMutex;
    std::unordered_map<size_t, Text> details; // entry index -> why a URL failed
    auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };
    auto work = [&] {
        for (;;) {
            const size_t first = nextChunk.fetch_add(kChunk);
            if (first >= pending.size())
                return;
            if (cancelled()) {
                stopped = true;
                return;
            }
            const size_t last = std::min(pending.size(), first + kChunk);
            for (size_t p = first; p < last; ++p) {
                Entry &entry = entries[pending[p]];
                if (entry.check == Entry::Check::File) {
                    entry.broken = isMissing(*entry.item, entry.linkIndex, options.partnerFolder);
                } else if (std::optional<Text> why =
                               options.urlProbe->problem(entry.item->links()[entry.linkIndex])) {
                    entry.broken = true;
                    std::lock_guard lock(detailMutex);
                    details.emplace(pending[p], std::move(*why));
                }
            }
            done += last - first;
        }
    };

    const unsigned count = workerCount(options.threads, pending.size());
    std::vector<std::thread> workers;
    std::mutex waitMutex;
    std::condition_variable finished;
    std::atomic<unsigned> running = count;
    if (!pending.empty()) {
        workers.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            workers.emplace_back([&] {
                work();
                std::lock_guard lock(waitMutex);
                if (--running == 0)
                    finished.notify_all();
            });
        std::unique_lock lock(waitMutex);
        while (running != 0) {
            if (options.progress) {
                lock.unlock();
                options.progress(done.load(), entries.size());
                lock.lock();
            }
            finished.wait_for(lock, kProgressInterval, [&] { return running == 0; });
        }
        lock.unlock();
        for (std::thread &worker : workers)
            worker.join();
    }
    if (options.progress)
        options.progress(done.load(), entries.size());
    report.cancelled = stopped || (cancelled() && done < entries.size());
    if (report.cancelled)
        return report;

    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        if (!entry.broken)
            continue;
        BrokenLink broken{
            entry.item, entry.linkIndex, entry.item->links()[entry.linkIndex], entry.problem, {}};
        if (auto it = details.find(i); it != details.end())
            broken.detail = std::move(it->second);
        report.broken.push_back(std::move(broken));
    }
    return report;
}

} // namespace lumarind
