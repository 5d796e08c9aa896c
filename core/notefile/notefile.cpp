#include "core/notefile/notefile.h"

#include "core/model/textpool.h"
#include "core/model/treewalk.h"
#include "core/notefile/recordtable.h"
#include "core/platform/bytereader.h"
#include "core/platform/bytewriter.h"
#include "core/platform/filesystem.h"
#include "core/platform/heapreserve.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lumarind {

namespace {

constexpr uint32_t FlagHideCompleted = 0x001;
constexpr uint32_t FlagNoteWindow = 0x002;
constexpr uint32_t FlagShowDueDate = 0x004;
constexpr uint32_t FlagShowStatistics = 0x008;
constexpr uint32_t FlagViewAscending = 0x080;
constexpr uint32_t FlagRichNotes = 0x100;
constexpr uint32_t NodeExpanded = 0x1;
constexpr uint32_t NodeAscending = 0x2;
constexpr uint32_t ItemShowIcon = 0x1;
constexpr uint32_t ItemAutoUpdate = 0x2;
constexpr uint32_t ItemItalic = 0x4;

// ---------------------------------------------------------------------------------------
// Writing

using ChunkSink = std::function<bool(std::string_view)>;

/// Gives each handle the next record number the first time it is asked for. The items of a
/// tree were made together, so their handles lie close: a flat table over their range does
/// the lookups of a large file without hashing. Handles outside it (item links to items no
/// longer in the tree) go to a map.
class RecordNumbers {
public:
    void cover(const TreeNode &root)
    {
        ItemHandle low = 0, high = 0;
        size_t count = 0;
        forEachPreOrder(root, [&](TreeNode *node) {
            if (const NoteItem *item = asItem(node)) {
                const ItemHandle h = item->handle();
                low = count ? std::min(low, h) : h;
                high = count ? std::max(high, h) : h;
                ++count;
            }
            return true;
        });
        // Handles of a tree edited for a long time spread out; past a few times the item
        // count the table would cost more memory than the map.
        if (count && static_cast<uint64_t>(high - low) < 4 * static_cast<uint64_t>(count) + 1024) {
            m_low = low;
            m_table.assign(static_cast<size_t>(high - low) + 1, 0);
        }
    }

    uint32_t numberFor(ItemHandle handle)
    {
        if (handle >= m_low && static_cast<uint64_t>(handle - m_low) < m_table.size()) {
            uint32_t &number = m_table[static_cast<size_t>(handle - m_low)];
            if (!number)
                number = m_next++;
            return number;
        }
        auto [it, inserted] = m_others.try_emplace(handle, m_next);
        if (inserted)
            ++m_next;
        return it->second;
    }

private:
    ItemHandle m_low = 0;
    std::vector<uint32_t> m_table;
    std::unordered_map<ItemHandle, uint32_t> m_others;
    uint32_t m_next = 1;
};

class NoteFileWriter {
public:
    explicit NoteFileWriter(ChunkSink sink) : m_sink(std::move(sink)), m_out(m_buffer) {}

    bool write(const ListTitle &title, const NoteDocument &header, const TreeNode *currentItem)
    {
        m_out.u32(kNoteFileVersion);
        writeHeader(header);
        m_numbers.cover(title);
        const NoteItem *current = asItem(currentItem);
        m_out.u32(current ? numberFor(current->handle()) : 0);
        m_titleDepth = title.depth();
        writeBase(title, title.depth());
        bool ok = flushIfFull();
        forEachPreOrder(title, [&](TreeNode *node) {
            if (const NoteItem *item = asItem(node))
                writeItem(*item);
            ok = flushIfFull();
            return ok;
        });
        return ok && flush();
    }

private:
    uint32_t numberFor(ItemHandle handle) { return m_numbers.numberFor(handle); }

    void writeHeader(const NoteDocument &doc)
    {
        const DisplayFlags &d = doc.display();
        uint32_t flags = (d.hideCompleted ? FlagHideCompleted : 0) | (d.noteWindow ? FlagNoteWindow : 0) |
                         (d.showDueDate ? FlagShowDueDate : 0) | (d.showStatistics ? FlagShowStatistics : 0) |
                         (doc.viewAscending() ? FlagViewAscending : 0) |
                         (doc.noteKind() == NoteKind::Rich ? FlagRichNotes : 0);
        m_out.string(doc.password());
        m_out.u32(flags);
        m_out.u16(doc.viewMode());
        m_out.u16(doc.viewOrderKey());
        m_out.u32(d.hideStatusMask & (HideNoStatus | HideCheckBox | HideProgressBar));
    }

