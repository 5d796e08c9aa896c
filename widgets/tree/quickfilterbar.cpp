/*
 * Filters the item tree as the user types and spreads the work over zero-interval timer ticks.
 * Each text change drops any pass under way and restarts the timer. Each tick runs runSlice, which
 * first builds a QuickFilterIndex of the document in budgeted steps, then steps a QuickFilterPass
 * over it, and hands the finished hits to showHits; showHits applies them through the QuickFilter
 * and updates the count label. A Watcher registered on the session drops the index when names,
 * notes or the set of items change. A document reset clears everything without firing the text
 * signal.
 */
#include "widgets/tree/quickfilterbar.h"

#include "core/session/documentsession.h"
#include "widgets/tree/itemtreeview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace lumarind {

/// Hears of the document's changes: what the index read may be out of date.
class QuickFilterBar::Watcher final : public DocumentObserver {
public:
    explicit Watcher(QuickFilterBar &bar) : m_bar(bar) {}
    // A change counts when children were added or removed, when the note kind changed, or when any
    // changed node touched its name or note aspect; other edits leave the index alone.
    void documentChanged(const DocumentChange &change) override
    {
        // Only names, notes and which items exist matter to the index.
        bool matters = !change.children.empty() || change.noteKind.has_value();
        for (const NodeChange &node : change.nodes)
            matters = matters || (node.aspects & (AspectName | AspectNote));
        if (matters)
            m_bar.documentChanged();
    }
    void documentReset() override { m_bar.documentReset(); }

private:
    QuickFilterBar &m_bar;
};

// The Watcher is created in the initialiser list but registered only at the end, once the field,
// label and timer exist to receive its calls.
QuickFilterBar::QuickFilterBar(DocumentSession &session, ItemTreeView &tree, QWidget *parent)
    : QWidget(parent), m_session(session), m_tree(tree), m_filter(session.editor()),
      m_watcher(std::make_unique<Watcher>(*this))
{
    setObjectName(QStringLiteral("quickFilter"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("quickFilterField"));
    m_field->setPlaceholderText(tr("Filter items (Ctrl+K)"));
    m_field->setAccessibleName(tr("Quick filter"));
    m_field->setClearButtonEnabled(true);
    // The bar sees the field's key presses in eventFilter, so Esc, Down and Enter can move the
    // focus or clear the filter.
    m_field->installEventFilter(this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("matchCount"));
    m_count->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_count);

    // Single-shot with interval 0: each start queues one slice for the next turn of the event
    // loop, and runSlice restarts it while work remains, so input is handled between slices.
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] { runSlice(kSliceItems); });
    connect(m_field, &QLineEdit::textChanged, this, &QuickFilterBar::queryChanged);
    m_session.addObserver(*m_watcher);
}

QuickFilterBar::~QuickFilterBar()
{
    // Unregistered here so the session never calls into the Watcher once it is destroyed with the
    // bar.
    m_session.removeObserver(*m_watcher);
}

void QuickFilterBar::installShortcuts(QWidget &window)
{
    auto *anywhere = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
    anywhere->setContext(Qt::WindowShortcut);
    connect(anywhere, &QShortcut::activated, this, &QuickFilterBar::activate);
    // "/" is bound to the tree with widget context, so it fires only while the tree has the focus,
    // and a slash typed in the field stays text.
    auto *inTree = new QShortcut(QKeySequence(Qt::Key_Slash), &m_tree);
    inTree->setContext(Qt::WidgetShortcut);
    connect(inTree, &QShortcut::activated, this, &QuickFilterBar::activate);
}

