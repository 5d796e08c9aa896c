// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/exchange/exchangetexts.h"
#include "core/lifecycle/lifecycletexts.h"
#include "core/notefile/notefile.h"
#include "core/platform/memorysettingsstore.h"
#include "desktop/exchangedialogs.h"
#include "desktop/mainframe.h"
#include "tests/desktop/desktopfixture.h"
#include "widgets/common/longtask.h"
#include "widgets/shell/commandids.h"
#include "widgets/shell/exportitemsdialog.h"
#include "widgets/shell/exportoptionsdialog.h"
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <deque>

using namespace lumarind;
using namespace lumarind::cmd;
using lumarind::test::ScriptedExchangeUi;
using lumarind::test::ScriptedUi;

namespace {

QByteArray contentsOf(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A frame over a copy of the example file, with scripted answers to every dialog.
struct Fixture : lumarind::test::DesktopFixture {
    ScriptedExchangeUi *dialogs = nullptr;

    explicit Fixture(const std::string &file)
    {
        makeFrame();
        dialogs = exchange;
        frame->startUp(file);
    }
    std::string outline() const
    {
        std::string out;
        forEach(frame->document().root(), 0, out);
        return out;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const Text &m : ui->messages)
            out.push_back(toUtf8(m));
        return out;
    }

private:
    static void forEach(const TreeNode &node, int depth, std::string &out)
    {
        for (const auto &child : node.children()) {
            out += std::string(size_t(depth) * 2, ' ') + toUtf8(child->name()) + "\n";
            forEach(*child, depth + 1, out);
        }
    }
};

} // namespace

class ExchangeTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::string path(const char *name) const
    {
        return m_dir.filePath(QString::fromLatin1(name)).toStdString();
    }
    std::string copyOfExample(const char *name)
    {
        return test::copyOfExample(m_dir, QString::fromLatin1(name)).toStdString();
    }

