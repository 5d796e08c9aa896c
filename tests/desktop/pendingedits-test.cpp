// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"
#include "core/platform/memorysettingsstore.h"
#include "core/richnote/noteplaintext.h"
#include "desktop/mainframe.h"
#include "tests/desktop/desktopfixture.h"
#include "widgets/find/finddialog.h"
#include "widgets/notes/notepane.h"
#include "widgets/shell/commandids.h"
#include "widgets/shell/findcontroller.h"
#endif

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

using namespace lumarind;
using namespace lumarind::cmd;

namespace {

/// What the test types into the note pane: a word found nowhere else.
const QString kTyped = QStringLiteral("Qwzxpending ");
// The typed text without its trailing space, used for searching and for checking each result.
const QByteArray kTypedWord = "Qwzxpending";

// Returns an empty array when the file cannot be opened, so the contains check that follows fails.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Every note of a note file as text, one after the other.
QByteArray notesOf(const QString &path)
{
    // An unreadable file yields a marker string instead of notes, so the failing check shows why
    // it failed.
    NoteDocument document;
    if (!readDocument(path.toStdString(), document))
        return "<unreadable>";
    QByteArray notes;
    forEachPreOrder(document.root(), [&](TreeNode *node) {
        if (const NoteItem *item = asItem(node))
            notes += QByteArray::fromStdString(toUtf8(notePlainText(*item, document.noteKind()))) + '\n';
    });
    return notes;
}

// Extracts the PDF's text with the external pdftotext tool, writing to standard output ("-"). The
// wait is capped at 60 seconds, and a timeout or a non-zero exit returns a marker.
QByteArray pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return "<pdftotext failed>";
    return process.readAllStandardOutput();
}

/// A frame over a copy of the example file with every dialog scripted, and text typed into
/// the note pane of the first item that has not reached the document yet.
struct Fixture : test::DesktopFixture {
    // Stays null when the second selection is not an item. Each case checks this before running.
    NoteItem *item = nullptr;

    // Selects the second item (first, then next), moves focus into its note and types at the very
    // start. The text stays in the pane and is not yet stored in the document.
    explicit Fixture(const QString &file)
    {
        start(file.toStdString());
        frame->show();
        frame->activateWindow();

        TreeEditor &editor = frame->editor();
        editor.selectFirst();
        editor.selectNext();
        item = asItem(editor.selection());
        frame->runCommand(FocusNote);
        QTextEdit *note = frame->notePane().editor();
        note->moveCursor(QTextCursor::Start);
        QTest::keyClicks(note, kTyped);
    }
    // Reads the item through the document, not the pane, so it is true only once the pending edit
    // has been stored.
    bool documentHasTheText() const
    {
        return item &&
               toUtf8(notePlainText(*item, frame->document().noteKind())).find(kTypedWord.toStdString()) !=
                   std::string::npos;
    }
};

} // namespace

class PendingEditsTest : public QObject {
    Q_OBJECT
private:
    // One temporary directory holds the output of every case, and each case writes a file with its
    // own name.
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString copyOfExample(const char *name) const
    {
        return test::copyOfExample(m_dir, QString::fromLatin1(name));
    }

private slots:
    // Text typed into the note pane is stored before any command runs, whichever command it
    // is: each result holds the text.
    void typedNoteReachesEveryCommand()
    {
        const struct Case {
            const char *name;
            // Each case scripts its dialogs through the fixture, runs one command, and returns the
            // output in which the typed word must appear.
            std::function<QByteArray(Fixture &)> run; // the command, then its result
        } cases[] = {
            {"export all notes",
             [&](Fixture &f) {
                 f.exchange->options = {uint16_t(0)};
                 // The queued file answers the file chooser the export opens.
                 f.exchange->files = {ChosenFile{path("notes.txt").toStdString(), 0}};
                 f.frame->runCommand(ExportAllNotes);
                 return contentsOf(path("notes.txt"));
             }},
            {"export xml",
             [&](Fixture &f) {
                 f.exchange->files = {ChosenFile{path("tree.xml").toStdString(), 0}};
                 f.frame->runCommand(ExportXml);
                 return contentsOf(path("tree.xml"));
             }},
            {"export items",
             [&](Fixture &f) {
                 f.exchange->items = {[](const ListTitle &) {
                     return std::optional(ItemExportRun{ItemExportChoice::SelectedWithChildren, false, {}});
                 }};
                 f.exchange->files = {ChosenFile{path("items.lrx").toStdString(), 0}};
                 f.frame->runCommand(ExportItems);
                 return notesOf(path("items.lrx"));
             }},
            {"print to PDF",
             [&](Fixture &f) {
                 PrintOptions options = f.settings.printOptions;
                 options.allItems = true;
                 options.includeNotes = true;
                 f.print.listOptions = options;
                 QPrinter &printer = f.frame->printing().printer();
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(path("list.pdf"));
                 // The list, not the note alone: the focus leaves the note pane first.
                 f.frame->runCommand(FocusTree);
                 f.frame->runCommand(FilePrint);
                 return pdfText(path("list.pdf"));
             }},
            {"save",
             [&](Fixture &f) {
                 f.frame->runCommand(FileSave);
                 return notesOf(QString::fromStdString(f.frame->document().path()));
             }},
            {"find",
             [&](Fixture &f) {
                 // Fires only once an event loop runs, which the find command provides while its
                 // dialog is open. If no dialog is open at that point, nothing is entered and the
                 // case reports "not found".
                 QTimer::singleShot(0, f.frame.get(), [&f] {
                     if (FindDialog *dialog = f.frame->finder().dialog()) {
                         dialog->phraseEdit()->setText(QString::fromLatin1(kTypedWord));
                         dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                     }
                 });
                 f.frame->runCommand(FindItem);
                 const auto &found = f.frame->editor().findResults();
                 // Passes only with exactly one hit, and that hit must be the item whose note was
                 // typed into.
                 return QByteArray(found.size() == 1 && found[0] == f.item ? kTypedWord : "not found");
             }},
            {"view switch",
             [&](Fixture &f) {
                 // A view switch writes no file, so the document itself is checked.
                 f.frame->runCommand(ViewByCategory);
                 return QByteArray(f.documentHasTheText() ? kTypedWord : "not stored");
             }},
            {"single-instance hand-off",
             [&](Fixture &f) {
                 // The path is taken before the hand-off replaces the document. The first file is
                 // then read from disk to show the typed text reached it.
                 const std::string first = f.frame->document().path();
                 f.frame->takeHandOff(copyOfExample("other.lrx").toStdString());
                 return notesOf(QString::fromStdString(first));
             }},
        };
        // Each case gets a fresh fixture, so text stored by an earlier command cannot carry over.
        for (const Case &c : cases) {
            Fixture f(copyOfExample("pending.lrx"));
            QVERIFY(f.item);
            // Confirms the text is still pending, so only the command under test can store it.
            QVERIFY2(!f.documentHasTheText(), c.name);
            const QByteArray result = c.run(f);
            QVERIFY2(result.contains(kTypedWord), c.name);
        }
    }
};

QTEST_MAIN(PendingEditsTest)
#include "pendingedits-test.moc"
