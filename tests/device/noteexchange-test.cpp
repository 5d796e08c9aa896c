// The handheld's note commands on real screens: the hand-over to a word processor (a script
// that edits the RTF in place), note import of good and unreadable files, Convert Notes
// with its all-or-nothing rule and its return to the file list, the same flows from the
// item sheet's Note page, and the device's record button.
#include "core/richnote/inknotestream.h"
#include "core/richnote/noteconversion.h"
#include "core/richnote/noteplaintext.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/singlenotefile.h"
#include "core/session/documentsession.h"
#include "device/devicecommands.h"
#include "device/documentwindow.h"
#include "device/forms/itempropertysheet.h"
#include "device/forms/notepage.h"
#include "device/noteexchange.h"
#include "tests/device/scripteddevice.h"
#include "tests/support/modalanswers.h"
#include "widgets/ink/inknoteeditor.h"
#include "widgets/ink/voicenotebar.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextEdit>
#include <QToolButton>

using namespace lumarind;
using namespace lumarind::devcmd;
using test::Program;

namespace {

/// A rich note with text, a drawing and a voice clip.
std::vector<uint8_t> richNote(const Text &text)
{
    const std::vector<uint8_t> plain = RichNoteConverter::fromPlainText(text);
    InkNote note = InkNoteStream::read(std::span<const uint8_t>(plain)).value();
    note.drawings.push_back({6, {{0xFF0000, 3, {{1, 2}, {30, 40}, {-5, 7}}}}});
    note.voiceClips.push_back({0, 1500, "audio/ogg", std::string("OggS\0\x01\x02", 7)});
    const std::string bytes = InkNoteStream::write(note);
    return {bytes.begin(), bytes.end()};
}

InkNote inkOf(const std::vector<uint8_t> &bytes)
{
    return InkNoteStream::read(std::span<const uint8_t>(bytes)).value();
}

/// Runs a program on the file and waits for it: the user is done editing when it ends.
class ScriptWordProcessor final : public WordProcessor {
public:
    explicit ScriptWordProcessor(QString script, QStringList *opened)
        : m_script(std::move(script)), m_opened(opened)
    {}
    bool open(const QString &path) override
    {
        m_opened->append(path);
        QProcess process;
        process.start(m_script, {path});
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }

private:
    QString m_script;
    QStringList *m_opened;
};

/// A new document of the given kind open on the screen, with items named by names.
DocumentWindow &openNew(Program &p, NoteKind kind, const QStringList &names)
{
    p.ui->savePaths.push_back(QDir(p.folder).filePath(QStringLiteral("notes.lrx")).toStdString());
    p.ui->noteKinds.push_back(kind);
    p.window->runCommand(New);
    for (const QString &name : names)
        p.window->session().addItem(InsertLevel::Top, toText(name));
    return *p.screen();
}

NoteItem &itemAt(Program &p, size_t index)
{
    return *asItem(p.window->session().document().root().childAt(index));
}

QString writeScript(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath(QStringLiteral("wordprocessor.sh"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

const Text kLoadFailed = SingleNoteFile::loadFailedMessage();

/// Chooses path in the next file dialog, as a user typing the name and pressing Enter.
void chooseFile(const QString &path)
{
    test::whenModal<QFileDialog>([path](QFileDialog &files) {
        auto *name = files.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

QAction *toolsEntry(NotePage &page, const char *name)
{
    return page.toolsMenu()->findChild<QAction *>(QLatin1String(name));
}

/// Opens the item sheet on the Note page of the selected item (Edit Note) and runs work on
/// the page while the sheet shows; work closes the sheet.
void onNotePage(DocumentWindow &screen, std::function<void(ItemPropertySheet &, NotePage &)> work)
{
    test::whenModal<ItemPropertySheet>([work](ItemPropertySheet &sheet) {
        QCOMPARE(sheet.pages()->currentIndex(), int(ItemPropertySheet::Note));
        work(sheet, *sheet.notePage());
        // A check that failed half-way leaves the sheet open: close it, so the test ends.
        if (sheet.isVisible())
            sheet.reject();
    });
    screen.runCommand(EditNote);
}

/// Where each note command of these tests starts: a new file whose one item "A" holds a note
/// and is selected, with the undo steps counted after that.
struct OneNote {
    DocumentWindow &screen;
    NoteItem &item;
    DocumentSession &session;
    std::vector<uint8_t> original;
    size_t steps;
};

OneNote openWithNote(Program &p, NoteKind kind, std::vector<uint8_t> note)
{
    DocumentWindow &screen = openNew(p, kind, {QStringLiteral("A")});
    NoteItem &item = itemAt(p, 0);
    DocumentSession &session = p.window->session();
    (void)session.setNote(item, note); // checked by the caller against original
    session.editor().select(&item);
    return {screen, item, session, std::move(note), session.history().undoCount()};
}

std::vector<uint8_t> keptNote(NoteKind kind)
{
    return kind == NoteKind::Rich ? richNote(u"Kept") : NoteConversion::plainNoteBytes(u"Kept");
}

QString noteText(const std::vector<uint8_t> &note, NoteKind kind)
{
    NoteItem holder;
    holder.setNote(note);
    return qText(notePlainText(holder, kind));
}

} // namespace

class NoteExchangeTest : public QObject {
    Q_OBJECT
private slots:
    // The note goes out as RTF, a script edits its text in place, and OK brings the text
    // back with the drawing and the voice clip, as one undoable step. Cancel, and a file the
    // script spoiled, leave the note as it was. The temporary file never stays.
    void wordProcessorRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<bool>("failureTold");
        QTest::newRow("edited, OK") << QByteArray("sed -i 's/world/there/' \"$1\"") << true << "Hello there"
                                    << false;
        QTest::newRow("edited, Cancel")
            << QByteArray("sed -i 's/world/there/' \"$1\"") << false << "Hello world" << false;
        QTest::newRow("not RTF any more")
            << QByteArray("echo 'plain words' > \"$1\"") << true << "Hello world" << true;
    }
    void wordProcessorRoundTrip()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, ok);
        QFETCH(QString, expectedText);
        QFETCH(bool, failureTold);
        Program p;
        p.start();
        auto [screen, item, session, original, steps] =
            openWithNote(p, NoteKind::Rich, richNote(u"Hello world"));
        QVERIFY(item.note() == original);
        QCOMPARE(session.editor().selection(), &item);
        QStringList opened;
        screen.noteExchange().setWordProcessor(
            std::make_unique<ScriptWordProcessor>(writeScript(p.dir, script), &opened));
        p.ui->okCancel.push_back(ok);

        screen.runCommand(EditInWordProcessor);
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.front().endsWith(QStringLiteral(".rtf")));
        QVERIFY(!QFileInfo::exists(opened.front()));
        QCOMPARE(p.ui->messages.back() == kLoadFailed, failureTold);

        const InkNote before = inkOf(original);
        const InkNote after = inkOf(item.note());
        QCOMPARE(qText(RichNoteConverter::toPlainText(item.note()).value()), expectedText);
        QVERIFY(after.drawings == before.drawings);
        QVERIFY(after.voiceClips == before.voiceClips);
        if (expectedText == QStringLiteral("Hello world")) {
            QVERIFY(item.note() == original);
            return;
        }
        QVERIFY(session.undo());
        QVERIFY(item.note() == original);
    }

    // Import replaces the note with a file of the dialog's type; a file that cannot be read
    // is told with the handheld's message and changes nothing, not even the history.
    void importReplacesTheNoteOrLeavesIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("text"); // empty: the note stays

        const std::vector<uint8_t> stream = richNote(u"From a stream");
        const QByteArray streamFile(reinterpret_cast<const char *>(stream.data()), qsizetype(stream.size()));
        const auto rich = int(NoteKind::Rich);
        const auto plain = int(NoteKind::Plain);
        QTest::newRow("rich: ink note file") << rich << streamFile << 0 << "From a stream";
        QTest::newRow("rich: RTF") << rich << QByteArray("{\\rtf1\\ansi Typed {\\b elsewhere}}") << 1
                                   << "Typed elsewhere";
        QTest::newRow("rich: Unicode text") << rich << QByteArray("\xFF\xFEh\0i\0", 6) << 3 << "hi";
        QTest::newRow("plain: Unicode text") << plain << QByteArray("\xFF\xFEh\0i\0", 6) << 1 << "hi";
        QTest::newRow("plain: code page text") << plain << QByteArray("caf\xE9") << 0 << "café";
        QTest::newRow("rich: damaged stream") << rich << streamFile.left(streamFile.size() - 5) << 0 << "";
        QTest::newRow("rich: not RTF") << rich << QByteArray("just words") << 1 << "";
        QTest::newRow("rich: missing file") << rich << QByteArray() << 0 << "";
        QTest::newRow("plain: only the byte-order mark") << plain << QByteArray("\xFF\xFE") << 1 << "";
        QTest::newRow("plain: missing file") << plain << QByteArray() << 0 << "";
    }
    void importReplacesTheNoteOrLeavesIt()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, file);
        QFETCH(int, filter);
        QFETCH(QString, text);
        Program p;
        p.start();
        const auto noteKind = NoteKind(kind);
        auto [screen, item, session, original, steps] = openWithNote(p, noteKind, keptNote(noteKind));
        QVERIFY(item.note() == original);
        const QString path = p.dir.filePath(QStringLiteral("note.file"));
        if (!file.isNull()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }

