/*
 * Turns a NoteDocument into its JSON form through a JsonWriter. Document settings come first, one
 * field per line, then the title, then each item of the tree on a line of its own, indented by
 * depth. A first pass numbers the items so that ids, item links and "currentItem" can refer to any
 * item, earlier or later. The tree is walked with an explicit stack, and the writer may flush
 * after each item, so output reaches the sink in chunks and the walk stops once the sink fails.
 * jsonFormText collects the same output into one string.
 */
#include "cli/jsonformwriter.h"

#include "cli/base64.h"
#include "core/model/itemnumbers.h"
#include "core/richnote/noteplaintext.h"

#include <unordered_map>
#include <vector>

namespace lumarind::cli {

namespace {

// A date is an array of eight integers in a fixed order: year, month, day of week, day, hour,
// minute, second, millisecond. A reader must take them back in this order.
void writeDate(JsonWriter &out, const CalendarTime &t)
{
    const uint16_t fields[] = {t.year, t.month,  t.dayOfWeek, t.day,
                               t.hour, t.minute, t.second,    t.millisecond};
    out.raw("[");
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (i)
            out.raw(", ");
        out.integer(fields[i]);
    }
    out.raw("]");
}

/// ", "name": " between the fields of one line.
void nextField(JsonWriter &out, std::string_view name)
{
    out.raw(", ");
    out.key(name);
}

/// One item on one line, up to and including the opening bracket of its children.
void writeItemLine(JsonWriter &out, const NoteItem &item, uint32_t id, NoteKind kind,
                   const std::unordered_map<ItemHandle, uint32_t> &ids)
{
    const ItemAttributes &a = item.attributes();
    out.raw("{");
    out.key("id");
    out.integer(id);
    nextField(out, "name");
    out.string(item.name());
    nextField(out, "icon");
    out.integer(item.icon());
    nextField(out, "expanded");
    out.boolean(item.expandedFlag());
    nextField(out, "ascending");
    out.boolean(item.ascending());
    nextField(out, "childOrderKey");
    out.integer(item.childOrderKey());
    nextField(out, "durationText");
    out.string(a.durationText);
    nextField(out, "durationUnit");
    out.integer(a.durationUnit);
    nextField(out, "colour");
    out.integer(a.colour);
    nextField(out, "created");
    writeDate(out, a.created);
    nextField(out, "percentComplete");
    out.integer(a.percentComplete);
    nextField(out, "statusType");
    out.integer(a.statusType);
    nextField(out, "showIcon");
    out.boolean(a.showIcon);
    nextField(out, "autoUpdate");
    out.boolean(a.autoUpdate);
    nextField(out, "italic");
    out.boolean(a.italic);
    nextField(out, "category");
    out.string(a.category);
    nextField(out, "priority");
    out.integer(a.priority);
    nextField(out, "dueDate");
    writeDate(out, a.dueDate);
    nextField(out, "note");
    // The note is written raw between quotes, because base64 text holds no quote, backslash or
    // control character and so needs no escaping.
    out.raw("\"");
    out.raw(base64Encode(item.note()));
    out.raw("\"");
    // noteText is derived from the note and the document's note kind. readJsonForm ignores it, so
    // it only serves readers of the output.
    nextField(out, "noteText");
    out.string(notePlainText(item, kind));
    nextField(out, "links");
    out.raw("[");
    for (size_t i = 0; i < item.links().size(); ++i) {
        const Text &link = item.links()[i];
        if (i)
            out.raw(", ");
        // An item link is written as "!" followed by the target's id, e.g. "!17". A target whose
        // handle has no id is written as "!0". Any other link goes out as an escaped string.
        if (linkKind(link) == LinkKind::Item) {
            auto target = ids.find(itemLinkHandle(link));
            out.raw("\"!");
            out.integer(target != ids.end() ? target->second : 0);
            out.raw("\"");
        } else {
            out.string(link);
        }
    }
    out.raw("]");
    nextField(out, "children");
    // The item's object and its children array stay open here; writeJsonForm closes them with "]}"
    // once the item's last child has been written.
    out.raw("[");
}

} // namespace

