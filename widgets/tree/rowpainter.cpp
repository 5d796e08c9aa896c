/*
 * Lays out, measures, paints and hit-tests one row of the item tree. layout places the slots left
 * to right: due date, indent, expand box, status, icon, then text. measure, paint and hitTest all
 * work from layout, so a change there moves drawing and clicks together. setFont derives the fonts
 * and the one-line height and is rerun when the minimum row height changes. Item pictures, with an
 * optional link mark, are cached per icon and link state until the icon bundle changes.
 */
#include "widgets/tree/rowpainter.h"

#include "core/model/colourpalette.h"
#include "core/model/groupnode.h"
#include "core/model/noteitem.h"
#include "core/tree/rowtext.h"
#include "widgets/common/iconbundle.h"
#include "widgets/platform/qtext.h"
#include "widgets/tree/stateimages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <climits>

namespace lumarind {

namespace {

/// The icon of the link overlay.
constexpr uint16_t kLinkMarkIcon = 800;

} // namespace

RowPainter::RowPainter()
{
    setFont(QFont());
}

void RowPainter::setFont(const QFont &font)
{
    // The base font loses strike-out and italic, so the three variants derived from it differ only
    // in those.
    m_font = font;
    m_font.setStrikeOut(false);
    m_font.setItalic(false);
    m_italic = m_font;
    m_italic.setItalic(true);
    m_struck = m_font;
    m_struck.setStrikeOut(true);
    m_italicStruck = m_italic;
    m_italicStruck.setStrikeOut(true);
    const QFontMetrics metrics(m_font);
    // One line fits the taller of an icon and the text, plus one pixel, and is never below the
    // minimum row height.
    m_singleLine = std::max(kIconSize, metrics.height()) + 1;
    m_singleLine = std::max(m_singleLine, m_minimumRow);
    // The due-date column is as wide as this sample text in the base font.
    m_dueWidth = metrics.horizontalAdvance(QStringLiteral("12/99"));
}

void RowPainter::setMinimumRowHeight(int height)
{
    m_minimumRow = std::max(height, 0);
    // setFont is rerun to recompute m_singleLine with the new minimum; a negative height counts as
    // 0.
    setFont(m_font);
}

void RowPainter::setOptions(const RowOptions &options)
{
    m_options = options;
}

void RowPainter::setIcons(const IconBundle *icons)
{
    m_icons = icons;
    // The cached pictures were drawn from the previous bundle, so they are dropped.
    m_pictures.clear();
}

int RowPainter::dueDateWidth() const
{
    return m_options.showDueDate ? m_dueWidth : 0;
}

QString RowPainter::rowText(const TreeNode &node, bool flat) const
{
    return qText(RowText::nameWithStatistics(node, m_options.showStatistics, flat));
}

RowParts RowPainter::layout(const TreeNode &node, const QRect &row, bool flat) const
{
    RowParts parts;
    int x = row.left();
    // Each slot takes the full row height at the current x and advances x by its width. Parts
    // never given a slot stay empty rectangles, which paint and hitTest skip.
    const auto slot = [&](QRect &part, int width) {
        part = QRect(x, row.top(), width, row.height());
        x += width;
    };
    if (m_options.showDueDate)
        slot(parts.dueDate, m_dueWidth);
    const NoteItem *item = asItem(&node);
    if (item) {
        if (flat) {
            // The flat layout keeps the first slot empty so that items line up with their
            // headings' names.
            slot(parts.indent, expandWidth());
        } else {
            // Depth 0 is treated as 1, so top-level nodes get no indent, and a node at depth 3 is
            // indented by 2 * kIndent.
            slot(parts.indent, int(std::max<uint32_t>(node.depth(), 1) - 1) * kIndent);
            slot(parts.expand, expandWidth());
        }
        if (item->statusType() != StatusNone)
            slot(parts.status, statusWidth());
        if (item->attributes().showIcon)
            slot(parts.icon, kIconSize + 1);
    } else {
        // List titles get neither an indent nor an expand box, only the icon.
        if (node.kind() == NodeKind::GroupNode) {
            slot(parts.indent, int(std::max<uint32_t>(node.depth(), 1) - 1) * kIndent);
            slot(parts.expand, expandWidth());
        }
        slot(parts.icon, kIconSize);
    }
    x += kTextGap;
    // The text takes the rest of the row; its width is clamped at 0 when the slots already reach
    // past the right edge.
    parts.text = QRect(x, row.top(), std::max(0, row.right() + 1 - x), row.height());
    return parts;
}

const QFont &RowPainter::fontOf(const TreeNode &node) const
{
    const NoteItem *item = asItem(&node);
    if (!item)
        return m_font;
    const bool italic = item->attributes().italic;
    // Completed items are struck through unless the options ask for the normal font.
    const bool struck = item->isCompleted() && !m_options.normalFontForCompleted;
    return italic ? (struck ? m_italicStruck : m_italic) : (struck ? m_struck : m_font);
}

int RowPainter::measure(const TreeNode &node, const QString &text, int rowWidth, bool flat) const
{
    // The width is at least 1 pixel, so word wrapping always has room to break.
    const int available = std::max(1, layout(node, QRect(0, 0, rowWidth, m_singleLine), flat).text.width());
    // Measured without strike-out, which does not change the height.
    const NoteItem *item = asItem(&node);
    const QFont &font = item && item->attributes().italic ? m_italic : m_font;
    const QFontMetrics metrics(font);
    // Most names fit on one line; that is far cheaper to learn than a wrapped layout. The
    // exact width decides: a name a fraction of a pixel too wide is wrapped when drawn.
    if (QFontMetricsF(font).horizontalAdvance(text) <= available)
        return m_singleLine;
    // The very tall box keeps the measured height from being clipped. The result adds the same one
    // pixel and minimum as the single-line height.
    const int textHeight =
        metrics.boundingRect(QRect(0, 0, available, INT_MAX / 2), Qt::TextWordWrap, text).height();
    return std::max(std::max(kIconSize, textHeight) + 1, m_minimumRow);
}

std::optional<int> RowPainter::expandImage(const TreeNode &node, unsigned flags)
{
    // Childless nodes and list titles have no expand box, and in the flat layout items have none
    // either.
    if (!node.hasChildren() || node.kind() == NodeKind::ListTitle)
        return std::nullopt;
    if ((flags & RowFlat) && node.isItem())
        return std::nullopt;
    // The flag is checked before the expansion state: a node flagged as having no visible child
    // shows that image whether it is expanded or not.
    if (flags & RowNoVisibleChild)
        return StateImages::CollapsedNoVisibleChild;
    return node.isExpanded() ? StateImages::Expanded : StateImages::Collapsed;
}

std::optional<int> RowPainter::statusImage(const NoteItem &item)
{
    const ItemAttributes &a = item.attributes();
    if (a.statusType != StatusCheckBox)
        return std::nullopt;
    // Only checkbox status has an image. Auto-updated: 0 gives AutoNone, 100 or more gives
    // AutoDone, and 40 gives AutoPartly. A manual checkbox is ticked at any non-zero percentage.
    if (a.autoUpdate)
        return a.percentComplete == 0     ? StateImages::AutoNone
               : a.percentComplete >= 100 ? StateImages::AutoDone
                                          : StateImages::AutoPartly;
    return a.percentComplete != 0 ? StateImages::CheckTicked : StateImages::CheckClear;
}

QColor RowPainter::readableOn(const QColor &colour, const QColor &background)
{
    const auto rgb = [](const QColor &c) {
        return Rgb{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())};
    };
    // Both colours go to the palette's readableOn as Rgb and come back; alpha is not carried over.
    const Rgb shown = lumarind::readableOn(rgb(colour), rgb(background));
    return QColor(shown.red, shown.green, shown.blue);
}

