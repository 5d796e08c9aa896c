#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumarind {

/// A point of a stroke, in pixels of the typing view at 100 % zoom.
struct InkPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const InkPoint &) const = default;
};

struct InkStroke {
    uint32_t colour = 0;   ///< 0xRRGGBB
    uint16_t penWidth = 1; ///< in pixels
    std::vector<InkPoint> points;
    bool operator==(const InkStroke &) const = default;
};

/// A drawing: strokes drawn together, shown at a position in the note's text.
struct InkDrawing {
    uint32_t anchor = 0; ///< offset in the note's plain text (UTF-16 units)
    std::vector<InkStroke> strokes;
    std::string laterFields{}; ///< payload bytes after the known fields (a later minor version's)
    bool operator==(const InkDrawing &) const = default;
};

/// A voice recording, shown at a position in the note's text.
struct VoiceClip {
    uint32_t anchor = 0; ///< offset in the note's plain text (UTF-16 units)
    uint32_t durationMs = 0;
    std::string mimeType;      ///< of the encoded audio, e.g. "audio/ogg"
    std::string audio;         ///< the encoded audio bytes
    std::string laterFields{}; ///< payload bytes after the known fields (a later minor version's)
    bool operator==(const VoiceClip &) const = default;
};

/// The content of a rich note: its text with formatting as RTF, and its drawings and voice
/// recordings. An empty note has no RTF and no objects. What a later minor version of the
/// stream added is kept, so that passing a note through this version loses none of it.
struct InkNote {
    std::string rtf;
    std::vector<InkDrawing> drawings;
    std::vector<VoiceClip> voiceClips;
    uint16_t minorVersion = 0;              ///< of the stream the note was read from
    std::vector<std::string> otherChunks{}; ///< complete chunks of types this version does not know
    bool empty() const
    {
        return rtf.empty() && drawings.empty() && voiceClips.empty() && otherChunks.empty();
    }
    bool operator==(const InkNote &) const = default;
};

} // namespace lumarind
