/*
 * Converts between the core's RichText and a QTextDocument for the note editor, in both
 * directions. Loading and inserting go through insertParagraphs, which builds block formats,
 * character formats, lists and object images. Reading goes through readRange, which rebuilds each
 * paragraph's format with readBlockFormat and its runs with readBlock. What Qt cannot show rides
 * in the Property values on character and block formats, and objects keep their bytes in their
 * image format. A note loaded in parts must start at paragraph 0 and continue with consecutive
 * ranges, because each continuation appends at the end and picks up the list of the last block.
 */
#include "widgets/richtextdocument.h"

#include "core/richnote/inknotestream.h"
#include "widgets/noteobjectimage.h"
#include "widgets/qtext.h"
#include "widgets/richtextlayout.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cmath>

namespace lumarind {

namespace {

// What the editor cannot show travels in properties of the text.
enum Property {
    // Numbered from above QTextFormat::UserProperty so that none collides with a property Qt uses;
    // the first six travel on character formats, the rest on block formats.
    ObjectKind = QTextFormat::UserProperty + 1, ///< int TextRun::Kind of an image
    ObjectBytes,                                ///< QByteArray: the object as the note holds it
    FontFamilyKind,                             ///< int FontFamily
    FontPitchKind,                              ///< int FontPitch
    HiddenText,                                 ///< bool
    FootnoteText,                               ///< QString: a footnote whose mark this is
    ListText,                                   ///< QString: the bullet the note gave the paragraph
    InTable,                                    ///< bool
    EndsCell,                                   ///< bool
    EndsRow,                                    ///< bool
    CellEdges,                                  ///< QVariantList of twips
};

constexpr int kTwips = RichTextDocument::kTwipsPerPixel;
constexpr int kListIndent = RichTextDocument::kListIndentTwips;

RgbColour rgbOf(const QColor &c)
{
    // Packs red, green and blue back into 0xRRGGBB, the inverse of qColour; alpha is dropped.
    return RgbColour(c.red()) << 16 | RgbColour(c.green()) << 8 | RgbColour(c.blue());
}

QTextCharFormat charFormatOf(const CharFormat &f)
{
    // What Qt shows, and what it cannot show in properties that travel back.
    QTextCharFormat q = shownCharFormat(f);
    // Family and pitch are kept only alongside a named font, and only when they differ from
    // Unknown and Default.
    if (!f.font.empty()) {
        if (f.fontFamily != FontFamily::Unknown)
            q.setProperty(FontFamilyKind, int(f.fontFamily));
        if (f.fontPitch != FontPitch::Default)
            q.setProperty(FontPitchKind, int(f.fontPitch));
    }
    if (f.hidden)
        q.setProperty(HiddenText, true);
    return q;
}

CharFormat charFormatOf(const QTextCharFormat &q)
{
    CharFormat f;
    // Any weight from DemiBold up counts as bold, so pasted semi-bold text reads back as bold,
    // while loading always writes QFont::Bold.
    f.bold = q.fontWeight() >= QFont::DemiBold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    f.strikeout = q.fontStrikeOut();
    if (q.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = q.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.front().isEmpty()) {
            f.font = toText(families.front());
            // intProperty gives 0 for an absent property, so a font loaded without family or pitch
            // reads back as the enum value 0.
            f.fontFamily = FontFamily(q.intProperty(FontFamilyKind));
            f.fontPitch = FontPitch(q.intProperty(FontPitchKind));
        }
    }
    if (q.hasProperty(QTextFormat::FontPointSize))
        f.halfPoints = uint16_t(std::clamp(std::lround(q.fontPointSize() * 2), 1L, long(UINT16_MAX)));
    // A brush set to Qt::NoBrush counts as no colour rather than as the brush's black.
    if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush)
        f.textColour = rgbOf(q.foreground().color());
    if (q.hasProperty(QTextFormat::BackgroundBrush) && q.background().style() != Qt::NoBrush)
        f.background = rgbOf(q.background().color());
    if (q.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        f.position = VerticalPosition::Superscript;
    else if (q.verticalAlignment() == QTextCharFormat::AlignSubScript)
        f.position = VerticalPosition::Subscript;
    f.allCaps = q.fontCapitalization() == QFont::AllUppercase;
    f.hidden = q.boolProperty(HiddenText);
    if (q.isAnchor() && !q.anchorHref().isEmpty())
        f.link = toText(q.anchorHref());
    return f;
}

QTextListFormat::Style listStyleOf(const Text &listText)
{
    // A list text starting with a digit, such as "3.", makes a numbered list; anything else, the
    // empty text included, makes a bulleted one.
    if (!listText.empty() && listText[0] >= u'0' && listText[0] <= u'9')
        return QTextListFormat::ListDecimal;
    return QTextListFormat::ListDisc;
}

QTextBlockFormat blockFormatOf(const Paragraph &p)
{
    QTextBlockFormat q;
    switch (p.format.alignment) {
    // Left sets no alignment and leaves Qt's default in place.
    case Alignment::Left:
        break;
    case Alignment::Centre:
        q.setAlignment(Qt::AlignHCenter);
        break;
    case Alignment::Right:
        q.setAlignment(Qt::AlignRight);
        break;
    case Alignment::Justified:
        q.setAlignment(Qt::AlignJustify);
        break;
    }
    // A list paragraph's marker hangs in the list's own indent.
    const int32_t left =
        p.listText.empty() ? p.format.leftIndent : std::max(0, p.format.leftIndent - kListIndent);
    // A list paragraph with a left indent of 720 twips gets a margin of 360, and its list's one
    // level of kListIndent, the indent width load sets, brings it back to 720; readBlockFormat
    // adds that kListIndent again. The max keeps a shallow list paragraph from a negative margin.
    if (left)
        q.setLeftMargin(double(left) / kTwips);
    if (p.format.rightIndent)
        q.setRightMargin(double(p.format.rightIndent) / kTwips);
    // List paragraphs drop their first-line indent, since readBlockFormat gives every list
    // paragraph -kListIndent.
    if (p.listText.empty() && p.format.firstLineIndent)
        q.setTextIndent(double(p.format.firstLineIndent) / kTwips);
    if (p.format.pageBreakBefore)
        q.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (!p.listText.empty())
        q.setProperty(ListText, qText(p.listText));
    // Table flags and cell edges are only carried: Qt builds no table from them here.
    if (p.format.inTable)
        q.setProperty(InTable, true);
    if (p.endsCell)
        q.setProperty(EndsCell, true);
    if (p.endsRow)
        q.setProperty(EndsRow, true);
    if (!p.cellEdges.empty()) {
        QVariantList edges;
        for (int32_t e : p.cellEdges)
            edges.append(e);
        q.setProperty(CellEdges, edges);
    }
    return q;
}

int32_t twipsOf(double pixels)
{
    return int32_t(std::lround(pixels * kTwips));
}

void readBlockFormat(const QTextBlock &block, Paragraph &p)
{
    const QTextBlockFormat q = block.blockFormat();
    // Only the horizontal bits are compared, so a vertical flag set with them does not hide the
    // horizontal alignment; anything unmatched reads as Left.
    switch (q.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignHCenter:
        p.format.alignment = Alignment::Centre;
        break;
    case Qt::AlignRight:
        p.format.alignment = Alignment::Right;
        break;
    case Qt::AlignJustify:
        p.format.alignment = Alignment::Justified;
        break;
    default:
        p.format.alignment = Alignment::Left;
        break;
    }
    p.format.leftIndent = twipsOf(q.leftMargin());
    p.format.rightIndent = twipsOf(q.rightMargin());
    p.format.firstLineIndent = twipsOf(q.textIndent());
    if (const QTextList *list = block.textList()) {
        // One kListIndent per list level, at least one: a level-2 list block with a 360-twip
        // margin reads back as 360 + 720 = 1080 twips, with the first line at -360.
        p.format.leftIndent += kListIndent * std::max(1, list->format().indent());
        p.format.firstLineIndent = -kListIndent;
        const QTextListFormat::Style style = list->format().style();
        const QString kept = q.stringProperty(ListText);
        // Bullet styles give back the bullet the note had unless that kept text starts with a
        // digit, in which case U+2022 stands in; numbered styles take the label Qt shows for the
        // block.
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
            style == QTextListFormat::ListSquare)
            p.listText = !kept.isEmpty() && listStyleOf(toText(kept)) == QTextListFormat::ListDisc
                             ? toText(kept)
                             : Text(u"\u2022");
        else
            p.listText = toText(list->itemText(block));
    }
    // The page-break policy is a set of flags, so only the AlwaysBefore bit is tested.
    p.format.pageBreakBefore = q.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    p.format.inTable = q.boolProperty(InTable);
    p.endsCell = q.boolProperty(EndsCell);
    p.endsRow = q.boolProperty(EndsRow);
    for (const QVariant &edge : q.property(CellEdges).toList())
        p.cellEdges.push_back(edge.toInt());
}