    // Items are written with their depth below the title: a title read with a depth other
    // than 0 (or a subtree's title) still gives level 1 to its children.
    void writeBase(const TreeNode &node, uint32_t depth)
    {
        m_out.u16(node.icon());
        m_out.string(node.name());
        m_out.u32(depth);
        m_out.u32((node.expandedFlag() ? NodeExpanded : 0) | (node.ascending() ? NodeAscending : 0));
        m_out.u16(node.childOrderKey());
    }

    void writeTime(const CalendarTime &t)
    {
        for (uint16_t v : {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.millisecond})
            m_out.u16(v);
    }

    void writeItem(const NoteItem &item)
    {
        const ItemAttributes &a = item.attributes();
        const uint32_t level = item.depth() - m_titleDepth;
        m_out.u32(level);
        m_out.u32(numberFor(item.handle()));
        writeBase(item, level);
        m_out.string(a.durationText);
        m_out.u16(a.colour);
        writeTime(a.created);
        m_out.u16(a.percentComplete);
        m_out.u16(a.statusType);
        m_out.u32((a.showIcon ? ItemShowIcon : 0) | (a.autoUpdate ? ItemAutoUpdate : 0) |
                  (a.italic ? ItemItalic : 0));
        m_out.string(a.category);
        m_out.u16(a.priority);
        writeTime(a.dueDate);
        m_out.u32(static_cast<uint32_t>(item.noteLength()));
        if (item.noteLength())
            m_out.bytes(item.note().data(), item.noteLength());
        m_out.u32(static_cast<uint32_t>(item.links().size()));
        for (const Text &link : item.links()) {
            if (!link.empty() && link[0] == u'!')
                // An item link carries the target's number in the file. A link that does not
                // parse or names an item no longer in the tree gets a number no record has.
                m_out.string(u"!" + decimalText(numberFor(itemLinkHandle(link) ? itemLinkHandle(link) : 0)));
            else
                m_out.string(link);
        }
    }

    bool flushIfFull() { return m_buffer.size() < (1u << 20) || flush(); }
    bool flush()
    {
        bool ok = m_sink(m_buffer);
        m_buffer.clear();
        return ok;
    }

    ChunkSink m_sink;
    std::string m_buffer;
    ByteWriter m_out;
    RecordNumbers m_numbers;
    uint32_t m_titleDepth = 0;
};

WriteResult writeToFile(const std::string &path, const std::function<bool(ChunkSink)> &produce,
                        const std::function<bool()> &beforeReplace = {})
{
    SaveFile file(path);
    if (beforeReplace)
        file.setBeforeReplace(beforeReplace);
    if (Status<FileError> opened = file.open(); !opened)
        return Failure(opened.error());
    std::optional<FileError> writeError;
    if (!produce([&](std::string_view chunk) {
            Status<FileError> written = file.write(chunk);
            if (!written && !writeError)
                writeError = written.error();
            return written.ok();
        }))
        // SaveFile's destructor removes the temporary file.
        return Failure(writeError.value_or(FileError::Failed));
    return file.commit();
}

std::string toBytes(const std::function<bool(ChunkSink)> &produce)
{
    std::string all;
    produce([&all](std::string_view chunk) {
        all.append(chunk);
        return true;
    });
    return all;
}

// ---------------------------------------------------------------------------------------
// Reading

/// A file read aside from the document, installed only when it is complete.
struct ParsedFile {
    Text password;
    uint32_t flags = 0;
    uint16_t viewMode = 0;
    uint16_t viewOrderKey = 0;
    uint32_t hideStatusMask = 0;
    std::unique_ptr<ListTitle> title = std::make_unique<ListTitle>();
    TreeNode *current = nullptr;
    NoteDocument categories; // collects the category names in order of first appearance
    TextPool names;          // the item names, packed into a few blocks
    bool is410 = false;
};

/// The bytes the parsers read records from. Read from a file, it holds a window of the file
/// that is refilled when a record runs past its end, so a large file is never in memory as a
/// whole; read from memory, the window is all the bytes and cannot be refilled.
class RecordWindow {
public:
    explicit RecordWindow(std::string_view bytes) : m_view(bytes) {}
    RecordWindow(ExclusiveFile &file, uint64_t size) : m_file(&file), m_unread(size) {}

