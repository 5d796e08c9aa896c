/*
 * Exposes the item tree to assistive tools through Qt's accessibility framework. A factory,
 * installed once, gives each ItemTreeView an ItemTreeAccessible whose children are small
 * RowAccessible objects, one per row of the editor's row list. Row interfaces are created lazily
 * in child(), registered with QAccessible and remembered by node in m_rows, so asking twice for a
 * node returns the same id. rowsChanged deletes them all and posts a reorder event, so no id
 * outlives a row layout. Each RowAccessible holds only a guarded view pointer and a node pointer,
 * and checks the node against the current rows before reading it.
 */
#include "widgets/tree/itemtreeaccessible.h"

#include "core/tree/treeeditor.h"
#include "widgets/tree/itemtreeview.h"

#include <QPointer>
#include <QWindow>

namespace lumarind {

namespace {

/// One row of the tree.
class RowAccessible final : public QAccessibleInterface {
public:
    RowAccessible(ItemTreeView *view, const TreeNode *node) : m_view(view), m_node(node) {}

    // A row is valid while the view exists and its node is still in the row list; the other
    // methods check this before dereferencing m_node, because a removed node may be gone.
    bool isValid() const override { return m_view && m_view->editor().rows().contains(m_node); }
    // Rows have no QObject of their own; parent() leads to the tree widget's interface.
    QObject *object() const override { return nullptr; }
    // The native window of the view's top-level widget, or null once the view has been destroyed.
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // Only the Name text is given, built by describe() from the node's name and status; other text
    // kinds and invalid rows give an empty string.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return ItemTreeView::describe(*m_node);
    }
    void setText(QAccessible::Text, const QString &) override {}
    // Screen coordinates: the row's viewport rect is moved to global. A row hidden by the filter
    // (no height) reports an empty rect, while a row scrolled out of sight still has one.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = m_view->rowRect(m_node);
        return row.isEmpty() ? QRect() : QRect(m_view->viewport()->mapToGlobal(row.topLeft()), row.size());
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    // Selected and focused follow the editor's single selection, and focused holds only while the
    // view has the keyboard focus. Invisible means the row has no laid-out height. The list title
    // is never expandable even with children, and a check-box item counts as checked at any
    // non-zero percent.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        const bool selected = m_view->editor().selection() == m_node;
        s.selected = selected;
        s.focused = selected && m_view->hasFocus();
        s.invisible = m_view->rowRect(m_node).isEmpty();
        if (m_node->hasChildren() && m_node->kind() != NodeKind::ListTitle) {
            s.expandable = true;
            s.expanded = m_node->isExpanded();
            s.collapsed = !m_node->isExpanded();
        }
        if (const NoteItem *item = asItem(m_node); item && item->statusType() == StatusCheckBox) {
            s.checkable = true;
            s.checked = item->percentComplete() != 0;
        }
        return s;
    }

private:
    QPointer<ItemTreeView> m_view;
    const TreeNode *m_node; // Not owned; checked against the rows before use.
};

// Qt calls this for objects that need an interface; only widgets whose class name is exactly
// lumarind::ItemTreeView get one, so the static_cast is reached only for that class.
QAccessibleInterface *itemTreeFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("lumarind::ItemTreeView") && object && object->isWidgetType())
        return new ItemTreeAccessible(static_cast<ItemTreeView *>(object));
    return nullptr;
}

} // namespace

ItemTreeAccessible::ItemTreeAccessible(ItemTreeView *view) : QAccessibleWidget(view, QAccessible::Tree) {}

// Unregisters every row interface this tree created, so none stays in Qt's registry.
ItemTreeAccessible::~ItemTreeAccessible()
{
    dropRows();
}

// The static initialiser runs once per process, so the factory is installed once however many
// views call this.
void ItemTreeAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(itemTreeFactory);
        return true;
    }();
    (void)installed;
}

ItemTreeView *ItemTreeAccessible::view() const
{
    return static_cast<ItemTreeView *>(widget());
}

// Deleting through QAccessible removes each id from the registry and frees its RowAccessible; the
// map is then emptied, so child() builds fresh interfaces.
void ItemTreeAccessible::dropRows()
{
    for (const auto &[node, id] : m_rows)
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

// Does nothing while no assistive tool is active. Otherwise it drops the cached rows, because
// indexes and nodes may no longer match, and sends ObjectReorder so that tools ask for the
// children again.
void ItemTreeAccessible::rowsChanged(ItemTreeView *view)
{
    if (!QAccessible::isActive())
        return;
    if (auto *tree = dynamic_cast<ItemTreeAccessible *>(QAccessible::queryAccessibleInterface(view)))
        tree->dropRows();
    QAccessibleEvent event(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

// Sends a Focus event whose child is the selected row's index; nothing is sent when there is no
// selection or the selection is not in the rows.
void ItemTreeAccessible::selectionChanged(ItemTreeView *view)
{
    if (!QAccessible::isActive())
        return;
    const size_t row = view->editor().rows().indexOf(view->editor().selection());
    if (row == RowList::npos)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(int(row));
    QAccessible::updateAccessibility(&event);
}

// One child per row in the row list, rows hidden by the filter included.
int ItemTreeAccessible::childCount() const
{
    return int(view()->rowCount());
}

// The cache is keyed by node, not by index, so a node keeps one id while rows shift, until
// rowsChanged clears the map. Example: with rows [A, B, C], the first child(1) registers B; a
// second child(1) finds B in m_rows and returns the same interface.
QAccessibleInterface *ItemTreeAccessible::child(int index) const
{
    const RowList &rows = view()->editor().rows();
    if (index < 0 || size_t(index) >= rows.size())
        return nullptr;
    const TreeNode *node = rows.at(size_t(index));
    auto found = m_rows.find(node);
    if (found != m_rows.end())
        return QAccessible::accessibleInterface(found->second);
    QAccessibleInterface *row = new RowAccessible(view(), node);
    m_rows.emplace(node, QAccessible::registerAccessibleInterface(row));
    return row;
}

// The child is found by comparing registered interfaces, then its node's current index is taken; a
// node that has left the rows gives -1.
int ItemTreeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (const auto &[node, id] : m_rows)
        if (QAccessible::accessibleInterface(id) == child) {
            const size_t row = view()->editor().rows().indexOf(node);
            return row == RowList::npos ? -1 : int(row);
        }
    return -1;
}

// Screen point to viewport coordinates, then the node under it, then that row's interface through
// child(), so it shares the cache.
QAccessibleInterface *ItemTreeAccessible::childAt(int x, int y) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const TreeNode *node = view()->nodeAt(local);
    if (!node)
        return nullptr;
    return child(int(view()->editor().rows().indexOf(node)));
}

// The selected row's interface, or null when the selection is not in the rows.
QAccessibleInterface *ItemTreeAccessible::focusChild() const
{
    const size_t row = view()->editor().rows().indexOf(view()->editor().selection());
    return row == RowList::npos ? nullptr : child(int(row));
}

} // namespace lumarind
