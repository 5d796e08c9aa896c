#include "core/richnote/inknotestream.h"

#include "core/platform/bytereader.h"
#include "core/platform/bytewriter.h"

namespace lumarind {

namespace {

constexpr std::string_view kMagic = "LRIK";
constexpr std::string_view kText = "TEXT", kDraw = "DRAW", kVoice = "VOIC", kEnd = "END ";

using Failure = Result<bool, InkStreamError>;

void writeChunk(ByteWriter &w, std::string_view type, std::string_view payload)
{
    w.bytes(type.data(), 4);
    w.u32(static_cast<uint32_t>(payload.size()));
    w.bytes(payload.data(), payload.size());
}

std::string chunkOf(std::string_view type, std::string_view payload)
{
    std::string chunk;
    ByteWriter w(chunk);
    writeChunk(w, type, payload);
    return chunk;
}

Result<bool, InkStreamError> readDrawing(std::string_view payload, InkDrawing &drawing)
{
    ByteReader r(payload);
    drawing.anchor = r.u32();
    uint32_t strokeCount = r.u32();
    if (!r.ok())
        return Failure::failure(InkStreamError::Truncated);
    // The smallest stroke takes 10 bytes: refuse counts the payload cannot hold.
    if (strokeCount > r.remaining() / 10)
        return Failure::failure(InkStreamError::Truncated);
    drawing.strokes.resize(strokeCount);
    for (InkStroke &stroke : drawing.strokes) {
        stroke.colour = r.u32();
        stroke.penWidth = r.u16();
        uint32_t pointCount = r.u32();
        if (!r.ok() || pointCount > r.remaining() / 8)
            return Failure::failure(InkStreamError::Truncated);
        if (stroke.colour > 0xFFFFFF)
            return Failure::failure(InkStreamError::Damaged);
        stroke.points.resize(pointCount);
        for (InkPoint &p : stroke.points) {
            p.x = static_cast<int32_t>(r.u32());
            p.y = static_cast<int32_t>(r.u32());
        }
    }
    return r.ok() ? Failure(true) : Failure::failure(InkStreamError::Truncated);
}

Result<bool, InkStreamError> readVoice(std::string_view payload, VoiceClip &clip)
{
    ByteReader r(payload);
    clip.anchor = r.u32();
    clip.durationMs = r.u32();
    uint16_t mimeLength = r.u16();
    clip.mimeType = std::string(r.bytes(mimeLength));
    uint32_t audioLength = r.u32();
    std::string_view audio = r.bytes(audioLength);
    if (!r.ok())
        return Failure::failure(InkStreamError::Truncated);
    clip.audio = std::string(audio);
    return Failure(true);
}

} // namespace

std::string InkNoteStream::drawingChunk(const InkDrawing &drawing)
{
    std::string payload;
    ByteWriter w(payload);
    w.u32(drawing.anchor);
    w.u32(static_cast<uint32_t>(drawing.strokes.size()));
    for (const InkStroke &stroke : drawing.strokes) {
        w.u32(stroke.colour & 0xFFFFFF);
        w.u16(stroke.penWidth);
        w.u32(static_cast<uint32_t>(stroke.points.size()));
        for (const InkPoint &p : stroke.points) {
            w.u32(static_cast<uint32_t>(p.x));
            w.u32(static_cast<uint32_t>(p.y));
        }
    }
    return chunkOf(kDraw, payload);
}

std::string InkNoteStream::voiceChunk(const VoiceClip &clip)
{
    std::string payload;
    ByteWriter w(payload);
    w.u32(clip.anchor);
    w.u32(clip.durationMs);
    std::string_view mime = std::string_view(clip.mimeType).substr(0, 0xFFFF);
    w.u16(static_cast<uint16_t>(mime.size()));
    w.bytes(mime.data(), mime.size());
    w.u32(static_cast<uint32_t>(clip.audio.size()));
    w.bytes(clip.audio.data(), clip.audio.size());
    return chunkOf(kVoice, payload);
}

std::string InkNoteStream::write(const InkNote &note)
{
    std::string out;
    ByteWriter w(out);
    w.bytes(kMagic.data(), 4);
    w.u16(kMajorVersion);
    w.u16(kMinorVersion);
    if (!note.rtf.empty())
        writeChunk(w, kText, note.rtf);
    for (const InkDrawing &drawing : note.drawings)
        out += drawingChunk(drawing);
    for (const VoiceClip &clip : note.voiceClips)
        out += voiceChunk(clip);
    writeChunk(w, kEnd, {});
    return out;
}

Result<bool, InkStreamError> InkNoteStream::readObjectChunk(std::string_view chunk, uint32_t anchor,
                                                            InkNote &note)
{
    ByteReader r(chunk);
    std::string_view type = r.bytes(4);
    uint32_t length = r.u32();
    std::string_view payload = r.bytes(length);
    if (!r.ok())
        return Failure::failure(InkStreamError::Truncated);
    if (!r.atEnd())
        return Failure::failure(InkStreamError::Damaged);
    if (type == kDraw) {
        InkDrawing drawing;
        auto result = readDrawing(payload, drawing);
        if (!result)
            return result;
        drawing.anchor = anchor;
        note.drawings.push_back(std::move(drawing));
    } else if (type == kVoice) {
        VoiceClip clip;
        auto result = readVoice(payload, clip);
        if (!result)
            return result;
        clip.anchor = anchor;
        note.voiceClips.push_back(std::move(clip));
    }
    return Failure(true);
}

Result<InkNote, InkStreamError> InkNoteStream::read(std::string_view bytes)
{
    using R = Result<InkNote, InkStreamError>;
    ByteReader r(bytes);
    if (r.bytes(4) != kMagic)
        return R::failure(r.ok() ? InkStreamError::BadMagic : InkStreamError::Truncated);
    uint16_t major = r.u16();
    r.u16(); // minor versions only add chunks or trailing fields, which this reader skips
    if (!r.ok())
        return R::failure(InkStreamError::Truncated);
    if (major == 0 || major > kMajorVersion)
        return R::failure(InkStreamError::UnsupportedVersion);
    InkNote note;
    bool haveText = false;
    while (true) {
        std::string_view type = r.bytes(4);
        uint32_t length = r.u32();
        std::string_view payload = r.bytes(length);
        if (!r.ok())
            return R::failure(InkStreamError::Truncated);
        if (type == kEnd) {
            if (length != 0 || !r.atEnd())
                return R::failure(InkStreamError::Damaged);
            return note;
        }
        if (type == kText) {
            if (haveText)
                return R::failure(InkStreamError::Damaged);
            haveText = true;
            note.rtf = std::string(payload);
        } else if (type == kDraw) {
            InkDrawing drawing;
            if (auto ok = readDrawing(payload, drawing); !ok)
                return R::failure(ok.error());
            note.drawings.push_back(std::move(drawing));
        } else if (type == kVoice) {
            VoiceClip clip;
            if (auto ok = readVoice(payload, clip); !ok)
                return R::failure(ok.error());
            note.voiceClips.push_back(std::move(clip));
        }
    }
}

} // namespace lumarind