    /// The bytes not yet consumed that are in the window.
    std::string_view view() const { return m_view; }
    void consume(size_t n) { m_view.remove_prefix(n); }
    /// No bytes left in the window or the file (or the file could not be read).
    bool atEnd() { return m_view.empty() && !refill(); }
    /// True when the file ran short of its size or a read failed.
    bool readFailed() const { return m_readFailed; }

    /// Reads one record: read() parses it from a reader over the window and returns false
    /// when it is incomplete or damaged. Such a record is parsed again over a larger window
    /// until the window holds the rest of the file, when its verdict is final. read() must
    /// leave nothing behind that a second attempt would not overwrite.
    template<typename Read> bool record(Read &&read)
    {
        for (;;) {
            ByteReader in(m_view);
            if (read(in)) {
                m_view.remove_prefix(in.position());
                return true;
            }
            if (!refill())
                return false;
        }
    }

private:
    static constexpr size_t kChunk = 256 * 1024;

    /// Keeps the unconsumed bytes and appends at least as many again (and at least a chunk)
    /// from the file. False when the whole file is already in the window or a read fails.
    bool refill()
    {
        if (!m_file || m_unread == 0 || m_readFailed)
            return false;
        const size_t keep = m_view.size();
        const size_t add = static_cast<size_t>(std::min<uint64_t>(m_unread, std::max(kChunk, keep)));
        if (keep + add > m_capacity) {
            auto bigger = std::make_unique_for_overwrite<char[]>(keep + add);
            if (keep)
                std::memcpy(bigger.get(), m_view.data(), keep);
            m_buffer = std::move(bigger);
            m_capacity = keep + add;
        } else if (keep) {
            std::memmove(m_buffer.get(), m_view.data(), keep);
        }
        const Result<size_t, FileError> got = m_file->read(m_buffer.get() + keep, add);
        if (!got || *got != add) {
            m_readFailed = true;
            return false;
        }
        m_unread -= add;
        m_view = std::string_view(m_buffer.get(), keep + add);
        return true;
    }

    std::string_view m_view;
    ExclusiveFile *m_file = nullptr;
    uint64_t m_unread = 0;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    bool m_readFailed = false;
};

CalendarTime readTime(ByteReader &in)
{
    CalendarTime t;
    t.year = in.u16();
    t.month = in.u16();
    t.dayOfWeek = in.u16();
    t.day = in.u16();
    t.hour = in.u16();
    t.minute = in.u16();
    t.second = in.u16();
    t.millisecond = in.u16();
    return t;
}

void readBase(ByteReader &in, TreeNode &node, uint32_t version, bool keepDepth, TextPool &names)
{
    node.setIcon(in.u16());
    node.setName(names.addLittleEndian(in.stringBytes()));
    uint32_t depth = in.u32();
    if (keepDepth)
        node.setDepth(depth);
    uint32_t flags = in.u32();
    node.setExpandedFlag(flags & NodeExpanded);
    node.setAscending(flags & NodeAscending);
    uint16_t key = in.u16();
    // Version 500 had no creation-date order: its 5 means manual order.
    node.setChildOrderKey(version == 500 && key == OrderByCreationDate ? static_cast<uint16_t>(OrderManual)
                                                                       : key);
}

/// Places items by their level as the file gives them: same level appends to the current
/// parent, one deeper descends into the previous item, lower climbs. Jumps deeper by more
/// than one are refused unless the 410 rule (any deeper level descends once) applies.
class LevelPlacer {
public:
    explicit LevelPlacer(ListTitle &title) : m_parent(&title), m_previous(&title) {}

