/*
 * Converts the print defaults to and from their fixed 24-byte record, field by field in the
 * record's order.
 */
#include "core/settings/printoptions.h"

#include "core/platform/bytereader.h"
#include "core/platform/bytewriter.h"

#include <string>

namespace lumarind {

std::optional<PrintOptions> PrintOptions::fromBytes(const std::vector<uint8_t> &bytes)
{
    if (bytes.size() != kRecordSize)
        return std::nullopt;
    // The length check above means every read below stays within the 24 bytes.
    ByteReader in(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    PrintOptions options;
    options.allItems = bytes[0];
    options.includeLinks = bytes[1];
    options.includeNotes = bytes[2];
    options.reserved3 = bytes[3];
    // The four single bytes were taken straight from the vector; this skips them so that the
    // reader stands at the margins.
    in.bytes(4);
    for (uint32_t &margin : options.margins)
        margin = in.u32();
    options.indentChoice = in.u16();
    options.reserved22 = in.u16();
    return options;
}

std::vector<uint8_t> PrintOptions::toBytes() const
{
    std::string out;
    ByteWriter w(out);
    const uint8_t head[4] = {allItems, includeLinks, includeNotes, reserved3};
    w.bytes(head, sizeof head);
    for (uint32_t margin : margins)
        w.u32(margin);
    w.u16(indentChoice);
    w.u16(reserved22);
    return std::vector<uint8_t>(out.begin(), out.end());
}

} // namespace lumarind
