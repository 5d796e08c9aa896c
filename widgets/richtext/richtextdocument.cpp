#include "widgets/richtext/richtextdocument.h"

#include "core/richnote/inknotestream.h"
#include "widgets/platform/qtext.h"
#include "widgets/richtext/noteobjectimage.h"
#include "widgets/richtext/richtextlayout.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <set>

Q_DECLARE_METATYPE(lumarind::DocumentFormat)

namespace lumarind {

namespace {

// What the editor cannot show travels in properties of the text.
enum Property {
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
    CellGap,                                    ///< int twips: the row's \trgaph
    BookmarksBefore,  ///< QStringList: bookmarks that start ("+name") or end ("-name") before the text
    BookmarksAtEnd,   ///< QStringList on a block: the same at the paragraph's end
    FieldInstruction, ///< QByteArray: the instruction of the field whose result the text is
    ParagraphKept,    ///< QVariantList: paragraph formatting the editor does not show
    Filler,           ///< bool on a block: the empty block Qt keeps beside a table
    ListId,           ///< int on a list format: the list of the note the paragraphs belong to
};

/// The dynamic property of a QTextDocument that holds the note's DocumentFormat.
constexpr const char *kDocumentFormat = "lumarindDocumentFormat";

constexpr int kTwips = RichTextDocument::kTwipsPerPixel;
constexpr int kListIndent = RichTextDocument::kListIndentTwips;

RgbColour rgbOf(const QColor &c)
{
    return RgbColour(c.red()) << 16 | RgbColour(c.green()) << 8 | RgbColour(c.blue());
}

QTextCharFormat charFormatOf(const CharFormat &f)
{
    // What Qt shows, and what it cannot show in properties that travel back.
    QTextCharFormat q = shownCharFormat(f);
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
    f.bold = q.fontWeight() >= QFont::DemiBold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    f.strikeout = q.fontStrikeOut();
    if (q.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = q.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.front().isEmpty()) {
            f.font = toText(families.front());
            f.fontFamily = FontFamily(q.intProperty(FontFamilyKind));
            f.fontPitch = FontPitch(q.intProperty(FontPitchKind));
        }
    }
    if (q.hasProperty(QTextFormat::FontPointSize))
        f.halfPoints = uint16_t(std::clamp(std::lround(q.fontPointSize() * 2), 1L, long(UINT16_MAX)));
    if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush)
        f.textColour = rgbOf(q.foreground().color());
    if (q.hasProperty(QTextFormat::BackgroundBrush) && q.background().style() != Qt::NoBrush)
        f.background = rgbOf(q.background().color());
    if (q.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        f.position = VerticalPosition::Superscript;
    else if (q.verticalAlignment() == QTextCharFormat::AlignSubScript)
        f.position = VerticalPosition::Subscript;
    f.allCaps = q.fontCapitalization() == QFont::AllUppercase;
    f.smallCaps = q.fontCapitalization() == QFont::SmallCaps;
    f.hidden = q.boolProperty(HiddenText);
    if (q.isAnchor() && !q.anchorHref().isEmpty())
        f.link = toText(q.anchorHref());
    return f;
}

QTextListFormat::Style listStyleOf(const Text &listText)
{
    if (!listText.empty() && listText[0] >= u'0' && listText[0] <= u'9')
        return QTextListFormat::ListDecimal;
    return QTextListFormat::ListDisc;
}

qreal pixelsOf(int32_t twips)
{
    return double(twips) / kTwips;
}

int32_t twipsOf(double pixels)
{
    return int32_t(std::lround(pixels * kTwips));
}

/// The paragraph formatting the editor shows only in part or not at all: kept as it came.
QVariantList keptOf(const ParagraphFormat &f)
{
    return {f.spaceBefore, f.spaceAfter, f.lineSpacing, f.lineSpacingMultiple, f.keepWithNext, f.keepTogether,
            f.style,       f.listId,     f.listLevel};
}

void readKept(const QVariantList &kept, ParagraphFormat &f)
{
    if (kept.size() != 9)
        return;
    f.spaceBefore = kept[0].toInt();
    f.spaceAfter = kept[1].toInt();
    f.lineSpacing = kept[2].toInt();
    f.lineSpacingMultiple = kept[3].toBool();
    f.keepWithNext = kept[4].toBool();
    f.keepTogether = kept[5].toBool();
    f.style = kept[6].toInt();
    f.listId = kept[7].toInt();
    f.listLevel = kept[8].toInt();
}

QTextBlockFormat blockFormatOf(const Paragraph &p)
{
    QTextBlockFormat q;
    switch (p.format.alignment) {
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
    const int32_t left = p.listText.empty()
                             ? p.format.leftIndent
                             : std::max(0, p.format.leftIndent - kListIndent * (p.format.listLevel + 1));
    if (left)
        q.setLeftMargin(pixelsOf(left));
    if (p.format.rightIndent)
        q.setRightMargin(pixelsOf(p.format.rightIndent));
    if (p.listText.empty() && p.format.firstLineIndent)
        q.setTextIndent(pixelsOf(p.format.firstLineIndent));
    if (p.format.pageBreakBefore)
        q.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.format.spaceBefore)
        q.setTopMargin(pixelsOf(p.format.spaceBefore));
    if (p.format.spaceAfter)
        q.setBottomMargin(pixelsOf(p.format.spaceAfter));
    if (p.format.lineSpacing > 0 && p.format.lineSpacingMultiple)
        q.setLineHeight(p.format.lineSpacing * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (p.format.lineSpacing > 0)
        q.setLineHeight(pixelsOf(p.format.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (p.format.lineSpacing < 0)
        q.setLineHeight(pixelsOf(-p.format.lineSpacing), QTextBlockFormat::FixedHeight);
    const ParagraphFormat plain;
    if (keptOf(p.format) != keptOf(plain))
        q.setProperty(ParagraphKept, keptOf(p.format));
    if (!p.listText.empty())
        q.setProperty(ListText, qText(p.listText));
    if (!p.cellEdges.empty()) {
        QVariantList edges;
        for (int32_t e : p.cellEdges)
            edges.append(e);
        q.setProperty(CellEdges, edges);
    }
    if (p.cellGap)
        q.setProperty(CellGap, p.cellGap);
    return q;
}

void readBlockFormat(const QTextBlock &block, Paragraph &p)
{
    const QTextBlockFormat q = block.blockFormat();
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
    readKept(q.property(ParagraphKept).toList(), p.format);
    p.format.leftIndent = twipsOf(q.leftMargin());
    p.format.rightIndent = twipsOf(q.rightMargin());
    p.format.firstLineIndent = twipsOf(q.textIndent());
    if (const QTextList *list = block.textList()) {
        const int level = std::max(1, list->format().indent());
        p.format.leftIndent += kListIndent * level;
        p.format.firstLineIndent = -kListIndent;
        p.format.listId = list->format().intProperty(ListId);
        p.format.listLevel = p.format.listId ? level - 1 : 0;
        const QTextListFormat::Style style = list->format().style();
        const QString kept = q.stringProperty(ListText);
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
            style == QTextListFormat::ListSquare)
            p.listText = !kept.isEmpty() && listStyleOf(toText(kept)) == QTextListFormat::ListDisc
                             ? toText(kept)
                             : Text(u"\u2022");
        else
            p.listText = toText(list->itemText(block));
    } else {
        p.format.listId = 0;
        p.format.listLevel = 0;
    }
    p.format.pageBreakBefore = q.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    // Table cells: where the block stands in its table.
    QTextCursor at(block);
    if (QTextTable *table = at.currentTable()) {
        const QTextTableCell cell = table->cellAt(at);
        p.format.inTable = true;
        p.endsCell = cell.isValid() && cell.lastCursorPosition().block() == block;
        p.endsRow = p.endsCell && cell.column() + cell.columnSpan() >= table->columns();
        if (p.endsRow) {
            for (const QVariant &edge : q.property(CellEdges).toList())
                p.cellEdges.push_back(edge.toInt());
            p.cellGap = q.intProperty(CellGap);
        }
    }
}

/// Every object gets a name of its own, so that equal objects stay apart.
QString nextObjectName()
{
    static std::atomic<quint64> serial = 0;
    return QStringLiteral("lumarind-object:%1").arg(++serial);
}

/// Inserts a picture, drawing or voice clip as an image carrying its bytes. The image takes
/// the format of the text beside it, so that text typed next to it looks like its neighbours.
void insertObject(QTextCursor &cursor, const TextRun &run, const QTextCharFormat &neighbour)
{
    const QImage image = NoteObjectImage::shown(run);
    QTextDocument *document = cursor.document();
    const QString name = nextObjectName();
    document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.merge(neighbour);
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setProperty(ObjectKind, int(run.kind));
    format.setProperty(ObjectBytes, QByteArray(run.object.data(), qsizetype(run.object.size())));
    cursor.insertImage(format);
}

/// What is inserted, and for which medium.
struct Insertion {
    RichTextDocument::Medium medium = RichTextDocument::Medium::Screen;
    bool reuseBlock = false; ///< the cursor's block is empty and takes the first paragraph
};

/// The characters of a run as Qt shows them: a line break of the model is Qt's line separator;
/// on paper the signs of symbol fonts are printed as the characters they show.
QString shownCharacters(const TextRun &run, RichTextDocument::Medium medium)
{
    QString text =
        qText(medium == RichTextDocument::Medium::Paper ? RichText::shownText(run.text, run.format.font)
                                                        : run.text);
    text.replace(QLatin1Char('\v'), QChar::LineSeparator);
    return text;
}

/// The format of the text beside run index i of a paragraph: the text before it, else after.
QTextCharFormat neighbourFormat(const Paragraph &p, size_t i)
{
    for (size_t k = i; k-- > 0;)
        if (p.runs[k].kind == TextRun::Kind::Characters)
            return charFormatOf(p.runs[k].format);
    for (size_t k = i + 1; k < p.runs.size(); ++k)
        if (p.runs[k].kind == TextRun::Kind::Characters)
            return charFormatOf(p.runs[k].format);
    return QTextCharFormat();
}

/// Inserts the runs of a paragraph at the cursor.
void insertRuns(const Paragraph &p, QTextCursor &cursor, RichTextDocument::Medium medium)
{
    const bool paper = medium == RichTextDocument::Medium::Paper;
    QStringList bookmarks; // waiting for the next piece of text
    auto withBookmarks = [&](QTextCharFormat format) {
        if (!bookmarks.isEmpty()) {
            format.setProperty(BookmarksBefore, bookmarks);
            QStringList starts;
            for (const QString &mark : bookmarks)
                if (mark.startsWith(QLatin1Char('+')))
                    starts.append(mark.mid(1));
            if (!starts.isEmpty())
                format.setAnchorNames(starts); // so that a link to the bookmark finds it
            bookmarks.clear();
        }
        return format;
    };
    for (size_t i = 0; i < p.runs.size(); ++i) {
        const TextRun &run = p.runs[i];
        if (paper && run.format.hidden)
            continue;
        switch (run.kind) {
        case TextRun::Kind::Characters:
            cursor.insertText(shownCharacters(run, medium), withBookmarks(charFormatOf(run.format)));
            break;
        case TextRun::Kind::Field: {
            QTextCharFormat format = withBookmarks(charFormatOf(run.format));
            format.setProperty(FieldInstruction, QByteArray(run.object.data(), qsizetype(run.object.size())));
            cursor.insertText(shownCharacters(run, medium), format);
            break;
        }
        case TextRun::Kind::Picture:
        case TextRun::Kind::InkObject:
            insertObject(cursor, run, withBookmarks(neighbourFormat(p, i)));
            break;
        case TextRun::Kind::Footnote: {
            QTextCharFormat mark = withBookmarks(charFormatOf(run.format));
            mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            if (paper) {
                // Printed where its mark stands, so that no text is lost.
                cursor.insertText(QLatin1Char('[') + shownCharacters(run, medium) + QLatin1Char(']'), mark);
                break;
            }
            mark.setProperty(FootnoteText, qText(run.text));
            QString tip = qText(run.text);
            tip.replace(QLatin1Char('\v'), QLatin1Char('\n'));
            mark.setToolTip(tip);
            cursor.insertText(QStringLiteral("*"), mark);
            break;
        }
        case TextRun::Kind::BookmarkStart:
        case TextRun::Kind::BookmarkEnd:
            bookmarks.append(
                (run.kind == TextRun::Kind::BookmarkStart ? QLatin1Char('+') : QLatin1Char('-')) +
                qText(run.text));
            break;
        }
    }
    if (!bookmarks.isEmpty()) {
        QTextBlockFormat block = cursor.blockFormat();
        block.setProperty(BookmarksAtEnd, bookmarks);
        cursor.setBlockFormat(block);
    }
}

/// Starts the block of a paragraph at the cursor: the empty block the cursor stands in, or a
/// new one after it.
void startBlock(QTextCursor &cursor, const QTextBlockFormat &format, Insertion &insertion, bool first,
                bool replacing)
{
    if (insertion.reuseBlock) {
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat(QTextCharFormat());
        insertion.reuseBlock = false;
    } else if (!first) {
        cursor.insertBlock(format, QTextCharFormat());
    } else if (replacing) {
        cursor.setBlockFormat(format);
    }
}

/// Lists being filled, so that a list interrupted by a deeper level goes on after it.
struct OpenLists {
    QTextList *last = nullptr;
    std::map<std::pair<int32_t, int32_t>, QTextList *> byLevel; // (list, level) of the note's lists

    void reset()
    {
        last = nullptr;
        byLevel.clear();
    }
};

void joinList(const Paragraph &p, QTextCursor &cursor, OpenLists &lists)
{
    if (p.listText.empty()) {
        lists.last = nullptr;
        if (p.format.listId == 0)
            lists.byLevel.clear();
        return;
    }
    const QTextListFormat::Style style = listStyleOf(p.listText);
    QTextList *list = nullptr;
    if (p.format.listId != 0) {
        auto it = lists.byLevel.find({p.format.listId, p.format.listLevel});
        if (it != lists.byLevel.end() && it->second->format().style() == style)
            list = it->second;
    } else if (lists.last && lists.last->format().style() == style &&
               !lists.last->format().hasProperty(ListId)) {
        list = lists.last;
    }
    if (list) {
        list->add(cursor.block());
    } else {
        QTextListFormat format;
        format.setStyle(style);
        format.setIndent(p.format.listId ? p.format.listLevel + 1 : 1);
        if (p.format.listId)
            format.setProperty(ListId, p.format.listId);
        list = cursor.createList(format);
        if (p.format.listId)
            lists.byLevel[{p.format.listId, p.format.listLevel}] = list;
    }
    lists.last = list;
}

/// Inserts the table whose paragraphs are [from, to) as a QTextTable: a row ends at a
/// paragraph that ends a row, a cell at one that ends a cell. Rows with fewer cells than the
/// widest end in a cell spanning the rest.
void insertTable(const std::vector<Paragraph> &paragraphs, size_t from, size_t to, QTextCursor &cursor,
                 RichTextDocument::Medium medium)
{
    std::vector<std::vector<std::pair<size_t, size_t>>> rows(1); // cells as paragraph ranges
    size_t cellStart = from;
    for (size_t i = from; i < to; ++i) {
        const bool last = i + 1 == to;
        if (paragraphs[i].endsCell || last) {
            rows.back().emplace_back(cellStart, i + 1);
            cellStart = i + 1;
        }
        if ((paragraphs[i].endsRow || (paragraphs[i].endsCell && last)) && !last)
            rows.emplace_back();
    }
    if (rows.back().empty())
        rows.pop_back();
    size_t columns = 1;
    for (const auto &row : rows)
        columns = std::max(columns, row.size());
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    QTextTable *table = cursor.insertTable(int(rows.size()), int(columns), format);
    OpenLists lists;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            QTextCursor cell = table->cellAt(int(r), int(c)).firstCursorPosition();
            lists.reset();
            for (size_t i = rows[r][c].first; i < rows[r][c].second; ++i) {
                const Paragraph &p = paragraphs[i];
                if (i == rows[r][c].first)
                    cell.setBlockFormat(blockFormatOf(p));
                else
                    cell.insertBlock(blockFormatOf(p), QTextCharFormat());
                joinList(p, cell, lists);
                insertRuns(p, cell, medium);
            }
        }
        if (rows[r].size() < columns && !rows[r].empty())
            table->mergeCells(int(r), int(rows[r].size() - 1), 1, int(columns - rows[r].size() + 1));
    }
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

/// Inserts paragraphs [from, to) of text at the cursor; from > 0 continues a document that
/// holds the paragraphs before.
void insertParagraphs(const RichText &text, QTextCursor &cursor, bool replacing, size_t from, size_t to,
                      Insertion insertion)
{
    OpenLists lists;
    lists.last = from > 0 ? cursor.block().textList() : nullptr;
    const auto &paragraphs = text.paragraphs();
    to = std::min(to, paragraphs.size());
    for (size_t i = from; i < to; ++i) {
        const Paragraph &p = paragraphs[i];
        if (p.format.inTable) {
            size_t end = i + 1;
            while (end < to && paragraphs[end].format.inTable)
                ++end;
            // The table stands in a block of its own: Qt keeps an empty one before a table
            // that starts the document and after every table.
            if (i > 0 && !insertion.reuseBlock)
                cursor.insertBlock();
            QTextBlockFormat filler;
            filler.setProperty(Filler, true);
            cursor.setBlockFormat(filler);
            insertTable(paragraphs, i, end, cursor, insertion.medium);
            cursor.setBlockFormat(filler);
            insertion.reuseBlock = true;
            lists.reset();
            i = end - 1;
            continue;
        }
        startBlock(cursor, blockFormatOf(p), insertion, i == 0, replacing);
        if (i > 0 || replacing)
            joinList(p, cursor, lists);
        else
            lists.reset();
        insertRuns(p, cursor, insertion.medium);
    }
}

void appendRun(Paragraph &p, TextRun run)
{
    if (!p.runs.empty() && p.runs.back().format == run.format &&
        ((run.kind == TextRun::Kind::Characters && p.runs.back().kind == TextRun::Kind::Characters) ||
         (run.kind == TextRun::Kind::Field && p.runs.back().kind == TextRun::Kind::Field &&
          p.runs.back().object == run.object)))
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
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image = resource.value<QImage>();
    if (image.isNull())
        image = resource.value<QPixmap>().toImage();
    if (image.isNull())
        return std::nullopt;
    return TextRun{TextRun::Kind::Picture, CharFormat{}, {}, NoteObjectImage::pictureGroup(image)};
}

void appendBookmarks(Paragraph &p, const QStringList &marks)
{
    for (const QString &mark : marks)
        if (mark.size() > 1)
            p.runs.push_back(TextRun{mark[0] == QLatin1Char('+') ? TextRun::Kind::BookmarkStart
                                                                 : TextRun::Kind::BookmarkEnd,
                                     CharFormat{},
                                     toText(mark.mid(1)),
                                     {}});
}

/// Reads the fragments of block between the document positions from and to.
void readBlock(const QTextBlock &block, int from, int to, Paragraph &p)
{
    const QTextDocument &document = *block.document();
    // A fragment split off one that carried bookmarks (a part made bold) carries them too:
    // they belong to the first piece only.
    QVariant lastBookmarks;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start >= end)
            continue;
        const QString chars = fragment.text().mid(start - fragment.position(), end - start);
        const QTextCharFormat format = fragment.charFormat();
        const QVariant bookmarks = format.property(BookmarksBefore);
        if (bookmarks.isValid() && bookmarks != lastBookmarks && start == fragment.position())
            appendBookmarks(p, bookmarks.toStringList());
        lastBookmarks = bookmarks;
        if (format.isImageFormat()) {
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
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty())
            continue;
        if (format.hasProperty(FieldInstruction)) {
            const QByteArray instruction = format.property(FieldInstruction).toByteArray();
            appendRun(p, TextRun{TextRun::Kind::Field, charFormatOf(format), toText(text),
                                 std::string(instruction.constData(), size_t(instruction.size()))});
            continue;
        }
        appendRun(p, TextRun{TextRun::Kind::Characters, charFormatOf(format), toText(text), {}});
    }
    if (to >= block.position() + block.length() - 1)
        appendBookmarks(p, block.blockFormat().property(BookmarksAtEnd).toStringList());
}

