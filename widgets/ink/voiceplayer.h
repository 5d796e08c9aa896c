#pragma once

#include "core/richnote/inknote.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace lumarind {

/// Plays the voice clips of a note: the clip's audio goes into a sound file of its own, which
/// the media player plays through the default speaker.
class VoicePlayer final : public QObject {
    Q_OBJECT
public:
    explicit VoicePlayer(QObject *parent = nullptr);
    ~VoicePlayer() override;

    /// Starts playing clip, stopping what played before. False when its sound file cannot be
    /// written.
    [[nodiscard]] bool play(const VoiceClip &clip);
    void stop();
    /// The sound file of the clip played last (empty before the first).
    QString source() const { return m_source; }

private:
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    QTemporaryDir m_folder;
    QString m_source;
    int m_serial = 0;
};

} // namespace lumarind
