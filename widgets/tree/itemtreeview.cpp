/*
 * Draws the note tree as a custom-painted scroll area over the editor's RowList and hands user
 * input to a DesktopTreeInput policy, which calls back into the view's select, edit, expand and
 * drag methods. RowGeometry holds one height per row (0 for rows the filter hides) and is kept
 * index for index with the RowList. RowWatcher turns insert, remove and change reports into
 * step-by-step updates, and any size mismatch falls back to refresh(), which rebuilds all heights
 * from estimates. Real heights are measured only for rows in sight and cached per node with a
 * fingerprint of what they depend on. The view emits documentEdited after the edits it starts
 * itself.
 */
#include "widgets/tree/itemtreeview.h"

#include "core/model/noteitem.h"
#include "core/session/documentsession.h"
#include "core/session/treecommands.h"
#include "core/tree/treeeditor.h"
#include "widgets/platform/qtext.h"
#include "widgets/tree/itemtreeaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace lumarind {

namespace {

// Builds a menu of the preset percent choices, each action carrying its percent as data, and runs
// it modally at globalPos; closing it without a choice gives nullopt.
std::optional<uint16_t> choosePercentFromMenu(QWidget *parent, const QPoint &globalPos)
{
    QMenu menu(parent);
    for (const PercentChoice &choice : percentStatusChoices())
        menu.addAction(QString::fromStdU16String(std::u16string(choice.text)))->setData(choice.percent);
    const QAction *chosen = menu.exec(globalPos);
    if (!chosen)
        return std::nullopt;
    return uint16_t(chosen->data().toUInt());
}

} // namespace

/// Passes the row list's reports and the session's changes on to the control.
class ItemTreeView::RowWatcher final : public RowListListener, public DocumentObserver {
public:
    explicit RowWatcher(ItemTreeView &view) : m_view(view) {}
    // This is called while the rows are still in the list, so the view can read which nodes are
    // leaving and clear its pointers to them; after removal the indexes would name other nodes.
    void rowsAboutToBeRemoved(size_t first, size_t count) override
    {
        m_view.onRowsAboutToBeRemoved(first, count);
    }
    void rowsInserted(size_t first, size_t count) override { m_view.onRowsInserted(first, count); }
    void rowsRemoved(size_t first, size_t count) override { m_view.onRowsRemoved(first, count); }
    void rowsChanged(size_t first, size_t last) override { m_view.onRowsChanged(first, last); }
    // Only the rows of the old and the new selection are repainted.
    void selectionChanged(TreeNode *previous, TreeNode *current) override
    {
        m_view.repaintNode(previous);
        m_view.repaintNode(current);
    }
    // A reset layout is rebuilt entirely from estimates.
    void layoutReset() override { m_view.refresh(); }
    void documentChanged(const DocumentChange &change) override { m_view.onDocumentChanged(change); }

private:
    ItemTreeView &m_view;
};

// m_input exists before the watcher registers, because removal reports call m_input->forget. The
// painter has the font before refresh() estimates the first heights. Registering with both the row
// list and the session sends row and document changes here.
ItemTreeView::ItemTreeView(DocumentSession &session, QWidget *parent)
    : QAbstractScrollArea(parent), m_session(session), m_editor(session.editor())
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Note Tree"));
    setAccessibleDescription(tr("The items of the note file"));
    // The rows paint every pixel of what they update: no separate erase.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(false);
    // The vertical bar always takes its space, so the viewport width, which each measured height
    // and fingerprint depend on, does not change as the content grows or shrinks.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The position is applied when the scroll box is released.
    verticalScrollBar()->setTracking(false);
    // kLineStep pixels is the unit shared by the bar's arrows, the wheel and drag scrolling.
    verticalScrollBar()->setSingleStep(kLineStep);
    // statusClick calls the chooser through this member; by default it runs the modal percent
    // menu.
    m_percentChooser = [this](const QPoint &at) { return choosePercentFromMenu(this, at); };

    m_input = std::make_unique<DesktopTreeInput>(*this);
    // While a drag runs, each tick scrolls near an edge or expands the collapsed target under the
    // cursor.
    m_dragTimer.setInterval(kDragScrollMs);
    connect(&m_dragTimer, &QTimer::timeout, this, &ItemTreeView::dragTick);

    m_painter.setFont(font());
    ItemTreeAccessible::install();
    m_watcher = std::make_unique<RowWatcher>(*this);
    m_editor.rows().addListener(*m_watcher);
    m_session.addObserver(*m_watcher);
    refresh();
}

// Unregisters from both sources first, so that no report reaches the view while its members are
// destroyed.
ItemTreeView::~ItemTreeView()
{
    m_session.removeObserver(*m_watcher);
    m_editor.rows().removeListener(*m_watcher);
}

// Icons change only the pictures, so the rows are repainted without remeasuring.
void ItemTreeView::setIcons(const IconBundle *icons)
{
    m_painter.setIcons(icons);
    viewport()->update();
}

void ItemTreeView::setAppearance(bool normalFontForCompleted, const QColor &progressColour)
{
    RowOptions options = m_painter.options();
    options.normalFontForCompleted = normalFontForCompleted;
    options.progressColour = progressColour;
    m_painter.setOptions(options);
    viewport()->update();
}

