/*
 * Shows the picker icons in a wrapping list, each entry holding its icon number under kIconRole.
 * The constructor makes the current icon's entry current through choose(). chosenIcon() reads the
 * current entry's number, or the icon given at construction when no entry is current. OK, Cancel
 * or activating an entry ends the dialog.
 */
#include "widgets/dialogs/iconpicker.h"

#include "widgets/common/iconbundle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumarind {

namespace {

constexpr int kIconRole = Qt::UserRole;
/// Rows are 20 pixels high; the list wraps into as many columns as it needs.
constexpr QSize kCell(24, 20);

} // namespace

IconPickerDialog::IconPickerDialog(const IconBundle &icons, uint16_t current, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_current(current)
{
    setWindowTitle(tr("Change Icon..."));
    auto *label = new QLabel(tr("&Icons:"), this);
    label->setBuddy(m_list);
    m_list->setAccessibleName(tr("Icons"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::TopToBottom);
    // A top-to-bottom flow with wrapping fills each column downward, then adds columns as the
    // height allows.
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    m_list->setIconSize(QSize(16, 16));
    m_list->setGridSize(kCell);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for at least a ten-by-ten block of cells plus 8 pixels: 24 × 10 + 8 = 248 wide and 20 ×
    // 10 + 8 = 208 high.
    m_list->setMinimumSize(kCell.width() * 10 + 8, kCell.height() * 10 + 8);

    for (const uint16_t icon : icons.library().pickerIcons()) {
        auto *entry = new QListWidgetItem(icons.icon(icon), QString(), m_list);
        entry->setData(kIconRole, QVariant::fromValue<uint>(icon));
        entry->setData(Qt::AccessibleTextRole, tr("Icon %1").arg(icon));
        entry->setToolTip(tr("Icon %1").arg(icon));
        entry->setSizeHint(kCell);
    }
    // When current is not among the picker icons, choose() returns false and makes no entry
    // current.
    choose(current);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    m_list->setFocus();
}

bool IconPickerDialog::choose(uint16_t icon)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(kIconRole).toUInt() == icon) {
            // The first matching entry becomes current and is scrolled into view.
            m_list->setCurrentRow(row);
            m_list->scrollToItem(m_list->item(row));
            return true;
        }
    }
    // No entry carries the icon, so the current row is left as it was.
    return false;
}

uint16_t IconPickerDialog::chosenIcon() const
{
    const QListWidgetItem *entry = m_list->currentItem();
    // Nothing chosen (an icon the list does not offer): the item keeps its own.
    return entry ? static_cast<uint16_t>(entry->data(kIconRole).toUInt()) : m_current;
}

} // namespace lumarind
