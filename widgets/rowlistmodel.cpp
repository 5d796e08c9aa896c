/*
 * Presents a RowList as a flat QAbstractListModel: row i of the model is m_rows.at(i), and data()
 * works out every role on demand from the node and, when it is a NoteItem, from its attributes. A
 * nested Listener registers with the RowList while the model lives and turns each pair of before
 * and after reports into Qt's matching begin and end insert, remove or reset calls, so the RowList
 * must send the before report ahead of its change. Selection moves become SelectedRole-only
 * dataChanged signals for the old and new row. The strike-out setting is kept here, and changing
 * it refreshes StruckOutRole on every row.
 */
#include "widgets/rowlistmodel.h"

#include "core/model/colourpalette.h"
#include "core/model/noteitem.h"
#include "core/tree/rowlist.h"
#include "widgets/qtext.h"

#include <QColor>
#include <QDate>

namespace lumarind {

namespace {

// Narrows a RowList position (size_t) to the int row index that Qt's model API takes.
int qRow(size_t row)
{
    return static_cast<int>(row);
}

} // namespace

/// Turns the row list's reports into the model's signals.
class RowListModel::Listener final : public RowListListener {
public:
    // Registering in the constructor and unregistering in the destructor ties the subscription to
    // the Listener's lifetime; copies are deleted so each Listener makes exactly one addListener
    // and one removeListener call.
    explicit Listener(RowListModel &model) : m_model(model) { m_model.m_rows.addListener(*this); }
    ~Listener() override { m_model.m_rows.removeListener(*this); }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    void rowsAboutToBeInserted(size_t first, size_t count) override
    {
        // Qt's last row is inclusive: three rows inserted at position 5 give beginInsertRows(5,
        // 7).
        m_model.beginInsertRows(QModelIndex(), qRow(first), qRow(first + count - 1));
    }
    // endInsertRows takes no range because Qt keeps the one from the begin call, so the arguments
    // are ignored here and in rowsRemoved.
    void rowsInserted(size_t, size_t) override { m_model.endInsertRows(); }
    void rowsAboutToBeRemoved(size_t first, size_t count) override
    {
        m_model.beginRemoveRows(QModelIndex(), qRow(first), qRow(first + count - 1));
    }
    void rowsRemoved(size_t, size_t) override { m_model.endRemoveRows(); }
    void rowsChanged(size_t first, size_t last) override
    {
        // The reported range is already inclusive and passes straight through; with no role list,
        // views refresh every role of those rows.
        emit m_model.dataChanged(m_model.index(qRow(first)), m_model.index(qRow(last)));
    }
    void selectionChanged(TreeNode *previous, TreeNode *current) override
    {
        // Both the old and the new selected rows must repaint; rowChanged emits nothing for a node
        // that has no row.
        m_model.rowChanged(previous, {SelectedRole});
        m_model.rowChanged(current, {SelectedRole});
    }
    void layoutAboutToBeReset() override { m_model.beginResetModel(); }
    void layoutReset() override { m_model.endResetModel(); }

private:
    RowListModel &m_model;
};

// m_listener is declared after m_rows, so m_rows is already bound when the Listener registers on
// it in its constructor.
RowListModel::RowListModel(RowList &rows, QObject *parent)
    : QAbstractListModel(parent), m_rows(rows), m_listener(std::make_unique<Listener>(*this))
{}

// Defined here, where Listener is a complete type, so the unique_ptr can destroy it; that
// destruction unregisters from the RowList.
RowListModel::~RowListModel() = default;

TreeNode *RowListModel::nodeAt(const QModelIndex &index) const
{
    // checkIndex with IndexIsValid rejects invalid indexes, indexes of other models and rows out
    // of range; ParentIsInvalid rejects child indexes, which a flat model never has.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return nullptr;
    return m_rows.at(static_cast<size_t>(index.row()));
}

QModelIndex RowListModel::indexOf(const TreeNode *node) const
{
    const size_t row = m_rows.indexOf(node);
    // npos means the node has no row, and maps to an invalid index.
    return row == RowList::npos ? QModelIndex() : index(qRow(row));
}

void RowListModel::setStrikeOutCompleted(bool strikeOut)
{
    // An unchanged setting emits nothing.
    if (strikeOut == m_strikeOutCompleted)
        return;
    m_strikeOutCompleted = strikeOut;
    // The empty check keeps index(size - 1) from building a range ending at row -1; only
    // StruckOutRole is named because it is the only role that reads the setting.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(qRow(m_rows.size() - 1)), {StruckOutRole});
}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a child level, which a flat list does not have.
    return parent.isValid() ? 0 : qRow(m_rows.size());
}

