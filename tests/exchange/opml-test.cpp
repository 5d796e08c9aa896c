/*
 * Tests OPML export and import. The main check is a round trip: a document with random values in
 * every field is saved and read back as a note file, written with opmlText, then read again with
 * readOpml. The two results are compared by their serialized note file bytes, so anything OPML
 * drops shows up as a byte difference. Fixed examples check the exported markup and reading
 * outlines written by other programs. Further cases check the inputs the reader refuses and the
 * line it reports, including entity expansion and nesting beyond kMaxOutlineDepth.
 */
#include "core/exchange/opmlexport.h"
#include "core/exchange/opmlimport.h"
#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"
#include "core/richnote/richnoteconverter.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <random>

namespace lumarind {
namespace {

// Documents with every field of the note file set at random, in every shape: deep chains,
// wide levels, names and notes with emoji, control characters and lone surrogates, item links
// (dangling ones too), rich notes of arbitrary bytes, any 16-bit value in every date field.
class RandomDocument {
public:
    // The seed fixes the whole sequence of values, so a failing seed rebuilds the same document.
    explicit RandomDocument(uint32_t seed) : m_random(seed) {}

    void fill(NoteDocument &doc, size_t count)
    {
        doc.clear();
        // clear followed by newDocument starts from an empty document of a randomly chosen note
        // kind; u16(4) gives 0 to 3.
        doc.newDocument({}, chance(2) ? NoteKind::Rich : NoteKind::Plain);
        doc.setViewMode(u16(4));
        doc.setViewOrderKey(u16(16));
        doc.setViewAscending(chance(2));
        doc.display().hideCompleted = chance(2);
        doc.display().noteWindow = chance(2);
        doc.display().showDueDate = chance(2);
        doc.display().showStatistics = chance(2);
        // The mask is either empty or both hide flags together.
        doc.display().hideStatusMask = chance(2) ? HideCheckBox | HideNoStatus : 0;
        ListTitle &root = doc.root();
        root.setName(text());
        root.setIcon(u16(65536));
        root.setChildOrderKey(u16(16));
        root.setAscending(chance(2));
        root.setExpandedFlag(true);
        std::vector<NoteItem *> items;
        const int shape = int(m_random() % 3); // 0 mixed, 1 a deep chain, 2 one wide level
        for (size_t i = 0; i < count; ++i) {
            TreeNode *parent = &root;
            if (!items.empty()) {
                // In the chain shape each item goes under the previous one, so count items make a
                // chain count levels deep. In the mixed shape, one item in four goes to the root
                // and the rest go under a random earlier item.
                if (shape == 1)
                    parent = items.back();
                else if (shape == 0 && !chance(4))
                    parent = items[m_random() % items.size()];
            }
            auto item = std::make_unique<NoteItem>(text());
            fillItem(*item, doc.noteKind());
            items.push_back(static_cast<NoteItem *>(parent->insertChild(std::move(item))));
        }
        // Links are added once all items exist, so an item link can point at any item, including a
        // later one or the item itself.
        for (NoteItem *item : items) {
            item->setExpandedFlag(chance(2));
            for (size_t n = m_random() % 3; n > 0; --n) {
                // Half the links are arbitrary text. Of the rest, half name a random item's handle
                // and half use handle 0.
                switch (m_random() % 4) {
                case 0:
                    item->links().push_back(itemLinkText(items[m_random() % items.size()]->handle()));
                    break;
                case 1:
                    item->links().push_back(itemLinkText(0));
                    break;
                default:
                    item->links().push_back(text());
                }
            }
        }
        // The current item is the root one time in three, and always when there are no items.
        doc.setCurrentItem(items.empty() || chance(3) ? static_cast<TreeNode *>(&root)
                                                      : items[m_random() % items.size()]);
    }

private:
    // chance(n) is true with probability 1/n. u16(below) gives 0 to below - 1, so u16(65536)
    // covers every 16-bit value.
    bool chance(unsigned n) { return m_random() % n == 0; }
    uint16_t u16(uint32_t below) { return static_cast<uint16_t>(m_random() % below); }

