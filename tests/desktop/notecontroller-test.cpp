// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/platform/memorysettingsstore.h"
#include "core/richnote/inknotestream.h"
#include "core/richnote/richnoteconverter.h"
#include "desktop/mainframe.h"
#include "tests/desktop/desktopfixture.h"
#include "widgets/notes/linkspane.h"
#include "widgets/notes/notepane.h"
#include "widgets/shell/commandids.h"
#include "widgets/shell/notecontroller.h"
#include "widgets/tree/itemtreeview.h"
#endif

#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

using namespace lumarind;
using namespace lumarind::cmd;

namespace {

QString plainTextOf(const NoteItem &item)
{
    auto text = RichNoteConverter::toPlainText(item.note());
    return text ? QString::fromStdU16String(*text) : QStringLiteral("<damaged>");
}

/// A frame over an untitled document with three items: the first has a rich note with a
/// drawing, the second links to the first and to a deleted item.
struct Fixture : test::DesktopFixture {
    Fixture()
    {
        start();
        frame->noteController().setErrorReporter([this](const QString &text) { errors.push_back(text); });
        DocumentSession &session = frame->session();
        first = session.insertItem(std::make_unique<NoteItem>(u"First"), InsertLevel::Top);
        second = session.insertItem(std::make_unique<NoteItem>(u"Second"), InsertLevel::Top);
        third = session.insertItem(std::make_unique<NoteItem>(u"Third"), InsertLevel::Top);
        InkNote note;
        note.rtf = "{\\rtf1\\ansi Drawn {\\b here}\\par}";
        note.drawings.push_back(InkDrawing{3, {InkStroke{0x00FF00, 2, {{0, 0}, {30, 20}}}}});
        const std::string stream = InkNoteStream::write(note);
        first->setNote(std::vector<uint8_t>(stream.begin(), stream.end()));
        second->links() = {itemLinkText(first->handle()), u"!424242", u"https://example.org"};
        frame->session().markSaved();
        frame->treeView().refresh();
        frame->treeView().select(&frame->document().root());
        steps = frame->session().history().undoCount();
        frame->show();
        frame->activateWindow();
    }

    void select(TreeNode *node) { frame->treeView().select(node); }
    QTextEdit &editor() { return *frame->notePane().editor(); }
    bool noNewSteps() { return frame->session().history().undoCount() == steps; }

    NoteItem *first = nullptr;
    NoteItem *second = nullptr;
    NoteItem *third = nullptr;
    std::vector<QString> errors;
    size_t steps = 0;
};

} // namespace

class NoteControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Typing in the note and then selecting another item stores the note into the first
    // item as one step that Undo takes back.
    void typingThenSelectingStoresTheNote()
    {
        Fixture f;
        f.select(f.third);
        QVERIFY(f.editor().isEnabled());
        QTest::keyClicks(&f.editor(), QStringLiteral("Buy milk"));
        QVERIFY(f.third->note().empty());
        f.select(f.second);
        QCOMPARE(plainTextOf(*f.third), QStringLiteral("Buy milk"));
        QVERIFY(f.frame->document().isModified());
        QVERIFY(f.frame->isWindowModified());

        // Undo in the tree takes the note back; the pane shows it when the item is shown.
        f.frame->treeView().setFocus();
        f.frame->runCommand(Undo);
        QVERIFY(f.third->note().empty());
        f.select(f.third);
        QVERIFY(f.frame->notePane().textDocument()->toPlainText().isEmpty());

        // Edits still in the editor are stored before a tree Undo, which then takes them back.
        QTest::keyClicks(&f.editor(), QStringLiteral("again"));
        f.frame->treeView().setFocus();
        f.frame->runCommand(Undo);
        QVERIFY(f.third->note().empty());
        QVERIFY(f.frame->notePane().textDocument()->toPlainText().isEmpty());
        f.frame->runCommand(Redo);
        QCOMPARE(plainTextOf(*f.third), QStringLiteral("again"));
        QCOMPARE(f.frame->notePane().textDocument()->toPlainText(), QStringLiteral("again"));
    }

    // The note pane edits notes of the document's kind: after Convert Notes and after its
    // undo and redo, the shown note reads as before.
    void notePaneFollowsTheKindOfNotes()
    {
        Fixture f;
        f.select(f.third);
        QTest::keyClicks(&f.editor(), QStringLiteral("Kept words"));
        f.select(f.second);
        f.select(f.third);
        const QString shown = f.frame->notePane().textDocument()->toPlainText();
        QCOMPARE(shown, QStringLiteral("Kept words"));
        QVERIFY(f.frame->session().convertNotes(NoteKind::Plain));
        QVERIFY(f.frame->notePane().noteKind() == NoteKind::Plain);
        f.frame->treeView().setFocus();
        f.frame->runCommand(Undo);
        QVERIFY(f.frame->document().noteKind() == NoteKind::Rich);
        QVERIFY(f.frame->notePane().noteKind() == NoteKind::Rich);
        QCOMPARE(f.frame->notePane().textDocument()->toPlainText(), shown);
        f.frame->runCommand(Redo);
        QVERIFY(f.frame->notePane().noteKind() == NoteKind::Plain);
        QCOMPARE(f.frame->notePane().textDocument()->toPlainText(), shown);
    }

    // A tree command runs after the typed edits are stored: Clear Note clears what was
    // typed, and Undo brings it back.
    void treeCommandsComeAfterTypedEdits()
    {
        Fixture f;
        f.select(f.third);
        QTest::keyClicks(&f.editor(), QStringLiteral("Typed"));
        f.frame->runCommand(ClearNote);
        QVERIFY(f.third->note().empty());
        QVERIFY(f.frame->notePane().textDocument()->isEmpty());
        f.frame->treeView().setFocus();
        f.frame->runCommand(Undo);
        QCOMPARE(plainTextOf(*f.third), QStringLiteral("Typed"));
        QCOMPARE(f.frame->notePane().textDocument()->toPlainText(), QStringLiteral("Typed"));
    }

    // Moving through the items without typing changes nothing: no step, no modified mark,
    // the rich note with its drawing and the broken link stay as they were.
    void selectingWithoutTypingWritesNothing()
    {
        Fixture f;
        const std::vector<uint8_t> note = f.first->note();
        const std::vector<Text> links = f.second->links();
        for (int round = 0; round < 2; ++round)
            for (TreeNode *node :
                 std::initializer_list<TreeNode *>{f.first, f.second, f.third, &f.frame->document().root()})
                f.select(node);
        f.frame->runCommand(ExpandAll);
        QVERIFY(!f.frame->document().isModified());
        QVERIFY(f.noNewSteps());
        QCOMPARE(f.first->note(), note);
        QCOMPARE(f.second->links(), links);

        // The list title empties and disables both panes.
        QVERIFY(!f.editor().isEnabled());
        QVERIFY(f.frame->notePane().textDocument()->isEmpty());
        QCOMPARE(f.frame->linksPane().list()->count(), 0);
        QVERIFY(!f.frame->linksPane().list()->isEnabled());
        QVERIFY(!f.frame->action(AddUrl)->isEnabled());

        // The links list leaves out the broken link; a link edit is stored with it in place.
        f.select(f.second);
        QCOMPARE(f.frame->linksPane().list()->count(), 2);
        QVERIFY(f.frame->action(AddUrl)->isEnabled());
        f.frame->linksPane().list()->setCurrentRow(1);
        f.frame->runCommand(DeleteLink);
        f.select(f.third);
        QCOMPARE(f.second->links(), (std::vector<Text>{itemLinkText(f.first->handle()), u"!424242"}));
    }

    // A rich note with a drawing keeps the drawing byte for byte when its text is edited in
    // the pane and stored.
    void drawingSurvivesAnEditThroughTheFrame()
    {
        Fixture f;
        f.select(f.first);
        QTextCursor end(f.frame->notePane().textDocument());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral(" and more"));
        f.select(f.second);
        auto stored = InkNoteStream::read(f.first->note());
        QVERIFY(stored);
        QCOMPARE(stored->drawings.size(), size_t(1));
        QCOMPARE(stored->drawings[0].strokes,
                 (std::vector<InkStroke>{InkStroke{0x00FF00, 2, {{0, 0}, {30, 20}}}}));
        QCOMPARE(plainTextOf(*f.first), QStringLiteral("Drawn here and more"));
    }

    // Export Note right after typing writes the typed text; pandoc reads the RTF back.
    void exportedNoteReadsBackWithPandoc()
    {
        const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
        if (pandoc.isEmpty())
            QSKIP("pandoc is not installed: scripts/setup installs it");
        Fixture f;
        f.select(f.third);
        QTest::keyClicks(&f.editor(), QStringLiteral("Exported words"));
        QTemporaryDir dir;
        const QString rtf = dir.filePath(QStringLiteral("note.rtf"));
        QVERIFY(f.frame->noteController().exportNoteTo(rtf, NoteFileFormat::Rtf));
        QProcess process;
        process.start(pandoc, {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                               QStringLiteral("plain"), rtf});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(process.readAllStandardOutput().contains("Exported words"), "pandoc did not find the text");

        // Unicode text has no byte-order mark.
        const QString txt = dir.filePath(QStringLiteral("note.txt"));
        QVERIFY(f.frame->noteController().exportNoteTo(txt, NoteFileFormat::UnicodeText));
        QFile file(txt);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().left(4), QByteArray("E\0x\0", 4));
        QVERIFY(f.errors.empty());
    }

    // Import Note replaces the editor's content, stored at the next commit; a file that
    // cannot be read is reported and leaves the note as it was.
    void importReplacesTheNoteOrLeavesIt()
    {
        Fixture f;
        f.select(f.first);
        const std::vector<uint8_t> before = f.first->note();
        QTemporaryDir dir;
        QVERIFY(!f.frame->noteController().importNoteFrom(dir.filePath(QStringLiteral("missing.rtf")),
                                                          NoteFileFormat::Rtf));
        const QString bad = dir.filePath(QStringLiteral("bad.rtf"));
        QFile badFile(bad);
        QVERIFY(badFile.open(QIODevice::WriteOnly));
        badFile.write("this is no rtf");
        badFile.close();
        QVERIFY(!f.frame->noteController().importNoteFrom(bad, NoteFileFormat::Rtf));
        QCOMPARE(f.errors.size(), size_t(2));
        QVERIFY(!f.frame->notePane().isModified());
        QVERIFY(f.frame->notePane().textDocument()->toPlainText().endsWith(QStringLiteral("here")));

        const QString text = dir.filePath(QStringLiteral("plain.txt"));
        QFile textFile(text);
        QVERIFY(textFile.open(QIODevice::WriteOnly));
        textFile.write("Imported\r\nlines");
        textFile.close();
        QVERIFY(f.frame->noteController().importNoteFrom(text, NoteFileFormat::AnsiText));
        QCOMPARE(f.first->note(), before);
        f.select(f.second);
        QCOMPARE(plainTextOf(*f.first), QStringLiteral("Imported\r\nlines"));
    }
};

QTEST_MAIN(NoteControllerTest)
#include "notecontroller-test.moc"