QString RowListModel::accessibleText(const TreeNode &node) const
{
    const QString name = qText(node.name());
    const auto *item = asItem(&node);
    if (!item)
        return name;
    const ItemAttributes &a = item->attributes();
    // Progress bars and auto-updating check boxes read as a percentage, such as "Shopping, 40%
    // complete"; a plain check box reads as ticked when its percent is non-zero; other nodes read
    // just the name.
    if (a.statusType == StatusProgressBar || (a.statusType == StatusCheckBox && a.autoUpdate))
        return tr("%1, %2% complete").arg(name).arg(a.percentComplete);
    if (a.statusType == StatusCheckBox)
        return a.percentComplete != 0 ? tr("%1, ticked").arg(name) : tr("%1, not ticked").arg(name);
    return name;
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    const TreeNode *node = nodeAt(index);
    if (!node)
        return {};
    const NoteItem *item = asItem(node);
    // The grouped layout changes how DepthRole and HasChildrenRole are worked out.
    const bool grouped = m_rows.layout() == RowList::Layout::Grouped;
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return qText(node->name());
    case Qt::AccessibleTextRole:
        return accessibleText(*node);
    case NodeKindRole:
        return int(node->kind());
    case DepthRole:
        if (!grouped)
            return int(node->depth());
        // Grouped depth follows the kind, not the tree: list title 0, group heading 1, anything
        // else 2.
        return node->kind() == NodeKind::ListTitle ? 0 : node->kind() == NodeKind::GroupNode ? 1 : 2;
    case IconRole:
        return int(node->icon());
    case ShowIconRole:
        // Nodes that are not items always show their icon.
        return item ? item->attributes().showIcon : true;
    case HasLinksRole:
        return item && !item->links().empty();
    case StatusTypeRole:
        return item ? int(item->attributes().statusType) : int(StatusNone);
    case PercentRole:
        return int(node->percentComplete());
    case AutoUpdateRole:
        return item && item->attributes().autoUpdate;
    case ColourRole:
        // Non-items and colours without a palette entry give an invalid QColor, the default text
        // colour.
        if (item)
            if (const auto rgb = paletteColour(item->attributes().colour))
                return QColor(rgb->red, rgb->green, rgb->blue);
        return QColor();
    case ItalicRole:
        return item && item->attributes().italic;
    case StruckOutRole:
        // True only when the setting is on and the item is completed.
        return item && m_strikeOutCompleted && item->isCompleted();
    case HasChildrenRole:
        // Follows the same rule as RowListView::hasExpandMark: the list title never opens, and in
        // the grouped layout only group headings do.
        return node->hasChildren() && node->kind() != NodeKind::ListTitle &&
               (!grouped || node->kind() == NodeKind::GroupNode);
    case ExpandedRole:
        return node->isExpanded();
    case DueDateRole:
        // A due date set on a node that is not an item still yields an invalid QDate.
        if (const CalendarTime due = node->dueDate(); item && due.isSet())
            return QDate(due.year, due.month, due.day);
        return QDate();
    case SelectedRole:
        return node == m_rows.selection();
    default:
        return {};
    }
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    // Starting from the base names keeps Qt's standard role names, such as display, available next
    // to the added ones.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({{NodeKindRole, "nodeKind"},
                  {DepthRole, "depth"},
                  {NameRole, "name"},
                  {IconRole, "icon"},
                  {ShowIconRole, "showIcon"},
                  {HasLinksRole, "hasLinks"},
                  {StatusTypeRole, "statusType"},
                  {PercentRole, "percent"},
                  {AutoUpdateRole, "autoUpdate"},
                  {ColourRole, "colour"},
                  {ItalicRole, "italic"},
                  {StruckOutRole, "struckOut"},
                  {HasChildrenRole, "hasChildren"},
                  {ExpandedRole, "expanded"},
                  {DueDateRole, "dueDate"},
                  {SelectedRole, "selected"}});
    return names;
}

void RowListModel::rowChanged(const TreeNode *node, const QList<int> &roles)
{
    // A node without a row produces no signal.
    if (const QModelIndex at = indexOf(node); at.isValid())
        emit dataChanged(at, at, roles);
}

} // namespace lumarind
