/*
 * Turns a note tree into an XML document held as UTF-16 text and writes it through an ExportSink
 * in a chosen encoding. Small helpers append escaped text, tags, numbers and dates to one growing
 * Text buffer. appendItems walks the tree with an explicit stack: appendItemHead writes each item,
 * and the item's children are nested inside SUBITEMS. writeXmlDocument opens the converter before
 * it creates the sink, then writes the declaration and ROOT. The buffer goes out in chunks to a
 * lambda that cleans, encodes, writes and then empties it.
 */
#include "core/exchange/xmlexport.h"

#include "core/richnote/noteplaintext.h"

#include <array>
#include <functional>
#include <memory>
#include <unicode/ucnv.h>
#include <vector>

namespace lumarind {

namespace {

// One entry per XmlEncode value; its index in kEncodings is that value.
struct EncodingEntry {
    std::string_view name;     // shown and declared
    const char *converterName; // ICU converter for the bytes; nullptr = UTF-16LE
};

// The order must match the XmlEncoding enum (0-5). "(Default)" and UTF-8 share the UTF-8
// converter, and UTF-16 has no converter because it is written by hand.
constexpr std::array<EncodingEntry, 6> kEncodings = {{
    {"(Default)", "UTF-8"},
    {"UTF-8", "UTF-8"},
    {"UTF-16", nullptr},
    {"ISO-8859-1", "ISO-8859-1"},
    {"Big-5", "Big5"},
    {"Shift-JIS", "Shift_JIS"},
}};

// The builder hands its text on in pieces of about this many code units, always between
// two items, so a piece never ends inside a surrogate pair.
constexpr size_t kChunkUnits = 512 * 1024;

void appendAscii(Text &out, std::string_view ascii)
{
    out.append(ascii.begin(), ascii.end());
}

// Digits are collected least significant first, then zero-padded and written in reverse. For
// example, 7 with width 2 gives "07", while 2024 with width 2 is written in full as "2024". Ten
// slots hold any uint32_t.
void appendPadded(Text &out, uint32_t value, size_t width)
{
    char16_t digits[10];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0 && n < 10);
    for (size_t i = n; i < width; ++i)
        out.push_back(u'0');
    while (n > 0)
        out.push_back(digits[--n]);
}

void appendDecimal(Text &out, uint32_t value)
{
    appendPadded(out, value, 1);
}

// Only the five markup characters are replaced. Control characters and lone surrogates pass
// through here and are cleaned later, and only on the writeXmlDocument path.
void appendEscaped(Text &out, TextView text)
{
    for (char16_t c : text) {
        switch (c) {
        case u'&':
            appendAscii(out, "&amp;");
            break;
        case u'<':
            appendAscii(out, "&lt;");
            break;
        case u'>':
            appendAscii(out, "&gt;");
            break;
        case u'"':
            appendAscii(out, "&quot;");
            break;
        case u'\'':
            appendAscii(out, "&apos;");
            break;
        default:
            out.push_back(c);
        }
    }
}

void appendAttribute(Text &out, std::string_view name, uint32_t value)
{
    out.push_back(u' ');
    appendAscii(out, name);
    appendAscii(out, "=\"");
    appendDecimal(out, value);
    out.push_back(u'"');
}

void appendStartTag(Text &out, std::string_view name)
{
    out.push_back(u'<');
    appendAscii(out, name);
    appendAscii(out, ">\r\n");
}

void appendEndTag(Text &out, std::string_view name)
{
    appendAscii(out, "</");
    appendAscii(out, name);
    appendAscii(out, ">\r\n");
}

void appendEmptyElement(Text &out, std::string_view name)
{
    out.push_back(u'<');
    appendAscii(out, name);
    appendAscii(out, " />\r\n");
}

void appendElement(Text &out, std::string_view name, TextView value)
{
    out.push_back(u'<');
    appendAscii(out, name);
    out.push_back(u'>');
    appendEscaped(out, value);
    appendEndTag(out, name);
}

void appendNumberElement(Text &out, std::string_view name, uint32_t value)
{
    out.push_back(u'<');
    appendAscii(out, name);
    out.push_back(u'>');
    appendDecimal(out, value);
    appendEndTag(out, name);
}

// "yyyy-MM-dd", or with withTime "yyyy-MM-dd'T'HH:mm:ss"; an unset date gives an empty element.
void appendDateElement(Text &out, std::string_view name, const CalendarTime &time, bool withTime)
{
    if (!time.isSet()) {
        appendEmptyElement(out, name);
        return;
    }
    out.push_back(u'<');
    appendAscii(out, name);
    out.push_back(u'>');
    appendPadded(out, time.year, 4);
    out.push_back(u'-');
    appendPadded(out, time.month, 2);
    out.push_back(u'-');
    appendPadded(out, time.day, 2);
    if (withTime) {
        out.push_back(u'T');
        appendPadded(out, time.hour, 2);
        out.push_back(u':');
        appendPadded(out, time.minute, 2);
        out.push_back(u':');
        appendPadded(out, time.second, 2);
    }
    appendEndTag(out, name);
}

// The note is not escaped; a "]]>" in it closes the section after "]]" and opens a new one
// before ">", which keeps the text and the document intact.
void appendCdata(Text &out, TextView text)
{
    appendAscii(out, "<![CDATA[\r\n");
    // For "a]]>b", the marker is at 1, so "a]]" and "]]><![CDATA[" are appended and the scan
    // resumes at 3 with ">b". The result is "a]]]]><![CDATA[>b".
    for (size_t at = 0;;) {
        size_t marker = text.find(u"]]>", at);
        if (marker == TextView::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, marker + 2 - at));
        appendAscii(out, "]]><![CDATA[");
        at = marker + 2;
    }
    appendAscii(out, "\r\n]]>\r\n");
}