/// Every object gets a name of its own, so that equal objects stay apart (one UI thread).
QString nextObjectName()
{
    // The counter is never reset, so a name is not reused by a later load in the same process.
    static quint64 serial = 0;
    return QStringLiteral("lumarind-object:%1").arg(++serial);
}

void insertObject(QTextCursor &cursor, const TextRun &run)
{
    const QImage image = NoteObjectImage::shown(run);
    QTextDocument *document = cursor.document();
    const QString name = nextObjectName();
    // Registered before insertImage so that the layout finds the image under the format's name.
    document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    // Kind and bytes are what objectRunOf returns on reading back, so the object comes back byte
    // for byte rather than re-encoded from the shown image.
    format.setProperty(ObjectKind, int(run.kind));
    format.setProperty(ObjectBytes, QByteArray(run.object.data(), qsizetype(run.object.size())));
    cursor.insertImage(format);
}

/// Inserts paragraphs [from, to) of text at the cursor; from > 0 continues a document that
/// holds the paragraphs before.
void insertParagraphs(const RichText &text, QTextCursor &cursor, bool replacing, size_t from, size_t to)
{
    // A continued load starts at the end of the previous part, so a list there is picked up and a
    // following list paragraph of the same style joins it.
    QTextList *list = from > 0 ? cursor.block().textList() : nullptr;
    QTextListFormat::Style listStyle = list ? list->format().style() : QTextListFormat::ListStyleUndefined;
    const auto &paragraphs = text.paragraphs();
    for (size_t i = from; i < to && i < paragraphs.size(); ++i) {
        const Paragraph &p = paragraphs[i];
        const QTextBlockFormat blockFormat = blockFormatOf(p);
        // i counts in the whole text, so every paragraph but the note's first opens a new block;
        // the first fills the cursor's block, whose format is replaced when loading and kept when
        // pasting, so a pasted first paragraph merges into the one it lands in.
        if (i > 0)
            cursor.insertBlock(blockFormat, QTextCharFormat());
        else if (replacing)
            cursor.setBlockFormat(blockFormat);
        // Only blocks made or formatted here join lists, so pasting never turns the paragraph at
        // the cursor into a list item. Texts "1.", "2." and then "•" give one numbered list of two
        // items, then a new bulleted list.
        if (!p.listText.empty() && (i > 0 || replacing)) {
            const QTextListFormat::Style style = listStyleOf(p.listText);
            if (list && style == listStyle) {
                list->add(cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(style);
                format.setIndent(1);
                list = cursor.createList(format);
                listStyle = style;
            }
        } else {
            // A paragraph without list text ends the run, so the next list paragraph starts a new
            // list.
            list = nullptr;
        }
        for (const TextRun &run : p.runs) {
            switch (run.kind) {
            case TextRun::Kind::Characters: {
                QString chars = qText(run.text);
                // A '\v' of the model is a line break inside the paragraph; readBlock turns the
                // separator back.
                chars.replace(QLatin1Char('\v'), QChar::LineSeparator);
                cursor.insertText(chars, charFormatOf(run.format));
                break;
            }
            case TextRun::Kind::Picture:
            case TextRun::Kind::InkObject:
                insertObject(cursor, run);
                break;
            case TextRun::Kind::Footnote: {
                QTextCharFormat mark = charFormatOf(run.format);
                mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                // The mark is a superscript asterisk whose format holds the whole footnote text,
                // which readBlock turns back into a footnote run.
                mark.setProperty(FootnoteText, qText(run.text));
                cursor.insertText(QStringLiteral("*"), mark);
                break;
            }
            }
        }
    }
}

void appendRun(Paragraph &p, TextRun run)
{
    // Adjacent character runs of equal format merge, so Qt splitting text into fragments does not
    // split the model's runs; objects and footnotes always stay runs of their own.
    if (run.kind == TextRun::Kind::Characters && !p.runs.empty() &&
        p.runs.back().kind == TextRun::Kind::Characters && p.runs.back().format == run.format)
        p.runs.back().text += run.text;
    else
        p.runs.push_back(std::move(run));
}

/// The object of an image of the document: as the note held it, or a picture made from the
/// document's image (pasted from elsewhere).
std::optional<TextRun> objectRunOf(const QTextImageFormat &format, const QTextDocument &document)
{
    if (format.hasProperty(ObjectBytes)) {
        const QByteArray bytes = format.property(ObjectBytes).toByteArray();
        return TextRun{TextRun::Kind(format.intProperty(ObjectKind)),
                       CharFormat{},
                       {},
                       std::string(bytes.constData(), size_t(bytes.size()))};
    }
    // An image pasted from elsewhere may be held as a QImage or a QPixmap, so both are tried; one
    // found as neither is dropped.
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image = resource.value<QImage>();
    if (image.isNull())
        image = resource.value<QPixmap>().toImage();
    if (image.isNull())
        return std::nullopt;
    return TextRun{TextRun::Kind::Picture, CharFormat{}, {}, NoteObjectImage::pictureGroup(image)};
}

/// Reads the fragments of block between the document positions from and to.
void readBlock(const QTextBlock &block, int from, int to, Paragraph &p)
{
    const QTextDocument &document = *block.document();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Clips the fragment to [from, to): a fragment at 10 of length 8 read from 12 to 15 gives
        // start 12, end 15 and its characters 2 to 4.
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start >= end)
            continue;
        const QString chars = fragment.text().mid(start - fragment.position(), end - start);
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            // Each character of an image fragment is one object and gets a run of its own.
            if (std::optional<TextRun> run = objectRunOf(format.toImageFormat(), document))
                for (qsizetype i = 0; i < chars.size(); ++i)
                    appendRun(p, *run);
            continue;
        }
        if (format.hasProperty(FootnoteText)) {
            TextRun note{
                TextRun::Kind::Footnote, CharFormat{}, toText(format.stringProperty(FootnoteText)), {}};
            for (qsizetype i = 0; i < chars.size(); ++i)
                appendRun(p, note);
            continue;
        }
        QString text = chars;
        text.replace(QChar::LineSeparator, QLatin1Char('\v'));
        // Object replacement characters outside an image format carry no object and are dropped;
        // if nothing is left, no run is added.
        text.remove(QChar::ObjectReplacementCharacter);
        if (!text.isEmpty())
            appendRun(p, TextRun{TextRun::Kind::Characters, charFormatOf(format), toText(text), {}});
    }
}

