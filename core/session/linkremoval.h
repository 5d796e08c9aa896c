#pragma once

#include "core/session/documentsession.h"
#include "core/tree/linkhealth.h"

#include <span>

namespace lumarind {

/// Removes the links of a link report from their items, as one step of the session's history.
/// A link is removed only while its item is still in the document and still holds that link
/// at that place, so a report older than the last edit removes nothing the user did not see.
/// Returns the number of links removed.
size_t removeBrokenLinks(DocumentSession &session, std::span<const BrokenLink> broken);

} // namespace lumarind
