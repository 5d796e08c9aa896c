#pragma once

#include <QAccessibleWidget>
#include <unordered_map>

namespace lumarind {

class ItemTreeView;
class TreeNode;

/// What screen readers see of the item tree: a tree whose children are the rows, each
/// read as its name, status and percent complete.
class ItemTreeAccessible final : public QAccessibleWidget {
public:
    explicit ItemTreeAccessible(ItemTreeView *view);
    ~ItemTreeAccessible() override;

    /// Registers the factory that gives item trees this interface (once per run).
    static void install();
    /// The rows changed: interfaces of former rows are dropped.
    static void rowsChanged(ItemTreeView *view);
    /// Tells assistive tools which row now has the focus.
    static void selectionChanged(ItemTreeView *view);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    ItemTreeView *view() const;
    void dropRows();

    mutable std::unordered_map<const TreeNode *, QAccessible::Id> m_rows;
};

} // namespace lumarind
