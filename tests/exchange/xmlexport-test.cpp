/*
 * Checks writeXmlDocument, which writes a note tree and its note kind as XML in one of six
 * encodings, along with xmlEscape and xmlEncodingName. xmlOf runs the writer into an in-memory
 * sink and returns the bytes. The tests compare one fully worked output, the declaration and byte
 * form for each encoding, and the replacement of unmappable or forbidden characters. They also
 * parse every encoding back with xmllint and write a 100000-level chain, including to a device
 * whose writes fail.
 */
#include "core/exchange/xmlexport.h"
#include "tests/exchange/exchangetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using test::MemorySink;

// EXPECT rather than ASSERT, so a failed write still returns whatever reached the sink and the
// caller's comparison shows it.
std::string xmlOf(const NoteDocument &doc, uint32_t encoding)
{
    MemorySink out;
    EXPECT_TRUE(writeXmlDocument(out.sink, doc.root(), doc.noteKind(), encoding));
    return out.bytes;
}

TEST(XmlExport, WorkedExample)
{
    NoteDocument doc;
    doc.setNoteKind(NoteKind::Plain);
    doc.root().setName(u"Projects");
    doc.root().setAscending(false);
    // buildOutline returns the created items in outline order, so items[0] is "Tom & Jerry" and
    // items[1] is its child "Tea".
    auto items = test::buildOutline(doc, "Tom & Jerry\n  Tea");
    NoteItem &tom = *items[0];
    tom.setExpanded(true);
    ItemAttributes &a = tom.attributes();
    a.durationText = u"3";
    a.durationUnit = Days;
    a.dueDate = CalendarTime::fromDate(2004, 7, 1);
    a.created = CalendarTime::fromDate(2004, 6, 21);
    // The hour and minute set here appear as 09:05:00, with seconds written as zero.
    a.created.hour = 9;
    a.created.minute = 5;
    tom.setPlainNoteText(u"Call them.");
    NoteItem &tea = *items[1];
    tea.setAscending(false);
    tea.attributes().category = u"Home";
    tea.attributes().priority = 3;
    tea.attributes().percentComplete = 40;
    tea.attributes().statusType = StatusProgressBar;
    tea.attributes().colour = 5;
    tea.attributes().italic = true;
    // Of these eight fields the output shows only 2004-06-21T23:54:23; the third value, 1, and the
    // last, 999, do not appear in CREATED.
    tea.attributes().created = {2004, 6, 1, 21, 23, 54, 23, 999};
    // Every line ends in CR LF, the ampersand in the name is escaped, and attributes left unset
    // still produce an element: an empty TASKTIME, CATEGORY or NOTE is written in self-closing
    // form. A plain-text note sits inside a CDATA section with line ends on both sides.
    EXPECT_EQ(xmlOf(doc, XmlUtf8), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                                   "<ROOT Flags=\"1\" Image=\"0\" Sort=\"15\" Name=\"Projects\">\r\n"
                                   "<ITEM StdFlags=\"3\" Flags=\"1\" Image=\"801\" Sort=\"15\">\r\n"
                                   "<NAME>Tom &amp; Jerry</NAME>\r\n"
                                   "<TASKTIME Type=\"2\">\r\n3</TASKTIME>\r\n"
                                   "<COLOUR>0</COLOUR>\r\n"
                                   "<DUEDATE>2004-07-01</DUEDATE>\r\n"
                                   "<PROGRESS>0</PROGRESS>\r\n"
                                   "<STATUSTYPE>1</STATUSTYPE>\r\n"
                                   "<PRIORITY>10</PRIORITY>\r\n"
                                   "<CATEGORY />\r\n"
                                   "<CREATED>2004-06-21T09:05:00</CREATED>\r\n"
                                   "<NOTE>\r\n<![CDATA[\r\nCall them.\r\n]]>\r\n</NOTE>\r\n"
                                   "<SUBITEMS>\r\n"
                                   "<ITEM StdFlags=\"0\" Flags=\"5\" Image=\"801\" Sort=\"15\">\r\n"
                                   "<NAME>Tea</NAME>\r\n"
                                   "<TASKTIME />\r\n"
                                   "<COLOUR>5</COLOUR>\r\n"
                                   "<DUEDATE />\r\n"
                                   "<PROGRESS>40</PROGRESS>\r\n"
                                   "<STATUSTYPE>2</STATUSTYPE>\r\n"
                                   "<PRIORITY>3</PRIORITY>\r\n"
                                   "<CATEGORY>Home</CATEGORY>\r\n"
                                   "<CREATED>2004-06-21T23:54:23</CREATED>\r\n"
                                   "<NOTE />\r\n"
                                   "</ITEM>\r\n"
                                   "</SUBITEMS>\r\n"
                                   "</ITEM>\r\n"
                                   "</ROOT>\r\n");
}

