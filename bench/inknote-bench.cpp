// The ink note editor on the offscreen platform: opening a large rich note with many strokes
// and voice clips, and painting a long stroke as it is drawn.
#include "core/richnote/inknotestream.h"
#include "widgets/ink/inknoteeditor.h"
#include "widgets/ink/inkstrokelayer.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace lumarind;

namespace {

/// A note of about 1 MB: text, 500 strokes in 50 drawings spread over it, two voice clips.
std::vector<uint8_t> largeInkNote()
{
    InkNote note;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    for (unsigned p = 0; rtf.size() < 600'000; ++p)
        rtf += "Paragraph " + std::to_string(p) +
               " has {\\b bold words} and {\\i some italics} before the plain rest of a line.\\par\n";
    rtf += '}';
    note.rtf = std::move(rtf);
    for (unsigned d = 0; d < 50; ++d) {
        InkDrawing drawing;
        drawing.anchor = d * 9000;
        for (unsigned s = 0; s < 10; ++s) {
            InkStroke stroke{0x203040u + s, 2, {}};
            for (int i = 0; i < 40; ++i)
                stroke.points.push_back(
                    {int32_t(10 + i * 3), int32_t(20 + s * 12 + int(8 * std::sin(i / 4.0)))});
            drawing.strokes.push_back(std::move(stroke));
        }
        note.drawings.push_back(std::move(drawing));
    }
    for (unsigned c = 0; c < 2; ++c)
        note.voiceClips.push_back({c * 200'000, 6000, "audio/ogg", std::string(120'000, char('a' + c))});
    const std::string stream = InkNoteStream::write(note);
    return std::vector<uint8_t>(stream.begin(), stream.end());
}

/// Sends the layer a mouse event at a point, as the pen's driver does.
void mouse(QWidget *layer, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, layer->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(layer, &event);
}

void BM_OpenInkNote1MB(benchmark::State &state)
{
    const std::vector<uint8_t> note = largeInkNote();
    InkNoteEditor editor;
    editor.resize(480, 640);
    editor.show();
    QApplication::processEvents();
    for (auto _ : state) {
        if (!editor.load(note))
            state.SkipWithError("the note could not be read");
        editor.repaint();
        QApplication::processEvents();
    }
    state.counters["note_bytes"] = double(note.size());
}
BENCHMARK(BM_OpenInkNote1MB)->Unit(benchmark::kMillisecond);

void BM_RenderStroke200Points(benchmark::State &state)
{
    InkNoteEditor editor;
    editor.resize(480, 640);
    editor.show();
    if (!editor.load({}))
        state.SkipWithError("the empty note could not be shown");
    editor.setView(InkNoteEditor::View::Drawing);
    QApplication::processEvents();
    InkStrokeLayer *layer = editor.strokeLayer();
    // A stroke of 200 points drawn with the mouse, then the layer painted as on the next frame.
    mouse(layer, QEvent::MouseButtonPress, QPoint(10, 10));
    for (int i = 1; i < 200; ++i)
        mouse(layer, QEvent::MouseMove, QPoint(10 + i * 2, 10 + int(120 + 100 * std::sin(i / 10.0))));
    mouse(layer, QEvent::MouseButtonRelease, QPoint(408, 300));
    if (layer->strokes().size() != 1 || layer->strokes().front().points.size() < 200)
        state.SkipWithError("the stroke was not drawn");
    for (auto _ : state)
        layer->repaint();
    state.counters["points"] = double(layer->strokes().front().points.size());
}
BENCHMARK(BM_RenderStroke200Points)->Unit(benchmark::kMillisecond);

} // namespace
