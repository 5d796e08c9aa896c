/*
 * Records voice clips and inserts them into the note's text at the editor's cursor, reporting each
 * outcome in its message label. The checkable record button, startRecording and stopRecording
 * drive a VoiceRecorder; when it reports a finished file, recorded inserts that file's audio
 * through insertVoiceFile and then deletes the file. Starting and inserting both refuse a
 * read-only editor.
 */
#include "widgets/ink/voicenotebar.h"

#include "core/richnote/inknotestream.h"
#include "widgets/richtext/richtextdocument.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace lumarind {

namespace {

/// The smallest side of a control meant for a finger.
constexpr int kFingerSize = 36;

} // namespace

VoiceNoteBar::VoiceNoteBar(QTextEdit &editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(2, 2, 2, 2);
    m_record = new QToolButton(this);
    m_record->setText(tr("Record"));
    m_record->setCheckable(true);
    m_record->setAccessibleName(tr("Record a voice note"));
    m_record->setMinimumSize(kFingerSize * 2, kFingerSize);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    bar->addWidget(m_record);
    bar->addWidget(m_message, 1);

    m_recorder = new VoiceRecorder(this);
    connect(m_recorder, &VoiceRecorder::recorded, this, &VoiceNoteBar::recorded);
    // A failure can come after recording began, so the button is unchecked here as well as when
    // starting fails.
    connect(m_recorder, &VoiceRecorder::failed, this, [this](VoiceError, const QString &detail) {
        m_record->setChecked(false);
        say(tr("The recording failed: %1").arg(detail));
    });
    // The button is checkable, so a click has already toggled it; when starting fails the check is
    // taken back so the button does not show a recording that never began.
    connect(m_record, &QToolButton::clicked, this, [this](bool on) {
        if (!on)
            stopRecording();
        else if (!startRecording())
            m_record->setChecked(false);
    });
}

Status<VoiceError> VoiceNoteBar::startRecording()
{
    if (m_editor.isReadOnly()) {
        say(tr("This note cannot be changed."));
        return Status<VoiceError>::failure(VoiceError::CannotRecord);
    }
    auto started = m_recorder->start();
    if (!started) {
        say(started.error() == VoiceError::NoMicrophone
                ? tr("No microphone is connected, so no voice note can be recorded.")
                : tr("The recording could not be started."));
        return started;
    }
    // Checked here too, because a start from the record key or the editor comes without a click.
    m_record->setChecked(true);
    say(tr("Recording..."));
    return {};
}

void VoiceNoteBar::stopRecording()
{
    m_recorder->stop();
    m_record->setChecked(false);
}

bool VoiceNoteBar::isRecording() const
{
    return m_recorder->isRecording();
}

void VoiceNoteBar::recorded(const QString &path, uint32_t durationMs)
{
    say(insertVoiceFile(path, durationMs) ? tr("Voice note recorded.")
                                          : tr("The recording could not be read."));
    // The audio is either copied into the note or could not be read, so the recorded file is
    // deleted in both cases.
    QFile::remove(path);
}

Status<VoiceError> VoiceNoteBar::insertVoiceFile(const QString &path, uint32_t durationMs)
{
    using S = Status<VoiceError>;
    if (m_editor.isReadOnly())
        return S::failure(VoiceError::CannotRecord);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return S::failure(VoiceError::CannotRead);
    const QByteArray audio = file.readAll();
    // An empty file would give a clip with no sound, so it counts as unreadable.
    if (audio.isEmpty())
        return S::failure(VoiceError::CannotRead);
    VoiceClip clip;
    clip.durationMs = durationMs;
    // The type comes from the file name and its bytes together, so a file without a telling suffix
    // is still recognised by its content.
    clip.mimeType = QMimeDatabase().mimeTypeForFileNameAndData(path, audio).name().toStdString();
    clip.audio.assign(audio.constData(), size_t(audio.size()));
    QTextCursor cursor = m_editor.textCursor();
    RichTextDocument::insertInkObject(InkNoteStream::voiceChunk(clip), cursor);
    // textCursor() returns a copy, so the editor's cursor is set from it to keep any move
    // insertInkObject made.
    m_editor.setTextCursor(cursor);
    return {};
}

QString VoiceNoteBar::message() const
{
    return m_message->text();
}

void VoiceNoteBar::say(const QString &text)
{
    m_message->setText(text);
}

} // namespace lumarind
