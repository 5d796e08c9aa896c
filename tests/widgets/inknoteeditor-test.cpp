// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/richnote/inknotestream.h"
#include "core/richnote/richnoteconverter.h"
#include "widgets/ink/inknoteeditor.h"
#include "widgets/ink/inkstrokelayer.h"
#include "widgets/ink/voiceplayer.h"
#include "widgets/ink/voicerecorder.h"
#endif

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QMimeDatabase>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtEndian>
#include <cmath>

using namespace lumarind;

namespace {

// The stream writer returns std::string while the editor takes and gives byte vectors, so these
// two helpers copy bytes unchanged between the forms.
std::vector<uint8_t> bytesOf(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string stringOf(const std::vector<uint8_t> &v)
{
    return std::string(v.begin(), v.end());
}

/// A short tone as a 16-bit mono WAV file, in place of a microphone's recording.
QByteArray toneWav(int milliseconds)
{
    const int rate = 8000;
    // At 8000 samples per second, 300 ms gives 8000 * 300 / 1000 = 2400 samples, which is 4800
    // data bytes.
    const int samples = rate * milliseconds / 1000;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        // A 440 Hz sine at amplitude 8000 stays well inside the signed 16-bit range.
        const auto sample = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        // Each sample is appended low byte first, as WAV data is little-endian.
        data.append(char(sample & 0xFF)).append(char((sample >> 8) & 0xFF));
    }
    auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto u16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    // This is the standard 44-byte PCM WAV header. The RIFF size is 36 plus the data size, the fmt
    // chunk is 16 bytes, format 1 is PCM with one channel, the byte rate is rate * 2, the block
    // align is 2 and each sample has 16 bits.
    QByteArray wav = "RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                     u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(quint32(data.size())) + data;
    return wav;
}

/// A note the core writes: "Hello world" with a drawing after "Hello " and a clip at the end.
InkNote sampleNote()
{
    InkNote note;
    note.rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello world\\par}";
    InkDrawing drawing;
    // Anchor 6 counts the six characters of "Hello ".
    drawing.anchor = 6;
    // Each stroke is a colour, a pen width and its points, as the expected stroke for
    // setPen(0x123456, 3) in the first test shows. The second stroke has a single point.
    drawing.strokes = {{0xFF0000, 2, {{1, 2}, {30, 40}, {55, 12}}}, {0x0000FF, 5, {{10, 10}}}};
    note.drawings.push_back(drawing);
    VoiceClip clip;
    // Anchor 11 is the end of "Hello world".
    clip.anchor = 11;
    clip.durationMs = 750;
    clip.mimeType = "audio/ogg";
    // The explicit length of 25 keeps the bytes after the embedded zero byte, which a plain
    // C-string constructor would drop.
    clip.audio = std::string("OggS\0\x02 some encoded sound", 25);
    note.voiceClips.push_back(clip);
    return note;
}

/// The rectangle of the object at position in the editor's viewport.
QRect objectRect(const InkNoteEditor &editor, int position)
{
    // An inline object takes one character position, so the cursor rectangles before and after it
    // bound its width. The height comes from the cursor before it.
    QTextCursor before(editor.typingView()->document()), after(editor.typingView()->document());
    before.setPosition(position);
    after.setPosition(position + 1);
    const QRect from = editor.typingView()->cursorRect(before), to = editor.typingView()->cursorRect(after);
    return QRect(QPoint(from.left(), from.top()), QPoint(to.left(), from.bottom()));
}

} // namespace

class InkNoteEditorTest : public QObject {
    Q_OBJECT
private slots:
    void writtenNoteIsTheCoresStream();
    void textEditsKeepStrokesAndClips();
    void damagedStreamIsNeverReplaced_data();
    void damagedStreamIsNeverReplaced();
    void fingerDrawsAndZoomScalesTheText();
    void tappedSpeakerPlaysItsClip();
};

