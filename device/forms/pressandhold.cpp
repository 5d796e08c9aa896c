/*
 * A single-shot timer, started by a left press in the watched viewport, turns a still hold into a
 * synthesized context-menu event sent to the view. Moving past the drag distance stops the timer.
 * The release or double click that follows a hold is filtered out, so the view never sees it as a
 * tap.
 */
#include "device/forms/pressandhold.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

namespace lumarind {

PressAndHold::PressAndHold(QAbstractScrollArea *view, std::chrono::milliseconds holdTime)
    : QObject(view), m_view(view)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(holdTime);
    connect(&m_timer, &QTimer::timeout, this, &PressAndHold::hold);
    view->viewport()->installEventFilter(this);
}

void PressAndHold::hold()
{
    m_held = true;
    QWidget *viewport = m_view->viewport();
    // The menu belongs to the view, which answers a right click with it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, viewport->mapTo(m_view, m_pressAt),
                           viewport->mapToGlobal(m_pressAt));
    QApplication::sendEvent(m_view, &menu);
}

bool PressAndHold::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Every press clears the hold, whatever its button; only the left button arms the timer.
        m_held = false;
        if (mouse->button() == Qt::LeftButton) {
            m_pressAt = mouse->position().toPoint();
            m_timer.start();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_timer.isActive() &&
            (static_cast<QMouseEvent *>(event)->position().toPoint() - m_pressAt).manhattanLength() >
                QApplication::startDragDistance())
            m_timer.stop();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_timer.stop();
        if (m_held) {
            // Returning true swallows the event. After a double click that ends a hold, m_held
            // stays set so the release that follows is swallowed too.
            m_held = event->type() == QEvent::MouseButtonDblClick;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumarind
