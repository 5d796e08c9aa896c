#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"
#include "tests/support/testsupport.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumarind {

// Failures show a document as the RTF it writes.
void PrintTo(const RichText &text, std::ostream *os)
{
    *os << RtfWriter::write(text);
}

namespace {

// Reads the bytes of a sample file from the directory that the LUMARIND_RICHNOTE_DATA macro names.
std::string sample(const char *name)
{
    return test::readFileBytes(std::string(LUMARIND_RICHNOTE_DATA) + "/" + name);
}

// Runs a program with an argument list (no shell) and returns its standard output, or
// nullopt when it cannot be started or fails.
std::optional<std::string> runTool(std::vector<std::string> argv, const std::string &outputPath)
{
    // The child runs the tool while the parent only waits and then reads the output file, so no
    // pipe has to be drained while the tool runs.
    pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        // In the child, standard output goes to a freshly truncated file and standard error to
        // /dev/null. Exit code 127 marks a failed setup, and the parent sees it as a non-zero exit
        // like any other.
        int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = ::open("/dev/null", O_WRONLY);
        if (fd < 0 || null < 0)
            _exit(127);
        // These two dup2 calls are what send the tool's standard output into outputPath and its
        // warnings nowhere.
        dup2(fd, 1);
        dup2(null, 2);
        // execvp needs a null-terminated array of mutable char pointers. argv is taken by value so
        // the data() of its own strings can be handed over, and those strings live until exec
        // replaces the process image.
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        // execvp searches PATH for args[0] and returns only on failure. _exit rather than exit
        // keeps the forked copy from running the parent's atexit handlers or flushing its stdio
        // buffers a second time.
        execvp(args[0], args.data());
        _exit(127);
    }
    // A waitpid failure, a death by signal or any non-zero exit status, including 127 from the
    // child's setup, all give nullopt.
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return test::readFileBytes(outputPath);
}