    bool place(std::unique_ptr<TreeNode> node, uint32_t level, bool lenientDeeper)
    {
        if (level == m_level + 1 || (lenientDeeper && level > m_level)) {
            m_parent = m_previous;
            m_level = level;
        } else if (level > m_level) {
            return false;
        } else if (level < m_level) {
            for (uint32_t i = level; i < m_level; ++i) {
                m_parent = m_parent->parent();
                if (!m_parent)
                    return false;
            }
            m_level = level;
        }
        m_previous = m_parent->appendLoadedChild(std::move(node));
        return true;
    }

private:
    TreeNode *m_parent;
    TreeNode *m_previous;
    uint32_t m_level = 1;
};

/// Passes each category to the document's list once per distinct spelling.
class CategoryCollector {
public:
    explicit CategoryCollector(NoteDocument &target) : m_target(target) {}
    void add(const Text &category)
    {
        if (!category.empty() && m_seen.insert(category).second)
            m_target.addCategory(category);
    }

private:
    NoteDocument &m_target;
    std::unordered_set<Text> m_seen;
};

/// Rewrites "!" + record number into "!" + the handle of the item read under that number;
/// numbers that name no record become links that match no item.
void resolveItemLinks(const std::vector<NoteItem *> &withLinks, const RecordTable &byRecord)
{
    for (NoteItem *item : withLinks) {
        for (Text &link : item->links()) {
            if (link.empty() || link[0] != u'!')
                continue;
            ItemHandle number = itemLinkHandle(link);
            NoteItem *target =
                number > 0 && number <= UINT32_MAX ? byRecord.find(static_cast<uint32_t>(number)) : nullptr;
            link = itemLinkText(target ? target->handle() : 0);
        }
    }
}

Status<ReadError> parse5x(RecordWindow &window, uint32_t version, ParsedFile &out)
{
    uint32_t currentRecord = 0;
    const bool header = window.record([&](ByteReader &in) {
        out.password = in.string();
        out.flags = in.u32();
        out.viewMode = in.u16();
        out.viewOrderKey = in.u16();
        out.hideStatusMask = in.u32();
        currentRecord = in.u32();
        readBase(in, *out.title, version, true, out.names);
        return in.ok();
    });
    if (!header)
        return Failure(ReadError::Failed);

    LevelPlacer placer(*out.title);
    RecordTable byRecord;
    CategoryCollector categories(out.categories);
    std::vector<NoteItem *> withItemLinks;
    while (!window.atEnd()) {
        uint32_t level = 0, recordId = 0;
        bool hasItemLink = false;
        std::unique_ptr<NoteItem> owned;
        const bool complete = window.record([&](ByteReader &in) {
            level = in.u32();
            recordId = in.u32();
            owned = NoteItem::forReading();
            NoteItem &item = *owned;
            readBase(in, item, version, false, out.names);
            ItemAttributes &a = item.attributes();
            a.durationText = in.string();
            a.colour = in.u16();
            a.created = readTime(in);
            a.percentComplete = in.u16();
            a.statusType = in.u16();
            const uint32_t itemFlags = in.u32();
            a.showIcon = itemFlags & ItemShowIcon;
            a.autoUpdate = itemFlags & ItemAutoUpdate;
            a.italic = itemFlags & ItemItalic;
            a.category = in.string();
            a.priority = in.u16();
            a.dueDate = readTime(in);
            const uint32_t noteLength = in.u32();
            std::string_view note = in.bytes(noteLength);
            const uint32_t linkCount = in.u32();
            // Each link takes at least its 4-byte count: a larger count is a damaged file.
            if (!in.ok() || linkCount > in.remaining() / 4)
                return false;
            if (noteLength)
                item.setNote(std::span(reinterpret_cast<const uint8_t *>(note.data()), note.size()));
            hasItemLink = false;
            if (linkCount)
                item.links().reserve(linkCount);
            for (uint32_t i = 0; i < linkCount; ++i) {
                item.links().push_back(in.string());
                hasItemLink = hasItemLink || (!item.links().back().empty() && item.links().back()[0] == u'!');
            }
            return in.ok();
        });
        if (!complete)
            return Failure(ReadError::Failed);
        NoteItem &item = *owned;
        if (!placer.place(std::move(owned), level, false))
            return Failure(ReadError::Failed);
        byRecord.add(recordId, &item);
        categories.add(item.attributes().category);
        if (hasItemLink)
            withItemLinks.push_back(&item);
    }
    if (window.readFailed())
        return Failure(ReadError::Failed);
    resolveItemLinks(withItemLinks, byRecord);
    if (currentRecord != 0)
        out.current = byRecord.find(currentRecord);
    return {};
}

/// A zero-terminated text in a fixed field of n UTF-16 units.
Text fixedText(ByteReader &in, size_t units)
{
    Text t = in.units(units);
    if (auto zero = t.find(u'\0'); zero != Text::npos)
        t.resize(zero);
    return t;
}

Status<ReadError> parse410(RecordWindow &window, ParsedFile &out, const Text &linkBase)
{
    constexpr uint32_t Old_HideCompleted = 0x1;
    constexpr uint32_t Old_NoteWindowHidden = 0x2;
    constexpr uint32_t Old_ShowDueDate = 0x4;
    constexpr uint32_t Old_Ascending = 0x10;
    constexpr uint32_t Old_PlainNotes = 0x200;
    constexpr uint32_t Old_ShowStatistics = 0x400;
    constexpr uint32_t Old_HideNoStatus = 0x4000;
    constexpr uint32_t Old_HideCheckBox = 0x8000;
    constexpr uint32_t Old_HideProgressBar = 0x10000;
    constexpr uint32_t Rec_Completed = 0x1;
    constexpr uint32_t Rec_Expanded = 0x4;
    constexpr uint32_t Rec_Current = 0x10;
    constexpr uint32_t Rec_StatusA = 0x80;
    constexpr uint32_t Rec_StatusB = 0x100;
    constexpr uint32_t Rec_AutoUpdate = 0x200;
    out.is410 = true;
    uint32_t old = 0;
    const bool header = window.record([&](ByteReader &in) {
        out.password = fixedText(in, 16);
        old = in.u32();
        out.viewMode = static_cast<uint16_t>(in.u32());
        out.viewOrderKey = static_cast<uint16_t>(in.u32());
        out.title->setName(out.names.add(fixedText(in, 96)));
        return in.ok();
    });
    if (!header)
        return Failure(ReadError::Failed);
    out.flags =
        ((old & Old_HideCompleted) ? FlagHideCompleted : 0) |
        ((old & Old_NoteWindowHidden) ? 0 : FlagNoteWindow) |
        ((old & Old_ShowDueDate) ? FlagShowDueDate : 0) | ((old & Old_Ascending) ? FlagViewAscending : 0) |
        ((old & Old_PlainNotes) ? 0 : FlagRichNotes) | ((old & Old_ShowStatistics) ? FlagShowStatistics : 0);
    out.hideStatusMask = ((old & Old_HideNoStatus) ? HideNoStatus : 0) |
                         ((old & Old_HideCheckBox) ? HideCheckBox : 0) |
                         ((old & Old_HideProgressBar) ? HideProgressBar : 0);

    LevelPlacer placer(*out.title);
    RecordTable byRecord;
    CategoryCollector categories(out.categories);
    std::vector<NoteItem *> withItemLinks;
    while (!window.atEnd()) {
        uint32_t flags = 0, level = 0, recordId = 0;
        bool hasItemLink = false;
        std::unique_ptr<NoteItem> owned;
        const bool complete = window.record([&](ByteReader &in) {
            std::string_view record = in.bytes(392);
            if (!in.ok())
                return false;
            ByteReader r(record);
            flags = r.u32();
            owned = NoteItem::forReading();
            NoteItem &item = *owned;
            ItemAttributes &a = item.attributes();
            item.setName(out.names.add(fixedText(r, 96)));
            item.setIcon(static_cast<uint16_t>(r.u16() + 796));
            a.priority = static_cast<uint16_t>(r.u16() + 1);
            a.category = fixedText(r, 64);
            a.dueDate = readTime(r);
            a.durationText = fixedText(r, 8);
            const uint16_t unit = r.u16();
            a.durationUnit = unit == 0 ? 0 : static_cast<uint16_t>(unit + 1);
            a.colour = r.u16();
            a.created = readTime(r);
            level = r.u32();
            recordId = r.u32();
            const uint32_t percent = r.u32();
            a.percentComplete = (flags & Rec_Completed) ? 100 : static_cast<uint16_t>(percent & 0xFFFF);
            const bool statusA = flags & Rec_StatusA, statusB = flags & Rec_StatusB;
            a.statusType = statusA && statusB ? StatusProgressBar : statusA ? StatusNone : StatusCheckBox;
            a.autoUpdate = flags & Rec_AutoUpdate;
            item.setExpandedFlag(flags & Rec_Expanded);

            const uint32_t linkCount = in.u32();
            if (!in.ok() || linkCount > in.remaining() / 520)
                return false;
            hasItemLink = false;
            for (uint32_t i = 0; i < linkCount; ++i) {
                Text link = fixedText(in, 260);
                if (!link.empty() && link[0] == u'!')
                    hasItemLink = true;
                else
                    link = stripLinkBase(std::move(link), linkBase);
                item.links().push_back(std::move(link));
            }
            const uint32_t noteLength = in.u32();
            std::string_view note = in.bytes(noteLength);
            if (!in.ok())
                return false;
            if (noteLength)
                item.setNote(std::span(reinterpret_cast<const uint8_t *>(note.data()), note.size()));
            return true;
        });
        if (!complete)
            return Failure(ReadError::Failed);
        NoteItem &item = *owned;
        if (!placer.place(std::move(owned), level, true))
            return Failure(ReadError::Failed);
        byRecord.add(recordId, &item);
        categories.add(item.attributes().category);
        if (hasItemLink)
            withItemLinks.push_back(&item);
        if (flags & Rec_Current)
            out.current = &item;
    }
    if (window.readFailed())
        return Failure(ReadError::Failed);
    resolveItemLinks(withItemLinks, byRecord);
    return {};
}

ReadResult parseFile(RecordWindow &window, ParsedFile &out, bool importMode, const Text &linkBase)
{
    uint32_t version = 0;
    if (!window.record([&](ByteReader &in) {
            version = in.u32();
            return in.ok();
        }))
        return Failure(ReadError::Failed);
    Status<ReadError> parsed;
    if (version == 410 && !importMode)
        parsed = parse410(window, out, linkBase);
    else if (version == 501 || (version == 500 && !importMode))
        parsed = parse5x(window, version, out);
    else
        return Failure(ReadError::UnsupportedVersion);
    if (!parsed)
        return Failure(parsed.error());
    recomputeAllProgress(*out.title);
    return version;
}

void install(ParsedFile &parsed, NoteDocument &document)
{
    TreeNode *current = parsed.current;
    document.setRoot(std::move(parsed.title));
    document.setCurrentItem(current ? current : &document.root());
    document.setPassword(std::move(parsed.password));
    document.setViewMode(parsed.viewMode);
    document.setViewOrderKey(parsed.viewOrderKey);
    document.setViewAscending(parsed.flags & FlagViewAscending);
    document.setNoteKind(parsed.flags & FlagRichNotes ? NoteKind::Rich : NoteKind::Plain);
    DisplayFlags &d = document.display();
    d.hideCompleted = parsed.flags & FlagHideCompleted;
    d.noteWindow = parsed.flags & FlagNoteWindow;
    d.showDueDate = parsed.flags & FlagShowDueDate;
    d.showStatistics = parsed.flags & FlagShowStatistics;
    d.hideStatusMask = parsed.hideStatusMask;
    for (const Text &category : parsed.categories.categories())
        document.addCategory(category);
}

/// Parses an open, locked file from its start, reading it a window at a time. A parse is
/// accepted only when the file's length did not change while it was read (a program that
/// ignores the lock cut or extended it): what was read is then no consistent state of the
/// file. (The file is read rather than mapped: a mapping of a file that another program
/// shrinks faults on access.)
ReadResult parseOpened(ExclusiveFile &file, ParsedFile &out, bool importMode, const Text &linkBase)
{
    const Result<uint64_t, FileError> expected = file.size();
    if (!expected || !file.rewind())
        return Failure(ReadError::Failed);
    // A loaded tree takes about twice the file's size in memory.
    const HeapReserve reserve(size_t(std::min<uint64_t>(*expected, SIZE_MAX / 2)) * 2);
    RecordWindow window(file, *expected);
    const ReadResult result = parseFile(window, out, importMode, linkBase);
    if (window.readFailed())
        return Failure(ReadError::Failed);
    if (!result)
        return result;
    char past = 0;
    const Result<size_t, FileError> beyond = file.read(&past, 1);
    const Result<uint64_t, FileError> after = file.size();
    if (!beyond || *beyond != 0 || !after || *after != *expected)
        return Failure(ReadError::Failed);
    return result;
}

ReadResult parseLocked(const std::string &path, ParsedFile &out, bool importMode, const Text &linkBase,
                       std::chrono::milliseconds wait = std::chrono::milliseconds(0))
{
    ExclusiveFile file;
    if (const Status<FileError> opened = file.open(path, wait, FileLock::Shared); !opened)
        return Failure(opened.error() == FileError::NotFound ? ReadError::NotFound : ReadError::Failed);
    return parseOpened(file, out, importMode, linkBase);
}

void installOrClear(const ReadResult &result, ParsedFile &parsed, NoteDocument &document)
{
    document.clear();
    if (result)
        install(parsed, document);
    else
        document.setCurrentItem(&document.root());
    document.setModified(false);
}

ReadResult takeImported(ReadResult result, ParsedFile &parsed, ImportedNoteFile &out)
{
    if (!result)
        return result;
    out.title = std::move(parsed.title);
    out.password = std::move(parsed.password);
    out.noteKind = parsed.flags & FlagRichNotes ? NoteKind::Rich : NoteKind::Plain;
    out.categories = parsed.categories.categories();
    return result;
}

} // namespace

