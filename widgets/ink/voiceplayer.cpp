/*
 * Plays a clip by writing its audio to a new file in a temporary folder and pointing a media
 * player, built on first use, at that file. Each play stops the previous one and deletes the
 * previous file.
 */
#include "widgets/ink/voiceplayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QUrl>

namespace lumarind {

VoicePlayer::VoicePlayer(QObject *parent) : QObject(parent) {}

VoicePlayer::~VoicePlayer()
{
    if (m_player)
        m_player->stop();
}

bool VoicePlayer::play(const VoiceClip &clip)
{
    if (!m_folder.isValid())
        return false;
    stop();
    // The player recognises the sound by its file's suffix as well as by its content.
    const QString suffix =
        QMimeDatabase().mimeTypeForName(QString::fromStdString(clip.mimeType)).preferredSuffix();
    // The serial gives every play a new name, so the file being deleted is never the one just
    // written.
    const QString path = m_folder.filePath(QStringLiteral("clip%1.%2").arg(++m_serial).arg(suffix));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(clip.audio.data(), qint64(clip.audio.size())) != qint64(clip.audio.size()))
        return false;
    file.close();
    if (!m_player) {
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
    }
    if (!m_source.isEmpty())
        QFile::remove(m_source);
    m_source = path;
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
    return true;
}

void VoicePlayer::stop()
{
    if (m_player)
        m_player->stop();
}

} // namespace lumarind