// Copies the document's due-date and statistics flags into the painter's options; refresh() calls
// this first, so estimates and painting use the current flags.
void ItemTreeView::syncOptions()
{
    const DisplayFlags &display = m_editor.document().display();
    RowOptions options = m_painter.options();
    options.showDueDate = display.showDueDate;
    options.showStatistics = display.showStatistics;
    m_painter.setOptions(options);
}

// The fingerprint does not include the minimum row height or target width, so when the policy
// changes either one the cache has to be cleared by hand; when both are unchanged nothing is
// redone.
void ItemTreeView::inputPolicyChanged()
{
    if (m_input->rowHeight() == m_painter.minimumRowHeight() &&
        m_input->targetWidth() == m_painter.minimumTargetWidth())
        return;
    m_painter.setMinimumRowHeight(m_input->rowHeight());
    m_painter.setMinimumTargetWidth(m_input->targetWidth());
    // Every measured height may have changed.
    m_heights.clear();
    refresh();
}

// Rows are painted flat (RowFlat) in the grouped layout.
bool ItemTreeView::flatLayout() const
{
    return m_editor.rows().layout() == RowList::Layout::Grouped;
}

int ItemTreeView::scrollPosition() const
{
    return verticalScrollBar()->value();
}

size_t ItemTreeView::rowCount() const
{
    return m_editor.rows().size();
}

// Document edits.

bool ItemTreeView::editStatusClick(NoteItem &item)
{
    // True only when the click toggled the status; any other outcome lets statusClick try the
    // percent menu.
    return m_session.statusClick(item) == NoteItem::StatusClick::Toggled;
}

void ItemTreeView::editChoosePercent(NoteItem &item, uint16_t percent)
{
    m_session.choosePercent(item, percent);
}

bool ItemTreeView::editRename(TreeNode &node, const QString &name)
{
    return m_session.rename(node, toText(name));
}

bool ItemTreeView::editDragMove(NoteItem &item, TreeNode &target, DropPlace place)
{
    return m_session.dragMove(item, target, place);
}

// Layout.

int ItemTreeView::estimatedHeight(const TreeNode &node) const
{
    // Gives the last measured height when the node has a cache entry, even one that is out of
    // date, and one line's height otherwise; this is the height used until the row is measured in
    // sight.
    const RowHeightCache::Entry *entry = m_heights.find(&node);
    return entry ? entry->height : m_painter.singleLineHeight();
}

// Mixes a hash of the text seeded with the font generation, the viewport width in the high 32 bits
// and the text's left edge in the low bits multiplied by a fixed 64-bit constant, and italics in
// the top bit. A change to any of these gives a different print, so measureVisibleRows measures
// again. Example: widening the viewport from 400 to 500 pixels changes the high half of the mixed
// value.
uint64_t ItemTreeView::fingerprint(const TreeNode &node, const QString &text) const
{
    // What the height depends on: the text, the width left for it, italics and the font.
    const int width = viewport()->width();
    const int textLeft = m_painter.layout(node, QRect(0, 0, width, 1), flatLayout()).text.left();
    const NoteItem *item = asItem(&node);
    const uint64_t italic = item && item->attributes().italic ? 1 : 0;
    uint64_t print = qHash(text, size_t(m_fontGeneration));
    print ^= (uint64_t(uint32_t(width)) << 32 | uint32_t(textLeft)) * 0x9E3779B97F4A7C15ull;
    return print ^ (italic << 63);
}

// Zero marks a row the filter hides; the geometry treats zero-height rows as not shown.
int ItemTreeView::initialHeight(const TreeNode &node, const ViewFilter &filter) const
{
    return filter.isVisible(node) ? estimatedHeight(node) : 0;
}

// Rebuilds the whole geometry from the current rows: shown rows get their estimate, hidden rows 0.
// It also drops pointers to nodes no longer in the rows and empties the height cache when it holds
// more than four entries per row plus 1024; for example, 200 rows allow up to 1824 entries.
void ItemTreeView::refresh()
{
    syncOptions();
    const RowList &rows = m_editor.rows();
    const std::vector<TreeNode *> nodes = rows.rows();
    const std::vector<bool> shown = m_editor.filter().visibilityOf(nodes);
    std::vector<int> heights(nodes.size());
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = shown[i] ? estimatedHeight(*nodes[i]) : 0;
    m_geometry.assign(std::move(heights));
    // Entries of nodes long gone would only grow the cache.
    if (m_heights.size() > 4 * rows.size() + 1024)
        m_heights.clear();
    if (m_dropTarget && !rows.contains(m_dropTarget))
        m_dropTarget = nullptr;
    if (m_pressed && !rows.contains(m_pressed))
        m_pressed = nullptr;
    updateScrollBar();
    // Row interfaces are dropped because every index may have shifted.
    ItemTreeAccessible::rowsChanged(this);
    viewport()->update();
}

// Row list changes.

void ItemTreeView::onDocumentChanged(const DocumentChange &change)
{
    // The row list reports rows that come and go; what a row shows changes with its node
    // (name, status, progress, expanded state) and with its children (the expand button).
    const RowList &rows = m_editor.rows();
    // Nodes without a row, such as children of a collapsed parent, are ignored.
    auto changeRow = [&](const TreeNode &node) {
        const size_t row = rows.indexOf(&node);
        if (row != RowList::npos)
            onRowsChanged(row, row);
    };
    for (const ChildrenChange &children : change.children)
        changeRow(*children.parent);
    for (const NodeChange &node : change.nodes)
        changeRow(*node.node);
    // Counts shown beside the ancestors' names follow their children: the rows in sight are
    // measured again as they are painted.
    if (!change.children.empty() && m_painter.options().showStatistics)
        viewport()->update();
}

