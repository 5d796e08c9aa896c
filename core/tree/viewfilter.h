#pragma once

#include "core/model/notedocument.h"

#include <vector>

namespace lumarind {

class QuickFilterHits;

/// Which rows the display flags hide: completed items when Hide Completed Items is on, and
/// items whose status type has its Hide By Status bit set. The list title and group
/// headings are always visible. While the quick filter is shown, it also hides the items
/// its hits leave out. The filter hides rows one by one; whether a node's
/// ancestors are hidden is a separate question (isVisibleWithAncestors).
class ViewFilter {
public:
    /// A filter that hides nothing.
    ViewFilter() = default;
    ViewFilter(bool hideCompleted, uint32_t hideStatusMask)
        : m_hideCompleted(hideCompleted), m_hideStatusMask(hideStatusMask)
    {}
    explicit ViewFilter(const DisplayFlags &flags) : ViewFilter(flags.hideCompleted, flags.hideStatusMask) {}

    /// Whether the node's own row is shown.
    bool isVisible(const TreeNode &node) const;
    /// isVisible of each node of a list in tree order (the rows of a tree), cheaper than one
    /// call per node on a long list.
    std::vector<bool> visibilityOf(const std::vector<TreeNode *> &nodes) const;
    /// Whether the node and every ancestor up to the root pass the filter.
    bool isVisibleWithAncestors(const TreeNode &node) const;
    /// True when no row can be hidden.
    bool hidesNothing() const
    {
        return !m_hideCompleted && (m_hideStatusMask & kStatusBits) == 0 && !m_quick;
    }
    /// Also hides what the quick filter leaves out (not owned; null for none).
    void setQuickFilter(const QuickFilterHits *hits) { m_quick = hits; }

    bool hideCompleted() const { return m_hideCompleted; }
    uint32_t hideStatusMask() const { return m_hideStatusMask; }

    /// The Hide By Status bit of a status type (16 None, 32 Check Box, 64 Progress Bar).
    static uint32_t statusBit(uint16_t statusType)
    {
        return statusType <= 2 ? HideNoStatus << statusType : 0;
    }

private:
    bool flagsShow(const NoteItem &item) const
    {
        return !(m_hideCompleted && item.isCompleted()) &&
               (m_hideStatusMask & statusBit(item.statusType())) == 0;
    }

    static constexpr uint32_t kStatusBits = HideNoStatus | HideCheckBox | HideProgressBar;
    bool m_hideCompleted = false;
    uint32_t m_hideStatusMask = 0;
    const QuickFilterHits *m_quick = nullptr; // Not owned.
};

} // namespace lumarind
