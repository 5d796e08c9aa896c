/*
 * Tests RichNoteConverter, which moves notes between the InkNoteStream form, RTF and plain text.
 * toRtf places drawings and voice clips as lrinkobject destinations, and fromRtf reads them back,
 * taking each anchor from where its destination stands in the plain text. A note with objects has
 * its RTF written anew, with groups the model does not read copied through; otherwise the given
 * RTF is kept, escaped to 7 bits. RtfReader judges each round trip by comparing the documents read
 * before and after.
 */
#include "core/richnote/inknotestream.h"
#include "core/richnote/noteplaintext.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/rtfreader.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Copies the characters byte for byte; no encoding is applied.
std::vector<uint8_t> bytesOf(std::string_view s)
{
    return {s.begin(), s.end()};
}

std::vector<uint8_t> streamOf(const InkNote &note)
{
    return bytesOf(InkNoteStream::write(note));
}

// Wraps RTF in a note with no drawings or clips, so the stream holds only text.
std::vector<uint8_t> streamOf(std::string rtf)
{
    InkNote note;
    note.rtf = std::move(rtf);
    return streamOf(note);
}

InkNote noteWithObjects()
{
    InkNote note;
    // Positions in the plain text: "Buy milk" takes 0 to 7, "\r\n" 8 and 9, "and eggs" 10 to 17,
    // so anchor 6 is the "l" of "milk" and 18 lies just past the end.
    note.rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs20 Buy {\\b milk}\\par and {\\i eggs}\\par}";
    // Plain text "Buy milk\r\nand eggs": a drawing inside "milk", one at the very end, a
    // voice clip at the start of the second paragraph.
    note.drawings.push_back({6, {{0x0000FF, 3, {{1, 1}, {20, 30}}}}, {}});
    note.drawings.push_back({18, {{0xFF00FF, 1, {{5, 5}}}}, {}});
    // The audio starts with a zero byte, so the explicit length 6 is needed to keep it all.
    note.voiceClips.push_back({10, 2300, "audio/ogg", std::string("\0\1OggS", 6), {}});
    return note;
}

// One drawing chunk in the hex form RTF carries it.
std::string drawingHex()
{
    // Lower-case hex, high nibble first, two digits per byte; the cast to unsigned char stops
    // bytes above 0x7F sign-extending before the shift.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (char b : InkNoteStream::drawingChunk({0, {{0x0000FF, 2, {{1, 2}}}}, {}})) {
        hex += digits[(static_cast<unsigned char>(b) >> 4) & 0xF];
        hex += digits[static_cast<unsigned char>(b) & 0xF];
    }
    return hex;
}

TEST(RichNoteConverterTest, StreamThroughRtfKeepsTextFormattingDrawingsAndVoice)
{
    InkNote original = noteWithObjects();
    auto rtf = RichNoteConverter::toRtf(streamOf(original));
    ASSERT_TRUE(rtf.ok());
    EXPECT_NE(rtf->find("{\\*\\lrinkobject "), std::string::npos);
    auto stream = RichNoteConverter::fromRtf(*rtf);
    ASSERT_TRUE(stream.ok());
    auto back = InkNoteStream::read(*stream);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->drawings, original.drawings);
    EXPECT_EQ(back->voiceClips, original.voiceClips);
    auto before = RtfReader::read(original.rtf);
    auto after = RtfReader::read(back->rtf);
    ASSERT_TRUE(before.ok() && after.ok());
    // Compared as read documents, since the RTF text itself may have been written anew.
    EXPECT_EQ(*after, *before);
    EXPECT_EQ(RichNoteConverter::toPlainText(*stream).value(), u"Buy milk\r\nand eggs");
}

