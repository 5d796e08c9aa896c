/*
 * Loads a note into a QTextDocument in paragraph parts. start puts the first part in at once,
 * keeps the rest, and starts a timer; each timeout adds one later part until the whole note is in,
 * then emits finished. cancel forgets the text, position and document, and finish loads every
 * remaining part at once.
 */
#include "widgets/richtext/notepartloader.h"

#include "widgets/richtext/richtextdocument.h"

#include <QTextDocument>
#include <QTimer>

namespace lumarind {

namespace {

/// What the first part of a long note holds: a few screens.
constexpr size_t kFirstPart = 8000;
/// What each later part holds.
constexpr size_t kLaterPart = 40000;

} // namespace

NotePartLoader::NotePartLoader(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    // An interval of zero fires whenever the event loop is idle, so parts load between user
    // events.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &NotePartLoader::loadNextPart);
}

void NotePartLoader::start(RichText text, QTextDocument &document)
{
    cancel();
    const size_t first = RichTextDocument::partEnd(text, 0, kFirstPart);
    RichTextDocument::loadPart(text, 0, first, document);
    // A note that fits in its first part starts no timer and never emits finished.
    if (first < text.paragraphs().size()) {
        m_document = &document;
        m_pending = std::make_unique<RichText>(std::move(text));
        m_next = first;
        m_timer->start();
    }
}

void NotePartLoader::loadNextPart()
{
    if (!m_pending)
        return;
    if (!m_document) { // the document went with its editor
        cancel();
        return;
    }
    QTextDocument &document = *m_document;
    const size_t end = RichTextDocument::partEnd(*m_pending, m_next, kLaterPart);
    RichTextDocument::loadPart(*m_pending, m_next, end, document);
    m_next = end;
    const bool whole = end >= m_pending->paragraphs().size();
    // cancel clears m_pending before finished is emitted, so isLoading already reads false.
    if (whole)
        cancel();
    // Inserting text marks the document modified; this keeps a loaded note from counting as
    // edited.
    document.setModified(false);
    if (whole)
        emit finished();
}

void NotePartLoader::finish()
{
    // Each pass loads one part, and the last part (or a lost document) cancels, which ends the
    // loop.
    while (m_pending)
        loadNextPart();
}

void NotePartLoader::cancel()
{
    m_timer->stop();
    m_pending.reset();
    m_next = 0;
    m_document = nullptr;
}

} // namespace lumarind
