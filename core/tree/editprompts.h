#pragma once

#include "core/model/noteitem.h"

namespace lumarind {

/// The questions tree editing asks the user. The programs answer with message boxes; tests
/// script the answers.
class EditPrompts {
public:
    virtual ~EditPrompts() = default;
    /// "Are you sure to delete this item and all its subitems?"
    virtual bool confirmDelete(const NoteItem &item) = 0;
    /// Whether a copy-mode paste of an item with children copies its children too.
    virtual bool pasteChildren(const NoteItem &item) = 0;
};

} // namespace lumarind