bool inTable(const QTextBlock &block)
{
    return block.isValid() && QTextCursor(block).currentTable() != nullptr;
}

/// The empty block Qt keeps before a table that starts the document and after every table:
/// no paragraph of the note.
bool isFiller(const QTextBlock &block)
{
    return block.length() <= 1 && block.blockFormat().boolProperty(Filler) && !inTable(block) &&
           (inTable(block.previous()) || inTable(block.next()));
}

RichText readRange(const QTextDocument &document, int from, int to)
{
    RichText text;
    const QVariant format = document.property(kDocumentFormat);
    if (format.isValid())
        text.format() = format.value<DocumentFormat>();
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (isFiller(block))
            continue;
        Paragraph p;
        readBlockFormat(block, p);
        readBlock(block, from, to, p);
        text.paragraphs().push_back(std::move(p));
    }
    // A paragraph made with Enter at the end of one that ends with a bookmark took it along:
    // a bookmark starts and ends once.
    std::set<Text> starts, ends;
    for (Paragraph &p : text.paragraphs())
        std::erase_if(p.runs, [&](const TextRun &run) {
            if (run.kind == TextRun::Kind::BookmarkStart)
                return !starts.insert(run.text).second;
            if (run.kind == TextRun::Kind::BookmarkEnd)
                return !ends.insert(run.text).second;
            return false;
        });
    // An empty document is no paragraph at all.
    if (text.paragraphs().size() == 1 && text.paragraphs()[0].runs.empty() &&
        text.paragraphs()[0].listText.empty())
        text.paragraphs().clear();
    return text;
}

