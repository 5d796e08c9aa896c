/*
 * Draws the tree's small state pictures once, each into a transparent 16 x 16 pixmap. shared()
 * returns a function-local static, so the constructor runs on the first call and every later call
 * reuses the same pixmaps. The constructor loops over every index and chooses a drawing by index.
 * Helper functions supply the expand-button frame, the check-box frame, the tick and the three
 * group-heading pictures, and drawHeading takes every index the constructor does not match itself.
 */
#include "widgets/tree/stateimages.h"

#include <QPainter>
#include <QPainterPath>

namespace lumarind {

namespace {

const QColor kFrame(0x80, 0x80, 0x80);
const QColor kInk(0x20, 0x20, 0x20);
const QColor kTick(0x10, 0x70, 0x10);

// The expand-button frame is a 9 x 9 square inset 3 pixels; dimmed only swaps the pen colour, so
// all three expand images share one outline.
void drawBox(QPainter &p, bool dimmed)
{
    p.setPen(dimmed ? QColor(0xC0, 0xC0, 0xC0) : kFrame);
    p.setBrush(Qt::white);
    p.drawRect(QRect(3, 3, 9, 9));
}

// The check-box frame is 11 x 11, one pixel wider on each side than the expand frame; the caller
// picks the fill so plain and automatic boxes share it.
void drawCheck(QPainter &p, const QColor &fill)
{
    p.setPen(kFrame);
    p.setBrush(fill);
    p.drawRect(QRect(2, 2, 11, 11));
}

void drawTick(QPainter &p)
{
    // The antialiasing hint stays set on this painter for the rest of the pixmap; a tick is always
    // the last thing drawn in its image.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTick, 2));
    QPainterPath tick;
    tick.moveTo(4.5, 7.5);
    tick.lineTo(6.8, 10);
    tick.lineTo(11.5, 4.5);
    p.drawPath(tick);
}

void drawHeading(QPainter &p, int image)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Any index other than the three group headings draws nothing and leaves the pixmap
    // transparent.
    switch (image) {
    case StateImages::PriorityGroup: // an exclamation mark on a flag
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD0, 0x40, 0x30));
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 4.5, 2, 5));
        p.drawRect(QRectF(7, 10.5, 2, 2));
        break;
    case StateImages::CategoryGroup: // a tag
    {
        p.setPen(QPen(QColor(0x60, 0x40, 0x10), 1));
        p.setBrush(QColor(0xF0, 0xC0, 0x50));
        QPainterPath tag;
        tag.moveTo(1.5, 5.5);
        tag.lineTo(9.5, 5.5);
        tag.lineTo(14.5, 8.5);
        tag.lineTo(9.5, 11.5);
        tag.lineTo(1.5, 11.5);
        tag.closeSubpath();
        p.drawPath(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 8.5), 1.2, 1.2);
        break;
    }
    case StateImages::DateGroup: // a calendar sheet
        p.setPen(kFrame);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 11, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x60, 0xC0));
        p.drawRect(QRectF(3, 4, 10, 3));
        p.setBrush(kInk);
        // Draws a 3 x 2 grid of 1.5-pixel squares, 3 pixels apart across and 2.5 down; for
        // example, col 2, row 1 sits at (10.5, 13).
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(4.5 + col * 3, 8.5 + row * 2.5, 1.5, 1.5));
        break;
    default:
        break;
    }
}

} // namespace

const StateImages &StateImages::shared()
{
    // The static is initialised once, on the first call, and that initialisation is thread-safe in
    // C++11; later calls return the same object.
    static const StateImages images;
    return images;
}

StateImages::StateImages()
{
    for (int i = 0; i < Count; ++i) {
        QPixmap pixmap(kSize, kSize);
        // The transparent fill lets the row background show around the picture.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        switch (i) {
        case ListTitle: // a closed notebook
            p.setPen(QColor(0x30, 0x40, 0x80));
            p.setBrush(QColor(0x50, 0x70, 0xC0));
            p.drawRect(QRect(3, 1, 10, 13));
            p.setPen(Qt::white);
            p.drawLine(5, 4, 11, 4);
            p.drawLine(5, 6, 9, 6);
            break;
        case Collapsed:
        case Expanded:
        case CollapsedNoVisibleChild:
            drawBox(p, i == CollapsedNoVisibleChild);
            p.setPen(i == CollapsedNoVisibleChild ? QColor(0xC0, 0xC0, 0xC0) : kInk);
            p.drawLine(5, 7, 10, 7);
            // Only Collapsed adds the vertical stroke that turns the minus into a plus.
            if (i == Collapsed)
                p.drawLine(7, 5, 7, 10);
            break;
        case CheckClear:
        case CheckTicked:
            drawCheck(p, Qt::white);
            if (i == CheckTicked)
                drawTick(p);
            break;
        case AutoNone:
        case AutoPartly:
        case AutoDone:
            // Shaded boxes: the user cannot tick them, their state follows the children.
            drawCheck(p, QColor(0xE4, 0xE4, 0xE4));
            if (i == AutoPartly) {
                p.fillRect(QRect(5, 5, 6, 6), QColor(0x70, 0x90, 0x70));
            } else if (i == AutoDone) {
                drawTick(p);
            }
            break;
        default:
            drawHeading(p, i);
            break;
        }
        // Ends the painter before the pixmap is copied into the array, so the stored copy holds
        // the finished drawing.
        p.end();
        m_images[size_t(i)] = pixmap;
    }
}

} // namespace lumarind