void appendItemHead(Text &out, const NoteItem &item, NoteKind noteKind)
{
    const ItemAttributes &a = item.attributes();
    appendAscii(out, "<ITEM");
    // Bit 1 means expanded and bit 2 means ascending, so an expanded ascending item gets 3.
    appendAttribute(out, "StdFlags", (item.isExpanded() ? 1u : 0u) | (item.ascending() ? 2u : 0u));
    appendAttribute(out, "Flags", (a.showIcon ? 1u : 0u) | (a.autoUpdate ? 2u : 0u) | (a.italic ? 4u : 0u));
    appendAttribute(out, "Image", item.icon());
    appendAttribute(out, "Sort", item.childOrderKey());
    appendAscii(out, ">\r\n");

    appendElement(out, "NAME", item.name());
    // The Type attribute appears only when there is duration text to go with it.
    if (a.durationText.empty()) {
        appendEmptyElement(out, "TASKTIME");
    } else {
        appendAscii(out, "<TASKTIME");
        appendAttribute(out, "Type", a.durationUnit);
        appendAscii(out, ">\r\n");
        appendEscaped(out, a.durationText);
        appendEndTag(out, "TASKTIME");
    }
    appendNumberElement(out, "COLOUR", a.colour);
    appendDateElement(out, "DUEDATE", a.dueDate, false);
    appendNumberElement(out, "PROGRESS", a.percentComplete);
    appendNumberElement(out, "STATUSTYPE", a.statusType);
    appendNumberElement(out, "PRIORITY", a.priority);
    if (a.category.empty())
        appendEmptyElement(out, "CATEGORY");
    else
        appendElement(out, "CATEGORY", a.category);
    appendDateElement(out, "CREATED", a.created, true);
    // An item with a zero note length gets an empty NOTE element. Otherwise its note is converted
    // to plain text according to noteKind.
    if (item.noteLength() > 0) {
        appendStartTag(out, "NOTE");
        appendCdata(out, notePlainText(item, noteKind));
        appendEndTag(out, "NOTE");
    } else {
        appendEmptyElement(out, "NOTE");
    }
}

// Appends the items under parent without recursion (trees can be very deep). chunk, when
// set, receives the text built so far whenever it grows large, between two items.
void appendItems(Text &out, const TreeNode &parent, NoteKind noteKind,
                 const std::function<bool(Text &)> &chunk, bool &ok)
{
    struct Frame {
        const TreeNode *node;
        size_t next;
    };
    // Each frame holds a node and the index of its next child to write. The bottom frame is parent
    // itself.
    std::vector<Frame> stack{{&parent, 0}};
    while (!stack.empty() && ok) {
        Frame &top = stack.back();
        // When a node's children are done, its SUBITEMS and ITEM are closed. The bottom frame is
        // the exception, because parent's own tags are not written here.
        if (top.next == top.node->childCount()) {
            stack.pop_back();
            if (!stack.empty()) {
                appendEndTag(out, "SUBITEMS");
                appendEndTag(out, "ITEM");
            }
            continue;
        }
        const TreeNode *child = top.node->childAt(top.next++);
        // A child for which asItem gives null writes nothing, and its subtree is not visited.
        if (const NoteItem *item = asItem(child)) {
            appendItemHead(out, *item, noteKind);
            if (item->hasChildren()) {
                appendStartTag(out, "SUBITEMS");
                stack.push_back({item, 0});
            } else {
                appendEndTag(out, "ITEM");
            }
        }
        // The size check runs after each child, so a chunk always ends between two elements. A
        // failed chunk clears ok and stops the walk with tags left open.
        if (chunk && out.size() >= kChunkUnits)
            ok = chunk(out);
    }
}

