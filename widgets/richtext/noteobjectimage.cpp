/*
 * Turns objects embedded in rich notes into images for the editor, and an image back into an RTF
 * picture group. shown chooses between an RTF picture and an ink object chunk by the run's kind,
 * and falls back to a dotted placeholder box. Pictures are decoded as PNG or JPEG and sized to
 * their goal size, given in twips. Ink drawings are drawn stroke by stroke into a transparent
 * image; an object holding only voice clips shows a speaker. Both pictures and drawings are capped
 * at kMaxObjectSide pixels on their longest side.
 */
#include "widgets/richtext/noteobjectimage.h"

#include "core/richnote/inknotestream.h"
#include "core/richnote/rtfreader.h"
#include "widgets/richtext/richtextlayout.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>

namespace lumarind {

namespace {

constexpr int kTwips = NoteObjectImage::kTwipsPerPixel;
/// Drawings larger than this (in pixels) are shown scaled down.
constexpr int kMaxObjectSide = 1600;

/// A small grey box standing for an object the editor cannot show.
QImage placeholderImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    painter.drawRect(0, 0, 15, 15);
    return image;
}

QImage speakerImage()
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.2));
    painter.setBrush(QColor(70, 70, 70));
    const QPointF body[] = {{2, 7}, {6, 7}, {11, 3}, {11, 17}, {6, 13}, {2, 13}};
    painter.drawPolygon(body, 6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(8, 6, 6, 8), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(7, 3, 10, 14), -55 * 16, 110 * 16);
    return image;
}

QImage drawingImage(const InkDrawing &drawing)
{
    // Starting from the extreme ints, any point narrows the box; pen starts at 1 so the margin is
    // never zero.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, pen = 1;
    for (const InkStroke &stroke : drawing.strokes) {
        pen = std::max<int>(pen, stroke.penWidth);
        for (const InkPoint &p : stroke.points) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
    }
    // Still inverted only when no stroke had a point, so there is nothing to draw.
    if (left > right)
        return placeholderImage();
    // Room for the pen on each side. Points spanning x 10 to 110 with pen 3 give a width of 100 +
    // 6 + 1 = 107 and a scale of 1, since 107 is under 1600.
    const double width = double(right) - left + 2.0 * pen + 1;
    const double height = double(bottom) - top + 2.0 * pen + 1;
    const double scale = std::min(1.0, kMaxObjectSide / std::max(width, height));
    // std::max keeps a very tall, thin drawing from scaling down to a zero-width image, which
    // would be null.
    QImage image(std::max(1, int(width * scale)), std::max(1, int(height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // Moves the box's top-left point to (pen, pen); with left 10 and pen 3 the shift is -7, so no
    // stroke is clipped at the edge.
    painter.translate(pen - double(left), pen - double(top));
    for (const InkStroke &stroke : drawing.strokes) {
        painter.setPen(
            QPen(qColour(stroke.colour), stroke.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A one-point stroke would give a path with no length and so draw nothing; it is drawn as
        // a dot with the stroke's pen instead.
        if (stroke.points.size() == 1) {
            painter.drawPoint(QPointF(stroke.points[0].x, stroke.points[0].y));
            continue;
        }
        QPainterPath path;
        for (size_t i = 0; i < stroke.points.size(); ++i) {
            const QPointF point(stroke.points[i].x, stroke.points[i].y);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.drawPath(path);
    }
    return image;
}

} // namespace

QImage NoteObjectImage::shown(const TextRun &run)
{
    // Any run that is not a Picture is read as an ink object chunk.
    QImage image = run.kind == TextRun::Kind::Picture ? picture(run.object) : inkObject(run.object);
    return image.isNull() ? placeholderImage() : image;
}

QImage NoteObjectImage::picture(std::string_view group)
{
    const RtfPicture picture = RtfReader::readPicture(group);
    // Only PNG and JPEG data reach QImage; any other format is reported as a null image and later
    // shown as the placeholder.
    if (picture.format == RtfPicture::Format::Unknown)
        return QImage();
    QImage image =
        QImage::fromData(QByteArray::fromRawData(picture.data.data(), qsizetype(picture.data.size())),
                         picture.format == RtfPicture::Format::Png ? "PNG" : "JPG");
    if (image.isNull())
        return image;
    // The size the note asks for; a larger one is scaled down whole, keeping its proportions.
    QSizeF goal = picture.goalWidth > 0 && picture.goalHeight > 0
                      ? QSizeF(double(picture.goalWidth) / kTwips, double(picture.goalHeight) / kTwips)
                      : QSizeF(image.size());
    const double longest = std::max(goal.width(), goal.height());
    if (longest > kMaxObjectSide)
        goal *= kMaxObjectSide / longest;
    // Rounding can turn a tiny side into zero, so each side is kept at least 1 pixel.
    const QSize shown(std::max(1, int(std::lround(goal.width()))),
                      std::max(1, int(std::lround(goal.height()))));
    if (shown != image.size())
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::string NoteObjectImage::pictureGroup(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The goal size is the pixel size in twips, so reading the group back through picture shows
    // the image at its own size.
    std::string group = "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" +
                        std::to_string(image.height()) + "\\picwgoal" +
                        std::to_string(image.width() * kTwips) + "\\pichgoal" +
                        std::to_string(image.height() * kTwips) + "\n";
    static const char digits[] = "0123456789abcdef";
    // Two hex digits per byte, a line break every 64 bytes, and room for the last line break and
    // the closing brace.
    group.reserve(group.size() + size_t(png.size()) * 2 + size_t(png.size()) / 64 + 2);
    for (qsizetype i = 0; i < png.size(); ++i) {
        const auto b = static_cast<unsigned char>(png[i]);
        group += digits[b >> 4];
        group += digits[b & 0xF];
        // Breaks the hex text after every 64 bytes, that is 128 characters.
        if (i % 64 == 63)
            group += '\n';
    }
    group += '}';
    return group;
}

QImage NoteObjectImage::inkObject(std::string_view chunk)
{
    InkNote note;
    // A chunk that cannot be read gives a null image, which shown turns into the placeholder.
    if (!InkNoteStream::readObjectChunk(chunk, 0, note))
        return QImage();
    // Only the first drawing is shown, and a drawing takes precedence over any voice clips.
    if (!note.drawings.empty())
        return drawingImage(note.drawings.front());
    if (!note.voiceClips.empty())
        return speakerImage();
    return placeholderImage();
}

} // namespace lumarind
