#pragma once

#include <QWidget>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace lumarind {

class IconBundle;
class NoteItem;

/// "Find Results...": a modeless window listing found items by icon and name, underlined
/// like links. A click (or Enter) on a row asks for its item; whoever shows the window
/// checks that the item still exists before using it. Escape or the close box destroy it; inside another
/// window, Escape closes that window.
class FindResultsWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindResultsWindow(QWidget *parent = nullptr);

    /// Lists the items in order; icons from icons when given.
    void setResults(const std::vector<NoteItem *> &items, const IconBundle *icons);
    QListWidget *list() const { return m_list; }
    /// The item a row stands for. Only compared, never followed: it may have gone.
    static const NoteItem *itemOf(const QListWidgetItem &row);

signals:
    void itemChosen(const NoteItem *item);

private:
    void choose(QListWidgetItem *row);

    QListWidget *m_list;
};

} // namespace lumarind
