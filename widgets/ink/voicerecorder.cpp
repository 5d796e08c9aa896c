/*
 * Records from the default microphone into numbered files in a temporary folder, announcing each
 * finished file through recorded and each media error through failed. The capture session, input
 * and recorder are built on the first start and then reused; a start while already recording
 * succeeds without starting anything.
 */
#include "widgets/ink/voicerecorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

namespace lumarind {

VoiceRecorder::VoiceRecorder(QObject *parent) : QObject(parent) {}

VoiceRecorder::~VoiceRecorder()
{
    // The recorder member is destroyed only after this body, so its signals are cut off first,
    // keeping the lambdas from running on a half-destroyed object.
    if (m_recorder)
        m_recorder->disconnect(this);
}

bool VoiceRecorder::hasMicrophone()
{
    return !QMediaDevices::audioInputs().isEmpty();
}

Status<VoiceError> VoiceRecorder::start()
{
    if (!hasMicrophone())
        return Status<VoiceError>::failure(VoiceError::NoMicrophone);
    if (!m_folder.isValid())
        return Status<VoiceError>::failure(VoiceError::CannotRecord);
    if (isRecording())
        return {};
    // Made on first use: a machine that never records never loads the media back end.
    if (!m_recorder) {
        m_session = std::make_unique<QMediaCaptureSession>();
        m_input = std::make_unique<QAudioInput>(QMediaDevices::defaultAudioInput());
        m_recorder = std::make_unique<QMediaRecorder>();
        m_session->setAudioInput(m_input.get());
        m_session->setRecorder(m_recorder.get());
        connect(m_recorder.get(), &QMediaRecorder::recorderStateChanged, this,
                [this](QMediaRecorder::RecorderState state) {
                    if (state != QMediaRecorder::StoppedState)
                        return;
                    // actualLocation is where the file really went, which can differ from the
                    // suffix-less location set below; a stop with an error or without a file emits
                    // nothing.
                    const QString path = m_recorder->actualLocation().toLocalFile();
                    if (m_recorder->error() == QMediaRecorder::NoError && !path.isEmpty())
                        emit recorded(path, uint32_t(std::max<qint64>(0, m_recorder->duration())));
                });
        connect(m_recorder.get(), &QMediaRecorder::errorOccurred, this,
                [this](QMediaRecorder::Error, const QString &detail) {
                    emit failed(VoiceError::CannotRecord, detail);
                });
    }
    QMediaFormat format(QMediaFormat::Ogg);
    format.setAudioCodec(QMediaFormat::AudioCodec::Vorbis);
    // Ogg Vorbis is preferred; where the back end cannot encode it, WAV is used instead.
    if (!format.isSupported(QMediaFormat::Encode))
        format = QMediaFormat(QMediaFormat::Wave);
    m_recorder->setMediaFormat(format);
    m_recorder->setOutputLocation(
        QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("clip%1").arg(++m_serial))));
    m_recorder->record();
    // record() can set an error at once; the caller then gets the failure directly.
    if (m_recorder->error() != QMediaRecorder::NoError)
        return Status<VoiceError>::failure(VoiceError::CannotRecord);
    return {};
}

void VoiceRecorder::stop()
{
    if (m_recorder)
        m_recorder->stop();
}

bool VoiceRecorder::isRecording() const
{
    // A paused recorder does not count as recording.
    return m_recorder && m_recorder->recorderState() == QMediaRecorder::RecordingState;
}

} // namespace lumarind
