#pragma once

#include "core/model/notedocument.h"

#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QToolButton;

namespace lumarind {

class DocumentSession;
class GridPicker;
class IconBundle;

/// The quick entry bar along the bottom of the document screen: a category, an icon and the
/// italic style for the next item, whether it goes in as a child, and "Add Item", which
/// inserts an item named "New Item" next to or below the selection as one step and asks
/// for its rename. The bar takes its values from the selected entry (showEntry).
class QuickEntryBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCategoryLimit = 63;
    static constexpr int kIconsPerRow = 10;

    /// The session and the icons outlive the bar.
    QuickEntryBar(DocumentSession &session, const IconBundle &icons, QWidget *parent = nullptr);

    /// The screen scale (1, or 2 on a high-resolution screen outside compact mode): the
    /// category box is at least 100 pixels wide times the scale and takes the room the
    /// buttons leave; its list is at least 180 and as wide as the longest category.
    void setScale(int scale);
    /// The bar's height for a scale: the menu bar's, but never too low to tap.
    static int barHeight(int scale);

    /// The selection changed: an item gives its icon, category and italic style, and the
    /// child button is open; the list title or a group header (or nothing) gives the new
    /// item's icon, no category, no italic, and the child button checked and closed.
    void showEntry(const TreeNode *entry);
    /// Refills the category list from the document, or from source when one is set; the
    /// typed text stays.
    void refillCategories();
    /// Where the category list comes from instead of the document (the calendar's categories
    /// join the document's there); refills the list.
    void setCategorySource(std::function<std::vector<Text>()> source);

    /// "Add Item": the new item, or null when nothing could be inserted.
    NoteItem *addItem();

    QComboBox *categoryBox() const { return m_category; }
    GridPicker *iconPicker() const { return m_icon; }
    QToolButton *italicButton() const { return m_italic; }
    QToolButton *childButton() const { return m_child; }
    QToolButton *addButton() const { return m_add; }

signals:
    /// An item was added: the tree starts its in-place rename.
    void renameRequested(NoteItem *item);

private:
    void fitCategoryList();

    DocumentSession &m_session;
    int m_scale = 1;
    std::function<std::vector<Text>()> m_categorySource;
    QComboBox *m_category;
    GridPicker *m_icon;
    QToolButton *m_italic;
    QToolButton *m_child;
    QToolButton *m_add;
};

} // namespace lumarind