QColor RowPainter::selectedTextOn(const QColor &background)
{
    const unsigned red = unsigned(background.red()), green = unsigned(background.green());
    // Packed with blue in the high byte and red in the low. White packs to 0xFFFFFF, which is at
    // least 0xC0C0C0 with red non-zero, so it gets black text. Pure blue packs to 0xFF0000, also
    // that high, but red and green are both zero, so it gets white.
    const unsigned value = unsigned(background.blue()) << 16 | green << 8 | red;
    const bool light = (value >= 0xF0F0 && value <= 0xFFFF) || (value >= 0xC0C0C0 && (red || green));
    return light ? QColor(Qt::black) : QColor(Qt::white);
}

QPixmap RowPainter::itemPicture(const NoteItem &item) const
{
    if (!m_icons)
        return {};
    const bool linked = item.hasLinks();
    // One cache entry per icon and link state: icon 5 is keyed 10 without links and 11 with links.
    const uint32_t key = uint32_t(item.icon()) << 1 | (linked ? 1u : 0u);
    auto found = m_pictures.find(key);
    if (found != m_pictures.end())
        return found->second;
    QPixmap picture = m_icons->icon(item.icon()).pixmap(kIconSize, kIconSize);
    if (linked) {
        // The link mark sits in the lower left corner, as shortcuts show it.
        QPainter p(&picture);
        // The mark is scaled to a little over half the icon and drawn at its bottom left.
        const int half = kIconSize / 2 + 1;
        p.drawPixmap(QRect(0, kIconSize - half, half, half), m_icons->icon(kLinkMarkIcon).pixmap(half, half));
    }
    m_pictures.emplace(key, picture);
    return picture;
}

