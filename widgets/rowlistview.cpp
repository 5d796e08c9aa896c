/*
 * Draws the editor's rows straight onto the viewport of a scroll area, where the vertical scroll
 * bar's value is the first shown row and every row is m_rowHeight pixels tall. When the editor's
 * filter hides something, refresh() builds m_shown, the sorted indices of the rows that pass, and
 * shownCount, rowOfShown and shownOfRow convert between shown positions and RowList indices; with
 * no filter the two are equal. The TreeEditor holds the selection: mouse and key handlers call its
 * select methods, and afterSelectionMove scrolls, repaints and signals only when a move happened.
 * Expanding or collapsing goes to the RowList and is followed by refresh(), since the rows change.
 */
#include "widgets/rowlistview.h"

#include "core/tree/rowtext.h"
#include "core/tree/treeeditor.h"
#include "widgets/qtext.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace lumarind {

RowListView::RowListView(TreeEditor &editor, QWidget *parent) : QAbstractScrollArea(parent), m_editor(editor)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Font height plus 4 pixels of padding, and one indent level equals one row height: a 14-pixel
    // font gives 18-pixel rows and indents.
    m_rowHeight = fontMetrics().height() + 4;
    m_indent = m_rowHeight;
    // Called here so m_shown and the scroll range are ready before the first paint.
    refresh();
}

void RowListView::refresh()
{
    const ViewFilter filter = m_editor.filter();
    // When nothing is hidden, m_shown stays empty and the pass over every row is skipped.
    m_filtered = !filter.hidesNothing();
    m_shown.clear();
    if (m_filtered) {
        const RowList &rows = m_editor.rows();
        // Indices are added in increasing order, so m_shown stays sorted, which the binary search
        // in shownOfRow depends on.
        for (size_t i = 0; i < rows.size(); ++i)
            if (filter.isVisible(*rows.at(i)))
                m_shown.push_back(i);
    }
    // The scroll range is set first so that ensureSelectionVisible's setValue is not clamped to
    // the old range.
    updateScrollRange();
    ensureSelectionVisible();
    viewport()->update();
}

size_t RowListView::shownCount() const
{
    return m_filtered ? m_shown.size() : m_editor.rows().size();
}

size_t RowListView::rowOfShown(size_t shown) const
{
    // No bounds check: callers keep shown below shownCount().
    return m_filtered ? m_shown[shown] : shown;
}

size_t RowListView::shownOfRow(size_t row) const
{
    // npos passes through unchanged, so callers test for a single value.
    if (!m_filtered || row == RowList::npos)
        return row;
    // With m_shown = {2, 5, 9}, row 5 gives position 1; row 6 finds 9, which does not match, so it
    // gives npos.
    auto it = std::lower_bound(m_shown.begin(), m_shown.end(), row);
    return it != m_shown.end() && *it == row ? size_t(it - m_shown.begin()) : RowList::npos;
}

bool RowListView::hasExpandMark(const TreeNode &node) const
{
    // In the grouped layout only the group headings open and close.
    if (!node.hasChildren() || node.kind() == NodeKind::ListTitle)
        return false;
    // In the default layout any node with children except the list title gets a mark.
    return m_editor.rows().layout() == RowList::Layout::Default || node.kind() == NodeKind::GroupNode;
}

int RowListView::levelOf(const TreeNode &node) const
{
    // The default layout indents by tree depth; the grouped layout uses the same fixed levels by
    // kind as the model's DepthRole.
    if (m_editor.rows().layout() == RowList::Layout::Default)
        return int(node.depth());
    switch (node.kind()) {
    case NodeKind::ListTitle:
        return 0;
    case NodeKind::GroupNode:
        return 1;
    case NodeKind::NoteItem:
        return 2;
    }
    return 0;
}

void RowListView::updateScrollRange()
{
    // Only whole rows count, with at least 1 so a tiny viewport still pages. The maximum keeps the
    // last page full: 100 rows with 20 per page give the range 0 to 80; fewer rows than a page
    // give 0 to 0.
    const int pageRows = std::max(1, viewport()->height() / m_rowHeight);
    const qint64 total = qint64(shownCount());
    verticalScrollBar()->setPageStep(pageRows);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, int(std::max<qint64>(0, total - pageRows)));
}