// A note with a drawing has its RTF written anew: what the model does not read goes back as
// it came, so that the paragraphs the user did not touch keep all they had.
TEST(RichNoteConverterTest, RewrittenNoteKeepsStylesListsFieldsAndBookmarks)
{
    // The stylesheet and list tables are groups the model does not read, so they must come back
    // verbatim.
    const std::string stylesheet = "{\\stylesheet{\\fs24\\snext0 Normal;}{\\s1\\sb240\\keepn heading 1;}}";
    const std::string lists = "{\\*\\listtable{\\list\\listtemplateid5{\\listlevel\\levelnfc2"
                              "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid5}}"
                              "{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}";
    const std::string field = "{\\*\\fldinst { PAGE \\\\* roman }}";
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1251" + stylesheet + lists +
                            "\\pard\\s1\\sb240\\keepn{\\*\\bkmkstart top}Title{\\*\\bkmkend top}\\par"
                            "{\\listtext I.\\tab}\\pard\\ls1\\fi-360\\li720 item\\par"
                            "\\pard page {\\field" +
                            field + "{\\fldrslt iv}} {\\*\\lrinkobject " + drawingHex() + "}\\'e4\\'e0\\par}";
    // The lrinkobject destination makes this a note with a drawing, so its RTF is written anew.
    auto stream = RichNoteConverter::fromRtf(rtf);
    ASSERT_TRUE(stream.ok());
    auto back = InkNoteStream::read(*stream);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back->drawings.size(), 1u);
    EXPECT_TRUE(back->rtf.starts_with("{\\rtf1\\ansi\\ansicpg1251")) << back->rtf;
    for (const std::string &kept : {stylesheet, lists, "{\\field" + field})
        EXPECT_NE(back->rtf.find(kept), std::string::npos) << kept << "\n" << back->rtf;
    for (const char *written : {"{\\*\\bkmkstart top}", "{\\*\\bkmkend top}", "\\s1\\sb240\\keepn",
                                "\\li720\\fi-360\\ls1", "{\\pntext I.\\tab}", "\\u1076\\'e4"})
        EXPECT_NE(back->rtf.find(written), std::string::npos) << written << "\n" << back->rtf;
    auto before = RtfReader::read(rtf);
    auto after = RtfReader::read(back->rtf);
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_EQ(after->format(), before->format());
    // The list marker, the field result "iv" and both code page characters count in the plain
    // text, while the drawing adds no character.
    EXPECT_EQ(after->plainText(), u"Title\r\nI.\titem\r\npage iv да");
}

TEST(RichNoteConverterTest, NoteWithObjectsKeepsLayoutTablesLinksAndFootnotes)
{
    InkNote note;
    note.rtf = "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1 Mono;}}\\pard\\qc\\li200 Title{\\v hidden}\\par"
               "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell {\\super b}\\cell\\row"
               "\\pard x{\\footnote fn} {\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt y}}"
               "\\page\\pard\\f0 z\\par}";
    // Anchors count UTF-16 units of this text: "Title\r\n" takes 0 to 6, "a" 7, its tab 8, so "b"
    // is 9; then tab 10, "\r\n" 11 and 12, "x" 13, space 14 and "y" 15. Hidden text adds nothing,
    // and the footnote follows its paragraph.
    const std::u16string_view plain = u"Title\r\na\tb\t\r\nx y\r\nfn\r\nz";
    // A drawing at "b", a voice clip at "y": anchors count in the plain text.
    note.drawings.push_back({9, {{0x0000FF, 3, {{1, 1}}}}, {}});
    note.voiceClips.push_back({15, 100, "audio/ogg", "ogg", {}});
    auto rtf = RichNoteConverter::toRtf(streamOf(note));
    ASSERT_TRUE(rtf.ok());
    auto back = InkNoteStream::read(RichNoteConverter::fromRtf(*rtf).value());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->drawings, note.drawings);
    EXPECT_EQ(back->voiceClips, note.voiceClips);
    EXPECT_EQ(RtfReader::read(back->rtf).value(), RtfReader::read(note.rtf).value());
    EXPECT_EQ(RichNoteConverter::toPlainText(streamOf(*back)).value(), plain);
}

