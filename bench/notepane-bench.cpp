// The note and links panes on the offscreen platform: showing a large rich note, and moving
// from item to item with small plain notes, as the frame does on each selection change.
#include "core/richnote/inknotestream.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/rtfreader.h"
#include "core/session/documentsession.h"
#include "widgets/notes/linkspane.h"
#include "widgets/notes/notepane.h"
#include "widgets/richtext/richtextdocument.h"
#include "widgets/shell/notecontroller.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

using namespace lumarind;

namespace {

/// A rich note of about size bytes: paragraphs of text in a few formats.
std::vector<uint8_t> richNote(size_t size, unsigned salt)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
                      "{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs20 ";
    for (unsigned p = salt; rtf.size() < size; ++p) {
        rtf += "Paragraph " + std::to_string(p) +
               " has {\\b bold words}, {\\i some italics}, a {\\cf1 red} part";
        rtf +=
            " and {\\f1 fixed text} before the plain rest of a line that is long enough to wrap once.\\par\n";
    }
    rtf += '}';
    InkNote note;
    note.rtf = std::move(rtf);
    const std::string stream = InkNoteStream::write(note);
    return std::vector<uint8_t>(stream.begin(), stream.end());
}

/// Text of about 1 KB as a plain note.
std::vector<uint8_t> plainNote(unsigned salt)
{
    std::u16string text;
    for (unsigned line = 0; text.size() < 500; ++line)
        text += u"Line " + std::u16string(1, char16_t(u'A' + (salt + line) % 26)) +
                u" of a plain note with a few words.\r\n";
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

/// The panes in a shown window over a session, as the main frame holds them.
struct Panes {
    explicit Panes(NoteKind kind)
    {
        session.document().newDocument({}, kind);
        auto *layout = new QVBoxLayout(&window);
        notes = new NotePane(&window);
        links = new LinksPane(&window);
        layout->addWidget(notes, 2);
        layout->addWidget(links, 1);
        notes->setNoteKind(kind);
        notes->setDefaultFont(QFont(QStringLiteral("Tahoma"), 10), false);
        controller = std::make_unique<NoteController>(session, *notes, *links, &window);
        window.resize(700, 500);
        window.show();
        QApplication::processEvents();
    }
    NoteItem *add(std::vector<uint8_t> note)
    {
        auto item = std::make_unique<NoteItem>(u"Item");
        item->setNote(std::move(note));
        item->links() = {u"https://example.org", u"docs\\plan.doc"};
        return static_cast<NoteItem *>(session.document().root().insertChild(std::move(item)));
    }
    /// Shows an item and paints what the user sees of it.
    void show(NoteItem *item)
    {
        controller->showItem(item);
        notes->editor()->viewport()->repaint();
        links->repaint();
    }

    DocumentSession session;
    QWidget window;
    NotePane *notes = nullptr;
    LinksPane *links = nullptr;
    std::unique_ptr<NoteController> controller;
};

// Selecting an item whose rich note is 1 MB, alternately one of two such items.
void BM_ShowRichNote1MB(benchmark::State &state)
{
    Panes panes(NoteKind::Rich);
    NoteItem *items[] = {panes.add(richNote(1 << 20, 0)), panes.add(richNote(1 << 20, 7))};
    size_t next = 0;
    for (auto _ : state)
        panes.show(items[next++ % 2]);
    state.counters["note_bytes"] = double(items[0]->note().size());
}
BENCHMARK(BM_ShowRichNote1MB)->Unit(benchmark::kMillisecond);

// The same until the whole note is in the editor (the rest loads while the program is idle).
void BM_LoadRichNote1MBCompletely(benchmark::State &state)
{
    Panes panes(NoteKind::Rich);
    NoteItem *items[] = {panes.add(richNote(1 << 20, 0)), panes.add(richNote(1 << 20, 7))};
    size_t next = 0;
    for (auto _ : state) {
        panes.show(items[next++ % 2]);
        panes.notes->finishLoading();
    }
}
BENCHMARK(BM_LoadRichNote1MBCompletely)->Unit(benchmark::kMillisecond);

// The parts of showing it: reading the note's RTF, and filling a document no editor shows.
void BM_ReadRichNote1MB(benchmark::State &state)
{
    const std::vector<uint8_t> note = richNote(1 << 20, 0);
    for (auto _ : state) {
        auto rtf = RichNoteConverter::toRtf(note);
        auto text = RtfReader::read(*rtf);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ReadRichNote1MB)->Unit(benchmark::kMillisecond);

void BM_FillDocument1MB(benchmark::State &state)
{
    const RichText text = *RtfReader::read(*RichNoteConverter::toRtf(richNote(1 << 20, 0)));
    QTextDocument document;
    for (auto _ : state)
        RichTextDocument::load(text, document);
}
BENCHMARK(BM_FillDocument1MB)->Unit(benchmark::kMillisecond);

// Moving from item to item with 1 KB plain notes, no typing.
void BM_SelectPlainNote1KB(benchmark::State &state)
{
    Panes panes(NoteKind::Plain);
    std::vector<NoteItem *> items;
    for (unsigned i = 0; i < 64; ++i)
        items.push_back(panes.add(plainNote(i)));
    size_t next = 0;
    for (auto _ : state)
        panes.show(items[next++ % items.size()]);
    state.counters["note_bytes"] = double(items[0]->note().size());
    if (panes.session.document().isModified())
        state.SkipWithError("selecting changed the document");
}
BENCHMARK(BM_SelectPlainNote1KB)->Unit(benchmark::kMicrosecond);

} // namespace
