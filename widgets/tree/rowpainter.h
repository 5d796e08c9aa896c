#pragma once

#include "core/model/treenode.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

class QPainter;
class QPalette;

namespace lumarind {

class IconBundle;
class NoteItem;

/// How a row is drawn, passed to RowPainter::paint.
enum RowFlag : unsigned {
    RowFocusedSelection = 1, ///< draw a focus rectangle around the text area
    RowFlat = 2, ///< grouped-view items and printing: no indentation, expand button or item statistics
    RowDropTarget = 4,
    RowSelected = 8,
    RowNoVisibleChild = 16, ///< the node has children but the filter hides all of them
};

/// The parts of a row that a point can fall on.
enum class RowZone { Outside = 0, Expand = 1, Status = 2, Icon = 3, Name = 4, Indent = 5 };

/// The options of the list that change how rows look.
struct RowOptions {
    bool showDueDate = false;
    bool showStatistics = false;
    bool normalFontForCompleted = false;
    /// The progress bar's fill; invalid = the window-text colour.
    QColor progressColour;
};

/// Where the parts of one row lie, left to right (unset rectangles are empty).
struct RowParts {
    QRect dueDate;
    QRect indent;
    QRect expand;
    QRect status;
    QRect icon;
    QRect text;
};

/// Lays out, measures and paints single rows of the item tree: due-date column,
/// indentation, expand slot, status glyph or progress bar, icon with link overlay and the
/// name with its statistics, word-wrapped. It keeps no rows; the view and the printing code
/// decide which rows to draw.
class RowPainter {
public:
    static constexpr int kIconSize = 16;   ///< the system's small-icon size
    static constexpr int kIndent = 16;     ///< per level below the top
    static constexpr int kTextGap = 2;     ///< between the pictures and the text
    static constexpr int kProgressTop = 4; ///< progress bar below the row top

    RowPainter();

    /// The list font; the italic and struck-out variants follow from it.
    void setFont(const QFont &font);
    const QFont &font() const { return m_font; }
    void setOptions(const RowOptions &options);
    const RowOptions &options() const { return m_options; }
    /// The item icons; without them the icon slot stays empty.
    void setIcons(const IconBundle *icons);

    /// The least height of every row (0: as high as its content). A program for fingers asks
    /// for rows a finger can hit; the pictures of a one-line row then sit in its middle.
    void setMinimumRowHeight(int height);
    int minimumRowHeight() const { return m_minimumRow; }
    /// The least width of the expand button and the status glyph (0: as wide as their
    /// pictures). A program for fingers widens them; their pictures sit in the middle.
    void setMinimumTargetWidth(int width) { m_minimumTarget = std::max(width, 0); }
    int minimumTargetWidth() const { return m_minimumTarget; }
    /// The one-line row height: the small icon or the text line, plus 1 pixel, and at least
    /// the minimum row height.
    int singleLineHeight() const { return m_singleLine; }
    /// The width of the due-date column (0 when it is not shown).
    int dueDateWidth() const;

    /// The text a row shows after its pictures (name and, when shown, statistics).
    QString rowText(const TreeNode &node, bool flat) const;
    RowParts layout(const TreeNode &node, const QRect &row, bool flat) const;
    /// The height of a row of the given width.
    int measure(const TreeNode &node, const QString &text, int rowWidth, bool flat) const;
    void paint(QPainter &painter, const TreeNode &node, const QString &text, const QRect &row, unsigned flags,
               const QPalette &palette) const;
    RowZone hitTest(const TreeNode &node, const QRect &row, const QPoint &point, bool flat) const;

    /// The state image of a node's expand slot, or nullopt when the slot stays empty.
    static std::optional<int> expandImage(const TreeNode &node, unsigned flags);
    /// The state image of an item's status glyph, or nullopt (none, or a progress bar).
    static std::optional<int> statusImage(const NoteItem &item);
    /// An item colour as drawn on a background: lightened on a dark one until it is readable.
    static QColor readableOn(const QColor &colour, const QColor &background);
    /// The text colour on a selected row of an item colour: black on light colours.
    static QColor selectedTextOn(const QColor &background);
    /// The 16 x 16 picture of an item's icon with the link overlay when it has links.
    QPixmap itemPicture(const NoteItem &item) const;

private:
    const QFont &fontOf(const TreeNode &node) const;
    int expandWidth() const { return std::max(kIndent, m_minimumTarget); }
    int statusWidth() const { return std::max(kIconSize, m_minimumTarget); }
    void paintProgress(QPainter &painter, const NoteItem &item, const QRect &slot,
                       const QPalette &palette) const;

    QFont m_font;
    QFont m_italic;
    QFont m_struck;
    QFont m_italicStruck;
    int m_singleLine = kIconSize + 1;
    int m_minimumRow = 0;
    int m_minimumTarget = 0;
    int m_dueWidth = 0;
    RowOptions m_options;
    const IconBundle *m_icons = nullptr; // Not owned.
    mutable std::unordered_map<uint32_t, QPixmap> m_pictures;
};

} // namespace lumarind
