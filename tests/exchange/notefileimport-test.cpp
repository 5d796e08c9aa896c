/*
 * Tests importNoteFile, which reads a saved note file and merges its items into another document,
 * either under a chosen node or at the top level. The fixture saves a source document into a
 * temporary folder through writeDocument and supplies a target with its own items and category.
 * ScriptedPrompt stands in for the password question and records what it was asked. The tests
 * check where items land, how links and categories carry over, note-kind conversion, password
 * handling, and that every refusal leaves the target unchanged.
 */
#include "core/exchange/notefileimport.h"
#include "core/notefile/notefile.h"
#include "core/richnote/richnoteconverter.h"
#include "tests/exchange/exchangetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Gives the same fixed answer to every password check and records each password it was shown, in
// order.
struct ScriptedPrompt : ImportPrompt {
    explicit ScriptedPrompt(bool give) : answer(give) {}
    bool verifyPassword(const Text &filePassword) override
    {
        asked.push_back(filePassword);
        return answer;
    }
    bool answer;
    std::vector<Text> asked;
};

class NoteFileImport : public testing::Test {
protected:
    void SetUp() override
    {
        other.setNoteKind(NoteKind::Plain);
        auto items = test::buildOutline(other, "X\n  X1\nY");
        // X links to Y by handle and also to a web address, so the import has to map the handle to
        // Y's copy.
        items[0]->links() = {itemLinkText(items[2]->handle()), u"https://example.org"};
        items[2]->attributes().category = u"Garden";
        target.setNoteKind(NoteKind::Plain);
        // The target already has one category, so the order of merged categories can be checked.
        target.addCategory(u"Work");
        targetItems = test::buildOutline(target, "A\n  A1\nB");
    }
    std::string save(const NoteDocument &doc, const char *name)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(writeDocument(doc, path));
        return path;
    }

    test::TempDir dir;
    NoteDocument other, target;
    std::vector<NoteItem *> targetItems;
};

TEST_F(NoteFileImport, AppendsTheItemsUnderTheSelectedNode)
{
    ScriptedPrompt prompt(true);
    // A is the selected node, so the read items are appended after A's existing child A1.
    ASSERT_TRUE(importNoteFile(save(other, "other.lrx"), target, targetItems[0], prompt));
    EXPECT_EQ(test::outlineOf(target.root()), "A\n  A1\n  X\n    X1\n  Y\nB\n");
    EXPECT_TRUE(target.isModified());
    EXPECT_TRUE(prompt.asked.empty());
    // Categories from the source are appended after the target's own.
    EXPECT_EQ(target.categories(), (std::vector<Text>{u"Work", u"Garden"}));
    // The item link among the read items points at the new Y.
    const NoteItem *x = asItem(targetItems[0]->children()[1].get());
    const NoteItem *y = asItem(targetItems[0]->children()[2].get());
    ASSERT_EQ(x->links().size(), 2u);
    // The link's handle resolves in the target to the new Y, not to an item of the source.
    EXPECT_EQ(target.findItem(itemLinkHandle(x->links()[0])), y);
    // X is one level below A, which is itself directly under the root.
    EXPECT_EQ(x->depth(), 2u);

    // A null node appends at the top level after B; the same file can be imported a second time.
    ASSERT_TRUE(importNoteFile(dir.file("other.lrx"), target, nullptr, prompt));
    EXPECT_EQ(test::outlineOf(target.root()), "A\n  A1\n  X\n    X1\n  Y\nB\nX\n  X1\nY\n");
}

