#include "core/exchange/textexport.h"

#include "core/exchange/exchangetexts.h"
#include "core/model/treewalk.h"
#include "core/richnote/noteplaintext.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace lumarind {

namespace {

constexpr TextView kLineEnd = u"\r\n";
constexpr std::array<TextView, 7> kIndentUnits = {u"", u"\t", u" ", u"  ", u"   ", u"    ", u"     "};
constexpr std::array<TextView, 6> kSeparators = {u":", u"\\", u"/", u",", u"|", u"-"};

// The shown nodes under root in pre-order with their depth below root (see
// walkShownPreOrder); descend(node, depth) decides whether the walk enters a node's
// children, visit(node, depth) returns false to stop.
template<typename Descend, typename Visit>
bool walkShown(const TreeNode &root, Descend &&descend, Visit &&visit)
{
    return walkShownPreOrder(root, [&](const TreeNode *node, size_t depth) {
        if (!visit(node, depth))
            return WalkStep::Stop;
        return descend(node, depth) ? WalkStep::Continue : WalkStep::SkipChildren;
    });
}

// Walks the items of a document tree with their paths: prefix is the title followed by the
// separator, and each item's path is its parent's path, the separator and its name.
template<typename Visit> bool walkPaths(const ListTitle &root, TextView separator, Visit &&visit)
{
    Text path = root.name();
    path += separator;
    std::vector<size_t> prefixLength{path.size()}; // per depth: length of the parent's prefix
    return walkShown(
        root, [](const TreeNode *, size_t) { return true; },
        [&](const TreeNode *node, size_t depth) {
            prefixLength.resize(depth);
            path.resize(prefixLength[depth - 1]);
            path += node->name();
            const size_t pathLength = path.size();
            path += kLineEnd;
            bool more = visit(*node, TextView(path));
            path.resize(pathLength);
            path += separator;
            prefixLength.push_back(path.size());
            return more;
        });
}

// The least number of bytes text takes in the sink's encoding: two per code unit in
// UTF-16, and in an ANSI code page at least one per character.
uint64_t leastBytes(TextView text, bool unicode)
{
    if (unicode)
        return 2 * uint64_t(text.size());
    uint64_t n = text.size();
    for (char16_t c : text)
        n -= c >= 0xDC00 && c <= 0xDFFF; // the second half of a pair adds no character
    return n;
}

// As leastBytes for the text of a plain note (up to its first zero character).
uint64_t leastPlainNoteBytes(const NoteItem &item, bool unicode)
{
    const std::vector<uint8_t> &bytes = item.note();
    uint64_t n = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0)
            break;
        n += unicode ? 2 : !(c >= 0xDC00 && c <= 0xDFFF);
    }
    return n;
}

// The least size of an export whose every item is a path line followed by perItem(item)
// more bytes, counted without building the paths (deep trees make them long).
template<typename PerItem>
uint64_t leastPathExportBytes(const ListTitle &root, TextView separator, bool unicode, PerItem &&perItem)
{
    const uint64_t separatorBytes = leastBytes(separator, unicode);
    std::vector<uint64_t> prefixBytes{leastBytes(root.name(), unicode) + separatorBytes};
    uint64_t total = unicode ? 2 : 0;
    walkShownPreOrder(root, [&](const TreeNode *node, size_t depth) {
        prefixBytes.resize(depth);
        const uint64_t pathBytes = prefixBytes[depth - 1] + leastBytes(node->name(), unicode);
        total += pathBytes + leastBytes(kLineEnd, unicode) + perItem(*node);
        prefixBytes.push_back(pathBytes + separatorBytes);
        return WalkStep::Continue;
    });
    return total;
}

uint64_t leastOutlineBytes(const TreeNode &root, TextView unit, bool defaultView, bool unicode)
{
    const uint64_t lineEnd = leastBytes(kLineEnd, unicode);
    const uint64_t unitBytes = leastBytes(unit, unicode);
    uint64_t total = (unicode ? 2 : 0) + leastBytes(root.name(), unicode) + lineEnd;
    walkShownPreOrder(root, [&](const TreeNode *node, size_t depth) {
        total += depth * unitBytes + leastBytes(node->name(), unicode) + lineEnd;
        return defaultView || depth == 1 ? WalkStep::Continue : WalkStep::SkipChildren;
    });
    return total;
}

} // namespace

