#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

class QTextEdit;

namespace lumarind {

class VoicePlayer;

/// Plays a note's voice clip when its speaker is tapped in the note's editor.
class SpeakerTaps final : public QObject {
    Q_OBJECT
public:
    /// editor is the note's text (not owned, outlives this object).
    explicit SpeakerTaps(QTextEdit &editor);

    /// Plays the voice clip at a position of the text; false when none is there.
    bool playClipAt(int position);
    VoicePlayer &player() const { return *m_player; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The position of the drawing or voice clip under a point of the editor's viewport.
    std::optional<int> objectAt(QPoint viewportPoint) const;

    QTextEdit &m_editor;
    VoicePlayer *m_player = nullptr;
    QPoint m_pressAt;
};

} // namespace lumarind
