#pragma once

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QToolButton>
#include <vector>

namespace lumarind {

class IconBundle;

/// A button that shows the current choice; a tap drops down a grid of every choice, so
/// many to a row. A tap in the grid closes it and updates the button; a tap outside closes
/// it without a choice.
class GridPicker : public QToolButton {
    Q_OBJECT
public:
    struct Entry {
        int value;
        QIcon icon;
        QString name; ///< tooltip and accessible text
    };

    GridPicker(std::vector<Entry> entries, int columns, QSize cellIcon, QWidget *parent = nullptr);

    int value() const { return m_value; }
    /// Shows a value; one that is not offered is added at the end, so that a choice made
    /// elsewhere is kept.
    void setValue(int value);
    void setEntries(std::vector<Entry> entries);
    int columns() const { return m_columns; }

    /// Drops the grid down; the grid while it is open.
    void openGrid();
    QFrame *grid() const { return m_grid; }
    /// The grid's button of a value, while the grid is open.
    QToolButton *cell(int value) const;

signals:
    /// The user chose an entry in the grid.
    void chosen(int value);

private:
    void showValue();

    std::vector<Entry> m_entries;
    int m_columns;
    QSize m_cellIcon;
    int m_value = -1;
    QPointer<QFrame> m_grid;
};

/// The item icons the pickers offer, as grid entries.
std::vector<GridPicker::Entry> iconEntries(const IconBundle &icons);
/// The 28 item colours, entry 0 the automatic colour; with any, "[Any]" (value -1) first.
std::vector<GridPicker::Entry> colourEntries(bool any);

/// An icon picker of icon numbers.
GridPicker *makeIconPicker(const IconBundle &icons, int columns, QWidget *parent);
/// A colour picker of colour indexes.
GridPicker *makeColourPicker(int columns, bool any, QWidget *parent);

} // namespace lumarind
