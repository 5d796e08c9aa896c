/*
 * Shows the core's link report in a three-column list and acts on it. check runs checkLinks as a
 * cancellable long task and hands the result to showReport. showReport keeps the report in
 * m_report and tags each row with the index of its broken link. activate and removeBrokenLinks
 * then read that same report, so the rows and the report must stay in step, and removing clears
 * both together. fitColumns runs after each fill and again on the first programmatic show, once
 * the viewport has a real width.
 */
#include "widgets/linkcheck/linkcheckdialog.h"

#include "core/session/linkremoval.h"
#include "widgets/common/longtask.h"
#include "widgets/common/programcaption.h"
#include "widgets/platform/qtext.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lumarind {

namespace {

constexpr int kIndexRole = Qt::UserRole; ///< position of the row's link in the report

// Adds the detail after the core's problem text in parentheses, as "problem (detail)"; an empty
// detail adds nothing.
QString problemText(const BrokenLink &link)
{
    QString text = qText(linkProblemText(link.problem));
    if (!link.detail.empty())
        text += QStringLiteral(" (%1)").arg(qText(link.detail));
    return text;
}

} // namespace

// The closing showReport({}) puts an empty report in place, so the summary text and the disabled
// Remove button agree before any check has run.
LinkCheckDialog::LinkCheckDialog(DocumentSession &session, Text partnerFolder, QWidget *parent)
    : QDialog(parent), m_session(session), m_partnerFolder(std::move(partnerFolder))
{
    setWindowTitle(tr("Check Links"));
    setAccessibleName(tr("Check Links"));
    m_summary = new QLabel(this);
    m_list = new QTreeWidget(this);
    m_list->setAccessibleName(tr("Broken links"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({tr("Item"), tr("Link"), tr("Problem")});
    m_list->header()->setStretchLastSection(true);
    m_summary->setBuddy(m_list);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *row) { activate(row); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_remove = buttons->addButton(tr("&Remove Broken Links"), QDialogButtonBox::ActionRole);
    m_remove->setAccessibleName(tr("Remove Broken Links"));
    // Auto-default is off, so a focused Remove button does not become the button that Return
    // presses.
    m_remove->setAutoDefault(false);
    connect(m_remove, &QPushButton::clicked, this, [this] { removeBrokenLinks(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(720, 420);
    showReport({});
}

// The work runs under the parent window when there is one. report is filled inside the lambda and
// read after runCancellableWork returns. A cancelled check leaves the previous report and its rows
// as they were.
bool LinkCheckDialog::check()
{
    LinkReport report;
    runCancellableWork(parentWidget() ? parentWidget() : this, tr("Checking links..."),
                       [&](const std::atomic<bool> &cancel, const WorkProgress &progress) {
                           LinkCheckOptions options;
                           options.partnerFolder = m_partnerFolder;
                           options.cancel = &cancel;
                           options.progress = progress;
                           report = checkLinks(m_session.document(), options);
                       });
    if (report.cancelled)
        return false;
    showReport(std::move(report));
    return true;
}

void LinkCheckDialog::showReport(LinkReport report)
{
    m_report = std::move(report);
    m_list->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(m_report.broken.size()));
    for (size_t i = 0; i < m_report.broken.size(); ++i) {
        const BrokenLink &link = m_report.broken[i];
        auto *row =
            new QTreeWidgetItem({qText(itemPathText(*link.item)), qText(link.link), problemText(link)});
        row->setData(0, kIndexRole, qulonglong(i));
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
    fitColumns();
    if (!rows.isEmpty())
        m_list->setCurrentItem(rows.first());
    m_summary->setText(m_report.broken.empty()
                           ? tr("All %n link(s) work.", nullptr, int(m_report.linksChecked))
                           : tr("%1 of %n link(s) are broken:", nullptr, int(m_report.linksChecked))
                                 .arg(m_report.broken.size()));
    m_remove->setEnabled(!m_report.broken.empty());
}

// Spontaneous shows, such as the system restoring the window, keep any widths the user has
// dragged.
void LinkCheckDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Before the first show the list has no width of its own yet.
    if (!event->spontaneous())
        fitColumns();
}

// With a viewport 800 wide, an item column needing 300 and a problem column needing 150: item gets
// min(300, 200) = 200 and the link gets 800 - 200 - 150 = 450. The problem column is never set
// here; stretchLastSection gives it what is left.
void LinkCheckDialog::fitColumns()
{
    const int width = m_list->viewport()->width();
    const auto needed = [this](int column) {
        m_list->resizeColumnToContents(column);
        return m_list->columnWidth(column);
    };
    const int item = std::min(needed(0), width / 4);
    const int problem = std::min(needed(2), width / 4);
    m_list->setColumnWidth(0, item);
    m_list->setColumnWidth(1, width - item - problem);
}

// Every listed link goes to the core's removal in one call. The summary shows the count the core
// returns, not the number of rows.
size_t LinkCheckDialog::removeBrokenLinks()
{
    const size_t removed = lumarind::removeBrokenLinks(m_session, m_report.broken);
    // The rows name links that are gone now: the report is spent.
    m_report.broken.clear();
    m_list->clear();
    m_remove->setEnabled(false);
    m_summary->setText(tr("%n broken link(s) removed. Undo brings them back.", nullptr, int(removed)));
    return removed;
}

void LinkCheckDialog::keyPressEvent(QKeyEvent *event)
{
    // Return activates a row of the list (which has done so already); it must not close the
    // report as the dialog's default key would.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a bare Return or Enter with focus on the list is swallowed. With modifiers, or with
    // focus elsewhere, the dialog handles the key.
    if (enter && m_list->hasFocus() && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns quietly on a null row, on an index past the current report, or on an item no longer in
// the document. Only then is linkChosen sent, with the link's position within its item.
void LinkCheckDialog::activate(QTreeWidgetItem *row)
{
    if (!row)
        return;
    const size_t index = size_t(row->data(0, kIndexRole).toULongLong());
    if (index >= m_report.broken.size())
        return;
    const BrokenLink &link = m_report.broken[index];
    // The item may have gone since the check (the report keeps no item alive).
    if (!m_session.document().containsItem(link.item))
        return;
    emit linkChosen(const_cast<NoteItem *>(link.item), link.linkIndex);
}

} // namespace lumarind