// Looks for an executable file with this name in each PATH directory, the same lookup execvp does
// later. With PATH unset, only /usr/bin is tried.
bool toolAvailable(const char *name)
{
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin";
    size_t start = 0;
    // For "/a:/b" the loop tries /a, then /b, and stops when find returns npos.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// Words of a text with every run of white space as one space, for comparing the layouts of
// different readers; ascii turns characters other than ASCII letters and digits into "?", as
// a 7-bit reader shows them as "?" or as a look-alike of its own.
std::string normalized(std::string_view utf8, bool ascii = false)
{
    // space starts true, so leading white space writes nothing, and a separator is written only
    // before the next word, so trailing white space is dropped too. For example, "  a\t\nb " gives
    // "a b".
    std::string out;
    bool space = true;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v') {
            space = true;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        // A non-ASCII UTF-8 character is a lead byte followed by continuation bytes of the form
        // 10xxxxxx, and skipping those turns the whole character into a single "?": "café" gives
        // "caf?". ASCII punctuation also becomes "?" in this mode, because isalnum is false for
        // it.
        if (ascii && !std::isalnum(c)) {
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
                ++i;
            out += '?';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A document using every part of the model. Characters beyond the 16-bit range are left
// out for readers that take each half of a surrogate pair as a character of its own.
RichText fullDocument(bool astral = true)
{
    // Paragraphs are started with paragraphs().emplace_back() and filled by the appendText and
    // appendObject calls that follow, so the first paragraph is the one the empty document already
    // holds.
    RichText doc;
    CharFormat plain;
    CharFormat bold;
    bold.bold = true;
    bold.font = u"Tahoma";
    bold.halfPoints = 20;
    CharFormat fancy{false, true, true, true, u"Courier New", 28, RgbColour(0xC00010), RgbColour(0xFFFF00)};
    // The braces and the backslash are RTF syntax, so the writer must escape them; otherwise the
    // read-back would see groups and control words instead of text.
    doc.appendText(u"Plain {braces} and \\ backslash ", plain);
    doc.appendText(u"bold", bold);
    doc.appendText(u" then fancy", fancy);
    CharFormat eastern; // a face name outside the document's code page
    eastern.font = u"MS 明朝 Café";
    doc.appendText(u" eastern", eastern);
    doc.paragraphs().emplace_back();
    // The tab and the vertical tab must come back as the same characters for the model comparison
    // to pass.
    doc.appendText(astral ? u"café Ωmega 日本 😀\tafter tab\vnext line"
                          : u"café Ωmega 日本\tafter tab\vnext line",
                   plain);
    // listText is the bullet or number shown before a list paragraph, kept as plain text.
    doc.paragraphs().emplace_back().listText = u"•";
    doc.appendText(u"bullet item", bold);
    doc.paragraphs().emplace_back().listText = u"2.";
    doc.appendText(u"numbered", plain);
    doc.paragraphs().emplace_back();
    doc.appendObject(TextRun::Kind::Picture, "{\\pict\\pngblip\\picw1\\pich1 89504e47}", plain);
    // The ink payload is built with an explicit length so that its zero byte stays in the string.
    // Its 0xff byte must survive a writer whose output is 7-bit only.
    doc.appendObject(TextRun::Kind::InkObject, std::string("\x00\xff\x10 ink", 7), plain);
    doc.appendText(u"1 after objects", plain);
    doc.paragraphs().emplace_back();
    CharFormat link;
    link.link = u"https://example.org/page";
    doc.appendText(u"see ", plain);
    doc.appendText(u"the linked page", link);
    doc.appendText(u" now", plain);
    doc.paragraphs().emplace_back(); // an empty last paragraph
    return doc;
}

// Every part of the model must read back equal, including the objects, the link and the empty last
// paragraph.
TEST(RtfWriterTest, RoundTripKeepsTheModel)
{
    RichText doc = fullDocument();
    auto back = RtfReader::read(RtfWriter::write(doc));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, doc);
}

// Returns the first run, in paragraph order, whose text equals text exactly, and nullptr when none
// does.
const TextRun *runWithText(const RichText &doc, TextView text)
{
    for (const Paragraph &p : doc.paragraphs())
        for (const TextRun &run : p.runs)
            if (run.text == text)
                return &run;
    return nullptr;
}

// Each case is RTF as word processors write it: the reader must see the feature, and a
// document written from the model must read back as the same model.
struct FeatureCase {
    // Used as the instance name in test output.
    const char *name;
    std::string_view rtf;
    // Runs against a parsed document. It is called on the first reading and again on the re-read.
    std::function<void(const RichText &)> check;
};

class RtfFeatureTest : public testing::TestWithParam<FeatureCase> {};

// The check on the first reading proves the reader sees the feature. The same check on the re-read
// proves the writer kept it, and on a mismatch the written RTF is streamed into the failure
// message.
TEST_P(RtfFeatureTest, SurvivesReadWriteRead)
{
    auto doc = RtfReader::read(GetParam().rtf);
    ASSERT_TRUE(doc.ok());
    GetParam().check(*doc);
    const std::string written = RtfWriter::write(*doc);
    auto back = RtfReader::read(written);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, *doc) << written;
    GetParam().check(*back);
}

const FeatureCase kFeatureCases[] = {
    {"AlignmentAndIndents",
     "{\\rtf1\\pard\\qc\\li720\\ri360\\fi-360 centred\\par\\pard\\qr right\\par\\qj just\\par}",
     [](const RichText &doc) {
         const auto &p = doc.paragraphs();
         ASSERT_EQ(p.size(), 3u);
         // \qc gives Centre, and 720, 360 and -360 are the \li, \ri and \fi values in twips.
         EXPECT_EQ(p[0].format, (ParagraphFormat{Alignment::Centre, 720, 360, -360, false, false}));
         EXPECT_EQ(p[1].format.alignment, Alignment::Right);
         // \pard resets the paragraph format, so the second paragraph loses the indent. The third
         // paragraph has no \pard, so it keeps the second's format with \qj applied on top.
         EXPECT_EQ(p[1].format.leftIndent, 0);
         EXPECT_EQ(p[2].format.alignment, Alignment::Justified);
     }},
    {"Hyperlinks",
     "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}see {\\field{\\*\\fldinst{HYPERLINK \\\\t \"_top\" "
     "\"https://example.org/a?b=1\" "
     "\\\\o \"tip\"}}{\\fldrslt{\\ul\\cf1 the }{\\b site}}} and {\\field{\\*\\fldinst HYPERLINK \\\\l "
     "\"intro\"}"
     "{\\fldrslt intro}}{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}.}",
     [](const RichText &doc) {
         // Only field results reach the text. The instructions, with their \t and \o switches and
         // quoted arguments, add nothing.
         EXPECT_EQ(doc.plainText(), u"see the site and intro7.");
         ASSERT_NE(runWithText(doc, u"the "), nullptr);
         EXPECT_EQ(runWithText(doc, u"the ")->format.link, u"https://example.org/a?b=1");
         EXPECT_TRUE(runWithText(doc, u"the ")->format.underline);
         EXPECT_EQ(runWithText(doc, u"site")->format.link, u"https://example.org/a?b=1");
         // A \l target names a place inside the document and is stored with a leading "#".
         EXPECT_EQ(runWithText(doc, u"intro")->format.link, u"#intro");
         EXPECT_EQ(runWithText(doc, u"see ")->format.link, u"");
         // Other fields are kept whole: the instruction as written, the result as text.
         const TextRun *page = runWithText(doc, u"7");
         ASSERT_NE(page, nullptr);
         // PAGE is not a hyperlink, so its run keeps the instruction group verbatim as its object
         // and shows the result "7" as its text.
         EXPECT_EQ(page->kind, TextRun::Kind::Field);
         EXPECT_EQ(page->object, "{\\*\\fldinst PAGE}");
         EXPECT_EQ(page->format.link, u"");
     }},
    {"Bookmarks",
     "{\\rtf1 {\\*\\bkmkstart intro}Intro{\\*\\bkmkend intro} text, back to "
     "{\\field{\\*\\fldinst{HYPERLINK \\\\l \"intro\"}}{\\fldrslt{the start}}}.\\par}",
     [](const RichText &doc) {
         const auto &runs = doc.paragraphs().at(0).runs;
         ASSERT_GE(runs.size(), 3u);
         // Bookmark marks are runs of their own kind whose text is the bookmark name, and they add
         // nothing to plainText.
         EXPECT_EQ(runs[0].kind, TextRun::Kind::BookmarkStart);
         EXPECT_EQ(runs[0].text, u"intro");
         EXPECT_EQ(runs[1].text, u"Intro");
         EXPECT_EQ(runs[2].kind, TextRun::Kind::BookmarkEnd);
         EXPECT_EQ(runs[2].text, u"intro");
         EXPECT_EQ(runWithText(doc, u"the start")->format.link, u"#intro");
         EXPECT_EQ(doc.plainText(), u"Intro text, back to the start.");
     }},
    {"ListTableAndLevels",
     "{\\rtf1{\\*\\listtable{\\list\\listtemplateid7{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00);}"
     "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7"
     "\\listoverridecount0\\ls3}}"
     "{\\listtext a)\\tab}\\pard\\ls3\\ilvl0\\fi-360\\li720 first\\par"
     "{\\listtext i)\\tab}\\pard\\ls3\\ilvl1\\fi-360\\li1440 inner\\par\\pard after\\par}",
     [](const RichText &doc) {
         const auto &p = doc.paragraphs();
         ASSERT_EQ(p.size(), 3u);
         // listId is the \ls number of the override, 3, not the \listid 7 used inside the table.
         // \ilvl gives the level.
         EXPECT_EQ(p[0].format.listId, 3);
         EXPECT_EQ(p[0].format.listLevel, 0);
         // The \listtext group becomes listText, with its trailing tab dropped.
         EXPECT_EQ(p[0].listText, u"a)");
         EXPECT_EQ(p[1].format.listId, 3);
         EXPECT_EQ(p[1].format.listLevel, 1);
         // \pard ends the list, so the last paragraph has no list.
         EXPECT_EQ(p[2].format.listId, 0);
         // The document's own list table goes back as it came.
         EXPECT_TRUE(doc.format().listTables.starts_with("{\\*\\listtable{\\list\\listtemplateid7"));
         EXPECT_NE(doc.format().listTables.find("\\ls3}}"), std::string::npos);
     }},
    {"SpacingFlowSmallCapsAndStyles",
     "{\\rtf1{\\stylesheet{\\ql\\fs24 Normal;}{\\*\\cs10 Default Paragraph Font;}"
     "{\\s1\\sb240\\sa60\\keepn\\b\\fs32 \\sbasedon0 \\snext0 heading 1;}}"
     "\\pard\\s1\\sb240\\sa60\\keepn{\\b\\fs32 Title}\\par"
     "\\pard\\sl360\\slmult1\\keep {\\scaps Small} caps\\par}",
     [](const RichText &doc) {
         const auto &p = doc.paragraphs();
         ASSERT_EQ(p.size(), 2u);
         // \s1 sets the style number, while the paragraph's own \sb, \sa and \keepn give its
         // spacing and its keep flag.
         EXPECT_EQ(p[0].format.style, 1);
         EXPECT_EQ(p[0].format.spaceBefore, 240);
         EXPECT_EQ(p[0].format.spaceAfter, 60);
         EXPECT_TRUE(p[0].format.keepWithNext);
         // \sl360 together with \slmult1 is kept as the raw value 360 plus the multiple flag.
         EXPECT_EQ(p[1].format.lineSpacing, 360);
         EXPECT_TRUE(p[1].format.lineSpacingMultiple);
         EXPECT_TRUE(p[1].format.keepTogether);
         EXPECT_TRUE(runWithText(doc, u"Small")->format.smallCaps);
         EXPECT_FALSE(runWithText(doc, u" caps")->format.smallCaps);
         const auto &styles = doc.format().styles;
         ASSERT_EQ(styles.size(), 2u); // the character style is not a paragraph style
         // Stylesheet order is kept: Normal comes first, then heading 1 with its number and the
         // format from its definition.
         EXPECT_EQ(styles[0].name, u"Normal");
         EXPECT_EQ(styles[1].number, 1);
         EXPECT_EQ(styles[1].name, u"heading 1");
         EXPECT_EQ(styles[1].format.spaceBefore, 240);
         EXPECT_TRUE(styles[1].format.keepWithNext);
     }},
    {"TableCellGap", "{\\rtf1\\trowd\\trgaph108\\cellx1000\\pard\\intbl a\\cell\\row\\pard after\\par}",
     [](const RichText &doc) {
         ASSERT_EQ(doc.paragraphs().size(), 2u);
         // The row's \trgaph value is kept on the paragraph of its cell.
         EXPECT_EQ(doc.paragraphs()[0].cellGap, 108);
     }},
    {"CodePage",
     "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
     "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}",
     [](const RichText &doc) {
         // The code page comes from \ansicpg, and each \'xx byte is decoded in it.
         EXPECT_EQ(doc.format().codePage, 1251);
         EXPECT_EQ(doc.plainText(), u"Привет");
     }},
    {"Tables",
     "{\\rtf1\\trowd\\cellx1000\\cellx2500\\pard\\intbl a\\cell\\pard\\intbl b1\\par b2\\cell\\row"
     "\\trowd\\cellx1000\\cellx2500\\pard\\intbl\\cell c\\cell\\row\\pard after\\par}",
     [](const RichText &doc) {
         const auto &p = doc.paragraphs();
         // The six paragraphs are "a", "b1", "b2", the empty cell, "c" and "after". b1 ends in
         // \par, so it does not end a cell.
         ASSERT_EQ(p.size(), 6u);
         EXPECT_TRUE(p[0].format.inTable && p[0].endsCell && !p[0].endsRow);
         EXPECT_TRUE(p[1].format.inTable && !p[1].endsCell);
         EXPECT_TRUE(p[2].endsCell && p[2].endsRow);
         // The cell edges from \cellx sit on the paragraph that ends the row.
         EXPECT_EQ(p[2].cellEdges, (std::vector<int32_t>{1000, 2500}));
         EXPECT_TRUE(p[3].runs.empty() && p[3].endsCell);
         EXPECT_TRUE(p[4].endsRow);
         EXPECT_FALSE(p[5].format.inTable);
         // In plainText a cell ends with a tab and a paragraph or row ends with \r\n. So "b2" gets
         // a tab for its cell and \r\n for its row, and the empty cell adds only a tab.
         EXPECT_EQ(doc.plainText(), u"a\tb1\r\nb2\t\r\n\tc\t\r\nafter");
     }},
    {"SuperscriptAndSubscript", "{\\rtf1 E=mc{\\super 2}, H{\\sub 2}O{\\sub\\nosupersub n}}",
     [](const RichText &doc) {
         const auto &runs = doc.paragraphs().at(0).runs;
         // The runs are "E=mc", "2", ", H", "2" and "On". The last one merges because
         // \sub\nosupersub leaves the same format as the plain "O".
         ASSERT_EQ(runs.size(), 5u);
         EXPECT_EQ(runs[1].format.position, VerticalPosition::Superscript);
         EXPECT_EQ(runs[3].format.position, VerticalPosition::Subscript);
         EXPECT_EQ(runs[4].text, u"On"); // \nosupersub goes back to the normal position
     }},
    {"AllCaps", "{\\rtf1 {\\caps shout} quiet}",
     [](const RichText &doc) {
         EXPECT_TRUE(runWithText(doc, u"shout")->format.allCaps);
         EXPECT_FALSE(runWithText(doc, u" quiet")->format.allCaps);
     }},
    {"HiddenText", "{\\rtf1 shown{\\v secret}\\par}",
     [](const RichText &doc) {
         // Hidden text stays in the model with its flag set but is left out of plainText.
         EXPECT_TRUE(runWithText(doc, u"secret")->format.hidden);
         EXPECT_EQ(doc.plainText(), u"shown");
     }},
    {"FontFamilyAndPitch",
     "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}{\\f1\\froman\\fprq2 Times;}{\\f2 "
     "Plain;}}"
     "\\f0 code \\f1 prose \\f2 other}",
     [](const RichText &doc) {
         const CharFormat &code = runWithText(doc, u"code ")->format;
         EXPECT_EQ(code.font, u"Courier New");
         // \fmodern and \fprq1 give the Modern family and a fixed pitch, \fprq2 gives Variable,
         // and a font entry with no family word gives Unknown.
         EXPECT_EQ(code.fontFamily, FontFamily::Modern);
         EXPECT_EQ(code.fontPitch, FontPitch::Fixed);
         EXPECT_EQ(runWithText(doc, u"prose ")->format.fontFamily, FontFamily::Roman);
         EXPECT_EQ(runWithText(doc, u"prose ")->format.fontPitch, FontPitch::Variable);
         EXPECT_EQ(runWithText(doc, u"other")->format.fontFamily, FontFamily::Unknown);
     }},
    {"PageBreaks", "{\\rtf1 one\\page two\\par\\pard\\pagebb three\\par four}",
     [](const RichText &doc) {
         const auto &p = doc.paragraphs();
         ASSERT_EQ(p.size(), 4u);
         EXPECT_FALSE(p[0].format.pageBreakBefore);
         // \page ends the paragraph and marks the next one with a page break before it.
         EXPECT_TRUE(p[1].format.pageBreakBefore);
         EXPECT_TRUE(p[2].format.pageBreakBefore);
         EXPECT_TRUE(p[3].format.pageBreakBefore); // \pagebb lasts until \pard
         EXPECT_EQ(doc.plainText(), u"one\r\ntwo\r\nthree\r\nfour");
     }},
    {"Footnotes",
     "{\\rtf1 Text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} The\\tab note.} more.}",
     [](const RichText &doc) {
         ASSERT_EQ(doc.paragraphs().size(), 1u);
         const auto &runs = doc.paragraphs()[0].runs;
         ASSERT_EQ(runs.size(), 3u);
         // The footnote group becomes a single Footnote run holding the note's text. Its \chftn
         // marks produce no characters, and the \tab inside becomes a tab character.
         EXPECT_EQ(runs[1].kind, TextRun::Kind::Footnote);
         EXPECT_EQ(runs[1].text, u"The\tnote.");
         // plainText puts footnote text after the body text, on a line of its own.
         EXPECT_EQ(doc.plainText(), u"Text more.\r\nThe\tnote.");
     }},
};

// The name generator makes each instance carry its case's name, so a failure names the feature.
INSTANTIATE_TEST_SUITE_P(Cases, RtfFeatureTest, testing::ValuesIn(kFeatureCases),
                         [](const auto &param) { return std::string(param.param.name); });

// Only the second reading is compared with the first, because a real file's reading need not
// reproduce its source bytes.
TEST(RtfWriterTest, RewritesRealDocumentsWithTheSameText)
{
    for (const char *name : {"pandoc-garden.rtf", "pandoc-table.rtf", "wordlike.rtf"}) {
        auto doc = RtfReader::read(sample(name));
        ASSERT_TRUE(doc.ok()) << name;
        auto again = RtfReader::read(RtfWriter::write(*doc));
        ASSERT_TRUE(again.ok()) << name;
        EXPECT_EQ(*again, *doc) << name;
    }
}

TEST(RtfWriterTest, OutputIsSevenBit)
{
    std::string rtf = RtfWriter::write(fullDocument());
    // Every byte must have its high bit clear, so the non-ASCII text, the astral character and the
    // ink object's 0xff byte must all be written as escapes.
    for (char c : rtf)
        ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << rtf;
}

TEST(RtfWriterTest, UnicodeCharactersCarryTheirAnsiFallback)
{
    RichText doc;
    doc.appendText(u"é€日", CharFormat{});
    std::string rtf = RtfWriter::write(doc);
    EXPECT_NE(rtf.find("\\u233\\'e9\\u8364\\'80\\u26085\\'3f"), std::string::npos) << rtf;
    EXPECT_EQ(RtfReader::plainText(rtf).value(), u"é€日");
}

// A note read in another code page is written in it: readers that take the fallback byte of
// \uN find the right character there, where windows-1252 would give them "?".
TEST(RtfWriterTest, WritesTheCodePageTheNoteWasReadIn)
{
    auto doc = RtfReader::read("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
                               "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 caf\\'e9?\\par}");
    ASSERT_TRUE(doc.ok());
    std::string rtf = RtfWriter::write(*doc);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1251\\uc1")) << rtf;
    EXPECT_NE(rtf.find("\\fcharset204 Arial;"), std::string::npos) << rtf;
    // П is 1055 with byte cf in code page 1251, and р is 1088 with byte f0, the same bytes the
    // note was read from.
    EXPECT_NE(rtf.find("\\u1055\\'cf\\u1088\\'f0"), std::string::npos) << rtf;
    // What has no byte of its own in the code page falls back to "?".
    doc->appendText(u" 日", CharFormat{});
    rtf = RtfWriter::write(*doc);
    EXPECT_NE(rtf.find("\\u26085\\'3f"), std::string::npos) << rtf;
    EXPECT_EQ(RtfReader::plainText(rtf).value(), u"Привет cafй? 日");
}

TEST(RtfWriterTest, LinksAreWrittenInTheFormWordProcessorsWrite)
{
    RichText doc;
    CharFormat link;
    link.link = u"#intro";
    doc.appendText(u"back", link);
    link.link = u"https://example.org/";
    doc.appendText(u"out", link);
    const std::string rtf = RtfWriter::write(doc);
    // A local target is written with the \l switch and without its "#". In both forms the
    // instruction and the result each sit in a group of their own.
    EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{HYPERLINK \\\\l \"intro\"}}{\\fldrslt{back}}}"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}{\\fldrslt{out}}}"),
              std::string::npos)
        << rtf;
}

