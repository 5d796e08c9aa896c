#pragma once

#include <QAbstractScrollArea>
#include <vector>

namespace lumarind {

class TreeEditor;
class TreeNode;

/// A read-only view of the editor's rows: indentation, expand mark, name (with statistics)
/// and the due-date column, one uniform row height. Only the rows on screen are read, so
/// an outline of any size shows at once. Click and the arrow keys select; the editor keeps
/// the selection and the rows.
class RowListView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RowListView(TreeEditor &editor, QWidget *parent = nullptr);

    /// The rows or the filter changed: lay out again, keep the selection in sight.
    void refresh();
    /// Scrolls so that the selected row is visible.
    void ensureSelectionVisible();
    /// The node drawn at a point of the viewport, or nullptr.
    TreeNode *nodeAt(const QPoint &viewportPos) const;
    /// The viewport rectangle of the selected row (empty when it is not shown).
    QRect selectionRect() const;

signals:
    void selectionChanged();
    /// A context menu was asked for at a global position (from the mouse or the keyboard).
    void contextMenuRequested(const QPoint &globalPos);
    /// The viewport was painted (the frame knows the tree is on screen).
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    size_t shownCount() const;
    /// The row index of a shown position.
    size_t rowOfShown(size_t shown) const;
    /// The shown position of a row index, or npos when the filter hides it.
    size_t shownOfRow(size_t row) const;
    int levelOf(const TreeNode &node) const;
    bool hasExpandMark(const TreeNode &node) const;
    void updateScrollRange();
    void afterSelectionMove(bool changed);

    TreeEditor &m_editor;
    int m_rowHeight = 18;
    int m_indent = 18;
    /// Row indices that pass the filter; empty and unused when the filter hides nothing.
    std::vector<size_t> m_shown;
    bool m_filtered = false;
};

} // namespace lumarind