TEST_F(NoteFileImport, HandheldRuleConvertsTheNotesToTheDocumentsKind)
{
    NoteDocument rich;
    rich.setNoteKind(NoteKind::Rich);
    auto items = test::buildOutline(rich, "R\n  S");
    items[1]->setNote(RichNoteConverter::fromPlainText(u"from the handheld"));
    const std::string path = save(rich, "rich.lrx");
    ScriptedPrompt prompt(true);
    // With NoteKindRule::Convert, rich notes are turned into the target's plain kind instead of
    // being refused, and the target keeps its kind.
    ASSERT_TRUE(importNoteFile(path, target, nullptr, prompt, NoteKindRule::Convert));
    const NoteItem *s = asItem(target.root().children().back()->childAt(0));
    EXPECT_EQ(s->plainNoteText(), u"from the handheld");
    EXPECT_EQ(target.noteKind(), NoteKind::Plain);

    // A damaged rich note cannot be converted: nothing is merged.
    items[0]->setNote(std::vector<uint8_t>{1, 2, 3});
    // R's note is replaced by three bytes that are not a valid rich note, and the file is saved
    // again.
    ASSERT_TRUE(writeDocument(rich, path));
    const std::string before = test::outlineOf(target.root());
    // The failed conversion merges none of the items, not even S, whose note would convert.
    EXPECT_EQ(test::errorOf(importNoteFile(path, target, nullptr, prompt, NoteKindRule::Convert)),
              NoteImportError::ConversionFailed);
    EXPECT_EQ(test::outlineOf(target.root()), before);
}

TEST_F(NoteFileImport, PasswordIsVerifiedThroughThePrompt)
{
    // With a password set, the prompt is shown the file's password and its answer decides.
    other.setPassword(u"secret");
    const std::string path = save(other, "locked.lrx");
    ScriptedPrompt cancel(false);
    // Declining cancels after a single question, and the target is neither changed nor marked
    // modified.
    EXPECT_EQ(test::errorOf(importNoteFile(path, target, nullptr, cancel)), NoteImportError::Cancelled);
    EXPECT_EQ(cancel.asked, std::vector<Text>{u"secret"});
    EXPECT_EQ(test::outlineOf(target.root()), "A\n  A1\nB\n");
    EXPECT_FALSE(target.isModified());
    ScriptedPrompt ok(true);
    EXPECT_TRUE(importNoteFile(path, target, nullptr, ok));
    EXPECT_EQ(ok.asked, std::vector<Text>{u"secret"});
}

TEST_F(NoteFileImport, RefusalsChangeNothing)
{
    // The first two bytes of a valid file are overwritten with 500 in little-endian order (244,
    // then 1). The import must report this as another version, not as a load failure.
    std::string oldVersion = serializeDocument(other);
    oldVersion[0] = static_cast<char>(500 & 0xFF);
    oldVersion[1] = static_cast<char>(500 >> 8);
    test::writeFileBytes(dir.file("old.lrx"), oldVersion);
    // A two-byte file is too short to load at all.
    test::writeFileBytes(dir.file("short.lrx"), "ab");
    NoteDocument rich;
    rich.setNoteKind(NoteKind::Rich);
    test::buildOutline(rich, "R");
    NoteDocument elsewhere;
    // An item of a different document is not a valid place to import under.
    auto foreign = test::buildOutline(elsewhere, "F");
    struct Case {
        std::string path;
        TreeNode *under;
        NoteImportError error;
    } cases[] = {
        {dir.file("missing.lrx"), nullptr, NoteImportError::CannotLoad},
        {dir.file("short.lrx"), nullptr, NoteImportError::CannotLoad},
        {dir.file("old.lrx"), nullptr, NoteImportError::NotCurrentVersion},
        {save(rich, "rich.lrx"), nullptr, NoteImportError::NoteKindDiffers},
        {save(other, "other.lrx"), foreign[0], NoteImportError::BadTarget},
    };
    // Every case is checked against the same untouched target: three items, one category, not
    // modified. The files in the table are written while the array is built.
    for (const Case &c : cases) {
        ScriptedPrompt prompt(true);
        EXPECT_EQ(test::errorOf(importNoteFile(c.path, target, c.under, prompt)), c.error) << c.path;
        EXPECT_EQ(test::outlineOf(target.root()), "A\n  A1\nB\n");
        EXPECT_EQ(target.categories().size(), 1u);
        EXPECT_FALSE(target.isModified());
    }
}

} // namespace
} // namespace lumarind
