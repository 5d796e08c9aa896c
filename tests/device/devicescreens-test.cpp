// The handheld program's two screens over a scripted user: start-up, New, the file list's
// bad input, saving before a hand-off, the splitter.
#include "core/lifecycle/lifecycletexts.h"
#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"
#include "core/platform/memorysettingsstore.h"
#include "device/devicecommands.h"
#include "device/documentwindow.h"
#include "device/filelistwindow.h"
#include "device/forms/formframe.h"
#include "device/forms/itempropertysheet.h"
#include "device/forms/quickentrybar.h"
#include "device/touchstyle.h"
#include "tests/device/scripteddevice.h"
#include "tests/support/modalanswers.h"
#include "widgets/common/iconbundle.h"
#include "widgets/find/finddialog.h"
#include "widgets/find/findresultswindow.h"
#include "widgets/notes/notepane.h"
#include "widgets/platform/qtext.h"
#include "widgets/shell/exportoptionsdialog.h"
#include "widgets/tree/itemtreeview.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <deque>

using namespace lumarind;
using namespace lumarind::devcmd;

namespace {

using test::kExample;
using test::Program;

/// New on the document screen, its item sheet answered with a name.
void addThroughNew(DocumentWindow &screen, const QString &name)
{
    bool answered = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<ItemPropertySheet *>(QApplication::activeModalWidget())) {
            dialog->nameBox()->setEditText(name);
            dialog->accept();
            answered = true;
        }
    });
    screen.runCommand(New);
    QVERIFY(answered);
}

} // namespace

class DeviceScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Start-up opens the command line's file, else DefFile; OK forgets DefFile and shows the
    // list with the file selected, while quitting with a document open remembers it.
    void startUpOpensTheFileOrDefFile_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("defFile");
        QTest::addColumn<QString>("opened");
        QTest::newRow("command line") << "b.lrx"
                                      << ""
                                      << "b.lrx";
        QTest::newRow("DefFile") << ""
                                 << "a.lrx"
                                 << "a.lrx";
        QTest::newRow("command line over DefFile") << "b.lrx"
                                                   << "a.lrx"
                                                   << "b.lrx";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void startUpOpensTheFileOrDefFile()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, defFile);
        QFETCH(QString, opened);
        Program p;
        const QString a = p.addFile(QStringLiteral("a.lrx"));
        const QString b = p.addFile(QStringLiteral("b.lrx"));
        const auto pathOf = [&](const QString &name) {
            return name.isEmpty() ? QString() : name == "a.lrx" ? a : b;
        };
        QVERIFY(p.store.writeString("", "DefFile", toText(pathOf(defFile))));
        p.start();
        p.window->startUp(pathOf(commandLine).toStdString());
        QCOMPARE(p.screen() != nullptr, !opened.isEmpty());
        QCOMPARE(QString::fromStdString(p.window->session().document().path()), pathOf(opened));
        if (opened.isEmpty())
            return;
        QCOMPARE(p.title(), QStringLiteral("Welcome to Lumarind"));

        QTest::mouseClick(p.screen()->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        QVERIFY(!p.screen());
        QVERIFY(!p.window->lifecycle().isOpen());
        QCOMPARE(p.store.readString("", "DefFile").value_or(u"?"), Text());
        QCOMPARE(p.window->selectedPath(), pathOf(opened));

        QVERIFY(p.window->openFile(pathOf(opened)));
        QVERIFY(p.window->close());
        QCOMPARE(qText(p.store.readString("", "DefFile").value_or(Text())), pathOf(opened));
    }

    // New: a name and a note kind, then an empty document; items added through the tree's
    // rename box and the session; OK writes the file and returns to the list, which shows it.
    void newDocumentIsWrittenByOk()
    {
        Program p;
        p.start();
        const QString path = QDir(p.folder).filePath(QStringLiteral("Groceries.lrx"));
        p.ui->savePaths.push_back(path.toStdString());
        p.ui->noteKinds.push_back(NoteKind::Plain);
        p.window->action(New)->trigger();
        QVERIFY(p.screen());
        QVERIFY(!QFileInfo::exists(path)); // written by the first save

        // Two items through New and its item dialog, the first renamed in place.
        addThroughNew(*p.screen(), QStringLiteral("Mlik"));
        ItemTreeView &tree = p.screen()->treeView();
        p.screen()->runCommand(Rename);
        QVERIFY(tree.isRenaming());
        tree.renameEditor()->setText(QStringLiteral("Milk"));
        QTest::keyClick(tree.renameEditor(), Qt::Key_Return);
        addThroughNew(*p.screen(), QStringLiteral("Bread"));
        QVERIFY(p.screen()->notePane().editor()->isEnabled());
        QTest::keyClicks(p.screen()->notePane().editor(), QStringLiteral("wholemeal"));

        QTest::mouseClick(p.screen()->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        QVERIFY(!p.screen());
        QVERIFY(p.ui->messages.empty());
        QCOMPARE(p.listed(), QStringList{QStringLiteral("Groceries.lrx")});
        QCOMPARE(p.window->selectedPath(), path);

        QVERIFY(p.window->openFile(path));
        const ListTitle &root = p.window->session().document().root();
        QCOMPARE(root.childCount(), size_t(2));
        QCOMPARE(qText(root.childAt(0)->name()), QStringLiteral("Milk"));
        QCOMPARE(qText(root.childAt(1)->name()), QStringLiteral("Bread"));
        QCOMPARE(p.window->session().document().noteKind(), NoteKind::Plain);
        // The item selected when the file was saved is selected again, its note shown.
        QCOMPARE(p.window->session().editor().selection(), root.childAt(1));
        QCOMPARE(p.screen()->notePane().editor()->toPlainText(), QStringLiteral("wholemeal"));
    }

    // Export View from the Tools menu: the option form opens on the stored indent, the user
    // takes tabs and names the file; the file holds the outline indented by tabs, the choice
    // is stored, and the document stays as it was.
    void exportViewWritesTheOutlineChosen()
    {
        Program p;
        const QString source = p.addFile(QStringLiteral("a.lrx"));
        p.start();
        p.window->startUp(source.toStdString());
        QVERIFY(p.screen());
        const QString target = QDir(p.folder).filePath(QStringLiteral("outline.txt"));

        int shownWith = -1;
        test::whenModal<ExportOptionsDialog>([&](ExportOptionsDialog &form) {
            shownWith = form.list()->currentIndex();
            form.list()->setCurrentIndex(1); // a tab
            test::whenModal<QFileDialog>([&](QFileDialog &files) {
                auto *name = files.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(target);
                QTest::keyClick(name, Qt::Key_Return);
            });
            QTest::keyClick(&form, Qt::Key_Return);
        });
        QAction *command = p.screen()->action(ExportView);
        QVERIFY(command && command->isEnabled());
        command->trigger();

        QCOMPARE(shownWith, 2); // one space, the stored default
        QCOMPARE(p.settings.expViewSep, uint16_t(1));
        QVERIFY(p.ui->messages.empty());
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(written.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));

        const NoteDocument &document = p.window->session().document();
        QStringList expected{qText(document.root().name())};
        forEachPreOrder(document.root(), [&](const TreeNode *node) {
            expected << QString(int(node->depth()), QLatin1Char('\t')) + qText(node->name());
        });
        QVERIFY(expected.size() > 3);
        QCOMPARE(lines.mid(0, expected.size()), expected);
        QVERIFY(lines.mid(expected.size()).join(QString()).isEmpty());
        QVERIFY(!p.window->session().isModified());
    }

    // Find Item on the handheld: the Find dialog's controls take a finger, and the results
    // come as a form whose tapped row selects its item and closes the form; Find Result
    // shows the same form again.
    void findUsesTheHandheldForms()
    {
        Program p;
        const QString source = p.addFile(QStringLiteral("a.lrx"));
        p.start();
        p.window->startUp(source.toStdString());
        QVERIFY(p.screen());
        const NoteDocument &document = p.window->session().document();
        const NoteItem *wanted = asItem(document.root().childAt(document.root().childCount() - 1));
        QVERIFY(wanted && wanted != p.window->session().editor().selection());

        QStringList small;
        QString listed;
        test::whenModal<FindDialog>([&](FindDialog &dialog) {
            for (QWidget *control : dialog.findChildren<QWidget *>())
                if ((qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control) ||
                     qobject_cast<QLineEdit *>(control)) &&
                    control->isVisible() && !qobject_cast<QComboBox *>(control->parentWidget()) &&
                    !qobject_cast<QAbstractSpinBox *>(control->parentWidget()) &&
                    control->height() < kTapHeight)
                    small << control->accessibleName() + control->objectName();
            dialog.nameEdit()->setText(qText(wanted->name()));
            test::whenModal<FormFrame>([&](FormFrame &form) {
                auto *results = form.findChild<FindResultsWindow *>();
                QVERIFY(results && results->list()->count() >= 1);
                QVERIFY(!results->isWindow() && results->isVisible());
                listed = results->list()->item(0)->text();
                QListWidget *list = results->list();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(0)).center());
            });
            QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
        });
        p.screen()->action(FindItem)->trigger();
        QVERIFY2(small.isEmpty(), qPrintable(small.join(QStringLiteral(", "))));
        QCOMPARE(listed, qText(wanted->name()));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(p.window->session().editor().selection(), wanted);
        QVERIFY(p.ui->messages.empty());

        // Escape closes the form, never only the list inside it.
        bool shownAgain = false;
        bool leftOpen = false;
        test::whenModal<FormFrame>([&](FormFrame &form) {
            auto *results = form.findChild<FindResultsWindow *>();
            shownAgain = results != nullptr;
            if (results)
                QTest::keyClick(results->list(), Qt::Key_Escape);
            QTimer::singleShot(0, &form, [&form, &leftOpen] {
                if (form.isVisible()) {
                    leftOpen = true;
                    form.reject();
                }
            });
        });
        p.screen()->action(FindResults)->trigger();
        QVERIFY(shownAgain);
        QVERIFY(!leftOpen);
    }

    // With keys alone: the list has the focus at start, Enter opens the selected file, and
    // back on the list after OK the focus is there again.
    void keysAloneOpenTheSelectedFile()
    {
        Program p;
        p.addFile(QStringLiteral("a.lrx"));
        p.start();
        p.window->startUp({});
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        QVERIFY(!p.screen());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&p.window->fileList()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(p.screen());
        QTRY_VERIFY(p.screen()->treeView().isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == &p.screen()->treeView());
        // The file's current item is near the top: the list title above it stays in sight.
        ItemTreeView &tree = p.screen()->treeView();
        QCOMPARE(tree.nodeAt(QPoint(tree.viewport()->width() / 2, 2)),
                 static_cast<const TreeNode *>(&p.window->session().document().root()));
    }

    // Every button of both screens tells a screen reader what it does, icon-only or not.
    void buttonsHaveAccessibleNames()
    {
        Program p;
        const QString source = p.addFile(QStringLiteral("a.lrx"));
        p.start();
        QStringList unnamed;
        const auto check = [&](QWidget &screen) {
            for (QAbstractButton *button : screen.findChildren<QAbstractButton *>()) {
                if (!button->isVisibleTo(&screen))
                    continue;
                QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
                if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << button->objectName() + QLatin1Char('/') + button->toolTip();
            }
        };
        check(*p.window);
        p.window->startUp(source.toStdString());
        QVERIFY(p.screen());
        check(*p.screen());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // The About box of the handheld: its button takes a finger, and it does not speak of
    // the handheld as of another program.
    void aboutBoxFitsTheHandheld()
    {
        Program p;
        p.start();
        int buttonHeight = 0;
        QStringList texts;
        test::whenModal<QDialog>([&](QDialog &box) {
            for (QAbstractButton *button : box.findChildren<QAbstractButton *>())
                buttonHeight = button->height();
            for (QLabel *label : box.findChildren<QLabel *>())
                texts << label->text();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        p.window->action(About)->trigger();
        QVERIFY(buttonHeight >= kTapHeight);
        QVERIFY(texts.size() >= 3);
        QVERIFY2(!texts.join(QLatin1Char(' ')).contains(QStringLiteral("with the handheld program")),
                 qPrintable(texts.join(QLatin1Char(' '))));
    }

    // A damaged file and one that went away after the listing: each gives its message, no
    // document opens, and the list still opens a good file afterwards.
    void badFilesLeaveTheListUsable_data()
    {
        QTest::addColumn<bool>("vanished");
        QTest::addColumn<QStringList>("listedAfter");
        QTest::newRow("damaged") << false << QStringList{"Broken.lrx", "good.lrx"};
        QTest::newRow("vanished") << true << QStringList{"good.lrx"};
    }
    void badFilesLeaveTheListUsable()
    {
        QFETCH(bool, vanished);
        QFETCH(QStringList, listedAfter);
        Program p;
        QFile example(kExample);
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QByteArray garbage = example.read(200); // cut short in its tree
        const QString broken = p.addFile(QStringLiteral("Broken.lrx"), &garbage);
        const QString good = p.addFile(QStringLiteral("good.lrx"));
        p.start();
        QCOMPARE(p.listed(), (QStringList{"Broken.lrx", "good.lrx"}));
        if (vanished)
            QVERIFY(QFile::remove(broken));

        QVERIFY(!p.window->openFile(broken));
        QVERIFY(!p.screen());
        QCOMPARE(p.ui->messages.size(), size_t(1));
        const LifecycleTexts texts = LifecycleTexts::device();
        QCOMPARE(p.ui->messages.front(), vanished ? texts.fileMissingFor(toText(broken)) : texts.loadFailed);
        QCOMPARE(p.listed(), listedAfter);

        QVERIFY(p.window->openFile(good));
        QVERIFY(p.screen());
    }

    // The list follows files that a sync tool adds or removes, without Refresh.
    void listFollowsTheFolder()
    {
        Program p;
        p.addFile(QStringLiteral("a.lrx"));
        p.start();
        QCOMPARE(p.listed(), QStringList{"a.lrx"});
        const QString added = p.addFile(QStringLiteral("b.lrx"));
        QTRY_COMPARE(p.listed(), (QStringList{"a.lrx", "b.lrx"}));
        QVERIFY(QFile::remove(added));
        QTRY_COMPARE(p.listed(), QStringList{"a.lrx"});
    }

    // A missing documents folder is named and offered to be created.
    void missingFolderIsOfferedToBeCreated_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void missingFolderIsOfferedToBeCreated()
    {
        QFETCH(bool, create);
        Program p(false);
        p.start();
        p.ui->yesNo.push_back(create);
        QCOMPARE(p.window->checkFolder(), create);
        QVERIFY(!p.ui->messages.empty());
        QVERIFY(qText(p.ui->messages.front()).contains(p.folder));
        QCOMPARE(QFileInfo(p.folder).isDir(), create);
        if (create) {
            p.addFile(QStringLiteral("a.lrx"));
            QTRY_COMPARE(p.listed(), QStringList{"a.lrx"});
        }
    }

    // When the open document cannot be saved, a hand-off and New leave it open with its
    // changes, and nothing else is opened.
    void failedSaveKeepsTheDocumentOpen()
    {
        Program p;
        const QString other = p.addFile(QStringLiteral("other.lrx"));
        const QString sub = QDir(p.folder).filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(sub));
        const QString doomed = QDir(sub).filePath(QStringLiteral("doomed.lrx"));
        QVERIFY(QFile::copy(kExample, doomed));
        p.start();
        QVERIFY(p.window->openFile(doomed));
        DocumentSession &session = p.window->session();
        QVERIFY(session.rename(session.document().root(), u"Changed"));
        // The folder goes away: no save can succeed now.
        QVERIFY(QDir(sub).removeRecursively());

        p.window->takeHandOff(other.toStdString());
        QVERIFY(p.screen());
        QCOMPARE(QString::fromStdString(session.document().path()), doomed);
        QCOMPARE(p.title(), QStringLiteral("Changed"));
        QCOMPARE(p.ui->messages.size(), size_t(1));

        p.ui->savePaths.push_back(QDir(p.folder).filePath(QStringLiteral("new.lrx")).toStdString());
        p.ui->noteKinds.push_back(NoteKind::Rich);
        p.window->runCommand(New);
        QCOMPARE(QString::fromStdString(session.document().path()), doomed);
        QCOMPARE(p.title(), QStringLiteral("Changed"));
        QVERIFY(session.isModified());
    }

    // Leaving the program for another window saves the document; the program's own
    // dialogs do not.
    void leavingTheProgramSaves()
    {
        Program p;
        const QString a = p.addFile(QStringLiteral("a.lrx"));
        p.start();
        QVERIFY(p.window->openFile(a));
        p.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        DocumentSession &session = p.window->session();
        QVERIFY(session.rename(session.document().root(), u"Renamed"));

        QDialog own(p.window.get());
        own.show();
        own.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&own));
        QTest::qWait(50);
        QVERIFY(session.isModified());
        own.close();

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!session.isModified());
        QVERIFY(p.screen());
        QVERIFY(p.ui->messages.empty());
    }

    // Undo and Redo of tree edits with Ctrl+Z and Ctrl+Shift+Z in the tree.
    void undoAndRedoKeysInTheTree()
    {
        Program p;
        const QString a = p.addFile(QStringLiteral("a.lrx"));
        p.start();
        QVERIFY(p.window->openFile(a));
        DocumentSession &session = p.window->session();
        ItemTreeView &tree = p.screen()->treeView();
        QVERIFY(tree.select(&session.document().root()));
        p.screen()->runCommand(Rename);
        tree.renameEditor()->setText(QStringLiteral("Renamed"));
        QTest::keyClick(tree.renameEditor(), Qt::Key_Return);
        QCOMPARE(p.title(), QStringLiteral("Renamed"));
        p.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        tree.setFocus();
        QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.title(), QStringLiteral("Welcome to Lumarind"));
        QVERIFY(!session.isModified());
        QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p.title(), QStringLiteral("Renamed"));
    }

    // The splitter keeps the tree between 35 and 85 percent of the screen, stores the
    // percentage, and the note window's toggle gives the tree the whole screen.
    void splitterAndNoteWindow_data()
    {
        QTest::addColumn<int>("released");
        QTest::addColumn<int>("stored");
        QTest::newRow("inside") << 50 << 50;
        QTest::newRow("too low") << 10 << 35;
        QTest::newRow("too high") << 99 << 85;
    }
    void splitterAndNoteWindow()
    {
        QFETCH(int, released);
        QFETCH(int, stored);
        Program p;
        const QString a = p.addFile(QStringLiteral("a.lrx"));
        p.start();
        QVERIFY(p.window->openFile(a));
        DocumentWindow &screen = *p.screen();
        QWidget *body = screen.treeView().parentWidget();
        screen.moveSplitter(released);
        QCOMPARE(int(p.store.readDword("", "SplitPct").value_or(0)), stored);
        QCOMPARE(screen.treeView().height(), body->height() * stored / 100);
        QCOMPARE(SplitterBar::percentAt(body->height() * released / 100, body->height()), stored);

        screen.action(NoteWindow)->trigger();
        QVERIFY(!p.window->session().document().display().noteWindow);
        QVERIFY(!screen.notePane().isVisible());
        QCOMPARE(screen.treeView().height(), body->height());
    }

    // Create > Task on an item with three children, answered Yes: one task per child in the
    // calendar folder, none for the item. With "Use Pocket Outlook Categories" on, the
    // category lists also offer the calendar's own categories.
    void tasksAndCalendarCategories()
    {
        Program p;
        const QString a = p.addFile(QStringLiteral("a.lrx"));
        const QString calendar = p.dir.filePath(QStringLiteral("calendar"));
        qputenv("LUMARIND_CALENDAR", calendar.toUtf8());
        QVERIFY(p.store.writeDword("", "CalendarDisplay", 0));
        p.start();
        QVERIFY(p.window->openFile(a));
        NoteItem *trip = nullptr;
        forEachPreOrder(p.window->session().document().root(), [&](TreeNode *node) {
            if (node->isItem() && qText(node->name()) == QStringLiteral("Plan a trip"))
                trip = static_cast<NoteItem *>(node);
        });
        QVERIFY(trip);
        QCOMPARE(trip->childCount(), size_t(3));
        QVERIFY(p.screen()->treeView().select(trip));
        p.ui->yesNo.push_back(true); // a task for each child
        p.screen()->action(CreateTask)->trigger();
        const QStringList written = QDir(calendar).entryList({QStringLiteral("*.ics")}, QDir::Files);
        QCOMPARE(written.size(), 3);
        for (const QString &name : written) {
            QFile entry(QDir(calendar).filePath(name));
            QVERIFY(entry.open(QIODevice::ReadOnly));
            const QByteArray text = entry.readAll();
            QVERIFY(text.contains("BEGIN:VTODO"));
            QVERIFY(!text.contains("SUMMARY:Plan a trip"));
        }

        QFile extra(QDir(calendar).filePath(QStringLiteral("garden.ics")));
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:garden-1\r\n"
                    "DTSTAMP:20260101T000000Z\r\nSUMMARY:Weed\r\nCATEGORIES:Garden\r\nEND:VTODO\r\n"
                    "END:VCALENDAR\r\n");
        extra.close();
        const std::vector<Text> own = p.window->session().document().categories();
        QVERIFY(p.screen()->categoryChoices() == own);
        p.settings.setFlag(DeviceSettings::FlagOutlookCategories, true);
        std::vector<Text> merged = own;
        merged.push_back(u"Garden");
        QVERIFY(p.screen()->categoryChoices() == merged);
        // The quick entry bar's list is one of them.
        static const IconBundle icons = IconBundle::load(QCoreApplication::applicationDirPath(), nullptr);
        p.screen()->setItemIcons(&icons);
        if (!p.settings.hasFlag(DeviceSettings::FlagQuickEntryBar))
            p.screen()->action(devcmd::QuickEntryBar)->trigger();
        auto *bar = p.screen()->findChild<lumarind::QuickEntryBar *>();
        QVERIFY(bar && bar->isVisibleTo(p.screen()));
        QVERIFY(bar->categoryBox()->findText(QStringLiteral("Garden")) >= 0);
        // It takes the category of whatever the tree selects.
        QVERIFY(p.screen()->treeView().select(p.window->session().document().root().childAt(0)));
        QCOMPARE(bar->categoryBox()->currentText(), QStringLiteral("Getting started"));
        QVERIFY(p.screen()->treeView().select(trip));
        QCOMPARE(bar->categoryBox()->currentText(), QStringLiteral("Home"));
        qunsetenv("LUMARIND_CALENDAR");
    }

    // The bars follow the screen's density; compact mode draws at the base scale.
    void displayFollowsTheScreen_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<QSize>("window");
        QTest::newRow("96 dpi") << 96.0 << false << 1 << 26 << QSize(480, 640);
        QTest::newRow("192 dpi") << 192.0 << false << 2 << 52 << QSize(480, 640);
        QTest::newRow("288 dpi") << 288.0 << false << 3 << 78 << QSize(720, 960);
        QTest::newRow("288 dpi compact") << 288.0 << true << 1 << 78 << QSize(480, 640);
        QTest::newRow("72 dpi") << 72.0 << false << 1 << 26 << QSize(480, 640);
    }
    void displayFollowsTheScreen()
    {
        QFETCH(double, dpi);
        QFETCH(bool, compact);
        QFETCH(int, scale);
        QFETCH(int, barHeight);
        QFETCH(QSize, window);
        const DeviceDisplay display = DeviceDisplay::from(dpi, dpi, compact);
        QCOMPARE(display.scaleY, scale);
        QCOMPARE(display.barHeight, barHeight);
        QCOMPARE(display.windowSize(QSize(4000, 4000)), window);
        // Never beyond the screen.
        QCOMPARE(display.windowSize(QSize(300, 400)), QSize(300, 400));
    }

    // Menu entries and push buttons (those of message boxes too) are tall enough for a
    // finger; separators stay thin.
    void menusAndButtonsAreTallEnoughForAFinger()
    {
        const DeviceDisplay display = DeviceDisplay::from(96, 96, false);
        TouchStyle style(display.menuItemHeight(), kTapHeight);
        QMenu menu;
        menu.setStyle(&style);
        QAction *first = menu.addAction(QStringLiteral("Find Item..."));
        QAction *separator = menu.addSeparator();
        menu.addAction(QStringLiteral("Options..."));
        menu.ensurePolished();
        menu.adjustSize();
        QVERIFY(display.menuItemHeight() > display.treeRowHeight());
        QVERIFY(menu.actionGeometry(first).height() >= display.menuItemHeight());
        QVERIFY(menu.actionGeometry(separator).height() < display.menuItemHeight());

        QMessageBox box(QMessageBox::Critical, QStringLiteral("Lumarind"), QStringLiteral("No match."),
                        QMessageBox::Ok);
        for (QWidget *widget : box.findChildren<QWidget *>())
            widget->setStyle(&style);
        box.setStyle(&style);
        box.show();
        QVERIFY(box.button(QMessageBox::Ok)->height() >= kTapHeight);
    }
};

QTEST_MAIN(DeviceScreensTest)
#include "devicescreens-test.moc"
