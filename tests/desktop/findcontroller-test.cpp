// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/model/groupnode.h"
#include "core/platform/memorysettingsstore.h"
#include "core/richnote/richnoteconverter.h"
#include "desktop/mainframe.h"
#include "tests/desktop/desktopfixture.h"
#include "tests/support/testsupport.h"
#include "widgets/common/colourcombobox.h"
#include "widgets/dialogs/optionaldateedit.h"
#include "widgets/find/finddialog.h"
#include "widgets/find/findresultswindow.h"
#include "widgets/shell/commandids.h"
#include "widgets/shell/findcontroller.h"
#include "widgets/tree/itemtreeview.h"
#endif

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace lumarind;
using namespace lumarind::cmd;
using lumarind::test::ScriptedUi;

namespace {

/// The main frame over a small outline whose items differ in every criterion.
struct Fixture : lumarind::test::DesktopFixture {
    std::vector<NoteItem *> items;

    // Builds the outline Note > Notes > deep, Note > other, then NOTED and plain, with attributes
    // set so that each find criterion picks a different subset: Note has priority 3, category
    // Work, due 10 June at 18:00, 100% complete and colour 4; Notes has category "work", due 9
    // June and 50%; other is due 11 June with colour 4; NOTED has priority 3; deep and plain keep
    // the defaults.
    Fixture()
    {
        makeFrame();
        DocumentSession &session = frame->session();
        // The outline and its attributes are written between beginReplace and endReplace, and the
        // tree view is refreshed only after endReplace.
        session.beginReplace();
        NoteDocument &document = session.document();
        items = test::buildOutline(document, "Note\n  Notes\n    deep\n  other\nNOTED\nplain");
        auto &note = items[0]->attributes();
        note.priority = 3;
        note.category = u"Work";
        // Due at 18:00 on 10 June, yet the "due on the day" row finds Note, so the time of day
        // does not move it off the date.
        note.dueDate = CalendarTime::fromDate(2024, 6, 10);
        note.dueDate.hour = 18;
        note.percentComplete = 100;
        note.colour = 4;
        auto &notes = items[1]->attributes();
        // Lower-case on purpose: the "category ignores case" row picks Work and still finds both
        // Note and Notes.
        notes.category = u"work";
        notes.dueDate = CalendarTime::fromDate(2024, 6, 9);
        notes.percentComplete = 50;
        items[3]->attributes().dueDate = CalendarTime::fromDate(2024, 6, 11);
        items[3]->attributes().colour = 4;
        items[4]->attributes().priority = 3;
        // With "Work" the only category added, entry 1 of the category list is the one the test
        // rows pick.
        document.addCategory(u"Work");
        // Keeps Note, which is 100% complete, shown in the tree.
        document.display().hideCompleted = false;
        session.endReplace();
        frame->treeView().refresh();
        // The frame is shown so that the results window and the tree have real geometry for the
        // click and visibility checks below.
        frame->show();
    }

