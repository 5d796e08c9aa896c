// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/session/documentsession.h"
#include "tests/support/testsupport.h"
#include "widgets/tree/itemtreeview.h"
#include "widgets/tree/quickfilterbar.h"
#endif

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace lumarind;

namespace {

/// The tree with the filter field above it in one window, as a program places them.
struct Fixture {
    explicit Fixture(std::string_view outline)
    {
        session.beginReplace();
        items = test::buildOutline(session.document(), outline);
        session.document().setNoteKind(NoteKind::Plain);
        session.endReplace();
        auto *layout = new QVBoxLayout(&window);
        tree = new ItemTreeView(session, &window);
        bar = new QuickFilterBar(session, *tree, &window);
        bar->installShortcuts(window);
        layout->addWidget(bar);
        layout->addWidget(tree);
        window.resize(320, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    NoteItem *item(std::u16string_view name) const
    {
        for (NoteItem *i : items)
            if (i->name() == name)
                return i;
        return nullptr;
    }
    /// The names of the rows that take room, in order.
    QStringList shownRows() const
    {
        QStringList names;
        for (const TreeNode *row : session.editor().rows().rows())
            if (row->isItem() && !tree->rowRect(row).isEmpty())
                names << QString::fromStdU16String(row->name());
        return names;
    }
    void waitForPass() const { QTRY_VERIFY(!bar->isBusy()); }

    DocumentSession session;
    std::vector<NoteItem *> items;
    QWidget window;
    ItemTreeView *tree = nullptr;
    QuickFilterBar *bar = nullptr;
};

} // namespace

class QuickFilterBarTest : public QObject {
    Q_OBJECT

private slots:
    void typingFiltersAndEscRestores()
    {
        Fixture f("Garden\n  Tomatoes\n    Water daily\n  Roses\nWork\n  Report\nShopping\n  Milk\n");
        f.session.expand(*f.item(u"Garden"));
        f.tree->select(f.item(u"Roses"));
        f.tree->setFocus();
        const QStringList before = f.shownRows();
        QSignalSpy selected(f.tree, &ItemTreeView::selectionChanged);

        // "/" in the tree goes to the field; typing filters.
        QTest::keyClick(f.tree, Qt::Key_Slash);
        QCOMPARE(QApplication::focusWidget(), f.bar->field());
        QTest::keyClicks(f.bar->field(), QStringLiteral("WAT"));
        f.waitForPass();
        QCOMPARE(f.shownRows(), QStringList({"Garden", "Tomatoes", "Water daily"}));
        // The hidden selection moved to the match, and the frame heard of it.
        QCOMPARE(f.session.editor().selection(), f.item(u"Water daily"));
        QVERIFY(!selected.isEmpty());
        // The count reads as English does, one match or several.
        auto *count = f.bar->findChild<QLabel *>(QStringLiteral("matchCount"));
        QVERIFY(count);
        QCOMPARE(count->text(), QStringLiteral("1 match"));
        QTest::keyClick(f.bar->field(), Qt::Key_X);
        f.waitForPass();
        QCOMPARE(count->text(), QStringLiteral("0 matches"));
        QTest::keyClick(f.bar->field(), Qt::Key_Backspace);
        f.waitForPass();
        QCOMPARE(count->text(), QStringLiteral("1 match"));

        // Down goes to the tree; Ctrl+K comes back from anywhere in the window.
        QTest::keyClick(f.bar->field(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.tree);
        QTest::keyClick(f.tree, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), f.bar->field());

        QTest::keyClick(f.bar->field(), Qt::Key_Escape);
        QVERIFY(f.bar->field()->text().isEmpty());
        QVERIFY(!f.bar->isFiltering());
        QCOMPARE(f.shownRows(), before);
        QCOMPARE(f.session.editor().selection(), f.item(u"Roses"));
        QVERIFY(!f.item(u"Tomatoes")->expandedFlag());
    }

    void aKeystrokeDropsThePassUnderWay()
    {
        // Enough items that a pass needs several slices.
        std::string outline;
        for (size_t i = 0; i < 3 * QuickFilterBar::kSliceItems; ++i)
            outline += (i % 2 ? "apple " : "pear ") + std::to_string(i) + "\n";
        Fixture f(outline);
        QSignalSpy shown(f.bar, &QuickFilterBar::filterShown);
        f.bar->field()->setText(QStringLiteral("pe"));
        QCoreApplication::processEvents(); // one slice: the pass is still under way
        QVERIFY(f.bar->isBusy());
        f.bar->field()->setText(QStringLiteral("apple 1"));
        f.waitForPass();
        QCOMPARE(shown.count(), 1);
        // apple 1, 11, 13 ... 19, 101 ... 199, 1001 ... and 10001 ... up to the end.
        size_t expected = 0;
        for (size_t i = 1; i < 3 * QuickFilterBar::kSliceItems; i += 2)
            expected += std::to_string(i).rfind('1', 0) == 0;
        QCOMPARE(shown.first().first().value<size_t>(), expected);
        QCOMPARE(size_t(f.shownRows().size()), expected);
    }

    void editsWhileFilteredAreSeenByTheNextKeystroke()
    {
        Fixture f("Alpha\n  Beta\nGamma\n");
        f.bar->field()->setText(QStringLiteral("gam"));
        f.waitForPass();
        QCOMPARE(f.shownRows(), QStringList({"Gamma"}));
        // Rename a hidden item, add a note to another: the next keystroke finds both.
        QVERIFY(f.session.rename(*f.item(u"Beta"), u"Gamut"));
        std::vector<uint8_t> note;
        for (char16_t c : std::u16string(u"gamma rays\0", 11)) {
            note.push_back(uint8_t(c & 0xFF));
            note.push_back(uint8_t(c >> 8));
        }
        QVERIFY(f.session.setNote(*f.item(u"Alpha"), note));
        QCOMPARE(f.shownRows(), QStringList({"Gamma"}));
        QTest::keyClick(f.bar->field(), Qt::Key_M);
        f.waitForPass();
        QCOMPARE(f.shownRows(), QStringList({"Alpha", "Gamma"}));
        f.bar->field()->setText(QStringLiteral("gamu"));
        f.waitForPass();
        QCOMPARE(f.shownRows(), QStringList({"Alpha", "Gamut"}));
        f.bar->clearFilter();
        QCOMPARE(f.session.document().itemCount(), size_t(3));
    }
};

QTEST_MAIN(QuickFilterBarTest)
#include "quickfilterbar-test.moc"
