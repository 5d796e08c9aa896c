#pragma once

#include "core/session/documentobserver.h"
#include "core/tree/commandrules.h"
#include "core/tree/rowlist.h"
#include "widgets/tree/rowgeometry.h"
#include "widgets/tree/rowpainter.h"
#include "widgets/tree/treeinput.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace lumarind {

class DocumentSession;
class IconBundle;
class NoteItem;
class TreeEditor;
class TreeNode;

/// The item tree of both programs: the editor's rows drawn as a list of rows of varying
/// height (names wrap), with expand buttons, status glyphs, icons and the due-date column, or
/// the flat layout of a grouped view. It scrolls in pixels, selects, toggles check boxes,
/// renames in place and moves items by drag and drop; what a press, a tap or a key means is
/// the input policy of the program (the desktop's unless the program sets another). Every
/// change of the document goes through the editing session (so it can be undone); the editor
/// gives the rows, the selection and the view; the frame hears of selection changes and of
/// the commands it carries out itself through signals.
///
/// The control listens to the row list and to the session: inserted, removed and changed
/// rows are laid out and repainted by themselves, whoever changed them, and only those.
///
/// Row heights are measured when a row is first shown and again only when its text, its
/// font or the width changes; rows never shown count with the one-line height until then.
class ItemTreeView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    /// Chooses one of the percentages of a progress bar's status menu at a global position;
    /// nullopt when the user chose nothing.
    using PercentChooser = std::function<std::optional<uint16_t>(const QPoint &globalPos)>;

    static constexpr int kLineStep = 16;      ///< pixels per scroll line
    static constexpr int kDragDistance = 4;   ///< pixels of movement that start a drag
    static constexpr int kDragHoldMs = 200;   ///< holding the button this long starts a drag
    static constexpr int kDragScrollMs = 300; ///< auto-scroll and hover-to-expand tick
    static constexpr int kDragEdgeTop = 12;   ///< auto-scroll zones while dragging
    static constexpr int kDragEdgeBottom = 11;
    static constexpr int kRenameHeight = 20;
    static constexpr int kRenameMaxLength = 95;

    explicit ItemTreeView(DocumentSession &session, QWidget *parent = nullptr);
    ~ItemTreeView() override;

    TreeEditor &editor() const { return m_editor; }
    void setIcons(const IconBundle *icons);
    /// The options of the program that change how rows look.
    void setAppearance(bool normalFontForCompleted, const QColor &progressColour);
    void setPercentChooser(PercentChooser chooser) { m_percentChooser = std::move(chooser); }
    /// Makes the program's way of turning presses and keys into actions, for this control.
    template<class Policy, class... Args> Policy &setInputPolicy(Args &&...args)
    {
        auto policy = std::make_unique<Policy>(*this, std::forward<Args>(args)...);
        Policy &made = *policy;
        m_input = std::move(policy);
        inputPolicyChanged();
        return made;
    }

    /// The rows, the filter or the display flags changed: lay out again and repaint.
    void refresh();
    /// A node's text or attributes changed but the rows did not: measure and repaint it.
    void repaintRow(const TreeNode &node);

    /// Selects a node with a row, telling the frame before and after; false when nothing
    /// changed.
    bool select(TreeNode *node);
    /// Scrolls so that the node's row starts at the top unless its top is already in sight.
    void ensureVisible(const TreeNode *node);
    /// Shows and selects an item, expanding what hides it.
    bool revealItem(NoteItem &item);
    bool expand(TreeNode &node);
    bool collapse(TreeNode &node);
    /// Opens the in-place rename box over the selected row.
    void startRename();
    bool isRenaming() const;
    /// Adds an item with the selected item's attributes at level and opens the rename box
    /// on it. The item and the name it gets are one step; dismissing the box (or leaving it
    /// empty) before the item had a name takes the item away again, leaving no step.
    bool addAndRename(InsertLevel level);
    /// Runs a tree command that needs no question (the moves), through the session.
    bool runKeyCommand(TreeCommand command);
    QLineEdit *renameEditor() const { return m_renameBox; }

    /// The node drawn at a viewport point, or nullptr.
    TreeNode *nodeAt(const QPoint &viewportPos) const;
    /// Which part of its row a viewport point falls on.
    RowZone zoneAt(const QPoint &viewportPos) const;
    /// The row rectangle of a node in viewport coordinates (empty without a shown row).
    QRect rowRect(const TreeNode *node) const;
    /// The number of rows the list holds (hidden ones included).
    size_t rowCount() const;
    const RowPainter &rowPainter() const { return m_painter; }
    /// How many times a row height was measured (each text, font or width measured once).
    size_t measurements() const { return m_measurements; }

    bool isDragging() const { return m_dragging; }
    TreeNode *dropTarget() const { return m_dropTarget; }
    /// Where on the drop target the dragged item would land.
    DropPlace dropPlace() const { return m_dropPlace; }
    bool flatLayout() const;

    // What the input policies do with the control.
    /// Makes a node the pressed one and the selection; false when it lost its row meanwhile.
    bool pressNode(TreeNode &node);
    /// The node of the last button press, while it has a row.
    TreeNode *pressedNode() const { return m_pressed; }
    void toggleExpansion(TreeNode &node);
    /// The click on an item's status glyph: ticks the box or offers the percentages.
    void clickStatus(NoteItem &item);
    /// Starts dragging an item from a viewport point where the press began.
    void beginDrag(NoteItem &source, const QPoint &pressPos);
    void dragMoveTo(const QPoint &pos);
    /// Moves the selection or opens and closes it for a navigation key (arrows, pages, Home,
    /// End, plus, minus); false for any other key.
    bool navigate(int key);
    /// The context menu as the keyboard asks for it: at the selected row's text.
    void requestContextMenuAtSelection();
    /// A description of a row for screen readers: name, status and percent complete.
    static QString describe(const TreeNode &node);

