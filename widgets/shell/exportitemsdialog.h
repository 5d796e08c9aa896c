#pragma once

#include "core/exchange/itemexport.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumarind {

class IconBundle;

/// "Export Items...": which items go into the new note file (four choices), whether they
/// leave the document afterwards, and for "Selected Item(s):" a check-box tree over the
/// whole document. The run it gives is what OK found.
class ExportItemsDialog final : public QDialog {
    Q_OBJECT
public:
    /// rootSelected: the list title is the selected row (then the selected item cannot be
    /// exported). icons may be null (no item pictures).
    ExportItemsDialog(const ListTitle &root, bool rootSelected, bool deleteAfter, const IconBundle *icons,
                      QWidget *parent = nullptr);

    /// The choices at OK; checkedItems holds the ticked entries in tree order (choice 3).
    ItemExportRun run() const;

    QButtonGroup *choices() const { return m_choices; }
    QCheckBox *deleteAfter() const { return m_deleteAfter; }
    QTreeWidget *tree() const { return m_tree; }

private:
    void fill(const ListTitle &root, const IconBundle *icons);

    QButtonGroup *m_choices = nullptr;
    QCheckBox *m_deleteAfter = nullptr;
    QTreeWidget *m_tree = nullptr;
};

} // namespace lumarind
