/*
 * Translates rich notes, stored as ink note streams, to and from RTF and plain text. toRtf returns
 * the stored RTF directly when the stream holds nothing else; otherwise placeObjects splices each
 * drawing, voice clip, version chunk and unknown chunk into the parsed text as an InkObject run at
 * its anchor. fromRtf recovers those anchors by counting the same plain-text offsets (plainHead,
 * plainWidth, plainTail), so both directions must count alike or anchors drift on a round trip.
 */
#include "core/richnote/richnoteconverter.h"

#include "core/richnote/inknotestream.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"

#include <algorithm>

namespace lumarind {

namespace {

std::vector<uint8_t> toBytes(std::string_view s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Width of a character of a text run in the plain text (a line break becomes CR LF).
size_t plainWidth(char16_t c)
{
    // Matches RichText::plainWidth, which counts a line break as two.
    return c == u'\v' ? 2 : 1;
}

// anchor is an offset into the note's plain text; chunk is a complete stream chunk.
struct PlacedObject {
    uint32_t anchor;
    std::string chunk;
};

// Puts each object before the character at its anchor in the plain text of rich; objects
// past the end go to the end.
void placeObjects(RichText &rich, std::vector<PlacedObject> objects)
{
    // Stable, so equal anchors keep push order: drawings before voice clips, unknown chunks in
    // stream order.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const PlacedObject &a, const PlacedObject &b) { return a.anchor < b.anchor; });
    size_t next = 0;
    size_t offset = 0;
    auto &paragraphs = rich.paragraphs();
    for (size_t p = 0; p < paragraphs.size() && next < objects.size(); ++p) {
        Paragraph &paragraph = paragraphs[p];
        offset += rich.plainHead(p).size();
        const size_t tail = rich.plainTail(p).size();
        std::vector<TextRun> runs;
        auto placeUpTo = [&](size_t limit, const CharFormat &format) {
            while (next < objects.size() && objects[next].anchor <= limit) {
                runs.push_back(TextRun{TextRun::Kind::InkObject, format, {}, std::move(objects[next].chunk)});
                ++next;
            }
        };
        for (TextRun &run : paragraph.runs) {
            // Non-character, hidden and empty runs are copied whole: a run of width w at offset o
            // takes anchors up to o+w-1 before it, a zero-width run only anchor o.
            if (run.kind != TextRun::Kind::Characters || RichText::plainWidth(run) == 0) {
                // A field's result is not split: objects inside it go before it.
                placeUpTo(offset + (RichText::plainWidth(run) > 0 ? RichText::plainWidth(run) - 1 : 0),
                          run.format);
                offset += RichText::plainWidth(run);
                runs.push_back(std::move(run));
                continue;
            }
            // Split the run wherever an anchor falls inside it.
            size_t start = 0;
            // Run "abc" at offset 4 with anchor 5: at i=1 the offset is 5, so "a" is pushed, then
            // the object, and "bc" is the next piece.
            for (size_t i = 0; i < run.text.size(); ++i) {
                if (next < objects.size() && objects[next].anchor <= offset) {
                    if (i > start)
                        runs.push_back(TextRun{
                            TextRun::Kind::Characters, run.format, run.text.substr(start, i - start), {}});
                    start = i;
                    placeUpTo(offset, run.format);
                }
                offset += plainWidth(run.text[i]);
            }
            runs.push_back(TextRun{TextRun::Kind::Characters, run.format, run.text.substr(start), {}});
        }
        // Objects that sit at the end of this paragraph, or between it and the next.
        size_t limit = p + 1 < paragraphs.size() && tail > 0 ? offset + tail - 1 : SIZE_MAX;
        // Anchors within this paragraph's tail go at its end: offset 20 with tail CR LF takes
        // anchors 20 and 21, while 22 waits for the next paragraph. The last paragraph takes all
        // the rest.
        placeUpTo(limit, CharFormat{});
        paragraph.runs = std::move(runs);
        offset += tail;
    }
    // Only reached when there are no paragraphs at all.
    if (next < objects.size()) {
        for (; next < objects.size(); ++next)
            rich.appendObject(TextRun::Kind::InkObject, std::move(objects[next].chunk), CharFormat{});
    }
}

} // namespace

Result<std::string, ConversionError> RichNoteConverter::toRtf(std::span<const uint8_t> note)
{
    using R = Result<std::string, ConversionError>;
    InkNote ink;
    if (!note.empty()) {
        auto read = InkNoteStream::read(note);
        if (!read)
            return R::failure(ConversionError::DamagedStream);
        ink = std::move(*read);
    }
    // A newer minor version must travel as a version chunk, so it rules out the shortcut below.
    const bool newerVersion = ink.minorVersion > InkNoteStream::kMinorVersion;
    // Nothing to splice: the stored RTF is returned byte for byte.
    if (ink.drawings.empty() && ink.voiceClips.empty() && ink.otherChunks.empty() && !newerVersion)
        return ink.rtf.empty() ? RtfWriter::write(RichText{}) : ink.rtf;
    RichText rich;
    if (!ink.rtf.empty()) {
        auto parsed = RtfReader::read(ink.rtf);
        if (!parsed)
            return R::failure(ConversionError::DamagedStream);
        rich = std::move(*parsed);
    }
    std::vector<PlacedObject> objects;
    for (const InkDrawing &drawing : ink.drawings)
        objects.push_back({drawing.anchor, InkNoteStream::drawingChunk(drawing)});
    for (const VoiceClip &clip : ink.voiceClips)
        objects.push_back({clip.anchor, InkNoteStream::voiceChunk(clip)});
    // What a later version added has no place in the text: it goes at the start and the end.
    if (newerVersion)
        objects.push_back({0, InkNoteStream::versionChunk(ink.minorVersion)});
    // UINT32_MAX is past any text, so unknown chunks land after the last run.
    for (std::string &chunk : ink.otherChunks)
        objects.push_back({UINT32_MAX, std::move(chunk)});
    placeObjects(rich, std::move(objects));
    return RtfWriter::write(rich);
}

Result<std::vector<uint8_t>, ConversionError> RichNoteConverter::fromRtf(std::string_view rtf)
{
    using R = Result<std::vector<uint8_t>, ConversionError>;
    auto parsed = RtfReader::read(rtf);
    if (!parsed)
        return R::failure(errorOf(parsed.error()));
    RichText &rich = *parsed;
    InkNote ink;
    bool hasObjects = false;
    // Counted exactly as in placeObjects; object runs have width 0, so they do not shift later
    // anchors.
    size_t offset = 0;
    for (size_t p = 0; p < rich.paragraphs().size(); ++p) {
        offset += rich.plainHead(p).size();
        for (const TextRun &run : rich.paragraphs()[p].runs) {
            if (run.kind == TextRun::Kind::InkObject) {
                hasObjects = true;
                if (!InkNoteStream::readObjectChunk(run.object, static_cast<uint32_t>(offset), ink))
                    return R::failure(ConversionError::DamagedObject);
            }
            offset += RichText::plainWidth(run);
        }
        offset += rich.plainTail(p).size();
    }
    // Without objects the given RTF is kept rather than rewritten from the model, so nothing the
    // model leaves out is lost.
    if (!hasObjects) {
        ink.rtf = RtfWriter::sevenBit(rtf); // kept as written, with all it holds
    } else {
        // The objects now live in their own chunks; the text keeps the rest, with the runs
        // that an object had split joined again.
        for (Paragraph &paragraph : rich.paragraphs()) {
            std::vector<TextRun> runs;
            for (TextRun &run : paragraph.runs) {
                if (run.kind == TextRun::Kind::InkObject)
                    continue;
                // Rejoins the pieces placeObjects split: "a", object, "bc" becomes "abc" again.
                if (run.kind == TextRun::Kind::Characters && !runs.empty() &&
                    runs.back().kind == TextRun::Kind::Characters && runs.back().format == run.format)
                    runs.back().text += run.text;
                else
                    runs.push_back(std::move(run));
            }
            paragraph.runs = std::move(runs);
        }
        ink.rtf = RtfWriter::write(rich);
    }
    return toBytes(InkNoteStream::write(ink));
}

Result<Text, ConversionError> RichNoteConverter::toPlainText(std::span<const uint8_t> note)
{
    using R = Result<Text, ConversionError>;
    if (note.empty())
        return Text();
    auto ink = InkNoteStream::read(note);
    if (!ink)
        return R::failure(ConversionError::DamagedStream);
    // A stream with empty RTF gives an empty text.
    if (ink->rtf.empty())
        return Text();
    auto text = RtfReader::plainText(ink->rtf);
    if (!text)
        return R::failure(ConversionError::DamagedStream);
    return std::move(*text);
}

ConversionError RichNoteConverter::errorOf(RtfError error)
{
    // Every refusal other than TooDeep is reported as NotRtf.
    return error == RtfError::TooDeep ? ConversionError::TooDeep : ConversionError::NotRtf;
}

std::vector<uint8_t> RichNoteConverter::fromPlainText(TextView text)
{
    InkNote ink;
    // An empty text leaves the note's RTF empty instead of writing an empty document.
    if (!text.empty())
        ink.rtf = RtfWriter::write(RichText::fromPlainText(text));
    return toBytes(InkNoteStream::write(ink));
}

} // namespace lumarind
