#pragma once

#include <QComboBox>
#include <cstdint>

class QPixmap;

namespace lumarind {

/// A colour swatch as the colour lists show it: the colour in a grey frame.
QPixmap colourSwatch(const QColor &colour, QSize size);

/// A drop-down list of the item colour palette: entry k is colour index k, entry 0 "(Auto)"
/// the normal text colour. Each entry shows a swatch; its colour is also its accessible text.
class ColourComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColourComboBox(QWidget *parent = nullptr);

    uint16_t colourIndex() const { return static_cast<uint16_t>(currentIndex()); }
    /// Indexes outside the palette show "(Auto)", the colour they are drawn with.
    void setColourIndex(uint16_t index);
};

} // namespace lumarind
