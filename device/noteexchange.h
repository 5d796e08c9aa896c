#pragma once

#include "core/model/notedocument.h"
#include "device/forms/notepageport.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QWidget;

namespace lumarind {

class DeviceLifecycle;
class DocumentSession;
class LifecycleUi;

/// Opens a file in the user's word processor and returns at once: the user says when the
/// editing is done.
class WordProcessor {
public:
    virtual ~WordProcessor() = default;
    /// False when no program could be started for the file.
    [[nodiscard]] virtual bool open(const QString &path) = 0;
};

/// The user's word processor: the program named by LUMARIND_WORD_PROCESSOR, started with the
/// file as its only argument (never through a shell), else the desktop's handler of the file.
class SystemWordProcessor final : public WordProcessor {
public:
    bool open(const QString &path) override;
};

/// The handheld's note commands: a note imported from and exported to the handheld's files,
/// the hand-over of a rich note to the word processor, and Convert Notes of the open file.
///
/// The note flows take and give note bytes, so that every place a note is edited can use
/// them (the item sheet's Note page through its port); the item commands store their result
/// through the session, as one undoable step. A file that cannot be read, or a note that
/// cannot be converted, is told and changes nothing.
class NoteExchange final : public NotePagePort {
    Q_DECLARE_TR_FUNCTIONS(NoteExchange)

public:
    /// Everything given outlives this object.
    NoteExchange(DocumentSession &session, DeviceLifecycle &lifecycle, LifecycleUi &ui, QWidget *window);
    ~NoteExchange() override;

    /// Replaces the word processor (tests put a script in its place).
    void setWordProcessor(std::unique_ptr<WordProcessor> wordProcessor);

    /// The file types of the import and export dialogs for a kind of note, in their order.
    static QStringList importFilters(NoteKind kind);
    static QStringList exportFilters(NoteKind kind);

    /// The note in a file read with the dialog's filter at that index, as bytes of a note of
    /// the given kind; nullopt (after telling the user) when it cannot be read.
    std::optional<std::vector<uint8_t>> importFrom(const QString &path, int filter, NoteKind kind);
    /// Writes a note to a file with the dialog's filter at that index, replacing the file;
    /// false (after telling the user) when the note or the file fails.
    bool exportTo(std::span<const uint8_t> note, NoteKind kind, const QString &path, int filter);
    /// The hand-over: the rich note as RTF in a temporary file, opened in the word processor;
    /// when the user says OK, the file read back. The temporary file is removed either way.
    WordHandOver editInWordProcessor(std::span<const uint8_t> note)
    {
        return editInWordProcessor(note, m_window);
    }

    // NotePagePort: the same flows for the item sheet's Note page, its dialogs over owner.
    std::optional<std::vector<uint8_t>> importNote(NoteKind kind, QWidget *owner) override;
    void exportNote(std::span<const uint8_t> note, NoteKind kind, QWidget *owner) override;
    WordHandOver editInWordProcessor(std::span<const uint8_t> note, QWidget *owner) override;

    // The commands on an item of the open document.
    /// Import...: a file chosen in the open dialog replaces the item's note.
    void importNote(NoteItem &item);
    /// Export...: the item's note into a file chosen in the save dialog.
    void exportNote(const NoteItem &item);
    /// Import from a given file; true when the note was replaced.
    bool importNoteFrom(NoteItem &item, const QString &path, int filter);
    /// Edit in the word processor; true when the note was replaced.
    bool editNoteInWordProcessor(NoteItem &item);

    /// Convert Notes...: asks (naming the items whose drawings and voice a plain note cannot
    /// keep), converts every note of the open file to the other kind and closes the document
    /// to the list, saved when the conversion succeeded and as it was saved before otherwise.
    void convertNotes();
    /// The question asked before rich notes become plain: the loss, and the items that hold
    /// drawings or voice recordings.
    QString plainConversionQuestion() const;

private:
    void tell(const QString &text) const;
    bool replaceNote(NoteItem &item, std::vector<uint8_t> note);

    DocumentSession &m_session;
    DeviceLifecycle &m_lifecycle;
    LifecycleUi &m_ui;
    QWidget *m_window; // Not owned.
    std::unique_ptr<WordProcessor> m_wordProcessor;
};

} // namespace lumarind
