/*
 * Filters a document's items by a set of find criteria. The constructor lowers the name and phrase
 * once when the search ignores case, and the category always, so matches() only has to lower the
 * item's side of each comparison. search() walks the shown tree and collects each visible item for
 * which matches() holds. An item whose note cannot become plain text is passed to the optional
 * handler and does not match.
 */
#include "core/tree/itemfinder.h"

#include "core/model/treewalk.h"
#include "core/richnote/noteplaintext.h"
#include "core/tree/treetexts.h"

namespace lumarind {

ItemFinder::ItemFinder(const FindCriteria &criteria, NoteKind noteKind, const Locale &locale)
    : m_criteria(criteria), m_noteKind(noteKind), m_locale(locale)
{
    if (m_criteria.caseInsensitive) {
        m_criteria.name = lower(m_criteria.name);
        m_criteria.phrase = lower(m_criteria.phrase);
    }
    // Lowered whatever caseInsensitive says, because matches() always lowers the item's category
    // before comparing.
    m_criteria.category = lower(m_criteria.category);
}

Text ItemFinder::lower(TextView text) const
{
    return m_locale.toLower(text);
}

bool ItemFinder::matches(const NoteItem &item) const
{
    const FindCriteria &c = m_criteria;
    const ItemAttributes &a = item.attributes();
    // An empty name counts as met even when ByName is set, as an empty phrase does below.
    if (c.has(FindCriteria::ByName) && !c.name.empty()) {
        const bool found = c.caseInsensitive ? lower(item.name()).find(c.name) != Text::npos
                                             : item.name().find(c.name) != Text::npos;
        if (!found)
            return false;
    }
    if (c.has(FindCriteria::ByPriority) && a.priority != c.priority)
        return false;
    if (c.has(FindCriteria::ByCategory) && lower(a.category) != c.category)
        return false;
    if (c.has(FindCriteria::ByDueDate)) {
        if (!a.dueDate.isSet())
            return false;
        const auto order = a.dueDate.compareDay(c.date);
        // Any comparison other than LessThan or GreaterThan means the same day; for example, with
        // LessThan an order of -1 holds, because the item is due before c.date.
        const bool holds = c.dateComparison == FindCriteria::LessThan      ? order < 0
                           : c.dateComparison == FindCriteria::GreaterThan ? order > 0
                                                                           : order == 0;
        if (!holds)
            return false;
    }
    if (c.has(FindCriteria::ByCompleted) && a.percentComplete != c.completed)
        return false;
    if (c.has(FindCriteria::ByColour) && a.colour != c.colour)
        return false;
    if (c.has(FindCriteria::ByPhrase) && !c.phrase.empty()) {
        // An item with no note cannot contain the phrase, so it fails before any conversion is
        // tried.
        if (item.noteLength() == 0)
            return false;
        Result<Text, ConversionError> converted = tryNotePlainText(item, m_noteKind);
        if (!converted) {
            // The handler is optional; without it a failed conversion is silently a non-match.
            if (m_unsearchable)
                m_unsearchable(item);
            return false;
        }
        Text text = std::move(*converted);
        if (c.caseInsensitive)
            text = lower(text);
        if (text.find(c.phrase) == Text::npos)
            return false;
    }
    return true;
}

std::vector<NoteItem *> ItemFinder::search(const NoteDocument &document, const ViewFilter &filter) const
{
    // Pre-order walk that leaves out whole subtrees under a hidden item: their items are
    // never listed, whatever they match.
    std::vector<NoteItem *> results;
    walkShownPreOrder(document.root(), [&](TreeNode *node, size_t) {
        if (!filter.isVisible(*node))
            return WalkStep::SkipChildren;
        if (NoteItem *item = asItem(node); item && matches(*item))
            results.push_back(item);
        return WalkStep::Continue;
    });
    return results;
}

Text unsearchableNoteMessage(const NoteItem &item)
{
    return fillIn(
        translatedPattern(treetexts::kContext, treetexts::kUnsearchableNote, treetexts::kValueMarker),
        treetexts::kValueMarker, item.name());
}

} // namespace lumarind