// XML 1.0 allows TAB, LF, CR, U+0020-U+D7FF, U+E000-U+FFFD and whole surrogate pairs.
void replaceCharactersXmlForbids(Text &text)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        // A high surrogate followed by a low one is kept, and both units are skipped. A low
        // surrogate alone, or a high one without its partner, falls through to the replacement.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        text[i] = 0xFFFD;
    }
}

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Gives null when ICU cannot open the converter or refuses the substitute string.
ConverterPtr openConverter(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return nullptr;
    // "?" rather than a converter's own substitute: ISO-8859-1's is the control character
    // U+001A, which no XML document may contain.
    ucnv_setSubstString(converter.get(), u"?", 1, &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

bool encodeInto(UConverter *converter, const Text &text, std::string &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    // The buffer is sized for the worst case so that a single ucnv_fromUChars call suffices. It is
    // then shrunk to the count actually written. The same bytes string is reused for every chunk.
    bytes.resize(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(converter)));
    int32_t n = ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), text.data(),
                                static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return false;
    bytes.resize(static_cast<size_t>(n));
    return true;
}

} // namespace

std::string_view xmlEncodingName(uint32_t xmlEncode)
{
    // Values past the table give the first entry's name.
    return xmlEncode < kEncodings.size() ? kEncodings[xmlEncode].name : kEncodings[0].name;
}

Text xmlEscape(TextView text)
{
    Text out;
    // The output is never shorter than the input, since every code unit yields at least one.
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

void writeXmlItems(Text &out, const TreeNode &parent, NoteKind noteKind)
{
    bool ok = true;
    // With no chunk callback, the whole result stays in out and ok stays true.
    appendItems(out, parent, noteKind, {}, ok);
}

bool writeXmlDocument(ExportSink &sink, const ListTitle &root, NoteKind noteKind, uint32_t xmlEncode)
{
    // Out-of-range settings are written as the default, UTF-8 with no encoding declared.
    if (xmlEncode >= kEncodings.size())
        xmlEncode = XmlDefault;
    const EncodingEntry &encoding = kEncodings[xmlEncode];
    ConverterPtr converter;
    // The converter is opened first, so a converter ICU cannot open makes the export fail before
    // any file is created.
    if (encoding.converterName) {
        converter = openConverter(encoding.converterName);
        if (!converter)
            return false;
    }
    if (!sink.create())
        return false;
    // UTF-16 output starts with the little-endian byte order mark FF FE. A failed write still
    // calls finish on the sink.
    if (!encoding.converterName && !sink.writeBytes("\xFF\xFE")) {
        sink.finish();
        return false;
    }

    std::string bytes;
    // Each piece is cleaned and encoded on its own; pieces end between items, so no
    // character is split.
    auto emit = [&](Text &text) {
        replaceCharactersXmlForbids(text);
        bool written;
        if (converter) {
            written = encodeInto(converter.get(), text, bytes) && sink.writeBytes(bytes);
        } else {
            // Each code unit is written low byte first, so U+00E9 becomes E9 00.
            bytes.clear();
            for (char16_t c : text) {
                bytes.push_back(static_cast<char>(c & 0xFF));
                bytes.push_back(static_cast<char>(c >> 8));
            }
            written = sink.writeBytes(bytes);
        }
        // The buffer is emptied after every chunk, so the next chunk starts from zero length and
        // the reserve is reused.
        text.clear();
        return written;
    };

    Text out;
    // A chunk is flushed only after it passes kChunkUnits, so the slack absorbs the item that
    // crossed the limit.
    out.reserve(kChunkUnits + 4096);
    appendAscii(out, "<?xml version=\"1.0\" ");
    // The default writes no encoding attribute, which XML readers take as UTF-8.
    if (xmlEncode != XmlDefault) {
        appendAscii(out, "encoding=\"");
        appendAscii(out, encoding.name);
        appendAscii(out, "\" ");
    }
    appendAscii(out, "?>\r\n<ROOT");
    // The list title always counts as expanded.
    appendAttribute(out, "Flags", 1u | (root.ascending() ? 2u : 0u));
    appendAttribute(out, "Image", root.icon());
    appendAttribute(out, "Sort", root.childOrderKey());
    appendAscii(out, " Name=\"");
    appendEscaped(out, root.name());
    appendAscii(out, "\">\r\n");
    bool ok = true;
    appendItems(out, root, noteKind, emit, ok);
    // ROOT is closed and the remainder flushed only when every chunk was written.
    if (ok) {
        appendEndTag(out, "ROOT");
        ok = emit(out);
    }
    // finish is called in every case. The result is false if either the walk's writes or finish
    // failed.
    return sink.finish() && ok;
}

} // namespace lumarind
