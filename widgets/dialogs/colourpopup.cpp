/*
 * Lays out one checkable tool button per palette index in a grid filled column by column, and
 * keeps them in m_entries so an entry's position is its colour index. Key presses on each button
 * pass through the popup's event filter, which moves the focus by index arithmetic. choose() makes
 * a popup on the stack, keeps it on the screen and runs a local event loop until hideEvent emits
 * closed. A click emits colourChosen before the popup closes.
 */
#include "widgets/dialogs/colourpopup.h"

#include "core/model/colourpalette.h"
#include "widgets/common/colourcombobox.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

namespace lumarind {

namespace {

constexpr int kRowsPerColumn = 14;
constexpr QSize kSwatchSize(72, 16);

// Text is centred over the swatch; with empty text the plain swatch is returned.
QIcon swatchIcon(const QColor &fill, const QString &text, const QColor &textColour, const QFont &font)
{
    QPixmap pixmap = colourSwatch(fill, kSwatchSize);
    QPainter painter(&pixmap);
    if (!text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(textColour);
        painter.drawText(QRect(QPoint(0, 0), kSwatchSize), Qt::AlignCenter, text);
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// An index of kColourCount or more becomes 0, so showEvent finds an entry to focus.
ColourPopup::ColourPopup(uint16_t current, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_current(current < kColourCount ? current : 0)
{
    setFrameShape(QFrame::StyledPanel);
    // close() then only hides the popup, which choose() needs, because it owns the popup on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(tr("Colour"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(1);
    const QPalette &pal = palette();
    for (uint16_t index = 0; index < kColourCount; ++index) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setChecked(index == m_current);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setIconSize(kSwatchSize);
        QString name;
        // Entry 0 is drawn inverted: its label in the window colour on a fill of the text colour.
        if (index == 0) {
            name = tr("(Auto)");
            button->setIcon(
                swatchIcon(pal.color(QPalette::WindowText), name, pal.color(QPalette::Window), font()));
        } else {
            const Rgb rgb = *paletteColour(index);
            const QColor colour(rgb.red, rgb.green, rgb.blue);
            // Index 5, for example, reads "Colour 5" followed by its hex code in upper case.
            name = tr("Colour %1 (%2)").arg(index).arg(colour.name(QColor::HexRgb).toUpper());
            button->setIcon(swatchIcon(colour, QString(), QColor(), font()));
        }
        button->setAccessibleName(name);
        button->setToolTip(name);
        button->installEventFilter(this);
        // Emitting before close() lets choose() record the index before closed ends its loop.
        connect(button, &QToolButton::clicked, this, [this, index] {
            emit colourChosen(index);
            close();
        });
        // Column-major: index 13 sits at row 13 of column 0, and index 14 at row 0 of column 1.
        grid->addWidget(button, index % kRowsPerColumn, index / kRowsPerColumn);
        m_entries.append(button);
    }
}

void ColourPopup::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    m_entries.value(m_current)->setFocus(Qt::PopupFocusReason);
}

void ColourPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Emitted on every hide: after a choice, on Escape or on a click outside.
    emit closed();
}

bool ColourPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const int index = int(m_entries.indexOf(static_cast<QToolButton *>(watched)));
    if (index < 0)
        return QFrame::eventFilter(watched, event);
    const int count = int(m_entries.size());
    int next = index;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
        next = index - 1;
        break;
    case Qt::Key_Down:
        next = index + 1;
        break;
    case Qt::Key_Left:
        // Left and Right jump a whole column. From index 20, Left gives 6 and Right gives 34,
        // which is past the 28 entries, so the focus stays where it is.
        next = index - kRowsPerColumn;
        break;
    case Qt::Key_Right:
        next = index + kRowsPerColumn;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_entries[index]->click();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
    if (next >= 0 && next < count)
        m_entries[next]->setFocus(Qt::TabFocusReason);
    return true;
}

std::optional<uint16_t> ColourPopup::choose(const QPoint &globalPos, uint16_t current, QWidget *parent)
{
    ColourPopup popup(current, parent);
    std::optional<uint16_t> chosen;
    connect(&popup, &ColourPopup::colourChosen, &popup, [&chosen](uint16_t index) { chosen = index; });
    popup.adjustSize();
    // Kept on the screen, as a menu would be.
    QPoint pos = globalPos;
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // The right and bottom edges are clamped before the left and top, so a popup larger than
        // the area keeps its top-left corner visible.
        pos.setX(std::min(pos.x(), area.right() - popup.width()));
        pos.setY(std::min(pos.y(), area.bottom() - popup.height()));
        pos.setX(std::max(pos.x(), area.left()));
        pos.setY(std::max(pos.y(), area.top()));
    }
    popup.move(pos);
    // A popup closes itself on a click outside it or on Escape.
    QEventLoop loop;
    connect(&popup, &ColourPopup::closed, &loop, &QEventLoop::quit);
    popup.show();
    // Without a visible popup no hide would come to emit closed, so the loop would never end; it
    // is skipped.
    if (popup.isVisible())
        loop.exec();
    return chosen;
}

} // namespace lumarind