// Clears each view pointer that names a leaving row and lets the input policy forget its state for
// that node; the bound on rows.size() stops a report that reaches past the end from reading beyond
// the list.
void ItemTreeView::onRowsAboutToBeRemoved(size_t first, size_t count)
{
    const RowList &rows = m_editor.rows();
    for (size_t i = first; i < first + count && i < rows.size(); ++i) {
        const TreeNode *node = rows.at(i);
        if (node == m_pressed)
            m_pressed = nullptr;
        m_input->forget(*node);
        if (node == m_dropTarget)
            m_dropTarget = nullptr;
        if (node == m_unnamed)
            m_unnamed = nullptr;
    }
}

// The geometry must still hold the removed rows, so it must be exactly count longer than the rows
// now; otherwise it is out of step and everything is rebuilt. Example: 10 rows, 3 removed at index
// 4: the geometry has 10, the rows 7, so entries 4 to 6 are erased.
void ItemTreeView::onRowsRemoved(size_t first, size_t count)
{
    if (m_geometry.size() != m_editor.rows().size() + count) {
        refresh();
        return;
    }
    m_geometry.erase(first, count);
    rowsMoved(first);
}

// The mirror of removal: the geometry must be exactly count shorter than the rows now. New rows
// get their estimated height, or 0 when the filter hides them.
void ItemTreeView::onRowsInserted(size_t first, size_t count)
{
    const RowList &rows = m_editor.rows();
    if (m_geometry.size() + count != rows.size()) {
        refresh();
        return;
    }
    const ViewFilter filter = m_editor.filter();
    std::vector<int> heights(count);
    for (size_t i = 0; i < count; ++i)
        heights[i] = initialHeight(*rows.at(first + i), filter);
    m_geometry.insert(first, heights);
    rowsMoved(first);
}

// Repaints from the first changed row's top down to the viewport's bottom, clamped at 0 when that
// row lies above the view; an index past the geometry's end repaints from 0. Example: row top 300,
// scroll 250 and viewport 400 repaint y 50 to 400.
void ItemTreeView::rowsMoved(size_t first)
{
    updateScrollBar();
    // Everything from the first changed row down moves; what lies above stays.
    const int top = first < m_geometry.size() ? m_geometry.top(first) - scrollPosition() : 0;
    const int height = viewport()->height();
    if (top < height)
        viewport()->update(QRect(0, std::max(0, top), viewport()->width(), height - std::max(0, top)));
    ItemTreeAccessible::rowsChanged(this);
}

// Only a switch between hidden and shown (zero and non-zero height) changes the geometry here; a
// row that stays shown keeps its height until the next paint measures it through the fingerprint.
// If any row switched, everything below moves; otherwise each changed row is repainted down to the
// bottom.
void ItemTreeView::onRowsChanged(size_t first, size_t last)
{
    const RowList &rows = m_editor.rows();
    if (m_geometry.size() != rows.size()) {
        refresh();
        return;
    }
    // A change may hide or show the row; a new text is measured when it is painted.
    const ViewFilter filter = m_editor.filter();
    bool moved = false;
    for (size_t i = first; i <= last && i < rows.size(); ++i) {
        const int height = initialHeight(*rows.at(i), filter);
        if ((height == 0) != (m_geometry.height(i) == 0)) {
            m_geometry.setHeight(i, height);
            moved = true;
        }
    }
    if (moved) {
        rowsMoved(first);
        return;
    }
    for (size_t i = first; i <= last && i < rows.size(); ++i)
        repaintRow(*rows.at(i));
}

// The range is the content height minus one page, never below zero: 1200 pixels of rows in a
// 400-pixel viewport give range 0 to 800 with page step 400. The bar is disabled when everything
// fits.
void ItemTreeView::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = std::max(1, viewport()->height());
    const int total = m_geometry.total();
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, total - page));
    bar->setEnabled(total > page);
}

// Walks from the row at the scroll position down to the viewport's bottom, measuring each shown
// row whose cache entry is missing or has a different fingerprint, and writes changed heights into
// the geometry. m_measuring keeps a nested call from walking while one is running, and a geometry
// out of step with the rows is not touched. Returns whether any height changed, after the scroll
// bar has been updated.
bool ItemTreeView::measureVisibleRows()
{
    if (m_measuring || m_geometry.size() == 0 || m_geometry.size() != m_editor.rows().size())
        return false;
    m_measuring = true;
    const RowList &rows = m_editor.rows();
    const bool flat = flatLayout();
    const int width = viewport()->width();
    const int top = scrollPosition();
    const int bottom = top + viewport()->height();
    bool changed = false;
    size_t row = m_geometry.rowAt(top);
    // Past the content, rowAt gives npos, and the loop below does not run.
    int y = row == RowGeometry::npos ? 0 : m_geometry.top(row);
    for (; row < m_geometry.size() && y < bottom; ++row) {
        int height = m_geometry.height(row);
        // Hidden rows are skipped and add no height to y.
        if (height == 0)
            continue;
        const TreeNode &node = *rows.at(row);
        const QString text = m_painter.rowText(node, flat);
        const uint64_t print = fingerprint(node, text);
        const RowHeightCache::Entry *entry = m_heights.find(&node);
        if (!entry || entry->fingerprint != print) {
            height = m_painter.measure(node, text, width, flat);
            ++m_measurements;
            m_heights.store(&node, {height, print});
        } else {
            height = entry->height;
        }
        if (height != m_geometry.height(row)) {
            m_geometry.setHeight(row, height);
            changed = true;
        }
        y += height;
    }
    if (changed)
        updateScrollBar();
    m_measuring = false;
    return changed;
}

