#pragma once

#include "core/model/notedocument.h"
#include "core/richnote/richnoteconverter.h"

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
/// Edit and View menus, Draw (typing and drawing views) and the voice recording bar; a plain
/// note in a multi-line box. The page holds the note apart from the item: the caller stores
/// noteBytes() when isModified() after OK.
class NotePage final : public QWidget {
    Q_OBJECT
public:
    NotePage(NoteKind kind, const std::vector<uint8_t> &note, QWidget *parent);
    ~NotePage() override;

    NoteKind kind() const { return m_kind; }
    /// Edits the item does not have yet. Never for a rich note that could not be read.
    bool isModified() const;
    /// The note to store: a rich note's stream, or a plain note's text with its terminating
    /// zero (none when the box is empty).
    [[nodiscard]] Result<std::vector<uint8_t>, ConversionError> noteBytes();

    /// Null for the other kind.
    InkNoteEditor *inkEditor() const { return m_ink; }
    QPlainTextEdit *plainEditor() const { return m_plain; }
    QToolButton *drawButton() const { return m_draw; }
    QToolButton *recordingButton() const { return m_recording; }
    QMenu *editMenu() const { return m_edit; }
    QMenu *viewMenu() const { return m_view; }

private:
    void buildRich(const std::vector<uint8_t> &note);
    void buildPlain(const std::vector<uint8_t> &note);
    void buildEditMenu(bool rich);
    void updateEditMenu();
    void updateViewMenu();
    QToolButton *toolButton(const QString &text);

    NoteKind m_kind;
    InkNoteEditor *m_ink = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    QWidget *m_tools = nullptr;
    QToolButton *m_draw = nullptr;
    QToolButton *m_recording = nullptr;
    QMenu *m_edit = nullptr;
    QMenu *m_view = nullptr;
    QActionGroup *m_zooms = nullptr;
    QAction *m_wrap = nullptr;
};

} // namespace lumarind
