#pragma once

#include "core/model/notedocument.h"

#include <QWidget>
#include <functional>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QUrl;

namespace lumarind {

class IconBundle;

/// The links of the selected item as a list: file links, URLs and links to other items,
/// each opened by one click. The pane keeps its rows apart from the item: showLinks fills
/// them, links gives the list back in row order.
///
/// An item link whose target is not in the document gets no row but stays among the
/// links, in its place: a deleted target may come back with Undo.
class LinksPane final : public QWidget {
    Q_OBJECT
public:
    enum class Command { AddFileLink, AddUrl, AddItemLink, ModifyLink, DeleteLink, DeleteAll };
    struct CommandState {
        bool enabled = false;
    };
    static constexpr size_t kMaxLinks = 32;
    static constexpr int kMaxLinkLength = 259;
    static constexpr uint16_t kFileLinkIcon = 811;
    static constexpr uint16_t kUrlIcon = 817;

    /// The dialogs the commands open; tests replace them.
    struct Dialogs {
        std::function<QString()> chooseFile;                           ///< empty = cancelled
        std::function<NoteItem *(const NoteItem *current)> chooseItem; ///< null = cancelled
        std::function<bool()> confirmDeleteAll;
        std::function<void(const QUrl &)> open;
    };

    explicit LinksPane(QWidget *parent = nullptr);
    ~LinksPane() override;

    void setIcons(const IconBundle *icons);
    /// The folder that relative file links are kept against (empty = none).
    void setPartnerFolder(Text folder) { m_partnerFolder = std::move(folder); }
    void setDialogs(Dialogs dialogs);

    /// Shows the links of item of document; null empties and disables the pane.
    void showLinks(const NoteItem *item, const NoteDocument *document);
    /// Takes over a URL still being edited in place, so that links() has it.
    void finishEditing();
    /// The links as the rows give them, with the hidden broken item links in their places.
    std::vector<Text> links() const;
    /// Makes the row of the item's link at linkIndex current; false when that link has no
    /// row (a hidden broken item link, or no such link).
    bool selectLink(size_t linkIndex);
    /// The item shown, if any.
    const NoteItem *item() const { return m_item; }

    CommandState state(Command command) const;
    bool run(Command command);
    /// Opens the link of a row.
    void openRow(int row);
    /// Files dropped on the list become file links, in their order, as long as there is room
    /// (kMaxLinks); other addresses are left out. The number of links added.
    int addDroppedFiles(const QList<QUrl> &urls);
    /// The "Link" menu, states set.
    QMenu *contextMenu(QWidget *parent);
    QListWidget *list() const { return m_list; }

signals:
    /// An item link was opened: the tree shows its target.
    void revealItem(NoteItem *target);
    /// The rows changed: links() differs from what was shown.
    void linksEdited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidgetItem *appendRow(const Text &link);
    void setTarget(QListWidgetItem *row, const NoteItem &target);
    void editUrl(QListWidgetItem *row);
    void addFileLink();
    /// Appends a file link (kept relative to the partner folder); false when the path is too
    /// long for a link.
    bool appendFileLink(const QString &path);
    bool dragEvent(QEvent *event);
    void addItemLink();
    void modifyLink();
    size_t linkCount() const;
    NoteItem *targetOf(const QListWidgetItem *row) const;
    void showContextMenu(const QPoint &globalPos);

    QListWidget *m_list = nullptr;
    const IconBundle *m_icons = nullptr;      // Not owned.
    const NoteItem *m_item = nullptr;         // Not owned.
    const NoteDocument *m_document = nullptr; // Not owned.
    Text m_partnerFolder;
    /// Broken item links: the number of rows before each, and its text.
    std::vector<std::pair<int, Text>> m_hidden;
    Dialogs m_dialogs;
    bool m_filling = false;
};

} // namespace lumarind