struct ToolCase {
    const char *tool;
    std::vector<std::string> args; // the RTF file's path is appended
    bool asciiOnly;                // the reader shows non-ASCII characters as "?"
    bool skipsLeadingLines;        // the reader prints "###" header lines
    bool showsLinkText;            // false: the reader shows a link's target instead of its text
};

class IndependentReaderTest : public testing::TestWithParam<ToolCase> {};

// The written file is read by a tool that shares no code with RtfReader. When the tool is not
// installed, the case is skipped rather than failed.
TEST_P(IndependentReaderTest, ReadsTheSameText)
{
    const ToolCase &tool = GetParam();
    if (!toolAvailable(tool.tool))
        GTEST_SKIP() << tool.tool << " is not installed";
    test::TempDir dir;
    RichText doc = fullDocument(false);
    // Pictures and our ink objects have no text; the writer's text is what must survive.
    for (Paragraph &p : doc.paragraphs())
        std::erase_if(p.runs, [](const TextRun &r) { return r.kind != TextRun::Kind::Characters; });
    // Where the reader shows links its own way, the link text stands as plain text.
    if (!tool.showsLinkText)
        for (Paragraph &p : doc.paragraphs())
            for (TextRun &r : p.runs)
                r.format.link.clear();
    // Both the input and the tool's output live in the temporary directory that TempDir owns.
    const std::string input = dir.file("note.rtf");
    test::writeFileBytes(input, RtfWriter::write(doc));
    std::vector<std::string> argv{tool.tool};
    argv.insert(argv.end(), tool.args.begin(), tool.args.end());
    argv.push_back(input);
    auto output = runTool(argv, dir.file("out.txt"));
    ASSERT_TRUE(output.has_value()) << tool.tool << " failed";
    std::string text = *output;
    if (tool.skipsLeadingLines) {
        // unrtf starts with "###" comment lines and a line of dashes.
        size_t dashes = text.find("-----------------\n");
        ASSERT_NE(dashes, std::string::npos) << text;
        // Keeps only what follows the line of dashes and its newline.
        text = text.substr(dashes + 18);
    }
    // Readers differ in line breaks, tabs and spacing, so only the sequence of words is compared.
    // For a 7-bit reader, both sides get the same "?" treatment.
    EXPECT_EQ(normalized(text, tool.asciiOnly), normalized(toUtf8(doc.plainText()), tool.asciiOnly));
}

// The first tool is asked for plain text with --wrap=none so that it adds no line breaks of its
// own. The second prints a header, shows non-ASCII characters as "?" and shows link targets in
// place of link text, which its flags record.
INSTANTIATE_TEST_SUITE_P(
    Tools, IndependentReaderTest,
    testing::Values(
        ToolCase{"pandoc", {"-f", "rtf", "-t", "plain-strikeout", "--wrap=none"}, false, false, true},
        ToolCase{"unrtf", {"--text"}, true, true, false}),
    [](const auto &param) { return std::string(param.param.tool); });

} // namespace
} // namespace lumarind
