/*
 * Fills a combo box with the picker icons. Each row carries its icon number as item data, which
 * iconNumber reads back and setIconNumber searches for.
 */
#include "widgets/dialogs/iconcombobox.h"

#include "widgets/common/iconbundle.h"

namespace lumarind {

namespace {

/// Every entry is a row of this height, whatever the font.
constexpr int kRowHeight = 20;

} // namespace

IconComboBox::IconComboBox(const IconBundle &icons, QWidget *parent) : QComboBox(parent), m_icons(icons)
{
    setIconSize(QSize(16, 16));
    for (const uint16_t icon : icons.library().pickerIcons())
        addIcon(icon);
}

void IconComboBox::addIcon(uint16_t icon)
{
    addItem(m_icons.icon(icon), QString(), QVariant::fromValue<uint>(icon));
    const int row = count() - 1;
    const QString name = tr("Icon %1").arg(icon);
    setItemData(row, name, Qt::AccessibleTextRole);
    setItemData(row, name, Qt::ToolTipRole);
    // Every row gets a fixed square size hint, whatever its font.
    setItemData(row, QSize(kRowHeight, kRowHeight), Qt::SizeHintRole);
}

uint16_t IconComboBox::iconNumber() const
{
    // With no current row, currentData is invalid and reads as 0.
    return static_cast<uint16_t>(currentData().toUInt());
}

void IconComboBox::setIconNumber(uint16_t icon)
{
    // The search is by data, so an icon added once is found again and not added twice.
    int row = findData(QVariant::fromValue<uint>(icon));
    if (row < 0) {
        addIcon(icon);
        row = count() - 1;
    }
    setCurrentIndex(row);
}

} // namespace lumarind
