#pragma once

#include "core/platform/result.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

namespace lumarind {

/// Why a voice clip cannot be recorded.
enum class VoiceError : uint8_t {
    NoMicrophone, ///< the machine has no audio input
    CannotRecord, ///< the recorder refused to start or failed while recording
    CannotRead,   ///< the recorded sound file cannot be read
};

/// Records one voice clip at a time from the default microphone into a sound file of its
/// own, and hands the file over when the recording stops.
class VoiceRecorder final : public QObject {
    Q_OBJECT
public:
    explicit VoiceRecorder(QObject *parent = nullptr);
    ~VoiceRecorder() override;

    /// Whether the machine has a microphone to record from.
    static bool hasMicrophone();
    /// Starts recording; fails at once without a microphone.
    [[nodiscard]] Status<VoiceError> start();
    /// Ends the recording; recorded or failed follows.
    void stop();
    bool isRecording() const;

signals:
    /// A recording ended: the sound file (removed with the recorder) and its length.
    void recorded(const QString &path, uint32_t durationMs);
    /// A recording could not be made.
    void failed(VoiceError error, const QString &detail);

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
    QTemporaryDir m_folder;
    int m_serial = 0;
};

} // namespace lumarind