void InkNoteEditorTest::writtenNoteIsTheCoresStream()
{
    QTemporaryDir folder;
    // insertVoiceFile takes a path, so the tone must first be written to disk.
    const QByteArray wav = toneWav(300);
    const QString wavPath = folder.filePath(QStringLiteral("spoken.wav"));
    {
        QFile file(wavPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wav);
    }

    InkNoteEditor editor;
    editor.resize(400, 300);
    editor.show();
    // The window must be exposed before synthetic mouse events on the stroke layer can reach a
    // visible widget.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Loading no bytes starts an empty note.
    QVERIFY(editor.load({}));
    editor.typingView()->setFocus();
    QTest::keyClicks(editor.typingView(), QStringLiteral("Hello"));

    // Drawn at 150 %, below the text: the points are kept at 100 %.
    editor.setView(InkNoteEditor::View::Drawing);
    QCOMPARE(editor.zoom(), InkNoteEditor::kDrawingZoom);
    editor.setPen(QColor(0x12, 0x34, 0x56), 3);
    QWidget *layer = editor.strokeLayer();
    // The screen points (30,150), (60,180) and (90,150) at 150 % are stored divided by 1.5, giving
    // (20,100), (40,120) and (60,100) as expected below.
    QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(30, 150));
    QTest::mouseMove(layer, QPoint(60, 180));
    QTest::mouseMove(layer, QPoint(90, 150));
    QTest::mouseRelease(layer, Qt::LeftButton, {}, QPoint(90, 150));
    QVERIFY(editor.isModified());
    editor.setView(InkNoteEditor::View::Typing);

    // The duration of 300 ms matches the tone and reappears as the clip's durationMs.
    QVERIFY(editor.insertVoiceFile(wavPath, 300));
    auto written = editor.bytes();
    QVERIFY(written);

    // The same content as the core writes it.
    auto read = InkNoteStream::read(*written);
    QVERIFY(read);
    InkNote expected;
    // The RTF is taken from the editor's own output; only the drawing and the clip are built
    // separately here.
    expected.rtf = read->rtf;
    // Both anchors are 5, just after the five typed characters of "Hello". The stroke has colour
    // 0x123456 and width 3, as set by setPen.
    expected.drawings = {{5, {{0x123456, 3, {{20, 100}, {40, 120}, {60, 100}}}}}};
    // The clip keeps the whole WAV file unchanged, with the MIME type that QMimeDatabase gives for
    // the file.
    expected.voiceClips = {{5, 300, QMimeDatabase().mimeTypeForFile(wavPath).name().toStdString(),
                            std::string(wav.constData(), size_t(wav.size()))}};
    QVERIFY(expected.voiceClips[0].mimeType.starts_with("audio/"));
    // The editor's bytes must equal, byte for byte, what InkNoteStream writes for the same
    // content.
    QCOMPARE(InkNoteStream::write(expected), stringOf(*written));
    auto text = RichNoteConverter::toPlainText(*written);
    QVERIFY(text);
    // The drawing and the clip add no characters to the plain text.
    QCOMPARE(*text, Text(u"Hello"));

    // Read back: unedited it gives the same bytes, and so does the text written anew.
    InkNoteEditor again;
    QVERIFY(again.load(*written));
    // A note loaded and not edited must give back exactly the bytes it was loaded from.
    QCOMPARE(*again.bytes(), *written);
    again.typingView()->moveCursor(QTextCursor::End);
    // Typing X and erasing it marks the note as modified but leaves the content the same, so the
    // rewritten bytes must match.
    QTest::keyClick(again.typingView(), Qt::Key_X);
    QTest::keyClick(again.typingView(), Qt::Key_Backspace);
    QVERIFY(again.isModified());
    QCOMPARE(stringOf(*again.bytes()), stringOf(*written));
}

