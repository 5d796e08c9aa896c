/*
 * Tests SingleNoteFile, which turns one note into the bytes of a file in a chosen format and turns
 * such bytes back into the stored bytes of a plain or rich note. A parameterized suite crosses
 * both note kinds with all four formats for export and import. Further tests pin down the exact
 * text layouts, the dropping of zero characters, the refusal of damaged input, the mapping from
 * file name to format, and the handheld plain-text export and import with their error text.
 */
#include "core/richnote/noteconversion.h"
#include "core/richnote/noteplaintext.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/singlenotefile.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using std::string_literals::operator""s;
using std::string_view_literals::operator""sv;

// Builds a note item of the given kind holding text: a rich note is converted from the plain text,
// and a plain note is set directly.
std::unique_ptr<NoteItem> itemWith(NoteKind kind, TextView text)
{
    auto item = std::make_unique<NoteItem>();
    if (kind == NoteKind::Rich)
        item->setNote(RichNoteConverter::fromPlainText(text));
    else
        item->setPlainNoteText(text);
    return item;
}

struct RoundTripCase {
    NoteKind from;
    NoteFileFormat format;
    NoteKind to;
};

class SingleNoteRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Exports from one kind and imports as the same or the other kind, then reads the text back as the
// target kind. The \r\n checks line ends, and é is a non-ASCII character that code page 1252 can
// still hold.
TEST_P(SingleNoteRoundTripTest, TextSurvivesExportAndImport)
{
    const auto [from, format, to] = GetParam();
    const Text text = u"Café line\r\nsecond line";
    auto file = SingleNoteFile::exportNote(*itemWith(from, text), from, format);
    ASSERT_TRUE(file.ok());
    auto bytes = SingleNoteFile::importNote(*file, format, to);
    ASSERT_TRUE(bytes.ok());
    NoteItem target;
    // importNote yields note bytes rather than an item, so they are set on a fresh item before the
    // text is read.
    target.setNote(std::move(*bytes));
    EXPECT_EQ(notePlainText(target, to), text);
}

// 2 source kinds × 4 formats × 2 target kinds gives 16 cases.
std::vector<RoundTripCase> allCases()
{
    std::vector<RoundTripCase> cases;
    for (NoteKind from : {NoteKind::Plain, NoteKind::Rich})
        for (NoteFileFormat format : {NoteFileFormat::Rtf, NoteFileFormat::AnsiText,
                                      NoteFileFormat::UnicodeText, NoteFileFormat::InkStream})
            for (NoteKind to : {NoteKind::Plain, NoteKind::Rich})
                cases.push_back({from, format, to});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SingleNoteRoundTripTest, testing::ValuesIn(allCases()));

TEST(SingleNoteFileTest, TextFormatsHoldTheBareText)
{
    auto rich = itemWith(NoteKind::Rich, u"é");
    // Unicode text is streamed out without a byte-order mark; ANSI uses the code page (1252).
    EXPECT_EQ(SingleNoteFile::exportNote(*rich, NoteKind::Rich, NoteFileFormat::UnicodeText).value(),
              "\xE9\0"s);
    EXPECT_EQ(SingleNoteFile::exportNote(*rich, NoteKind::Rich, NoteFileFormat::AnsiText).value(), "\xE9");
    // A rich note exported as text loses its formatting; a plain note exported as RTF is RTF.
    NoteItem formatted;
    formatted.setNote(RichNoteConverter::fromRtf("{\\rtf1{\\b bold}}").value());
    EXPECT_EQ(SingleNoteFile::exportNote(formatted, NoteKind::Rich, NoteFileFormat::AnsiText).value(),
              "bold");
    auto rtf = SingleNoteFile::exportNote(*itemWith(NoteKind::Plain, u"plain"), NoteKind::Plain,
                                          NoteFileFormat::Rtf);
    EXPECT_EQ(RtfReader::plainText(rtf.value()).value(), u"plain");
    // A byte-order mark in front of Unicode text is not part of the note.
    auto imported =
        SingleNoteFile::importNote("\xFF\xFEh\0i\0"s, NoteFileFormat::UnicodeText, NoteKind::Plain);
    // The FF FE mark is skipped and the rest is read as UTF-16 little-endian, giving the same
    // bytes as a plain note holding "hi".
    EXPECT_EQ(imported.value(), NoteConversion::plainNoteBytes(u"hi"));
    // An empty note exports as an empty text and a minimal ink note stream.
    NoteItem empty;
    EXPECT_EQ(SingleNoteFile::exportNote(empty, NoteKind::Rich, NoteFileFormat::AnsiText).value(), "");
    EXPECT_EQ(SingleNoteFile::exportNote(empty, NoteKind::Rich, NoteFileFormat::InkStream).value().size(),
              16u);
}