void QuickFilterBar::activate()
{
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void QuickFilterBar::clearFilter()
{
    m_field->clear();
}

void QuickFilterBar::finishPass()
{
    // runSlice restarts the timer whenever it stopped short of the end, so the loop repeats until
    // a call finishes without restarting it.
    while (m_slices.isActive()) {
        m_slices.stop();
        runSlice(SIZE_MAX);
    }
}

bool QuickFilterBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            // Esc on an empty field hands the focus back to the tree; on a non-empty field it only
            // clears it, and the focus stays in the field. Returning true keeps the line edit from
            // also handling the key.
            if (m_field->text().isEmpty())
                m_tree.setFocus(Qt::OtherFocusReason);
            clearFilter();
            return true;
        }
        // Down, Return and Enter move the focus into the tree and are consumed.
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_tree.setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickFilterBar::queryChanged(const QString &text)
{
    // A new keystroke drops the pass under way.
    m_pass.reset();
    m_slices.stop();
    // Emptying the field restores the whole tree. QuickFilter::clear returns the node to select
    // afterwards, which is revealed when it is an item and selected otherwise. Nothing is done
    // when no filter is shown.
    if (text.isEmpty()) {
        m_query.clear();
        m_count->hide();
        if (!m_filter.isActive())
            return;
        TreeNode *wanted = m_filter.clear();
        m_shown = nullptr;
        if (NoteItem *item = asItem(wanted))
            m_tree.revealItem(*item);
        else if (wanted)
            m_tree.select(wanted);
        m_tree.ensureVisible(m_session.editor().selection());
        return;
    }
    // The query waits here until the index is ready; runSlice creates the pass from it.
    m_query = text.toStdU16String();
    m_slices.start();
}

void QuickFilterBar::runSlice(size_t budget)
{
    // The index is built on the first slice after it was dropped, from the document's current
    // root, note kind and locale.
    if (!m_index) {
        m_index = std::make_shared<QuickFilterIndex>();
        const NoteDocument &document = m_session.document();
        m_index->start(document.root(), document.noteKind(), Locale::current());
    }
    // prepare returns false while indexing is not finished within the budget; the timer is
    // restarted and the pass waits.
    if (!m_index->complete() && !m_index->prepare(budget)) {
        m_slices.start();
        return;
    }
    // While a filter is shown, the hits currently shown go to the new pass along with the query;
    // otherwise it gets null.
    if (!m_pass)
        m_pass.emplace(m_index, m_query, m_filter.isActive() ? m_shown.get() : nullptr);
    if (!m_pass->step(budget)) {
        m_slices.start();
        return;
    }
    // The hits are copied into a shared const object before the pass that holds them is reset.
    auto hits = std::make_shared<const QuickFilterHits>(m_pass->hits());
    m_pass.reset();
    showHits(std::move(hits));
}

void QuickFilterBar::showHits(std::shared_ptr<const QuickFilterHits> hits)
{
    m_shown = hits;
    // The count is read before the hits are moved into the filter.
    const size_t matches = hits->matchCount();
    TreeNode *wanted = m_filter.show(std::move(hits));
    if (NoteItem *item = asItem(wanted))
        m_tree.revealItem(*item);
    else if (wanted)
        m_tree.select(wanted);
    m_tree.ensureVisible(m_session.editor().selection());
    // For example, 1 gives "1 match" and 3 gives "3 matches" through the %n plural form.
    m_count->setText(matches == 1 ? tr("1 match") : tr("%n matches", nullptr, int(matches)));
    m_count->show();
    emit filterShown(matches);
}

void QuickFilterBar::documentChanged()
{
    // The texts read may be out of date, and an index half-way through refers to items
    // that may be gone: the next keystroke reads the tree again. What is shown stays.
    if (m_index && !m_index->complete()) {
        m_pass.reset();
        m_slices.stop();
        if (!m_field->text().isEmpty())
            m_slices.start();
    }
    m_index = nullptr;
}

void QuickFilterBar::documentReset()
{
    m_index = nullptr;
    m_pass.reset();
    m_slices.stop();
    m_shown = nullptr;
    m_filter.forget();
    // The blocker keeps textChanged from reaching queryChanged, which would otherwise ask the
    // filter that was just told to forget for a node to select.
    const QSignalBlocker quiet(m_field);
    m_field->clear();
    m_count->hide();
}

} // namespace lumarind
