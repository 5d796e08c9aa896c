/*
 * Implements GridPicker, a tool button showing the current value's icon that opens a popup grid of
 * all entries, and the builders of its icon and colour entry lists. setValue and setEntries both
 * go through showValue, which finds the entry for m_value and adds one when it is missing.
 * openGrid creates the popup fresh on each tap and deletes it on close. m_grid is a QPointer, so
 * it goes null again once the popup is gone.
 */
#include "device/forms/gridpicker.h"

#include "core/model/colourpalette.h"
#include "device/forms/formframe.h"
#include "widgets/common/colourcombobox.h"
#include "widgets/common/iconbundle.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace lumarind {

// Columns are kept at least 1, because openGrid divides by them.
GridPicker::GridPicker(std::vector<Entry> entries, int columns, QSize cellIcon, QWidget *parent)
    : QToolButton(parent), m_entries(std::move(entries)), m_columns(std::max(columns, 1)),
      m_cellIcon(cellIcon)
{
    setIconSize(cellIcon);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMinimumSize(kTapHeight + 16, kTapHeight);
    connect(this, &QToolButton::clicked, this, &GridPicker::openGrid);
    // With no entries, m_value stays -1 and the button shows no icon.
    if (!m_entries.empty())
        setValue(m_entries.front().value);
}

void GridPicker::setEntries(std::vector<Entry> entries)
{
    m_entries = std::move(entries);
    // Re-resolves the current value against the new list, which may append an entry for it.
    showValue();
}

void GridPicker::setValue(int value)
{
    m_value = value;
    showValue();
}

void GridPicker::showValue()
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [this](const Entry &e) { return e.value == m_value; });
    // A value not in the list is appended with the first entry's icon and its number as its name.
    // For example, value 35 among icons 1 to 20 adds {35, first icon, "35"}. With an empty list
    // nothing is shown and the button keeps its old icon.
    if (it == m_entries.end() && !m_entries.empty()) {
        // Kept with the picture of the kind of entry the grid holds.
        m_entries.push_back({m_value, m_entries.front().icon, QString::number(m_value)});
        it = std::prev(m_entries.end());
    }
    if (it == m_entries.end())
        return;
    setIcon(it->icon);
    setToolTip(it->name);
    setAccessibleName(it->name);
}

QToolButton *GridPicker::cell(int value) const
{
    if (!m_grid)
        return nullptr;
    for (QToolButton *button : m_grid->findChildren<QToolButton *>())
        if (button->property("value").toInt() == value)
            return button;
    return nullptr;
}

void GridPicker::openGrid()
{
    // Only one grid at a time: m_grid is non-null only while the popup exists.
    if (m_grid)
        return;
    auto *grid = new QFrame(this, Qt::Popup);
    grid->setAttribute(Qt::WA_DeleteOnClose);
    grid->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    // Cells as wide as the screen allows for the row, but never too small to tap.
    int cellSide = std::max(kTapHeight - 8, m_cellIcon.height() + 8);
    if (const QScreen *s = screen())
        cellSide = std::min(cellSide, std::max(24, (s->availableGeometry().width() - 8) / m_columns - 1));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        auto *button = new QToolButton(grid);
        button->setProperty("value", entry.value);
        button->setIcon(entry.icon);
        button->setIconSize(m_cellIcon.boundedTo(QSize(cellSide - 4, cellSide - 4)));
        button->setFixedSize(cellSide, cellSide);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setChecked(entry.value == m_value);
        button->setToolTip(entry.name);
        button->setAccessibleName(entry.name);
        const int value = entry.value;
        connect(button, &QToolButton::clicked, this, [this, grid, value] {
            // The value is set before chosen is emitted, so receivers already read the new choice
            // from value().
            setValue(value);
            grid->close();
            emit chosen(value);
        });
        // Entries fill the grid row by row: with 7 columns, entry 9 goes to row 1, column 2.
        layout->addWidget(button, int(i) / m_columns, int(i) % m_columns);
    }
    grid->adjustSize();
    // Below the button, kept on the screen.
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // Clamped so the grid's right edge stays on the screen; the inner max keeps the range
        // valid when the grid is wider than the screen.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - grid->width())));
        // If the grid would run off the bottom, it opens above the button instead, but never above
        // the screen's top.
        if (pos.y() + grid->height() > area.bottom())
            pos.setY(std::max(area.top(), mapToGlobal(QPoint(0, 0)).y() - grid->height()));
    }
    grid->move(pos);
    m_grid = grid;
    grid->show();
}

std::vector<GridPicker::Entry> iconEntries(const IconBundle &icons)
{
    std::vector<GridPicker::Entry> entries;
    for (const uint16_t icon : icons.library().pickerIcons())
        entries.push_back({icon, icons.icon(icon), QObject::tr("Icon %1").arg(icon)});
    return entries;
}

std::vector<GridPicker::Entry> colourEntries(bool any)
{
    const QSize swatch(20, 20);
    std::vector<GridPicker::Entry> entries;
    if (any) {
        QPixmap pixmap(swatch);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(Qt::black);
        painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("?"));
        painter.end();
        // Value -1 gets a framed question-mark swatch of its own.
        entries.push_back({-1, QIcon(pixmap), QObject::tr("[Any]")});
    }
    const QColor automatic = QGuiApplication::palette().color(QPalette::WindowText);
    // Entry 0 is drawn in the palette's window text colour.
    entries.push_back({0, QIcon(colourSwatch(automatic, swatch)), QObject::tr("(Auto)")});
    // Index 0 is the automatic entry above, so the palette entries start at 1.
    for (uint16_t index = 1; index < kColourCount; ++index) {
        const Rgb rgb = *paletteColour(index);
        const QColor colour(rgb.red, rgb.green, rgb.blue);
        entries.push_back(
            {index, QIcon(colourSwatch(colour, swatch)),
             QObject::tr("Colour %1 (%2)").arg(index).arg(colour.name(QColor::HexRgb).toUpper())});
    }
    return entries;
}

GridPicker *makeIconPicker(const IconBundle &icons, int columns, QWidget *parent)
{
    return new GridPicker(iconEntries(icons), columns, QSize(24, 24), parent);
}

GridPicker *makeColourPicker(int columns, bool any, QWidget *parent)
{
    return new GridPicker(colourEntries(any), columns, QSize(24, 24), parent);
}

} // namespace lumarind
