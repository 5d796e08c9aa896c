/*
 * Exercises NoteConversion, which turns every note of a document, or of a detached subtree,
 * between the rich stream kind and plain UTF-16 text. convertDocument returns how many notes it
 * converted and sets the document's kind. The fixture builds four items with buildOutline and
 * gives three of them rich streams written by InkNoteStream. A failure on any item leaves every
 * note, the kind and the modified flag as they were.
 */
#include "core/richnote/inknotestream.h"
#include "core/richnote/noteconversion.h"
#include "core/richnote/noteplaintext.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Copies the written stream into the byte vector that NoteItem::setNote takes.
std::vector<uint8_t> richNote(const InkNote &note)
{
    std::string s = InkNoteStream::write(note);
    return {s.begin(), s.end()};
}

// A rich document: A formatted, B empty, C only a drawing, D nested with two paragraphs.
class NoteConversionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // m_items holds the items in outline order, so index 3 is D, indented under C.
        m_items = test::buildOutline(m_doc, "A\n  B\n  C\n    D");
        m_doc.setNoteKind(NoteKind::Rich);
        m_items[0]->setNote(richNote({"{\\rtf1{\\b Bold} text}", {}, {}}));
        m_items[2]->setNote(richNote({{}, {{0, {{0, 1, {{1, 1}}}}}}, {}}));
        m_items[3]->setNote(richNote({"{\\rtf1 first\\par second}", {}, {}}));
    }
    // Snapshot of every note's bytes, used to prove that a failed conversion changed nothing.
    std::vector<std::vector<uint8_t>> notes() const
    {
        std::vector<std::vector<uint8_t>> out;
        for (NoteItem *item : m_items)
            out.push_back(item->note());
        return out;
    }
    NoteDocument m_doc;
    std::vector<NoteItem *> m_items;
};

TEST_F(NoteConversionTest, RichToPlainAndBack)
{
    auto toPlain = NoteConversion::convertDocument(m_doc, NoteKind::Plain);
    ASSERT_TRUE(toPlain.ok());
    // Three, not four: B is empty and not counted, while C's drawing counts although it yields no
    // text.
    EXPECT_EQ(*toPlain, 3u);
    EXPECT_EQ(m_doc.noteKind(), NoteKind::Plain);
    EXPECT_TRUE(m_doc.isModified());
    EXPECT_EQ(m_items[0]->plainNoteText(), u"Bold text");
    // Ten UTF-16 units of two bytes each: nine characters of "Bold text" and the zero.
    EXPECT_EQ(m_items[0]->noteLength(), (9u + 1u) * 2u); // with its terminating zero
    EXPECT_EQ(m_items[1]->noteLength(), 0u);
    EXPECT_EQ(m_items[2]->noteLength(), 0u); // a drawing has no text
    EXPECT_EQ(m_items[3]->plainNoteText(), u"first\r\nsecond");

    auto toRich = NoteConversion::convertDocument(m_doc, NoteKind::Rich);
    ASSERT_TRUE(toRich.ok());
    // Two now, because C lost its drawing on the way to plain text and is empty like B.
    EXPECT_EQ(*toRich, 2u);
    EXPECT_EQ(m_doc.noteKind(), NoteKind::Rich);
    EXPECT_EQ(notePlainText(*m_items[0], NoteKind::Rich), u"Bold text");
    EXPECT_EQ(notePlainText(*m_items[3], NoteKind::Rich), u"first\r\nsecond");
    EXPECT_EQ(m_items[1]->noteLength(), 0u);
}

TEST_F(NoteConversionTest, AnyFailureLeavesTheDocumentUnconverted)
{
    // Only D is damaged, yet every other item must keep its rich bytes as well.
    m_items[3]->setNote(std::vector<uint8_t>{'b', 'a', 'd'});
    auto before = notes();
    auto result = NoteConversion::convertDocument(m_doc, NoteKind::Plain);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().item, m_items[3]);
    EXPECT_EQ(result.error().error, ConversionError::DamagedStream);
    EXPECT_EQ(notes(), before);
    EXPECT_EQ(m_doc.noteKind(), NoteKind::Rich);
    EXPECT_FALSE(m_doc.isModified());
}

TEST_F(NoteConversionTest, AllEmptyNotesChangeOnlyTheKind)
{
    for (NoteItem *item : m_items)
        item->clearNote();
    auto result = NoteConversion::convertDocument(m_doc, NoteKind::Plain);
    ASSERT_TRUE(result.ok());
    // With every note empty nothing is counted, yet the document's kind still changes.
    EXPECT_EQ(*result, 0u);
    EXPECT_EQ(m_doc.noteKind(), NoteKind::Plain);
}

TEST_F(NoteConversionTest, ImportedSubtreeArrivesInTheDocumentsKind)
{
    // Items read from a plain-text file, to be merged into this rich document.
    ListTitle imported;
    auto item = std::make_unique<NoteItem>(u"imported");
    item->setPlainNoteText(u"line one\r\nline two");
    auto child = std::make_unique<NoteItem>(u"child");
    child->setPlainNoteText(u"x");
    item->insertChild(std::move(child));
    NoteItem *top = static_cast<NoteItem *>(imported.insertChild(std::move(item)));
    // convertTree works on items outside any document, here under a ListTitle, taking both kinds
    // as arguments; the item and its child are each converted.
    auto result = NoteConversion::convertTree(imported, NoteKind::Plain, m_doc.noteKind());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, 2u);
    EXPECT_EQ(notePlainText(*top, NoteKind::Rich), u"line one\r\nline two");
    EXPECT_EQ(notePlainText(*asItem(top->children()[0].get()), NoteKind::Rich), u"x");
}

} // namespace
} // namespace lumarind
