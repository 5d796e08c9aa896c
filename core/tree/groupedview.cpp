/*
 * Builds and keeps sorted a grouped view: a private list title whose GroupNode children each
 * collect the document items that share a category, due day or priority. The constructor walks the
 * document in pre-order and files every item through groupFor. groupFor tries a map by exact
 * spelling, a map by numeric key for days and priorities, and a map by locale sort key before it
 * creates a heading. sortAll then orders each group's members by the view's key and the headings
 * by the mode's key. refresh and setSort rebuild the member lists from the tree so that ties fall
 * back to pre-order, while placeItem files one new item without a full rebuild.
 */
#include "core/tree/groupedview.h"

#include "core/model/treewalk.h"
#include "core/tree/childorder.h"

namespace lumarind {

GroupedView::GroupedView(const NoteDocument &document, uint16_t mode, const Locale &locale)
    : m_document(document), m_locale(locale), m_mode(mode), m_sortKey(document.viewOrderKey()),
      m_ascending(document.viewAscending()), m_title(std::make_unique<ListTitle>(document.root().name()))
{
    // A stored key that does not compare, such as Manual or an unknown key, falls back to ordering
    // by name.
    if (!ChildOrder::isSortingKey(m_sortKey))
        m_sortKey = OrderByName;
    forEachPreOrder(document.root(), [&](TreeNode *node) {
        if (NoteItem *item = asItem(node)) {
            // The constructor sorts everything afterwards, so whether a group is new does not
            // matter here.
            bool created = false;
            groupFor(*item, created)->addMember(item);
        }
    });
    sortAll();
}

GroupedView::~GroupedView() = default;

uint16_t GroupedView::stateImage(uint16_t mode)
{
    switch (mode) {
    case ByCategory:
        return GroupNode::kCategoryImage;
    case ByDueDate:
        return GroupNode::kDateImage;
    default:
        return GroupNode::kPriorityImage;
    }
}

Text GroupedView::groupNameOf(const NoteItem &item)
{
    switch (m_mode) {
    case ByCategory:
        // Items with no category go under the translated no-category heading.
        return item.attributes().category.empty() ? m_noCategory : item.attributes().category;
    case ByDueDate: {
        const CalendarTime &due = item.attributes().dueDate;
        if (!due.isSet())
            return m_noDate;
        // Long dates are costly to format; one text per calendar day is enough.
        const uint32_t day = (uint32_t(due.year) << 16) | (uint32_t(due.month) << 8) | due.day;
        auto it = m_dayNames.find(day);
        if (it == m_dayNames.end())
            it = m_dayNames
                     .emplace(day, m_locale.longDate(CalendarTime::fromDate(due.year, due.month, due.day)))
                     .first;
        return it->second;
    }
    default:
        // The priority is written in decimal into the translated heading pattern at its marker;
        // for example, priority 7 fills in "7".
        return fillIn(m_priorityHeading, treetexts::kValueMarker, decimalText(item.attributes().priority));
    }
}

GroupNode *GroupedView::findGroup(const Text &name) const
{
    // An exact spelling is the cheapest lookup. Failing that, an equal sort key finds a heading
    // spelled differently.
    if (auto it = m_byName.find(name); it != m_byName.end())
        return it->second;
    auto it = m_byCollation.find(m_locale.sortKey(name));
    return it == m_byCollation.end() ? nullptr : it->second;
}

GroupNode *GroupedView::groupFor(NoteItem &item, bool &created)
{
    created = false;
    const ItemAttributes &a = item.attributes();
    // Dates and priorities map to their group by number, without building the name.
    uint32_t key = 0;
    if (m_mode == ByCategory) {
        const Text &name = a.category.empty() ? m_noCategory : a.category;
        if (auto it = m_byName.find(name); it != m_byName.end())
            return it->second;
    } else {
        // The key is the packed day or the priority. An item with no due date keys to 0, which all
        // undated items share.
        key = m_mode == ByDueDate ? (a.dueDate.isSet() ? (uint32_t(a.dueDate.year) << 16) |
                                                             (uint32_t(a.dueDate.month) << 8) | a.dueDate.day
                                                       : 0)
                                  : a.priority;
        if (auto it = m_byKey.find(key); it != m_byKey.end())
            return it->second;
    }
    Text name = groupNameOf(item);
    std::string collationKey = m_locale.sortKey(name);
    // A name that differs but collates equal joins the existing group. The maps then learn this
    // spelling, and the key outside category mode, so the next such item takes a fast path.
    if (auto it = m_byCollation.find(collationKey); it != m_byCollation.end()) {
        // Another spelling of the same name: the next item spelled so finds it at once.
        m_byName.emplace(std::move(name), it->second);
        if (m_mode != ByCategory)
            m_byKey.emplace(key, it->second);
        return it->second;
    }
    auto group = std::make_unique<GroupNode>(name, stateImage(m_mode));
    // The new heading copies the attributes of the item that creates it.
    group->setPriority(a.priority);
    group->setCategory(a.category);
    group->setDueDate(a.dueDate);
    auto *raw = static_cast<GroupNode *>(m_title->insertChild(std::move(group)));
    m_byName.emplace(std::move(name), raw);
    m_byCollation.emplace(std::move(collationKey), raw);
    if (m_mode != ByCategory)
        m_byKey.emplace(key, raw);
    created = true;
    return raw;
}

void GroupedView::setSort(uint16_t key, bool ascending)
{
    // A key that does not compare is ignored, but the direction still changes.
    if (ChildOrder::isSortingKey(key))
        m_sortKey = key;
    m_ascending = ascending;
    refresh();
}

void GroupedView::refresh()
{
    // Ties keep the pre-order of the tree, so the member lists start from it again.
    for (size_t i = 0; i < groupCount(); ++i)
        group(i)->members().clear();
    forEachPreOrder(m_document.root(), [&](TreeNode *node) {
        GroupNode *group = node->viewGroup();
        // Only nodes whose view-group record points at a heading of this view are listed.
        if (group && group->parent() == m_title.get())
            group->members().push_back(node);
    });
    sortAll();
}

void GroupedView::sortAll()
{
    for (size_t i = 0; i < groupCount(); ++i)
        resortGroup(*group(i));
    sortGroups();
}

void GroupedView::resortGroup(GroupNode &group)
{
    ChildOrder::sortNodes(group.members(), m_sortKey, m_ascending, m_locale);
}

void GroupedView::sortGroups()
{
    // Headings sort by the mode's own attribute in the view's direction; for example, in ByDueDate
    // the headings are ordered by due date.
    uint16_t key = m_mode == ByCategory  ? OrderByCategory
                   : m_mode == ByDueDate ? OrderByDueDate
                                         : OrderByPriority;
    std::vector<TreeNode *> groups;
    groups.reserve(groupCount());
    for (const auto &child : m_title->children())
        groups.push_back(child.get());
    // The permutation is applied in one step: position i takes the heading at index result[i].
    m_title->permuteChildren(ChildOrder::sortedPermutation(groups, key, m_ascending, m_locale));
}

GroupNode *GroupedView::placeItem(NoteItem &item)
{
    bool created = false;
    GroupNode *group = groupFor(item, created);
    group->addMember(&item);
    resortGroup(*group);
    // Only a new heading changes the order of the headings, so an existing group skips that
    // re-sort.
    if (created) {
        group->setExpanded(true);
        sortGroups();
    }
    return group;
}

} // namespace lumarind