    Text text()
    {
        // Pieces that stress XML and OPML: markup characters, quotes, a tab and both kinds of line
        // break, a control character, lone high and low surrogates, a CDATA terminator, text that
        // looks like entities, a noncharacter, the Markdown item markers and the empty string.
        static const std::u16string_view pieces[] = {
            u"plain",
            u"A & B",
            u"<b>bold</b>",
            u"\"quoted\" 'single'",
            u"tab\there",
            u"\r\n",
            u"\n",
            u"Grüße",
            u"日本語",
            u"\U0001F600",
            u"\u0001",
            u"\xD800",
            u"\xDC00x",
            u"]]>",
            u"&amp;",
            u"&#38;",
            u"  ",
            u"\uFFFE",
            u"#tag !3 (40%)",
            u"",
        };
        Text out;
        // Joins zero to three pieces, so empty text is common.
        for (size_t n = m_random() % 4; n > 0; --n)
            out += pieces[m_random() % std::size(pieces)];
        return out;
    }

    CalendarTime time()
    {
        CalendarTime t;
        // A third of the times are unset and a third are valid dates with a random time of day.
        // The last third set every field, day of week included, to any 16-bit value.
        switch (m_random() % 3) {
        case 0:
            return t; // unset
        case 1:
            t = CalendarTime::fromDate(1990 + int(m_random() % 60), 1 + int(m_random() % 12),
                                       1 + int(m_random() % 28));
            t.hour = u16(24);
            t.minute = u16(60);
            t.millisecond = u16(1000);
            return t;
        default:
            for (uint16_t *field :
                 {&t.year, &t.month, &t.dayOfWeek, &t.day, &t.hour, &t.minute, &t.second, &t.millisecond})
                *field = u16(65536);
            return t;
        }
    }

    void fillItem(NoteItem &item, NoteKind kind)
    {
        ItemAttributes &a = item.attributes();
        item.setIcon(u16(65536));
        item.setChildOrderKey(u16(16));
        item.setAscending(chance(2));
        // The duration text is empty half the time; otherwise it is cut to at most 7 code units.
        a.durationText = chance(2) ? Text() : text().substr(0, 7);
        a.colour = u16(20);
        a.created = time();
        a.dueDate = time();
        a.percentComplete = u16(101);
        a.statusType = u16(3);
        // Priority ranges from 1 to 20.
        a.priority = static_cast<uint16_t>(1 + u16(20));
        a.showIcon = chance(2);
        a.autoUpdate = chance(4);
        a.italic = chance(2);
        a.category = chance(2) ? Text() : text();
        // Half the items get no note at all.
        if (chance(2))
            return;
        // A rich document gets either a valid rich note or raw bytes. A plain one gets raw bytes
        // one time in four and plain text otherwise.
        if (kind == NoteKind::Rich && chance(2)) {
            item.setNote(RichNoteConverter::fromPlainText(text()));
        } else if (kind == NoteKind::Rich || chance(4)) {
            // The raw bytes number 0 to 39, each random.
            std::vector<uint8_t> bytes(m_random() % 40);
            for (uint8_t &b : bytes)
                b = static_cast<uint8_t>(m_random());
            item.setNote(std::move(bytes));
        } else {
            item.setPlainNoteText(text());
        }
    }

