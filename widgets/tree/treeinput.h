#pragma once

#include "core/tree/editcommands.h"

#include <QKeyCombination>
#include <QPoint>
#include <QTimer>
#include <chrono>
#include <span>

class QKeyEvent;
class QMouseEvent;

namespace lumarind {

class ItemTreeView;
class NoteItem;
class TreeNode;

/// How the item tree turns presses, taps and keys into what it does. The control keeps what
/// every program shares (closing the rename box and taking the focus on a press, a drag under
/// way, the scroll wheel); a policy decides what a press, a release, a double click or a key
/// means. Each program hands its own policy to the control, which owns it.
class TreeInputPolicy {
public:
    virtual ~TreeInputPolicy() = default;
    TreeInputPolicy(const TreeInputPolicy &) = delete;
    TreeInputPolicy &operator=(const TreeInputPolicy &) = delete;

    virtual void press(const QMouseEvent &event) = 0;
    /// The mouse moved with no drag under way.
    virtual void move(const QMouseEvent &event) = 0;
    /// A button came up with no drag under way.
    virtual void release(const QMouseEvent &event) = 0;
    virtual void doubleClick(const QMouseEvent &event) = 0;
    /// A key with no drag under way; true when the policy used it, false leaves it to the
    /// scroll area.
    virtual bool key(const QKeyEvent &event) = 0;
    /// A node is about to leave the rows: nothing may keep pointing at it.
    virtual void forget(const TreeNode &node) = 0;
    /// Whether Tab and Shift+Tab reach key() rather than moving the focus on.
    virtual bool takesTab() const { return false; }
    /// The least height of a row, so that a row is a target for what presses it (0: rows as
    /// high as their content).
    virtual int rowHeight() const { return 0; }
    /// The least width of the expand button and the status glyph, so that what presses them
    /// hits them (0: as wide as their pictures).
    virtual int targetWidth() const { return 0; }

protected:
    explicit TreeInputPolicy(ItemTreeView &view) : m_view(view) {}
    ItemTreeView &view() const { return m_view; }
    /// What a press does in every program: a right press selects the row under it; a left
    /// press makes its row the pressed one and the selection, and the expand button or the
    /// status glyph act. The node when a left press landed on its name, else nullptr.
    TreeNode *pressRow(const QMouseEvent &event);

private:
    ItemTreeView &m_view;
};

/// The desktop's mouse and keys. A left press selects and acts on the part of the row it hits:
/// the expand button opens or closes, the status glyph changes the status, a name may start a
/// drag (by moving or by holding the button). A right press selects; the context menu follows
/// from the menu key, Shift+F10 or the right button. A double click runs Modify; F2 renames and
/// Delete is reported; arrows, pages, Home, End, plus and minus move and open. Outlining from
/// the keyboard: Enter adds a sibling after the selected item and Ctrl+Enter a last child,
/// each opening the rename box on it; the command keys move the selected item.
class DesktopTreeInput final : public TreeInputPolicy {
public:
    /// A key of the tree and the command it runs.
    struct CommandKey {
        QKeyCombination key;
        EditCommand command;
    };
    /// Tab / Shift+Tab: Down / Up a Level; Ctrl+Up / Ctrl+Down: Move Up / Down.
    static std::span<const CommandKey> commandKeys();
    /// The keys that add an item in place: Enter (a sibling) and Ctrl+Enter (a last child).
    static std::span<const QKeyCombination> addingKeys();

    explicit DesktopTreeInput(ItemTreeView &view);

    void press(const QMouseEvent &event) override;
    void move(const QMouseEvent &event) override;
    void release(const QMouseEvent &event) override;
    void doubleClick(const QMouseEvent &event) override;
    bool key(const QKeyEvent &event) override;
    void forget(const TreeNode &node) override;
    bool takesTab() const override { return true; }

private:
    void resetPress();

    NoteItem *m_dragCandidate = nullptr; // Not owned.
    QPoint m_pressPos;
    QTimer m_holdTimer;
};

/// The handheld's stylus and keys. A tap selects and acts on the part of the row it hits, as
/// on the desktop; holding the stylus on a name opens the context menu (so does a right
/// click), while sliding it away from an item's name drags the item. A plain tap on a name is
/// reported; with "longer tap to edit" on, a tap on the name of the entry that was selected
/// already opens the rename box. The action key (Select, or Enter) asks for the selection's
/// default action; the arrows move and open as on the desktop.
class HandheldTreeInput final : public TreeInputPolicy {
public:
    /// How long the stylus rests before the context menu opens.
    static constexpr std::chrono::milliseconds kHoldTime{700};
    /// The least row height on a 96-dpi screen: the height of the program's menu bar, which a
    /// finger hits as well. The program scales it with its screen.
    static constexpr int kBaseRowHeight = 26;

    explicit HandheldTreeInput(ItemTreeView &view, std::chrono::milliseconds holdTime = kHoldTime,
                               int rowHeight = kBaseRowHeight);

    void setLongerTapToEdit(bool on) { m_longerTapToEdit = on; }
    bool longerTapToEdit() const { return m_longerTapToEdit; }

    void press(const QMouseEvent &event) override;
    void move(const QMouseEvent &event) override;
    void release(const QMouseEvent &event) override;
    void doubleClick(const QMouseEvent &event) override;
    bool key(const QKeyEvent &event) override;
    void forget(const TreeNode &node) override;
    int rowHeight() const override { return m_rowHeight; }
    /// A finger's width: the buttons of a row are as wide as the row is high.
    int targetWidth() const override { return m_rowHeight; }

private:
    void resetPress();
    void held();

    int m_rowHeight;

    bool m_longerTapToEdit = false;
    TreeNode *m_tapped = nullptr; // Not owned; the name under the stylus.
    bool m_wasSelected = false;   // the tapped entry was selected before the press
    QPoint m_pressPos;
    QTimer m_holdTimer;
};

} // namespace lumarind
