#pragma once

#include "core/richnote/richtext.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QTextDocument;
class QTimer;

namespace lumarind {

/// Puts a long rich note into a text document a part at a time. The first part is there at
/// once, a few screens; the rest follows while the program is idle, so opening a long note
/// never holds up the window. The editors keep the text read-only until finished().
class NotePartLoader final : public QObject {
    Q_OBJECT
public:
    explicit NotePartLoader(QObject *parent);

    /// Loads the note's first part into document and schedules the rest into it.
    void start(RichText text, QTextDocument &document);
    bool isLoading() const { return m_pending != nullptr; }
    /// Loads what is left now, for a command that needs the whole note.
    void finish();
    /// Drops what is left, for a note replaced or cleared.
    void cancel();

signals:
    /// The last part is in: the note is whole.
    void finished();

private:
    void loadNextPart();

    QTimer *m_timer = nullptr;
    QPointer<QTextDocument> m_document;
    std::unique_ptr<RichText> m_pending; ///< the note being loaded
    size_t m_next = 0;                   ///< its next paragraph
};

} // namespace lumarind
