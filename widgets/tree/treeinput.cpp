/*
 * Turns the item tree's mouse and key events into view actions, with one policy per program. The
 * shared pressRow finds the node under a press and acts on it. A right press selects it; a left
 * press acts on the zone it hits, toggling the expand button or clicking the status glyph, and
 * returns the node only for a name. The desktop policy arms a drag candidate and a hold timer on
 * an item's name, and either the timer or a move past the drag distance starts the drag. A release
 * before that reports a name click. The handheld policy tracks the tapped node: its timer opens
 * the context menu, a slide drags an item, and a release reports a click or starts a rename.
 * resetPress stops the timer and clears the stored node, and forget must run before a node goes
 * away.
 */
#include "widgets/tree/treeinput.h"

#include "core/model/noteitem.h"
#include "core/tree/treeeditor.h"
#include "widgets/tree/itemtreeview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>

namespace lumarind {

namespace {

// Either axis alone counts: a move of (kDragDistance + 1, 0) passes, but (kDragDistance,
// kDragDistance) does not.
bool movedBeyondDragDistance(const QPoint &from, const QPoint &to)
{
    const QPoint moved = to - from;
    return std::abs(moved.x()) > ItemTreeView::kDragDistance ||
           std::abs(moved.y()) > ItemTreeView::kDragDistance;
}

// Entries are compared with keyOf's normalised key, so Shift+Tab appears here as Shift+Backtab.
constexpr DesktopTreeInput::CommandKey kCommandKeys[] = {
    {QKeyCombination(Qt::Key_Tab), EditCommand::DownALevel},
    {QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab), EditCommand::UpALevel},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Up), EditCommand::MoveUp},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Down), EditCommand::MoveDown},
};

// The order matters: key() treats index 0 as adding a sibling and index 1 as adding a last child.
constexpr QKeyCombination kAddingKeys[] = {
    QKeyCombination(Qt::Key_Return),
    QKeyCombination(Qt::ControlModifier, Qt::Key_Return),
};

/// The key of an event as the tables name it: the keypad's Enter as Return, Shift+Tab as
/// Backtab whichever the platform sends.
QKeyCombination keyOf(const QKeyEvent &event)
{
    // Dropping the keypad modifier lets the keypad's Enter match the plain Return entries.
    Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    int key = event.key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    return QKeyCombination(modifiers, Qt::Key(key));
}

} // namespace

std::span<const DesktopTreeInput::CommandKey> DesktopTreeInput::commandKeys()
{
    return kCommandKeys;
}

std::span<const QKeyCombination> DesktopTreeInput::addingKeys()
{
    return kAddingKeys;
}

TreeNode *TreeInputPolicy::pressRow(const QMouseEvent &event)
{
    const QPoint pos = event.position().toPoint();
    TreeNode *node = m_view.nodeAt(pos);
    if (!node)
        return nullptr;
    // A right press selects and returns at once; no zone acts on it.
    if (event.button() == Qt::RightButton) {
        m_view.select(node);
        return nullptr;
    }
    if (event.button() != Qt::LeftButton)
        return nullptr;
    const RowZone zone = m_view.zoneAt(pos);
    // A false from pressNode stops the press before the expand button or status glyph can act.
    if (zone == RowZone::Outside || !m_view.pressNode(*node))
        return nullptr;
    switch (zone) {
    case RowZone::Expand:
        m_view.toggleExpansion(*node);
        return nullptr;
    case RowZone::Status:
        // Only items have a status to click; other nodes return nullptr without acting.
        if (NoteItem *item = asItem(node))
            m_view.clickStatus(*item);
        return nullptr;
    case RowZone::Name:
        // Only a name press returns the node, which the policies then track for a click, drag or
        // hold.
        return node;
    default:
        return nullptr;
    }
}

// Desktop.

DesktopTreeInput::DesktopTreeInput(ItemTreeView &view) : TreeInputPolicy(view)
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(ItemTreeView::kDragHoldMs);
    m_holdTimer.callOnTimeout([this] {
        // A release clears the candidate, so the button is still held.
        if (NoteItem *source = m_dragCandidate) {
            // Clearing the candidate before the drag means a later release reports no name click.
            m_dragCandidate = nullptr;
            this->view().beginDrag(*source, m_pressPos);
        }
    });
}

void DesktopTreeInput::resetPress()
{
    m_holdTimer.stop();
    m_dragCandidate = nullptr;
}

void DesktopTreeInput::forget(const TreeNode &node)
{
    // Stops the timer as well, so a hold cannot start a drag on a node that is leaving.
    if (&node == m_dragCandidate)
        resetPress();
}

void DesktopTreeInput::press(const QMouseEvent &event)
{
    // Each press starts from a clean state, with no candidate or running timer left over from
    // before.
    resetPress();
    TreeNode *named = pressRow(event);
    // In the flat layout, a press on a name does nothing beyond pressRow: there is no drag and no
    // click report.
    if (!named || view().flatLayout())
        return;
    const QPoint pos = event.position().toPoint();
    m_dragCandidate = asItem(named);
    m_pressPos = pos;
    // Items wait for a hold, move or release; other nodes cannot be dragged, so their click is
    // reported at once.
    if (m_dragCandidate)
        m_holdTimer.start();
    else
        emit view().nameClicked(pos);
}

void DesktopTreeInput::move(const QMouseEvent &event)
{
    const QPoint pos = event.position().toPoint();
    if (!m_dragCandidate || !(event.buttons() & Qt::LeftButton) || !movedBeyondDragDistance(m_pressPos, pos))
        return;
    NoteItem *source = m_dragCandidate;
    // Resetting first stops the hold timer, so the drag cannot begin a second time.
    resetPress();
    view().beginDrag(*source, m_pressPos);
    view().dragMoveTo(pos);
}