RichText readRange(const QTextDocument &document, int from, int to)
{
    RichText text;
    // Starts at the block holding from and stops after the last block starting at or before to;
    // each block's whole paragraph format is read even when only part of its text is.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        Paragraph p;
        readBlockFormat(block, p);
        readBlock(block, from, to, p);
        text.paragraphs().push_back(std::move(p));
    }
    // An empty document is no paragraph at all.
    if (text.paragraphs().size() == 1 && text.paragraphs()[0].runs.empty() &&
        text.paragraphs()[0].listText.empty())
        text.paragraphs().clear();
    return text;
}

} // namespace

void RichTextDocument::load(const RichText &text, QTextDocument &document)
{
    document.clear();
    // The indent width makes each list level kListIndent twips wide, which blockFormatOf counts on
    // when it takes that amount off a list paragraph's margin.
    document.setIndentWidth(double(kListIndent) / kTwips);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    insertParagraphs(text, cursor, true, 0, text.paragraphs().size());
    cursor.endEditBlock();
}

void RichTextDocument::loadPart(const RichText &text, size_t from, size_t to, QTextDocument &document)
{
    // Only the first part clears the document and sets the indent width; later parts append after
    // the content already there.
    if (from == 0) {
        document.clear();
        document.setIndentWidth(double(kListIndent) / kTwips);
    }
    QTextCursor cursor(&document);
    // Continuations go at the end, where insertParagraphs finds the last loaded block and its
    // list.
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    insertParagraphs(text, cursor, from == 0, from, to);
    cursor.endEditBlock();
}

void RichTextDocument::insert(const RichText &text, QTextCursor &cursor)
{
    cursor.beginEditBlock();
    // Removed inside the same edit block, so one undo restores the selection and takes the pasted
    // text away together.
    cursor.removeSelectedText();
    insertParagraphs(text, cursor, false, 0, text.paragraphs().size());
    cursor.endEditBlock();
}

RichText RichTextDocument::read(const QTextDocument &document)
{
    // INT_MAX as the end takes every block to the last.
    return readRange(document, 0, INT_MAX);
}

RichText RichTextDocument::readSelection(const QTextCursor &cursor)
{
    if (!cursor.hasSelection() || !cursor.document())
        return RichText{};
    return readRange(*cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
}

void RichTextDocument::insertPicture(const QImage &image, QTextCursor &cursor)
{
    if (image.isNull())
        return;
    // Encoded with pictureGroup and then inserted like a loaded picture, so reading returns those
    // encoded bytes.
    const TextRun run{TextRun::Kind::Picture, CharFormat{}, {}, NoteObjectImage::pictureGroup(image)};
    insertObject(cursor, run);
}

} // namespace lumarind
