/*
 * Turns the rich-text model's colours and character formats into Qt's, and fits the images of a
 * laid-out document to a width. shownCharFormat sets only what a run turns on, so anything it
 * leaves unset falls back to the document's defaults. fitObjectsToWidth works on a finished
 * document and rewrites image formats in place through a cursor.
 */
#include "widgets/richtext/richtextlayout.h"

#include "widgets/platform/qtext.h"
#include "widgets/richtext/noteobjectimage.h"

#include <QBrush>
#include <QColor>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>

namespace lumarind {

QColor qColour(RgbColour rgb)
{
    // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue: 0x336699 gives red 0x33, green 0x66
    // and blue 0x99, fully opaque.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QTextCharFormat shownCharFormat(const CharFormat &format)
{
    QTextCharFormat chars;
    if (format.bold)
        chars.setFontWeight(QFont::Bold);
    if (format.italic)
        chars.setFontItalic(true);
    if (format.underline)
        chars.setFontUnderline(true);
    if (format.strikeout)
        chars.setFontStrikeOut(true);
    if (!format.font.empty())
        chars.setFontFamilies({qText(format.font)});
    // The model counts half points, so 24 becomes 12 pt and 21 becomes 10.5 pt; zero leaves the
    // size unset.
    if (format.halfPoints)
        chars.setFontPointSize(format.halfPoints / 2.0);
    if (format.textColour)
        chars.setForeground(qColour(*format.textColour));
    if (format.background)
        chars.setBackground(qColour(*format.background));
    if (format.position == VerticalPosition::Superscript)
        chars.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (format.position == VerticalPosition::Subscript)
        chars.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // All capitals win over small capitals when a run has both.
    if (format.allCaps)
        chars.setFontCapitalization(QFont::AllUppercase);
    else if (format.smallCaps)
        chars.setFontCapitalization(QFont::SmallCaps);
    if (!format.link.empty()) {
        chars.setAnchor(true);
        chars.setAnchorHref(qText(format.link));
    }
    return chars;
}

void fitObjectsToWidth(QTextDocument &document, qreal width)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage image =
                document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            if (image.isNull() || image.width() <= 0)
                continue;
            // From the image's own size each time, so that a wider page gets it back whole.
            const qreal shown = std::min<qreal>(image.width(), width);
            // An image already at the wanted width is left alone, so a second call with the same
            // width changes nothing.
            if (qFuzzyCompare(format.width(), shown))
                continue;
            format.setWidth(shown);
            // Keeps the proportions: an 800 by 600 image fitted to 500 becomes 500 by 375, and
            // with a width of 1000 it returns to 800 by 600.
            format.setHeight(image.height() * shown / image.width());
            QTextCursor cursor(&document);
            // Selects the whole fragment so that setCharFormat replaces its image format with the
            // resized one.
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

} // namespace lumarind
