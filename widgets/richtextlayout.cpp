/*
 * Lays a note's rich text out in a QTextDocument for showing or printing: appendRichText writes
 * each paragraph with the shown character and block formats, leaves hidden runs out, writes list
 * text as literal characters followed by a tab and prints footnotes in brackets where their marks
 * stand. Objects become images at their own pixel size carrying no kind or bytes, and
 * fitObjectsToWidth can narrow them to the page afterwards. Object names come from one atomic
 * counter shared by every call.
 */
#include "widgets/richtextlayout.h"

#include "widgets/noteobjectimage.h"
#include "widgets/qtext.h"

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
#include <atomic>

namespace lumarind {

namespace {

/// Qt text documents measure fixed lengths in pixels of 1/96 inch; RTF in twips.
qreal pixelsOfTwips(int32_t twips)
{
    // Dividing twips by kTwipsPerPixel gives Qt's pixels, kept fractional.
    return twips / qreal(NoteObjectImage::kTwipsPerPixel);
}

/// A picture, drawing or voice clip as the note editor shows it, at its own size.
void insertObject(QTextCursor &cursor, const TextRun &run)
{
    // Atomic, so names stay distinct even when documents are built on more than one thread.
    static std::atomic<quint64> serial = 0;
    const QImage image = NoteObjectImage::shown(run);
    const QString name = QStringLiteral("note-object:%1").arg(++serial);
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    // Only name and size are set, so the image shows at its pixel size until fitObjectsToWidth
    // narrows it.
    cursor.insertImage(format);
}

QTextBlockFormat blockFormatOf(const ParagraphFormat &format)
{
    // The first-line indent is applied to list paragraphs too: their marker is plain text here, so
    // a negative first-line indent lets it hang left of the text.
    QTextBlockFormat block;
    switch (format.alignment) {
    case Alignment::Left:
        block.setAlignment(Qt::AlignLeft);
        break;
    case Alignment::Centre:
        block.setAlignment(Qt::AlignHCenter);
        break;
    case Alignment::Right:
        block.setAlignment(Qt::AlignRight);
        break;
    case Alignment::Justified:
        block.setAlignment(Qt::AlignJustify);
        break;
    }
    if (format.leftIndent)
        block.setLeftMargin(pixelsOfTwips(format.leftIndent));
    if (format.rightIndent)
        block.setRightMargin(pixelsOfTwips(format.rightIndent));
    if (format.firstLineIndent)
        block.setTextIndent(pixelsOfTwips(format.firstLineIndent));
    if (format.pageBreakBefore)
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return block;
}

/// The characters of a run as Qt shows them: a line break of the model is Qt's line separator.
QString shownCharacters(const TextRun &run)
{
    // The run's font goes with its text to RichText::shownText, so what is printed is what that
    // returns for the text in that font.
    QString text = qText(RichText::shownText(run.text, run.format.font));
    text.replace(QLatin1Char('\v'), QChar(QChar::LineSeparator));
    return text;
}

} // namespace

QColor qColour(RgbColour rgb)
{
    // Splits 0xRRGGBB into its bytes: 0x336699 gives red 0x33, green 0x66 and blue 0x99, opaque.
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
    // 24 half points is 12 pt; 0 leaves the size to the document's default font.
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
    if (format.allCaps)
        chars.setFontCapitalization(QFont::AllUppercase);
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
            // An image already at the wanted width is not rewritten.
            if (qFuzzyCompare(format.width(), shown))
                continue;
            format.setWidth(shown);
            // Height follows the width: a 1200 by 900 image fitted to 600 becomes 600 by 450.
            format.setHeight(image.height() * shown / image.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

void appendRichText(QTextCursor &cursor, const RichText &text)
{
    // The first paragraph goes into the empty block an empty document starts with.
    bool reuseBlock = cursor.document()->isEmpty();
    for (const Paragraph &paragraph : text.paragraphs()) {
        const QTextBlockFormat block = blockFormatOf(paragraph.format);
        // Only the first paragraph of an empty document reuses its block; otherwise each paragraph
        // opens a new block, so text appended to a non-empty document starts on a new line.
        if (reuseBlock)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block, QTextCharFormat());
        reuseBlock = false;
        // The list text is printed literally, followed by a tab, in the default format rather than
        // through a Qt list.
        if (!paragraph.listText.empty())
            cursor.insertText(qText(paragraph.listText) + QLatin1Char('\t'), QTextCharFormat());
        for (const TextRun &run : paragraph.runs) {
            // Hidden runs are left out whatever their kind, objects and footnotes included.
            if (run.format.hidden)
                continue;
            switch (run.kind) {
            case TextRun::Kind::Characters:
                cursor.insertText(shownCharacters(run), shownCharFormat(run.format));
                break;
            case TextRun::Kind::Footnote: {
                // Printed where its mark stands, so that no text is lost.
                QTextCharFormat note = shownCharFormat(run.format);
                note.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                // A footnote whose text is "see below" prints as a superscript "[see below]" in
                // its run's format.
                cursor.insertText(QLatin1Char('[') + shownCharacters(run) + QLatin1Char(']'), note);
                break;
            }
            case TextRun::Kind::Picture:
            case TextRun::Kind::InkObject:
                insertObject(cursor, run);
                break;
            }
        }
    }
}

} // namespace lumarind
