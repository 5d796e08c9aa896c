/*
 * Converts one note between its stored bytes and the bytes of a single file: RTF, ANSI text,
 * UTF-16LE text or the ink note stream itself, for documents whose notes are rich (ink streams) or
 * plain (text). Export and import both switch on the format and then on the note kind. Rich notes
 * go through RichNoteConverter, RTF for plain notes goes through RtfWriter and RtfReader, and text
 * is encoded with the ANSI code page or written as little-endian UTF-16. The handheld functions do
 * the same for plain text alone, line by line.
 */
#include "core/richnote/singlenotefile.h"

#include "core/platform/codepage.h"
#include "core/richnote/noteconversion.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"

#include <algorithm>

namespace lumarind {

namespace {

// Little-endian: the low byte of each UTF-16 unit comes first, so u'A' becomes 41 00 and the
// result is always twice the length.
std::string utf16Bytes(TextView text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

Text fromUtf16Bytes(std::string_view bytes)
{
    // Two bytes make one unit, so an odd last byte is ignored; five bytes give two characters.
    Text text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                        (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return text;
}

// Only the characters of s are folded (A to Z, by adding 32), so the suffix must already be in
// lower case, as every caller passes it.
bool endsWithIgnoringCase(std::string_view s, std::string_view suffix)
{
    if (s.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - suffix.size(),
                      [](char lower, char c) { return (c >= 'A' && c <= 'Z' ? c + 32 : c) == lower; });
}

} // namespace

std::optional<NoteFileFormat> SingleNoteFile::formatForPath(std::string_view path, bool unicode)
{
    if (endsWithIgnoringCase(path, ".rtf"))
        return NoteFileFormat::Rtf;
    if (endsWithIgnoringCase(path, ".txt"))
        return unicode ? NoteFileFormat::UnicodeText : NoteFileFormat::AnsiText;
    if (endsWithIgnoringCase(path, ".psw") || endsWithIgnoringCase(path, ".pwi"))
        return NoteFileFormat::InkStream;
    return std::nullopt;
}

Result<std::string, ConversionError> SingleNoteFile::exportNote(const NoteItem &item, NoteKind kind,
                                                                NoteFileFormat format)
{
    using R = Result<std::string, ConversionError>;
    const std::vector<uint8_t> &note = item.note();
    switch (format) {
    case NoteFileFormat::Rtf:
        // A rich note is already an ink stream, so it converts directly; a plain note is first
        // wrapped as unformatted rich text.
        if (kind == NoteKind::Rich)
            return RichNoteConverter::toRtf(note);
        return RtfWriter::write(RichText::fromPlainText(item.plainNoteText()));
    case NoteFileFormat::InkStream:
        if (kind == NoteKind::Rich) {
            // An empty rich note still exports as a valid stream, the one made from empty text.
            if (note.empty()) {
                auto minimal = RichNoteConverter::fromPlainText({});
                return std::string(minimal.begin(), minimal.end());
            }
            // The stream is parsed to text only to prove it is readable; the stored bytes are then
            // written unchanged.
            if (!RichNoteConverter::toPlainText(note))
                return R::failure(ConversionError::DamagedStream);
            return std::string(note.begin(), note.end());
        } else {
            auto bytes = RichNoteConverter::fromPlainText(item.plainNoteText());
            return std::string(bytes.begin(), bytes.end());
        }
    case NoteFileFormat::AnsiText:
    case NoteFileFormat::UnicodeText: {
        Text text;
        if (kind == NoteKind::Rich) {
            auto plain = RichNoteConverter::toPlainText(note);
            if (!plain)
                return R::failure(plain.error());
            text = std::move(*plain);
        } else {
            text = item.plainNoteText();
        }
        // Neither branch adds a byte-order mark; AnsiText characters outside the code page get
        // whatever substitutes encode produces.
        return format == NoteFileFormat::AnsiText ? CodePage::ansi().encode(text) : utf16Bytes(text);
    }
    }
    // Reached only for a value outside the enum, since every case above returns.
    return R::failure(ConversionError::DamagedStream);
}

Result<std::vector<uint8_t>, ConversionError> SingleNoteFile::importNote(std::string_view bytes,
                                                                         NoteFileFormat format, NoteKind kind)
{
    using R = Result<std::vector<uint8_t>, ConversionError>;
    Text text;
    switch (format) {
    case NoteFileFormat::Rtf:
        if (kind == NoteKind::Rich)
            return RichNoteConverter::fromRtf(bytes);
        // A plain document keeps only the RTF's text; a reader error is mapped to the converter's
        // error type.
        if (auto rtfText = RtfReader::plainText(bytes))
            return NoteConversion::plainNoteBytes(*rtfText);
        else
            return R::failure(RichNoteConverter::errorOf(rtfText.error()));
    case NoteFileFormat::InkStream: {
        // Checked before it is stored: a damaged stream never enters a note.
        auto plain =
            RichNoteConverter::toPlainText({reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()});
        if (!plain)
            return R::failure(plain.error());
        // A rich document stores the file's bytes as they are, and a plain one stores the text
        // read from them.
        if (kind == NoteKind::Rich)
            return std::vector<uint8_t>(bytes.begin(), bytes.end());
        return NoteConversion::plainNoteBytes(*plain);
    }
    case NoteFileFormat::AnsiText:
        text = CodePage::ansi().decode(bytes);
        break;
    case NoteFileFormat::UnicodeText:
        // The mark FF FE is optional; without it the whole input is taken as UTF-16LE.
        if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
            bytes.remove_prefix(2);
        text = fromUtf16Bytes(bytes);
        break;
    }
    std::erase(text, u'\0'); // stored text is shown text: a zero would end a plain note
    if (kind == NoteKind::Rich)
        return text.empty() ? std::vector<uint8_t>() : RichNoteConverter::fromPlainText(text);
    return NoteConversion::plainNoteBytes(text);
}

SingleNoteFile::PlainExport SingleNoteFile::handheldPlainExport(TextView text, bool unicode)
{
    PlainExport out;
    if (unicode)
        out.bytes = "\xFF\xFE";
    const CodePage &ansi = CodePage::ansi();
    size_t start = 0;
    // Every piece between CR LF pairs, including the last, gets its own CR LF: "a\r\nb" becomes
    // "a\r\nb\r\n", "a\r\n" becomes "a\r\n\r\n" and empty text becomes one CR LF.
    while (true) {
        size_t end = text.find(u"\r\n", start);
        TextView line = text.substr(start, end == TextView::npos ? TextView::npos : end - start);
        if (unicode) {
            out.bytes += utf16Bytes(line);
            out.bytes.append("\r\0\n\0", 4);
        } else {
            std::string encoded = ansi.encode(line);
            // A round trip that differs shows some character had no byte in the code page.
            if (ansi.decode(encoded) != line)
                ++out.unconvertibleLines;
            out.bytes += encoded;
            out.bytes += "\r\n";
        }
        if (end == TextView::npos)
            break;
        start = end + 2;
    }
    return out;
}

Result<Text, ConversionError> SingleNoteFile::handheldPlainImport(std::string_view bytes)
{
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        bytes.remove_prefix(2);
        // With the mark, fewer than two bytes left means no character at all; without it, even an
        // empty input decodes to empty text.
        if (bytes.size() < 2)
            return Result<Text, ConversionError>::failure(ConversionError::EmptyFile);
        return fromUtf16Bytes(bytes);
    }
    return CodePage::ansi().decode(bytes);
}

} // namespace lumarind
