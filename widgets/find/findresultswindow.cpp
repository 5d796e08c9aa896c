/*
 * Lists found items in a top-level window as underlined, link-styled rows and reports the item of
 * a clicked or activated row through itemChosen. setResults replaces the whole list each time and
 * stores each item's address as an integer on its row, under kItemRole. itemOf reads that address
 * back for comparison.
 */
#include "widgets/find/findresultswindow.h"

#include "core/model/noteitem.h"
#include "widgets/common/iconbundle.h"
#include "widgets/platform/qtext.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QShortcut>
#include <QVBoxLayout>

namespace lumarind {

namespace {

// A role of its own, past Qt::UserRole, for the stored item address.
constexpr int kItemRole = Qt::UserRole + 1;

} // namespace

FindResultsWindow::FindResultsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_list(new QListWidget(this))
{
    setWindowTitle(tr("Find Results..."));
    // Closing the window deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setAccessibleName(tr("Found items"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    QFont linkFont = m_list->font();
    linkFont.setUnderline(true);
    m_list->setFont(linkFont);
    connect(m_list, &QListWidget::itemClicked, this, &FindResultsWindow::choose);
    connect(m_list, &QListWidget::itemActivated, this, &FindResultsWindow::choose);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Placed inside a program's form, Escape closes that form, not only the list in it.
    connect(escape, &QShortcut::activated, this, [this] { window()->close(); });
    resize(320, 240);
}

void FindResultsWindow::setResults(const std::vector<NoteItem *> &items, const IconBundle *icons)
{
    m_list->clear();
    for (const NoteItem *item : items) {
        auto *row = new QListWidgetItem(qText(item->name()), m_list);
        if (icons)
            row->setIcon(icons->icon(item->icon()));
        // The address is stored as an integer, so a row keeps no live link to its item.
        row->setData(kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

const NoteItem *FindResultsWindow::itemOf(const QListWidgetItem &row)
{
    return reinterpret_cast<const NoteItem *>(row.data(kItemRole).value<quintptr>());
}

void FindResultsWindow::choose(QListWidgetItem *row)
{
    // Both click and activation can pass null, which is ignored.
    if (row)
        emit itemChosen(itemOf(*row));
}

} // namespace lumarind