void InkNoteEditorTest::textEditsKeepStrokesAndClips()
{
    const InkNote original = sampleNote();
    const std::vector<uint8_t> stored = bytesOf(InkNoteStream::write(original));
    InkNoteEditor editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(editor.load(stored));
    QVERIFY(!editor.isModified());
    // Before any edit, bytes() returns the stored stream unchanged.
    QCOMPARE(*editor.bytes(), stored);

    editor.typingView()->moveCursor(QTextCursor::Start);
    // Inserting the five characters "Say: " at the start shifts each anchor by 5: the drawing
    // moves from 6 to 11 and the clip from 11 to 16.
    QTest::keyClicks(editor.typingView(), QStringLiteral("Say: "));
    QVERIFY(editor.isModified());
    auto edited = editor.bytes();
    QVERIFY(edited);
    auto note = InkNoteStream::read(*edited);
    QVERIFY(note);
    QCOMPARE(note->drawings.size(), size_t(1));
    // Text edits must leave the stroke data itself untouched.
    QCOMPARE(note->drawings[0].strokes, original.drawings[0].strokes);
    QCOMPARE(note->drawings[0].anchor, uint32_t(11));
    QCOMPARE(note->voiceClips.size(), size_t(1));
    QCOMPARE(note->voiceClips[0].anchor, uint32_t(16));
    QCOMPARE(note->voiceClips[0].audio, original.voiceClips[0].audio);
    QCOMPARE(note->voiceClips[0].mimeType, original.voiceClips[0].mimeType);
    QCOMPARE(note->voiceClips[0].durationMs, original.voiceClips[0].durationMs);
    auto text = RichNoteConverter::toPlainText(*edited);
    QVERIFY(text);
    QCOMPARE(*text, Text(u"Say: Hello world"));
}

void InkNoteEditorTest::damagedStreamIsNeverReplaced_data()
{
    QTest::addColumn<QByteArray>("stream");
    const std::string good = InkNoteStream::write(sampleNote());
    // This row drops the last five bytes of a valid stream.
    QTest::newRow("cut short") << QByteArray(good.data(), qsizetype(good.size() - 5));
    // This row adds one byte after a complete stream, which must also count as damage.
    QTest::newRow("bytes after the end") << QByteArray(good.data(), qsizetype(good.size())) + "x";
    // This row is plain RTF, which InkNoteStream did not write.
    QTest::newRow("not a stream") << QByteArray("{\\rtf1 Hello}");
}

void InkNoteEditorTest::damagedStreamIsNeverReplaced()
{
    QFETCH(QByteArray, stream);
    const std::vector<uint8_t> stored(stream.begin(), stream.end());
    QTemporaryDir folder;
    // A real clip file lets the refusal below come from the damaged state and not from a missing
    // file.
    const QString wavPath = folder.filePath(QStringLiteral("clip.wav"));
    {
        QFile file(wavPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toneWav(100));
    }
    InkNoteEditor editor;
    editor.resize(400, 300);
    editor.show();
    auto loaded = editor.load(stored);
    QVERIFY(!loaded);
    QCOMPARE(loaded.error(), ConversionError::DamagedStream);
    // A failed load leaves the editor flagged as damaged and shows placeholder text in place of
    // the content.
    QVERIFY(editor.isDamaged());
    QVERIFY(!editor.typingView()->placeholderText().isEmpty());

    // Typing, drawing, Clear All and a clip change nothing that could be stored.
    editor.typingView()->setFocus();
    QTest::keyClicks(editor.typingView(), QStringLiteral("typed over"));
    editor.setView(InkNoteEditor::View::Drawing);
    // In the damaged state, the drawing view does not show the stroke layer.
    QVERIFY(!editor.strokeLayer()->isVisible());
    editor.setView(InkNoteEditor::View::Typing);
    editor.clearAll();
    QVERIFY(!editor.insertVoiceFile(wavPath, 100));
    QVERIFY(editor.typingView()->document()->isEmpty());
    QVERIFY(!editor.isModified());
    // After all of these attempts bytes() gives no value, so a caller has nothing to write over
    // the damaged stream.
    QVERIFY(!editor.bytes());

    // The next note is edited as usual.
    QVERIFY(editor.load({}));
    // Loading new bytes ends the damaged state: the view is writable again, and edits give bytes.
    QVERIFY(!editor.typingView()->isReadOnly());
    QTest::keyClicks(editor.typingView(), QStringLiteral("new"));
    QVERIFY(editor.isModified());
    QVERIFY(editor.bytes());
}

