#pragma once

#include <QAbstractListModel>
#include <memory>

namespace lumarind {

class RowList;
class TreeNode;

/// The rows of a RowList as a flat Qt list model, for the views of both programs. It follows
/// the RowList's change reports with exact insert, remove and data-changed signals, so views
/// keep their scroll position and persistent indexes across edits; only a rebuild or clear of
/// the rows resets the model. Everything a row shows is a role; Qt::DisplayRole is the name.
///
/// The RowList must outlive the model.
class RowListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NodeKindRole = Qt::UserRole + 1, ///< int: NodeKind
        DepthRole,                       ///< int: 0 for the list title, 1 for top items and headings
        NameRole,                        ///< QString
        IconRole,                        ///< int: icon number of the icon library
        ShowIconRole,                    ///< bool
        HasLinksRole,                    ///< bool: draw the link overlay
        StatusTypeRole,                  ///< int: StatusType
        PercentRole,                     ///< int: percent complete, 0-100
        AutoUpdateRole,                  ///< bool: percent complete follows the children
        ColourRole,                      ///< QColor, invalid for the default text colour
        ItalicRole,                      ///< bool
        StruckOutRole,                   ///< bool: a completed item drawn struck out
        HasChildrenRole,                 ///< bool: the row can open in this layout
        ExpandedRole,                    ///< bool
        DueDateRole,                     ///< QDate, invalid when the item has none
        SelectedRole,                    ///< bool
    };
    Q_ENUM(Role)

    explicit RowListModel(RowList &rows, QObject *parent = nullptr);
    ~RowListModel() override;

    RowList &rowList() const { return m_rows; }
    /// The node of an index of this model, or nullptr.
    TreeNode *nodeAt(const QModelIndex &index) const;
    /// The index of a node's row; invalid when it has none.
    QModelIndex indexOf(const TreeNode *node) const;

    /// Completed items are struck out unless the user asked for the normal font.
    void setStrikeOutCompleted(bool strikeOut);
    bool strikeOutCompleted() const { return m_strikeOutCompleted; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    class Listener;

    /// What assistive technology reads for a row: the name, then the status.
    QString accessibleText(const TreeNode &node) const;
    void rowChanged(const TreeNode *node, const QList<int> &roles);

    RowList &m_rows;
    std::unique_ptr<Listener> m_listener; // follows m_rows
    bool m_strikeOutCompleted = true;
};

} // namespace lumarind
