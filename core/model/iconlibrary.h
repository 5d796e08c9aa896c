#pragma once

#include "core/platform/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumarind {

/// The item icon list of a program: which icon each image index shows and which icons the
/// pickers offer. Image 0 is always icon 800, the link mark.
///
/// Order file "LumarindIcon.grp", little-endian, no gaps:
///
///   u32 unused | u32 groupCount | per group: u32 unused | u32 count | count x u16 icon numbers
///
/// Icons are appended in file order, group after group. A file that ends early keeps what
/// was read before the end.
class IconLibrary {
public:
    static constexpr uint16_t kLinkMark = 800;
    static constexpr uint16_t kNewItem = 801;
    static constexpr uint16_t kFileLink = 811;
    static constexpr uint16_t kImportedItem = 812;
    static constexpr uint16_t kUrl = 817;
    static constexpr const char *kOrderFileName = "LumarindIcon.grp";

    /// One group of the order file.
    struct Group {
        uint32_t unused = 0;
        std::vector<uint16_t> icons;
    };

    /// The decimal icon count of the library's count string: leading blanks and digits as
    /// far as they go, 0 when there are none; capped so that 800 + count fits 16 bits.
    static uint16_t parseCount(TextView countText);

    /// Without an order file: icons 800 ... 800 + count, icon 800 + k as image k; the
    /// pickers offer 801 ... 800 + count in number order.
    static IconLibrary fromCount(uint16_t count);
    /// From the bytes of an order file.
    static IconLibrary fromOrderBytes(std::string_view bytes);
    /// From the order file at path, or fromCount(count) when it cannot be opened.
    static IconLibrary load(const std::string &orderFilePath, uint16_t count);

    /// The bytes of an order file with these groups (for the build step and tests).
    static std::string orderFileBytes(const std::vector<Group> &groups);

    /// Icon number of each image, by image index (image 0 = 800).
    const std::vector<uint16_t> &imageIcons() const { return m_imageIcons; }
    /// Icons the pickers offer, in order.
    const std::vector<uint16_t> &pickerIcons() const { return m_pickerIcons; }
    /// Image index of an icon number; nullopt for icons the list does not hold.
    std::optional<size_t> imageIndex(uint16_t icon) const;

private:
    IconLibrary();
    void append(uint16_t icon, bool offered);

    std::vector<uint16_t> m_imageIcons;
    std::vector<uint16_t> m_pickerIcons;
    std::unordered_map<uint16_t, size_t> m_indexOfIcon;
};

} // namespace lumarind
