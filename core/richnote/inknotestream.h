#pragma once

#include "core/platform/result.h"
#include "core/richnote/inknote.h"

#include <span>
#include <string>
#include <string_view>

namespace lumarind {

/// Why an ink note stream was refused.
enum class InkStreamError : uint8_t {
    BadMagic,           ///< not an ink note stream
    UnsupportedVersion, ///< written by a newer major version
    Truncated,          ///< a chunk or a field runs past the end, or the end chunk is missing
    Damaged,            ///< a field holds an impossible value, or bytes follow the end chunk
};

/// The binary form of a rich note (docs/ink-note-stream.md): little-endian, chunked and
/// versioned.
///
///   header  "LRIK" | u16 major version (1) | u16 minor version (0)
///   chunk   4-byte ASCII type | u32 payload length | payload
///   "TEXT"  the RTF text (at most one)
///   "DRAW"  u32 anchor | u32 strokeCount | strokes:
///           u32 colour | u16 penWidth | u32 pointCount | pointCount × (i32 x, i32 y)
///   "VOIC"  u32 anchor | u32 durationMs | u16 length + MIME type | u32 length + audio bytes
///   "END "  empty payload; the last chunk
///
/// A later minor version may add chunk types and fields at the end of a known chunk: both are
/// kept as they came (InkNote::otherChunks, laterFields) and written back, under the newer
/// minor version. Every count is checked against the bytes left before
/// anything is allocated, so a damaged stream is refused without reading past its end.
class InkNoteStream {
public:
    static constexpr uint16_t kMajorVersion = 1;
    static constexpr uint16_t kMinorVersion = 0;

    /// The note in a stream.
    static Result<InkNote, InkStreamError> read(std::string_view bytes);
    static Result<InkNote, InkStreamError> read(std::span<const uint8_t> bytes)
    {
        return read(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    }
    /// The stream of a note. An empty note gives the minimal stream: the header and the end
    /// chunk.
    static std::string write(const InkNote &note);

    /// One drawing or voice clip as a complete chunk (type, length, payload), the form in
    /// which RTF carries it.
    static std::string drawingChunk(const InkDrawing &drawing);
    static std::string voiceChunk(const VoiceClip &clip);
    /// The stream's version as a chunk of type "LRIK" (u16 major, u16 minor), for RTF, which
    /// carries only chunks.
    static std::string versionChunk(uint16_t minorVersion);
    /// Adds the drawing or voice clip in one chunk to note, with the given anchor. A version
    /// chunk sets the note's minor version; chunks of unknown types join otherChunks.
    static Status<InkStreamError> readObjectChunk(std::string_view chunk, uint32_t anchor, InkNote &note);
};

} // namespace lumarind
