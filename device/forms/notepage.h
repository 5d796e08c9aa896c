#pragma once

#include "core/model/notedocument.h"
#include "core/richnote/richnoteconverter.h"
#include "device/forms/notepageport.h"

#include <QStyle>
#include <QWidget>
#include <cstdint>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace lumarind {

class InkNoteEditor;

/// The Note page of the item sheet. A rich note is edited in the ink note editor, with the
/// Edit, View and Tools menus, Draw (typing and drawing views), the voice recording bar and
/// Edit In Word; a plain note in a multi-line box with the Edit and Tools menus. The page
/// holds the note apart from the item: the caller stores noteBytes() when isModified() after
/// OK. The device's record button starts a voice note while a rich page shows.
class NotePage final : public QWidget {
    Q_OBJECT
public:
    NotePage(NoteKind kind, const std::vector<uint8_t> &note, QWidget *parent);
    ~NotePage() override;

    NoteKind kind() const { return m_kind; }
    /// Edits the item does not have yet, a note imported or edited in the word processor
    /// among them. Never for a rich note that could not be read and was not replaced.
    bool isModified() const;
    /// The note to store: a rich note's stream, or a plain note's text with its terminating
    /// zero (none when the box is empty).
    [[nodiscard]] Result<std::vector<uint8_t>, ConversionError> noteBytes();

    /// The program's note files and word processor (not owned, outlives the page); until
    /// set, the Tools menu and Edit In Word are not offered.
    void setPort(NotePagePort *port);
    /// With on, a rich page hands its note to the word processor as soon as it first shows,
    /// and asks the sheet to close with OK when the user is done there.
    void setWordDirect(bool on) { m_wordDirect = on; }

    /// Import... and Export... of the Tools menu, and Edit In Word, on the page's note as it
    /// stands (edits not yet stored included). What comes back replaces the page's note.
    void importNote();
    void exportNote();
    void editInWordProcessor();
    /// The device's record button: starts a voice note with the recording bar shown (which
    /// says why when there is no microphone), or ends the one under way.
    void recordButtonPressed();

    /// Null for the other kind.
    InkNoteEditor *inkEditor() const { return m_ink; }
    QPlainTextEdit *plainEditor() const { return m_plain; }
    QToolButton *drawButton() const { return m_draw; }
    QToolButton *recordingButton() const { return m_recording; }
    QMenu *editMenu() const { return m_edit; }
    QMenu *viewMenu() const { return m_view; }
    QMenu *toolsMenu() const { return m_toolsMenu; }
    QToolButton *wordProcessorButton() const { return m_word; }

signals:
    /// A hand-over started by "WordDirect" ended: the sheet is to close as with OK.
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildRich(const std::vector<uint8_t> &note);
    void buildPlain(const std::vector<uint8_t> &note);
    void buildEditMenu();
    void buildToolsMenu();
    void updateViewMenu();
    /// A button of the row under the note: a menu's name, or a picture with a tooltip.
    QToolButton *toolButton(const QString &text, const char *icon = nullptr,
                            QStyle::StandardPixmap fallback = QStyle::SP_CustomBase);
    /// The note as it stands; the note the page opened with when the editor cannot give one.
    std::vector<uint8_t> currentNote();
    void replaceNote(const std::vector<uint8_t> &note);

    NoteKind m_kind;
    std::vector<uint8_t> m_original;
    NotePagePort *m_port = nullptr; // Not owned.
    bool m_wordDirect = false;
    bool m_shown = false;
    bool m_replaced = false; // a note came in from a file or the word processor
    InkNoteEditor *m_ink = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    QWidget *m_tools = nullptr;
    QToolButton *m_draw = nullptr;
    QToolButton *m_recording = nullptr;
    QMenu *m_edit = nullptr;
    QMenu *m_view = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QToolButton *m_toolsButton = nullptr;
    QToolButton *m_word = nullptr;
    QActionGroup *m_zooms = nullptr;
    QAction *m_wrap = nullptr;
};

} // namespace lumarind
