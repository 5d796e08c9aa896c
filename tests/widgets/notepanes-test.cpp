// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/model/notedocument.h"
#include "core/richnote/inknotestream.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"
#include "widgets/notes/linkspane.h"
#include "widgets/notes/notepane.h"
#include "widgets/platform/qtext.h"
#include "widgets/richtext/noteobjectimage.h"
#include "widgets/richtext/richtextdocument.h"
#endif

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QUrl>

using namespace lumarind;

namespace {

std::vector<uint8_t> bytesOf(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

InkDrawing sampleDrawing()
{
    InkDrawing drawing;
    drawing.anchor = 6;
    drawing.strokes.push_back(InkStroke{0xFF0000, 3, {{10, 10}, {60, 40}, {90, 12}}});
    drawing.strokes.push_back(InkStroke{0x0000FF, 1, {{20, 50}}});
    drawing.laterFields = std::string("\x01\x02later", 7);
    return drawing;
}

VoiceClip sampleClip()
{
    VoiceClip clip;
    clip.anchor = 11;
    clip.durationMs = 1500;
    clip.mimeType = "audio/ogg";
    clip.audio = std::string("OggS\0\x01\x02\x03", 8);
    return clip;
}

/// A rich note of two paragraphs with bold text, a drawing and a voice clip.
std::vector<uint8_t> richNoteWithObjects()
{
    InkNote note;
    note.rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b world}\\par Second line\\par}";
    note.drawings.push_back(sampleDrawing());
    note.voiceClips.push_back(sampleClip());
    return bytesOf(InkNoteStream::write(note));
}

InkNote readNote(const std::vector<uint8_t> &bytes)
{
    auto note = InkNoteStream::read(bytes);
    if (!note)
        return InkNote{};
    return *note;
}

/// A pane in a shown window, so that the editor can hold the focus.
struct PaneFixture {
    PaneFixture()
    {
        window.resize(400, 300);
        pane = new NotePane(&window);
        pane->resize(400, 300);
        window.show();
        window.activateWindow();
    }
    void focus()
    {
        QVERIFY(QTest::qWaitForWindowActive(&window));
        pane->editor()->setFocus();
        QVERIFY(pane->editor()->hasFocus());
    }
    void select(int from, int to)
    {
        QTextCursor cursor(pane->textDocument());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        pane->editor()->setTextCursor(cursor);
    }
    QWidget window;
    NotePane *pane = nullptr;
};

} // namespace

class NotePanesTest : public QObject {
    Q_OBJECT
private slots:
    // A rich note with a drawing and a voice clip shows both as pictures; editing the text
    // around them writes each back byte for byte, and the formatting survives.
    void richNoteObjectsSurviveATextEdit()
    {
        PaneFixture f;
        NoteItem item;
        item.setNote(richNoteWithObjects());
        QVERIFY(f.pane->showNote(&item));
        QVERIFY(!f.pane->isModified());
        QCOMPARE(f.pane->textDocument()->blockCount(), 2);

        int images = 0;
        for (QTextBlock block = f.pane->textDocument()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QString name = it.fragment().charFormat().toImageFormat().name();
                    const QImage shown = f.pane->textDocument()
                                             ->resource(QTextDocument::ImageResource, QUrl(name))
                                             .value<QImage>();
                    QVERIFY(!shown.isNull() && shown.width() > 8);
                    ++images;
                }
        QCOMPARE(images, 2);

        QTextCursor cursor(f.pane->textDocument());
        cursor.insertText(QStringLiteral("New start. "));
        QVERIFY(f.pane->isModified());
        auto bytes = f.pane->noteBytes();
        QVERIFY(bytes);
        const InkNote edited = readNote(*bytes);
        QCOMPARE(edited.drawings.size(), size_t(1));
        QCOMPARE(edited.voiceClips.size(), size_t(1));
        QCOMPARE(InkNoteStream::drawingChunk(edited.drawings[0]).substr(12),
                 InkNoteStream::drawingChunk(sampleDrawing()).substr(12)); // all but the anchor
        QCOMPARE(edited.drawings[0].strokes, sampleDrawing().strokes);
        QCOMPARE(edited.drawings[0].laterFields, sampleDrawing().laterFields);
        QCOMPARE(edited.voiceClips[0].audio, sampleClip().audio);
        // The anchor follows the text typed before it.
        QCOMPARE(edited.drawings[0].anchor, sampleDrawing().anchor + 11);
        auto text = RichNoteConverter::toPlainText(*bytes);
        QVERIFY(text);
        QCOMPARE(QString::fromStdU16String(*text), QStringLiteral("New start. Hello world\r\nSecond line"));
        auto rich = RtfReader::read(edited.rtf);
        QVERIFY(rich);
        bool boldWorld = false;
        for (const TextRun &run : rich->paragraphs()[0].runs)
            boldWorld = boldWorld || (run.text == u"world" && run.format.bold && run.format.font == u"Arial");
        QVERIFY(boldWorld);
    }

