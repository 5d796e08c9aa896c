#include "core/exchange/textexport.h"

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
    if (!sink.create())
        return false;
    const TextView unit = outlineIndentUnit(expViewSep);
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
    if (!sink.create())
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
                line += u"(None)\r\n";
            }
            line += kLineEnd;
            return sink.writeText(line);
        });
    return sink.finish() && complete;
}

bool writeAllNotes(ExportSink &sink, const ListTitle &root, NoteKind noteKind, uint32_t expOtherSep)
{
    if (!sink.create())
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
