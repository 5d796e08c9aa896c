#pragma once

#include "core/model/iconlibrary.h"

#include <QIcon>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lumarind {

/// The item icons of the desktop program: the picture bundle "LumarindIcon.rcc" (a Qt binary
/// resource holding the count string "count" and the pictures "icons/<number>/<size>.png")
/// and the order file "LumarindIcon.grp", both beside the program.
///
/// A missing or damaged bundle still gives a usable object: every icon shows one plain
/// placeholder picture, and errorOut says what went wrong.
class IconBundle {
public:
    static constexpr const char *kBundleFileName = "LumarindIcon.rcc";

    /// Registers the bundle of programDir for the rest of the run and builds the icon list
    /// from its count and the order file. errorOut (optional) receives an empty text on
    /// success, otherwise one line for the user.
    static IconBundle load(const QString &programDir, QString *errorOut);

    /// The picture of an icon number; the placeholder for numbers the bundle does not hold.
    /// Pictures are decoded on first use, so that loading the bundle stays cheap; call it
    /// from the GUI thread only.
    QIcon icon(uint16_t number) const;
    /// Which icon each image shows and which icons the pickers offer.
    const IconLibrary &library() const { return m_library; }
    /// True when the bundle could not be used and every icon is the placeholder.
    bool isPlaceholder() const { return m_placeholder; }

private:
    IconBundle(IconLibrary library, bool placeholder);
    static QIcon placeholderIcon();

    IconLibrary m_library;
    bool m_placeholder;
    QIcon m_placeholderIcon;
    /// The picture files of each icon number, with the size their names give.
    struct Picture {
        QString path;
        int size;
    };
    std::unordered_map<uint16_t, std::vector<Picture>> m_pictures;
    mutable std::unordered_map<uint16_t, QIcon> m_icons; // decoded on first use
};

} // namespace lumarind