// RowFocusedSelection is set only while the tree has the focus and no rename box is open.
// RowNoVisibleChild marks a parent whose children are all hidden by the filter; it is checked only
// when the filter hides something, and stops at the first shown child.
unsigned ItemTreeView::flagsOf(const TreeNode &node) const
{
    unsigned flags = flatLayout() ? unsigned(RowFlat) : 0u;
    if (&node == m_editor.selection()) {
        flags |= RowSelected;
        if (hasFocus() && !isRenaming())
            flags |= RowFocusedSelection;
    }
    if (m_dragging && &node == m_dropTarget && m_dropPlace == DropPlace::Into)
        flags |= RowDropTarget;
    const ViewFilter filter = m_editor.filter();
    if (!filter.hidesNothing() && node.hasChildren() && node.kind() != NodeKind::ListTitle) {
        bool anyShown = false;
        for (size_t i = 0, n = node.childCount(); i < n && !anyShown; ++i)
            anyShown = filter.isVisible(*node.childAt(i));
        if (!anyShown)
            flags |= RowNoVisibleChild;
    }
    return flags;
}

// Viewport coordinates. The rect is empty for nodes not in the rows, not yet in the geometry, or
// hidden (height 0); a row scrolled out of sight still gets one, with y outside the viewport.
QRect ItemTreeView::rowRect(const TreeNode *node) const
{
    const size_t row = m_editor.rows().indexOf(node);
    if (row == RowList::npos || row >= m_geometry.size() || m_geometry.height(row) == 0)
        return {};
    return QRect(0, m_geometry.top(row) - scrollPosition(), viewport()->width(), m_geometry.height(row));
}

// Points left or right of the viewport give null. Adding the scroll position turns y into a
// content y, and rowAt's npos past the end fails the size check.
TreeNode *ItemTreeView::nodeAt(const QPoint &pos) const
{
    if (pos.x() < 0 || pos.x() >= viewport()->width())
        return nullptr;
    const size_t row = m_geometry.rowAt(pos.y() + scrollPosition());
    return row < m_editor.rows().size() ? m_editor.rows().at(row) : nullptr;
}

// The painter decides which part of the row the point hits, using the same layout it paints with.
RowZone ItemTreeView::zoneAt(const QPoint &pos) const
{
    const TreeNode *node = nodeAt(pos);
    if (!node)
        return RowZone::Outside;
    return m_painter.hitTest(*node, rowRect(node), pos, flatLayout());
}

void ItemTreeView::repaintNode(const TreeNode *node)
{
    const QRect rect = rowRect(node);
    if (!rect.isEmpty())
        viewport()->update(rect);
}

// Repaints from the row's top to the viewport's bottom rather than only the row, because a new
// height moves every row below it.
void ItemTreeView::repaintRow(const TreeNode &node)
{
    // A changed text may change the height; the paint measures it again.
    const QRect rect = rowRect(&node);
    if (rect.isEmpty())
        return;
    viewport()->update(QRect(0, rect.top(), viewport()->width(), viewport()->height() - rect.top()));
}

// Clamped to the bar's range, so scrolling stops at either end.
void ItemTreeView::scrollBy(int pixels)
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + pixels, bar->minimum(), bar->maximum()));
}

// Rows are placed from scrollPosition() at paint time, so a scroll repaints everything instead of
// moving pixels.
void ItemTreeView::scrollContentsBy(int, int)
{
    viewport()->update();
}

// Painting.

void ItemTreeView::paintEvent(QPaintEvent *event)
{
    // Rows changed behind the control's back (a dialog's event loop in the middle of a
    // command) are laid out before anything reads them.
    if (m_geometry.size() != m_editor.rows().size())
        refresh();
    // Measuring first means the rows in sight are painted at their measured heights in this same
    // pass, not at estimates.
    measureVisibleRows();
    QPainter painter(viewport());
    const QRect area = event->rect();
    const QPalette &pal = palette();
    // The whole update area is filled, because the viewport is opaque and the space below the last
    // row needs the background too.
    painter.fillRect(area, pal.color(QPalette::Active, QPalette::Base));
    const RowList &rows = m_editor.rows();
    const int scroll = scrollPosition();
    const int width = viewport()->width();
    const bool flat = flatLayout();
    // Starts at the row under the update rect's top in content coordinates and stops once y passes
    // the rect's bottom.
    size_t row = m_geometry.rowAt(scroll + std::max(0, area.top()));
    if (row != RowGeometry::npos) {
        int y = m_geometry.top(row) - scroll;
        for (; row < m_geometry.size() && y <= area.bottom(); ++row) {
            const int height = m_geometry.height(row);
            if (height == 0)
                continue;
            const TreeNode &node = *rows.at(row);
            m_painter.paint(painter, node, m_painter.rowText(node, flat), QRect(0, y, width, height),
                            flagsOf(node), pal);
            y += height;
        }
    }
    // The drop line and the drag picture are drawn over the rows; the picture is drawn at 70%
    // opacity, 8 pixels right of and below the cursor.
    paintDropLine(painter);
    if (m_dragging && m_dragSource) {
        const QPixmap image = m_painter.itemPicture(*m_dragSource);
        painter.setOpacity(0.7);
        painter.drawPixmap(m_dragPos + QPoint(8, 8), image);
    }
    emit painted();
}