void prepare(QTextDocument &document, const RichText &text)
{
    document.clear();
    document.setIndentWidth(double(kListIndent) / kTwips);
    document.setProperty(kDocumentFormat, QVariant::fromValue(text.format()));
}

} // namespace

void RichTextDocument::load(const RichText &text, QTextDocument &document)
{
    prepare(document, text);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    insertParagraphs(text, cursor, true, 0, text.paragraphs().size(), Insertion{});
    cursor.endEditBlock();
}

void RichTextDocument::loadPart(const RichText &text, size_t from, size_t to, QTextDocument &document)
{
    if (from == 0)
        prepare(document, text);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // After a table the cursor stands in the empty block Qt keeps after it.
    const bool afterTable = from > 0 && isFiller(cursor.block());
    insertParagraphs(text, cursor, from == 0, from, to, Insertion{Medium::Screen, afterTable});
    cursor.endEditBlock();
}

void RichTextDocument::insert(const RichText &text, QTextCursor &cursor)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertParagraphs(text, cursor, false, 0, text.paragraphs().size(), Insertion{});
    cursor.endEditBlock();
}

void RichTextDocument::append(const RichText &text, QTextCursor &cursor, Medium medium)
{
    QTextDocument &document = *cursor.document();
    document.setIndentWidth(double(kListIndent) / kTwips);
    // The first paragraph goes into the empty block an empty document starts with.
    const bool empty = document.isEmpty();
    cursor.movePosition(QTextCursor::End);
    if (!empty)
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    insertParagraphs(text, cursor, true, 0, text.paragraphs().size(), Insertion{medium, true});
}

