/*
 * Tests RtfReader, which parses RTF into a RichText of paragraphs and formatted runs, gives its
 * plain text and reads picture groups. Sample files written by other programs come from the
 * LUMARIND_RICHNOTE_DATA directory, and the parameterised cases each pin down one rule, from
 * Unicode skipping and code pages to malformed or truncated input. Plain text joins paragraphs
 * with "\r\n", ends table cells with a tab and adds no break after the last paragraph.
 */
#include "core/richnote/rtfreader.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Reads the named sample from the LUMARIND_RICHNOTE_DATA directory.
std::string sample(const char *name)
{
    return test::readFileBytes(std::string(LUMARIND_RICHNOTE_DATA) + "/" + name);
}

// Returns the first run, in paragraph order, whose text equals text exactly, or nullptr; a word
// sharing a run with other text is not found.
const TextRun *findRun(const RichText &doc, TextView text)
{
    for (const Paragraph &p : doc.paragraphs())
        for (const TextRun &run : p.runs)
            if (run.text == text)
                return &run;
    return nullptr;
}

TEST(RtfReaderTest, ReadsDocumentWrittenByPandoc)
{
    auto doc = RtfReader::read(sample("pandoc-garden.rtf"));
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc->plainText(),
              u"Garden plan\r\n"
              u"Sow beans in April, prune all the roses; café, naïve, Ωmega, 日本語 and 😀.\r\n"
              u"•\twater daily\r\n•\tweed on Sundays\r\n1.\tdig\r\n2.\tplant\r\n"
              u"See the almanac for dates.");
    const TextRun *title = findRun(*doc, u"Garden plan");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->format.bold);
    // 36 half-points is 18 points.
    EXPECT_EQ(title->format.halfPoints, 36);
    EXPECT_EQ(title->format.font, u"Helvetica");
    ASSERT_NE(findRun(*doc, u"beans"), nullptr);
    EXPECT_TRUE(findRun(*doc, u"beans")->format.bold);
    EXPECT_FALSE(findRun(*doc, u"beans")->format.italic);
    EXPECT_TRUE(findRun(*doc, u"April")->format.italic);
    EXPECT_TRUE(findRun(*doc, u"all")->format.strikeout);
    EXPECT_TRUE(findRun(*doc, u"the almanac")->format.underline);
}

TEST(RtfReaderTest, ReadsTablesWrittenByPandoc)
{
    auto text = RtfReader::plainText(sample("pandoc-table.rtf"));
    ASSERT_TRUE(text.ok());
    // Each cell ends with a tab and each row with "\r\n", so a two-cell row reads
    // "Plant\tMonth\t\r\n".
    EXPECT_EQ(*text, u"Plant\tMonth\t\r\nBean\tMay\t\r\n\r\nNote with code and\r\nhard break.");
}

TEST(RtfReaderTest, ReadsWordProcessorFeatures)
{
    auto doc = RtfReader::read(sample("wordlike.rtf"));
    ASSERT_TRUE(doc.ok());
    // Code page 1251 bytes, Shift_JIS bytes of a charset-128 font (with a trail byte that
    // looks like "{"), symbol-font bullets in \listtext, \uN with \uc2 and \uc1 skipping,
    // unknown destinations and words skipped, a field's result.
    EXPECT_EQ(doc->plainText(), u"Привет, мир!\r\n日本\r\n•\tfirst item\r\n•\tsecond marked and green\r\n"
                                u"€ euro– dash\r\nkept\r\n\r\nlink");
    // Eight paragraphs: index 2 keeps its bullet apart in listText as well as in the plain text,
    // and index 6, empty in the plain text, is one picture run whose object is the group's raw
    // RTF.
    const auto &paragraphs = doc->paragraphs();
    ASSERT_EQ(paragraphs.size(), 8u);
    EXPECT_EQ(paragraphs[2].listText, u"•");
    EXPECT_EQ(paragraphs[2].runs.at(0).format.font, u"Arial");
    EXPECT_EQ(paragraphs[0].runs.at(0).format.font, u"Times New Roman Cyr");
    EXPECT_EQ(paragraphs[0].runs.at(0).format.halfPoints, 24);
    EXPECT_TRUE(findRun(*doc, u"мир")->format.bold);
    EXPECT_EQ(findRun(*doc, u"marked")->format.background, RgbColour(0xFFFF00));
    EXPECT_EQ(findRun(*doc, u"green")->format.background, RgbColour(0x008000));
    ASSERT_EQ(paragraphs[6].runs.size(), 1u);
    EXPECT_EQ(paragraphs[6].runs[0].kind, TextRun::Kind::Picture);
    EXPECT_EQ(paragraphs[6].runs[0].object, "{\\pict\\pngblip\\picw10\\pich10 89504e47}");
}