// A new height changes the page and the range; a new width makes the fingerprints differ, so the
// next paint measures again. The selection is then kept in sight.
void ItemTreeView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    ensureVisible(m_editor.selection());
}

// A font change raises m_fontGeneration, which seeds every fingerprint, so all cached heights
// become out of date without the cache being cleared; the rename box follows the font.
void ItemTreeView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_painter.setFont(font());
        ++m_fontGeneration;
        if (m_renameBox)
            m_renameBox->setFont(font());
        refresh();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

// The selection is repainted so that it switches between its focused and unfocused look.
void ItemTreeView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    repaintNode(m_editor.selection());
}

void ItemTreeView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    repaintNode(m_editor.selection());
}

// Selection and scrolling.

bool ItemTreeView::select(TreeNode *node)
{
    // The current selection and nodes not in the rows are refused, while null clears the
    // selection. selectionAboutToChange lets receivers store edits for the old item; that may
    // change the rows, so the node is checked again before the editor's selection moves.
    TreeNode *previous = m_editor.selection();
    if (node == previous || (node && !m_editor.rows().contains(node)))
        return false;
    emit selectionAboutToChange(previous);
    // The frame may have changed the rows while storing its edits.
    if (node && !m_editor.rows().contains(node))
        return false;
    repaintNode(previous);
    m_editor.select(node);
    repaintNode(node);
    ItemTreeAccessible::selectionChanged(this);
    emit selectionChanged(node);
    return true;
}

