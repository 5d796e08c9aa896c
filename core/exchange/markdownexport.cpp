/*
 * Turns a note document into Markdown and writes it through an ExportSink. markdownText walks the
 * tree in pre-order with an explicit stack, so deep outlines need no recursion, and writes one
 * list line per item with its markers, then the note text as indented paragraphs. For rich
 * documents it also counts the drawings and voice clips that cannot be carried. escapeMarkdown
 * backslash-escapes markup characters and converts UTF-16 to UTF-8 for names, categories and note
 * lines alike. writeMarkdownDocument builds the whole text first and only then creates the sink's
 * file.
 */
#include "core/exchange/markdownexport.h"

#include "core/richnote/noteconversion.h"
#include "core/richnote/noteplaintext.h"

#include <string_view>
#include <vector>

namespace lumarind {

namespace {

// A priority equal to this is left out of the item line, so only other values appear as "!N".
constexpr uint16_t kDefaultPriority = 10;
constexpr std::string_view kDueMarker = "\xF0\x9F\x93\x85"; // U+1F4C5 CALENDAR

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

/// The lines of a note without their leading and trailing blanks (Markdown drops them).
std::vector<TextView> noteLines(TextView text)
{
    // A lone CR, a lone LF and a CR LF pair each end one line. Because the loop runs while at <=
    // size, a text ending in a break yields a final empty line: "a\r\nb" gives {"a","b"}, "a\n"
    // gives {"a",""}.
    std::vector<TextView> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        TextView line = text.substr(at, end - at);
        while (!line.empty() && isSpace(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && isSpace(line.back()))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        at = end + 1;
    }
    return lines;
}

// Zero-pads on the left and never truncates: 7 with width 2 gives "07", while 12345 with width 4
// stays "12345".
void appendPadded(std::string &out, unsigned value, size_t width)
{
    const std::string digits = std::to_string(value);
    if (digits.size() < width)
        out.append(width - digits.size(), '0');
    out += digits;
}

} // namespace

std::string escapeMarkdown(TextView text, bool nameLike)
{
    std::string out;
    out.reserve(text.size() + 8);
    // Digits at the start followed by "." or ")" would open an ordered list.
    size_t leadingDigits = 0;
    while (leadingDigits < text.size() && text[leadingDigits] >= u'0' && text[leadingDigits] <= u'9')
        ++leadingDigits;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        bool escape = false;
        switch (c) {
        case u'\\':
        case u'`':
        case u'*':
        case u'_':
        case u'[':
        case u']':
        case u'<':
        case u'>':
        case u'#':
        case u'!':
        case u'(':
        case u')':
        case u'&':
        case u'|':
        case u'~':
            escape = true;
            break;
        case u'-':
            // In a name every '-' is escaped; elsewhere only a leading '-' is, since that would
            // open a bullet list.
            escape = nameLike || i == 0;
            break;
        case u'+':
        case u'=':
            escape = i == 0;
            break;
        case u'.':
            // A '.' is escaped only directly after a leading digit run, so "12. x" becomes "12\.
            // x". A ")" in that place is already escaped above.
            escape = i == leadingDigits && i > 0;
            break;
        default:
            break;
        }
        if (escape)
            out += '\\';
        // A high surrogate followed by a low one becomes a single code point, for example D800
        // DC00 gives 0x10000. The loop then skips the low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            out += ' '; // a name is one line
        } else {
            // Lone surrogates and zero characters become U+FFFD, so the output stays valid UTF-8.
            appendUtf8(out, (c >= 0xD800 && c <= 0xDFFF) || c == 0 ? 0xFFFD : c);
        }
    }
    return out;
}

std::string markdownText(const NoteDocument &document, MarkdownExportSummary *summary)
{
    MarkdownExportSummary counted;
    std::string out;
    out += "# ";
    out += escapeMarkdown(document.root().name(), false);
    out += "\n\n";
    const bool rich = document.noteKind() == NoteKind::Rich;
    struct Frame {
        const TreeNode *node;
        size_t next;
    };
    std::vector<Frame> stack{{&document.root(), 0}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == top.node->childCount()) {
            stack.pop_back();
            continue;
        }
        const NoteItem *item = asItem(top.node->childAt(top.next++));
        // Non-item children are skipped together with everything below them.
        if (!item)
            continue;
        ++counted.items;
        const ItemAttributes &a = item->attributes();
        // Only the root frame on the stack gives indent 0. Under a top-level item the stack holds
        // two frames, so its children get 2 spaces.
        const size_t indent = 2 * (stack.size() - 1);
        out.append(indent, ' ');
        out += "- ";
        if (a.statusType == StatusCheckBox)
            out += a.percentComplete == 100 ? "[x] " : "[ ] ";
        out += escapeMarkdown(item->name(), true);
        if (a.statusType == StatusProgressBar)
            out += " (" + std::to_string(a.percentComplete) + "%)";
        if (a.dueDate.isSet()) {
            out += ' ';
            out += kDueMarker;
            out += ' ';
            appendPadded(out, a.dueDate.year, 4);
            out += '-';
            appendPadded(out, a.dueDate.month, 2);
            out += '-';
            appendPadded(out, a.dueDate.day, 2);
        }
        if (a.priority != kDefaultPriority)
            out += " !" + std::to_string(a.priority);
        if (!a.category.empty()) {
            // Spaces become '-' so the category stays one word: "home office" is written as
            // "#home-office".
            Text category = a.category;
            for (char16_t &c : category)
                if (c == u' ')
                    c = u'-';
            out += " #";
            out += escapeMarkdown(category, false);
        }
        out += '\n';
        if (item->noteLength() > 0) {
            const Text text = notePlainText(*item, document.noteKind());
            // blankPending starts true, so the note is set off from its item line by a blank line.
            // Runs of empty lines collapse into one blank line, and wroteAny adds a closing blank
            // line.
            bool wroteAny = false, blankPending = true;
            for (TextView line : noteLines(text)) {
                if (line.empty()) {
                    blankPending = true;
                    continue;
                }
                if (blankPending)
                    out += '\n';
                blankPending = false;
                wroteAny = true;
                // Two spaces deeper than the item's "- ", so the paragraph sits inside that list
                // item.
                out.append(indent + 2, ' ');
                out += escapeMarkdown(line, false);
                out += '\n';
            }
            if (wroteAny)
                out += '\n';
        }
        if (item->hasChildren())
            stack.push_back({item, 0});
    }
    if (rich) {
        // Only rich notes can hold objects. Notes with neither drawings nor voice clips are not
        // counted.
        for (const NoteObjectLoss &loss : NoteConversion::objectLosses(document.root())) {
            if (loss.drawings == 0 && loss.voiceClips == 0)
                continue;
            ++counted.notesWithObjects;
            counted.drawings += loss.drawings;
            counted.voiceClips += loss.voiceClips;
        }
    }
    if (summary)
        *summary = counted;
    return out;
}

bool writeMarkdownDocument(ExportSink &sink, const NoteDocument &document, MarkdownExportSummary &summary)
{
    // The summary is filled before the file is created, so it is valid even when create fails.
    const std::string text = markdownText(document, &summary);
    if (!sink.create())
        return false;
    // finish runs even after a failed write, so an incomplete file is dropped. The result is false
    // if either step failed.
    const bool written = sink.writeBytes(text);
    return sink.finish() && written;
}

} // namespace lumarind
