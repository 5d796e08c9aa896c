/*
 * Builds a synthetic plain-text outline for the benchmarks from a GeneratedShape. One mt19937
 * seeded from the shape drives every random choice, so the order of the random() draws fixes the
 * output; adding, removing or reordering a draw changes every item after it. Items are placed
 * breadth-first: a queue of parents gives the front parent fanOut children before it is dropped,
 * and each new item joins the back of the queue as a future parent. The categories are registered
 * on the document only after all items are placed.
 */
#include "bench/support/generateddocument.h"

#include <deque>
#include <random>

namespace lumarind::bench {

std::unique_ptr<NoteDocument> generateDocument(const GeneratedShape &shape)
{
    auto document = std::make_unique<NoteDocument>();
    document->newDocument({}, NoteKind::Plain); // the generated notes are plain text
    std::mt19937 random(shape.seed);
    static const char16_t *const categories[] = {u"",      u"Work",    u"Home",   u"Travel",
                                                 u"Ideas", u"Errands", u"Reading"};
    // The literal ends in a terminator, so the index below uses the array size minus one: 53
    // characters give indices 0 to 52.
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    std::vector<NoteItem *> items;
    items.reserve(shape.items);
    std::deque<TreeNode *> parents{&document->root()};
    // Counts the children given to parents.front(); reaching fanOut moves placement on to the next
    // parent in the queue.
    size_t placedUnderFront = 0;
    const Text note(249, u'n'); // 249 characters + terminator = 500 bytes
    for (size_t i = 0; i < shape.items; ++i) {
        auto item = std::make_unique<NoteItem>();
        // Name lengths run from 10 to 40 characters.
        const size_t length = 10 + random() % 31;
        Text name;
        name.reserve(length);
        for (size_t k = 0; k < length; ++k)
            name.push_back(letters[random() % (sizeof letters / sizeof letters[0] - 1)]);
        item->setName(std::move(name));
        ItemAttributes &a = item->attributes();
        a.category = categories[random() % 7];
        a.priority = static_cast<uint16_t>(1 + random() % 20);
        a.statusType = static_cast<uint16_t>(random() % 3);
        // An odd first draw makes the item complete at 100 without a second draw; an even one
        // draws 0 to 99.
        a.percentComplete = static_cast<uint16_t>(random() % 2 ? 100 : random() % 100);
        if (random() % 3 == 0)
            a.dueDate = CalendarTime::fromDate(2026 + static_cast<int>(random() % 3),
                                               1 + static_cast<int>(random() % 12),
                                               1 + static_cast<int>(random() % 28));
        if (shape.withNotes && i % 3 == 0)
            item->setPlainNoteText(note);
        // Only earlier items are in items, so a link always points backwards; at i == 49 the
        // target is one of the 49 items already placed.
        if (shape.withLinks && i % 50 == 49) {
            item->links().push_back(itemLinkText(items[random() % items.size()]->handle()));
            item->links().push_back(u"https://example.org/page");
        }
        if (placedUnderFront == shape.fanOut) {
            parents.pop_front();
            placedUnderFront = 0;
        }
        TreeNode *parent = parents.front();
        auto *raw = static_cast<NoteItem *>(parent->appendLoadedChild(std::move(item)));
        // Every item is expanded, so each one becomes a visible row when the tree is listed.
        raw->setExpandedFlag(true);
        ++placedUnderFront;
        parents.push_back(raw);
        items.push_back(raw);
    }
    for (const auto &category : categories)
        document->addCategory(category);
    return document;
}

} // namespace lumarind::bench
