#pragma once

#include <QPixmap>
#include <array>

namespace lumarind {

/// The twelve 16 x 16 pictures the item tree draws besides the item icons: the list title,
/// the expand buttons, the check boxes, the automatic-update boxes and the three kinds of
/// group heading. Drawn once by the program itself.
class StateImages {
public:
    enum Image {
        ListTitle = 0,
        Collapsed = 1,
        Expanded = 2,
        CollapsedNoVisibleChild = 3,
        CheckClear = 4,
        CheckTicked = 5,
        AutoNone = 6,
        AutoPartly = 7,
        AutoDone = 8,
        PriorityGroup = 9,
        CategoryGroup = 10,
        DateGroup = 11,
        Count = 12,
    };
    static constexpr int kSize = 16;

    /// The pictures of this run, drawn on first use.
    static const StateImages &shared();
    const QPixmap &image(int index) const { return m_images[size_t(index)]; }

private:
    StateImages();
    std::array<QPixmap, Count> m_images;
};

} // namespace lumarind
