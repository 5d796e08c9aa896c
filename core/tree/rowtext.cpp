#include "core/tree/rowtext.h"

namespace lumarind {

Text RowText::statistics(const TreeNode &node, bool flatLayout)
{
    if (!node.hasChildren() || (flatLayout && node.isItem()))
        return {};
    long long counts[3] = {0, 0, 0};
    const size_t n = node.childCount();
    for (size_t i = 0; i < n; ++i) {
        const NoteItem *child = asItem(node.childAt(i));
        if (!child)
            continue;
        const uint16_t percent = child->percentComplete();
        ++counts[percent == 0 ? 0 : percent >= 100 ? 2 : 1];
    }
    return u"[" + decimalText(counts[0]) + u"," + decimalText(counts[1]) + u"," + decimalText(counts[2]) +
           u"]";
}

Text RowText::dueDateColumn(const TreeNode &node, const Locale &locale)
{
    const NoteItem *item = asItem(&node);
    if (!item || !item->attributes().dueDate.isSet())
        return {};
    return locale.monthDayText(item->attributes().dueDate);
}

Text RowText::nameWithStatistics(const TreeNode &node, bool showStatistics, bool flatLayout)
{
    if (!showStatistics)
        return node.name();
    return node.name() + statistics(node, flatLayout);
}

} // namespace lumarind
