#pragma once

#include "core/platform/result.h"
#include "widgets/ink/voicerecorder.h"

#include <QWidget>
#include <cstdint>

class QLabel;
class QTextEdit;
class QToolButton;

namespace lumarind {

/// The voice recording bar of a rich note: records a clip from the microphone and puts it
/// in the note at the text cursor of its editor, where it shows as a speaker. Says why when
/// it cannot record (no microphone) and leaves a read-only note alone.
class VoiceNoteBar final : public QWidget {
    Q_OBJECT
public:
    /// The device's record button: the keyboard's record key stands in for it.
    static constexpr Qt::Key kRecordKey = Qt::Key_MediaRecord;

    /// editor is the note's text (not owned, outlives the bar).
    VoiceNoteBar(QTextEdit &editor, QWidget *parent);

    /// Starts a recording (the bar's button or the record button). Fails, with the reason
    /// in the bar, without a microphone or on a note that cannot be edited.
    [[nodiscard]] Status<VoiceError> startRecording();
    void stopRecording();
    bool isRecording() const;
    /// Puts a sound file in the note as a voice clip at the cursor.
    [[nodiscard]] Status<VoiceError> insertVoiceFile(const QString &path, uint32_t durationMs);
    /// What the bar says last.
    QString message() const;
    QToolButton *recordButton() const { return m_record; }

private:
    void say(const QString &text);
    void recorded(const QString &path, uint32_t durationMs);

    QTextEdit &m_editor;
    QToolButton *m_record = nullptr;
    QLabel *m_message = nullptr;
    VoiceRecorder *m_recorder = nullptr;
};

} // namespace lumarind
