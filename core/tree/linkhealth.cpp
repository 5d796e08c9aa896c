#include "core/tree/linkhealth.h"

#include "core/model/treewalk.h"
#include "core/tree/treetexts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace lumarind {

namespace {

/// URLs handed to a worker at a time: one, since each request may wait for seconds.
constexpr size_t kUrlChunk = 1;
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

/// The resolved paths of the file links in one buffer, each ended by a zero byte: one
/// allocation instead of one per link.
class PathList {
public:
    void reserve(size_t count, size_t bytes)
    {
        m_starts.reserve(count + 1);
        m_buffer.reserve(bytes);
    }
    void add(TextView path)
    {
        m_starts.push_back(m_buffer.size());
        for (size_t pos = 0; pos < path.size();)
            appendUtf8(m_buffer, nextUtf16CodePoint(path, pos).value_or(0xfffd));
        m_buffer.push_back('\0');
    }
    size_t size() const { return m_starts.size(); }
    std::string_view operator[](size_t i) const
    {
        const size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_buffer.size();
        return std::string_view(m_buffer).substr(m_starts[i], end - m_starts[i] - 1);
    }

private:
    std::vector<size_t> m_starts;
    std::string m_buffer;
};

/// path is followed by a zero byte (a PathList entry).
bool isMissingPath(std::string_view path)
{
    struct stat info;
    if (path.empty() || ::stat(path.data(), &info) == 0)
        return path.empty();
    // A file that cannot be reached for another reason (no permission) may still exist.
    return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG;
}

/// The file links of one folder. A folder with many of them is listed once instead of asking
/// for every file: one pass over the folder costs less than a stat call per link.
struct FolderGroup {
    std::string_view folder;     ///< "" for the working folder
    std::vector<size_t> members; ///< indices into the file links
};

/// Folders with at least this many links are listed rather than asked file by file.
constexpr size_t kListFrom = 16;

/// Sets missing[i] for the members of group whose file does not exist.
void checkFolder(const FolderGroup &group, const PathList &paths, std::vector<uint8_t> &missing)
{
    auto statEach = [&] {
        for (size_t i : group.members)
            missing[i] = isMissingPath(paths[i]);
    };
    if (group.members.size() < kListFrom)
        return statEach();
    const std::string folder = group.folder.empty() ? std::string(".") : std::string(group.folder);
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) {
        if (errno != ENOENT && errno != ENOTDIR)
            return statEach();
        for (size_t i : group.members)
            missing[i] = 1;
        return;
    }
    const size_t nameStart = group.folder.empty() ? 0 : group.folder == "/" ? 1 : group.folder.size() + 1;
    std::unordered_map<std::string_view, std::vector<size_t>> byName;
    for (size_t i : group.members) {
        const std::string_view name = paths[i].substr(std::min(nameStart, paths[i].size()));
        if (name.empty()) // the folder itself, as "folder/"
            missing[i] = isMissingPath(paths[i]);
        else
            byName[name].push_back(i);
    }
    for (auto &[name, members] : byName)
        for (size_t i : members)
            missing[i] = 1;
    while (const dirent *entry = ::readdir(dir)) {
        auto it = byName.find(entry->d_name);
        if (it == byName.end())
            continue;
        // A symbolic link may lead nowhere: only stat tells.
        const bool plain = entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN;
        for (size_t i : it->second)
            missing[i] = plain ? 0 : isMissingPath(paths[i]);
    }
    ::closedir(dir);
}

unsigned workerCount(unsigned asked, size_t jobs, bool network)
{
    unsigned count = asked;
    if (count == 0) {
        // Files: one worker per processor (listing and stat calls compute in the kernel).
        // Requests wait on servers: many at once.
        const unsigned processors = std::max(2u, std::thread::hardware_concurrency());
        count = network ? std::max(16u, processors) : processors;
    }
    return unsigned(std::min<size_t>(count, std::max<size_t>(jobs, 1)));
}

