#pragma once

#include "core/model/notedocument.h"

#include <cstddef>
#include <memory>

namespace lumarind::bench {

/// Shape of a generated outline.
struct GeneratedShape {
    size_t items = 10000;
    bool withNotes = false; ///< one item in three gets a 500-byte plain note
    bool withLinks = true;  ///< one item in fifty links to another item, some to URLs
    size_t fanOut = 8;      ///< children per item before the next level starts
    unsigned seed = 1;
};

/// A document with the given number of items: names of 10-40 characters, varied
/// categories, priorities, due dates and statuses, a balanced tree of the given fan-out.
/// Deterministic for one seed.
std::unique_ptr<NoteDocument> generateDocument(const GeneratedShape &shape);

} // namespace lumarind::bench