ReadResult readDocumentFromBytes(std::string_view bytes, NoteDocument &document)
{
    return readDocumentFromBytes(bytes, document, Text());
}

ReadResult readDocumentFromBytes(std::string_view bytes, NoteDocument &document, const Text &linkBase)
{
    document.clear(); // before parsing, so the old and the new tree are not in memory at once
    ParsedFile parsed;
    RecordWindow window(bytes);
    const ReadResult result = parseFile(window, parsed, false, linkBase);
    installOrClear(result, parsed, document);
    return result;
}

ReadResult readDocument(const std::string &path, NoteDocument &document, const Text &linkBase)
{
    return readDocument(path, document, linkBase, std::chrono::milliseconds(0));
}

ReadResult readDocument(const std::string &path, NoteDocument &document, const Text &linkBase,
                        std::chrono::milliseconds wait)
{
    document.clear();
    ParsedFile parsed;
    const ReadResult result = parseLocked(path, parsed, false, linkBase, wait);
    installOrClear(result, parsed, document);
    document.setPath(path);
    return result;
}

ReadResult readDocument(ExclusiveFile &file, NoteDocument &document)
{
    document.clear();
    ParsedFile parsed;
    const ReadResult result = parseOpened(file, parsed, false, Text());
    installOrClear(result, parsed, document);
    return result;
}

