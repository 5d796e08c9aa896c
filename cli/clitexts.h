/*
 * Holds the message texts that the command-line tool prints on its own behalf as constexpr
 * string_views, grouped by command, together with the help table and fillIn. Callers fill the "%s"
 * placeholders by position with fillIn, so the number and order of the values each caller passes
 * must match the placeholders in the pattern. Changing a pattern's placeholders therefore means
 * changing every call that fills it.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace lumarind::cli::clitexts {

// The command line's own messages, in one place. The messages the programs share with it
// come from the core's tables (lifecycletexts, exchangetexts). "%s" marks where a value
// goes (a path, an option, a number), filled in by fillIn(); the tool writes the texts
// unchanged, in English.

// Parts of every message.
constexpr std::string_view kMessagePrefix = "lumarind: "; ///< before the tool's own messages
// The synopses in kCommandHelp and in the *Usage texts start at the command word, because
// "lumarind " is already part of this prefix.
constexpr std::string_view kUsagePrefix = "Usage: lumarind ";

// The whole program.
constexpr std::string_view kCodePageMissing = "--codepage needs a code page name (for example windows-1252)";
// Filled with the name as given, so "--codepage=" with nothing after it prints "unknown code page
// ''".
constexpr std::string_view kUnknownCodePage = "unknown code page '%s'";
// Takes one value: the command word as typed.
constexpr std::string_view kUnknownCommand = "unknown command '%s'. Try 'lumarind help'.";
constexpr std::string_view kOutOfMemory = "out of memory; the command was stopped";
// Takes one value, which is placed after the colon.
constexpr std::string_view kCommandStopped = "the command stopped: %s";
constexpr std::string_view kUnexpectedFault = "the command stopped on an unexpected fault";
// runCalendar prints this when flushing standard output fails after the calendar paths have been
// printed.
constexpr std::string_view kStandardOutputFailed = "could not write to standard output";

// Note files: "%s" is the path.
constexpr std::string_view kFileChanged =
    "The file '%s' was changed by another program while this command ran. "
    "Nothing was saved; please run the command again.";

// Protected note files: "%s" is the path.
constexpr std::string_view kPasswordNeeded =
    "The file '%s' is protected with a password. Give it with --password PASSWORD, or with "
    "--password - to read it from standard input.";
// Takes one value: the path of the note file.
constexpr std::string_view kPasswordWrong =
    "The password is not correct for '%s'. Please give the file's password with --password.";
// Ends in a space and no line break, so the typed password follows on the same line.
constexpr std::string_view kPasswordPrompt = "Password for '%s': ";
// Has no placeholder; the option is named in the text itself.
constexpr std::string_view kPasswordNeedsValue =
    "--password needs a value ('-' reads it from standard input)";

// Usage errors shared by the commands.
constexpr std::string_view kNeedsFileName = "%s needs a file name";
// Takes the option's spelling: fillIn(kNeedsValue, {"--folder"}) gives "--folder needs a value".
constexpr std::string_view kNeedsValue = "%s needs a value";
constexpr std::string_view kOneOutputOnly = "only one output file can be given";
// Filled with the option exactly as it was typed.
constexpr std::string_view kUnknownOption = "unknown option '%s'";
constexpr std::string_view kMissingFileName = "missing file name";
constexpr std::string_view kTooManyArguments = "too many arguments";
// runBuild reports this when -o is not given.
constexpr std::string_view kNoteFileToWriteMissing = "the note file to write is missing (-o OUT.lrx)";

// help
constexpr std::string_view kHelpHeading =
    "Usage: lumarind [--codepage NAME] COMMAND [ARGUMENTS]\n\nCommands:\n";
// Starts with a line break, which puts the options block on a new line after whatever was printed
// before it.
constexpr std::string_view kHelpOptions =
    "\nOptions:\n"
    "  --codepage NAME  the code page that stands in for the Windows ANSI code page\n"
    "                   (e.g. windows-1252, windows-1251, Shift_JIS); default: the\n"
    "                   LUMARIND_CODEPAGE environment variable, else from the locale\n"
    "\nExit status: 0 done; 1 the file is damaged or could not be read or written;\n"
    "2 unsupported note file version; 4 the file does not exist; 64 usage error.\n";

/// One line of the help per command, in the order the help lists them.
struct CommandHelp {
    // The command word as it is typed after "lumarind".
    std::string_view name;
    std::string_view synopsis; ///< the arguments after "lumarind"
    // A one-line description of what the command does.
    std::string_view summary;
};
// Some long summaries are split into adjacent literals, which the compiler joins into one string;
// the split points carry no meaning.
constexpr CommandHelp kCommandHelp[] = {
    {"help", "help", "show this text"},
    {"outline", "outline FILE.lrx", "print the list title and the items, two spaces per level"},
    {"dump", "dump FILE.lrx [-o OUT.json] [--password PW|-]",
     "write the JSON form of a note file (standard output without -o)"},
    {"build", "build IN.json -o OUT.lrx",
     "write a note file (version 501) from a JSON form ('-' reads stdin)"},
    {"convert", "convert FILE.lrx -o OUT.lrx", "read any supported version (410, 500, 501), write 501"},
    {"info", "info FILE.lrx", "show version, note kind, item count, password yes/no, view settings"},
    {"export", "export KIND FILE.lrx -o OUT [OPTIONS]",
     "KIND view, links or notes (text), xml, opml, markdown, or items (a new note file); 'export help' lists "
     "the "
     "options"},
    {"import", "import KIND FILE [OPTIONS]",
     "KIND text, opml or markdown (a new note file from an outline) or lrx (merge a note file); 'import "
     "help' "
     "lists the options"},
    {"note", "note export|import FILE.lrx ID ...",
     "export one item's note (-o OUT.rtf|OUT.txt [--unicode]) or import it from IN.rtf|IN.txt (saves "
     "FILE.lrx)"},
    {"convert-notes", "convert-notes FILE.lrx --to plain|rich [--password PW|-]",
     "convert every note of the file to plain or rich text and save it"},
    {"calendar", "calendar task|appointment FILE.lrx ID [--children] [--folder DIR]",
     "write the item (or each direct child) as a task or appointment into the calendar folder and print "
     "the paths written"},
    {"find", "find FILE.lrx [CRITERIA]",
     "list matching items (id, tab, name) in tree order under the file's filters; CRITERIA: --name T, "
     "--priority N, --category C, --before|--on|--after YYYY-MM-DD, --phrase T, --completed yes|no, "
     "--colour N, --ignore-case"},
    {"links", "links check FILE.lrx [--json] [--check-urls [--url-timeout SECONDS]]",
     "list the broken links (item path, link, problem): missing files, missing items, malformed URLs; "
     "--check-urls also asks each web server (HEAD), waiting --url-timeout seconds (1-60, default 5) for "
     "each"},
};

// build
constexpr std::string_view kJsonTooLong = "%s: the JSON text is longer than %s MiB, more than build reads";
// runBuild fills in the input path, or "-" for standard input, followed by the reader's own error
// message. For kJsonTooLong, runBuild passes kMaxJsonFormBytes >> 20, which is the limit in whole
// MiB, rounded down.
constexpr std::string_view kJsonError = "%s: %s"; ///< the input, then what is wrong with it

// convert-notes
constexpr std::string_view kConvertNotesUsage =
    "convert-notes FILE.lrx --to plain|rich [--force] [--password PW|-]";
// Has no placeholder, so the two accepted words are spelled out in the text.
constexpr std::string_view kToNeedsKind = "--to needs 'plain' or 'rich'";
constexpr std::string_view kMissingTo = "missing --to plain|rich";
// Takes one value and ends with its own line break.
constexpr std::string_view kNotesAlready = "The notes are already %s.\n";
constexpr std::string_view kPlainText = "Plain Text";
constexpr std::string_view kRichText = "Rich Text";
/// Before the list of items whose drawings, voice recordings or unknown chunks plain notes drop.
constexpr std::string_view kLossesOne =
    "%s item has drawings, voice recordings or unknown content that plain notes cannot keep:";
// The plural form of kLossesOne; both take the item count as their only value.
constexpr std::string_view kLossesMany =
    "%s items have drawings, voice recordings or unknown content that plain notes cannot keep:";
/// One item of that list: its id, its name, what it loses ("2 drawings, 1 voice recording,
/// 1 unknown chunk").
constexpr std::string_view kLossLine = "  item %s \"%s\": %s\n";
constexpr std::string_view kDrawing = "drawing"; ///< "s" is added for more than one
constexpr std::string_view kVoiceRecording = "voice recording";
/// A chunk of the ink note stream of a type this version does not know (a later version's).
constexpr std::string_view kUnknownChunk = "unknown chunk";
// Has no placeholder.
constexpr std::string_view kNothingConverted = "nothing was converted; use --force to convert and drop them";
// Like kConversionCompleted, this text ends with its own line break.
constexpr std::string_view kConversionFailed = "Note conversion has failed. Original file is restored.\n";
// Takes one value: the item id.
constexpr std::string_view kNoteUnreadable = "the note of item %s cannot be read";
constexpr std::string_view kConversionCompleted = "Note conversion completed.\n";

// export
constexpr std::string_view kExportForms =
    "  lumarind export view  FILE.lrx -o OUT.txt [--unicode] [--indent 0-6] [--view 0-3]\n"
    "  lumarind export links FILE.lrx -o OUT.txt [--unicode] [--separator 0-5]\n"
    "  lumarind export notes FILE.lrx -o OUT.txt [--unicode] [--separator 0-5]\n"
    "  lumarind export xml   FILE.lrx -o OUT.xml [--encoding 0-5]\n"
    "  lumarind export opml  FILE.lrx -o OUT.opml\n"
    "  lumarind export markdown FILE.lrx -o OUT.md\n"
    "  lumarind export items FILE.lrx -o OUT.lrx --mode 0-3 [--select ID ...] [--delete] [--password PW|-]\n"
    "Item ids are 1-based positions in pre-order; --delete saves FILE.lrx afterwards.\n";
// The kinds named here should match the kinds listed in kExportForms.
constexpr std::string_view kMissingExportKind =
    "missing export kind (view, links, notes, xml, opml, markdown or items)";
constexpr std::string_view kUnknownExportKind = "unknown export kind '%s'";
// Takes three values in order: the option, the lowest value and the highest. fillIn(kNumberRange,
// {"--indent", "0", "6"}) gives "--indent takes a number from 0 to 6".
constexpr std::string_view kNumberRange = "%s takes a number from %s to %s";
constexpr std::string_view kSelectTakesIds = "--select takes item ids (1-based positions in pre-order)";
constexpr std::string_view kSelectNeedsId = "--select needs at least one item id";
// Takes two values in order: the option, then the export kind.
constexpr std::string_view kUnknownExportOption = "unknown option '%s' for export %s";
constexpr std::string_view kOutputRequired = "-o OUT is required";
constexpr std::string_view kOutputIsNoteFile = "the output file must not be the note file itself";
constexpr std::string_view kModeRequired = "--mode 0-3 is required";
constexpr std::string_view kModeTwoNeedsOne = "--mode 2 exports one item: give it with --select ID";
constexpr std::string_view kModeThreeNeedsIds = "--mode 3 exports the items given with --select ID ...";
constexpr std::string_view kSelectOnlyForModes = "--select is for --mode 2 and 3";
// Takes two values in order: the id that was asked for, then the number of items in the file.
constexpr std::string_view kNoItemWithIdOf = "there is no item with id %s (the file has %s items)";
/// The count, the export file, the note file.
constexpr std::string_view kExportedNotDeleted =
    "%s item(s) were exported to '%s' but not deleted from '%s', which could not be saved:";
// Takes three values in order: the bytes needed, the path and the free bytes.
constexpr std::string_view kExportTooLarge = "the export needs at least %s bytes, but the file system of "
                                             "'%s' has only %s bytes free; nothing was written";

// find
constexpr std::string_view kPriorityRange = "--priority needs a number from 1 to 20";
// The range given here has to be kept in step with the check that produces this message.
constexpr std::string_view kColourRange = "--colour needs a colour index from 0 to 27";
constexpr std::string_view kCompletedYesNo = "--completed needs yes or no";
// Has no placeholder.
constexpr std::string_view kOneDateOnly = "only one of --before, --on and --after can be given";
// Takes the option's spelling, for example "--before needs a date written YYYY-MM-DD".
constexpr std::string_view kDateForm = "%s needs a date written YYYY-MM-DD";
constexpr std::string_view kNothingFound = "No item matched the search criteria.\n";

// import
constexpr std::string_view kImportForms =
    "  lumarind import text IN.txt [-o OUT.lrx] [--plain | --rich]\n"
    "  lumarind import lrx  FILE.lrx OTHER.lrx [--under ID] [--password PW | --password -]\n"
    "  lumarind import opml IN.opml [-o OUT.lrx]\n"
    "  lumarind import markdown IN.md [-o OUT.lrx] [--headings]\n"
    "text, opml and markdown write a new note file (default: IN with the extension .lrx); lrx\n"
    "merges OTHER.lrx under the item ID (1-based position in pre-order; 0 = the list title) and\n"
    "saves FILE.lrx. With --headings, a Markdown file's headings make the levels.\n"
    "--password gives the password of a protected FILE.lrx or OTHER.lrx; '-' reads it from\n"
    "standard input; without it, a terminal is asked.\n";
constexpr std::string_view kPlainOrRich = "--plain and --rich exclude each other";
// Takes two values in order: the option, then the import kind.
constexpr std::string_view kUnknownImportOption = "unknown option '%s' for import %s";
constexpr std::string_view kTextIsNoteFile = "the note file must not be the text file itself";
// Takes one value: the path of the default target file.
constexpr std::string_view kTargetExists = "'%s' already exists; choose the note file with -o";
// Takes two values in order: the count, then the note file. The text ends with its own line break.
constexpr std::string_view kItemsImported = "%s item(s) imported into %s\n";
/// A file that failed to import: its name and the message with the line and column.
constexpr std::string_view kImportFailedAt = "%s: %s";
constexpr std::string_view kUnderTakesId = "--under takes an item id (0 = the list title)";
// Takes one value: the id that was asked for.
constexpr std::string_view kNoItemWithId = "there is no item with id %s";
constexpr std::string_view kMissingImportKind = "missing import kind (text, lrx, opml or markdown)";
// Takes one value: the kind as typed.
constexpr std::string_view kUnknownImportKind = "unknown import kind '%s'";

// note
constexpr std::string_view kNoteUsage =
    "note export FILE.lrx ID -o OUT.{rtf,txt,psw,pwi} [--unicode] | "
    "note import FILE.lrx ID IN.{rtf,txt,psw,pwi} [--unicode] [--password PW|-]";
constexpr std::string_view kMissingFileOrId = "missing file name or item ID";
constexpr std::string_view kNoteFileToWriteMissingAny = "the file to write is missing (-o OUT)";
// runCalendar reports this when parseItemId rejects the id operand.
constexpr std::string_view kIdNotPositive = "the item ID must be a positive number";
// The extensions listed here and in kInputNoteKind should match those in kNoteUsage.
constexpr std::string_view kOutputNoteKind = "the output file must end in .rtf, .txt, .psw or .pwi";
constexpr std::string_view kInputNoteKind = "the note file must end in .rtf, .txt, .psw or .pwi";
// Takes two values in order: the item id, then the file. runCalendar passes both operands as they
// were typed.
constexpr std::string_view kNoItemIn = "there is no item %s in %s";
constexpr std::string_view kCannotWrite = "cannot write %s";
constexpr std::string_view kCannotRead = "cannot read %s";
// Takes one value: the action as typed.
constexpr std::string_view kUnknownNoteAction = "unknown note action '%s'";
constexpr std::string_view kMissingNoteAction = "missing action (export or import)";

// calendar
constexpr std::string_view kCalendarUsage =
    "calendar task|appointment FILE.lrx ID [--children] [--folder DIR]";
constexpr std::string_view kMissingCalendarKind = "missing entry kind (task or appointment)";
constexpr std::string_view kUnknownCalendarKind = "unknown entry kind '%s' (task or appointment)";
// runCalendar fills in folder.path(), the folder that was actually used.
constexpr std::string_view kCalendarNotWritten = "cannot write into the calendar folder %s";

// links
constexpr std::string_view kLinksUsage =
    "links check FILE.lrx [--json] [--check-urls] [--url-timeout SECONDS] [--partner-folder DIR]";
constexpr std::string_view kMissingLinksAction = "missing action (check)";
// Takes one value: the action as typed.
constexpr std::string_view kUnknownLinksAction = "unknown action '%s' (check)";

/// pattern with each "%s" replaced by the next of values, in order (the values themselves
/// are not searched).
inline std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    // The text is built piece by piece: each stretch of the pattern up to a placeholder, followed
    // by the next value.
    std::string text;
    auto value = values.begin();
    size_t from = 0;
    // The loop stops at whichever runs out first, the placeholders or the values. Placeholders
    // left over stay in the text literally, and extra values are ignored. For fillIn("%s: %s",
    // {"in.json", "bad"}), the first "%s" is at 0, so "in.json" is appended and from becomes 2;
    // the next one is at 4, so ": bad" is appended and from becomes 6; no more are found.
    for (size_t at = pattern.find("%s"); at != std::string_view::npos && value != values.end();
         at = pattern.find("%s", from), ++value) {
        text.append(pattern.substr(from, at - from)).append(*value);
        from = at + 2;
    }
    // Appends the rest of the pattern after the last placeholder that was filled.
    return text.append(pattern.substr(from));
}

} // namespace lumarind::cli::clitexts
