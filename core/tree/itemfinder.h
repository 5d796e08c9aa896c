#pragma once

#include "core/model/notedocument.h"
#include "core/platform/locale.h"
#include "core/tree/findcriteria.h"
#include "core/tree/viewfilter.h"

#include <functional>
#include <string_view>
#include <vector>

namespace lumarind {

/// Matches items against FindCriteria. Name and phrase compare as substrings, through the
/// locale's lower-case mapping when the search ignores case; the category always ignores
/// case; dates compare by the day; a note phrase is looked for in the note's plain text.
class ItemFinder {
public:
    /// Told about each item whose rich note cannot be converted to text; the item does not
    /// match and the search goes on. The programs show unsearchableNoteMessage().
    using UnsearchableNote = std::function<void(const NoteItem &)>;

    ItemFinder(const FindCriteria &criteria, NoteKind noteKind, const Locale &locale = Locale::current());

    void setUnsearchableNoteHandler(UnsearchableNote handler) { m_unsearchable = std::move(handler); }

    /// True when every active criterion holds for the item.
    bool matches(const NoteItem &item) const;

    /// Every matching item of the document in pre-order (whatever the view), leaving out
    /// items hidden by the filter and items under a hidden ancestor.
    std::vector<NoteItem *> search(const NoteDocument &document, const ViewFilter &filter) const;

private:
    Text lower(TextView text) const;

    FindCriteria m_criteria;
    NoteKind m_noteKind;
    const Locale &m_locale;
    UnsearchableNote m_unsearchable;
};

/// "Lumarind is unable to search the note of '%s'. This item will be skipped." for an item.
Text unsearchableNoteMessage(const NoteItem &item);

} // namespace lumarind