        const bool replaced = screen.noteExchange().importNoteFrom(item, path, filter);
        QCOMPARE(replaced, !text.isEmpty());
        if (text.isEmpty()) {
            QVERIFY(item.note() == original);
            QCOMPARE(session.history().undoCount(), steps);
            QCOMPARE(p.ui->messages, std::vector<Text>{kLoadFailed});
            return;
        }
        QVERIFY(p.ui->messages.empty());
        QCOMPARE(qText(notePlainText(item, noteKind)), text);
        QVERIFY(session.undo());
        QVERIFY(item.note() == original);
    }

    // Export writes the note in the chosen file type and import of the same type gives it
    // back; a rich note that cannot be read is told and no file is written.
    void exportThenImportGivesTheNoteBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("exportFilter");
        QTest::addColumn<int>("importFilter");
        QTest::addColumn<bool>("damaged");
        const auto rich = int(NoteKind::Rich);
        const auto plain = int(NoteKind::Plain);
        QTest::newRow("rich: ink note file") << rich << 0 << 0 << false;
        QTest::newRow("rich: ink notes of the second type") << rich << 1 << 0 << false;
        QTest::newRow("rich: RTF") << rich << 2 << 1 << false;
        QTest::newRow("plain: Unicode text") << plain << 1 << 1 << false;
        QTest::newRow("plain: code page text") << plain << 0 << 0 << false;
        QTest::newRow("rich: damaged note") << rich << 0 << 0 << true;
    }
    void exportThenImportGivesTheNoteBack()
    {
        QFETCH(int, kind);
        QFETCH(int, exportFilter);
        QFETCH(int, importFilter);
        QFETCH(bool, damaged);
        Program p;
        p.start();
        const auto noteKind = NoteKind(kind);
        DocumentWindow &screen = openNew(p, noteKind, {QStringLiteral("A")});
        std::vector<uint8_t> note = noteKind == NoteKind::Rich
                                        ? richNote(u"Hello world")
                                        : NoteConversion::plainNoteBytes(u"First line\r\nSecond line");
        if (damaged)
            note.resize(note.size() - 4);
        const QString path = p.dir.filePath(QStringLiteral("exported"));
        NoteExchange &exchange = screen.noteExchange();

        QCOMPARE(exchange.exportTo(note, noteKind, path, exportFilter), !damaged);
        QCOMPARE(QFileInfo::exists(path), !damaged);
        if (damaged) {
            QCOMPARE(p.ui->messages.size(), size_t(1));
            return;
        }
        const std::optional<std::vector<uint8_t>> back = exchange.importFrom(path, importFilter, noteKind);
        QVERIFY(back);
        QVERIFY(p.ui->messages.empty());
        // Every exported line ends with a line break, the last one too.
        if (noteKind == NoteKind::Plain) {
            QVERIFY(*back == NoteConversion::plainNoteBytes(u"First line\r\nSecond line\r\n"));
            return;
        }
        if (importFilter == 0) {
            QVERIFY(*back == note);
            return;
        }
        QCOMPARE(qText(RichNoteConverter::toPlainText(*back).value()), QStringLiteral("Hello world"));
        QVERIFY(inkOf(*back).drawings == inkOf(note).drawings);
        QVERIFY(inkOf(*back).voiceClips == inkOf(note).voiceClips);
    }

    // Convert Notes is all or nothing: one damaged note keeps every note and the kind as the
    // file had them, the question names the items that would lose drawings or voice, and
    // the document goes back to the list, which shows the file selected.
    void convertNotesIsAllOrNothingAndReturnsToTheList_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("every note converts") << false;
        QTest::newRow("one note is damaged") << true;
    }
    void convertNotesIsAllOrNothingAndReturnsToTheList()
    {
        QFETCH(bool, damaged);
        Program p;
        p.start();
        DocumentWindow &screen = openNew(
            p, NoteKind::Rich, {QStringLiteral("Sketch"), QStringLiteral("Other"), QStringLiteral("Empty")});
        DocumentSession &session = p.window->session();
        const std::vector<uint8_t> sketch = richNote(u"With a drawing");
        std::vector<uint8_t> other = RichNoteConverter::fromPlainText(u"Only text");
        if (damaged)
            other.resize(other.size() - 3);
        QVERIFY(session.setNote(itemAt(p, 0), sketch));
        QVERIFY(session.setNote(itemAt(p, 1), other));
        const QString path = QString::fromStdString(session.document().path());
        const QString question = screen.noteExchange().plainConversionQuestion();
        QVERIFY2(question.contains(QStringLiteral("\nSketch: 1 drawing(s), 1 voice recording(s)")),
                 qPrintable(question));
        QVERIFY(!question.contains(QStringLiteral("Other:")));

        p.ui->okCancel.push_back(true);
        p.ui->yesNo.push_back(true);
        screen.runCommand(ConvertNotes);
        QVERIFY(!p.screen());
        QVERIFY(!p.window->lifecycle().isOpen());
        QCOMPARE(p.window->selectedPath(), path);
        QCOMPARE(p.ui->messages.back(), damaged ? u"Note conversion has failed. Original file is restored."
                                                : u"Note conversion completed.");

        QVERIFY(p.window->openFile(path));
        const NoteDocument &reopened = p.window->session().document();
        if (damaged) {
            QCOMPARE(reopened.noteKind(), NoteKind::Rich);
            QVERIFY(itemAt(p, 0).note() == sketch);
            QVERIFY(itemAt(p, 1).note() == other);
        } else {
            QCOMPARE(reopened.noteKind(), NoteKind::Plain);
            QVERIFY(itemAt(p, 0).note() == NoteConversion::plainNoteBytes(u"With a drawing"));
            QVERIFY(itemAt(p, 1).note() == NoteConversion::plainNoteBytes(u"Only text"));
        }
        QVERIFY(itemAt(p, 2).note().empty());
    }

    // Import... of the Note page's Tools menu puts the file's note in the page; OK stores it
    // as one step to undo. A file that cannot be read is told and leaves the page's note and
    // the item as they were.
    void notePageImportReplacesThePageNoteOrLeavesIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text"); // empty: the note stays
        const std::vector<uint8_t> stream = richNote(u"From a stream");
        const QByteArray streamFile(reinterpret_cast<const char *>(stream.data()), qsizetype(stream.size()));
        const auto rich = int(NoteKind::Rich);
        const auto plain = int(NoteKind::Plain);
        QTest::newRow("rich: ink note file") << rich << streamFile << "From a stream";
        QTest::newRow("rich: damaged stream") << rich << streamFile.left(streamFile.size() - 5) << "";
        QTest::newRow("plain: Unicode text") << plain << QByteArray("\xFF\xFEh\0i\0", 6) << "hi";
        QTest::newRow("plain: only the byte-order mark") << plain << QByteArray("\xFF\xFE") << "";
    }
    void notePageImportReplacesThePageNoteOrLeavesIt()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        Program p;
        p.start();
        const auto noteKind = NoteKind(kind);
        auto [screen, item, session, original, steps] = openWithNote(p, noteKind, keptNote(noteKind));
        QVERIFY(item.note() == original);
        const QString path = p.dir.filePath(QStringLiteral("note.file"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();

        bool pageKept = false;
        onNotePage(screen, [&](ItemPropertySheet &sheet, NotePage &page) {
            QAction *import = toolsEntry(page, "import");
            QVERIFY(import);
            chooseFile(path);
            import->trigger();
            auto bytes = page.noteBytes();
            pageKept = !page.isModified() && bytes && *bytes == original;
            sheet.accept();
        });

        if (text.isEmpty()) {
            QVERIFY(pageKept);
            QCOMPARE(p.ui->messages, std::vector<Text>{kLoadFailed});
            QVERIFY(item.note() == original);
            QCOMPARE(session.history().undoCount(), steps);
            return;
        }
        QVERIFY(p.ui->messages.empty());
        QCOMPARE(noteText(item.note(), noteKind), text);
        if (noteKind == NoteKind::Rich) // the file's stream as it was, drawing and voice too
            QCOMPARE(
                QByteArray(reinterpret_cast<const char *>(item.note().data()), qsizetype(item.note().size())),
                file);
        QCOMPARE(session.history().undoCount(), steps + 1);
        QVERIFY(session.undo());
        QVERIFY(item.note() == original);
    }

    // Export... writes the note as the page holds it, typing not yet stored included; the
    // item keeps its note when the sheet is cancelled.
    void notePageExportWritesThePageNote_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("rich") << int(NoteKind::Rich);
        QTest::newRow("plain") << int(NoteKind::Plain);
    }
    void notePageExportWritesThePageNote()
    {
        QFETCH(int, kind);
        Program p;
        p.start();
        const auto noteKind = NoteKind(kind);
        DocumentWindow &screen = openNew(p, noteKind, {QStringLiteral("A")});
        NoteItem &item = itemAt(p, 0);
        DocumentSession &session = p.window->session();
        const std::vector<uint8_t> original =
            noteKind == NoteKind::Rich ? richNote(u"Stored") : NoteConversion::plainNoteBytes(u"Stored");
        QVERIFY(session.setNote(item, original));
        session.editor().select(&item);
        // A .psw (ink note stream) for rich notes, Unicode text for plain ones.
        const QString path = p.dir.filePath(noteKind == NoteKind::Rich ? QStringLiteral("out.psw")
                                                                       : QStringLiteral("out.txt"));
        const int filter = noteKind == NoteKind::Rich ? 0 : 1;

        onNotePage(screen, [&](ItemPropertySheet &sheet, NotePage &page) {
            QWidget *editor = page.inkEditor() ? static_cast<QWidget *>(page.inkEditor()->typingView())
                                               : static_cast<QWidget *>(page.plainEditor());
            QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral(" and typed"));
            test::whenModal<QFileDialog>([&](QFileDialog &files) {
                files.selectNameFilter(files.nameFilters().at(filter));
                auto *name = files.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
            });
            toolsEntry(page, "export")->trigger();
            sheet.reject();
        });

        QVERIFY(p.ui->messages.empty());
        QVERIFY(item.note() == original);
        const std::optional<std::vector<uint8_t>> written =
            screen.noteExchange().importFrom(path, filter, noteKind);
        QVERIFY(written);
        QCOMPARE(noteText(*written, noteKind).trimmed(), QStringLiteral("Stored and typed"));
        if (noteKind == NoteKind::Rich) {
            QVERIFY(inkOf(*written).drawings == inkOf(original).drawings);
            QVERIFY(inkOf(*written).voiceClips == inkOf(original).voiceClips);
        }
    }

    // Edit In Word on the Note page: a script edits the RTF, OK brings the text back into the
    // page (the drawing and the voice clip kept) and the sheet's OK stores it as one step.
    // With "WordDirect" the page goes to the word processor as soon as it opens and the
    // sheet closes when the user is done there: Cancel leaves the note as it was.
    void notePageEditInWordProcessor_data()
    {
        QTest::addColumn<bool>("wordDirect");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("button, OK") << false << true << "Hello there";
        QTest::newRow("button, Cancel") << false << false << "Hello world";
        QTest::newRow("straight in, OK") << true << true << "Hello there";
        QTest::newRow("straight in, Cancel") << true << false << "Hello world";
    }
    void notePageEditInWordProcessor()
    {
        QFETCH(bool, wordDirect);
        QFETCH(bool, ok);
        QFETCH(QString, expectedText);
        Program p;
        p.start();
        auto [screen, item, session, original, steps] =
            openWithNote(p, NoteKind::Rich, richNote(u"Hello world"));
        QVERIFY(item.note() == original);
        QStringList opened;
        screen.noteExchange().setWordProcessor(std::make_unique<ScriptWordProcessor>(
            writeScript(p.dir, "sed -i 's/world/there/' \"$1\""), &opened));
        p.ui->okCancel.push_back(ok);
        p.settings.wordDirect = wordDirect;

        if (wordDirect) {
            // The sheet closes by itself; should it not, the test closes it and fails.
            bool leftOpen = false;
            QTimer::singleShot(5000, &screen, [&leftOpen] {
                if (auto *sheet = qobject_cast<ItemPropertySheet *>(QApplication::activeModalWidget())) {
                    leftOpen = true;
                    sheet->reject();
                }
            });
            screen.runCommand(EditNote);
            QVERIFY(!leftOpen);
        } else {
            onNotePage(screen, [&](ItemPropertySheet &sheet, NotePage &page) {
                QVERIFY(page.wordProcessorButton()->isVisible());
                QTest::mouseClick(page.wordProcessorButton(), Qt::LeftButton);
                QVERIFY(sheet.isVisible());
                QCOMPARE(page.isModified(), ok);
                sheet.accept();
            });
        }

        QCOMPARE(opened.size(), 1);
        QVERIFY(!QFileInfo::exists(opened.front()));
        QCOMPARE(qText(RichNoteConverter::toPlainText(item.note()).value()), expectedText);
        QVERIFY(inkOf(item.note()).drawings == inkOf(original).drawings);
        QVERIFY(inkOf(item.note()).voiceClips == inkOf(original).voiceClips);
        QCOMPARE(session.history().undoCount(), steps + (ok ? 1 : 0));
        if (!ok)
            QVERIFY(item.note() == original);
    }

    // The device's record button starts a voice note only where a rich note shows: in the
    // note pane while the note window is on, and on the item sheet's Note page. The recording
    // bar shows with the recording under way, or with why there is none (no microphone).
    void recordButtonStartsAVoiceNote_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("noteWindow");
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<bool>("records");
        const auto rich = int(NoteKind::Rich);
        QTest::newRow("note pane") << rich << true << false << true;
        QTest::newRow("note pane hidden") << rich << false << false << false;
        QTest::newRow("plain note pane") << int(NoteKind::Plain) << true << false << false;
        QTest::newRow("Note page") << rich << true << true << true;
    }
    void recordButtonStartsAVoiceNote()
    {
        QFETCH(int, kind);
        QFETCH(bool, noteWindow);
        QFETCH(bool, inSheet);
        QFETCH(bool, records);
        Program p;
        p.start();
        DocumentWindow &screen = openNew(p, NoteKind(kind), {QStringLiteral("A")});
        p.window->session().editor().select(&itemAt(p, 0));
        if (!noteWindow)
            screen.runCommand(NoteWindow);
        QCOMPARE(p.window->session().document().display().noteWindow, noteWindow);
        QVERIFY(QTest::qWaitForWindowActive(screen.window()));
        // What the recording bar shows after the button, and whether it records.
        const auto check = [&](bool barShown, bool recording, const QString &said) {
            QCOMPARE(barShown, records);
            if (!records)
                return;
            if (VoiceRecorder::hasMicrophone())
                QVERIFY(recording);
            else
                QCOMPARE(said,
                         QStringLiteral("No microphone is connected, so no voice note can be recorded."));
        };

        if (inSheet) {
            onNotePage(screen, [&](ItemPropertySheet &sheet, NotePage &page) {
                sheet.activateWindow();
                QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&sheet));
                QVERIFY(!page.inkEditor()->isVoiceBarVisible());
                QTest::keyClick(page.inkEditor()->typingView(), VoiceNoteBar::kRecordKey);
                check(page.inkEditor()->isVoiceBarVisible(), page.inkEditor()->isRecording(),
                      page.inkEditor()->voiceMessage());
                QVERIFY(page.recordingButton()->isChecked());
                page.inkEditor()->stopRecording();
                sheet.reject();
            });
            return;
        }
        QVERIFY(screen.voiceBar().isHidden());
        QTest::keyClick(screen.window(), VoiceNoteBar::kRecordKey);
        check(!screen.voiceBar().isHidden(), screen.voiceBar().isRecording(), screen.voiceBar().message());
        screen.voiceBar().stopRecording();
    }
};

QTEST_MAIN(NoteExchangeTest)
#include "noteexchange-test.moc"
