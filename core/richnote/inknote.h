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
    bool operator==(const InkDrawing &) const = default;
};

/// A voice recording, shown at a position in the note's text.
struct VoiceClip {
    uint32_t anchor = 0; ///< offset in the note's plain text (UTF-16 units)
    uint32_t durationMs = 0;
    std::string mimeType; ///< of the encoded audio, e.g. "audio/ogg"
    std::string audio;    ///< the encoded audio bytes
    bool operator==(const VoiceClip &) const = default;
};

/// The content of a rich note: its text with formatting as RTF, and its drawings and voice
/// recordings. An empty note has no RTF and no objects.
struct InkNote {
    std::string rtf;
    std::vector<InkDrawing> drawings;
    std::vector<VoiceClip> voiceClips;
    bool empty() const { return rtf.empty() && drawings.empty() && voiceClips.empty(); }
    bool operator==(const InkNote &) const = default;
};

} // namespace lumarind
