#include "core/session/linkremoval.h"

#include "core/model/treewalk.h"

#include <unordered_map>
#include <unordered_set>

namespace lumarind {

size_t removeBrokenLinks(DocumentSession &session, std::span<const BrokenLink> broken)
{
    // The report's links per item, items in the report's order.
    std::unordered_map<const NoteItem *, std::vector<const BrokenLink *>> byItem;
    std::vector<const NoteItem *> order;
    for (const BrokenLink &link : broken) {
        auto [it, added] = byItem.try_emplace(link.item);
        if (added)
            order.push_back(link.item);
        it->second.push_back(&link);
    }
    // One walk instead of a search per item: reports of many items stay fast.
    std::unordered_set<const TreeNode *> inDocument;
    forEachPreOrder(session.document().root(), [&](const TreeNode *node) { inDocument.insert(node); });
    size_t removed = 0;
    DocumentSession::Transaction edit(session);
    for (const NoteItem *reported : order) {
        if (!inDocument.contains(reported))
            continue;
        // The report names the item; the session changes it.
        NoteItem &item = const_cast<NoteItem &>(*reported);
        const std::vector<Text> &links = item.links();
        std::vector<bool> drop(links.size(), false);
        size_t dropping = 0;
        for (const BrokenLink *link : byItem[reported])
            if (link->linkIndex < links.size() && !drop[link->linkIndex] &&
                links[link->linkIndex] == link->link) {
                drop[link->linkIndex] = true;
                ++dropping;
            }
        if (dropping == 0)
            continue;
        std::vector<Text> kept;
        kept.reserve(links.size() - dropping);
        for (size_t i = 0; i < links.size(); ++i)
            if (!drop[i])
                kept.push_back(links[i]);
        (void)session.setLinks(item, std::move(kept));
        removed += dropping;
    }
    return removed;
}

} // namespace lumarind
