#pragma once

#include "core/model/groupnode.h"
#include "core/model/notedocument.h"
#include "core/platform/locale.h"
#include "core/tree/treetexts.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumarind {

/// A grouped view of a document: its own list title with one GroupNode heading per
/// category, per calendar day of the task/due date or per priority, each listing its items
/// flat (whatever their depth) without owning them. Built from the document's items in
/// pre-order; the items of each group are sorted by the view's key and direction, and the
/// groups by the key of the mode. Destroying the view clears the items' view-group records.
/// The view must be rebuilt or destroyed before any of its items is destroyed.
class GroupedView {
public:
    /// Builds the view for mode (ByCategory, ByDueDate or ByPriority) with the document's
    /// grouped-view sort key and direction, all groups collapsed.
    GroupedView(const NoteDocument &document, uint16_t mode, const Locale &locale = Locale::current());
    ~GroupedView();
    GroupedView(const GroupedView &) = delete;
    GroupedView &operator=(const GroupedView &) = delete;

    uint16_t mode() const { return m_mode; }
    uint16_t sortKey() const { return m_sortKey; }
    bool ascending() const { return m_ascending; }

    /// The view's own list title (named like the document's); its children are the groups.
    ListTitle &title() { return *m_title; }
    const ListTitle &title() const { return *m_title; }
    size_t groupCount() const { return m_title->children().size(); }
    GroupNode *group(size_t index) const
    {
        return static_cast<GroupNode *>(m_title->children()[index].get());
    }
    /// The group whose name equals name in the locale's comparison with letter case
    /// significant (so a name spelled with a combining accent finds the precomposed one),
    /// or nullptr.
    GroupNode *findGroup(const Text &name) const;

    /// Sets the item sort key (Manual is refused and keeps the current key) and direction,
    /// then refreshes.
    void setSort(uint16_t key, bool ascending);
    /// Sorts the items of every group (equal items in the tree's pre-order), then the groups.
    void refresh();
    /// Re-sorts the items of one group (after a rename or a copy placed into it).
    void resortGroup(GroupNode &group);
    /// Places an item that is new to the view into its group and re-sorts that group's
    /// items. A new group is appended, shown expanded and the groups are re-sorted.
    GroupNode *placeItem(NoteItem &item);

    /// The name of the group an item belongs to in this view.
    Text groupNameOf(const NoteItem &item);
    /// The state image of this view's headings.
    static uint16_t stateImage(uint16_t mode);

private:
    GroupNode *groupFor(NoteItem &item, bool &created);
    void sortGroups();
    void sortAll();

    const NoteDocument &m_document;
    const Locale &m_locale;
    uint16_t m_mode;
    uint16_t m_sortKey;
    bool m_ascending;
    std::unique_ptr<ListTitle> m_title;
    std::unordered_map<Text, GroupNode *> m_byName;             // every spelling met so far
    std::unordered_map<std::string, GroupNode *> m_byCollation; // by the locale's sort key
    std::unordered_map<uint32_t, GroupNode *> m_byKey;          // by day or priority
    // The headings' texts, translated once per view.
    const Text m_noCategory{treetexts::translated(treetexts::kNoCategory)};
    const Text m_noDate{treetexts::translated(treetexts::kNoDate)};
    const Text m_priorityHeading{
        translatedPattern(treetexts::kContext, treetexts::kPriorityHeading, treetexts::kValueMarker)};
    std::unordered_map<uint32_t, Text> m_dayNames; // long dates by year, month and day
};

} // namespace lumarind