    /// Find Item with the dialog's fields set by fill, then OK.
    void find(const std::function<void(FindDialog &)> &fill)
    {
        // runCommand(FindItem) does not return until the dialog is closed, so fill is queued with
        // a zero timer and runs once the dialog exists. The flag then shows that fill really ran,
        // because a QVERIFY inside the lambda only returns from the lambda.
        bool filled = false;
        QTimer::singleShot(0, frame.get(), [&] {
            FindDialog *dialog = frame->finder().dialog();
            QVERIFY(dialog);
            fill(*dialog);
            filled = true;
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        frame->runCommand(FindItem);
        QVERIFY(filled);
    }

    // Gives an empty list when no results window exists, which is how the "nothing" row compares
    // equal to "".
    QStringList listed() const
    {
        QStringList names;
        if (FindResultsWindow *window = frame->finder().resultsWindow())
            for (int i = 0; i < window->list()->count(); ++i)
                names << window->list()->item(i)->text();
        return names;
    }

    // Looks only among the items the fixture built, so an item added later, such as Notepad, gives
    // nullptr.
    NoteItem *item(std::u16string_view name) const
    {
        for (NoteItem *i : items)
            if (i->name() == name)
                return i;
        return nullptr;
    }
};

} // namespace

class FindControllerTest : public QObject {
    Q_OBJECT
private slots:
    // priority and colour are list entries with 0 meaning [Any]. comparison 0, 1 and 2 mean
    // before, on and after the date: against 10 June they find Notes (9 June), Note and other (11
    // June). completed is a check state, and partially checked means any. For example, colour 4 is
    // entry 5, and entry 1 (auto) finds the items with no colour set.
    void findThroughTheDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<int>("priority"); // list entry; 0 = [Any]
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("comparison");
        QTest::addColumn<QDate>("date"); // invalid = none
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("colour"); // list entry; 0 = [Any]
        QTest::addColumn<QString>("found");
        const QDate none;
        const QDate june10(2024, 6, 10);
        const int any = Qt::PartiallyChecked;
        // Comparison 1 has no effect here, because without a date the date criterion is off.
        QTest::newRow("everything") << "" << false << 0 << 0 << 1 << none << any << 0
                                    << "Note Notes deep other NOTED plain";
        QTest::newRow("name keeps case") << "ote" << false << 0 << 0 << 1 << none << any << 0 << "Note Notes";
        QTest::newRow("name ignores case")
            << "OTE" << true << 0 << 0 << 1 << none << any << 0 << "Note Notes NOTED";
        QTest::newRow("priority 3") << "" << false << 3 << 0 << 1 << none << any << 0 << "Note NOTED";
        QTest::newRow("category ignores case")
            << "" << false << 0 << 1 << 1 << none << any << 0 << "Note Notes";
        QTest::newRow("due on the day") << "" << false << 0 << 0 << 1 << june10 << any << 0 << "Note";
        QTest::newRow("due before") << "" << false << 0 << 0 << 0 << june10 << any << 0 << "Notes";
        QTest::newRow("due after") << "" << false << 0 << 0 << 2 << june10 << any << 0 << "other";
        // Unchecked finds only the items at 0%, so Notes at 50% is left out by both Unchecked and
        // Checked.
        QTest::newRow("not started") << "" << false << 0 << 0 << 1 << none << int(Qt::Unchecked) << 0
                                     << "deep other NOTED plain";
        QTest::newRow("completed") << "" << false << 0 << 0 << 1 << none << int(Qt::Checked) << 0 << "Note";
        QTest::newRow("colour 4") << "" << false << 0 << 0 << 1 << none << any << 5 << "Note other";
        QTest::newRow("colour auto") << "" << false << 0 << 0 << 1 << none << any << 1
                                     << "Notes deep NOTED plain";
        // "ote" with case kept finds Note and Notes, but neither is at 0%, so nothing matches.
        QTest::newRow("nothing") << "ote" << false << 0 << 0 << 1 << none << int(Qt::Unchecked) << 0 << "";
    }
    void findThroughTheDialog()
    {
        QFETCH(QString, name);
        QFETCH(bool, ignoreCase);
        QFETCH(int, priority);
        QFETCH(int, category);
        QFETCH(int, comparison);
        QFETCH(QDate, date);
        QFETCH(int, completed);
        QFETCH(int, colour);
        QFETCH(QString, found);
        Fixture f;
        f.find([&](FindDialog &d) {
            QTest::keyClicks(d.nameEdit(), name);
            d.caseBox()->setChecked(ignoreCase);
            d.priorityBox()->setCurrentIndex(priority);
            d.categoryBox()->setCurrentIndex(category);
            d.comparisonBox()->setCurrentIndex(comparison);
            if (date.isValid()) {
                d.dateEdit()->checkBox()->setChecked(true);
                d.dateEdit()->dateEdit()->setDate(date);
            }
            d.completedBox()->setCheckState(Qt::CheckState(completed));
            d.colourBox()->setCurrentIndex(colour);
        });
        QCOMPARE(f.listed().join(u' '), found);
        // An empty search opens no results window and shows exactly one message instead.
        const bool none = found.isEmpty();
        QCOMPARE(f.frame->finder().resultsWindow() == nullptr, none);
        QCOMPARE(f.ui->messages.size(), size_t(none ? 1 : 0));
        if (none)
            QVERIFY(f.ui->messages.front() == u"No item matched the search criteria.");
        // Find Results waits for a search that found something.
        QCOMPARE(f.frame->action(FindResults)->isEnabled(), !none);
    }

    // A rich note that cannot be read is reported by name and skipped; the search goes on.
    void aNoteThatCannotBeSearchedIsSkippedWithAMessage()
    {
        // deep gets a readable rich note, and plain gets bytes that are not a rich note. The other
        // items have no note, so only these two are searched by phrase.
        Fixture f;
        f.frame->session().document().setNoteKind(NoteKind::Rich);
        f.item(u"deep")->setNote(RichNoteConverter::fromPlainText(u"the garden plan"));
        f.item(u"plain")->setNote(std::vector<uint8_t>{'n', 'o', 't', ' ', 'i', 'n', 'k'});
        f.find([](FindDialog &d) { QTest::keyClicks(d.phraseEdit(), "garden"); });
        QCOMPARE(f.listed().join(u' '), QString("deep"));
        QCOMPARE(f.ui->messages.size(), size_t(1));
        QVERIFY(f.ui->messages.front() ==
                u"Lumarind is unable to search the note of 'plain'. This item will be skipped.");
        QCOMPARE(f.ui->icons.front(), MessageIcon::Exclamation);
    }

    // The case option is set in the settings before the first search; the dialog's case box is
    // then unticked for that search alone.
    void reopeningShowsTheLastCriteria()
    {
        Fixture f;
        f.settings.setCaseSensitiveFind(false);
        f.find([](FindDialog &d) {
            QTest::keyClicks(d.nameEdit(), QStringLiteral("OTE"));
            d.priorityBox()->setCurrentIndex(3);
            d.completedBox()->setCheckState(Qt::Unchecked);
            d.caseBox()->setChecked(false);
        });
        // The form is captured before Clear, so seen holds what the dialog reopened with.
        FindForm seen;
        f.find([&](FindDialog &d) {
            seen = d.form();
            d.clearButton()->click();
            QVERIFY(d.form() == FindForm::cleared(true));
            QCOMPARE(d.completedBox()->checkState(), Qt::PartiallyChecked);
            QVERIFY(!d.dateEdit()->hasDate());
        });
        QVERIFY(seen.name == u"OTE");
        // Priority list entry 3 comes back as the value 3, and Unchecked comes back as a
        // completion of 0.
        QVERIFY(seen.priority == std::optional<uint16_t>(3));
        QVERIFY(seen.completed == std::optional<uint16_t>(0));
        QVERIFY(seen.caseInsensitive); // from the option, not from the search
    }