// Hidden or unknown rows are left alone. Each round measures the rows in sight, then scrolls so
// the row's top sits at the viewport's top, or to the maximum when it is among the last rows. Up
// to 8 rounds run, because heights measured after a scroll can move the row again; once it has
// scrolled, it goes on until the position no longer changes.
void ItemTreeView::ensureVisible(const TreeNode *node)
{
    const size_t row = m_editor.rows().indexOf(node);
    if (row == RowList::npos || row >= m_geometry.size() || m_geometry.height(row) == 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    // Rows first seen on the way may turn out taller than estimated and push the target
    // down again; a few rounds measure enough of them.
    bool scrolled = false;
    for (int round = 0; round < 8; ++round) {
        const bool changed = measureVisibleRows();
        const int top = m_geometry.top(row);
        const int scroll = scrollPosition();
        if (!scrolled && top >= scroll && top < scroll + viewport()->height())
            return;
        // The row's top at the top of the client area, or the last rows at the bottom.
        const int wanted = std::min(top, bar->maximum());
        if (scroll == wanted && !changed)
            return;
        scrolled = true;
        bar->setValue(wanted);
    }
}

bool ItemTreeView::expand(TreeNode &node)
{
    // The row list tells the control which rows came.
    return m_editor.rows().expand(node);
}

bool ItemTreeView::collapse(TreeNode &node)
{
    return m_editor.rows().collapse(node);
}

// A node already in the rows is only selected and scrolled to, and the result is true only if the
// selection really moved there. Otherwise the editor expands what hides the item and selects it;
// refresh() rebuilds the geometry in one go, and because select() is not used, the accessibility
// event and selectionChanged are sent here.
bool ItemTreeView::revealItem(NoteItem &item)
{
    if (m_editor.rows().contains(&item)) {
        select(&item);
        ensureVisible(&item);
        return m_editor.selection() == &item;
    }
    TreeNode *previous = m_editor.selection();
    emit selectionAboutToChange(previous);
    // The editor expands what hides the item and selects it; drawing waits for the end.
    setUpdatesEnabled(false);
    const bool shown = m_editor.revealItem(item);
    refresh();
    setUpdatesEnabled(true);
    if (!shown)
        return false;
    ensureVisible(&item);
    ItemTreeAccessible::selectionChanged(this);
    emit selectionChanged(&item);
    return true;
}

// In-place rename.

bool ItemTreeView::isRenaming() const
{
    return m_renameBox && m_renameBox->isVisible();
}

// Scrolls the selection into sight, then places a line editor over the row, at least kRenameHeight
// or the minimum row height tall. The box is created once and reused. returnPressed and
// editingFinished can both fire for one Enter; finishRename clears m_renameTarget first, so the
// second call does nothing.
void ItemTreeView::startRename()
{
    TreeNode *target = m_editor.selection();
    if (!target || isRenaming())
        return;
    ensureVisible(target);
    const QRect row = rowRect(target);
    if (row.isEmpty())
        return;
    if (!m_renameBox) {
        m_renameBox = new QLineEdit(viewport());
        m_renameBox->setObjectName(QStringLiteral("renameBox"));
        m_renameBox->setAccessibleName(tr("Item name"));
        m_renameBox->setMaxLength(kRenameMaxLength);
        m_renameBox->setFont(font());
        m_renameBox->installEventFilter(this);
        connect(m_renameBox, &QLineEdit::returnPressed, this, [this] { finishRename(true); });
        connect(m_renameBox, &QLineEdit::editingFinished, this, [this] { finishRename(true); });
    }
    m_renameTarget = target;
    m_renameBox->setGeometry(row.left(), row.top(), row.width(),
                             std::max(kRenameHeight, m_painter.minimumRowHeight()));
    m_renameBox->setText(qText(target->name()));
    m_renameBox->selectAll();
    m_renameBox->show();
    m_renameBox->setFocus();
}

// Hides the box and gives the focus back to the tree only if the box had it, so a click elsewhere
// keeps its focus. The unnamed item from addAndRename goes to finishNewItem. An empty name is
// refused with a beep and leaves the name as it was.
void ItemTreeView::finishRename(bool accept)
{
    if (!m_renameTarget)
        return;
    TreeNode *target = m_renameTarget;
    m_renameTarget = nullptr;
    const QString name = m_renameBox->text();
    const bool hadFocus = m_renameBox->hasFocus();
    m_renameBox->hide();
    if (hadFocus)
        setFocus();
    if (target == m_unnamed) {
        finishNewItem(accept, name);
        return;
    }
    // The target may have left the rows meanwhile (a command deleted it).
    if (!accept || !m_editor.rows().contains(target)) {
        repaintNode(m_editor.selection());
        return;
    }
    if (name.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (editRename(*target, name))
        emit documentEdited();
}

// Adds an unnamed item beside or under the selected item as its own undo step, then remembers that
// item, its level and the undo count just after it, and opens the rename box on it.
bool ItemTreeView::addAndRename(InsertLevel level)
{
    if (isRenaming() || !asItem(m_editor.selection()))
        return false;
    // The frame stores what is typed for the item the selection leaves.
    emit selectionAboutToChange(m_editor.selection());
    NoteItem *added = m_session.addItem(level);
    if (!added)
        return false;
    refresh();
    emit documentEdited();
    selectionMoved();
    m_unnamed = added;
    m_unnamedLevel = level;
    m_unnamedStep = m_session.history().undoCount();
    startRename();
    return true;
}

// If the new item is still in the rows and no step has followed it, the add is withdrawn and made
// again with the typed name, so adding and naming are one undo step; a cancelled or empty rename
// leaves the item withdrawn. Example: the undo count is 5 after the add and still 5 on Enter, so
// the add is withdrawn and redone with the name.
void ItemTreeView::finishNewItem(bool accept, const QString &name)
{
    NoteItem *item = m_unnamed;
    m_unnamed = nullptr;
    // Only while adding it is still the last step can the name join it.
    if (!m_editor.rows().contains(item) || m_session.history().undoCount() != m_unnamedStep)
        return;
    m_session.withdrawLastStep();
    // The selection is the item it was added from again: the same place, now named.
    if (accept && !name.isEmpty())
        m_session.addItem(m_unnamedLevel, toText(name));
    refresh();
    emit documentEdited();
    selectionMoved();
}

// Announces what the editor selected after an edit: scrolls to it, repaints everything, sends the
// accessibility focus and emits selectionChanged.
void ItemTreeView::selectionMoved()
{
    TreeNode *current = m_editor.selection();
    ensureVisible(current);
    viewport()->update();
    ItemTreeAccessible::selectionChanged(this);
    emit selectionChanged(current);
}

// Only a command that ends with Done refreshes the rows, scrolls to the selection and reports the
// edit; any other result leaves the view untouched.
bool ItemTreeView::runKeyCommand(TreeCommand command)
{
    // The keyed commands ask nothing; a question would be refused.
    class NoQuestions final : public EditPrompts {
        bool confirmDelete(const NoteItem &) override { return false; }
        bool pasteChildren(const NoteItem &) override { return false; }
    } refuse;
    if (TreeCommands::run(m_session, command, refuse) != CommandRun::Done)
        return false;
    refresh();
    ensureVisible(m_editor.selection());
    emit documentEdited();
    return true;
}

bool ItemTreeView::focusNextPrevChild(bool next)
{
    // A policy that gives Tab a meaning in the tree gets it; focus moves on by other keys.
    if (m_input && m_input->takesTab())
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool ItemTreeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_renameBox && event->type() == QEvent::KeyPress) {
        // The box takes its closing keys: passed on, Enter would add an item in the tree.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
            finishRename(false);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finishRename(true);
            return true;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Mouse.

void ItemTreeView::statusClick(NoteItem &item, const QRect &row)
{
    if (editStatusClick(item)) {
        emit documentEdited();
        return;
    }
    // Only a progress bar without auto update offers the percent menu.
    if (item.statusType() != StatusProgressBar || item.attributes().autoUpdate)
        return;
    // The menu opens below the glyph (after the due-date column when it is shown).
    const QRect glyph = m_painter.layout(item, row, flatLayout()).status;
    const QPoint at(glyph.left(), row.top() + RowPainter::kIconSize);
    const std::optional<uint16_t> percent = m_percentChooser(viewport()->mapToGlobal(at));
    // The menu runs its own event loop, so the choice is applied only if the item is still in the
    // rows.
    if (!percent || !m_editor.rows().contains(&item))
        return;
    editChoosePercent(item, *percent);
    emit documentEdited();
}

// Status click for callers without a row rect: the item's current rect is used.
void ItemTreeView::clickStatus(NoteItem &item)
{
    statusClick(item, rowRect(&item));
}

// Returns whether the node is still in the rows after selecting, since receivers of the selection
// signals may change them.
bool ItemTreeView::pressNode(TreeNode &node)
{
    m_pressed = &node;
    select(&node);
    return m_editor.rows().contains(&node);
}

void ItemTreeView::toggleExpansion(TreeNode &node)
{
    if (node.isExpanded())
        collapse(node);
    else
        expand(node);
}

// An open rename is accepted before the press is handled, and the tree takes the focus.
void ItemTreeView::mousePressEvent(QMouseEvent *event)
{
    if (isRenaming())
        finishRename(true);
    setFocus(Qt::MouseFocusReason);
    m_input->press(*event);
}

void ItemTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        dragMoveTo(event->position().toPoint());
        return;
    }
    m_input->move(*event);
}

// While a drag runs, only the left button drops; other releases are swallowed.
void ItemTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        if (event->button() == Qt::LeftButton)
            endDrag(true);
        return;
    }
    m_input->release(*event);
}

void ItemTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_input->doubleClick(*event);
}

// Drag and drop.

void ItemTreeView::beginDrag(NoteItem &source, const QPoint &pressPos)
{
    // Ignored while a drag is already running, or for an item no longer in the rows.
    if (m_dragging || !m_editor.rows().contains(&source))
        return;
    m_dragging = true;
    m_dragSource = &source;
    m_dropTarget = nullptr;
    // Later moves carry the cursor on from where the button went down.
    m_dragPos = pressPos;
    dragMoveTo(m_dragPos);
}

// Repaints the drag picture's old and new squares, then finds the target. A row under the cursor
// that canDragMove refuses gives the forbidden cursor and no target, and a changed target or place
// repaints everything. Near the top or bottom edge, or over a collapsed parent with the place
// Into, the timer starts.
void ItemTreeView::dragMoveTo(const QPoint &pos)
{
    const QPoint old = m_dragPos;
    m_dragPos = pos;
    const int image = RowPainter::kIconSize;
    viewport()->update(QRect(old + QPoint(8, 8), QSize(image, image)));
    viewport()->update(QRect(pos + QPoint(8, 8), QSize(image, image)));
    // A row the item cannot go to (itself, its own subtree) is no target: it is not lit, and
    // the cursor says so.
    TreeNode *under = nodeAt(pos);
    const DropPlace place = under ? dropPlaceAt(*under, pos) : DropPlace::Into;
    TreeNode *target = under && m_editor.canDragMove(*m_dragSource, *under, place) ? under : nullptr;
    if (under && !target)
        viewport()->setCursor(Qt::ForbiddenCursor);
    else
        viewport()->unsetCursor();
    if (target != m_dropTarget || place != m_dropPlace) {
        // The line of a place before or after may lie on the rows beside the target's.
        viewport()->update();
        m_dropTarget = target;
        m_dropPlace = place;
    }
    const bool nearTop = pos.y() < kDragEdgeTop;
    const bool nearBottom = pos.y() > viewport()->height() - kDragEdgeBottom;
    const bool overCollapsed =
        target && place == DropPlace::Into && target->hasChildren() && !target->isExpanded();
    if ((nearTop || nearBottom || overCollapsed) && !m_dragTimer.isActive())
        m_dragTimer.start();
}