ReadResult readDocument(const std::string &path, NoteDocument &document)
{
    return readDocument(path, document, Text());
}

std::string serializeDocument(const NoteDocument &document)
{
    return toBytes([&](ChunkSink sink) {
        return NoteFileWriter(std::move(sink)).write(document.root(), document, document.currentItem());
    });
}

WriteResult writeDocument(const NoteDocument &document, const std::string &path)
{
    return writeDocument(document, path, {});
}

WriteResult writeDocument(const NoteDocument &document, const std::string &path,
                          const std::function<bool()> &stillCurrent)
{
    return writeToFile(
        path,
        [&](ChunkSink sink) {
            return NoteFileWriter(std::move(sink)).write(document.root(), document, document.currentItem());
        },
        stillCurrent);
}

std::string serializeSubtree(const ListTitle &title, const NoteDocument &headerFrom)
{
    return toBytes(
        [&](ChunkSink sink) { return NoteFileWriter(std::move(sink)).write(title, headerFrom, nullptr); });
}

WriteResult writeSubtree(const ListTitle &title, const NoteDocument &headerFrom, const std::string &path)
{
    return writeToFile(path, [&](ChunkSink sink) {
        return NoteFileWriter(std::move(sink)).write(title, headerFrom, nullptr);
    });
}

ReadResult readNoteFileForImportFromBytes(std::string_view bytes, ImportedNoteFile &out)
{
    ParsedFile parsed;
    RecordWindow window(bytes);
    return takeImported(parseFile(window, parsed, true, Text()), parsed, out);
}

ReadResult readNoteFileForImport(const std::string &path, ImportedNoteFile &out)
{
    ParsedFile parsed;
    return takeImported(parseLocked(path, parsed, true, Text()), parsed, out);
}

} // namespace lumarind
