/*
 * Drives random outline tests: fillRandomOutline grows a document of random items, and each
 * applyRandomEdit call runs one randomly chosen command through a DocumentSession and its
 * TreeEditor. Every choice is drawn from the caller's mt19937, so one seed replays the same edits.
 * Targets come either from the rows the editor shows or from all items of the document.
 */
#include "tests/support/randomtreeedits.h"

#include "core/model/treewalk.h"

#include <algorithm>

namespace lumarind::test {

namespace {

// Answers yes to every prompt, so deletes and pastes that ask first go ahead.
struct YesPrompts : EditPrompts {
    bool confirmDelete(const NoteItem &) override { return true; }
    bool pasteChildren(const NoteItem &) override { return true; }
};

constexpr const char16_t *kCategories[] = {u"", u"Home", u"Work", u"Later"};

// A uniform index in 0..count-1; callers check for an empty list first, so count is at least 1.
size_t pick(std::mt19937 &random, size_t count)
{
    return std::uniform_int_distribution<size_t>(0, count - 1)(random);
}

Text randomName(std::mt19937 &random)
{
    Text name;
    // One to three letters from a to e, so equal sibling names such as "ab" come up often.
    for (size_t i = 0, length = 1 + pick(random, 3); i < length; ++i)
        name += char16_t(u'a' + pick(random, 5));
    return name;
}

void randomise(NoteItem &item, std::mt19937 &random)
{
    ItemAttributes &a = item.attributes();
    // Priority 1..3, one of four categories (one of them empty), completion 100 with one chance in
    // four, and for half the items a due date on the first day of one of three months.
    a.priority = uint16_t(1 + pick(random, 3));
    a.category = kCategories[pick(random, std::size(kCategories))];
    a.percentComplete = pick(random, 4) == 0 ? 100 : 0;
    if (pick(random, 2))
        a.dueDate = CalendarTime::fromDate(2026, int(1 + pick(random, 3)), 1);
}

std::vector<NoteItem *> allItems(NoteDocument &document)
{
    std::vector<NoteItem *> items;
    forEachPreOrder(document.root(), [&](TreeNode *node) { items.push_back(asItem(node)); });
    return items;
}

NoteItem *randomItem(NoteDocument &document, std::mt19937 &random)
{
    std::vector<NoteItem *> items = allItems(document);
    return items.empty() ? nullptr : items[pick(random, items.size())];
}

TreeNode *randomRow(TreeEditor &editor, std::mt19937 &random)
{
    const RowList &rows = editor.rows();
    // Only rows the editor shows are candidates, and a row may be a node that is not a NoteItem.
    return rows.empty() ? nullptr : rows.at(pick(random, rows.size()));
}

} // namespace

void fillRandomOutline(NoteDocument &document, size_t count, std::mt19937 &random)
{
    std::vector<TreeNode *> nodes{&document.root()};
    for (size_t i = 0; i < count; ++i) {
        auto item = std::make_unique<NoteItem>(randomName(random));
        randomise(*item, random);
        // The parent is drawn among the root and every item inserted so far, since insertChild's
        // result joins the candidates, so the outline can nest deeply.
        nodes.push_back(nodes[pick(random, nodes.size())]->insertChild(std::move(item)));
    }
    forEachPreOrder(document.root(), [&](TreeNode *node) { node->setExpanded(pick(random, 3) != 0); });
    // Runs last, once every completion value is in place.
    recomputeAllProgress(document.root());
}

const char *applyRandomEdit(DocumentSession &session, std::mt19937 &random)
{
    static YesPrompts yes;
    TreeEditor &editor = session.editor();
    NoteDocument &document = session.document();
    // Counted before this edit; it decides how often deletes go ahead below.
    const size_t itemCount = countDescendants(document.root());
    TreeNode *row = randomRow(editor, random);
    NoteItem *rowItem = asItem(row);
    // Values 0..21: cases 0 to 20, and default takes 21; commands under two case labels run twice
    // as often as the others.
    switch (pick(random, 22)) {
    case 0:
    case 1: {
        editor.select(row);
        auto level = InsertLevel(pick(random, 3));
        std::unique_ptr<NoteItem> item = editor.newItem(level);
        item->setName(randomName(random));
        randomise(*item, random);
        session.insertItem(std::move(item), level);
        return "insert";
    }
    // Above 100 items every delete pick deletes; otherwise only one in four does, so inserts
    // outpace deletes until the outline passes 100.
    case 2:
    case 3:
        if (NoteItem *item = randomItem(document, random); item && (itemCount > 100 || pick(random, 4) == 0))
            session.deleteItem(*item, yes);
        return "delete";
    case 4:
        if (itemCount > 100) {
            // At most one child per parent: removeItems does not yet handle two siblings.
            std::vector<const TreeNode *> gone;
            for (int i = 0; i < 3; ++i)
                if (NoteItem *item = randomItem(document, random);
                    std::none_of(gone.begin(), gone.end(),
                                 [&](const TreeNode *other) { return other->parent() == item->parent(); }))
                    gone.push_back(item);
            session.removeItems(gone);
        }
        return "remove items";
    case 5:
        if (rowItem)
            pick(random, 2) ? session.moveUp(*rowItem) : session.moveDown(*rowItem);
        return "move up/down";
    case 6:
        if (rowItem)
            pick(random, 2) ? session.upALevel(*rowItem) : session.downALevel(*rowItem);
        return "up/down a level";
    // Paste runs even when no mark was set just before, so it also meets an older mark or none.
    case 7:
        if (rowItem)
            pick(random, 2) ? editor.markForMove(*rowItem) : editor.markForCopy(*rowItem);
        if (TreeNode *target = randomRow(editor, random))
            session.paste(*target, yes);
        return "paste";
    case 8:
        if (TreeNode *target = randomRow(editor, random); rowItem && target)
            session.dragMove(*rowItem, *target);
        return "drag";
    case 9:
    case 10:
        if (row)
            row->isExpanded() ? session.collapse(*row) : session.expand(*row);
        return "expand/collapse";
    case 11:
        pick(random, 2) ? session.expandAll() : session.collapseAll();
        return "expand/collapse all";
    // Any non-default view switches back to the default; from the default, half the picks choose
    // one of three views counting up from ByCategory.
    case 12:
        if (!editor.isDefaultView())
            editor.switchView(DefaultView);
        else if (pick(random, 2))
            editor.switchView(uint16_t(ByCategory + pick(random, 3)));
        return "switch view";
    case 13:
        editor.toggleHideCompleted();
        return "hide completed";
    case 14:
    case 15:
        if (NoteItem *item = randomItem(document, random))
            editor.revealItem(*item);
        return "reveal";
    case 16:
        if (row)
            session.rename(*row, randomName(random));
        return "rename";
    // Two picks in three choose a key from 0 to 5, the rest manual order.
    case 17:
        if (row)
            session.orderChildrenBy(*row,
                                    pick(random, 3) ? uint16_t(pick(random, 6)) : uint16_t(OrderManual));
        return "order children";
    case 18:
        if (rowItem)
            session.createCopy(*rowItem);
        return "create copy";
    case 19:
        if (rowItem)
            session.statusClick(*rowItem);
        return "status click";
    case 20:
        if (rowItem)
            session.setPriority(*rowItem, uint16_t(1 + pick(random, 3)));
        return "priority";
    default:
        editor.select(row);
        pick(random, 2) ? editor.selectNext() : editor.selectPrevious();
        return "select";
    }
}

} // namespace lumarind::test