/// Runs work(job) for every job on worker threads while the calling thread reports progress
/// through options.progress. False when cancelled before every job ran.
bool runJobs(size_t jobs, const LinkCheckOptions &options, const std::function<void(size_t)> &work,
             const std::atomic<size_t> &done, size_t total)
{
    std::atomic<size_t> next = 0;
    std::atomic<bool> stopped = false;
    auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };
    const unsigned count = workerCount(options.threads, jobs, options.urlProbe != nullptr);
    std::mutex waitMutex;
    std::condition_variable finished;
    unsigned running = count;
    std::vector<std::thread> workers;
    workers.reserve(count);
    for (unsigned w = 0; w < count; ++w)
        workers.emplace_back([&] {
            for (size_t job; (job = next.fetch_add(1)) < jobs;) {
                if (cancelled()) {
                    stopped = true;
                    break;
                }
                work(job);
            }
            std::lock_guard lock(waitMutex);
            if (--running == 0)
                finished.notify_all();
        });
    {
        std::unique_lock lock(waitMutex);
        while (running != 0) {
            if (options.progress) {
                lock.unlock();
                options.progress(done.load(), total);
                lock.lock();
            }
            finished.wait_for(lock, kProgressInterval, [&] { return running == 0; });
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    return !stopped;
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
    entries.reserve(1024);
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

    // File links, resolved as the links pane opens them, grouped by folder.
    std::vector<size_t> fileEntries, urlEntries;
    for (size_t i : pending)
        (entries[i].check == Entry::Check::File ? fileEntries : urlEntries).push_back(i);
    PathList paths;
    paths.reserve(fileEntries.size(), fileEntries.size() * (options.partnerFolder.size() + 40));
    for (size_t i : fileEntries) {
        const Text &link = entries[i].item->links()[entries[i].linkIndex];
        // An empty link names no file (and not the partner folder either).
        paths.add(link.empty() ? Text() : fileLinkPath(link, options.partnerFolder));
    }
    std::vector<FolderGroup> groups;
    {
        std::unordered_map<std::string_view, size_t> groupOf;
        for (size_t i = 0; i < paths.size(); ++i) {
            const std::string_view path = paths[i];
            const size_t slash = path.rfind('/');
            const std::string_view folder = slash == std::string_view::npos ? std::string_view()
                                            : slash == 0                    ? path.substr(0, 1)
                                                                            : path.substr(0, slash);
            auto [it, added] = groupOf.try_emplace(folder, groups.size());
            if (added)
                groups.push_back({folder, {}});
            groups[it->second].members.push_back(i);
        }
    }
    std::vector<uint8_t> missing(paths.size(), 0);
    std::vector<Text> details(urlEntries.size());
    const size_t urlJobs = (urlEntries.size() + kUrlChunk - 1) / kUrlChunk;
    std::atomic<size_t> done = entries.size() - pending.size();
    const bool finished = runJobs(
        groups.size() + urlJobs, options,
        [&](size_t job) {
            if (job < groups.size()) {
                checkFolder(groups[job], paths, missing);
                done += groups[job].members.size();
                return;
            }
            const size_t first = (job - groups.size()) * kUrlChunk;
            const size_t last = std::min(urlEntries.size(), first + kUrlChunk);
            for (size_t u = first; u < last; ++u) {
                const Entry &entry = entries[urlEntries[u]];
                if (std::optional<Text> why = options.urlProbe->problem(entry.item->links()[entry.linkIndex]))
                    details[u] = why->empty() ? Text(u"?") : std::move(*why);
            }
            done += last - first;
        },
        done, entries.size());
    if (options.progress)
        options.progress(done.load(), entries.size());
    if (!finished) {
        report.cancelled = true;
        return report;
    }
    std::unordered_map<size_t, Text> whyUrl; // entry index -> why the URL failed
    for (size_t f = 0; f < fileEntries.size(); ++f)
        entries[fileEntries[f]].broken = missing[f] != 0;
    for (size_t u = 0; u < urlEntries.size(); ++u)
        if (!details[u].empty()) {
            entries[urlEntries[u]].broken = true;
            whyUrl.emplace(urlEntries[u], std::move(details[u]));
        }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        if (!entry.broken)
            continue;
        BrokenLink broken{
            entry.item, entry.linkIndex, entry.item->links()[entry.linkIndex], entry.problem, {}};
        if (auto it = whyUrl.find(i); it != whyUrl.end())
            broken.detail = std::move(it->second);
        report.broken.push_back(std::move(broken));
    }
    return report;
}

} // namespace lumarind
