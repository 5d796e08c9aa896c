/*
 * Implements note items: handle allocation, the UTF-16 plain-note encoding, progress and
 * status-click rules, and the parsing and building of link texts. Items and their clones each draw
 * a new handle from one process-wide counter. Status clicks either toggle a check box directly or
 * ask the caller for a percent, which then goes through choosePercent.
 */
#include "core/model/noteitem.h"

#include <charconv>
#include <cstring>

namespace lumarind {

uint32_t NoteItem::nextHandle()
{
    static std::atomic<uint32_t> next{1};
    // Relaxed ordering is enough because only the uniqueness of each value matters, not its order
    // relative to other memory.
    uint32_t handle = next.fetch_add(1, std::memory_order_relaxed);
    while (handle == 0) // the sequence wrapped: 0 is never a handle
        handle = next.fetch_add(1, std::memory_order_relaxed);
    return handle;
}

// This path leaves the creation time untouched; only the public default constructor stamps the
// current local time.
NoteItem::NoteItem(ForReadingTag) : TreeNode(NodeKind::NoteItem), m_handle(nextHandle())
{
    setIcon(kNewItemIcon);
}

NoteItem::NoteItem() : NoteItem(ForReadingTag{})
{
    m_attributes.created = CalendarTime::localNow();
}

std::unique_ptr<NoteItem> NoteItem::forReading()
{
    return std::unique_ptr<NoteItem>(new NoteItem(ForReadingTag{}));
}

NoteItem::NoteItem(Text name) : NoteItem()
{
    setName(std::move(name));
}

Text NoteItem::plainNoteText() const
{
    const std::vector<uint8_t> &bytes = note();
    // Bytes are little-endian UTF-16 units. An odd trailing byte is ignored, and the text ends at
    // the first zero unit.
    const size_t units = bytes.size() / 2;
    Text text;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        char16_t c = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

void NoteItem::setPlainNoteText(TextView text)
{
    if (text.empty()) {
        clearNote();
        return;
    }
    // Two extra zero bytes form the terminating unit that plainNoteText stops at. An empty text
    // removes the note instead of storing only a terminator.
    std::vector<uint8_t> bytes(text.size() * 2 + 2, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    extras().note = std::move(bytes);
}

const NoteItem::Extras &NoteItem::noExtras()
{
    static const Extras none;
    return none;
}

void NoteItem::updateOwnProgress()
{
    // Skipping childless items also keeps the division below from dividing by zero.
    if (!m_attributes.autoUpdate || children().empty())
        return;
    // Values read from a file may exceed 100; a wide sum cannot overflow for any child count.
    uint64_t sum = 0;
    for (const auto &child : children())
        sum += child->percentComplete();
    // Truncating average: children at 50 and 75 give 125 / 2 = 62.
    m_attributes.percentComplete = static_cast<uint16_t>(sum / children().size());
}

std::unique_ptr<NoteItem> NoteItem::cloneItem() const
{
    // The default constructor gives the copy a new handle, so item links still point to the
    // original.
    auto copy = std::make_unique<NoteItem>();
    copyBaseTo(*copy);
    copy->m_attributes = m_attributes;
    copy->m_attributes.created = CalendarTime::localNow();
    // The extras are copied deeply, so editing the copy's note leaves the original's note alone.
    if (m_extras)
        copy->m_extras = std::make_unique<Extras>(*m_extras);
    return copy;
}

std::unique_ptr<TreeNode> NoteItem::clone() const
{
    return cloneItem();
}

NoteItem::StatusClick NoteItem::onStatusClick()
{
    // An auto-updated parent takes its percent from its children, so a click must not change it.
    if (m_attributes.autoUpdate && hasChildren())
        return StatusClick::Ignored;
    if (m_attributes.statusType == StatusCheckBox) {
        // A check box flips between 0 and 100 by its current completion.
        m_attributes.percentComplete = isCompleted() ? 0 : 100;
        recomputeProgress();
        return StatusClick::Toggled;
    }
    return StatusClick::NeedsChoice;
}

void NoteItem::choosePercent(uint16_t percent)
{
    // Clamps, so 150 is stored as 100.
    m_attributes.percentComplete = percent > 100 ? 100 : percent;
    recomputeProgress();
}

std::span<const PercentChoice> percentStatusChoices()
{
    static constexpr PercentChoice choices[] = {{0, u"0%"},   {10, u"10%"}, {25, u"25%"},  {50, u"50%"},
                                                {75, u"75%"}, {90, u"90%"}, {100, u"100%"}};
    return choices;
}

LinkKind linkKind(TextView link)
{
    if (!link.empty() && link[0] == u'!')
        return LinkKind::Item;
    if (link.find(u"://") != TextView::npos)
        return LinkKind::Url;
    if (link.find(u":\\") != TextView::npos || link.find(u"\\\\") != TextView::npos ||
        (!link.empty() && link[0] == u'/'))
        return LinkKind::AbsoluteFile;
    return LinkKind::RelativeFile;
}

Text stripLinkBase(Text link, const Text &base)
{
    if (base.empty() || link.size() < base.size() || link.compare(0, base.size(), base) != 0)
        return link;
    // Only a whole folder name is a prefix: "/docs" must not turn "/docs2/a.txt" into
    // "2/a.txt", which would name a different file. The folder itself stays as it is too.
    auto isSeparator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    size_t cut = base.size();
    if (!isSeparator(base.back())) {
        if (cut >= link.size() || !isSeparator(link[cut]))
            return link;
        ++cut;
    }
    // A link equal to the folder itself, such as "/docs/" with base "/docs/", is returned
    // unchanged rather than as an empty text.
    if (cut >= link.size())
        return link;
    // Base "/docs" and link "/docs/a.txt" give cut 6 and "a.txt".
    return link.substr(cut);
}

Text fileLinkPath(const Text &link, const Text &base)
{
    if (linkKind(link) != LinkKind::RelativeFile || base.empty())
        return link;
    Text path = base;
    // Base "C:/notes" and link "sub\\a.txt" give "C:/notes/sub/a.txt".
    if (path.back() != u'/')
        path += u'/';
    for (char16_t c : link)
        path += c == u'\\' ? u'/' : c;
    return path;
}

ItemHandle itemLinkHandle(TextView link)
{
    // The length limit keeps every character after "!" within the 24-byte buffer.
    if (link.size() < 2 || link[0] != u'!' || link.size() > 22)
        return 0;
    char digits[24];
    size_t n = 0;
    for (size_t i = 1; i < link.size(); ++i) {
        char16_t c = link[i];
        // Only digits are accepted, with a single "-" allowed right after "!". Any other character
        // makes the result 0, the value that never names an item.
        if (!((c >= u'0' && c <= u'9') || (c == u'-' && i == 1)))
            return 0;
        digits[n++] = static_cast<char>(c);
    }
    ItemHandle value = 0;
    auto [ptr, ec] = std::from_chars(digits, digits + n, value);
    // A value that does not fit ItemHandle, or trailing characters left unparsed, also give 0.
    return ec == std::errc() && ptr == digits + n ? value : 0;
}

Text itemLinkText(ItemHandle handle)
{
    // The inverse of itemLinkHandle for handles it accepts; handle 42 becomes "!42".
    return u"!" + decimalText(handle);
}

} // namespace lumarind
