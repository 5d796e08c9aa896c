#pragma once

#include "core/model/notedocument.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/richtext.h"
#include "core/richnote/singlenotefile.h"

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QSyntaxHighlighter;
class QTimer;
class QTextDocument;
class QTextEdit;

namespace lumarind {

class NotePartLoader;

class NoteEditor;
class NoteFindDialog;

/// The note of the selected item in an editor: plain text or rich text, by the document's
/// note kind. The pane keeps the editor's content apart from the item: showNote loads a
/// note, noteBytes gives the edited one back, and the editor's modified flag says whether
/// there is anything to store.
///
/// A rich note that cannot be read shows a message in the read-only editor, so that the
/// stored note is neither replaced by an empty one nor typed over.
class NotePane final : public QWidget {
    Q_OBJECT
public:
    /// The pane's own commands.
    enum class Command {
        Undo,
        Redo,
        Cut,
        Copy,
        Paste,
        Delete,
        SelectAll,
        ClearAll,
        Format,
        Bold,
        Italic,
        Underline,
        Bullet,
        Highlight,
        FindText
    };
    struct CommandState {
        bool enabled = false;
        bool checked = false;
    };
    /// The background that Highlight gives.
    static constexpr QRgb kHighlight = 0xFFFF00;
    static constexpr int kMaxFindText = 127;

    explicit NotePane(QWidget *parent = nullptr);
    ~NotePane() override;

    /// Plain or rich editing; set when a document is opened, created or imported.
    void setNoteKind(NoteKind kind);
    NoteKind noteKind() const { return m_kind; }
    /// The default character format (Tahoma at the Font Size setting + 8 points); bold is
    /// what Clear All adds when the Bold option is on.
    void setDefaultFont(const QFont &font, bool clearAllBold);

    /// Shows the item's note, replacing the content, and clears the modified flag; null
    /// empties and disables the pane. False when a rich note could not be read.
    bool showNote(const NoteItem *item);
    /// Replaces the whole content with the bytes of a note of the pane's kind and marks the
    /// editor modified (Import Note). False when they cannot be shown.
    bool replaceNote(const std::vector<uint8_t> &note);
    /// True when the editor holds edits the item does not have yet.
    bool isModified() const;
    /// The editor's content as note bytes of the pane's kind.
    Result<std::vector<uint8_t>, ConversionError> noteBytes();

    /// For printing the note and for tests. The document holds the whole note: the part of
    /// a long note still to come is loaded first.
    QTextEdit *editor() const;
    QTextDocument *textDocument();
    /// A long rich note shows its first part at once and the rest a part at a time while
    /// the program is idle; the editor stays read-only until all is there. True while parts
    /// are still to come.
    bool isLoading() const;
    /// Loads what is still to come of the note now.
    void finishLoading();

    CommandState state(Command command) const;
    /// Runs a command; false when it is disabled.
    bool run(Command command);
    /// The "Text Edit" or "Rich Edit" menu (for the note's kind), states set.
    QMenu *contextMenu(QWidget *parent);

    /// Opens a link found in the note's text; tests replace it.
    void setLinkOpener(std::function<void(const QUrl &)> opener) { m_openLink = std::move(opener); }
    /// The URL at a position of the editor's viewport, if the text there is one.
    std::optional<QUrl> urlAt(const QPoint &viewportPos) const;
    /// The tool tip at a position of the editor's viewport: a footnote's text on its mark.
    QString toolTipAt(const QPoint &viewportPos) const;

signals:
    /// The modified flag of the editor changed.
    void modificationChanged(bool modified);

protected:
    void changeEvent(QEvent *event) override;

private:
    friend class NoteEditor;
    /// Colours drawn over the note (links) follow the editor's background.
    void followPalette();
    void createActions();
    QAction *addCommand(Command command, const QString &text, const QKeySequence &key = {});
    void loadText(const std::vector<uint8_t> &note, bool *damaged);
    void startLoading(RichText text);
    void cancelLoading();
    void swapDocument(QTextDocument *document);
    void followNeighbouringFormat();
    void showDamaged(bool damaged);
    void toggleCharacterState(Command command);
    void toggleHighlight();
    void toggleBullet();
    void chooseFont();
    void clearAll();
    void openFind();
    void findNext();
    void showContextMenu(const QPoint &globalPos);
    void openLink(const QUrl &url);

    NoteEditor *m_editor = nullptr;
    QSyntaxHighlighter *m_highlighter = nullptr;
    NotePartLoader *m_loader = nullptr; ///< a long note comes in parts
    NoteKind m_kind = NoteKind::Rich;
    QFont m_defaultFont;
    bool m_clearAllBold = false;
    bool m_damaged = false;
    std::vector<std::pair<Command, QAction *>> m_actions;
    QPointer<NoteFindDialog> m_find;
    std::function<void(const QUrl &)> m_openLink;
};

} // namespace lumarind
