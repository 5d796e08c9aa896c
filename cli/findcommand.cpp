/*
 * Parses find options into a FindCriteria, loads the one note file named, and prints each matching
 * item as its item number, a tab and its name. The search runs through ItemFinder with the
 * document's own note kind and a ViewFilter built from its display settings. Item numbers come
 * from a separate walk over the whole tree, because the finder returns the items alone. When
 * nothing matches, a message goes to standard error and the command ends with kExitFailure.
 */
#include "cli/commandsupport.h"
#include "cli/textoutput.h"
#include "core/model/itemnumbers.h"
#include "core/tree/itemfinder.h"

#include <cstdio>
#include <string>
#include <unordered_map>

namespace lumarind::cli {

namespace {

using namespace clitexts;

constexpr std::string_view kCommand = "find";

// A calendar date written YYYY-MM-DD.
std::optional<CalendarTime> parseDate(const std::string &text)
{
    // Only the exact ten-character form passes, with separators at positions 4 and 7. Each numeric
    // field is range-checked on its own before the calendar check.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto year = parseNumber(text.substr(0, 4), 1601, 9999);
    auto month = parseNumber(text.substr(5, 2), 1, 12);
    auto day = parseNumber(text.substr(8, 2), 1, 31);
    if (!year || !month || !day)
        return std::nullopt;
    // February allows 29 here, and the leap rule below removes it. For example, 2024-02-29 passes
    // because 2024 is divisible by 4 but not by 100, and 2000-02-29 passes through the 400 case.
    // 2023-02-29 and 2100-02-29 return nullopt.
    static constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    if (*day > kDays[*month - 1] || (*month == 2 && *day == 29 && !leap))
        return std::nullopt;
    return CalendarTime::fromDate(int(*year), int(*month), int(*day));
}

} // namespace

int runFind(Arguments &args)
{
    FindCriteria criteria;
    std::vector<std::string> operands;
    while (std::optional<std::string> arg = args.next()) {
        const std::string option = *arg;
        if (option == "--ignore-case") {
            criteria.caseInsensitive = true;
            continue;
        }
        // Anything that does not start with a dash, and a lone dash, is kept as an operand.
        // Exactly one operand is required, but that is checked only after every argument is read.
        if (option.size() < 2 || option[0] != '-') {
            operands.push_back(option);
            continue;
        }
        const bool takesValue = option == "--name" || option == "--priority" || option == "--category" ||
                                option == "--before" || option == "--on" || option == "--after" ||
                                option == "--phrase" || option == "--completed" || option == "--colour";
        if (!takesValue)
            return usageError(kCommand, fillIn(kUnknownOption, {option}));
        // A value option always consumes the next argument, whatever it is, so "--name --on"
        // searches for the name "--on".
        std::optional<std::string> value = args.next();
        if (!value)
            return usageError(kCommand, fillIn(kNeedsValue, {option}));
        if (option == "--name") {
            // For an empty value the criterion flag is set with false, but the empty text is still
            // stored.
            criteria.set(FindCriteria::ByName, !value->empty());
            criteria.name = fromUtf8(*value);
        } else if (option == "--phrase") {
            criteria.set(FindCriteria::ByPhrase, !value->empty());
            criteria.phrase = fromUtf8(*value);
        } else if (option == "--category") {
            criteria.set(FindCriteria::ByCategory);
            criteria.category = fromUtf8(*value);
        } else if (option == "--priority") {
            auto priority = parseNumber(*value, 1, 20);
            if (!priority)
                return usageError(kCommand, kPriorityRange);
            criteria.set(FindCriteria::ByPriority);
            criteria.priority = static_cast<uint16_t>(*priority);
        } else if (option == "--colour") {
            auto colour = parseNumber(*value, 0, 27);
            if (!colour)
                return usageError(kCommand, kColourRange);
            criteria.set(FindCriteria::ByColour);
            criteria.colour = static_cast<uint16_t>(*colour);
        } else if (option == "--completed") {
            if (*value != "yes" && *value != "no")
                return usageError(kCommand, kCompletedYesNo);
            criteria.set(FindCriteria::ByCompleted);
            criteria.completed = *value == "yes" ? 100 : 0;
        } else {
            // The remaining value options are --before, --on and --after. They share one date
            // criterion, so a second date option is refused. The comparison follows the option:
            // --before gives LessThan, --on gives EqualTo and --after gives GreaterThan.
            if (criteria.has(FindCriteria::ByDueDate))
                return usageError(kCommand, kOneDateOnly);
            std::optional<CalendarTime> date = parseDate(*value);
            if (!date)
                return usageError(kCommand, fillIn(kDateForm, {option}));
            criteria.set(FindCriteria::ByDueDate);
            criteria.date = *date;
            criteria.dateComparison = option == "--before" ? FindCriteria::LessThan
                                      : option == "--on"   ? FindCriteria::EqualTo
                                                           : FindCriteria::GreaterThan;
        }
    }
    if (operands.size() != 1)
        return usageError(kCommand, operands.empty() ? kMissingFileName : kTooManyArguments);

    NoteDocument document;
    if (const LoadResult loaded = loadNoteFile(operands[0], document); !loaded)
        return loaded.error();

    // The file's own filters apply, as in the programs.
    ItemFinder finder(criteria, document.noteKind());
    finder.setUnsearchableNoteHandler(
        [](const NoteItem &item) { printMessage(toUtf8(unsearchableNoteMessage(item))); });
    const std::vector<NoteItem *> results = finder.search(document, ViewFilter(document.display()));
    if (results.empty()) {
        std::fprintf(stderr, "%.*s", int(kNothingFound.size()), kNothingFound.data());
        return kExitFailure;
    }
    // Ids are 1-based pre-order positions, as in the JSON form.
    std::unordered_map<const TreeNode *, size_t> ids;
    // Each result first maps to 0. The numbering walk then fills in the pre-order number of every
    // item that is a result, and printing keeps the finder's order.
    ids.reserve(results.size());
    for (const NoteItem *item : results)
        ids.emplace(item, 0);
    forEachNumberedItem(document.root(), [&](const NoteItem *item, size_t number) {
        if (auto it = ids.find(item); it != ids.end())
            it->second = number;
    });
    TextOutput out;
    for (const NoteItem *item : results)
        out << std::to_string(ids[item]) << "\t" << toUtf8(item->name()) << "\n";
    return out.finish();
}

} // namespace lumarind::cli
