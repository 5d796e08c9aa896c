/*
 * Collects pen, mouse and one-finger touch input into strokes in the note's unzoomed pixels and
 * paints them back at the current zoom. Every input source goes through begin, extend and finish:
 * begin opens a stroke with the current pen and adds its first point, extend appends mapped points
 * to the last stroke while m_drawing is set, and finish clears the flag and emits strokeFinished.
 * All coordinate conversions go through the Mapping functions the owner supplies, so the recorded
 * points and the painting agree at any zoom. takeStrokes hands the whole list over and ends any
 * stroke in progress.
 */
#include "widgets/ink/inkstrokelayer.h"

#include "widgets/richtext/richtextlayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabletEvent>
#include <QTouchEvent>
#include <cmath>

namespace lumarind {

InkStrokeLayer::InkStrokeLayer(Mapping mapping, QWidget *parent)
    : QWidget(parent), m_mapping(std::move(mapping))
{
    // Without this attribute Qt delivers no touch events, so the finger path in event() would
    // never run.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Drawing area"));
}

void InkStrokeLayer::setPen(QColor colour, int width)
{
    m_colour = colour;
    // Clamping keeps the uint16_t cast in begin from wrapping: 0 becomes 1 and 70000 becomes
    // 65535.
    m_width = std::clamp(width, 1, 0xFFFF);
}

std::vector<InkStroke> InkStrokeLayer::takeStrokes()
{
    m_drawing = false;
    std::vector<InkStroke> taken = std::move(m_strokes);
    // A moved-from vector has unspecified contents, so it is cleared explicitly before new strokes
    // are added.
    m_strokes.clear();
    update();
    return taken;
}

void InkStrokeLayer::begin(QPointF at)
{
    InkStroke stroke;
    // Only the 24 RGB bits are kept; the pen colour's alpha is dropped.
    stroke.colour = uint32_t(m_colour.rgb() & 0xFFFFFF);
    stroke.penWidth = uint16_t(m_width);
    m_strokes.push_back(std::move(stroke));
    m_drawing = true;
    extend(at);
}

void InkStrokeLayer::extend(QPointF at)
{
    if (!m_drawing || m_strokes.empty())
        return;
    const QPointF note = m_mapping.toNote(at);
    const InkPoint point{int32_t(std::lround(note.x())), int32_t(std::lround(note.y()))};
    std::vector<InkPoint> &points = m_strokes.back().points;
    // Points are rounded to whole note pixels, so small moves can repeat a point: at 100 % zoom,
    // moves to x 10.2 and then 9.8 both give 10, and only one is kept.
    if (!points.empty() && points.back() == point)
        return;
    points.push_back(point);
    update();
}

void InkStrokeLayer::finish()
{
    if (!m_drawing)
        return;
    m_drawing = false;
    emit strokeFinished();
}

void InkStrokeLayer::paintStrokes(QPainter &painter, const std::vector<InkStroke> &strokes) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double zoom = m_mapping.zoom();
    for (const InkStroke &stroke : strokes) {
        painter.setPen(
            QPen(qColour(stroke.colour), stroke.penWidth * zoom, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        for (size_t i = 0; i < stroke.points.size(); ++i) {
            const QPointF at = m_mapping.fromNote(QPointF(stroke.points[i].x, stroke.points[i].y));
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        // A tap gives a single point, and a path holding only a moveTo has no segment to stroke,
        // so it is drawn as a point, which the round cap turns into a dot of the pen's width.
        if (stroke.points.size() == 1)
            painter.drawPoint(path.currentPosition());
        else
            painter.drawPath(path);
    }
}

void InkStrokeLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStrokes(painter, m_strokes);
}

void InkStrokeLayer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        begin(event->position());
}

void InkStrokeLayer::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        extend(event->position());
}

void InkStrokeLayer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        extend(event->position());
        finish();
    }
}

void InkStrokeLayer::tabletEvent(QTabletEvent *event)
{
    // The pen's own events, so that no mouse events are made up from them.
    switch (event->type()) {
    case QEvent::TabletPress:
        begin(event->position());
        break;
    case QEvent::TabletMove:
        // Moves of a pen hovering above the tablet carry no button and add nothing.
        if (event->buttons() != Qt::NoButton)
            extend(event->position());
        break;
    case QEvent::TabletRelease:
        extend(event->position());
        finish();
        break;
    default:
        break;
    }
    event->accept();
}

bool InkStrokeLayer::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        // One finger draws; the first point of the touch is the one followed.
        auto *touch = static_cast<QTouchEvent *>(event);
        // An empty touch is still accepted, so it is not handled anywhere else.
        if (touch->points().isEmpty())
            return true;
        const QPointF at = touch->points().first().position();
        if (event->type() == QEvent::TouchBegin)
            begin(at);
        else
            extend(at);
        if (event->type() == QEvent::TouchEnd)
            finish();
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

} // namespace lumarind