private slots:
    // The options dialogs open on the stored choice (the writers' default for a value out of
    // range) and list the entries of their report.
    void optionsDialogs_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("shown");
        const QStringList indents{"(None)", "Tab", "1 Space", "2 Spaces", "3 Spaces", "4 Spaces", "5 Spaces"};
        const QStringList separators{":", "\\", "/", ",", "|", "-"};
        QTest::newRow("view default") << int(TextReport::View) << 2 << "Export View..." << indents << 2;
        QTest::newRow("view out of range") << int(TextReport::View) << 9 << "Export View..." << indents << 2;
        QTest::newRow("links") << int(TextReport::Links) << 4 << "Export Links..." << separators << 4;
        QTest::newRow("notes out of range")
            << int(TextReport::AllNotes) << 6 << "Export All Notes..." << separators << 0;
    }
    void optionsDialogs()
    {
        QFETCH(int, report);
        QFETCH(int, stored);
        QFETCH(QString, title);
        QFETCH(QStringList, entries);
        QFETCH(int, shown);
        ExportOptionsDialog dialog{TextReport(report), uint16_t(stored)};
        QCOMPARE(dialog.windowTitle(), title);
        QStringList listed;
        for (int i = 0; i < dialog.list()->count(); ++i)
            listed << dialog.list()->itemText(i);
        QCOMPARE(listed, entries);
        QCOMPARE(dialog.choice(), uint16_t(shown));
        QVERIFY(!dialog.list()->accessibleName().isEmpty());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(dialog.list(), Qt::Key_End);
        QCOMPARE(dialog.choice(), uint16_t(entries.size() - 1));
    }

    // Each export stores the option chosen in its dialog, even when its save dialog is then
    // cancelled, and offers its own file types.
    void exportStoresItsChoice_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("defaultChoice");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("suffix");
        const QStringList text{"Text Files (*.txt)", "Unicode Files (*.txt)"};
        QTest::newRow("view") << int(ExportView) << 2 << text << "txt";
        QTest::newRow("links") << int(ExportLinks) << 0 << text << "txt";
        QTest::newRow("all notes") << int(ExportAllNotes) << 0 << text << "txt";
        QTest::newRow("xml") << int(ExportXml) << -1 << QStringList{"XML Files (*.xml)"} << "xml";
        QTest::newRow("opml") << int(ExportOpml) << -1 << QStringList{"OPML Files (*.opml)"} << "opml";
        QTest::newRow("markdown") << int(ExportMarkdown) << -1
                                  << QStringList{"Markdown Files (*.md *.markdown)"} << "md";
    }
    void exportStoresItsChoice()
    {
        QFETCH(int, command);
        QFETCH(int, defaultChoice);
        QFETCH(QStringList, filters);
        QFETCH(QString, suffix);
        Fixture f(copyOfExample("choice.lrx"));
        const auto stored = [&] {
            return command == ExportView ? f.settings.expViewSep : f.settings.expOtherSep;
        };
        f.dialogs->options = {uint16_t(4)};
        f.frame->runCommand(command);
        if (defaultChoice >= 0) {
            QCOMPARE(f.dialogs->optionShownWith, std::vector<uint16_t>{uint16_t(defaultChoice)});
            QCOMPARE(stored(), uint16_t(4));
        } else {
            QVERIFY(f.dialogs->optionShownWith.empty());
        }
        QCOMPARE(f.dialogs->fileDialogs.size(), size_t(1));
        QCOMPARE(f.dialogs->fileDialogs[0].filters, filters);
        QCOMPARE(f.dialogs->fileDialogs[0].suffix, suffix);
        QVERIFY(f.ui->messages.empty());
    }

    // The file type chosen in the save dialog decides the encoding.
    void unicodeFileType()
    {
        Fixture f(copyOfExample("unicode.lrx"));
        f.dialogs->options = {uint16_t(1), uint16_t(1)};
        f.dialogs->files = {ChosenFile{path("ansi.txt"), 0}, ChosenFile{path("wide.txt"), 1}};
        f.frame->runCommand(ExportView);
        f.frame->runCommand(ExportView);
        const QByteArray title = QByteArray::fromStdString(toUtf8(f.document().root().name()));
        QVERIFY(contentsOf(path("ansi.txt")).startsWith(title + "\r\n\t"));
        QVERIFY(contentsOf(path("wide.txt")).startsWith("\xFF\xFE"));
        QVERIFY(f.ui->messages.empty());
    }

    // An export into a folder that cannot be written gives the failure message with the
    // system's reason and leaves nothing behind; an existing file of that name stays as it was.
    void failedExportsChangeNothing()
    {
        const std::string notAFolder =
            std::string(exchangetexts::kExportFailed) + "\nReason: Not a directory.";
        Fixture f(copyOfExample("failing.lrx"));
        QFile blocker(QString::fromStdString(path("notafolder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("keep");
        blocker.close();
        const std::string before = f.outline();
        for (int command : {ExportView, ExportLinks, ExportAllNotes, ExportXml, ExportOpml, ExportMarkdown}) {
            f.ui->messages.clear();
            f.dialogs->options = {uint16_t(1)};
            f.dialogs->files = {ChosenFile{path("notafolder") + "/out.txt", 0}};
            f.frame->runCommand(command);
            QCOMPARE(f.messages(), std::vector<std::string>{notAFolder});
            QCOMPARE(f.ui->icons.back(), MessageIcon::Stop);
        }
        QCOMPARE(contentsOf(path("notafolder")), QByteArray("keep"));

        // The open note file itself is refused as the target of every export.
        const QByteArray noteFile = contentsOf(f.document().path());
        for (int command : {ExportView, ExportXml, ExportItems}) {
            f.ui->messages.clear();
            f.dialogs->options = {uint16_t(1)};
            f.dialogs->items = {
                [](const ListTitle &) { return std::optional<ItemExportRun>(ItemExportRun()); }};
            f.dialogs->files = {ChosenFile{f.document().path(), 0}};
            f.frame->runCommand(command);
            QCOMPARE(f.ui->messages.size(), size_t(1));
            QCOMPARE(f.ui->icons.back(), MessageIcon::Exclamation);
            QCOMPARE(contentsOf(f.document().path()), noteFile);
        }
        f.dialogs->items.clear();

        // Delete After Export deletes nothing when the new file cannot be written.
        f.ui->messages.clear();
        f.dialogs->items = {[](const ListTitle &) {
            ItemExportRun run;
            run.choice = ItemExportChoice::CompletedWithHierarchy;
            run.deleteAfter = true;
            return std::optional<ItemExportRun>(run);
        }};
        f.dialogs->files = {ChosenFile{path("notafolder") + "/out.lrx", 0}};
        f.frame->runCommand(ExportItems);
        QCOMPARE(f.messages(), std::vector<std::string>{std::string(exchangetexts::kItemExportFailed) +
                                                        "\nReason: Not a directory."});
        QCOMPARE(f.outline(), before);
        QVERIFY(!f.document().isModified());
        QVERIFY(!f.frame->session().canUndo());
    }

    // The items dialog: choice 0, its tree disabled until "Selected Item(s):", choice 2 only
    // for a selected item, Delete After Export from the setting, ticked entries in tree order
    // without the list title.
    void itemsDialog()
    {
        Fixture f(copyOfExample("dialog.lrx"));
        const ListTitle &root = f.document().root();
        QVERIFY(root.childCount() >= 2);
        for (bool rootSelected : {true, false}) {
            ExportItemsDialog dialog(root, rootSelected, rootSelected, nullptr);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Items..."));
            QCOMPARE(dialog.choices()->checkedId(), 0);
            QCOMPARE(dialog.choices()->button(2)->isEnabled(), !rootSelected);
            QCOMPARE(dialog.deleteAfter()->isChecked(), rootSelected);
            QVERIFY(!dialog.tree()->isEnabled());
            QCOMPARE(dialog.tree()->topLevelItemCount(), 1);
            QTreeWidgetItem *title = dialog.tree()->topLevelItem(0);
            QCOMPARE(title->childCount(), int(root.childCount()));
            QVERIFY(title->isExpanded());
            QCOMPARE(dialog.tree()->currentItem(), title);
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.choices()->button(3)->click();
            QVERIFY(dialog.choices()->button(3)->isChecked());
            QVERIFY(dialog.tree()->isEnabled());
            // Tick the second top-level item and the first; the run has them in tree order.
            title->setCheckState(0, Qt::Checked); // the list title is never taken
            title->child(1)->setCheckState(0, Qt::Checked);
            title->child(0)->setCheckState(0, Qt::Checked);
            const ItemExportRun run = dialog.run();
            QCOMPARE(run.choice, ItemExportChoice::CheckedItems);
            const std::vector<TreeNode *> expected{root.childAt(0), root.childAt(1)};
            QCOMPARE(run.checkedItems, expected);
        }
    }

    // Items export with Delete After Export: the file holds the items, the document loses
    // them, and Undo brings them back.
    void itemsExportDeletesThroughTheSession()
    {
        Fixture f(copyOfExample("items.lrx"));
        f.settings.setDeleteItemsAfterExport(true);
        const std::string before = f.outline();
        TreeNode *first = f.document().root().childAt(0);
        f.dialogs->items = {[first](const ListTitle &) {
            ItemExportRun run;
            run.choice = ItemExportChoice::CheckedItems;
            run.deleteAfter = true;
            run.checkedItems = {first};
            return std::optional<ItemExportRun>(run);
        }};
        f.dialogs->files = {ChosenFile{path("moved.lrx"), 0}};
        f.frame->runCommand(ExportItems);
        QCOMPARE(f.dialogs->itemsDeleteAfter, std::vector<bool>{true});
        QCOMPARE(f.messages(), std::vector<std::string>{"1 item(s) exported."});
        QCOMPARE(f.ui->icons.back(), MessageIcon::Information);
        QVERIFY(f.outline() != before);
        NoteDocument exported;
        QVERIFY(readDocument(path("moved.lrx"), exported));
        QCOMPARE(exported.root().childCount(), size_t(1));
        f.frame->runCommand(Undo);
        QCOMPARE(f.outline(), before);
    }

    // A note file merged into the selected item arrives below it as one step of the history.
    void importIntoSelectedItemThenUndo()
    {
        Fixture f(copyOfExample("target.lrx"));
        const std::string other = copyOfExample("other.lrx");
        const std::string before = f.outline();
        NoteDocument source;
        QVERIFY(readDocument(other, source));
        TreeNode *item = f.document().root().childAt(1);
        QVERIFY(f.frame->editor().select(item));
        const size_t kept = item->childCount();
        f.dialogs->files = {ChosenFile{other, 1}};
        f.frame->runCommand(FileImport);
        QVERIFY(f.ui->messages.empty());
        QCOMPARE(item->childCount(), kept + source.root().childCount());
        QCOMPARE(item->childAt(kept)->name(), source.root().childAt(0)->name());
        QVERIFY(f.document().isModified());
        f.frame->runCommand(Undo);
        QCOMPARE(f.outline(), before);
        QVERIFY(!f.document().isModified());
    }

    // A protected note file is merged only once its password has been typed: a wrong one is
    // refused and asked again, Cancel imports nothing.
    void protectedNoteFileAsksItsPassword()
    {
        Fixture f(copyOfExample("locked-target.lrx"));
        NoteDocument locked;
        QVERIFY(readDocument(copyOfExample("locked.lrx"), locked));
        locked.setPassword(u"secret");
        QVERIFY(writeDocument(locked, path("locked.lrx")));
        const std::string before = f.outline();
        QVERIFY(f.frame->editor().select(&f.document().root()));
        const size_t count = f.document().root().childCount();

        f.ui->passwords = {PasswordEntry{u"wrong", {}, {}}, std::nullopt};
        f.dialogs->files = {ChosenFile{path("locked.lrx"), 1}};
        f.frame->runCommand(FileImport);
        QCOMPARE(f.messages(), std::vector<std::string>{toUtf8(LifecycleTexts::desktop().passwordWrong)});
        QCOMPARE(f.outline(), before);
        QVERIFY(!f.frame->session().canUndo());

        f.ui->passwords = {PasswordEntry{u"secret", {}, {}}};
        f.dialogs->files = {ChosenFile{path("locked.lrx"), 1}};
        f.frame->runCommand(FileImport);
        QVERIFY(f.ui->passwords.empty());
        QCOMPARE(f.document().root().childCount(), count + locked.root().childCount());
    }

    // Long work runs while the window goes on painting; past half a second a progress
    // dialog shows, and it is gone when the work is done.
    void longWorkKeepsTheWindowAlive()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int ticks = 0;
        bool progressShown = false, running = true;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            running = running && longWorkRunning();
            progressShown = progressShown || window.findChild<QProgressDialog *>() != nullptr;
        });
        timer.start(50);
        const int result = runLongTask(&window, QStringLiteral("Working..."), [] {
            QThread::msleep(900);
            return 42;
        });
        QCOMPARE(result, 42);
        QVERIFY(ticks >= 10);
        QVERIFY(running);
        QVERIFY(!longWorkRunning());
        QVERIFY(progressShown);
        QVERIFY(!window.findChild<QProgressDialog *>());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A damaged note file, a grouped view and a text file that breaks the level rules are
    // refused with their messages; the open document stays as it was.
    void refusedImports()
    {
        Fixture f(copyOfExample("refuse.lrx"));
        const std::string before = f.outline();
        QFile damaged(QString::fromStdString(path("damaged.lrx")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(contentsOf(copyOfExample("whole.lrx")).left(200));
        damaged.close();
        f.dialogs->files = {ChosenFile{path("damaged.lrx"), 1}};
        f.frame->runCommand(FileImport);
        QCOMPARE(f.messages(), std::vector<std::string>{std::string(exchangetexts::kImportCannotLoad)});
        QCOMPARE(f.outline(), before);
        QVERIFY(!f.document().isModified());

        // The other note kind is refused: the desktop does not convert notes on import.
        NoteDocument otherKind;
        QVERIFY(readDocument(copyOfExample("kind.lrx"), otherKind));
        otherKind.setNoteKind(f.document().noteKind() == NoteKind::Plain ? NoteKind::Rich : NoteKind::Plain);
        QVERIFY(writeDocument(otherKind, path("kind.lrx")));
        f.ui->messages.clear();
        f.dialogs->files = {ChosenFile{path("kind.lrx"), 1}};
        f.frame->runCommand(FileImport);
        QCOMPARE(f.messages(), std::vector<std::string>{std::string(exchangetexts::kImportNoteKindDiffers)});
        QCOMPARE(f.ui->icons.back(), MessageIcon::Exclamation);
        QCOMPARE(f.outline(), before);

        f.ui->messages.clear();
        f.frame->runCommand(ViewByCategory);
        f.dialogs->files = {ChosenFile{copyOfExample("other.lrx"), 1}};
        f.frame->runCommand(FileImport);
        QCOMPARE(f.messages(), std::vector<std::string>{std::string(exchangetexts::kImportNeedsDefaultView)});
        QCOMPARE(f.ui->icons.back(), MessageIcon::Exclamation);
        QCOMPARE(f.outline(), before);
    }

    // A text file becomes a new note file named after it; a broken one leaves an empty
    // untitled rich-text document and the format message.
    void textImport()
    {
        Fixture f(copyOfExample("replaced.lrx"));
        QFile text(QString::fromStdString(path("garden.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Garden\r\n\tSpring\r\n\t\tSow beans\r\n\tAutumn\r\n");
        text.close();
        f.ui->noteKinds = {NoteKind::Plain};
        f.dialogs->files = {ChosenFile{path("garden.txt"), 0}};
        f.frame->runCommand(FileImport);
        QVERIFY(f.ui->messages.empty());
        QCOMPARE(f.document().path(), path("garden.lrx"));
        QCOMPARE(f.outline(), std::string("Spring\n  Sow beans\nAutumn\n"));
        QVERIFY(f.document().isModified());
        QCOMPARE(f.frame->recentFiles().entries().back(), path("garden.lrx")); // oldest first

        QFile broken(QString::fromStdString(path("broken.txt")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("Title\nNo indent\n");
        broken.close();
        f.ui->noteKinds = {NoteKind::Plain};
        f.dialogs->files = {ChosenFile{path("broken.txt"), 0}};
        f.frame->runCommand(FileImport);
        QCOMPARE(f.messages().back(), std::string(exchangetexts::kImportFormatInvalid));
        QVERIFY(f.document().isUntitled());
        QCOMPARE(f.document().noteKind(), NoteKind::Rich);
        QCOMPARE(f.outline(), std::string());
        // The titled document was saved before it was replaced, as every titled one is.
        NoteDocument garden;
        QVERIFY(readDocument(path("garden.lrx"), garden));
        QCOMPARE(garden.root().childCount(), size_t(2));
    }
};

QTEST_MAIN(ExchangeTest)
#include "exchange-test.moc"