void DesktopTreeInput::release(const QMouseEvent &event)
{
    // When a drag has already begun or the press missed a name, there is no candidate and the
    // release reports nothing.
    if (event.button() != Qt::LeftButton || !m_dragCandidate)
        return;
    resetPress();
    emit view().nameClicked(event.position().toPoint());
}

void DesktopTreeInput::doubleClick(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    resetPress();
    const QPoint pos = event.position().toPoint();
    TreeNode *pressed = view().pressedNode();
    // The double click is reported only when it lands on the node the press made the pressed one.
    if (pressed && view().nodeAt(pos) == pressed)
        emit view().rowDoubleClicked(pos);
}

bool DesktopTreeInput::key(const QKeyEvent &event)
{
    ItemTreeView &tree = view();
    // Shift+F10 opens the context menu as the menu key does, as on the rest of the desktop.
    if (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier) {
        tree.requestContextMenuAtSelection();
        return true;
    }
    // Shift+F10 was handled above, so it works even without a selection or during a rename.
    if (!tree.editor().selection() || tree.isRenaming())
        return false;
    const QKeyCombination pressed = keyOf(event);
    for (const CommandKey &entry : kCommandKeys)
        if (entry.key == pressed) {
            // A move the rules refuse here (the first sibling has nowhere to go down to)
            // still belongs to the tree: the focus stays.
            tree.runKeyCommand(TreeCommand{entry.command});
            return true;
        }
    if (pressed == kAddingKeys[0] || pressed == kAddingKeys[1]) {
        // A held Enter adds only one item, yet every repeat is still consumed and still emits
        // enterPressed.
        if (!event.isAutoRepeat())
            tree.addAndRename(pressed == kAddingKeys[0] ? InsertLevel::Same : InsertLevel::LastChild);
        emit tree.enterPressed();
        return true;
    }
    if (tree.navigate(event.key()))
        return true;
    switch (event.key()) {
    case Qt::Key_F2:
        tree.startRename();
        return true;
    case Qt::Key_Delete:
        emit tree.deleteRequested();
        return true;
    default:
        return false;
    }
}

// Handheld.

HandheldTreeInput::HandheldTreeInput(ItemTreeView &view, std::chrono::milliseconds holdTime, int rowHeight)
    : TreeInputPolicy(view), m_rowHeight(rowHeight)
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(holdTime);
    // The hold interval comes from the constructor, and its default is kHoldTime.
    m_holdTimer.callOnTimeout([this] { held(); });
}

void HandheldTreeInput::resetPress()
{
    m_holdTimer.stop();
    m_tapped = nullptr;
}

void HandheldTreeInput::forget(const TreeNode &node)
{
    if (&node == m_tapped)
        resetPress();
}

void HandheldTreeInput::press(const QMouseEvent &event)
{
    resetPress();
    const QPoint pos = event.position().toPoint();
    const TreeNode *selected = view().editor().selection();
    // This is taken before pressRow, which selects the row and would otherwise always make the two
    // match.
    const bool wasSelected = selected && view().nodeAt(pos) == selected;
    // A right click selects; the context menu it brings follows from the scroll area.
    TreeNode *named = pressRow(event);
    if (!named)
        return;
    // Unlike the desktop, any node pressed on its name is tracked, items or not.
    m_tapped = named;
    m_wasSelected = wasSelected;
    m_pressPos = pos;
    m_holdTimer.start();
}

void HandheldTreeInput::held()
{
    if (!m_tapped)
        return;
    ItemTreeView &tree = view();
    // The press position is mapped to global coordinates for the context menu; resetPress leaves
    // m_pressPos untouched.
    const QPoint at = tree.viewport()->mapToGlobal(m_pressPos);
    resetPress();
    emit tree.contextMenuRequested(at);
}

void HandheldTreeInput::move(const QMouseEvent &event)
{
    const QPoint pos = event.position().toPoint();
    if (!m_tapped || !(event.buttons() & Qt::LeftButton) || !movedBeyondDragDistance(m_pressPos, pos))
        return;
    // A slide is no tap and no hold; from an item's name in the tree layout it drags the item.
    NoteItem *source = asItem(m_tapped);
    resetPress();
    // Non-item nodes and the flat layout end the tap without a drag; the reset above already
    // blocks a hold or release.
    if (!source || view().flatLayout())
        return;
    view().beginDrag(*source, m_pressPos);
    view().dragMoveTo(pos);
}

void HandheldTreeInput::release(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton || !m_tapped)
        return;
    // Worked out before resetPress clears m_tapped: the option must be on, the row selected before
    // the press and still the selection.
    const bool edit = m_longerTapToEdit && m_wasSelected && view().editor().selection() == m_tapped;
    resetPress();
    if (edit)
        view().startRename();
    else
        emit view().nameClicked(event.position().toPoint());
}

void HandheldTreeInput::doubleClick(const QMouseEvent &)
{
    // The second tap of a double tap came as a press of its own and means no more than that.
}

bool HandheldTreeInput::key(const QKeyEvent &event)
{
    ItemTreeView &tree = view();
    TreeNode *selection = tree.editor().selection();
    if (!selection)
        return false;
    // Action keys are checked only after navigation declines the key, and only while something is
    // selected.
    if (tree.navigate(event.key()))
        return true;
    switch (event.key()) {
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held action key repeats; the action runs once.
        if (!event.isAutoRepeat())
            emit tree.actionRequested(selection);
        return true;
    default:
        return false;
    }
}

} // namespace lumarind