bool writeJsonForm(const NoteDocument &document, uint32_t fileVersion, JsonWriter &out)
{
    // Ids are pre-order positions; links may point forward, so number everything first.
    std::unordered_map<ItemHandle, uint32_t> ids;
    forEachNumberedItem(document.root(), [&](const NoteItem *item, size_t number) {
        ids.emplace(item->handle(), uint32_t(number));
    });
    // currentItem becomes 0 when asItem gives no item or when that item's handle has no id.
    const NoteItem *current = asItem(document.currentItem());
    auto currentId = current ? ids.find(current->handle()) : ids.end();
    const DisplayFlags &display = document.display();
    const ListTitle &title = document.root();

    out.raw("{");
    auto field = [&out](std::string_view name, bool first = false) {
        if (!first)
            out.raw(",");
        out.newline(1);
        out.key(name);
    };
    field("format", true);
    out.raw("\"lumarind-json\"");
    field("formatVersion");
    out.integer(kJsonFormVersion);
    field("fileVersion");
    out.integer(fileVersion);
    field("password");
    out.string(document.password());
    field("noteKind");
    out.raw(document.noteKind() == NoteKind::Rich ? "\"rich\"" : "\"plain\"");
    field("viewMode");
    out.integer(document.viewMode());
    field("viewOrderKey");
    out.integer(document.viewOrderKey());
    field("viewAscending");
    out.boolean(document.viewAscending());
    field("hideCompleted");
    out.boolean(display.hideCompleted);
    field("noteWindow");
    out.boolean(display.noteWindow);
    field("showDueDate");
    out.boolean(display.showDueDate);
    field("showStatistics");
    out.boolean(display.showStatistics);
    field("hideStatusMask");
    out.integer(display.hideStatusMask);
    field("currentItem");
    out.integer(currentId != ids.end() ? currentId->second : 0);
    field("categories");
    out.raw("[");
    for (size_t i = 0; i < document.categories().size(); ++i) {
        if (i)
            out.raw(", ");
        out.string(document.categories()[i]);
    }
    out.raw("]");
    field("title");
    out.raw("{");
    out.key("name");
    out.string(title.name());
    nextField(out, "icon");
    out.integer(title.icon());
    nextField(out, "depth");
    out.integer(title.depth());
    nextField(out, "expanded");
    out.boolean(title.expandedFlag());
    nextField(out, "ascending");
    out.boolean(title.ascending());
    nextField(out, "childOrderKey");
    out.integer(title.childOrderKey());
    out.raw("}");
    field("items");
    out.raw("[");

    // One item per line, indented like the outline. The stack holds the nodes whose
    // children are being written; a node's line closes when its last child is done.
    struct Frame {
        const TreeNode *node;
        size_t next;
        bool any;
    };
    // The title is the bottom frame, so its children are the top-level items. next is the index of
    // the child to look at next, and any says whether an item has been written among them yet.
    std::vector<Frame> stack{{&title, 0, false}};
    bool ok = true;
    while (!stack.empty() && ok) {
        Frame &top = stack.back();
        const auto &children = top.node->children();
        // Once every child is done the frame is dropped. A closing bracket goes on its own
        // indented line only when items were written, so a leaf ends as "children": []} on its own
        // line. The title's frame closes the "items" array with "]"; an item's frame closes both
        // its children array and its object with "]}".
        if (top.next == children.size()) {
            const bool any = top.any;
            stack.pop_back();
            if (any)
                out.newline(stack.size() + 1);
            out.raw(stack.empty() ? "]" : "]}");
            continue;
        }
        // Children that are not items are skipped, with no comma and no id.
        const NoteItem *item = asItem(children[top.next++].get());
        if (!item)
            continue;
        if (top.any)
            out.raw(",");
        top.any = true;
        // The indent is the stack depth plus one: top-level items sit at level 2 and their
        // children at 3.
        out.newline(stack.size() + 1);
        // ids.at relies on each item reached here having been numbered in the first pass.
        writeItemLine(out, *item, ids.at(item->handle()), document.noteKind(), ids);
        stack.push_back({item, 0, false});
        // Checking after each item keeps the buffer near one chunk. Once the sink fails, ok turns
        // false and the walk stops with brackets left open, and the final flush then returns false
        // as well.
        ok = out.flushIfFull();
    }
    out.newline(0);
    out.raw("}\n");
    return out.flush() && ok;
}

std::string jsonFormText(const NoteDocument &document, uint32_t fileVersion)
{
    std::string text;
    // This sink only appends and never fails, so the result of writeJsonForm carries nothing here.
    JsonWriter out([&text](std::string_view chunk) {
        text.append(chunk);
        return true;
    });
    writeJsonForm(document, fileVersion, out);
    return text;
}

} // namespace lumarind::cli
