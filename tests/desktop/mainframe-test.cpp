// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/notefile/notefile.h"
#include "core/platform/memorysettingsstore.h"
#include "core/settings/recentfiles.h"
#include "core/tree/editcommands.h"
#include "desktop/commandstate.h"
#include "desktop/commandtable.h"
#include "desktop/mainframe.h"
#include "tests/desktop/desktopfixture.h"
#include "widgets/notes/notepane.h"
#include "widgets/tree/itemtreeview.h"
#include "widgets/tree/treeinput.h"
#endif

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <cmath>
#include <functional>

using namespace lumarind;
using namespace lumarind::cmd;
using lumarind::test::ScriptedUi;

namespace {

// Path of the example document, read once; tests copy it into the temporary directory, and the
// damaged-file test cuts it short.
const QString kExample = lumarind::test::exampleFile();

// Qt keeps the "[*]" placeholder in the title for the modified mark, so removing it lets titles
// compare the same whether or not the document is modified.
QString titleOf(const MainFrame &frame)
{
    return frame.windowTitle().remove(QStringLiteral("[*]"));
}

// A file that cannot be opened reads as an empty byte array, so a missing file compares as empty
// instead of stopping the test.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A frame with scripted answers, its settings and an in-memory store.
using Fixture = lumarind::test::DesktopFixture;

} // namespace

