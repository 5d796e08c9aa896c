/*
 * Runs the tree's editing dialogs on the current selection and passes each accepted result to
 * DocumentSession in a single call, so the return value is whatever the session reports about a
 * change. Every public method follows the same order: read the selection, build the dialog's input
 * (setupFor for the item dialog, icons() for every picker), declare a BackToTree guard, run the
 * dialog, and call the session only on acceptance. The guard is declared before the dialog, so it
 * is destroyed after it and gives the keys back to the tree on every way out, including the early
 * return on Cancel.
 */
#include "widgets/shell/treedialogs.h"

#include "widgets/dialogs/applyattributesdialog.h"
#include "widgets/dialogs/colourpopup.h"
#include "widgets/dialogs/iconpicker.h"
#include "widgets/dialogs/itemdialog.h"
#include "widgets/tree/itemtreeview.h"

#include <QCursor>

namespace lumarind {

namespace {

/// When a dialog or popup has closed, the keys go back to the tree in the frame (the
/// frame's shortcuts need it active again).
class BackToTree {
public:
    explicit BackToTree(ItemTreeView &tree) : m_tree(tree) {}
    // The window is activated before the focus is set, so the focus the tree gets is in the active
    // window; both steps run however the guarded scope ends.
    ~BackToTree()
    {
        m_tree.window()->activateWindow();
        m_tree.setFocus(Qt::OtherFocusReason);
    }
    // Copying is removed so that each guard restores the focus exactly once.
    BackToTree(const BackToTree &) = delete;
    BackToTree &operator=(const BackToTree &) = delete;

private:
    ItemTreeView &m_tree;
};

} // namespace

TreeDialogs::TreeDialogs(DocumentSession &session, ItemTreeView &tree, QWidget *parent)
    : m_session(session), m_tree(tree), m_parent(parent)
{}

// This is the bundle set through setIcons when there is one. Otherwise it is a bundle loaded from
// an empty path, built on the first call and then reused, so the reference a dialog holds stays
// valid.
const IconBundle &TreeDialogs::icons()
{
    if (m_icons)
        return *m_icons;
    // A bundle from nowhere: placeholder pictures, no icons to offer.
    if (!m_noIcons)
        m_noIcons.emplace(IconBundle::load(QString(), nullptr));
    return *m_noIcons;
}

// Copies the item's name, icon and attributes, and the document's category list, into a fresh
// setup; the caller fills in isNew and, for Add, the level.
ItemDialogSetup TreeDialogs::setupFor(const NoteItem &item) const
{
    ItemDialogSetup setup;
    setup.name = item.name();
    setup.icon = item.icon();
    setup.attributes = item.attributes();
    setup.categories = m_session.document().categories();
    return setup;
}

// The editor makes the item, but it is not yet in the document: on Cancel the unique_ptr drops it
// and nothing is inserted. On OK, the level read back from the dialog (not the argument) and the
// dialog's values go with the item to insertItem; a null result counts as no change.
bool TreeDialogs::addItem(InsertLevel level)
{
    TreeEditor &editor = m_session.editor();
    std::unique_ptr<NoteItem> item = editor.newItem(level);
    ItemDialogSetup setup = setupFor(*item);
    setup.isNew = true;
    setup.level = level;
    const BackToTree back(m_tree);
    ItemDialog dialog(setup, icons(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return m_session.insertItem(std::move(item), dialog.level(), dialog.values()) != nullptr;
}

// On the list title no dialog opens: the in-place rename starts, and false is returned because any
// edit happens later when the rename ends. Other nodes that are not items give false.
bool TreeDialogs::modify()
{
    TreeNode *selection = m_session.editor().selection();
    if (selection && selection->kind() == NodeKind::ListTitle) {
        m_tree.startRename();
        return false;
    }
    NoteItem *item = asItem(selection);
    if (!item)
        return false;
    ItemDialogSetup setup = setupFor(*item);
    setup.isNew = false;
    const BackToTree back(m_tree);
    ItemDialog dialog(setup, icons(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return m_session.applyItemDialog(*item, dialog.values());
}

// The picker starts on the item's current icon; only an accepted choice reaches setIcon.
bool TreeDialogs::changeIcon()
{
    NoteItem *item = asItem(m_session.editor().selection());
    if (!item)
        return false;
    const BackToTree back(m_tree);
    IconPickerDialog dialog(icons(), item->icon(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return m_session.setIcon(*item, dialog.chosenIcon());
}

// The mouse position is used when it lies inside the tree's rectangle. Otherwise the bottom-left
// of the selected row is mapped from the viewport to the screen, or the viewport's top-left when
// rowRect gives an invalid rect because the selection has no visible row.
QPoint TreeDialogs::popupPosition() const
{
    const QPoint mouse = QCursor::pos();
    if (m_tree.rect().contains(m_tree.mapFromGlobal(mouse)))
        return mouse;
    // Chosen from the keyboard: under the selected row.
    const QRect row = m_tree.rowRect(m_session.editor().selection());
    return m_tree.viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
}

// The handle is taken before the popup because the item pointer may no longer be valid afterwards.
// The item is looked up again, and the colour is applied only if a colour was chosen and the item
// still exists.
bool TreeDialogs::changeColour()
{
    NoteItem *item = asItem(m_session.editor().selection());
    if (!item)
        return false;
    const BackToTree back(m_tree);
    const ItemHandle handle = item->handle();
    const std::optional<uint16_t> colour =
        ColourPopup::choose(popupPosition(), item->attributes().colour, m_parent);
    // The popup is no modal dialog: a file handed over meanwhile may have replaced the tree.
    item = m_session.document().findItem(handle);
    return colour && item && m_session.setColour(*item, *colour);
}

// Works on any selected node except a group node, the list title included; the dialog's mask
// starts from the selection's own attributes.
bool TreeDialogs::applyAttributes()
{
    TreeNode *selection = m_session.editor().selection();
    if (!selection || selection->kind() == NodeKind::GroupNode)
        return false;
    const BackToTree back(m_tree);
    ApplyAttributesDialog dialog(AttributeMask::startingFrom(*selection), m_session.document().categories(),
                                 icons(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return m_session.applyAttributes(*selection, dialog.mask());
}

} // namespace lumarind
