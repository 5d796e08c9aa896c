/*
 * Checks the note document's category list, what clear and newDocument reset and keep, and item
 * lookup by handle or by pointer. clear drops the items, password, view mode and note kind, while
 * the display flags survive both clear and newDocument. newDocument under the path of an existing
 * file also takes that file's last write time and leaves the document unprotected and unmodified.
 */
#include "core/model/notedocument.h"
#include "core/platform/filesystem.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

using namespace lumarind;

TEST(NoteDocument, CategoriesAreDistinctIgnoringCase)
{
    NoteDocument doc;
    // Empty names are ignored, and names that differ from an earlier one only in case are dropped.
    // The first spelling wins, so the list keeps "work", not "Work".
    for (const char16_t *c : {u"work", u"", u"Home", u"Work", u"WORK", u"home", u"Travel"})
        doc.addCategory(c);
    EXPECT_EQ(doc.categories(), (std::vector<Text>{u"work", u"Home", u"Travel"}));
    doc.clear();
    // clear empties the category list, so "Work" can be added again afterwards.
    EXPECT_TRUE(doc.categories().empty());
    doc.addCategory(u"Work");
    EXPECT_EQ(doc.categories().size(), 1u);
}

TEST(NoteDocument, ClearAndNewKeepTheDisplayFlags)
{
    NoteDocument doc;
    EXPECT_TRUE(doc.display().noteWindow);
    doc.display().hideCompleted = true;
    doc.display().showStatistics = true;
    doc.setPassword(u"pw");
    doc.setViewMode(ByPriority);
    doc.setNoteKind(NoteKind::Plain);
    test::buildOutline(doc, "A");
    doc.clear();
    EXPECT_EQ(doc.itemCount(), 0u);
    EXPECT_TRUE(doc.password().empty());
    EXPECT_EQ(doc.viewMode(), DefaultView);
    EXPECT_EQ(doc.noteKind(), NoteKind::Rich);
    doc.newDocument("", NoteKind::Plain);
    EXPECT_EQ(doc.noteKind(), NoteKind::Plain);
    EXPECT_EQ(doc.root().name(), u"Note Tree");
    EXPECT_EQ(doc.currentItem(), &doc.root());
    // With an empty path there is no file to take a time from, so the time is zero.
    EXPECT_EQ(doc.fileTime(), 0u);
    EXPECT_TRUE(doc.display().hideCompleted);
    EXPECT_TRUE(doc.display().showStatistics);

    // Under the path of an existing file: its write time, and a clean unprotected document.
    test::TempDir dir;
    const std::string path = dir.file("a.lrx");
    test::writeFileBytes(path, "x");
    doc.setPassword(u"pw");
    doc.setViewAscending(false);
    doc.setModified();
    // The password, descending view order and modified flag set just above must all be reset by
    // newDocument.
    doc.newDocument(path, NoteKind::Rich);
    EXPECT_EQ(doc.path(), path);
    EXPECT_EQ(doc.fileTime(), lastWriteTime(path).value());
    EXPECT_TRUE(doc.password().empty());
    EXPECT_TRUE(doc.viewAscending());
    EXPECT_FALSE(doc.isModified());
}

TEST(NoteDocument, FindsItemsByHandleAndObject)
{
    NoteDocument doc;
    auto items = test::buildOutline(doc, "A\n  B\nC");
    EXPECT_EQ(doc.findItem(items[1]->handle()), items[1]);
    // Handle 0 finds nothing. New items always get non-zero handles.
    EXPECT_EQ(doc.findItem(0), nullptr);
    EXPECT_TRUE(doc.containsItem(items[2]));
    // The root title does not count as an item of the document. An item outside the tree is not
    // found either, although it has a handle of its own.
    EXPECT_FALSE(doc.containsItem(&doc.root()));
    NoteItem stray;
    EXPECT_FALSE(doc.containsItem(&stray));
    EXPECT_EQ(doc.findItem(stray.handle()), nullptr);
}