    std::mt19937 m_random;
};

// Exports the loaded document to OPML, reads that into a fresh document and returns its note file
// bytes. A read error is recorded as a failure, but bytes are still returned for the comparison.
std::string roundTripped(const NoteDocument &loaded)
{
    NoteDocument back;
    const OutlineImportResult read = readOpml(opmlText(loaded), back);
    EXPECT_EQ(test::errorOf(read).has_value(), false);
    return serializeDocument(back);
}

TEST(OpmlRoundTrip, GivesTheSameNoteFileForDocumentsOfEveryShape)
{
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RandomDocument random(seed);
        NoteDocument made;
        // Seeds 10, 20, …, 60 build 600 items and the others build seed % 25, so seed 25 builds an
        // empty document.
        random.fill(made, seed % 10 == 0 ? 600 : seed % 25);
        NoteDocument loaded;
        // The reference is the document as loaded from its own bytes, so both sides of the
        // comparison have been through the note file reader.
        ASSERT_TRUE(readDocumentFromBytes(serializeDocument(made), loaded)) << "seed " << seed;
        ASSERT_EQ(roundTripped(loaded), serializeDocument(loaded)) << "seed " << seed;
    }
}

TEST(OpmlRoundTrip, KeepsAListTitleOfAnotherDepthAndTheCurrentItem)
{
    NoteDocument made;
    // A root at depth 3 must survive both the note file and OPML.
    made.root().setDepth(3);
    std::vector<NoteItem *> items = test::buildOutline(made, "A\n  B\nC");
    // C links to B and B is current, so both the link target and the current item must map back to
    // the same item.
    items[2]->links().push_back(itemLinkText(items[1]->handle()));
    made.setCurrentItem(items[1]);
    NoteDocument loaded;
    ASSERT_TRUE(readDocumentFromBytes(serializeDocument(made), loaded));
    ASSERT_EQ(loaded.root().depth(), 3u);
    EXPECT_EQ(roundTripped(loaded), serializeDocument(loaded));
}

TEST(OpmlExport, WritesWhatOtherOutlinersRead)
{
    NoteDocument doc;
    doc.newDocument({}, NoteKind::Plain);
    doc.root().setName(u"Plans & <ideas>");
    std::vector<NoteItem *> items = test::buildOutline(doc, "Tom's \"list\"\n  Child");
    items[0]->setPlainNoteText(u"first line\r\nsecond\tline");
    items[0]->attributes().category = u"Work";
    items[0]->attributes().dueDate = CalendarTime::fromDate(2024, 5, 6);
    items[1]->links().push_back(u"https://example.org/?a=1&b=2");
    items[1]->links().push_back(itemLinkText(items[0]->handle()));

    const std::string opml = opmlText(doc);
    // Attribute text is escaped with entities. CR, LF and tab in _note become character
    // references, since an XML reader would otherwise normalize them to spaces. The program's own
    // fields use the lm namespace, items get ids from 1, and an item link refers to its target by
    // that id.
    for (const char *expected : {
             "<opml version=\"2.0\" xmlns:lm=\"urn:lumarind:outline:1\">",
             "<title>Plans &amp; &lt;ideas&gt;</title>",
             "<outline text=\"Tom's &quot;list&quot;\" _note=\"first line&#13;&#10;second&#9;line\" "
             "lm:id=\"1\"",
             " lm:category=\"Work\"",
             " lm:due=\"2024-05-06T00:00:00.000\"",
             "<lm:link href=\"https://example.org/?a=1&amp;b=2\"/>",
             "<lm:link item=\"1\"/>",
         })
        EXPECT_NE(opml.find(expected), std::string::npos) << expected << "\n" << opml;
    // A plain note that "_note" carries exactly needs no copy of its bytes.
    EXPECT_EQ(opml.find("lm:noteBytes"), std::string::npos);
}

TEST(OpmlImport, ReadsOtherProgramsOutlines)
{
    // A file from another program declaring ISO-8859-1. The title's entity is decoded. The text
    // attribute holds escaped HTML whose tags are dropped and whose &amp; is decoded a second
    // time, and the non-ASCII byte is read in the declared encoding.
    const std::string opml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                             "<opml version=\"1.0\"><head><title>Feeds &amp; notes</title>"
                             "<dateCreated>Mon, 1 Jan 2024</dateCreated></head><body>\n"
                             "<outline text=\"&lt;b&gt;Bold&lt;/b&gt; &amp;amp; caf\xE9\" type=\"rss\" "
                             "xmlUrl=\"http://x/feed\">\n"
                             "  <outline text=\"Child\" _note=\"note&#10;text\" isComment=\"false\"/>\n"
                             "</outline>\n<outline text=\"Second\"/>\n</body></opml>\n";
    NoteDocument doc;
    const OutlineImportResult read = readOpml(opml, doc);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->items, 3u);
    // type, xmlUrl and isComment are the three attributes the reader does not use; the dateCreated
    // element is not counted.
    EXPECT_EQ(read->ignoredAttributes, 3u);
    EXPECT_EQ(toUtf8(doc.root().name()), "Feeds & notes");
    EXPECT_EQ(test::outlineOf(doc.root()), "Bold & caf\xC3\xA9\n  Child\nSecond\n");
    EXPECT_EQ(doc.noteKind(), NoteKind::Plain);
    const NoteItem *child = asItem(doc.root().childAt(0)->childAt(0));
    // The lone LF from the note attribute is kept as it is, not turned into \r\n.
    EXPECT_EQ(child->plainNoteText(), u"note\ntext");
}