TEST(RichNoteConverterTest, ObjectsFollowTheirTextWhenTheRtfIsEditedElsewhere)
{
    auto rtf = RichNoteConverter::toRtf(streamOf(noteWithObjects()));
    ASSERT_TRUE(rtf.ok());
    // Another editor adds a word in front and keeps our destination where it stood.
    std::string edited = *rtf;
    size_t firstText = edited.find("Buy");
    ASSERT_NE(firstText, std::string::npos);
    // "Please " is seven characters, so every anchor moves by 7, because fromRtf counts each
    // anchor at its destination's new place.
    edited.insert(firstText, "Please ");
    auto stream = RichNoteConverter::fromRtf(edited);
    ASSERT_TRUE(stream.ok());
    auto back = InkNoteStream::read(*stream);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back->drawings.size(), 2u);
    EXPECT_EQ(back->drawings[0].anchor, 6u + 7u);
    EXPECT_EQ(back->drawings[1].anchor, 18u + 7u);
    ASSERT_EQ(back->voiceClips.size(), 1u);
    EXPECT_EQ(back->voiceClips[0].anchor, 10u + 7u);
    EXPECT_EQ(back->voiceClips[0].audio, noteWithObjects().voiceClips[0].audio);
    EXPECT_EQ(RichNoteConverter::toPlainText(*stream).value(), u"Please Buy milk\r\nand eggs");
}

TEST(RichNoteConverterTest, RtfRoundTripKeepsWhatANewerVersionAdded)
{
    InkNote withDrawing = noteWithObjects();
    withDrawing.drawings[0].laterFields = "more";
    InkNote textOnly;
    textOnly.rtf = "{\\rtf1 text}";
    // Both a rewritten note and one whose RTF is kept must carry minorVersion, otherChunks and
    // laterFields through RTF.
    for (InkNote note : {withDrawing, textOnly}) {
        note.minorVersion = 3;
        // Type, a little-endian length of 4 and the four payload bytes: 12 bytes in all.
        note.otherChunks = {std::string("ZZZZ\4\0\0\0data", 12)};
        auto rtf = RichNoteConverter::toRtf(streamOf(note));
        ASSERT_TRUE(rtf.ok());
        auto back = InkNoteStream::read(RichNoteConverter::fromRtf(*rtf).value());
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back->minorVersion, 3);
        EXPECT_EQ(back->otherChunks, note.otherChunks);
        EXPECT_EQ(back->drawings, note.drawings);
        EXPECT_EQ(RtfReader::read(back->rtf).value(), RtfReader::read(note.rtf).value());
    }
}

// Stored text must be 7-bit: a raw byte above 0x7F becomes a \'hh escape and a UTF-8 byte order
// mark is dropped, while bytes counted by \binN stay raw because they are data.
TEST(RichNoteConverterTest, StoredTextIsSevenBit)
{
    struct Case {
        std::string_view rtf;
        std::string_view stored;
    } cases[] = {
        {"{\\rtf1\\ansi caf\xE9 \\'e8}", "{\\rtf1\\ansi caf\\'e9 \\'e8}"},
        {"\xEF\xBB\xBF{\\rtf1 a\\\\\xE9}", "{\\rtf1 a\\\\\\'e9}"},
        {"{\\rtf1 {\\*\\blob\\bin2 \xE9\xE8}\xE9}", "{\\rtf1 {\\*\\blob\\bin2 \xE9\xE8}\\'e9}"},
    };
    // Reading both forms with RtfReader must give the same document, so the escaping changes only
    // spelling.
    for (const Case &c : cases) {
        auto note = InkNoteStream::read(RichNoteConverter::fromRtf(c.rtf).value());
        ASSERT_TRUE(note.ok());
        EXPECT_EQ(note->rtf, c.stored);
        EXPECT_EQ(RtfReader::read(note->rtf).value(), RtfReader::read(c.rtf).value());
    }
}

// Groups kept as they came stay 7-bit as well when the text is written anew.
TEST(RichNoteConverterTest, RewrittenTextIsSevenBit)
{
    const std::string rtf = "{\\rtf1\\ansi{\\stylesheet{\\s0 Norm\xE9;}}{\\*\\listtable{\\list{\\leveltext "
                            "\xB7;}\\listid1}}x{\\field{\\*\\fldinst DATE \\\\@ \"d\xE9\"}{\\fldrslt 1}}"
                            "{\\*\\lrinkobject " +
                            drawingHex() + "}}";
    auto note = InkNoteStream::read(RichNoteConverter::fromRtf(rtf).value());
    ASSERT_TRUE(note.ok());
    ASSERT_EQ(note->drawings.size(), 1u);
    // Every byte is checked, not just the groups searched for below, so text inside copied groups
    // such as the list table counts too.
    for (char c : note->rtf)
        ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << note->rtf;
    EXPECT_NE(note->rtf.find("{\\stylesheet{\\s0 Norm\\'e9;}}"), std::string::npos) << note->rtf;
    EXPECT_NE(note->rtf.find("{\\*\\fldinst DATE \\\\@ \"d\\'e9\"}"), std::string::npos) << note->rtf;
}