// A zero character would end a plain note and hide the rest: imports and conversions drop it.
TEST(SingleNoteFileTest, ZeroCharactersAreDropped)
{
    struct Case {
        std::string bytes;
        NoteFileFormat format;
        NoteKind kind;
    } cases[] = {
        {"a\0b"s, NoteFileFormat::AnsiText, NoteKind::Plain},
        {"a\0b"s, NoteFileFormat::AnsiText, NoteKind::Rich},
        {"\xFF\xFE"
         "a\0\0\0b\0"s,
         NoteFileFormat::UnicodeText, NoteKind::Plain},
        {"\xFF\xFE"
         "a\0\0\0b\0"s,
         NoteFileFormat::UnicodeText, NoteKind::Rich},
        {"{\\rtf1 a\\u0?b}"s, NoteFileFormat::Rtf, NoteKind::Plain},
    };
    for (const Case &c : cases) {
        auto note = SingleNoteFile::importNote(c.bytes, c.format, c.kind);
        ASSERT_TRUE(note) << c.bytes;
        NoteItem item;
        item.setNote(note.value());
        const Text text = c.kind == NoteKind::Plain ? item.plainNoteText()
                                                    : RichNoteConverter::toPlainText(item.note()).value();
        EXPECT_EQ(text.substr(0, 2), u"ab") << c.bytes;
    }
    // The plain-note byte builder drops the zero character too.
    EXPECT_EQ(NoteConversion::plainNoteBytes(u"a\0b"sv), NoteConversion::plainNoteBytes(u"ab"));
}

TEST(SingleNoteFileTest, DamagedFilesAreRefused)
{
    // These eight bytes do not make an ink stream and are refused as damaged. Text that is not RTF
    // is refused whichever kind is the target.
    EXPECT_EQ(SingleNoteFile::importNote("LRIK\1\0\0\0", NoteFileFormat::InkStream, NoteKind::Rich).error(),
              ConversionError::DamagedStream);
    EXPECT_EQ(SingleNoteFile::importNote("plain words", NoteFileFormat::Rtf, NoteKind::Rich).error(),
              ConversionError::NotRtf);
    EXPECT_EQ(SingleNoteFile::importNote("plain words", NoteFileFormat::Rtf, NoteKind::Plain).error(),
              ConversionError::NotRtf);
    NoteItem damaged;
    // Note bytes that no converter can read cannot be exported as ink or as RTF.
    damaged.setNote(std::vector<uint8_t>{1, 2, 3});
    EXPECT_FALSE(SingleNoteFile::exportNote(damaged, NoteKind::Rich, NoteFileFormat::InkStream).ok());
    EXPECT_FALSE(SingleNoteFile::exportNote(damaged, NoteKind::Rich, NoteFileFormat::Rtf).ok());
}

TEST(SingleNoteFileTest, FormatFromFileName)
{
    // The extension is matched without regard to case. The flag chooses Unicode over ANSI only for
    // .txt, and a bare name "rtf" has no extension at all.
    EXPECT_EQ(SingleNoteFile::formatForPath("a/Note.RTF", false), NoteFileFormat::Rtf);
    EXPECT_EQ(SingleNoteFile::formatForPath("n.txt", false), NoteFileFormat::AnsiText);
    EXPECT_EQ(SingleNoteFile::formatForPath("n.txt", true), NoteFileFormat::UnicodeText);
    EXPECT_EQ(SingleNoteFile::formatForPath("n.psw", false), NoteFileFormat::InkStream);
    EXPECT_EQ(SingleNoteFile::formatForPath("n.pwi", false), NoteFileFormat::InkStream);
    EXPECT_EQ(SingleNoteFile::formatForPath("n.doc", false), std::nullopt);
    EXPECT_EQ(SingleNoteFile::formatForPath("rtf", false), std::nullopt);
}

TEST(SingleNoteFileTest, HandheldPlainExportEndsEveryLine)
{
    auto unicode = SingleNoteFile::handheldPlainExport(u"a\r\nb\r\nc", true);
    // Every line ends with \r\n, the last one included. The Unicode output starts with the FF FE
    // mark and takes two bytes per character.
    EXPECT_EQ(unicode.bytes, "\xFF\xFE"
                             "a\0\r\0\n\0b\0\r\0\n\0c\0\r\0\n\0"s);
    auto ansi = SingleNoteFile::handheldPlainExport(u"é\r\n\r\nΩ", false);
    // Ω has no byte in the ANSI code page, so it is written as "?" and its line is counted as
    // unconvertible, which makes one such line here.
    EXPECT_EQ(ansi.bytes, "\xE9\r\n\r\n?\r\n");
    EXPECT_EQ(ansi.unconvertibleLines, 1u);
}

TEST(SingleNoteFileTest, HandheldPlainImport)
{
    EXPECT_EQ(SingleNoteFile::handheldPlainImport("\xFF\xFEh\0i\0"s).value(), u"hi");
    EXPECT_EQ(SingleNoteFile::handheldPlainImport("caf\xE9").value(), u"café");
    // A file holding only the mark, or the mark plus one stray byte, has no text and is refused as
    // empty.
    for (std::string onlyMark : {"\xFF\xFE"s, "\xFF\xFE\0"s})
        EXPECT_EQ(SingleNoteFile::handheldPlainImport(onlyMark).error(), ConversionError::EmptyFile);
    EXPECT_EQ(SingleNoteFile::loadFailedMessage(),
              u"Unable to load file. Please try again with a smaller file.");
}

} // namespace
} // namespace lumarind