// Qt Test suite for the main window: each private slot builds its own fixture, drives the frame
// through commands, key clicks or scripted dialog answers, and checks the title, actions, settings
// store and files on disk.
class MainFrameTest : public QObject {
    Q_OBJECT
private:
    // One temporary directory serves every test function, so each test copies the example under
    // its own file name.
    QTemporaryDir m_dir;
    // Returns the full path of the copy, which tests pass to the frame's start or to the scripted
    // open and save answers.
    QString copyOfExample(const QString &name) { return test::copyOfExample(m_dir, name); }

private slots:
    // Each row gives the command line, the file stored as DefFile, the expected title and whether
    // the opened file joins the recent list. A file named on the command line wins over DefFile,
    // and only that file is added to the recent list.
    void startUp_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("defFile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("addedToRecent");
        QTest::newRow("nothing to open")
            << QString() << QString() << "[Untitled] - Desktop Lumarind" << false;
        QTest::newRow("default file") << QString() << "def.lrx"
                                      << "def.lrx - Desktop Lumarind" << false;
        QTest::newRow("relative path on the command line") << "arg.lrx"
                                                           << "def.lrx"
                                                           << "arg.lrx - Desktop Lumarind" << true;
    }
    void startUp()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, defFile);
        QFETCH(QString, title);
        QFETCH(bool, addedToRecent);
        copyOfExample(QStringLiteral("def.lrx"));
        copyOfExample(QStringLiteral("arg.lrx"));
        // The current directory is switched to the temporary directory so that the relative
        // "arg.lrx" on the command line resolves there. It is put back right after start so later
        // tests see the old directory.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        Fixture f;
        if (!defFile.isEmpty())
            QVERIFY(f.store.writeString("", "DefFile", m_dir.filePath(defFile).toStdU16String()));
        f.start(commandLine.toStdString());
        QDir::setCurrent(previous);

        QCOMPARE(titleOf(*f.frame), title);
        // Starting, with or without a file, must not show any message through the scripted UI.
        QVERIFY(f.ui->messages.empty());
        // The recent list holds the absolute path. For the row with "arg.lrx" the expected entry
        // is the temporary directory joined with that name, and for the other rows the list stays
        // empty.
        const std::vector<std::string> expected =
            addedToRecent ? std::vector<std::string>{m_dir.filePath(commandLine).toStdString()}
                          : std::vector<std::string>{};
        QCOMPARE(f.frame->recentFiles().entries(), expected);
        // Reload is offered exactly when some file was opened, either from the command line or
        // from DefFile.
        QCOMPARE(f.frame->action(FileReload)->isEnabled(), !commandLine.isEmpty() || !defFile.isEmpty());
    }

    // Closing stores the open file, the recent files, the splitters and the shown elements;
    // the next start comes back as it was left.
    void closeFlowStoresStateForTheNextStart()
    {
        const QString path = copyOfExample(QStringLiteral("close.lrx"));
        Fixture f;
        f.start(path.toStdString());
        f.frame->show();
        // The window is shown and exposed before the splitter sizes are set, so they apply to a
        // laid-out window and are the sizes that closing stores.
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        auto *vertical = qobject_cast<QSplitter *>(f.frame->centralWidget());
        QVERIFY(vertical);
        // The first pane gets 310 pixels, the value expected back as VertSplit.
        vertical->setSizes({310, 500});
        // Toggling the toolbar off leaves only the links pane and status bar flags in UIElements,
        // as checked below.
        f.frame->runCommand(ViewToolbar);
        QVERIFY(f.frame->close());

        QCOMPARE(f.store.readString("", "DefFile"), std::optional<std::u16string>(path.toStdU16String()));
        QCOMPARE(f.store.readString("Recent Document List", "Document1"),
                 std::optional<std::u16string>(path.toStdU16String()));
        QCOMPARE(f.store.readDword("", "VertSplit"), std::optional<uint32_t>(310));
        QCOMPARE(f.store.readDword("", "UIElements"),
                 std::optional<uint32_t>(AppSettings::ShowLinksPane | AppSettings::ShowStatusBar));

        Fixture again;
        // The second fixture starts from a copy of the settings the first one wrote. It starts
        // without a command line, so the stored DefFile decides which file opens.
        again.store = f.store;
        again.start();
        again.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.frame.get()));
        QCOMPARE(titleOf(*again.frame), QStringLiteral("close.lrx - Desktop Lumarind"));
        QCOMPARE(again.frame->findChild<QToolBar *>()->isVisible(), false);
        QCOMPARE(again.frame->action(ViewToolbar)->isChecked(), false);
        QCOMPARE(qobject_cast<QSplitter *>(again.frame->centralWidget())->sizes().value(0), 310);
        QCOMPARE(again.frame->recentActions().size(), 1);
        // Recent entries are numbered from 1 with an accelerator prefix, followed by the full
        // path.
        QCOMPARE(again.frame->recentActions().value(0)->text(), QStringLiteral("&1 ") + path);
    }

    // Moving the selection with the keyboard refreshes every tree command's state from the
    // editing rules.
    void commandStatesFollowTheSelection()
    {
        Fixture f;
        f.start(copyOfExample(QStringLiteral("states.lrx")).toStdString());
        f.frame->show();
        ItemTreeView &tree = f.frame->treeView();
        // Each pair joins a frame command id to the editing rule that decides whether it is
        // enabled.
        const std::pair<int, EditCommand> rules[] = {
            {AddSibling, EditCommand::AddSibling},
            {Modify, EditCommand::Modify},
            {Delete, EditCommand::Delete},
            {MoveUp, EditCommand::MoveUp},
            {MoveDown, EditCommand::MoveDown},
            {UpALevel, EditCommand::UpALevel},
            {DownALevel, EditCommand::DownALevel},
            {Paste, EditCommand::Paste},
            {ApplyAttributes, EditCommand::ApplyAttributes},
        };
        // These sets record which commands were met enabled and which disabled, so the test can
        // prove the walk covered both states.
        QSet<int> seenOn, seenOff;
        f.frame->editor().selectFirst();
        // Twelve Down presses walk through the example's items. Each step rebuilds the same
        // context the editing rules read, from the selection, view mode, mark and document.
        for (int step = 0; step < 12; ++step) {
            QTest::keyClick(&tree, Qt::Key_Down);
            const EditContext context{f.frame->editor().selection(), f.frame->document().viewMode(),
                                      &f.frame->editor().mark(), &f.frame->document()};
            for (const auto &[id, rule] : rules) {
                const bool expected = EditCommands::isEnabled(rule, context);
                QVERIFY2(f.frame->action(id)->isEnabled() == expected,
                         qPrintable(QStringLiteral("command %1 at step %2").arg(id).arg(step)));
                (expected ? seenOn : seenOff).insert(id);
            }
        }
        // The walk met both states of the position commands, so the check above was not idle.
        QVERIFY(seenOn.contains(MoveUp) && seenOff.contains(MoveUp));
        QVERIFY(seenOn.contains(DownALevel) && seenOff.contains(DownALevel));

        // In the category view the two view commands check exclusively. Export XML and moving
        // items are then disabled whatever is selected.
        f.frame->runCommand(ViewByCategory);
        QVERIFY(f.frame->action(ViewByCategory)->isChecked());
        QVERIFY(!f.frame->action(ViewDefault)->isChecked());
        QVERIFY(!f.frame->action(ExportXml)->isEnabled());
        QVERIFY(!f.frame->action(MoveUp)->isEnabled());
    }

    // A tree command leaves its item in view, however far down the list it is.
    void treeCommandsKeepTheSelectionInView()
    {
        Fixture f;
        f.start(copyOfExample(QStringLiteral("inview.lrx")).toStdString());
        // A window only 220 pixels high makes sure the last item starts below the visible part of
        // the tree; the check below confirms it as a precondition.
        f.frame->resize(600, 220);
        f.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        TreeEditor &editor = f.frame->editor();
        editor.selectLast();
        TreeNode *last = editor.selection();
        ItemTreeView &tree = f.frame->treeView();
        QVERIFY(tree.rowRect(last).top() >= tree.viewport()->height());
        // Moving the last item up keeps the same node selected, and the view must then scroll it
        // back inside the viewport.
        f.frame->runCommand(MoveUp);
        QCOMPARE(editor.selection(), last);
        const QRect row = tree.rowRect(last);
        QVERIFY(row.top() >= 0 && row.top() < tree.viewport()->height());
    }

    // Undo and Redo follow the tree's history with the tree focused: a deleted item comes back
    // under the same parent at the same row, the modified mark clears back at the state the
    // file was opened in, and redo deletes it again. The keys leave other panes alone.
    void undoAndRedoKeysFollowTheTreeHistory()
    {
        Fixture f;
        f.start(copyOfExample(QStringLiteral("undo.lrx")).toStdString());
        f.frame->show();
        // The window must be active so that key clicks reach the focused widget and the frame's
        // shortcuts fire.
        f.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
        QVERIFY(!f.frame->action(Undo)->isEnabled());
        QVERIFY(!f.frame->action(Redo)->isEnabled());

        TreeEditor &editor = f.frame->editor();
        editor.selectFirst();
        editor.selectNext();
        editor.selectNext();
        // The third item in selection order must be a note item so that its name and parent can be
        // recorded before deleting it.
        auto *item = dynamic_cast<NoteItem *>(editor.selection());
        QVERIFY(item);
        TreeNode *parent = item->parent();
        const size_t row = parent->indexOfChild(item);
        const Text name = item->name();
        const size_t children = parent->childCount();

        // The scripted UI answers yes once, which confirms the delete prompt.
        f.ui->yesNo = {true};
        f.frame->runCommand(Delete);
        QCOMPARE(parent->childCount(), children - 1);
        QVERIFY(f.frame->isWindowModified());
        QVERIFY(f.frame->action(Undo)->isEnabled());

        // The note pane keeps its own undo: Ctrl+Z there leaves the tree as it is.
        f.frame->runCommand(FocusNote);
        QWidget *notePane = QApplication::focusWidget();
        QVERIFY(notePane && notePane != &f.frame->treeView());
        // Ctrl+Z goes to the focused note editor, so the child count must stay one short.
        QTest::keyClick(notePane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(parent->childCount(), children - 1);

        ItemTreeView &tree = f.frame->treeView();
        tree.setFocus();
        QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(parent->childCount(), children);
        // Undo puts back the same node object at its old row, not a copy, so pointer equality
        // holds.
        QCOMPARE(parent->childAt(row), static_cast<TreeNode *>(item));
        QCOMPARE(item->name(), name);
        QVERIFY(tree.rowRect(item).isValid());
        // Undoing back to the opened state clears the modified mark and leaves nothing more to
        // undo.
        QVERIFY(!f.frame->isWindowModified());
        QVERIFY(!f.frame->action(Undo)->isEnabled());
        QVERIFY(f.frame->action(Redo)->isEnabled());

        QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(parent->childCount(), children - 1);
        // The item is no longer a child after redo. The test expects indexOfChild to report
        // childCount for such a node.
        QCOMPARE(parent->indexOfChild(item), parent->childCount());
        QVERIFY(f.frame->isWindowModified());
        QVERIFY(!f.frame->action(Redo)->isEnabled());

        // Ctrl+Y redoes too.
        QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(parent->childCount(), children);
        QTest::keyClick(&tree, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(parent->childCount(), children - 1);
    }

    // Save makes the current state the unmodified one: undoing past it marks the document
    // modified, redoing back clears the mark. Opening a file starts the history anew.
    void saveAndOpenSetTheHistoryBase()
    {
        const QString path = copyOfExample(QStringLiteral("saved.lrx"));
        Fixture f;
        f.start(path.toStdString());
        TreeEditor &editor = f.frame->editor();
        editor.selectFirst();
        editor.selectNext();
        // Moving the second item down makes one history step, and the document becomes modified.
        f.frame->runCommand(MoveDown);
        QVERIFY(f.frame->isWindowModified());
        f.frame->runCommand(FileSave);
        QVERIFY(!f.frame->isWindowModified());
        // Saving keeps the history. Only the base that counts as unmodified moves to the saved
        // state.
        QVERIFY(f.frame->action(Undo)->isEnabled());
        f.frame->runCommand(Undo);
        QVERIFY(f.frame->isWindowModified());
        f.frame->runCommand(Redo);
        QVERIFY(!f.frame->isWindowModified());

        f.frame->runCommand(Undo);
        // The scripted open dialog returns the other copy. The empty queue afterwards shows the
        // answer was taken.
        f.ui->openPaths = {copyOfExample(QStringLiteral("other.lrx")).toStdString()};
        f.frame->runCommand(FileOpen);
        QCOMPARE(f.ui->openPaths.size(), size_t(0));
        // Opening another file leaves an unmodified document with an empty history in both
        // directions.
        QVERIFY(!f.frame->isWindowModified());
        QVERIFY(!f.frame->action(Undo)->isEnabled());
        QVERIFY(!f.frame->action(Redo)->isEnabled());
    }

    // The history keeps as many edits as the settings say.
    void historyDepthComesFromTheSettings()
    {
        Fixture f;
        // With a depth of 1, two moves leave only the last one in the history. After one undo,
        // redo is possible but undo is not.
        QVERIFY(f.store.writeDword("", "HistoryDepth", 1));
        f.start(copyOfExample(QStringLiteral("depth.lrx")).toStdString());
        TreeEditor &editor = f.frame->editor();
        editor.selectFirst();
        editor.selectNext();
        f.frame->runCommand(MoveDown);
        f.frame->runCommand(MoveDown);
        f.frame->runCommand(Undo);
        QVERIFY(f.frame->action(Redo)->isEnabled());
        QVERIFY(!f.frame->action(Undo)->isEnabled());
    }

    // A file that cannot be read is reported; the document that was open has been saved to
    // its own file first, and neither file is harmed.
    void damagedFileLeavesTheOpenDocumentUnharmed()
    {
        const QString good = copyOfExample(QStringLiteral("good.lrx"));
        const QString damaged = m_dir.filePath(QStringLiteral("damaged.lrx"));
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The damaged file holds only the first 100 bytes of the example; its bytes are kept
            // to prove the failed open does not write to it.
            file.write(contentsOf(kExample).left(100));
        }
        const QByteArray damagedBytes = contentsOf(damaged);
        Fixture f;
        f.start(good.toStdString());
        TreeEditor &editor = f.frame->editor();
        editor.selectFirst();
        editor.selectNext();
        // Renaming before the open leaves unsaved changes. The reread below shows they reached the
        // good file before the damaged one was tried.
        QVERIFY(f.frame->session().rename(*editor.selection(), u"Renamed before the failed open"));

        // Opening by drop reports failure with one message, the load-failed text and a stop icon.
        QVERIFY(!f.frame->lifecycle().dropOpen({damaged.toStdString()}));
        QCOMPARE(f.ui->messages.size(), size_t(1));
        QCOMPARE(f.ui->messages[0], f.frame->lifecycle().texts().loadFailed);
        QCOMPARE(f.ui->icons[0], MessageIcon::Stop);
        QCOMPARE(contentsOf(damaged), damagedBytes);
        NoteDocument reread;
        QVERIFY(readDocument(good.toStdString(), reread));
        QCOMPARE(reread.root().childAt(0)->name(), Text(u"Renamed before the failed open"));
        // After the failure the frame shows an untitled document, and Reload is off because no
        // file stands behind it.
        QCOMPARE(titleOf(*f.frame), QStringLiteral("[Untitled] - Desktop Lumarind"));
        QVERIFY(!f.frame->action(FileReload)->isEnabled());
    }

    // Coming back to the window after another program changed the file asks what to do,
    // once for each change on disk.
    void externalChangeIsAskedOnActivation()
    {
        const QString path = copyOfExample(QStringLiteral("shared.lrx"));
        // Another program's edit is imitated by reading the file, renaming its first top item and
        // writing it back.
        const auto changeOnDisk = [&](const Text &name) {
            NoteDocument other;
            QVERIFY(readDocument(path.toStdString(), other));
            other.root().childAt(0)->setName(name);
            QVERIFY(writeDocument(other, path.toStdString()));
        };
        Fixture f;
        f.start(path.toStdString());
        // A second top-level widget takes the activation, so coming back to the frame is a real
        // activation.
        QWidget elsewhere;
        const auto leaveAndComeBack = [&] {
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
            f.frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
            // The short wait lets work queued by the activation run before the counters are
            // checked.
            QTest::qWait(50);
        };
        f.frame->show();
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
        QTest::qWait(50);
        QCOMPARE(f.ui->externalChangeAsked, 0);

        changeOnDisk(u"Changed elsewhere");
        // The first change is answered with Save As, and the scripted save dialog then gives no
        // path. The question is asked once, and coming back again without a new change asks
        // nothing.
        f.ui->externalChoices = {ExternalChangeChoice::SaveAs};
        f.ui->savePaths = {std::nullopt};
        leaveAndComeBack();
        QCOMPARE(f.ui->externalChangeAsked, 1);
        leaveAndComeBack();
        QCOMPARE(f.ui->externalChangeAsked, 1);

        changeOnDisk(u"Changed again");
        // Reload brings in the second change from disk and keeps the same file name in the title.
        f.ui->externalChoices = {ExternalChangeChoice::Reload};
        leaveAndComeBack();
        QCOMPARE(f.ui->externalChangeAsked, 2);
        QCOMPARE(f.frame->document().root().childAt(0)->name(), Text(u"Changed again"));
        QCOMPARE(titleOf(*f.frame), QStringLiteral("shared.lrx - Desktop Lumarind"));
    }

    // Saving an untitled document names it; the title bar shows the new name at once.
    void titleFollowsThePathAfterSave()
    {
        Fixture f;
        f.start();
        // An untitled document is marked modified so that Save has something to write. The
        // scripted yes and the save path answer the prompts Save raises.
        f.frame->document().setModified();
        const QString path = m_dir.filePath(QStringLiteral("named.lrx"));
        f.ui->yesNo = {true};
        f.ui->savePaths = {path.toStdString()};
        f.frame->runCommand(FileSave);
        QCOMPARE(titleOf(*f.frame), QStringLiteral("named.lrx - Desktop Lumarind"));
        QVERIFY(!f.frame->isWindowModified());
        QVERIFY(QFile::exists(path));
        // A file named through Save joins the recent list as its only entry.
        QCOMPARE(f.frame->recentFiles().entries(), std::vector<std::string>{path.toStdString()});
    }

    // The prompt a toolbar button puts in the status bar goes once its command has run.
    void toolbarPromptLeavesWithTheCommand()
    {
        Fixture f;
        f.start(copyOfExample(QStringLiteral("prompt.lrx")).toStdString());
        f.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        f.frame->editor().selectFirst();
        f.frame->editor().selectNext();
        // The command states are refreshed by hand after selecting the second item, so Move Down
        // is enabled before its button is used.
        f.frame->updateCommandStates();
        QAction *moveDown = f.frame->action(MoveDown);
        QVERIFY(moveDown->isEnabled());
        auto *toolbar = f.frame->findChild<QToolBar *>(QStringLiteral("toolbar"));
        QWidget *button = toolbar->widgetForAction(moveDown);
        QVERIFY(button);
        // What hovering does: the button's tip goes up to the window's status bar.
        QStatusTipEvent tip(moveDown->statusTip());
        // Sending a status tip event to the button does what hovering does: the frame's status bar
        // shows the tip.
        QApplication::sendEvent(button, &tip);
        QCOMPARE(f.frame->statusBar()->currentMessage(), moveDown->statusTip());
        TreeNode *moved = f.frame->editor().selection();
        const size_t row = moved->parent()->indexOfChild(moved);
        QTest::mouseClick(button, Qt::LeftButton);
        // The click runs Move Down: the item goes one row lower and the status bar message is
        // cleared.
        QCOMPARE(moved->parent()->indexOfChild(moved), row + 1);
        QCOMPARE(f.frame->statusBar()->currentMessage(), QString());
    }

    // The enabled buttons of the tree commands are drawn as dark as the toolbar's text, and
    // a disabled one stays visibly dimmer.
    void toolbarPicturesHaveTheContrastOfText()
    {
        // The system icon directories are added to the theme search paths, and the Adwaita theme
        // is set only while the frame starts. The old theme is restored at once, so the icons are
        // those the frame took at start.
        QStringList paths = QIcon::themeSearchPaths();
        paths.append(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                               QStandardPaths::LocateDirectory));
        QIcon::setThemeSearchPaths(paths);
        const QString themeBefore = QIcon::themeName();
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        Fixture f;
        f.start();
        QIcon::setThemeName(themeBefore);
        // Relative luminance as WCAG defines it: each sRGB channel is linearised, with values up
        // to 0.03928 divided by 12.92 and the rest raised to the power 2.4, and then the channels
        // are weighted.
        const auto luminance = [](QColor c) {
            const auto channel = [](qreal v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        // The darkest well-covered pixel of a picture, as its colour.
        const auto ink = [&](const QPixmap &picture) {
            const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
            qreal darkest = 1.0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QColor c = image.pixelColor(x, y); c.alpha() > 200)
                        darkest = std::min(darkest, luminance(c));
            return darkest;
        };
        const qreal background = luminance(f.frame->palette().color(QPalette::Window));
        for (const int id : {AddChild, Modify, MoveUp, MoveDown, UpALevel, DownALevel}) {
            const QIcon icon = f.frame->action(id)->icon();
            const qreal normal = ink(icon.pixmap(QSize(16, 16), QIcon::Normal));
            // Contrast is (lighter + 0.05) / (darker + 0.05). For example, a window luminance of
            // 0.9 and ink of 0.15 give 0.95 / 0.2 = 4.75, which passes the 4.5 text threshold.
            const qreal contrast = (background + 0.05) / (normal + 0.05);
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("command %1: %2:1").arg(id).arg(contrast)));
            // A disabled picture must have a lighter darkest pixel than the normal one, so it
            // reads as dimmer.
            QVERIFY2(ink(icon.pixmap(QSize(16, 16), QIcon::Disabled)) > normal,
                     qPrintable(QString::number(id)));
        }
    }

    // Every command that a menu, the toolbar or the item menu names exists once, and no two
    // commands share a key.
    void commandTableIsConsistent()
    {
        QSet<int> ids;
        QSet<QString> keys;
        // Command ids must be unique. Any non-empty shortcut must be unique too and must parse as
        // a portable key sequence, and every command needs a status prompt and a tooltip.
        for (const CommandInfo &info : CommandTable::commands()) {
            QVERIFY2(!ids.contains(info.id), qPrintable(QString::number(info.id)));
            ids.insert(info.id);
            const QString key = QString::fromUtf8(info.shortcut().data(), qsizetype(info.shortcut().size()));
            if (!key.isEmpty()) {
                QVERIFY2(!keys.contains(key), qPrintable(key));
                QVERIFY2(!QKeySequence(key, QKeySequence::PortableText).isEmpty(), qPrintable(key));
                keys.insert(key);
            }
            QVERIFY2(!info.statusPrompt().empty() && !info.tooltip().empty(),
                     qPrintable(QString::number(info.id)));
        }
        // Only command entries are looked up; the other kinds of menu entry name no command.
        const auto check = [&](std::span<const MenuEntry> entries) {
            for (const MenuEntry &entry : entries)
                if (entry.kind == MenuEntry::Command)
                    QVERIFY2(ids.contains(entry.id), qPrintable(QString::number(entry.id)));
        };
        for (const CommandTable::Menu &menu : CommandTable::menuBar())
            check(menu.entries);
        check(CommandTable::itemContextMenu());
        // Toolbar ids must name a known command, except that zero is accepted as it stands.
        for (int id : CommandTable::toolbar())
            QVERIFY(id == 0 || ids.contains(id));
    }

    // Zoom changes the tree and note fonts by steps within its range, lives on in the
    // settings for the next start, and Reset Zoom brings back the Options' font size.
    void zoomLastsIntoTheNextStart()
    {
        Fixture f;
        f.start();
        const qreal base = f.frame->treeView().font().pointSizeF();
        // The starting zoom gives the tree exactly the point size from the settings, and the note
        // editor's default font matches it.
        QCOMPARE(base, qreal(f.settings.pointSize()));
        const auto noteSize = [](Fixture &of) {
            return of.frame->notePane().editor()->document()->defaultFont().pointSizeF();
        };
        QCOMPARE(noteSize(f), base);
        QCOMPARE(f.frame->action(ZoomIn)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(f.frame->action(ZoomReset)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
        f.frame->runCommand(ZoomIn);
        f.frame->runCommand(ZoomIn);
        // Two zoom-in steps give 1.2 times the base. From 100 percent that is 120, so the zoom
        // counts in percent with a step of 10.
        QCOMPARE(f.frame->treeView().font().pointSizeF(), base * 1.2);
        QCOMPARE(noteSize(f), base * 1.2);
        // Forty steps out are more than enough to reach the lower limit, where zooming stops at
        // kMinZoom percent.
        for (int i = 0; i < 40; ++i)
            f.frame->runCommand(ZoomOut);
        QCOMPARE(f.frame->treeView().font().pointSizeF(), base * AppSettings::kMinZoom / 100);
        // One step back up from the minimum, then closing, so the stored zoom is kMinZoom plus one
        // step.
        f.frame->runCommand(ZoomIn);
        f.frame->close();

        Fixture again;
        again.store = f.store;
        again.start();
        // The restart must bring back that zoom in both panes. Reset Zoom then returns to the
        // settings' point size.
        const qreal zoomed = base * (AppSettings::kMinZoom + AppSettings::kZoomStep) / 100;
        QCOMPARE(again.frame->treeView().font().pointSizeF(), zoomed);
        QCOMPARE(noteSize(again), zoomed);
        again.frame->runCommand(ZoomReset);
        QCOMPARE(again.frame->treeView().font().pointSizeF(), base);
        QCOMPARE(noteSize(again), base);
    }

    // The keys the item tree takes show in the menus of their commands, and none of them,
    // nor the keys that add an item in place, is an accelerator of any command.
    void treeKeysClashWithNoAccelerator()
    {
        // Shift+Tab comes as Backtab.
        const auto normal = [](QKeyCombination key) {
            // QKeySequence parses Shift+Tab as Shift with Tab, while key events bring Backtab, so
            // both forms are made the same before comparing.
            return key == QKeyCombination(Qt::ShiftModifier, Qt::Key_Tab)
                       ? QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)
                       : key;
        };
        // Only the first key of each parsed sequence is used.
        const auto combination = [&](std::string_view text) {
            return normal(QKeySequence(QString::fromUtf8(text.data(), qsizetype(text.size())),
                                       QKeySequence::PortableText)[0]);
        };
        // Ctrl+Y is counted as an accelerator by hand, since it redoes alongside Undo's keys.
        QList<QKeyCombination> accelerators{QKeyCombination(Qt::ControlModifier, Qt::Key_Y)};
        QMap<int, QKeyCombination> shown;
        for (const CommandInfo &info : CommandTable::commands()) {
            if (!info.shortcut().empty())
                accelerators.append(combination(info.shortcut()));
            if (!info.treeKey.empty())
                shown.insert(info.id, combination(info.treeKey));
        }
        QList<QKeyCombination> treeKeys(DesktopTreeInput::addingKeys().begin(),
                                        DesktopTreeInput::addingKeys().end());
        // Each command with a tree key must match one entry of the tree's command keys, so the two
        // counts must be equal.
        QCOMPARE(shown.size(), qsizetype(DesktopTreeInput::commandKeys().size()));
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            // The command id must map to a tree command whose key in the tree's table is the one
            // the command table shows.
            const std::optional<TreeCommand> command = treeCommandOf(it.key());
            QVERIFY(command);
            const auto &keys = DesktopTreeInput::commandKeys();
            QVERIFY2(std::any_of(keys.begin(), keys.end(),
                                 [&](const auto &entry) {
                                     return entry.key == it.value() && entry.command == command->command;
                                 }),
                     qPrintable(QString::number(it.key())));
            treeKeys.append(it.value());
        }
        // No tree key and no key that adds an item may be an accelerator, and each may occur only
        // once among them.
        for (const QKeyCombination key : treeKeys) {
            QVERIFY2(!accelerators.contains(key), qPrintable(QKeySequence(key).toString()));
            QCOMPARE(treeKeys.count(key), qsizetype(1));
        }

        Fixture f;
        f.start();
        // Down a Level shows its tree key in the menu text after a tab, while Move Up has no
        // action shortcut, so its key stays with the tree.
        QVERIFY(f.frame->action(DownALevel)->text().endsWith(QStringLiteral("\tTab")));
        QVERIFY(f.frame->action(MoveUp)->shortcut().isEmpty());
    }

    // Within each menu of the menu bar (submenus included) no two entries share an
    // underlined letter, so that Alt and the letter choose at once.
    void menuLettersAreUnique()
    {
        Fixture f;
        f.start();
        // A std::function lets the lambda call itself for submenus, and each call keeps its own
        // map of taken letters.
        const std::function<void(QMenu *)> check = [&](QMenu *menu) {
            QMap<QChar, QString> taken;
            for (QAction *action : menu->actions()) {
                const QString text = action->text();
                // The marked letter is the character after the first ampersand that is followed by
                // something other than another ampersand. It is lowered so that case does not
                // matter.
                const qsizetype amp = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
                if (amp >= 0) {
                    const QChar letter = text.at(amp + 1).toLower();
                    QVERIFY2(!taken.contains(letter),
                             qPrintable(taken.value(letter) + QStringLiteral(" / ") + text));
                    taken.insert(letter, text);
                }
                if (action->menu())
                    check(action->menu());
            }
        };
        // Each menu of the menu bar is checked on its own, so letters may repeat across different
        // menus.
        for (QAction *action : f.frame->menuBar()->actions())
            check(action->menu());
    }
};

// Creates the application and runs every private slot in declaration order, with each data slot
// feeding its test.
QTEST_MAIN(MainFrameTest)
#include "mainframe-test.moc"