// Near an edge that can still scroll, each tick scrolls one line and checks the target again at
// the same cursor position. Otherwise it expands a collapsed target, other than the list title,
// and stops the timer.
void ItemTreeView::dragTick()
{
    if (!m_dragging) {
        m_dragTimer.stop();
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    if (m_dragPos.y() < kDragEdgeTop && bar->value() > bar->minimum()) {
        scrollBy(-kLineStep);
        dragMoveTo(m_dragPos);
        return;
    }
    if (m_dragPos.y() > viewport()->height() - kDragEdgeBottom && bar->value() < bar->maximum()) {
        scrollBy(kLineStep);
        dragMoveTo(m_dragPos);
        return;
    }
    TreeNode *under = m_dropTarget;
    if (under && under->kind() != NodeKind::ListTitle && under->hasChildren() && !under->isExpanded())
        expand(*under);
    m_dragTimer.stop();
}

// The top quarter is Before, the bottom quarter After, the middle Into. Example: a 20-pixel row
// with top 100 has quarter 5 and bottom 119, so y below 105 is Before, y above 114 is After, and
// 105 to 114 is Into.
DropPlace ItemTreeView::dropPlaceAt(const TreeNode &node, const QPoint &pos) const
{
    const QRect row = rowRect(&node);
    if (row.isEmpty())
        return DropPlace::Into;
    const int quarter = row.height() / 4;
    if (pos.y() < row.top() + quarter)
        return DropPlace::Before;
    if (pos.y() > row.bottom() - quarter)
        return DropPlace::After;
    return DropPlace::Into;
}

// Draws a 2-pixel highlight line along the row's top or bottom edge with a dot of radius 3 at its
// left end; the dot's centre stays at least 3 pixels from the edge so the dot is drawn whole.
void ItemTreeView::paintDropLine(QPainter &painter) const
{
    if (!m_dragging || !m_dropTarget || m_dropPlace == DropPlace::Into)
        return;
    const QRect row = rowRect(m_dropTarget);
    if (row.isEmpty())
        return;
    // From the target's indent, where the item's name will start.
    const int left = m_painter.layout(*m_dropTarget, row, flatLayout()).status.left();
    const int y = m_dropPlace == DropPlace::Before ? row.top() : row.bottom();
    painter.save();
    painter.setOpacity(1.0);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(QPoint(std::max(0, left), y), QPoint(row.right(), y));
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawEllipse(QPoint(std::max(3, left), y), 3, 3);
    painter.restore();
}

// The drag state is cleared before the move, so the repaint and any signal see no drag running;
// with drop false, as on Escape, only this cleanup happens.
void ItemTreeView::endDrag(bool drop)
{
    m_dragTimer.stop();
    NoteItem *source = m_dragSource;
    TreeNode *target = m_dropTarget;
    const DropPlace place = m_dropPlace;
    m_dragging = false;
    m_dragSource = nullptr;
    m_dropTarget = nullptr;
    viewport()->unsetCursor();
    viewport()->update();
    // The editor refuses a target inside the dragged subtree, and the item itself.
    if (drop && source && target && target != source && editDragMove(*source, *target, place)) {
        ensureVisible(source);
        emit selectionChanged(m_editor.selection());
        emit documentEdited();
    }
}

// Keyboard and wheel.

void ItemTreeView::keyPressEvent(QKeyEvent *event)
{
    // During a drag every key is swallowed, and Escape cancels the drag.
    if (m_dragging) {
        if (event->key() == Qt::Key_Escape)
            endDrag(false);
        return;
    }
    // Keys the policy does not take go to the scroll area; a key it took may have moved the
    // selection, so the focus is announced again.
    if (!m_input->key(*event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    ItemTreeAccessible::selectionChanged(this);
}

// Up and Down use the row list's visible neighbours under the filter. Every handled key returns
// true even when nothing moved, so the key is used up.
bool ItemTreeView::navigate(int key)
{
    TreeNode *selection = m_editor.selection();
    if (!selection)
        return false;
    RowList &rows = m_editor.rows();
    const ViewFilter filter = m_editor.filter();
    const auto moveTo = [this](TreeNode *node) {
        if (!node)
            return;
        select(node);
        ensureVisible(node);
    };
    switch (key) {
    case Qt::Key_Up:
        moveTo(rows.previousVisible(filter));
        return true;
    case Qt::Key_Down:
        moveTo(rows.nextVisible(filter));
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page of rows away, on a row that passes the filter.
        const QRect current = rowRect(selection);
        // Example: the selected row at viewport y 40 with scroll 300 and page 400 gives from 340;
        // PageDown aims at content y 740, capped at the content's last pixel, scrolls by 400 and
        // selects the row found there.
        const int page = viewport()->height();
        const int from = (current.isEmpty() ? 0 : current.top()) + scrollPosition();
        const int y =
            key == Qt::Key_PageUp ? std::max(0, from - page) : std::min(m_geometry.total() - 1, from + page);
        scrollBy(key == Qt::Key_PageUp ? -page : page);
        if (const size_t row = m_geometry.rowAt(y); row < rows.size())
            moveTo(rows.at(row));
        return true;
    }
    case Qt::Key_Home:
        moveTo(rows.firstRow());
        return true;
    case Qt::Key_End:
        moveTo(rows.lastRow());
        return true;
    case Qt::Key_Right:
    case Qt::Key_Plus:
        expand(*selection);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        collapse(*selection);
        return true;
    default:
        return false;
    }
}

// Goes through the keyboard branch of contextMenuEvent, so the menu opens at the selected row.
void ItemTreeView::requestContextMenuAtSelection()
{
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    contextMenuEvent(&menuEvent);
}

// Deltas add up until a full notch of 120, so high-resolution wheels scroll only once per notch.
// Each notch scrolls wheelScrollLines times kLineStep, or one page when that setting is 0 or less.
// Example: three deltas of 40 make one notch up.
void ItemTreeView::wheelEvent(QWheelEvent *event)
{
    m_wheelAccumulator += event->angleDelta().y();
    const int lines = QApplication::wheelScrollLines();
    while (std::abs(m_wheelAccumulator) >= 120) {
        const int direction = m_wheelAccumulator > 0 ? -1 : 1; // positive turns scroll up
        scrollBy(direction * (lines > 0 ? lines * kLineStep : viewport()->height()));
        m_wheelAccumulator += direction * 120;
    }
    event->accept();
}

// A mouse menu opens at the cursor. A keyboard menu opens below the start of the selected row's
// text, or at (4, 4) when no row is visible.
void ItemTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        emit contextMenuRequested(event->globalPos());
        return;
    }
    // From the keyboard the menu opens at the selected row's text.
    const TreeNode *selection = m_editor.selection();
    ensureVisible(selection);
    const QRect row = rowRect(selection);
    QPoint at(4, 4);
    if (!row.isEmpty())
        at = m_painter.layout(*selection, row, flatLayout()).text.topLeft() + QPoint(0, row.height());
    emit contextMenuRequested(viewport()->mapToGlobal(at));
}

// Builds the spoken name: the node's name, then the status for items. A check box is ticked at any
// non-zero percent and also speaks its percent when auto update is on; other status types say
// completed only at 100.
QString ItemTreeView::describe(const TreeNode &node)
{
    QString text = qText(node.name());
    const NoteItem *item = asItem(&node);
    if (!item)
        return text;
    const uint16_t percent = item->percentComplete();
    switch (item->statusType()) {
    case StatusCheckBox:
        text += percent != 0 ? tr(", check box, ticked") : tr(", check box, not ticked");
        if (item->attributes().autoUpdate)
            text += tr(", %1 percent").arg(percent);
        break;
    case StatusProgressBar:
        text += tr(", progress bar, %1 percent").arg(percent);
        break;
    default:
        if (percent == 100)
            text += tr(", completed");
        break;
    }
    return text;
}

} // namespace lumarind