RichText RichTextDocument::read(const QTextDocument &document)
{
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
    const TextRun run{TextRun::Kind::Picture, CharFormat{}, {}, NoteObjectImage::pictureGroup(image)};
    insertObject(cursor, run, typingFormat(cursor));
}

void RichTextDocument::insertInkObject(const std::string &chunk, QTextCursor &cursor)
{
    const TextRun run{TextRun::Kind::InkObject, CharFormat{}, {}, chunk};
    insertObject(cursor, run, typingFormat(cursor));
}

std::optional<std::string> RichTextDocument::inkObjectAt(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.contains(position))
            continue;
        const QTextCharFormat format = fragment.charFormat();
        if (!format.hasProperty(ObjectBytes) ||
            format.intProperty(ObjectKind) != int(TextRun::Kind::InkObject))
            return std::nullopt;
        const QByteArray bytes = format.property(ObjectBytes).toByteArray();
        return std::string(bytes.constData(), size_t(bytes.size()));
    }
    return std::nullopt;
}

size_t RichTextDocument::partEnd(const RichText &text, size_t first, size_t budget)
{
    size_t size = 0, end = first;
    const auto &paragraphs = text.paragraphs();
    // A table is loaded whole: its rows go into one QTextTable.
    while (end < paragraphs.size() &&
           (end == first || size < budget ||
            (paragraphs[end].format.inTable && paragraphs[end - 1].format.inTable))) {
        for (const TextRun &run : paragraphs[end].runs)
            size += run.text.size() + run.object.size() / 64 + 1;
        ++end;
    }
    return end;
}

QTextCharFormat RichTextDocument::typingFormat(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    QTextCharFormat before, after;
    bool haveBefore = false, haveAfter = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat() || format.hasProperty(FootnoteText))
            continue;
        if (fragment.position() < position) {
            before = format;
            haveBefore = true;
        } else if (!haveAfter) {
            after = format;
            haveAfter = true;
        }
    }
    QTextCharFormat format = haveBefore ? before : haveAfter ? after : QTextCharFormat();
    // Bookmarks and fields stay with the text that had them.
    format.clearProperty(BookmarksBefore);
    format.clearProperty(QTextFormat::AnchorName);
    format.clearProperty(FieldInstruction);
    return format;
}

bool RichTextDocument::atObject(const QTextCursor &cursor)
{
    const QTextCharFormat format = cursor.charFormat();
    return format.isImageFormat() || format.hasProperty(ObjectKind) || format.hasProperty(FootnoteText);
}

QString RichTextDocument::toolTipAt(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat().toolTip();
    }
    return QString();
}

} // namespace lumarind