    // What the editor shows: the highlight in yellow and the drawing's strokes in their
    // colour, on screen.
    void richNoteShowsHighlightAndDrawing()
    {
        PaneFixture f;
        InkNote note;
        note.rtf =
            "{\\rtf1\\ansi{\\colortbl;\\red255\\green255\\blue0;}\\fs40 {\\highlight1 Marked} text\\par}";
        note.drawings.push_back(InkDrawing{7, {InkStroke{0x0000FF, 4, {{0, 0}, {60, 30}}}}});
        NoteItem item;
        item.setNote(bytesOf(InkNoteStream::write(note)));
        QVERIFY(f.pane->showNote(&item));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QImage shot =
            f.pane->editor()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int yellow = 0, blue = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                yellow += pixel == qRgb(255, 255, 0);
                blue += qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
            }
        QVERIFY2(yellow > 100, qPrintable(QString::number(yellow)));
        QVERIFY2(blue > 60, qPrintable(QString::number(blue)));
    }

    // Rich text goes into the editor and back unchanged: formats, list paragraphs, a
    // picture and a link.
    void adapterRoundTripsFormatting()
    {
        RichText text;
        CharFormat plain;
        CharFormat fancy;
        fancy.italic = true;
        fancy.underline = true;
        fancy.strikeout = true;
        fancy.font = u"Courier New";
        fancy.halfPoints = 28;
        fancy.textColour = 0x112233;
        fancy.background = 0xFFFF00;
        fancy.position = VerticalPosition::Superscript;
        CharFormat link;
        link.link = u"https://example.org/";
        text.appendText(u"Plain ", plain);
        text.appendText(u"fancy\vline", fancy);
        text.paragraphs().push_back(Paragraph{});
        text.paragraphs().back().listText = u"\u2022";
        text.paragraphs().back().format.leftIndent = 360;
        text.paragraphs().back().format.firstLineIndent = -360;
        text.appendText(u"bullet ", plain);
        text.appendText(u"site", link);
        text.paragraphs().push_back(Paragraph{});
        text.paragraphs().back().format.alignment = Alignment::Centre;
        text.paragraphs().back().format.leftIndent = 720;
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        text.appendObject(TextRun::Kind::Picture, NoteObjectImage::pictureGroup(image), plain);

        QTextDocument document;
        RichTextDocument::load(text, document);
        QVERIFY(document.begin().next().textList());
        const RichText back = RichTextDocument::read(document);
        QCOMPARE(back.paragraphs().size(), text.paragraphs().size());
        for (size_t i = 0; i < text.paragraphs().size(); ++i) {
            QVERIFY2(back.paragraphs()[i] == text.paragraphs()[i], qPrintable(QString::number(i)));
        }
        const QImage shown = NoteObjectImage::picture(back.paragraphs()[2].runs[0].object);
        QCOMPARE(shown.size(), image.size());
        QCOMPARE(shown.pixel(1, 1), image.pixel(1, 1));
    }

    // What the editor cannot show travels with the text and comes back as it was: bookmarks,
    // fields, list ids and levels (a list interrupted by a deeper level goes on after it),
    // spacing, styles, small capitals, table rows with their edges and gap, and what the note
    // holds besides its paragraphs. A table is shown as a table.
    void adapterKeepsWhatTheEditorCannotShow()
    {
        const std::string rtf =
            "{\\rtf1\\ansi\\ansicpg1251{\\stylesheet{\\fs24 Normal;}{\\s2\\sb120 heading 2;}}"
            "{\\*\\listtable{\\list\\listtemplateid4{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
            "{\\levelnumbers\\'01;}}\\listid4}}{\\*\\listoverridetable{\\listoverride\\listid4"
            "\\listoverridecount0\\ls4}}"
            "\\pard\\s2\\sb120\\sa60\\sl-300\\keepn\\keep {\\*\\bkmkstart top}Head{\\*\\bkmkend top}ing"
            " {\\scaps small}\\par"
            "{\\listtext 1.\\tab}\\pard\\ls4\\ilvl0\\fi-360\\li720 one\\par"
            "{\\listtext a.\\tab}\\pard\\ls4\\ilvl1\\fi-360\\li1080 deeper\\par"
            "{\\listtext 2.\\tab}\\pard\\ls4\\ilvl0\\fi-360\\li720 two\\par"
            "\\trowd\\trgaph70\\cellx2000\\cellx4000\\pard\\intbl a1\\cell b1\\par b2\\cell\\row"
            "\\trowd\\trgaph70\\cellx4000\\pard\\intbl wide\\cell\\row"
            "\\pard page {\\field{\\*\\fldinst PAGE}{\\fldrslt {\\b 3}}} end{\\*\\bkmkstart last}\\par}";
        auto text = RtfReader::read(rtf);
        QVERIFY(text);
        QTextDocument document;
        RichTextDocument::load(*text, document);
        const RichText back = RichTextDocument::read(document);
        QCOMPARE(back.format(), text->format());
        QCOMPARE(back.paragraphs().size(), text->paragraphs().size());
        for (size_t i = 0; i < text->paragraphs().size(); ++i)
            QVERIFY2(back.paragraphs()[i] == text->paragraphs()[i],
                     (QString::number(i) + QLatin1Char(' ') + QString::fromStdString(RtfWriter::write(back)))
                         .toUtf8()
                         .constData());

        QTextTable *table = nullptr;
        for (QTextBlock block = document.begin(); block.isValid() && !table; block = block.next())
            table = QTextCursor(block).currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("b1"));
        QCOMPARE(table->cellAt(1, 0).columnSpan(), 2);
        // The same list continues after the deeper level: "two" is its second item.
        const RichText again = RtfReader::read(RtfWriter::write(back)).value();
        QCOMPARE(again.paragraphs()[3].listText, Text(u"2."));
    }

    // Editing one paragraph leaves the others as they came.
    void editingOneParagraphKeepsTheOthers()
    {
        PaneFixture f;
        NoteItem item;
        item.setNote(bytesOf(InkNoteStream::write(
            InkNote{"{\\rtf1\\ansi\\ansicpg1251{\\*\\bkmkstart a}\\'cf\\'f0\\'e8{\\*\\bkmkend a}\\par"
                    "\\pard\\sb240\\keepn {\\field{\\*\\fldinst DATE}{\\fldrslt 1.1.2020}}\\par"
                    "\\trowd\\trgaph108\\cellx1000\\pard\\intbl x\\cell\\row\\pard last\\par}",
                    {},
                    {},
                    0,
                    {}})));
        QVERIFY(f.pane->showNote(&item));
        const auto before = RtfReader::read(RichNoteConverter::toRtf(item.note()).value()).value();
        QTextCursor cursor(f.pane->textDocument()->lastBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral(" line"));
        auto bytes = f.pane->noteBytes();
        QVERIFY(bytes);
        const auto after = RtfReader::read(RichNoteConverter::toRtf(*bytes).value()).value();
        QCOMPARE(after.format(), before.format());
        QCOMPARE(after.paragraphs().size(), before.paragraphs().size());
        for (size_t i = 0; i + 1 < before.paragraphs().size(); ++i)
            QVERIFY2(after.paragraphs()[i] == before.paragraphs()[i], qPrintable(QString::number(i)));
        QCOMPARE(QString::fromStdU16String(after.paragraphs().back().runs.back().text),
                 QStringLiteral("last line"));
    }

    // Enter after a bookmark at the end of a paragraph starts a paragraph without it: a
    // bookmark stands once in the note.
    void enterAfterABookmarkKeepsItOnce()
    {
        PaneFixture f;
        NoteItem item;
        item.setNote(bytesOf(InkNoteStream::write(
            InkNote{"{\\rtf1 one{\\*\\bkmkstart end}{\\*\\bkmkend end}\\par}", {}, {}, 0, {}})));
        QVERIFY(f.pane->showNote(&item));
        f.focus();
        QTextCursor cursor(f.pane->textDocument());
        cursor.movePosition(QTextCursor::EndOfBlock);
        f.pane->editor()->setTextCursor(cursor);
        QTest::keyClick(f.pane->editor(), Qt::Key_Return);
        QTest::keyClicks(f.pane->editor(), QStringLiteral("two"));
        const RichText back = RichTextDocument::read(*f.pane->textDocument());
        QCOMPARE(back.plainText(), Text(u"one\r\ntwo"));
        int starts = 0, ends = 0;
        for (const Paragraph &p : back.paragraphs())
            for (const TextRun &run : p.runs) {
                starts += run.kind == TextRun::Kind::BookmarkStart;
                ends += run.kind == TextRun::Kind::BookmarkEnd;
            }
        QCOMPARE(starts, 1);
        QCOMPARE(ends, 1);
    }

    // A footnote's mark shows the footnote's text as its tool tip.
    void footnoteTextIsTheMarksToolTip()
    {
        PaneFixture f;
        NoteItem item;
        item.setNote(bytesOf(InkNoteStream::write(
            InkNote{"{\\rtf1 Text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} The note.} more.}",
                    {},
                    {},
                    0,
                    {}})));
        QVERIFY(f.pane->showNote(&item));
        QTextCursor mark(f.pane->textDocument());
        mark.setPosition(4); // before the "*"
        const QRect before = f.pane->editor()->cursorRect(mark);
        mark.setPosition(5);
        const QRect after = f.pane->editor()->cursorRect(mark);
        const QPoint middle((before.left() + after.left()) / 2, before.center().y());
        QCOMPARE(f.pane->toolTipAt(middle), QStringLiteral("The note."));
        QCOMPARE(f.pane->toolTipAt(QPoint(before.left() - 10, middle.y())), QString());
    }

    // Text typed right after an object, or before one at the start of a paragraph, looks like
    // the text beside it, not like the object.
    void typingBesideAnObjectTakesTheTextsFormat()
    {
        PaneFixture f;
        NoteItem item;
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string picture = NoteObjectImage::pictureGroup(image);
        item.setNote(
            bytesOf(InkNoteStream::write(InkNote{"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\b\\f0\\fs32 big}" +
                                                     picture + "\\par " + picture + "{\\i\\fs28 slant}\\par}",
                                                 {},
                                                 {},
                                                 0,
                                                 {}})));
        QVERIFY(f.pane->showNote(&item));
        f.focus();
        QTextCursor cursor(f.pane->textDocument());
        cursor.setPosition(4); // after the first picture
        f.pane->editor()->setTextCursor(cursor);
        QTest::keyClicks(f.pane->editor(), QStringLiteral("x"));
        cursor.setPosition(6); // at the start of the second paragraph, before its picture
        f.pane->editor()->setTextCursor(cursor);
        QTest::keyClicks(f.pane->editor(), QStringLiteral("y"));
        const RichText back = RichTextDocument::read(*f.pane->textDocument());
        const TextRun &x = back.paragraphs()[0].runs.back();
        QCOMPARE(QString::fromStdU16String(x.text), QStringLiteral("x"));
        QVERIFY(x.format.bold);
        QCOMPARE(int(x.format.halfPoints), 32);
        QCOMPARE(QString::fromStdU16String(x.format.font), QStringLiteral("Arial"));
        const TextRun &y = back.paragraphs()[1].runs.front();
        QCOMPARE(QString::fromStdU16String(y.text), QStringLiteral("y"));
        QVERIFY(y.format.italic);
        QCOMPARE(int(y.format.halfPoints), 28);
    }

    // Bold on a selection that is partly bold makes all of it bold; Bold again removes it.
    // Italic and Underline follow the same rule, and the menu check shows the state.
    void boldFollowsTheUniformStateRule()
    {
        PaneFixture f;
        NoteItem item;
        item.setNote(bytesOf(
            InkNoteStream::write(InkNote{"{\\rtf1\\ansi plain {\\b bold} plain\\par}", {}, {}, 0, {}})));
        QVERIFY(f.pane->showNote(&item));
        f.focus();
        f.select(0, 16); // "plain bold plain"
        QVERIFY(!f.pane->state(NotePane::Command::Bold).checked);
        QVERIFY(f.pane->run(NotePane::Command::Bold));
        QVERIFY(f.pane->state(NotePane::Command::Bold).checked);
        for (int pos = 1; pos <= 16; ++pos) {
            QTextCursor at(f.pane->textDocument());
            at.setPosition(pos);
            QVERIFY2(at.charFormat().fontWeight() == QFont::Bold, qPrintable(QString::number(pos)));
        }
        QVERIFY(f.pane->run(NotePane::Command::Bold));
        QVERIFY(!f.pane->state(NotePane::Command::Bold).checked);
        const RichText back = RichTextDocument::read(*f.pane->textDocument());
        for (const TextRun &run : back.paragraphs()[0].runs)
            QVERIFY(!run.format.bold);
        QVERIFY(f.pane->isModified());

        // Highlight on a partly highlighted selection removes it; on none it gives yellow.
        f.select(0, 5);
        QVERIFY(f.pane->run(NotePane::Command::Highlight));
        QVERIFY(f.pane->state(NotePane::Command::Highlight).checked);
        f.select(0, 10);
        QVERIFY(!f.pane->state(NotePane::Command::Highlight).checked);
        QVERIFY(f.pane->run(NotePane::Command::Highlight));
        for (const TextRun &run : RichTextDocument::read(*f.pane->textDocument()).paragraphs()[0].runs)
            QVERIFY(!run.format.background);

        // Bullet marks the paragraph with one list level and takes it off again.
        QVERIFY(f.pane->run(NotePane::Command::Bullet));
        QVERIFY(f.pane->textDocument()->begin().textList());
        const Paragraph bulleted = RichTextDocument::read(*f.pane->textDocument()).paragraphs()[0];
        QCOMPARE(bulleted.format.leftIndent, 360);
        QCOMPARE(bulleted.format.firstLineIndent, -360);
        QVERIFY(f.pane->run(NotePane::Command::Bullet));
        QVERIFY(!f.pane->textDocument()->begin().textList());
    }

    // A plain note is UTF-16 text with a terminating zero, lines in CR LF; the formatting
    // commands do nothing there.
    void plainNotesStayPlain()
    {
        PaneFixture f;
        f.pane->setNoteKind(NoteKind::Plain);
        NoteItem item;
        item.setPlainNoteText(u"one\r\ntwo");
        QVERIFY(f.pane->showNote(&item));
        QCOMPARE(f.pane->textDocument()->blockCount(), 2);
        f.focus();
        f.pane->editor()->selectAll();
        QVERIFY(!f.pane->state(NotePane::Command::Bold).enabled);
        QVERIFY(!f.pane->run(NotePane::Command::Bold));
        QVERIFY(!f.pane->isModified());
        QTest::keyClicks(f.pane->editor(), QStringLiteral("x"));
        auto bytes = f.pane->noteBytes();
        QVERIFY(bytes);
        NoteItem stored;
        stored.setNote(*bytes);
        QCOMPARE(QString::fromStdU16String(stored.plainNoteText()), QStringLiteral("x"));
        QCOMPARE(bytes->size(), size_t(4));

        // A rich paste into a plain note arrives as text.
        auto *data = new QMimeData;
        data->setText(QStringLiteral("pasted"));
        data->setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\b pasted}}");
        QApplication::clipboard()->setMimeData(data);
        f.pane->run(NotePane::Command::Paste);
        QCOMPARE(f.pane->textDocument()->toPlainText(), QStringLiteral("xpasted"));
    }

    // Pasting: RTF arrives with its formatting, a picture in a rich note is kept as a PNG
    // picture of the note, HTML alone is refused.
    void pastingKeepsRtfAndPictures()
    {
        PaneFixture f;
        NoteItem item;
        QVERIFY(f.pane->showNote(&item));
        f.focus();
        auto *rtf = new QMimeData;
        rtf->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b strong} text}");
        QApplication::clipboard()->setMimeData(rtf);
        QVERIFY(f.pane->run(NotePane::Command::Paste));
        QImage picture(6, 5, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        auto *image = new QMimeData;
        image->setImageData(picture);
        QApplication::clipboard()->setMimeData(image);
        QVERIFY(f.pane->run(NotePane::Command::Paste));
        auto *html = new QMimeData;
        html->setHtml(QStringLiteral("<b>html</b>"));
        QApplication::clipboard()->setMimeData(html);
        QVERIFY(!f.pane->state(NotePane::Command::Paste).enabled);

        auto bytes = f.pane->noteBytes();
        QVERIFY(bytes);
        const InkNote note = readNote(*bytes);
        QVERIFY(note.rtf.find("\\pngblip") != std::string::npos);
        auto rich = RtfReader::read(note.rtf);
        QVERIFY(rich);
        const auto &runs = rich->paragraphs()[0].runs;
        QVERIFY(runs[0].text == u"strong" && runs[0].format.bold);
        const auto picture_run = std::find_if(
            runs.begin(), runs.end(), [](const TextRun &r) { return r.kind == TextRun::Kind::Picture; });
        QVERIFY(picture_run != runs.end());
        QCOMPARE(NoteObjectImage::picture(picture_run->object).pixel(2, 2), picture.pixel(2, 2));
    }

    // A long rich note shows its first part at once and the rest while the program is idle;
    // until all is there the editor takes no typing and reports no edits, and the note
    // comes back whole.
    void longRichNoteLoadsInParts()
    {
        PaneFixture f;
        std::string rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 3000; ++i)
            rtf += "Paragraph " + std::to_string(i) + " {\\b with bold} text\\par ";
        rtf += "Last}";
        NoteItem item;
        item.setNote(bytesOf(InkNoteStream::write(InkNote{rtf, {}, {}, 0, {}})));
        QVERIFY(f.pane->showNote(&item));
        QVERIFY(f.pane->isLoading());
        QVERIFY(f.pane->editor()->isReadOnly());
        QVERIFY(f.pane->editor()->document()->blockCount() < 3001);
        f.focus();
        QTest::keyClicks(f.pane->editor(), QStringLiteral("typed"));
        QVERIFY(!f.pane->isModified());
        QTRY_VERIFY(!f.pane->isLoading());
        QVERIFY(!f.pane->editor()->isReadOnly());
        QVERIFY(!f.pane->isModified());
        QCOMPARE(f.pane->editor()->document()->blockCount(), 3001);
        QVERIFY(!f.pane->editor()->document()->isUndoAvailable());
        auto bytes = f.pane->noteBytes();
        QVERIFY(bytes);
        QCOMPARE(RichNoteConverter::toPlainText(*bytes).value(),
                 RichNoteConverter::toPlainText(item.note()).value());

        // Another note shown meanwhile stops the loading; asking for the document finishes it.
        QVERIFY(f.pane->showNote(&item));
        NoteItem other;
        QVERIFY(f.pane->showNote(&other));
        QVERIFY(!f.pane->isLoading());
        QVERIFY(f.pane->showNote(&item));
        QCOMPARE(f.pane->textDocument()->blockCount(), 3001);
        QVERIFY(!f.pane->isLoading());
    }

    // A damaged rich note shows a message in a read-only editor and never reports edits, so
    // the stored note is never replaced by an empty one.
    void damagedRichNoteIsNeverOverwritten()
    {
        PaneFixture f;
        NoteItem item;
        item.setNote(bytesOf(std::string("LRIK\x01\x00\x00\x00TEXT\xff\xff\xff\x7f", 16)));
        QVERIFY(!f.pane->showNote(&item));
        QVERIFY(f.pane->editor()->isReadOnly());
        QVERIFY(!f.pane->editor()->placeholderText().isEmpty());
        f.focus();
        QTest::keyClicks(f.pane->editor(), QStringLiteral("typed"));
        QVERIFY(!f.pane->run(NotePane::Command::ClearAll));
        QVERIFY(!f.pane->isModified());

        NoteItem good;
        QVERIFY(f.pane->showNote(&good));
        QVERIFY(!f.pane->editor()->isReadOnly());
    }

    // Clicking an address in the note opens it through the desktop's handler.
    void clickOnAnAddressOpensIt()
    {
        PaneFixture f;
        f.pane->setNoteKind(NoteKind::Plain);
        NoteItem item;
        item.setPlainNoteText(u"see https://example.org/page. now");
        QVERIFY(f.pane->showNote(&item));
        std::vector<QUrl> opened;
        f.pane->setLinkOpener([&](const QUrl &url) { opened.push_back(url); });
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTextCursor at(f.pane->textDocument());
        at.setPosition(10);
        const QPoint inUrl = f.pane->editor()->cursorRect(at).center() + QPoint(2, 0);
        QTest::mouseClick(f.pane->editor()->viewport(), Qt::LeftButton, {}, inUrl);
        QCOMPARE(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.org/page"))});
        at.setPosition(1);
        QTest::mouseClick(f.pane->editor()->viewport(), Qt::LeftButton, {},
                          f.pane->editor()->cursorRect(at).center());
        QCOMPARE(opened.size(), size_t(1));
        QVERIFY(!f.pane->isModified());
    }

    // Add File Link opens in the note file's folder with every file shown, and the chosen
    // file becomes a link.
    void addFileLinkOpensInTheNoteFileFolder()
    {
        QTemporaryDir dir;
        QFile chosen(dir.filePath(QStringLiteral("plan.odt")));
        QVERIFY(chosen.open(QIODevice::WriteOnly));
        chosen.close();
        NoteDocument document;
        document.newDocument(dir.filePath(QStringLiteral("notes.lrx")).toStdString(), NoteKind::Rich);
        auto *item =
            static_cast<NoteItem *>(document.root().insertChild(std::make_unique<NoteItem>(u"Owner")));
        LinksPane pane;
        pane.setPartnerFolder(u"/sync/partner");
        pane.showLinks(item, &document);
        QString folder, filter;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            folder = dialog->directory().absolutePath();
            filter = dialog->selectedNameFilter();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(chosen.fileName());
            QTest::keyClick(name, Qt::Key_Return);
        });
        QVERIFY(pane.run(LinksPane::Command::AddFileLink));
        QCOMPARE(folder, dir.path());
        QCOMPARE(filter, QStringLiteral("All Files (*)"));
        QCOMPARE(pane.links(), std::vector<Text>{toText(chosen.fileName())});
    }

    // Files dropped on the links list become file links in their order, up to the limit of
    // links; addresses that are no files are left out, and a full list or no item takes none.
    void droppedFilesBecomeLinks()
    {
        NoteDocument document;
        document.newDocument({}, NoteKind::Rich);
        auto *item =
            static_cast<NoteItem *>(document.root().insertChild(std::make_unique<NoteItem>(u"Owner")));
        std::vector<Text> links(LinksPane::kMaxLinks - 2, Text(u"https://example.org"));
        item->links() = links;
        LinksPane pane;
        pane.setPartnerFolder(u"/sync/partner");
        pane.showLinks(item, &document);
        pane.show();
        QSignalSpy edited(&pane, &LinksPane::linksEdited);
        const QList<QUrl> files{QUrl(QStringLiteral("https://example.com/page")),
                                QUrl::fromLocalFile(QStringLiteral("/home/me/plan.odt")),
                                QUrl::fromLocalFile(QStringLiteral("/sync/partner/docs/list.txt")),
                                QUrl::fromLocalFile(QStringLiteral("/home/me/third.txt"))};
        QCOMPARE(pane.addDroppedFiles(files), 2);
        links.push_back(u"/home/me/plan.odt");
        links.push_back(u"docs/list.txt");
        QCOMPARE(pane.links(), links);
        QVERIFY(!edited.isEmpty());
        const qsizetype heard = edited.size();
        QVERIFY(!pane.state(LinksPane::Command::AddFileLink).enabled);
        QCOMPARE(pane.addDroppedFiles({QUrl::fromLocalFile(QStringLiteral("/home/me/more.txt"))}), 0);
        QCOMPARE(pane.links(), links);
        QCOMPARE(edited.size(), heard);
        pane.showLinks(nullptr, nullptr);
        QCOMPARE(pane.addDroppedFiles(files), 0);
    }

    // The links list leaves out an item link whose target is gone but keeps it among the
    // item's links in its place; the other rows show their kinds.
    void linksPaneKeepsBrokenItemLinks()
    {
        NoteDocument document;
        document.newDocument({}, NoteKind::Rich);
        auto *target =
            static_cast<NoteItem *>(document.root().insertChild(std::make_unique<NoteItem>(u"Target")));
        auto *item =
            static_cast<NoteItem *>(document.root().insertChild(std::make_unique<NoteItem>(u"Owner")));
        const std::vector<Text> stored{u"docs\\plan.doc", u"!999999", u"https://example.org",
                                       itemLinkText(target->handle())};
        item->links() = stored;
        LinksPane pane;
        pane.setPartnerFolder(u"/sync/partner");
        std::vector<QUrl> opened;
        std::vector<NoteItem *> revealed;
        LinksPane::Dialogs dialogs;
        dialogs.open = [&](const QUrl &url) { opened.push_back(url); };
        dialogs.chooseFile = [] { return QStringLiteral("/sync/partner/sub/notes.txt"); };
        dialogs.chooseItem = [&](const NoteItem *) { return target; };
        dialogs.confirmDeleteAll = [] { return true; };
        pane.setDialogs(dialogs);
        connect(&pane, &LinksPane::revealItem, this, [&](NoteItem *t) { revealed.push_back(t); });
        pane.showLinks(item, &document);

        QCOMPARE(pane.list()->count(), 3);
        QCOMPARE(pane.list()->item(2)->text(), QStringLiteral("Target"));
        QCOMPARE(pane.links(), stored);

        pane.openRow(0);
        pane.openRow(1);
        pane.openRow(2);
        QCOMPARE(opened,
                 (std::vector<QUrl>{QUrl::fromLocalFile(QStringLiteral("/sync/partner/docs/plan.doc")),
                                    QUrl(QStringLiteral("https://example.org"))}));
        QCOMPARE(revealed, std::vector<NoteItem *>{target});

        // A file chosen inside the partner folder is kept relative to it.
        QVERIFY(pane.run(LinksPane::Command::AddFileLink));
        QCOMPARE(pane.links().back(), Text(u"sub/notes.txt"));
        pane.list()->setCurrentRow(0);
        QVERIFY(pane.run(LinksPane::Command::DeleteLink));
        QCOMPARE(pane.links(), (std::vector<Text>{u"!999999", u"https://example.org",
                                                  itemLinkText(target->handle()), u"sub/notes.txt"}));

        // The item holds at most 32 links: at 32 the Add commands are off.
        while (pane.state(LinksPane::Command::AddItemLink).enabled)
            QVERIFY(pane.run(LinksPane::Command::AddItemLink));
        QCOMPARE(pane.links().size(), LinksPane::kMaxLinks);
        QVERIFY(!pane.state(LinksPane::Command::AddUrl).enabled);
        QVERIFY(!pane.state(LinksPane::Command::AddFileLink).enabled);
        QVERIFY(pane.run(LinksPane::Command::DeleteAll));
        QVERIFY(pane.links().empty());

        // A URL still being edited in place is taken over when the links are stored.
        pane.show();
        pane.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pane));
        QVERIFY(pane.run(LinksPane::Command::AddUrl));
        QWidget *urlEditor = QApplication::focusWidget();
        QVERIFY(urlEditor && urlEditor->parentWidget() == pane.list()->viewport());
        QApplication::processEvents(); // the editor puts the cursor after "http://"
        QTest::keyClicks(urlEditor, QStringLiteral("example.net"));
        pane.finishEditing();
        QCOMPARE(pane.links(), std::vector<Text>{u"http://example.net"});

        pane.showLinks(nullptr, nullptr);
        QVERIFY(!pane.list()->isEnabled());
        QVERIFY(!pane.state(LinksPane::Command::AddUrl).enabled);
    }
};

QTEST_MAIN(NotePanesTest)
#include "notepanes-test.moc"
