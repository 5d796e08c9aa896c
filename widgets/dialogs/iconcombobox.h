#pragma once

#include <QComboBox>
#include <cstdint>

namespace lumarind {

class IconBundle;

/// A drop-down list of the item icons the pickers offer, in the order of the icon list. Each
/// entry carries its icon number; its accessible text names the number.
class IconComboBox : public QComboBox {
    Q_OBJECT
public:
    IconComboBox(const IconBundle &icons, QWidget *parent = nullptr);

    /// The chosen icon number.
    uint16_t iconNumber() const;
    /// Chooses an icon; one the pickers do not offer is added at the end, so that an item
    /// keeps an icon it was given elsewhere.
    void setIconNumber(uint16_t icon);

private:
    void addIcon(uint16_t icon);

    const IconBundle &m_icons;
};

} // namespace lumarind