TEST(RichNoteConverterTest, RtfWithoutObjectsIsKeptAsWritten)
{
    std::string rtf = "{\\rtf1\\ansi\\qc\\sb120 Centred text that the model has no field for\\par}";
    auto stream = RichNoteConverter::fromRtf(rtf);
    ASSERT_TRUE(stream.ok());
    // Without objects, toRtf must give back exactly the RTF the stream was made from.
    EXPECT_EQ(RichNoteConverter::toRtf(*stream).value(), rtf);
}

TEST(RichNoteConverterTest, PlainTextOfNotes)
{
    // Empty bytes give empty text, not an error; formatting or a drawing alone also gives none;
    // the two one-line notes check that nothing carries from one call into the next; fromPlainText
    // turns a lone "\n" into "\r\n".
    struct Case {
        const char *name;
        std::vector<uint8_t> note;
        std::u16string_view text;
    } cases[] = {
        {"NoBytes", {}, u""},
        {"MinimalStream", streamOf(InkNote{}), u""},
        {"FormattingOnly",
         streamOf(std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20\\par}")), u""},
        {"DrawingOnly", streamOf(InkNote{{}, {{0, {}, {}}}, {}, 0, {}}), u""},
        {"First", streamOf(std::string("{\\rtf1 first note}")), u"first note"},
        {"SecondDoesNotMixWithFirst", streamOf(std::string("{\\rtf1 second}")), u"second"},
        {"FromPlainText", RichNoteConverter::fromPlainText(u"one\r\ntwo\nthree"), u"one\r\ntwo\r\nthree"},
    };
    for (const Case &c : cases) {
        auto text = RichNoteConverter::toPlainText(c.note);
        ASSERT_TRUE(text.ok()) << c.name;
        EXPECT_EQ(*text, c.text) << c.name;
    }
}

TEST(RichNoteConverterTest, FailuresAreReported)
{
    // The TEXT chunk declares far more bytes than follow, and no END comes.
    auto damaged = bytesOf("LRIK\1\0\0\0TEXT\xff\xff\xff\x7f");
    EXPECT_EQ(RichNoteConverter::toPlainText(damaged).error(), ConversionError::DamagedStream);
    EXPECT_EQ(RichNoteConverter::toRtf(damaged).error(), ConversionError::DamagedStream);
    // Bytes that are no stream at all also report DamagedStream, not a separate error.
    EXPECT_EQ(RichNoteConverter::toPlainText(bytesOf("plain words")).error(), ConversionError::DamagedStream);
    EXPECT_EQ(RichNoteConverter::fromRtf("not rtf").error(), ConversionError::NotRtf);
    // kMaxDepth + 1 braces on top of the \rtf1 group exceed the depth limit.
    EXPECT_EQ(RichNoteConverter::fromRtf("{\\rtf1 " + std::string(RtfReader::kMaxDepth + 1, '{')).error(),
              ConversionError::TooDeep);
    // A destination whose hex fails to read as an object makes the whole conversion fail with
    // DamagedObject.
    EXPECT_EQ(RichNoteConverter::fromRtf("{\\rtf1 a{\\*\\lrinkobject 44524157ff}b}").error(),
              ConversionError::DamagedObject);
    // A stream whose text is not RTF cannot give plain text either.
    EXPECT_EQ(RichNoteConverter::toPlainText(streamOf(std::string("garbage"))).error(),
              ConversionError::DamagedStream);
}

TEST(RichNoteConverterTest, NotePlainTextReadsRichNotes)
{
    NoteItem item;
    item.setNote(RichNoteConverter::fromPlainText(u"rich words"));
    EXPECT_EQ(notePlainText(item, NoteKind::Rich), u"rich words");
    item.setNote(bytesOf("damaged"));
    // notePlainText reports no error: a damaged rich note simply reads as empty text.
    EXPECT_EQ(notePlainText(item, NoteKind::Rich), u"");
    item.setPlainNoteText(u"plain words");
    EXPECT_EQ(notePlainText(item, NoteKind::Plain), u"plain words");
}

} // namespace
} // namespace lumarind
