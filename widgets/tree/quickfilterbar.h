#pragma once

#include "core/tree/quickfilter.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace lumarind {

class DocumentSession;
class ItemTreeView;

/// The search field above the item tree. As the user types, the tree shows only the items
/// whose name or note holds the text, with their ancestors; Esc clears the field and brings
/// the tree back as it was. The work is cut into slices on the event loop: each keystroke
/// drops the pass that has not finished and starts a new one, so typing never waits for a
/// whole pass. The texts of the items are indexed when the filter starts and again at the
/// next keystroke after the document changed.
class QuickFilterBar final : public QWidget {
    Q_OBJECT
public:
    /// Items read or examined in one slice of work.
    static constexpr size_t kSliceItems = 5000;

    QuickFilterBar(DocumentSession &session, ItemTreeView &tree, QWidget *parent = nullptr);
    ~QuickFilterBar() override;

    QLineEdit *field() const { return m_field; }
    /// Ctrl+K within the window, and "/" while the tree has the focus, go to the field.
    void installShortcuts(QWidget &window);
    /// Puts the focus into the field with its text selected.
    void activate();
    /// Whether the tree shows a filtered outline.
    bool isFiltering() const { return m_filter.isActive(); }
    /// Whether a pass is still under way.
    bool isBusy() const { return m_slices.isActive(); }
    /// Runs the pass under way to its end at once.
    void finishPass();
    /// As Esc: empties the field and shows the whole tree as it was.
    void clearFilter();

signals:
    /// A pass was shown: how many items matched.
    void filterShown(size_t matches);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Watcher;
    void queryChanged(const QString &text);
    /// One slice: index texts, or examine items; shows the hits when the pass is done.
    void runSlice(size_t budget);
    void showHits(std::shared_ptr<const QuickFilterHits> hits);
    void documentChanged();
    void documentReset();

    DocumentSession &m_session;
    ItemTreeView &m_tree;
    QuickFilter m_filter;
    std::unique_ptr<Watcher> m_watcher;
    QLineEdit *m_field = nullptr;
    QLabel *m_count = nullptr;
    QTimer m_slices;

    std::shared_ptr<QuickFilterIndex> m_index; // null when the document changed since
    std::optional<QuickFilterPass> m_pass;
    Text m_query; // as typed, waiting for the index when m_pass is empty
    std::shared_ptr<const QuickFilterHits> m_shown;
};

} // namespace lumarind