void RowListView::ensureSelectionVisible()
{
    // Gives npos when the selection has no row or the filter hides it, and then nothing scrolls.
    const size_t shown = shownOfRow(m_editor.rows().indexOf(m_editor.selection()));
    if (shown == RowList::npos)
        return;
    QScrollBar *bar = verticalScrollBar();
    const int pageRows = std::max(1, viewport()->height() / m_rowHeight);
    // A row above the top becomes the first visible row; a row below the last full row becomes the
    // last one: with value 10, 20 rows per page and row 35, the value becomes 16.
    if (int(shown) < bar->value())
        bar->setValue(int(shown));
    else if (int(shown) >= bar->value() + pageRows)
        bar->setValue(int(shown) - pageRows + 1);
}

TreeNode *RowListView::nodeAt(const QPoint &pos) const
{
    if (pos.y() < 0)
        return nullptr;
    // Integer division picks the row under the point: y = 40 with 18-pixel rows is row 2 of the
    // page, counted from the scroll value.
    const size_t shown = size_t(verticalScrollBar()->value()) + size_t(pos.y() / m_rowHeight);
    return shown < shownCount() ? m_editor.rows().at(rowOfShown(shown)) : nullptr;
}

QRect RowListView::selectionRect() const
{
    const size_t shown = shownOfRow(m_editor.rows().indexOf(m_editor.selection()));
    if (shown == RowList::npos)
        return {};
    // A selected row that is scrolled out of view gets a y outside the viewport, but the rectangle
    // is still not empty.
    const int y = (int(shown) - verticalScrollBar()->value()) * m_rowHeight;
    return QRect(0, y, viewport()->width(), m_rowHeight);
}

void RowListView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const RowList &rows = m_editor.rows();
    const DisplayFlags &display = m_editor.document().display();
    // The grouped layout is passed to nameWithStatistics as its flat flag.
    const bool flat = rows.layout() == RowList::Layout::Grouped;
    const int first = verticalScrollBar()->value();
    // The extra row draws one that is only partly visible at the bottom.
    const int visibleRows = viewport()->height() / m_rowHeight + 1;
    const int width = viewport()->width();
    const QPalette &pal = palette();
    const size_t count = shownCount();
    for (int r = 0; r < visibleRows && size_t(first + r) < count; ++r) {
        const TreeNode &node = *rows.at(rowOfShown(size_t(first + r)));
        const int y = r * m_rowHeight;
        // A 4-pixel margin plus one indent per level; the expand mark sits in the indent slot just
        // left of this x.
        const int x = 4 + levelOf(node) * m_indent;
        const bool selected = &node == m_editor.selection();
        if (hasExpandMark(node)) {
            // A 9-by-9 box, centred vertically, drawn 4 pixels into the indent slot to the left of
            // the text.
            const QRect box(x - m_indent + 4, y + m_rowHeight / 2 - 4, 9, 9);
            painter.setPen(pal.color(QPalette::Mid));
            painter.drawRect(box);
            painter.setPen(pal.color(QPalette::Text));
            // The horizontal stroke is always drawn; adding the vertical stroke for a collapsed
            // node turns the minus into a plus.
            painter.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
            if (!node.isExpanded())
                painter.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        }
        const QString name = qText(RowText::nameWithStatistics(node, display.showStatistics, flat));
        QString due;
        if (display.showDueDate)
            due = qText(RowText::dueDateColumn(node));
        // The due column is the text's width plus 8 pixels, and 0 when there is no due text, so
        // the name can use the full width.
        const int dueWidth = due.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(due) + 8;
        // Clamped at zero for deep rows whose indent passes the right edge.
        const QRect textRect(x, y, std::max(0, width - x - dueWidth), m_rowHeight);
        const QString shownName =
            painter.fontMetrics().elidedText(name, Qt::ElideRight, textRect.width() - 4);
        if (selected) {
            // The highlight covers only the drawn name plus 2 pixels on each side, not the whole
            // row.
            const QRect hit(x - 2, y, painter.fontMetrics().horizontalAdvance(shownName) + 4, m_rowHeight);
            // An unfocused view uses the inactive highlight colours.
            const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
            painter.fillRect(hit, pal.color(group, QPalette::Highlight));
            painter.setPen(pal.color(group, QPalette::HighlightedText));
        } else {
            painter.setPen(pal.color(QPalette::Text));
        }
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shownName);
        if (dueWidth) {
            // The due column always uses the normal text colour, because the highlight never
            // reaches it.
            painter.setPen(pal.color(QPalette::Text));
            painter.drawText(QRect(width - dueWidth, y, dueWidth - 4, m_rowHeight),
                             Qt::AlignVCenter | Qt::AlignRight, due);
        }
    }
    emit painted();
}

void RowListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Rows per page depend on the viewport height, so the range is worked out again.
    updateScrollRange();
}

void RowListView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Row height and indent follow the font, so a font change recomputes both and lays out
        // again.
        m_rowHeight = fontMetrics().height() + 4;
        m_indent = m_rowHeight;
        refresh();
    }
}

void RowListView::afterSelectionMove(bool changed)
{
    // Nothing scrolls, repaints or signals when the editor reports no move.
    if (!changed)
        return;
    ensureSelectionVisible();
    viewport()->update();
    emit selectionChanged();
}

void RowListView::mousePressEvent(QMouseEvent *event)
{
    TreeNode *node = nodeAt(event->position().toPoint());
    if (!node)
        return;
    // markRight is the x where the text starts; a left click in the indent-wide slot to its left
    // toggles the node without changing the selection.
    const int markRight = 4 + levelOf(*node) * m_indent;
    if (event->button() == Qt::LeftButton && hasExpandMark(*node) && event->position().x() < markRight &&
        event->position().x() >= markRight - m_indent) {
        RowList &rows = m_editor.rows();
        // refresh only runs when the RowList reports that expanding or collapsing changed
        // something.
        if (node->isExpanded() ? rows.collapse(*node) : rows.expand(*node))
            refresh();
        return;
    }
    afterSelectionMove(m_editor.select(node));
}

void RowListView::keyPressEvent(QKeyEvent *event)
{
    RowList &rows = m_editor.rows();
    TreeNode *s = m_editor.selection();
    const int pageRows = std::max(1, viewport()->height() / m_rowHeight);
    // Shift+F10 opens the context menu as the menu key does, as on the rest of the desktop.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The Keyboard reason sends it down the branch that places the menu at the selected row.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menuEvent);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        afterSelectionMove(m_editor.selectPrevious());
        break;
    case Qt::Key_Down:
        afterSelectionMove(m_editor.selectNext());
        break;
    case Qt::Key_Home:
        afterSelectionMove(m_editor.selectFirst());
        break;
    case Qt::Key_End:
        afterSelectionMove(m_editor.selectLast());
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        bool changed = false;
        // Steps one row at a time, pageRows times, and ORs the results, so a shorter move that
        // stops at the end of the list still counts as a change.
        for (int i = 0; i < pageRows; ++i)
            changed |= event->key() == Qt::Key_PageUp ? m_editor.selectPrevious() : m_editor.selectNext();
        afterSelectionMove(changed);
        break;
    }
    case Qt::Key_Right:
    case Qt::Key_Plus:
        // Does nothing when there is no selection or the RowList reports no change; the same holds
        // for collapsing.
        if (s && rows.expand(*s))
            refresh();
        break;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        if (s && rows.collapse(*s))
            refresh();
        break;
    default:
        // Unhandled keys go to the base class, which may scroll or pass them on.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
}

void RowListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The clicked row is selected first so the menu acts on it; a click below the last row keeps
    // the selection but still asks for the menu.
    if (event->reason() == QContextMenuEvent::Mouse) {
        if (TreeNode *node = nodeAt(event->pos()))
            afterSelectionMove(m_editor.select(node));
        emit contextMenuRequested(event->globalPos());
        return;
    }
    // From the keyboard the menu opens at the selected row.
    const QRect rect = selectionRect();
    // With no shown selection the menu opens near the top-left corner; otherwise it opens under
    // the row at the x of its text.
    const QPoint at = rect.isEmpty()
                          ? QPoint(4, 4)
                          : rect.bottomLeft() + QPoint(levelOf(*m_editor.selection()) * m_indent, 0);
    emit contextMenuRequested(viewport()->mapToGlobal(at));
}

} // namespace lumarind
