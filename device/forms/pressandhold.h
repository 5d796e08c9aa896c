#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QAbstractScrollArea;

namespace lumarind {

/// Holding the stylus still on a list opens its context menu, as a right click does. The
/// release that ends a hold is no tap: it neither chooses nor opens the row.
class PressAndHold : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHoldTime{700};

    /// Watches view's viewport; view owns this object.
    explicit PressAndHold(QAbstractScrollArea *view, std::chrono::milliseconds holdTime = kHoldTime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold();

    QAbstractScrollArea *m_view;
    QTimer m_timer;
    QPoint m_pressAt; // viewport position of the press
    bool m_held = false;
};

} // namespace lumarind