TEST(XmlExport, DeclarationAndBytesFollowTheEncoding)
{
    NoteDocument doc;
    // A single accented character shows each encoding's byte form of the same name: two bytes
    // under UTF-8, one under ISO-8859-1.
    doc.root().setName(u"\u00e9");
    struct Case {
        uint32_t encoding;
        std::string start;
    } cases[] = {
        {XmlDefault,
         "<?xml version=\"1.0\" ?>\r\n<ROOT Flags=\"3\" Image=\"0\" Sort=\"15\" Name=\"\xC3\xA9\">\r\n"},
        {XmlUtf8, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<ROOT Flags=\"3\" Image=\"0\" Sort=\"15\" "
                  "Name=\"\xC3\xA9\">"},
        {XmlUtf16, "\xFF\xFE" + test::utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\r\n<ROOT")},
        {XmlIso88591, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<ROOT Flags=\"3\" Image=\"0\" "
                      "Sort=\"15\" Name=\"\xE9\">"},
        {XmlBig5, "<?xml version=\"1.0\" encoding=\"Big-5\" ?>\r\n"},
        {XmlShiftJis, "<?xml version=\"1.0\" encoding=\"Shift-JIS\" ?>\r\n"},
    };
    // Only the prefix of each output is compared, so the Big-5 and Shift-JIS rows check the
    // declaration alone.
    for (const Case &c : cases)
        EXPECT_EQ(xmlOf(doc, c.encoding).substr(0, c.start.size()), c.start) << xmlEncodingName(c.encoding);
    // A root without items gives just the declaration, the opening ROOT tag and its closing tag.
    EXPECT_EQ(xmlOf(doc, XmlDefault), "<?xml version=\"1.0\" ?>\r\n<ROOT Flags=\"3\" Image=\"0\" Sort=\"15\" "
                                      "Name=\"\xC3\xA9\">\r\n</ROOT>\r\n");
}

// The "&amp;" row shows the escaping does not recognise existing entities: its ampersand is
// escaped again, so escaping twice changes the text twice.
TEST(XmlExport, EscapeReplacesEachSpecialCharacterOnce)
{
    struct Case {
        TextView in, out;
    } cases[] = {
        {u"a<b", u"a&lt;b"},
        {u"&amp;", u"&amp;amp;"},
        {u"<>&\"'", u"&lt;&gt;&amp;&quot;&apos;"},
        {u"plain", u"plain"},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xmlEscape(c.in), Text(c.out)) << toUtf8(c.in);
}

TEST(XmlExport, UnmappableAndForbiddenCharacters)
{
    NoteDocument doc;
    doc.root().setName(u"\u20ac\u65e5\u0001");
    // ISO-8859-1 has neither the euro sign nor the ideograph; XML allows no U+0001 at all.
    EXPECT_NE(xmlOf(doc, XmlIso88591).find("Name=\"???\""), std::string::npos);
    EXPECT_NE(xmlOf(doc, XmlUtf8).find("Name=\"\xE2\x82\xAC\xE6\x97\xA5\xEF\xBF\xBD\""), std::string::npos);
    // 0xD800 here is followed by another high surrogate (the start of the emoji's pair), so it
    // stands unpaired and becomes U+FFFD, while the complete pair after it is kept.
    doc.root().setName(Text(u"a") + char16_t(0xD800) + u"\U0001F600");
    EXPECT_NE(xmlOf(doc, XmlUtf16).find(test::utf16le(u"Name=\"a\uFFFD\U0001F600\"")), std::string::npos);
}

// Every encoding gives a document that a real XML parser accepts and reads back, whatever
// characters the names and notes hold.
TEST(XmlExport, ParserReadsBackSpecialCharactersInEveryEncoding)
{
    NoteDocument doc;
    doc.setNoteKind(NoteKind::Plain);
    doc.root().setName(u"<Root & \"title\">'");
    auto items = test::buildOutline(doc, "x\n  y\nz");
    items[0]->setName(u"a<b>&\"c'd");
    // The note holds "]]>", which cannot appear inside a single CDATA section. The expected value
    // below shows it survives the trip through a real parser.
    items[0]->setPlainNoteText(u"x]]>y <&> ]]]]> end");
    items[0]->attributes().category = u"C&<>";
    items[0]->attributes().durationText = u"<&>";
    items[1]->setName(u"\u00e9\u65e5\u20ac\U0001F600\u0002");
    items[1]->setPlainNoteText(u"]]>");
    items[2]->setPlainNoteText(u"\u00e9\u65e5\r\nline two");
    test::TempDir dir;
    // Loops over encoding numbers 0 to 5; xmlEncodingName labels each in the trace so a failure
    // names its encoding.
    for (uint32_t encoding = 0; encoding < 6; ++encoding) {
        const std::string path = dir.file("out" + std::to_string(encoding) + ".xml");
        ExportSink sink(path, false);
        ASSERT_TRUE(writeXmlDocument(sink, doc.root(), doc.noteKind(), encoding));
        SCOPED_TRACE(std::string(xmlEncodingName(encoding)));
        // xmllint exits with 0 only when the file parses, so this requires xmllint on the path of
        // the machine running the tests.
        EXPECT_EQ(test::runProgram({"xmllint", "--noout", path}), 0);
        // xmllint ends what it prints with a line feed; a note's text lies between the line
        // ends around the CDATA markers.
        auto valueOf = [&](const char *xpath) {
            std::string value;
            EXPECT_EQ(test::runProgram({"xmllint", "--xpath", xpath, path}, &value), 0) << xpath;
            return value;
        };
        // Worked trace: the writer emits NOTE, CR LF, the CDATA start, CR LF, the text, CR LF, the
        // CDATA end, CR LF. The parser turns each CR LF into a line feed, and xmllint adds one
        // more, giving two line feeds, the text, then three.
        EXPECT_EQ(valueOf("string(/ROOT/ITEM[1]/NOTE)"), "\n\nx]]>y <&> ]]]]> end\n\n\n");
        EXPECT_EQ(valueOf("string(/ROOT/ITEM[1]/NAME)"), "a<b>&\"c'd\n");
        EXPECT_EQ(valueOf("string(/ROOT/ITEM[1]/CATEGORY)"), "C&<>\n");
        // The duration text follows the CR LF written after the TASKTIME start tag, so the value
        // starts with a line feed.
        EXPECT_EQ(valueOf("string(/ROOT/ITEM[1]/TASKTIME)"), "\n<&>\n");
        EXPECT_EQ(valueOf("string(/ROOT/@Name)"), "<Root & \"title\">'\n");
        EXPECT_EQ(valueOf("string(//SUBITEMS/ITEM/NOTE)"), "\n\n]]>\n\n\n");
    }
}

TEST(XmlExport, DeepTreeAndFailure)
{
    NoteDocument doc;
    TreeNode *node = &doc.root();
    // appendLoadedChild returns the new child, so each pass goes one level deeper and builds a
    // single 100000-level chain.
    for (int i = 0; i < 100000; ++i)
        node = node->appendLoadedChild(std::make_unique<NoteItem>(u"d"));
    const std::string xml = xmlOf(doc, XmlUtf8);
    size_t subitems = 0;
    for (size_t at = xml.find("</SUBITEMS>"); at != std::string::npos; at = xml.find("</SUBITEMS>", at + 1))
        ++subitems;
    // Every item with a child gets one SUBITEMS block; the deepest has none, so 100000 levels give
    // 99999 closing tags.
    EXPECT_EQ(subitems, 99999u);
    // Writes to /dev/full fail for lack of space, so the writer must report the failure instead of
    // returning true.
    ExportSink full("/dev/full", false);
    EXPECT_FALSE(writeXmlDocument(full, doc.root(), doc.noteKind(), XmlUtf16));
}

} // namespace
} // namespace lumarind
