#pragma once

#include "core/model/treenode.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lumarind {

/// Identifies one live NoteItem for as long as it exists in this process. Unique per item,
/// stable across edits, never 0, printed in decimal. Handles are handed out in sequence;
/// after four billion items in one process the sequence starts again (skipping 0). Item links hold it in
/// memory as
/// "!" followed by the number; files hold a RecordId instead.
using ItemHandle = int64_t;

enum StatusType : uint16_t { StatusNone = 0, StatusCheckBox = 1, StatusProgressBar = 2 };
enum DurationUnit : uint16_t { Minutes = 0, Hours = 1, Days = 2, Weeks = 3, Months = 4 };

/// The attributes of an item as a plain copyable value (the item dialog edits one, Apply
/// Attributes copies parts of one). Defaults are those of a new item.
struct ItemAttributes {
    Text durationText;               ///< at most 7 characters as typed
    Text category;                   ///< empty = none
    CalendarTime created;            ///< set to now by NoteItem's constructor
    CalendarTime dueDate;            ///< unset = no task/due date
    uint16_t durationUnit = Minutes; ///< not stored in note files
    uint16_t colour = 0;             ///< index into the item colour palette; 0 = no colour
    uint16_t percentComplete = 0;    ///< 0-100; 100 = completed
    uint16_t statusType = StatusCheckBox;
    uint16_t priority = 10; ///< 1-20
    bool showIcon = true;
    bool autoUpdate = false; ///< percent complete follows the children
    bool italic = false;

    bool operator==(const ItemAttributes &) const = default;
};

/// The icon of a new item.
constexpr uint16_t kNewItemIcon = 801;

/// A note item: a node with attributes, a note and links.
class NoteItem final : public TreeNode {
public:
    NoteItem();
    explicit NoteItem(Text name);
    /// An item for a file reader to fill: new-item defaults except that the creation date is
    /// left unset (the reader sets it), which keeps loading large files fast.
    static std::unique_ptr<NoteItem> forReading();

    ItemHandle handle() const { return m_handle; }

    ItemAttributes &attributes() { return m_attributes; }
    const ItemAttributes &attributes() const { return m_attributes; }

    /// The note bytes: plain notes are UTF-16LE with one terminating zero character; rich
    /// notes are an ink note stream. Empty = no note.
    const std::vector<uint8_t> &note() const { return m_extras ? m_extras->note : noExtras().note; }
    size_t noteLength() const { return note().size(); }
    void setNote(std::span<const uint8_t> bytes) { extras().note.assign(bytes.begin(), bytes.end()); }
    void setNote(std::vector<uint8_t> &&bytes) { extras().note = std::move(bytes); }
    void clearNote()
    {
        if (m_extras)
            std::vector<uint8_t>().swap(m_extras->note);
    }
    /// A plain note as text: the characters up to the first zero character or the end.
    Text plainNoteText() const;
    /// Stores text as a plain note (an empty text clears the note).
    void setPlainNoteText(TextView text);

    std::vector<Text> &links() { return extras().links; }
    const std::vector<Text> &links() const { return m_extras ? m_extras->links : noExtras().links; }
    bool hasLinks() const { return m_extras && !m_extras->links.empty(); }

    CalendarTime dueDate() const override { return m_attributes.dueDate; }
    void setDueDate(const CalendarTime &t) override { m_attributes.dueDate = t; }
    Text category() const override { return m_attributes.category; }
    void setCategory(const Text &c) override { m_attributes.category = c; }
    uint16_t priority() const override { return m_attributes.priority; }
    void setPriority(uint16_t p) override { m_attributes.priority = p; }
    uint16_t percentComplete() const override { return m_attributes.percentComplete; }
    bool isCompleted() const override { return m_attributes.percentComplete == 100; }
    uint16_t statusType() const override { return m_attributes.statusType; }
    void updateOwnProgress() override;

    /// Copy of the item's own data with a new handle and a creation date of now; no
    /// children, no parent, collapsed. Item links still point at the same targets.
    std::unique_ptr<TreeNode> clone() const override;
    std::unique_ptr<NoteItem> cloneItem() const;

    /// The status box was clicked. For a check box this toggles completion; a progress bar
    /// needs the user's choice of percentStatusChoices() and returns NeedsChoice. Items
    /// whose value follows their children ignore the click.
    enum class StatusClick { Ignored, Toggled, NeedsChoice };
    StatusClick onStatusClick();
    /// Sets the percent complete from a choice of the status menu and recomputes progress.
    void choosePercent(uint16_t percent);

private:
    struct ForReadingTag {};
    explicit NoteItem(ForReadingTag);
    static uint32_t nextHandle();
    uint32_t m_handle; // first, so that it fits into the padding at the end of TreeNode
    ItemAttributes m_attributes;
    // Most items have neither a note nor links: both live in one block allocated on first
    // use, which keeps a loaded item small.
    struct Extras {
        std::vector<uint8_t> note;
        std::vector<Text> links;
    };
    Extras &extras()
    {
        if (!m_extras)
            m_extras = std::make_unique<Extras>();
        return *m_extras;
    }
    static const Extras &noExtras();
    std::unique_ptr<Extras> m_extras;
};

/// The seven values the status menu of a progress-bar item offers, with their texts.
struct PercentChoice {
    uint16_t percent;
    std::u16string_view text;
};
std::span<const PercentChoice> percentStatusChoices();

/// Kind of an ItemLink text.
enum class LinkKind { Item, Url, AbsoluteFile, RelativeFile };
LinkKind linkKind(TextView link);
/// The handle of an item link ("!123" -> 123); 0 when the text is not a valid item link.
ItemHandle itemLinkHandle(TextView link);
Text itemLinkText(ItemHandle handle);
/// A file path as it is kept in a link: relative when it lies inside base (the partner
/// folder), otherwise unchanged.
Text stripLinkBase(Text link, const Text &base);
/// The path a file link names: a relative link lies inside base (separators as the link
/// has them become '/'); any other link is the path itself.
Text fileLinkPath(const Text &link, const Text &base);

inline NoteItem *asItem(TreeNode *node)
{
    return node && node->isItem() ? static_cast<NoteItem *>(node) : nullptr;
}
inline const NoteItem *asItem(const TreeNode *node)
{
    return node && node->isItem() ? static_cast<const NoteItem *>(node) : nullptr;
}

} // namespace lumarind