TextView outlineIndentUnit(uint32_t expViewSep)
{
    return expViewSep < kIndentUnits.size() ? kIndentUnits[expViewSep] : kIndentUnits[2];
}

TextView levelSeparator(uint32_t expOtherSep)
{
    return expOtherSep < kSeparators.size() ? kSeparators[expOtherSep] : kSeparators[0];
}

bool writeOutline(ExportSink &sink, const TreeNode &root, uint32_t expViewSep, bool defaultView)
{
    const TextView unit = outlineIndentUnit(expViewSep);
    if (!sink.create(leastOutlineBytes(root, unit, defaultView, sink.unicode())))
        return false;
    Text line = root.name();
    line += kLineEnd;
    if (!sink.writeText(line))
        return false;
    // In a grouped view only the headings (depth 1) open.
    const bool complete = walkShown(
        root, [defaultView](const TreeNode *, size_t depth) { return defaultView || depth == 1; },
        [&](const TreeNode *node, size_t depth) {
            line.clear();
            for (size_t i = 0; i < depth; ++i)
                line += unit;
            line += node->name();
            line += kLineEnd;
            return sink.writeText(line);
        });
    return sink.finish() && complete;
}

bool writeLinks(ExportSink &sink, const ListTitle &root, uint32_t expOtherSep)
{
    const bool unicode = sink.unicode();
    const uint64_t lineEnd = leastBytes(kLineEnd, unicode);
    const Text noLinks = exchangetexts::translated(exchangetexts::kNoLinks) + Text(kLineEnd);
    // An item link counts nothing here: it is written only when its target still exists.
    const uint64_t least =
        leastPathExportBytes(root, levelSeparator(expOtherSep), unicode, [&](const TreeNode &node) {
            const NoteItem *item = asItem(&node);
            if (!item || item->links().empty())
                return leastBytes(noLinks, unicode) + lineEnd;
            uint64_t bytes = lineEnd;
            for (const Text &link : item->links())
                if (linkKind(link) != LinkKind::Item)
                    bytes += leastBytes(link, unicode) + lineEnd;
            return bytes;
        });
    if (!sink.create(least))
        return false;
    // Item links name their target only while it is still in this tree.
    std::unordered_map<ItemHandle, const NoteItem *> items;
    forEachPreOrder(root, [&](const TreeNode *node) {
        if (const NoteItem *item = asItem(node))
            items.emplace(item->handle(), item);
    });
    Text line;
    const bool complete =
        walkPaths(root, levelSeparator(expOtherSep), [&](const TreeNode &node, TextView path) {
            line.assign(path);
            const NoteItem *item = asItem(&node);
            if (item && !item->links().empty()) {
                for (const Text &link : item->links()) {
                    if (linkKind(link) == LinkKind::Item) {
                        auto target = items.find(itemLinkHandle(link));
                        if (target == items.end())
                            continue;
                        line += target->second->name();
                    } else {
                        line += link;
                    }
                    line += kLineEnd;
                }
            } else {
                line += noLinks;
            }
            line += kLineEnd;
            return sink.writeText(line);
        });
    return sink.finish() && complete;
}

bool writeAllNotes(ExportSink &sink, const ListTitle &root, NoteKind noteKind, uint32_t expOtherSep)
{
    const bool unicode = sink.unicode();
    // A rich note counts nothing here: its text is known only after converting it.
    const uint64_t least =
        leastPathExportBytes(root, levelSeparator(expOtherSep), unicode, [&](const TreeNode &node) {
            const NoteItem *item = asItem(&node);
            const uint64_t note =
                item && noteKind == NoteKind::Plain ? leastPlainNoteBytes(*item, unicode) : 0;
            return note + leastBytes(kLineEnd, unicode);
        });
    if (!sink.create(least))
        return false;
    const bool complete =
        walkPaths(root, levelSeparator(expOtherSep), [&](const TreeNode &node, TextView path) {
            if (!sink.writeText(path))
                return false;
            const NoteItem *item = asItem(&node);
            if (item && item->noteLength() > 0 && !sink.writeText(notePlainText(*item, noteKind)))
                return false;
            return sink.writeText(kLineEnd);
        });
    return sink.finish() && complete;
}

} // namespace lumarind
