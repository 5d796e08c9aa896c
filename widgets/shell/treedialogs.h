#pragma once

#include "core/session/documentsession.h"
#include "widgets/common/iconbundle.h"
#include "widgets/dialogs/itemdialog.h"

#include <QPoint>
#include <optional>

class QWidget;

namespace lumarind {

class ItemTreeView;

/// The dialogs of tree editing and attributes: the "Item..." dialog of Add Sibling,
/// Add Child and Modify, Change Icon, the colour popup of Change Colour and Apply
/// Attributes. Each runs on the tree's selection and hands what the user chose to the
/// editing session, so that one OK is one step to undo. Each returns true when the document
/// changed.
class TreeDialogs {
public:
    /// parent owns the dialogs' windows; the session and the tree outlive this object.
    TreeDialogs(DocumentSession &session, ItemTreeView &tree, QWidget *parent);

    /// The item icons the pickers offer; until they are set, an empty list.
    void setIcons(const IconBundle *icons) { m_icons = icons; }

    /// Add Sibling (Same) or Add Child (Child): a new item that inherits from the selection.
    bool addItem(InsertLevel level);
    /// Modify: the dialog on the selected item; on the list title the in-place rename.
    bool modify();
    bool changeIcon();
    /// The colour popup at the mouse when it is over the tree, else under the selected row.
    bool changeColour();
    bool applyAttributes();

private:
    const IconBundle &icons();
    /// The dialog's start from an item (a fresh one for Add).
    ItemDialogSetup setupFor(const NoteItem &item) const;
    QPoint popupPosition() const;

    DocumentSession &m_session;
    ItemTreeView &m_tree;
    QWidget *m_parent;
    const IconBundle *m_icons = nullptr;
    std::optional<IconBundle> m_noIcons;
};

} // namespace lumarind
