#pragma once

#include "core/richnote/richtext.h"

#include <QImage>
#include <string>
#include <string_view>

namespace lumarind {

/// The pictures, drawings and voice clips of a rich note as images: what the note editor
/// shows in the text and what a printed note shows on paper.
class NoteObjectImage {
public:
    /// What a picture or ink object run shows: its image, or a small dotted box when it
    /// holds something this program cannot show.
    static QImage shown(const TextRun &run);
    /// The picture of an RTF picture group ("{\pict ...}"), null when it holds a format
    /// this program cannot show.
    static QImage picture(std::string_view pictGroup);
    /// An RTF picture group holding image as PNG, sized at 96 dots per inch.
    static std::string pictureGroup(const QImage &image);
    /// What a drawing or voice clip chunk of the ink note stream shows in the text: the
    /// drawing's strokes, or a speaker. Null for a chunk that cannot be read.
    static QImage inkObject(std::string_view chunk);

    /// Twips per pixel at 96 dots per inch.
    static constexpr int kTwipsPerPixel = 15;
};

} // namespace lumarind
