#pragma once

#include "core/model/notedocument.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace lumarind {

class IconBundle;

/// The "Select Item..." dialog: the whole tree of a document, the list title at its top,
/// to choose the target of an item link. The list title cannot be chosen. Rows are made as
/// their parents are expanded, so a large outline opens at once.
class SelectItemDialog final : public QDialog {
    Q_OBJECT
public:
    /// current (optional) is selected and scrolled into view.
    SelectItemDialog(const NoteDocument &document, const IconBundle *icons, const NoteItem *current,
                     QWidget *parent = nullptr);

    /// The chosen item once the dialog was accepted.
    NoteItem *selectedItem() const;
    QTreeWidget *tree() const { return m_tree; }

    void accept() override;

private:
    QTreeWidgetItem *rowOf(const TreeNode &node, QTreeWidgetItem *parent);
    void fillChildren(QTreeWidgetItem *row);
    QTreeWidgetItem *reveal(const TreeNode &node);

    const NoteDocument &m_document;
    const IconBundle *m_icons; // Not owned.
    QTreeWidget *m_tree = nullptr;
};

} // namespace lumarind