void RowPainter::paintProgress(QPainter &painter, const NoteItem &item, const QRect &slot,
                               const QPalette &palette) const
{
    const QRect outline(slot.left(), slot.top() + kProgressTop, 16, 8);
    painter.setPen(palette.color(QPalette::Active, QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    const QRect drawn = outline.adjusted(0, 0, -1, -1); // a pen rectangle covers one pixel more
    if (item.attributes().autoUpdate) {
        painter.drawRect(drawn);
    } else {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The half-pixel shift puts the antialiased outline on pixel centres. The hint is switched
        // off again so later drawing is unaffected.
        painter.drawRoundedRect(QRectF(drawn).translated(0.5, 0.5), 2, 2);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // The fill spans up to 14 pixels, the inside of the 16-pixel outline. 50% gives 7, 100% or
    // more gives 14, and anything under 8% rounds down to 0 and draws no fill.
    const int length = int(std::min<uint16_t>(item.percentComplete(), 100)) * 14 / 100;
    if (length <= 0)
        return;
    const QColor fill = m_options.progressColour.isValid()
                            ? m_options.progressColour
                            : palette.color(QPalette::Active, QPalette::WindowText);
    const QRect bar(outline.left() + 1, outline.top() + 1, length, outline.height() - 2);
    painter.fillRect(bar, fill);
    // A one-pixel white line runs along the top of the fill when the fill is at least 2 pixels
    // wide.
    if (length >= 2)
        painter.fillRect(QRect(bar.left(), bar.top(), length, 1), Qt::white);
}

void RowPainter::paint(QPainter &painter, const TreeNode &node, const QString &text, const QRect &row,
                       unsigned flags, const QPalette &palette) const
{
    const bool flat = flags & RowFlat;
    const RowParts parts = layout(node, row, flat);
    const StateImages &images = StateImages::shared();
    const QColor windowText = palette.color(QPalette::Active, QPalette::Text);
    // Pictures stay at the top of a wrapped row; a one-line row kept taller for a finger has
    // them in its middle, beside the text.
    const bool tallOneLine = m_minimumRow > kIconSize + 1 && row.height() == m_singleLine;
    const int pictureDrop = tallOneLine ? (row.height() - kIconSize) / 2 : 0;
    // A slot widened for a finger has its picture in its middle.
    const auto pictureLeft = [](const QRect &slot) {
        return slot.left() + std::max(0, slot.width() - kIconSize) / 2;
    };
    const auto picture = [&](const QRect &slot, const QPixmap &pixmap) {
        if (!slot.isEmpty() && !pixmap.isNull())
            painter.drawPixmap(QPoint(pictureLeft(slot), slot.top() + pictureDrop), pixmap);
    };
    // A row exactly one icon high plus one pixel is also one line and centres its text vertically;
    // wrapped rows align to the top.
    const bool oneLine = row.height() == kIconSize + 1 || tallOneLine;
    const int textFlags = Qt::TextWordWrap | (oneLine ? Qt::AlignVCenter : Qt::AlignTop) | Qt::AlignLeft;

    if (!parts.dueDate.isEmpty()) {
        const QString due = qText(RowText::dueDateColumn(node));
        if (!due.isEmpty()) {
            painter.setFont(m_font);
            painter.setPen(windowText);
            painter.drawText(parts.dueDate, (oneLine ? Qt::AlignVCenter : Qt::AlignTop) | Qt::AlignLeft, due);
        }
    }
    if (std::optional<int> image = expandImage(node, flags); image && !parts.expand.isEmpty())
        picture(parts.expand, images.image(*image));

    const NoteItem *item = asItem(&node);
    if (item) {
        // A progress bar is shifted like a picture: centred in a widened slot and dropped in a
        // tall one-line row.
        if (!parts.status.isEmpty()) {
            if (std::optional<int> image = statusImage(*item))
                picture(parts.status, images.image(*image));
            else if (item->statusType() == StatusProgressBar)
                paintProgress(
                    painter, *item,
                    parts.status.translated(pictureLeft(parts.status) - parts.status.left(), pictureDrop),
                    palette);
        }
        if (!parts.icon.isEmpty())
            picture(parts.icon, itemPicture(*item));
    } else if (node.kind() == NodeKind::ListTitle) {
        picture(parts.icon, images.image(StateImages::ListTitle));
    } else {
        // Nodes that are neither items nor list titles are treated as group nodes. Their group
        // value is clamped between PriorityGroup and DateGroup before the image is looked up.
        const uint16_t image = static_cast<const GroupNode &>(node).groupValue();
        picture(parts.icon,
                images.image(std::clamp<int>(image, StateImages::PriorityGroup, StateImages::DateGroup)));
    }

    // The text area: highlight when selected or a drop target; a selected coloured item
    // shows its colour behind black or white text.
    const std::optional<Rgb> rgb = item ? paletteColour(item->attributes().colour) : std::nullopt;
    const QColor itemColour = rgb ? QColor(rgb->red, rgb->green, rgb->blue) : QColor();
    QColor background = palette.color(QPalette::Active, QPalette::Base);
    // An unselected coloured item has its colour adjusted for the base background; other text uses
    // the palette's text colour.
    QColor pen = itemColour.isValid() ? readableOn(itemColour, background) : windowText;
    if (flags & (RowSelected | RowDropTarget)) {
        background = palette.color(QPalette::Active, QPalette::Highlight);
        pen = palette.color(QPalette::Active, QPalette::HighlightedText);
        // Only a selected row, not a drop target, shows the item's own colour as its background.
        if ((flags & RowSelected) && itemColour.isValid()) {
            background = itemColour;
            pen = selectedTextOn(itemColour);
        }
    }
    painter.fillRect(parts.text, background);
    painter.setFont(fontOf(node));
    painter.setPen(pen);
    painter.drawText(parts.text, textFlags, text);
    if (flags & RowFocusedSelection) {
        QPen focus(pen, 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // A pen rectangle covers one pixel more, so the outline is shrunk to stay inside the text
        // area.
        painter.drawRect(parts.text.adjusted(0, 0, -1, -1));
    }
}

RowZone RowPainter::hitTest(const TreeNode &node, const QRect &row, const QPoint &point, bool flat) const
{
    const RowParts parts = layout(node, row, flat);
    // Points in the due-date column, or left of the row, count as outside.
    const int after = parts.dueDate.isEmpty() ? row.left() : parts.dueDate.right() + 1;
    if (point.y() < row.top() || point.y() > row.bottom() || point.x() < after || point.x() > row.right())
        return RowZone::Outside;
    // The checks follow slot order. Anything else within the row, including the text and the gap
    // before it, counts as the name.
    if (parts.indent.contains(point))
        return RowZone::Indent;
    if (parts.expand.contains(point))
        return RowZone::Expand;
    if (parts.status.contains(point))
        return RowZone::Status;
    if (parts.icon.contains(point))
        return RowZone::Icon;
    return RowZone::Name;
}

} // namespace lumarind