signals:
    /// The selection is about to leave a node (the frame stores its pending edits).
    void selectionAboutToChange(TreeNode *previous);
    void selectionChanged(TreeNode *current);
    /// A left click on a name that started no drag.
    void nameClicked(const QPoint &viewportPos);
    /// A left double click on a row (the frame runs Modify).
    void rowDoubleClicked(const QPoint &viewportPos);
    /// Enter was pressed.
    void enterPressed();
    /// The action key was pressed on a selected entry (its default action is wanted).
    void actionRequested(TreeNode *node);
    /// The Delete key was pressed on a selection.
    void deleteRequested();
    /// A context menu was asked for at a global position (mouse or keyboard).
    void contextMenuRequested(const QPoint &globalPos);
    /// The control changed the document (status click, percentage, rename, drag move).
    void documentEdited();
    /// The rows were painted.
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the row list reports (through RowWatcher).
    class RowWatcher;
    void onRowsAboutToBeRemoved(size_t first, size_t count);
    void onRowsInserted(size_t first, size_t count);
    void onRowsRemoved(size_t first, size_t count);
    void onRowsChanged(size_t first, size_t last);
    void onDocumentChanged(const DocumentChange &change);
    /// The height a row starts with: 0 when the filter hides it, else the last measured one.
    int initialHeight(const TreeNode &node, const ViewFilter &filter) const;
    /// After rows came or went: the range, the rows below, assistive tools.
    void rowsMoved(size_t first);

    // Document edits: each goes through the session here and nowhere else.
    bool editStatusClick(NoteItem &item);
    void editChoosePercent(NoteItem &item, uint16_t percent);
    bool editRename(TreeNode &node, const QString &name);
    bool editDragMove(NoteItem &item, TreeNode &target, DropPlace place);
    /// The place a drag point means on the row of node: its upper or lower quarter puts
    /// the item before or after it, the middle into it.
    DropPlace dropPlaceAt(const TreeNode &node, const QPoint &pos) const;
    /// The line between rows where an item dropped before or after the target lands.
    void paintDropLine(QPainter &painter) const;

    int scrollPosition() const;
    int estimatedHeight(const TreeNode &node) const;
    uint64_t fingerprint(const TreeNode &node, const QString &text) const;
    /// Measures the rows on screen that were not measured for their current text and width;
    /// true when a height changed.
    bool measureVisibleRows();
    void updateScrollBar();
    unsigned flagsOf(const TreeNode &node) const;
    void repaintNode(const TreeNode *node);
    void scrollBy(int pixels);
    void syncOptions();
    /// Rows as high as the new input policy needs them.
    void inputPolicyChanged();

    void statusClick(NoteItem &item, const QRect &row);
    void finishRename(bool accept);
    /// The rename box closed over the item that addAndRename added.
    void finishNewItem(bool accept, const QString &name);
    /// A session command moved the selection: show it and tell the frame.
    void selectionMoved();
    void dragTick();
    void endDrag(bool drop);

    DocumentSession &m_session;
    TreeEditor &m_editor; // the session's
    std::unique_ptr<RowWatcher> m_watcher;
    RowPainter m_painter;
    RowGeometry m_geometry;
    RowHeightCache m_heights;
    uint64_t m_fontGeneration = 1;
    size_t m_measurements = 0;
    bool m_measuring = false;
    int m_wheelAccumulator = 0;
    PercentChooser m_percentChooser;

    std::unique_ptr<TreeInputPolicy> m_input;
    TreeNode *m_pressed = nullptr; // Not owned; the node of the last button press.
    bool m_dragging = false;
    NoteItem *m_dragSource = nullptr; // Not owned.
    TreeNode *m_dropTarget = nullptr; // Not owned.
    DropPlace m_dropPlace = DropPlace::Into;
    QPoint m_dragPos;
    QTimer m_dragTimer;

    QLineEdit *m_renameBox = nullptr;
    TreeNode *m_renameTarget = nullptr; // Not owned.
    // The item addAndRename added and not yet named, its level and the history's undo count
    // right after adding it.
    NoteItem *m_unnamed = nullptr; // Not owned.
    InsertLevel m_unnamedLevel = InsertLevel::Same;
    size_t m_unnamedStep = 0;
};

} // namespace lumarind
