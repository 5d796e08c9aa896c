#pragma once

#include <QFrame>
#include <QList>
#include <cstdint>
#include <optional>

class QToolButton;

namespace lumarind {

/// The colour popup of Change Colour: the 28 entries of the item colour palette as swatches
/// in two columns of 14, entry 0 "(Auto)" (the normal text colour), the current colour
/// marked. Arrow keys move between the entries, Enter or a click chooses, Escape closes.
class ColourPopup : public QFrame {
    Q_OBJECT
public:
    explicit ColourPopup(uint16_t current, QWidget *parent = nullptr);

    /// Shows the popup at a global position and waits until it closes; the chosen colour
    /// index, or nullopt when it was dismissed.
    static std::optional<uint16_t> choose(const QPoint &globalPos, uint16_t current, QWidget *parent);

    /// The entry of a colour index.
    QToolButton *entry(uint16_t index) const { return m_entries.value(index); }

signals:
    void colourChosen(uint16_t index);
    /// The popup closed, after a choice or without one.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QList<QToolButton *> m_entries;
    uint16_t m_current;
};

} // namespace lumarind
