#pragma once

#include "core/model/noteitem.h"
#include "core/platform/locale.h"

namespace lumarind {

/// Texts a row shows besides the node's name: the statistics of its children and the
/// due-date column.
class RowText {
public:
    /// "[a,b,c]": the node's children (a group's listed items) that are items with percent
    /// complete 0, between 1 and 99, and 100. Empty for a node without children, and for
    /// items in the flat layout (grouped views and printing).
    static Text statistics(const TreeNode &node, bool flatLayout = false);
    /// Month and day of the item's task/due date in the locale's order and separator;
    /// empty for a node without a date.
    static Text dueDateColumn(const TreeNode &node, const Locale &locale = Locale::current());
    /// The name followed by the statistics when they are shown.
    static Text nameWithStatistics(const TreeNode &node, bool showStatistics, bool flatLayout = false);
};

} // namespace lumarind