struct TextCase {
    const char *name;
    std::string_view rtf;
    std::u16string_view text;
};

class RtfTextTest : public testing::TestWithParam<TextCase> {};

// plainText must succeed for every case, so cases with broken input check that the reader recovers
// rather than fails.
TEST_P(RtfTextTest, GivesPlainText)
{
    auto text = RtfReader::plainText(GetParam().rtf);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, GetParam().text);
}

const TextCase kTextCases[] = {
    {"FormattingOnly", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 }", u""},
    {"EmptyParagraph", "{\\rtf1\\ansi\\pard\\plain\\fs20\\par}", u""},
    {"TrailingParagraphMark", "{\\rtf1 one\\par two\\par}", u"one\r\ntwo"},
    {"EmptyLastParagraph", "{\\rtf1 one\\par\\par}", u"one\r\n"},
    {"LineAndTab", "{\\rtf1 a\\line b\\tab c}", u"a\r\nb\tc"},
    {"EscapedSymbols", "{\\rtf1 \\{x\\}\\\\ \\~y\\_z}", u"{x}\\ \u00A0y\u2011z"},
    {"LiteralNewlinesIgnored", "{\\rtf1 a\r\nb\nc}", u"abc"},
    {"EscapedNewlineIsParagraph", "{\\rtf1 a\\\nb}", u"a\r\nb"},
    {"NegativeUnicode", "{\\rtf1 \\u-4064?}", u"\uF020"},
    {"SurrogatePair", "{\\rtf1 \\u55357?\\u56832?}", u"😀"},
    {"UcZeroNoFallback", "{\\rtf1\\uc0\\u233 x}", u"éx"},
    {"SkipCountsHexByte", "{\\rtf1\\uc1\\u233\\'e9x}", u"éx"},
    {"SkipStopsAtGroupEnd", "{\\rtf1{\\uc3\\u233 a}b}", u"éb"},
    {"UcIsScoped", "{\\rtf1{\\uc2 x}\\u233 ab}", u"xéb"},
    {"AnsiCodePage1250", "{\\rtf1\\ansi\\ansicpg1250 \\'9a}", u"š"},
    {"UnknownCodePageFallsBackTo1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9\\'e8}", u"éè"},
    {"MacCodePage", "{\\rtf1\\mac \\'8e}", u"é"},
    {"DefaultCharsetUsesDocumentPage", "{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset1 X;}}\\f0 \\'e1}",
     u"α"},
    {"IgnorableDestinationSkipped", "{\\rtf1 a{\\*\\foo {b} c}d}", u"ad"},
    {"KnownWordAsIgnorableDestinationSkipped", "{\\rtf1 a{\\*\\b x}d}", u"ad"},
    {"UnknownWordSkipped", "{\\rtf1 \\frobnicate12 a\\zz-3 b}", u"ab"},
    {"BinaryDataSkipped", "{\\rtf1 a{\\*\\blob\\bin3 }{\\}b}", u"ab"},
    {"UnicodePairUsesUnicodeForm", "{\\rtf1 {\\upr{x}{\\*\\ud{\\u233 ?}}}}", u"é"},
    {"FieldInstructionSkipped", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt y}}}", u"y"},
    {"WordTableRow", "{\\rtf1 a\\cell b\\cell\\row c}", u"a\tb\t\r\nc"},
    {"StrayControlCharactersDropped", "{\\rtf1 a\x01\x02 b}", u"a b"},
    {"Unterminated", "{\\rtf1 abc", u"abc"},
    {"TextAfterDocumentIgnored", "{\\rtf1 a}}} b", u"a"},
    {"MalformedHexDropped", "{\\rtf1 \\'zq x}", u"zq x"},
    {"HugeBinaryCountClamped", "{\\rtf1 a\\bin99999999999 xyz}", u"a"},
    {"TruncatedControlWord", "{\\rtf1 a\\", u"a"},
    {"TruncatedHex", "{\\rtf1 a\\'4", u"a4"},
    {"FootnoteAfterItsParagraph",
     "{\\rtf1 Text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} The note.\\par Its end.} "
     "more.\\par next}",
     u"Text more.\r\nThe note.\r\nIts end.\r\nnext"},
    {"HiddenTextLeftOut", "{\\rtf1 shown{\\v secret} too\\v0  again}", u"shown too again"},
    {"SymbolFontsAsWhatTheyShow",
     "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1\\fcharset2 Wingdings;}{\\f2 symbol;}}"
     "{\\f0 a\\'b3B\\'e6}{\\f1 J\\'fc\\'80}{\\f2 p}}",
     u"α≥Β\uF0E6☺✔\uF080π"},
    {"SymbolFontListMarker", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Wingdings;}}{\\pntext\\f1 \\'a7\\tab}item}",
     u"▪\titem"},
    {"Utf8ByteOrderMark", "\xEF\xBB\xBF{\\rtf1 a}", u"a"},
    {"ZeroCharactersDropped", "{\\rtf1\\ansi before\\u0 ?after\\par second\\'00\\par}",
     u"beforeafter\r\nsecond"},
    {"FontTableWithoutBraces",
     "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss\\fcharset204 Helvetica;\\f1\\fnil\\fcharset134 "
     "STSongti-SC-Regular;}"
     "\\f1 \\'c4\\'e3\\'ba\\'c3\\f0 \\'e9}",
     u"你好й"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfTextTest, testing::ValuesIn(kTextCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(RtfReaderTest, RefusesWhatIsNotRtf)
{
    // Empty input, text with no brace, a misspelt \rtf and a missing opening brace all give
    // NotRtf.
    for (std::string_view input : {"", "hello", "{\\rtx1 a}", "\\rtf1", "{rtf1}"}) {
        auto doc = RtfReader::read(input);
        ASSERT_FALSE(doc.ok()) << input;
        EXPECT_EQ(doc.error(), RtfError::NotRtf);
    }
    // Spaces and line breaks before the opening brace are allowed.
    EXPECT_TRUE(RtfReader::read("  \r\n{\\rtf1 a}").ok());
}

TEST(RtfReaderTest, LimitsGroupDepth)
{
    // With the outer group that makes kMaxDepth open groups, still within the limit; that none of
    // them closes is accepted.
    std::string fine = "{\\rtf1 " + std::string(RtfReader::kMaxDepth - 1, '{') + "x";
    auto text = RtfReader::plainText(fine);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, u"x");
    std::string deep = "{\\rtf1 " + std::string(100000, '{') + "x";
    auto refused = RtfReader::read(deep);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), RtfError::TooDeep);
}

