// lumarind calendar task|appointment: an item, or each of its direct children, as a calendar
// task or appointment in the calendar folder.
#include "cli/commandsupport.h"
#include "core/calendar/calendartexts.h"
#include "core/model/itemnumbers.h"

#include <cstdio>
#include <cstdlib>

namespace lumarind::cli {

namespace {

using namespace clitexts;

// Prints the message with the calendar synopsis; the returned usage status becomes the command's
// exit status.
int usage(std::string_view message)
{
    return usageErrorWith(kCalendarUsage, message);
}

struct CalendarCommandLine {
    std::vector<std::string> operands;
    std::optional<std::string> folder;
    bool children = false;
};

// The handlers write into line through a reference capture, so line has to outlive splitArguments.
// A handler returns nothing to accept the option, or a message text otherwise.
std::optional<CalendarCommandLine> parse(Arguments &args)
{
    CalendarCommandLine line;
    const OptionRule rules[] = {
        {"--folder",
         {},
         true,
         [&](const std::string &spelling, std::optional<std::string> value) -> std::optional<std::string> {
             // An empty folder such as "--folder=" is rejected in the same way as a missing one.
             if (!value || value->empty())
                 return fillIn(kNeedsValue, {spelling});
             line.folder = std::move(value);
             return std::nullopt;
         }},
        {"--children",
         {},
         false,
         [&](const std::string &, std::optional<std::string>) -> std::optional<std::string> {
             line.children = true;
             return std::nullopt;
         }},
    };
    Result<std::vector<std::string>, std::string> operands = splitArguments(args, rules);
    if (!operands) {
        // The printed status is dropped here; the empty result makes runCalendar return
        // kExitUsage.
        usage(operands.error());
        return std::nullopt;
    }
    line.operands = std::move(*operands);
    return line;
}

} // namespace

int runCalendar(Arguments &args)
{
    // The entry kind is taken by position before the options are parsed, so it has to follow
    // "calendar" directly.
    const std::optional<std::string> kindName = args.next();
    if (!kindName)
        return usage(kMissingCalendarKind);
    if (*kindName != "task" && *kindName != "appointment")
        return usage(fillIn(kUnknownCalendarKind, {*kindName}));
    const CalendarEntryKind kind =
        *kindName == "task" ? CalendarEntryKind::Task : CalendarEntryKind::Appointment;
    std::optional<CalendarCommandLine> line = parse(args);
    if (!line)
        return kExitUsage;
    // Exactly two operands are needed: the note file and the item id.
    if (line->operands.size() != 2)
        return usage(line->operands.size() < 2 ? kMissingFileOrId : kTooManyArguments);
    const std::optional<size_t> position = parseItemId(line->operands[1]);
    if (!position)
        return usage(kIdNotPositive);

    NoteDocument document;
    // A failed load already carries the exit status to return.
    if (const LoadResult loaded = loadNoteFile(line->operands[0], document); !loaded)
        return loaded.error();
    const NoteItem *item = itemWithNumber(document.root(), *position);
    if (!item)
        return usage(fillIn(kNoItemIn, {line->operands[1], line->operands[0]}));

    // --folder takes precedence; otherwise the folder is located from the environment variable's
    // value.
    CalendarFolder folder(
        line->folder ? *line->folder : CalendarFolder::locate(std::getenv(CalendarFolder::kEnvironmentName)));
    // Each path is printed as soon as its file is written.
    const CalendarOutcome outcome =
        folder.writeAll(calendarTargets(*item, line->children), document.noteKind(), kind,
                        [](const std::string &path) { std::printf("%s\n", path.c_str()); });
    // The flush is checked before any failures are reported, so an unwritable standard output is
    // reported even when every file was written.
    if (std::fflush(stdout) != 0) {
        printError(kStandardOutputFailed);
        return kExitFailure;
    }
    // Any failure fails the whole command, even when other entries were written and their paths
    // printed.
    if (!outcome.failures.empty()) {
        printError(fillIn(kCalendarNotWritten, {folder.path()}));
        printMessage(toUtf8(calendartexts::describe(outcome.failures, kind)));
        return kExitFailure;
    }
    return 0;
}

} // namespace lumarind::cli
