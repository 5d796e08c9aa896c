// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "tests/support/testsupport.h"
#include "widgets/linkcheck/linkcheckdialog.h"
#include "widgets/notes/linkspane.h"
#endif

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace lumarind;

class LinkCheckDialogTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheBrokenLinksAndRemovesThemAsOneUndoableStep();
    void activatingARowNamesTheItemAndItsLink();
    void theLinksPaneSelectsALinkPastHiddenItemLinks();
    void theLinkColumnTakesMostOfTheWidth();
};

namespace {

// A session with a missing file, a dangling item link and a malformed URL among good links.
struct Fixture {
    test::TempDir folder;
    DocumentSession session;
    std::vector<NoteItem *> items;

    Fixture()
    {
        test::writeFileBytes(folder.file("here.txt"), "x");
        session.beginReplace();
        items = test::buildOutline(session.document(), "Top\n  Leaf\nOther");
        session.endReplace();
        auto gone = std::make_unique<NoteItem>(u"Gone");
        items[1]->links() = {u"here.txt", u"gone.txt", itemLinkText(items[2]->handle())};
        items[2]->links() = {itemLinkText(gone->handle()), u"https://example.org/", u"http://bad host/"};
    }
};

} // namespace

void LinkCheckDialogTest::listsTheBrokenLinksAndRemovesThemAsOneUndoableStep()
{
    Fixture f;
    const std::vector<Text> leafBefore = f.items[1]->links();
    const std::vector<Text> otherBefore = f.items[2]->links();
    LinkCheckDialog dialog(f.session, fromUtf8(f.folder.path()));
    QVERIFY(dialog.check());
    QTreeWidget *list = dialog.list();
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Top > Leaf"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("gone.txt"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("The file does not exist"));
    QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("http://bad host/"));
    QVERIFY(dialog.removeButton()->isEnabled());

    QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
    QCOMPARE(f.items[1]->links(), (std::vector<Text>{leafBefore[0], leafBefore[2]}));
    QCOMPARE(f.items[2]->links(), (std::vector<Text>{otherBefore[1]}));
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!dialog.removeButton()->isEnabled());
    QVERIFY(f.session.document().isModified());

    // One step takes every removed link back, in its place.
    QVERIFY(f.session.undo());
    QCOMPARE(f.items[1]->links(), leafBefore);
    QCOMPARE(f.items[2]->links(), otherBefore);
    QVERIFY(!f.session.canUndo());
    QVERIFY(!f.session.document().isModified());
    QVERIFY(f.session.redo());
    QCOMPARE(f.items[2]->links(), (std::vector<Text>{otherBefore[1]}));
}

void LinkCheckDialogTest::activatingARowNamesTheItemAndItsLink()
{
    Fixture f;
    LinkCheckDialog dialog(f.session, fromUtf8(f.folder.path()));
    QVERIFY(dialog.check());
    QSignalSpy chosen(&dialog, &LinkCheckDialog::linkChosen);
    dialog.show();
    QTreeWidget *list = dialog.list();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(2));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<NoteItem *>(), f.items[2]);
    QCOMPARE(chosen.at(0).at(1).value<size_t>(), size_t(2));
    // Activating a row keeps the report open.
    QVERIFY(dialog.isVisible());

    // A row whose item was deleted since the check names nothing.
    f.session.removeItems({f.items[2]});
    QVERIFY(!f.session.document().containsItem(f.items[2]));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
}

void LinkCheckDialogTest::theLinksPaneSelectsALinkPastHiddenItemLinks()
{
    Fixture f;
    LinksPane pane;
    pane.showLinks(f.items[2], &f.session.document());
    // The dangling item link (link 0) has no row: link 2 is the second row.
    QCOMPARE(pane.list()->count(), 2);
    QVERIFY(!pane.selectLink(0));
    QVERIFY(pane.selectLink(2));
    QCOMPARE(pane.list()->currentRow(), 1);
    QVERIFY(pane.selectLink(1));
    QCOMPARE(pane.list()->currentRow(), 0);
    QVERIFY(!pane.selectLink(3));
}

QTEST_MAIN(LinkCheckDialogTest)
#include "linkcheckdialog-test.moc"

// Long item paths must not push the links out of sight: the item column takes at most a
// quarter, the link column at least half, and each border can still be dragged.
void LinkCheckDialogTest::theLinkColumnTakesMostOfTheWidth()
{
    test::TempDir folder;
    DocumentSession session;
    session.beginReplace();
    const std::vector<NoteItem *> items =
        test::buildOutline(session.document(), "Top\n  " + std::string(200, 'n'));
    session.endReplace();
    items[1]->links() = {u"a/very/long/folder/name/that/goes/on/and/on/and/on/to/a/file/that/is/gone.txt"};
    LinkCheckDialog dialog(session, fromUtf8(folder.path()));
    QVERIFY(dialog.check());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *list = dialog.list();
    const int width = list->viewport()->width();
    QVERIFY(list->columnWidth(0) <= width / 4);
    QVERIFY(list->columnWidth(1) >= width / 2);
    QVERIFY(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2) <= width + 1);
    for (int column = 0; column < 2; ++column)
        QCOMPARE(list->header()->sectionResizeMode(column), QHeaderView::Interactive);
}