TEST(RtfReaderTest, FormattingFollowsGroupsAndResets)
{
    auto doc =
        RtfReader::read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red1\\green2\\blue3;}"
                        "\\deff0 a{\\b\\i\\ul\\strike\\f1\\fs30\\cf1\\cb1 b}c\\b d\\b0 e\\ul f\\ulnone g"
                        "\\uldb h\\plain i}");
    ASSERT_TRUE(doc.ok());
    // Each letter must form a run of its own for this lookup to find it.
    auto format = [&](TextView t) { return findRun(*doc, t)->format; };
    CharFormat plainArial;
    plainArial.font = u"Arial";
    EXPECT_EQ(format(u"a"), plainArial);
    // Both colours are 0x010203 because \cf1 and \cb1 index the colour table, whose entry 0 is the
    // empty one before its first semicolon.
    CharFormat all{true, true, true, true, u"Courier", 30, RgbColour(0x010203), RgbColour(0x010203)};
    EXPECT_EQ(format(u"b"), all);
    EXPECT_EQ(format(u"c"), plainArial);
    EXPECT_TRUE(format(u"d").bold);
    EXPECT_FALSE(format(u"e").bold);
    EXPECT_TRUE(format(u"f").underline);
    EXPECT_FALSE(format(u"g").underline);
    EXPECT_TRUE(format(u"h").underline);
    EXPECT_EQ(format(u"i"), plainArial); // \plain goes back to the default font
}

