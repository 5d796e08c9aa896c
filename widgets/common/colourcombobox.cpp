/*
 * Draws framed colour swatches and fills a combo box with one swatch per palette index, so that a
 * combo entry's position and its colour index are the same number.
 */
#include "widgets/common/colourcombobox.h"

#include "core/model/colourpalette.h"

#include <QPainter>
#include <QPixmap>

namespace lumarind {

namespace {

constexpr QSize kSwatchSize(40, 14);

QIcon swatch(const QColor &colour)
{
    return QIcon(colourSwatch(colour, kSwatchSize));
}

} // namespace

QPixmap colourSwatch(const QColor &colour, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(colour);
    // The rectangle is one pixel smaller than the pixmap because the one-pixel outline extends to
    // the right and bottom. For 40x14, the frame then ends on column 39 and row 13.
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    return pixmap;
}

ColourComboBox::ColourComboBox(QWidget *parent) : QComboBox(parent)
{
    setIconSize(kSwatchSize);
    addItem(swatch(palette().color(QPalette::WindowText)), tr("(Auto)"));
    // The loop starts at 1 because entry 0 is "(Auto)". Palette index k is therefore added as
    // entry k.
    for (uint16_t index = 1; index < kColourCount; ++index) {
        const Rgb rgb = *paletteColour(index);
        const QColor colour(rgb.red, rgb.green, rgb.blue);
        addItem(swatch(colour), QString());
        const QString name = tr("Colour %1 (%2)").arg(index).arg(colour.name(QColor::HexRgb).toUpper());
        setItemData(index, name, Qt::AccessibleTextRole);
        setItemData(index, name, Qt::ToolTipRole);
    }
}

void ColourComboBox::setColourIndex(uint16_t index)
{
    // For example, kColourCount itself or any larger index selects entry 0.
    setCurrentIndex(index < kColourCount ? index : 0);
}

} // namespace lumarind
