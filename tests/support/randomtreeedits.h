#pragma once

#include "core/session/documentsession.h"

#include <random>

namespace lumarind::test {

/// Fills a document with a random outline of count items (random names, priorities,
/// categories, due dates, completion and expanded flags), for long random edit runs.
void fillRandomOutline(NoteDocument &document, size_t count, std::mt19937 &random);

/// Runs one editing command through the session, chosen at random, on a random row or item,
/// as a user could: inserts, deletes (answering yes), moves, paste, drags, expand and
/// collapse, view switches, filters, reveal, rename, order. The number of items stays
/// around the count given to fillRandomOutline. Returns the command's name for messages.
const char *applyRandomEdit(DocumentSession &session, std::mt19937 &random);

} // namespace lumarind::test