void InkNoteEditorTest::fingerDrawsAndZoomScalesTheText()
{
    InkNoteEditor editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.load(bytesOf(InkNoteStream::write(sampleNote()))));

    QAbstractTextDocumentLayout *layout = editor.typingView()->document()->documentLayout();
    // This is the height at the zoom a freshly loaded note has, before setZoom.
    const double atHundred = layout->documentSize().height();
    editor.setZoom(200);
    const double atTwoHundred = layout->documentSize().height();
    // The bound of 1.7 allows for heights that do not grow exactly twofold.
    QVERIFY2(atTwoHundred > 1.7 * atHundred,
             qPrintable(QStringLiteral("%1 vs %2").arg(atTwoHundred).arg(atHundred)));
    // Without wrapping to the window the lines are a page wide, zoomed.
    QCOMPARE(editor.typingView()->lineWrapMode(), QTextEdit::FixedPixelWidth);
    // At 200 %, the fixed wrap width is twice kPageWidth.
    QCOMPARE(editor.typingView()->lineWrapColumnOrWidth(), InkNoteEditor::kPageWidth * 2);
    editor.setWrapToWindow(true);
    QCOMPARE(editor.typingView()->lineWrapMode(), QTextEdit::WidgetWidth);

    editor.setView(InkNoteEditor::View::Drawing);
    // Switching to Drawing sets the drawing zoom, as the first test checks, so 200 % is set again
    // afterwards.
    editor.setZoom(200);
    QPointingDevice *finger = QTest::createTouchDevice();
    QWidget *layer = editor.strokeLayer();
    // The touch points (100,200) and (140,220) at 200 % are stored as (50,100) and (70,110).
    QTest::touchEvent(layer, finger).press(0, QPoint(100, 200), layer);
    QTest::touchEvent(layer, finger).move(0, QPoint(140, 220), layer);
    QTest::touchEvent(layer, finger).release(0, QPoint(140, 220), layer);
    editor.setView(InkNoteEditor::View::Typing);
    auto note = InkNoteStream::read(*editor.bytes());
    QVERIFY(note);
    // The sample's drawing and the new one are both kept.
    QCOMPARE(note->drawings.size(), size_t(2));
    // The new drawing is found by its first x of 50; the sample's strokes start at x 1 and 10, so
    // the test does not rely on the order of drawings.
    const auto drawn = std::find_if(note->drawings.begin(), note->drawings.end(), [](const InkDrawing &d) {
        return d.strokes.front().points.front().x == 50;
    });
    QVERIFY(drawn != note->drawings.end());
    QCOMPARE(drawn->strokes.front().points, (std::vector<InkPoint>{{50, 100}, {70, 110}}));
}

void InkNoteEditorTest::tappedSpeakerPlaysItsClip()
{
    const InkNote original = sampleNote();
    InkNoteEditor editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.load(bytesOf(InkNoteStream::write(original))));

    // "Hello " + drawing + "world": the speaker stands at position 12.
    const QRect speaker = objectRect(editor, 12);
    // A width above 4 shows that an object is actually drawn there, so the click lands on it.
    QVERIFY(speaker.width() > 4);
    QTest::mouseClick(editor.typingView()->viewport(), Qt::LeftButton, {}, speaker.center());
    // The player's source is a file holding the clip's audio bytes unchanged.
    const QString played = editor.player().source();
    QVERIFY(!played.isEmpty());
    QFile file(played);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toStdString(), original.voiceClips[0].audio);
    // Playing a clip must not mark the note as modified.
    QVERIFY(!editor.isModified());

    // Without a microphone the record command says so and the note stays as it was.
    if (!VoiceRecorder::hasMicrophone()) {
        editor.setVoiceBarVisible(true);
        auto started = editor.startRecording();
        QVERIFY(!started);
        QCOMPARE(started.error(), VoiceError::NoMicrophone);
        QVERIFY(editor.voiceMessage().contains(QStringLiteral("microphone")));
        QVERIFY(!editor.isModified());
    }
}

QTEST_MAIN(InkNoteEditorTest)
#include "inknoteeditor-test.moc"