// What the parser reports for bad files: the failure, its line and column.
struct BadOpml {
    const char *name;
    std::string bytes;
    OutlineImportError error;
    size_t line; // 0: any
};

class OpmlImportRefuses : public testing::TestWithParam<BadOpml> {};

TEST_P(OpmlImportRefuses, WithTheLineAndAnEmptyDocument)
{
    const BadOpml &c = GetParam();
    NoteDocument doc;
    const OutlineImportResult read = readOpml(c.bytes, doc);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().error, c.error) << read.error().detail;
    // A line of 0 leaves the line unchecked, as for the empty input.
    if (c.line) {
        EXPECT_EQ(read.error().line, c.line) << read.error().detail;
    }
    // A column counting from 1 is reported for every refusal, and nothing read before the failure
    // stays in the document.
    EXPECT_GT(read.error().column, 0u);
    EXPECT_FALSE(doc.root().hasChildren());
}

std::string entityBomb()
{
    std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE opml [\n<!ENTITY a0 \"ha\">\n";
    for (int i = 1; i < 10; ++i)
        dtd += "<!ENTITY a" + std::to_string(i) + " \"" + [&] {
            std::string refs;
            for (int j = 0; j < 10; ++j)
                refs += "&a" + std::to_string(i - 1) + ";";
            return refs;
        }() + "\">\n";
    return dtd + "]>\n<opml version=\"2.0\"><body><outline text=\"&a9;\"/></body></opml>\n";
}

std::string deepOpml(size_t levels)
{
    std::string out = "<opml version=\"2.0\"><body>\n";
    out.reserve(levels * 40);
    for (size_t i = 0; i < levels; ++i)
        out += "<outline text=\"x\">";
    for (size_t i = 0; i < levels; ++i)
        out += "</outline>";
    return out + "</body></opml>\n";
}

// Besides the depth and entity cases: an undeclared entity is malformed XML while a SYSTEM entity
// is refused, an rss root is not OPML, and a non-numeric lm:priority is malformed because the
// program's own numeric attributes are checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpmlImportRefuses,
    testing::Values(
        BadOpml{"UnclosedElement", "<opml version=\"2.0\">\n<body>\n<outline text=\"a\">\n</body></opml>",
                OutlineImportError::Malformed, 4},
        BadOpml{"NotOpml", "<?xml version=\"1.0\"?>\n<rss><channel/></rss>", OutlineImportError::Malformed,
                2},
        BadOpml{"Empty", "", OutlineImportError::Malformed, 0},
        BadOpml{"EntityBomb", entityBomb(), OutlineImportError::Refused, 2},
        BadOpml{"ExternalEntity",
                "<!DOCTYPE opml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                "<opml><body><outline text=\"&x;\"/></body></opml>",
                OutlineImportError::Refused, 1},
        BadOpml{"UndeclaredEntity", "<opml>\n<body><outline text=\"&nbsp;\"/></body></opml>",
                OutlineImportError::Malformed, 2},
        BadOpml{"HundredThousandLevels", deepOpml(100000), OutlineImportError::TooDeep, 2},
        BadOpml{"BadNumberOfOurs",
                "<opml xmlns:lm=\"urn:lumarind:outline:1\"><body>\n<outline text=\"a\" lm:priority=\"high\"/>"
                "</body></opml>",
                OutlineImportError::Malformed, 2}),
    [](const testing::TestParamInfo<BadOpml> &param) { return std::string(param.param.name); });

// kMaxOutlineDepth nested outlines are read in full, counted along the chain of first children,
// and one level more is refused.
TEST(OpmlImport, TakesTheDeepestOutlineAllowed)
{
    NoteDocument doc;
    ASSERT_TRUE(readOpml(deepOpml(kMaxOutlineDepth), doc));
    size_t depth = 0;
    for (const TreeNode *node = &doc.root(); node->hasChildren(); node = node->childAt(0))
        ++depth;
    EXPECT_EQ(depth, kMaxOutlineDepth);
    EXPECT_FALSE(readOpml(deepOpml(kMaxOutlineDepth + 1), doc));
}

} // namespace
} // namespace lumarind
