/*
 * Builds the icon list that maps image indexes to icon numbers, either from an order file or from
 * a plain count. Both paths start with the constructor's image 0 and grow through append, which
 * keeps the image list, the picker list and the reverse index in step.
 */
#include "core/model/iconlibrary.h"

#include "core/platform/bytereader.h"
#include "core/platform/bytewriter.h"
#include "core/platform/filesystem.h"

#include <algorithm>

namespace lumarind {

IconLibrary::IconLibrary()
{
    // Not offered, so the pickers never list the link mark.
    append(kLinkMark, false);
}

void IconLibrary::append(uint16_t icon, bool offered)
{
    // operator[] overwrites, so an icon listed twice gets two images and imageIndex reports the
    // later one.
    m_indexOfIcon[icon] = m_imageIcons.size();
    m_imageIcons.push_back(icon);
    if (offered)
        m_pickerIcons.push_back(icon);
}

uint16_t IconLibrary::parseCount(TextView countText)
{
    size_t i = 0;
    while (i < countText.size() && (countText[i] == u' ' || countText[i] == u'\t'))
        ++i;
    // 0xFFFF - 800 = 64735. Returning as soon as the value passes this cap also keeps the uint32
    // from overflowing on long digit runs; " 12a" gives 12.
    constexpr uint32_t kMax = 0xFFFF - kLinkMark;
    uint32_t count = 0;
    for (; i < countText.size() && countText[i] >= u'0' && countText[i] <= u'9'; ++i) {
        count = count * 10 + static_cast<uint32_t>(countText[i] - u'0');
        if (count > kMax)
            return kMax;
    }
    return static_cast<uint16_t>(count);
}

IconLibrary IconLibrary::fromCount(uint16_t count)
{
    IconLibrary library;
    // Image 0 is icon 800, so icon 800 + k lands on image k.
    const uint32_t last = std::min<uint32_t>(uint32_t(kLinkMark) + count, 0xFFFF);
    for (uint32_t icon = kLinkMark + 1; icon <= last; ++icon)
        library.append(static_cast<uint16_t>(icon), true);
    return library;
}

IconLibrary IconLibrary::fromOrderBytes(std::string_view bytes)
{
    IconLibrary library;
    ByteReader in(bytes);
    // The leading field and each group's first field are read only to skip them.
    in.u32();
    const uint32_t groupCount = in.u32();
    // Counts come from the file: the loops end at the first short read, never by trusting them.
    for (uint32_t g = 0; g < groupCount && in.ok(); ++g) {
        in.u32();
        const uint32_t count = in.u32();
        for (uint32_t k = 0; k < count && in.ok(); ++k) {
            const uint16_t icon = in.u16();
            // A u16 cut short by the end of the data is dropped rather than appended.
            if (in.ok())
                library.append(icon, true);
        }
    }
    return library;
}

IconLibrary IconLibrary::load(const std::string &orderFilePath, uint16_t count)
{
    Result<std::string, FileError> bytes = readWholeFile(orderFilePath);
    // Falls back to the count only when the file cannot be read. A file that reads but holds no
    // icons gives a library of image 0 alone.
    return bytes ? fromOrderBytes(*bytes) : fromCount(count);
}

std::string IconLibrary::orderFileBytes(const std::vector<Group> &groups)
{
    std::string out;
    ByteWriter w(out);
    // The same layout that fromOrderBytes reads, so its output reads back to the same icons in
    // group order.
    w.u32(0);
    w.u32(static_cast<uint32_t>(groups.size()));
    for (const Group &group : groups) {
        w.u32(group.unused);
        w.u32(static_cast<uint32_t>(group.icons.size()));
        for (uint16_t icon : group.icons)
            w.u16(icon);
    }
    return out;
}

std::optional<size_t> IconLibrary::imageIndex(uint16_t icon) const
{
    auto it = m_indexOfIcon.find(icon);
    if (it == m_indexOfIcon.end())
        return std::nullopt;
    return it->second;
}

} // namespace lumarind
