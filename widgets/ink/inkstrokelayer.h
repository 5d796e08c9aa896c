#pragma once

#include "core/richnote/inknote.h"

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <vector>

class QTabletEvent;
class QTouchEvent;

namespace lumarind {

/// The writing surface of the ink note editor: lies over the text, takes the pen, the mouse or
/// a finger, and keeps what is drawn as strokes (points in pixels of the typing view at 100 %
/// zoom, with the pen's width and colour) until the editor places them in the note.
class InkStrokeLayer final : public QWidget {
    Q_OBJECT
public:
    /// Maps a point of the layer to the note's unzoomed pixels and back.
    struct Mapping {
        std::function<QPointF(QPointF)> toNote;
        std::function<QPointF(QPointF)> fromNote;
        std::function<double()> zoom;
    };

    InkStrokeLayer(Mapping mapping, QWidget *parent);

    void setPen(QColor colour, int width);
    QColor penColour() const { return m_colour; }
    int penWidth() const { return m_width; }

    /// The strokes drawn since the last take, the one being drawn included.
    const std::vector<InkStroke> &strokes() const { return m_strokes; }
    /// Hands the strokes over and starts afresh.
    std::vector<InkStroke> takeStrokes();

    /// Paints strokes on painter, whose coordinates are the layer's; for the layer and for the
    /// benchmark of one stroke.
    void paintStrokes(QPainter &painter, const std::vector<InkStroke> &strokes) const;

signals:
    /// A stroke was finished (pen lifted).
    void strokeFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
    bool event(QEvent *event) override;

private:
    void begin(QPointF at);
    void extend(QPointF at);
    void finish();

    Mapping m_mapping;
    QColor m_colour = Qt::black;
    int m_width = 2;
    std::vector<InkStroke> m_strokes;
    bool m_drawing = false;
};

} // namespace lumarind
