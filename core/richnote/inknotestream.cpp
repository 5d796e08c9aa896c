/*
 * Reads and writes the binary stream a rich note is kept in: four magic bytes, a u16 major and a
 * u16 minor version, then chunks, each a four-byte type, a u32 payload length and the payload,
 * closed by an empty END chunk. The RTF text, each drawing and each voice clip take one chunk
 * each. Unknown chunks, and bytes after a drawing's or clip's known fields, are kept and written
 * back. readObjectChunk, drawingChunk, voiceChunk and versionChunk handle single chunks outside a
 * whole stream.
 */
#include "core/richnote/inknotestream.h"

#include "core/platform/bytereader.h"
#include "core/platform/bytewriter.h"

#include <algorithm>

namespace lumarind {

namespace {

constexpr std::string_view kMagic = "LRIK";
// writeChunk copies exactly four bytes of a type, so every tag has four characters ("END " keeps
// its space).
constexpr std::string_view kText = "TEXT", kDraw = "DRAW", kVoice = "VOIC", kEnd = "END ";
// Carries the stream's version where only chunks can travel (RTF): u16 major, u16 minor.
constexpr std::string_view kVersion = kMagic;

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

Status<InkStreamError> readDrawing(std::string_view payload, InkDrawing &drawing)
{
    ByteReader r(payload);
    drawing.anchor = r.u32();
    uint32_t strokeCount = r.u32();
    if (!r.ok())
        return Failure(InkStreamError::Truncated);
    // The smallest stroke takes 10 bytes: refuse counts the payload cannot hold.
    if (strokeCount > r.remaining() / 10)
        return Failure(InkStreamError::Truncated);
    // Reached only after the count check: a stroke takes 10 bytes before its points (u32 colour,
    // u16 width, u32 count), so with 25 bytes left at most 2 strokes pass, and resize cannot grow
    // past what the payload could hold.
    drawing.strokes.resize(strokeCount);
    for (InkStroke &stroke : drawing.strokes) {
        stroke.colour = r.u32();
        stroke.penWidth = r.u16();
        uint32_t pointCount = r.u32();
        // Each point is two u32s, 8 bytes, so the same kind of check bounds the points before
        // their resize.
        if (!r.ok() || pointCount > r.remaining() / 8)
            return Failure(InkStreamError::Truncated);
        // A colour above 24 bits is refused here, while drawingChunk masks it to 24 bits when
        // writing.
        if (stroke.colour > 0xFFFFFF)
            return Failure(InkStreamError::Damaged);
        stroke.points.resize(pointCount);
        for (InkPoint &p : stroke.points) {
            p.x = static_cast<int32_t>(r.u32());
            p.y = static_cast<int32_t>(r.u32());
        }
    }
    if (!r.ok())
        return Failure(InkStreamError::Truncated);
    // Whatever follows the known fields is kept as laterFields; drawingChunk appends it back after
    // the strokes.
    drawing.laterFields = std::string(r.bytes(r.remaining()));
    return {};
}

Status<InkStreamError> readVoice(std::string_view payload, VoiceClip &clip)
{
    ByteReader r(payload);
    clip.anchor = r.u32();
    clip.durationMs = r.u32();
    uint16_t mimeLength = r.u16();
    clip.mimeType = std::string(r.bytes(mimeLength));
    uint32_t audioLength = r.u32();
    std::string_view audio = r.bytes(audioLength);
    if (!r.ok())
        return Failure(InkStreamError::Truncated);
    clip.audio = std::string(audio);
    clip.laterFields = std::string(r.bytes(r.remaining()));
    return {};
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
    payload += drawing.laterFields;
    return chunkOf(kDraw, payload);
}

std::string InkNoteStream::voiceChunk(const VoiceClip &clip)
{
    std::string payload;
    ByteWriter w(payload);
    w.u32(clip.anchor);
    w.u32(clip.durationMs);
    // The MIME type is cut to 65535 bytes so that its length fits the u16 field.
    std::string_view mime = std::string_view(clip.mimeType).substr(0, 0xFFFF);
    w.u16(static_cast<uint16_t>(mime.size()));
    w.bytes(mime.data(), mime.size());
    w.u32(static_cast<uint32_t>(clip.audio.size()));
    w.bytes(clip.audio.data(), clip.audio.size());
    payload += clip.laterFields;
    return chunkOf(kVoice, payload);
}

std::string InkNoteStream::write(const InkNote &note)
{
    std::string out;
    ByteWriter w(out);
    w.bytes(kMagic.data(), 4);
    w.u16(kMajorVersion);
    // The larger minor version is written, so a note read from a later minor version keeps that
    // number beside the chunks and fields it kept.
    w.u16(std::max(note.minorVersion, kMinorVersion));
    if (!note.rtf.empty())
        writeChunk(w, kText, note.rtf);
    for (const InkDrawing &drawing : note.drawings)
        out += drawingChunk(drawing);
    for (const VoiceClip &clip : note.voiceClips)
        out += voiceChunk(clip);
    // Unknown chunks follow all known ones, whatever their place in the stream they were read
    // from.
    for (const std::string &chunk : note.otherChunks)
        out += chunk;
    writeChunk(w, kEnd, {});
    return out;
}

std::string InkNoteStream::versionChunk(uint16_t minorVersion)
{
    std::string payload;
    ByteWriter w(payload);
    w.u16(kMajorVersion);
    w.u16(minorVersion);
    return chunkOf(kVersion, payload);
}

Status<InkStreamError> InkNoteStream::readObjectChunk(std::string_view chunk, uint32_t anchor, InkNote &note)
{
    ByteReader r(chunk);
    std::string_view type = r.bytes(4);
    uint32_t length = r.u32();
    std::string_view payload = r.bytes(length);
    if (!r.ok())
        return Failure(InkStreamError::Truncated);
    if (!r.atEnd())
        return Failure(InkStreamError::Damaged);
    if (type == kDraw) {
        InkDrawing drawing;
        auto result = readDrawing(payload, drawing);
        if (!result)
            return result;
        // The anchor stored in the payload is replaced by the caller's anchor.
        drawing.anchor = anchor;
        note.drawings.push_back(std::move(drawing));
    } else if (type == kVoice) {
        VoiceClip clip;
        auto result = readVoice(payload, clip);
        if (!result)
            return result;
        clip.anchor = anchor;
        note.voiceClips.push_back(std::move(clip));
    } else if (type == kVersion) {
        ByteReader version(payload);
        uint16_t major = version.u16();
        uint16_t minor = version.u16();
        // A version chunk of another major is ignored; one of this major can only raise the minor
        // version.
        if (version.ok() && major == kMajorVersion)
            note.minorVersion = std::max(note.minorVersion, minor);
    } else if (type != kText && type != kEnd) {
        note.otherChunks.emplace_back(chunk);
    }
    return {};
}

Result<InkNote, InkStreamError> InkNoteStream::read(std::string_view bytes)
{
    using R = Result<InkNote, InkStreamError>;
    ByteReader r(bytes);
    if (r.bytes(4) != kMagic)
        return R::failure(r.ok() ? InkStreamError::BadMagic : InkStreamError::Truncated);
    uint16_t major = r.u16();
    uint16_t minor = r.u16();
    if (!r.ok())
        return R::failure(InkStreamError::Truncated);
    // Major 0 and any major above this code's are refused; the minor version is not checked.
    if (major == 0 || major > kMajorVersion)
        return R::failure(InkStreamError::UnsupportedVersion);
    InkNote note;
    note.minorVersion = minor;
    bool haveText = false;
    while (true) {
        // The start is kept so that an unknown chunk is stored with its header and can be written
        // back as it came.
        const size_t chunkStart = r.position();
        std::string_view type = r.bytes(4);
        uint32_t length = r.u32();
        std::string_view payload = r.bytes(length);
        if (!r.ok())
            return R::failure(InkStreamError::Truncated);
        if (type == kEnd) {
            // END must be empty and must end the bytes; a stream that runs out before END fails as
            // Truncated above.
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
        } else {
            // A later minor version's chunk: kept whole, written back as it came.
            note.otherChunks.emplace_back(bytes.substr(chunkStart, r.position() - chunkStart));
        }
    }
}

} // namespace lumarind
