// Reading, plain-text extraction and writing of a 1 MB rich note, the work behind showing and
// storing a note, find, the notes and XML exports and the conversions of whole documents.
// Reading and writing each stay under 20 ms.
#include "core/richnote/inknotestream.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"

#include <benchmark/benchmark.h>

using namespace lumarind;

namespace {

// About targetBytes of RTF as a word processor writes it: a header with font, colour and
// style tables, paragraphs mixing formatted runs, code-page bytes, \uN characters, list
// paragraphs and fields.
std::string generatedRtf(size_t targetBytes)
{
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\n"
        "{\\stylesheet{\\f0\\fs20 Normal;}{\\s1\\sb240\\sa60\\keepn\\b\\fs28 heading 1;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}"
        "{\\levelnumbers;}\\fi-360\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
        "\\listoverridecount0\\ls1}}{\\*\\generator Bench 1.0;}\\uc1\\pard\\plain\\f0\\fs20\n";
    // Because n is incremented before the switch, the paragraphs cycle list, heading, link, plain:
    // n=1 is case 1 and n=4 is case 0, numbered "4".
    unsigned n = 0;
    // The check comes before each paragraph is added, so the result overshoots targetBytes by at
    // most one paragraph plus the closing brace.
    while (rtf.size() < targetBytes) {
        ++n;
        switch (n % 4) {
        case 0:
            rtf += "\\pard The quick brown fox jumps over the lazy dog, {\\b bold words} and {\\i italic "
                   "ones} with caf\\'e9 cr\\'e8me and na\\u239 ?ve text in paragraph " +
                   std::to_string(n) + ".\\par\n";
            break;
        case 1:
            rtf += "{\\listtext\\pard\\plain\\f2\\fs20 \\'b7\\tab}\\pard\\ls1\\ilvl0\\fi-360\\li720 Shopping "
                   "item "
                   "{\\cf2 red} and {\\highlight3 marked} \\u8364 ? 12,50\\par\n";
            break;
        case 2:
            rtf += "\\pard\\s1\\qj\\sb240\\sa60\\keepn {\\f1\\fs24 Lorem ipsum dolor sit amet, consectetur "
                   "adipiscing elit, sed do "
                   "eiusmod tempor incididunt ut labore et dolore magna aliqua.}\\line Second line\\tab "
                   "after a tab.\\par\n";
            break;
        default:
            rtf += "\\pard See {\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt {\\ul "
                   "the example site}}} for details {\\*\\bkmkstart b1}{\\*\\bkmkend b1} on page "
                   "{\\field{\\*\\fldinst PAGE}{\\fldrslt 4}}\\par\n";
            break;
        }
    }
    // This brace closes the group opened by "{\rtf1".
    rtf += "}";
    return rtf;
}

const std::string &oneMegabyte()
{
    // The text is generated once, on first use, and shared by every benchmark, so generating it is
    // never timed.
    static const std::string rtf = generatedRtf(1 << 20);
    return rtf;
}

void BM_PlainTextOfRtf(benchmark::State &state)
{
    const std::string &rtf = oneMegabyte();
    for (auto _ : state) {
        auto text = RtfReader::plainText(rtf);
        // SkipWithError marks the run as failed but does not leave the loop.
        if (!text.ok())
            state.SkipWithError("not read");
        // DoNotOptimize keeps the result from being discarded as unused.
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(rtf.size()) * state.iterations());
}
BENCHMARK(BM_PlainTextOfRtf)->Unit(benchmark::kMillisecond);

void BM_PlainTextOfRichNote(benchmark::State &state)
{
    InkNote ink;
    ink.rtf = oneMegabyte();
    std::string stream = InkNoteStream::write(ink);
    std::vector<uint8_t> note(stream.begin(), stream.end());
    for (auto _ : state) {
        auto text = RichNoteConverter::toPlainText(note);
        if (!text.ok())
            state.SkipWithError("not converted");
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(note.size()) * state.iterations());
}
BENCHMARK(BM_PlainTextOfRichNote)->Unit(benchmark::kMillisecond);

void BM_ReadRtf(benchmark::State &state)
{
    const std::string &rtf = oneMegabyte();
    for (auto _ : state) {
        auto doc = RtfReader::read(rtf);
        if (!doc.ok())
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(rtf.size()) * state.iterations());
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

// A note with a drawing has its RTF written anew when it is stored: read, then written.
void BM_StoreNoteWithDrawing(benchmark::State &state)
{
    std::string rtf = oneMegabyte();
    rtf.pop_back();
    static const char digits[] = "0123456789abcdef";
    rtf += "{\\*\\lrinkobject ";
    // Each byte of the drawing chunk becomes two lowercase hex digits, high nibble first, so the
    // byte 0x3A is written as "3a".
    for (char b : InkNoteStream::drawingChunk({0, {{0xFF0000, 2, {{1, 2}, {30, 40}}}}, {}})) {
        rtf += digits[(static_cast<unsigned char>(b) >> 4) & 0xF];
        rtf += digits[static_cast<unsigned char>(b) & 0xF];
    }
    rtf += "}}";
    for (auto _ : state) {
        auto note = RichNoteConverter::fromRtf(rtf);
        if (!note.ok())
            state.SkipWithError("not converted");
        benchmark::DoNotOptimize(note);
    }
    state.SetBytesProcessed(int64_t(rtf.size()) * state.iterations());
}
BENCHMARK(BM_StoreNoteWithDrawing)->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State &state)
{
    // The RTF is read once, untimed, and only writing it back is measured.
    auto doc = RtfReader::read(oneMegabyte());
    for (auto _ : state) {
        std::string rtf = RtfWriter::write(*doc);
        benchmark::DoNotOptimize(rtf);
    }
    // Throughput is counted against the input RTF's size, not the length of the written output.
    state.SetBytesProcessed(int64_t(oneMegabyte().size()) * state.iterations());
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);

} // namespace
