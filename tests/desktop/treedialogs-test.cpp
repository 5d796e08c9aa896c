// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/platform/memorysettingsstore.h"
#include "desktop/commandstate.h"
#include "desktop/mainframe.h"
#include "tests/desktop/desktopfixture.h"
#include "tests/support/testsupport.h"
#include "widgets/common/colourcombobox.h"
#include "widgets/common/iconbundle.h"
#include "widgets/dialogs/applyattributesdialog.h"
#include "widgets/dialogs/colourpopup.h"
#include "widgets/dialogs/iconpicker.h"
#include "widgets/dialogs/itemdialog.h"
#include "widgets/shell/commandids.h"
#include "widgets/tree/itemtreeview.h"
#include "widgets/tree/rowpainter.h"
#endif

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace lumarind;
using namespace lumarind::cmd;

namespace {

/// A frame on an outline built for the test, with the real item icons.
struct Fixture : test::DesktopFixture {
    // Loaded from the test binary's folder as a member initialiser, so the icons exist before the
    // constructor hands them to the frame.
    IconBundle icons = IconBundle::load(QCoreApplication::applicationDirPath(), nullptr);

    explicit Fixture(std::string_view outline = {})
    {
        // start creates the frame; every later step goes through it.
        start();
        frame->setItemIcons(icons);
        DocumentSession &session = frame->session();
        // The outline is built between beginReplace and endReplace, so it arrives as the
        // document's content rather than as edits. The tests' undo counts start from nothing after
        // it; one undo in modifyThroughTheDialog already leaves nothing to undo.
        session.beginReplace();
        // The outline gives one item per line, nested by two spaces of indent: "Parent\n  Task\n
        // Other" makes Task and Other children of Parent.
        test::buildOutline(session.document(), outline);
        session.endReplace();
        // Expanding every node and refreshing the view puts each item's row on screen, which
        // namePoint and the mouse clicks need.
        session.expandAll();
        frame->treeView().refresh();
        frame->show();
        // Shortcuts reach only the active window.
        frame->activateWindow();
        // A frame that never becomes active only gets a warning; the tests go on, and their
        // shortcut key presses may then not reach it.
        if (!QTest::qWaitForWindowActive(frame.get()))
            qWarning("the frame did not become active");
    }
    TreeEditor &editor() { return frame->editor(); }
    // Depth-first search with an explicit stack, starting at the root. It returns the first item
    // whose name in UTF-8 equals name, and nullptr when none matches; the undo checks use that to
    // prove an item is gone. The root is returned only if it counts as an item.
    NoteItem *item(std::string_view name)
    {
        std::vector<TreeNode *> open{&frame->document().root()};
        while (!open.empty()) {
            TreeNode *node = open.back();
            open.pop_back();
            if (node->isItem() && toUtf8(node->name()) == name)
                return static_cast<NoteItem *>(node);
            for (const auto &child : node->children())
                open.push_back(child.get());
        }
        return nullptr;
    }
};

/// A point on the name of a node's row, where a double click means Modify.
QPoint namePoint(const ItemTreeView &tree, const TreeNode &node)
{
    // Scans the row from its left edge along its vertical centre. It returns a point 2 pixels past
    // the first x that the painter reports as the name zone, so the click lands inside the name
    // rather than on its edge. For a row starting at x=0 whose name starts at x=40, the point is
    // (42, centre). If no x hits the name, the row's centre is used.
    const QRect row = tree.rowRect(&node);
    for (int x = row.left(); x < row.right(); ++x)
        if (tree.rowPainter().hitTest(node, row, QPoint(x, row.center().y()), false) == RowZone::Name)
            return QPoint(x + 2, row.center().y());
    return row.center();
}

/// Runs action on the dialog (or popup) that the next command opens; action ends it.
template<typename Window> void onNextWindow(std::function<void(Window &)> action)
{
    // The zero-delay timer fires once the command's window runs its own event loop. A popup is
    // looked for before a modal dialog, since ChangeColour opens a popup. The action must close
    // the window, or the command never returns.
    QTimer::singleShot(0, qApp, [action = std::move(action)] {
        QWidget *open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::activeModalWidget();
        auto *window = qobject_cast<Window *>(open);
        QVERIFY2(window, "the command opened no window of the expected kind");
        action(*window);
    });
}

} // namespace

class TreeDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Add Child with the keyboard: on the list title the item goes to the top level with the
    // defaults, on an item it becomes the first child and inherits; each OK is one undo step.
    void newItemsThroughTheDialog()
    {
        Fixture f("Existing");
        ItemTreeView &tree = f.frame->treeView();
        tree.setFocus();
        f.editor().select(&f.frame->document().root());
        // With the list title selected, the level is fixed at Top. Priority index 2 is stored as
        // priority 3, as the check below shows.
        onNextWindow<ItemDialog>([](ItemDialog &dialog) {
            QCOMPARE(dialog.levelBox()->currentText(), QStringLiteral("Top"));
            QVERIFY(!dialog.levelBox()->isEnabled());
            QTest::keyClicks(dialog.nameBox(), QStringLiteral("Groceries"));
            dialog.priorityBox()->setCurrentIndex(2);
            dialog.categoryBox()->setEditText(QStringLiteral("Errands"));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        // Control+F6 reaches the tree only because the fixture made the frame active. The new item
        // goes after "Existing", at index 1 under the root.
        QTest::keyClick(&tree, Qt::Key_F6, Qt::ControlModifier);
        NoteItem *groceries = f.item("Groceries");
        QVERIFY(groceries);
        QCOMPARE(groceries->parent(), &f.frame->document().root());
        QCOMPARE(f.frame->document().root().indexOfChild(groceries), size_t(1));
        QCOMPARE(groceries->attributes().priority, uint16_t(3));
        // The new item becomes the selection, which the next Add Child uses as its parent.
        QCOMPARE(f.editor().selection(), static_cast<TreeNode *>(groceries));
        // The typed category joins the document's category list.
        QCOMPARE(f.frame->document().categories(), std::vector<Text>{u"Errands"});

        // Under Groceries the dialog opens as Child and takes on its parent's priority and
        // category.
        onNextWindow<ItemDialog>([](ItemDialog &dialog) {
            QCOMPARE(dialog.levelBox()->currentText(), QStringLiteral("Child"));
            QCOMPARE(dialog.priorityBox()->currentText(), QStringLiteral("3"));
            QCOMPARE(dialog.categoryBox()->currentText(), QStringLiteral("Errands"));
            QTest::keyClicks(dialog.nameBox(), QStringLiteral("Milk"));
            dialog.accept();
        });
        f.frame->runCommand(AddChild);
        NoteItem *milk = f.item("Milk");
        QVERIFY(milk);
        QCOMPARE(milk->parent(), static_cast<TreeNode *>(groceries));
        QCOMPARE(milk->attributes().category, Text(u"Errands"));

        // Cancel adds nothing and leaves no step.
        const size_t steps = f.frame->session().history().undoCount();
        onNextWindow<ItemDialog>([](ItemDialog &dialog) { dialog.reject(); });
        // Milk is now selected, so AddSibling would add a second child to Groceries; after the
        // reject, Groceries still has one child.
        f.frame->runCommand(AddSibling);
        QCOMPARE(groceries->childCount(), size_t(1));
        QCOMPARE(f.frame->session().history().undoCount(), steps);

        // Two OKs made two steps. The first undo removes only Milk; the second removes Groceries
        // and, with it, the Errands category it brought in.
        f.frame->runCommand(Undo);
        QCOMPARE(f.item("Milk"), nullptr);
        QVERIFY(f.item("Groceries"));
        f.frame->runCommand(Undo);
        QCOMPARE(f.item("Groceries"), nullptr);
        QVERIFY(f.frame->document().categories().empty());
    }

    // Modify from a double click: the dialog shows the item; OK changes it in one step.
    void modifyThroughTheDialog()
    {
        Fixture f("Parent\n  Task\n  Other");
        NoteItem *task = f.item("Task");
        f.editor().select(task);
        ItemTreeView &tree = f.frame->treeView();
        const QPoint row = namePoint(tree, *task);
        onNextWindow<ItemDialog>([](ItemDialog &dialog) {
            QCOMPARE(dialog.nameBox()->currentText(), QStringLiteral("Task"));
            // Modify offers no level choice: the level box has no current entry.
            QCOMPARE(dialog.levelBox()->currentIndex(), -1);
            // Everything is selected first, so the typed text replaces the old name rather than
            // being added to it.
            dialog.nameBox()->lineEdit()->selectAll();
            QTest::keyClicks(dialog.nameBox(), QStringLiteral("Renamed"));
            dialog.typeBox()->setCurrentIndex(StatusProgressBar);
            dialog.percentBox()->setValue(50);
            dialog.accept();
        });
        // A double click is a click and then the double click event.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(task->name(), Text(u"Renamed"));
        QCOMPARE(task->attributes().percentComplete, uint16_t(50));
        QCOMPARE(task->attributes().statusType, uint16_t(StatusProgressBar));
        // The change marks the window as modified.
        QVERIFY(f.frame->isWindowModified());

        // After one undo nothing is left to undo, so all three fields changed in a single step.
        f.frame->runCommand(Undo);
        QCOMPARE(task->name(), Text(u"Task"));
        QCOMPARE(task->attributes().percentComplete, uint16_t(0));
        QCOMPARE(task->attributes().statusType, uint16_t(StatusCheckBox));
        QVERIFY(!f.frame->session().canUndo());

        // On the list title a double click renames in place.
        f.editor().select(&f.frame->document().root());
        const QPoint title = namePoint(tree, f.frame->document().root());
        // The same click and double click on the title's name start an in-place rename instead of
        // opening the dialog.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, title);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, title);
        QVERIFY(tree.isRenaming());
    }

    // Apply Attributes with a mask: only the ticked attributes of the direct children change.
    void applyAttributesChangesOnlyTheMaskedAttributes()
    {
        // P has children A (with its own child A1) and B; Q is a second top-level item. The
        // priority and italic below are set directly on the items, outside the undo history.
        Fixture f("P\n  A\n    A1\n  B\nQ");
        f.item("A")->attributes().priority = 4;
        f.item("B")->attributes().italic = true;
        f.editor().select(f.item("P"));
        onNextWindow<ApplyAttributesDialog>([](ApplyAttributesDialog &dialog) {
            // Focus on the colour box lets the Down key move it from its first entry.
            dialog.colourBox()->setFocus();
            QTest::keyClick(dialog.colourBox(), Qt::Key_Down); // colour 1
            dialog.percentBox()->setValue(100);
            dialog.priorityBox()->setCurrentIndex(15); // not ticked: no choice made by the user
            dialog.accept();
        });
        // Applied to P, the command reaches only A and B.
        f.frame->runCommand(ApplyAttributes);
        for (const char *child : {"A", "B"}) {
            QCOMPARE(f.item(child)->attributes().colour, uint16_t(1));
            QCOMPARE(f.item(child)->attributes().percentComplete, uint16_t(100));
        }
        // A's priority 4 and B's italic survive, since only colour and percent were ticked. A1, P
        // and Q keep colour 0, so the grandchild, the selected item and other branches are all
        // left alone.
        QCOMPARE(f.item("A")->attributes().priority, uint16_t(4));
        QVERIFY(f.item("B")->attributes().italic);
        QCOMPARE(f.item("A1")->attributes().colour, uint16_t(0));
        QCOMPARE(f.item("P")->attributes().colour, uint16_t(0));
        QCOMPARE(f.item("Q")->attributes().colour, uint16_t(0));

        // One undo resets both children, and nothing is left to undo after it.
        f.frame->runCommand(Undo);
        for (const char *child : {"A", "B"}) {
            QCOMPARE(f.item(child)->attributes().colour, uint16_t(0));
            QCOMPARE(f.item(child)->attributes().percentComplete, uint16_t(0));
        }
        QVERIFY(!f.frame->session().canUndo());
    }

    // Change Icon and Change Colour set what was chosen, one step each.
    void iconAndColourCommands()
    {
        Fixture f("Item");
        NoteItem *item = f.item("Item");
        f.editor().select(item);
        // The fifth icon the picker offers; at() throws if it offers fewer than five.
        const uint16_t wanted = f.icons.library().pickerIcons().at(4);
        onNextWindow<IconPickerDialog>([wanted](IconPickerDialog &dialog) {
            // A new item starts with kNewItemIcon, so the picker opens on it.
            QCOMPARE(dialog.chosenIcon(), kNewItemIcon);
            QVERIFY(dialog.choose(wanted));
            dialog.accept();
        });
        f.frame->runCommand(ChangeIcon);
        QCOMPARE(item->icon(), wanted);

        onNextWindow<ColourPopup>([](ColourPopup &popup) {
            // The popup opens with the item's current colour, 0, checked.
            QVERIFY(popup.entry(0)->isChecked());
            QTest::mouseClick(popup.entry(12), Qt::LeftButton);
        });
        f.frame->runCommand(ChangeColour);
        QCOMPARE(item->attributes().colour, uint16_t(12));

        // Closing the popup without a choice changes nothing. The undo that follows returns the
        // colour to 0 and leaves the icon alone, which shows the close added no step.
        onNextWindow<ColourPopup>([](ColourPopup &popup) { popup.close(); });
        f.frame->runCommand(ChangeColour);
        QCOMPARE(item->attributes().colour, uint16_t(12));

        f.frame->runCommand(Undo);
        QCOMPARE(item->attributes().colour, uint16_t(0));
        QCOMPARE(item->icon(), wanted);
        f.frame->runCommand(Undo);
        QCOMPARE(item->icon(), kNewItemIcon);
    }

    // The item menu's radio marks: a node's order key and direction (the direction shows,
    // disabled, while the order is Manual); in a grouped view the view's own.
    void itemMenuShowsTheOrder()
    {
        Fixture f("P\n  A\n  B");
        const FrameFlags flags;
        // Reads the item menu's state for a command id, with default frame flags. A CommandState
        // is {enabled, checked}, as the .enabled and .checked reads below show.
        auto state = [&](int id) { return CommandStates::inItemMenu(id, f.editor(), flags); };
        f.editor().select(f.item("P"));
        // In Manual order on P: Manual is enabled and checked, Ascending is disabled but checked,
        // and Descending is disabled and unchecked.
        QCOMPARE(state(OrderByManual), (CommandState{true, true}));
        QCOMPARE(state(OrderAscending), (CommandState{false, true}));
        QCOMPARE(state(OrderDescending), (CommandState{false, false}));

        // OrderFirst + 1 is the first key after OrderFirst. With it and Descending chosen, every
        // mark is enabled, and Manual and Ascending lose their checks.
        f.frame->runCommand(OrderFirst + 1);
        f.frame->runCommand(OrderDescending);
        QCOMPARE(state(OrderFirst + 1), (CommandState{true, true}));
        QCOMPARE(state(OrderByManual), (CommandState{true, false}));
        QCOMPARE(state(OrderDescending), (CommandState{true, true}));
        QCOMPARE(state(OrderAscending), (CommandState{true, false}));

        // In the priority view, the root's marks follow the document's view key and direction
        // rather than a node's own. Manual is closed there, and so are Rename and ApplyAttributes.
        f.frame->runCommand(ViewByPriority);
        f.editor().select(&f.frame->document().root());
        QCOMPARE(state(OrderFirst + f.frame->document().viewOrderKey()).checked, true);
        QCOMPARE(state(OrderByManual).enabled, false);
        QCOMPARE(state(OrderAscending), (CommandState{true, f.frame->document().viewAscending()}));
        QCOMPARE(state(Rename).enabled, false);
        QCOMPARE(state(ApplyAttributes).enabled, false);
    }
};

QTEST_MAIN(TreeDialogsTest)
#include "treedialogs-test.moc"