    // deep sits under the collapsed Notes, so it is not a visible row until the result is chosen.
    void choosingAResultSelectsItInTheTree()
    {
        Fixture f;
        f.find([](FindDialog &d) { QTest::keyClicks(d.nameEdit(), QStringLiteral("deep")); });
        FindResultsWindow *window = f.frame->finder().resultsWindow();
        QVERIFY(window);
        NoteItem *deep = f.item(u"deep");
        QVERIFY(!f.frame->editor().rows().contains(deep)); // hidden in a collapsed branch
        QListWidget *list = window->list();
        // The window must be exposed before visualItemRect gives a usable point to click.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(f.frame->editor().selection(), deep);
        QVERIFY(f.item(u"Notes")->isExpanded());
        QVERIFY(f.frame->treeView().rowRect(deep).intersects(f.frame->treeView().viewport()->rect()));

        // Closing keeps the results; Find Results lists them again.
        window->close();
        // The window does not go away at once, so the check is retried; the results themselves are
        // kept by the finder.
        QTRY_VERIFY(!f.frame->finder().resultsWindow());
        f.frame->runCommand(FindResults);
        QCOMPARE(f.listed(), QStringList{QStringLiteral("deep")});

        // In a grouped view the item's group opens.
        f.frame->editor().select(f.item(u"Note"));
        // Grouping by priority puts deep inside a group, so choosing it must also open that group.
        f.frame->runCommand(ViewByPriority);
        QVERIFY(!f.frame->editor().rows().contains(deep));
        QVERIFY(f.frame->finder().chooseResult(deep));
        QCOMPARE(f.frame->editor().selection(), deep);
        QVERIFY(deep->viewGroup() && deep->viewGroup()->isExpanded());
    }

    // The new item after plain is renamed Notepad so that a case-kept search for "ote" lists three
    // rows: Note, Notes and Notepad.
    void aResultThatLeftTheTreeIsRefused()
    {
        Fixture f;
        DocumentSession &session = f.frame->session();
        f.frame->editor().select(f.item(u"plain"));
        NoteItem *added = session.addItem(InsertLevel::Same);
        QVERIFY(added);
        QVERIFY(session.rename(*added, u"Notepad"));
        f.find([](FindDialog &d) {
            QTest::keyClicks(d.nameEdit(), QStringLiteral("ote"));
            d.caseBox()->setChecked(false);
        });
        QCOMPARE(f.listed(), (QStringList{"Note", "Notes", "Notepad"}));
        QListWidgetItem *notesRow = f.frame->finder().resultsWindow()->list()->item(1);
        // itemOf maps a list row back to the item it shows; the pointer is kept so it can be
        // offered again after Notes is gone.
        const NoteItem *notes = FindResultsWindow::itemOf(*notesRow);
        QCOMPARE(notes, f.item(u"Notes"));

        // Deleted: its row goes, and the item is refused if asked for.
        struct Yes : EditPrompts {
            bool confirmDelete(const NoteItem &) override { return true; }
            bool pasteChildren(const NoteItem &) override { return true; }
        } yes;
        // The selection is put on plain, outside the deleted branch, so the check below can show
        // that a refused result leaves it where it was.
        f.frame->editor().select(f.item(u"plain"));
        QVERIFY(session.deleteItem(*f.item(u"Notes"), yes));
        QCOMPARE(f.listed(), (QStringList{"Note", "Notepad"}));
        TreeNode *before = f.frame->editor().selection();
        QVERIFY(!f.frame->finder().chooseResult(notes));
        QCOMPARE(f.frame->editor().selection(), before);

        // Gone by an undo: the same.
        QVERIFY(session.undo()); // the delete
        QVERIFY(session.undo()); // the rename
        QVERIFY(session.undo()); // the addition
        QCOMPARE(f.listed(), QStringList{"Note"});
        QVERIFY(!f.frame->finder().chooseResult(added));
        // Reopening through Find Results lists the same pruned results, and a result still in the
        // tree can be chosen.
        f.frame->finder().resultsWindow()->close();
        QTRY_VERIFY(!f.frame->finder().resultsWindow());
        f.frame->runCommand(FindResults);
        QCOMPARE(f.listed(), QStringList{"Note"});
        QVERIFY(f.frame->finder().chooseResult(f.item(u"Note")));
        QCOMPARE(f.frame->editor().selection(), f.item(u"Note"));
    }
};

QTEST_MAIN(FindControllerTest)
#include "findcontroller-test.moc"