TEST(RtfReaderTest, EveryPrefixOfARealDocumentReadsSafely)
{
    // Truncated files must give a result or an error, never a crash or an object whose
    // group never closed.
    std::string rtf = sample("wordlike.rtf");
    // n runs up to the full length, so the whole file is read too; an error is allowed, but any
    // picture run must still end with its closing brace.
    for (size_t n = 0; n <= rtf.size(); ++n) {
        auto doc = RtfReader::read(std::string_view(rtf).substr(0, n));
        if (!doc.ok())
            continue;
        for (const Paragraph &p : doc->paragraphs()) {
            for (const TextRun &run : p.runs) {
                if (run.kind == TextRun::Kind::Picture) {
                    EXPECT_EQ(run.object.back(), '}') << n;
                }
            }
        }
    }
}

TEST(RtfReaderTest, ReadsPictureGroups)
{
    struct Case {
        const char *group;
        RtfPicture::Format format;
        long goalWidth, goalHeight;
        std::string data;
    };
    // In the first case the picprop group adds no data, and the line break, space and mixed-case
    // hex are ignored. In the second, \bin4 takes the four raw bytes after it, braces and 0xFF
    // included, and the hex "b c" after them makes one more byte. \bin99 takes the two bytes that
    // remain, and \wmetafile8 is no known format.
    const Case cases[] = {
        // Hex digits in any case, spread over lines; properties and ids in nested groups do not count.
        {"{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip\\picwgoal300\\pichgoal-150 89504e\n47 0D0a}",
         RtfPicture::Format::Png, 300, -150, std::string("\x89PNG\r\n", 6)},
        // Binary data after \binN is taken as it stands, braces included; an odd hex digit is dropped.
        {"{\\pict\\jpegblip\\bin4 {}\xff"
         "ab c}",
         RtfPicture::Format::Jpeg, 0, 0,
         std::string("{}\xff"
                     "a\xbc",
                     5)},
        // \binN beyond the end takes what there is.
        {"{\\pict\\pngblip\\bin99 xy", RtfPicture::Format::Png, 0, 0, "xy"},
        {"{\\pict\\wmetafile8 0102}", RtfPicture::Format::Unknown, 0, 0, "\x01\x02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        // readPicture returns an RtfPicture directly, with no error result, so even a cut-off
        // group yields what could be read.
        const RtfPicture picture = RtfReader::readPicture(c.group);
        EXPECT_EQ(picture.format, c.format);
        EXPECT_EQ(picture.goalWidth, c.goalWidth);
        EXPECT_EQ(picture.goalHeight, c.goalHeight);
        EXPECT_EQ(picture.data, c.data);
    }
}

} // namespace
} // namespace lumarind
