/*
 * Plays the voice clip under a short left click or tap in the note's text. An event filter on the
 * editor's viewport remembers where each press lands; on a release close to it, objectAt finds the
 * ink object under the point and playClipAt reads that object's chunk and gives its first voice
 * clip to the VoicePlayer this object owns.
 */
#include "widgets/ink/speakertaps.h"

#include "core/richnote/inknotestream.h"
#include "widgets/ink/voiceplayer.h"
#include "widgets/richtext/richtextdocument.h"

#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace lumarind {

namespace {

/// How far a finger may move between press and release for a tap.
constexpr int kTapSlop = 8;

} // namespace

SpeakerTaps::SpeakerTaps(QTextEdit &editor)
    : QObject(&editor), m_editor(editor), m_player(new VoicePlayer(this))
{
    m_editor.viewport()->installEventFilter(this);
}

bool SpeakerTaps::playClipAt(int position)
{
    const std::optional<std::string> chunk = RichTextDocument::inkObjectAt(*m_editor.document(), position);
    if (!chunk)
        return false;
    InkNote holder;
    // A drawing's chunk holds no voice clips, so tapping a drawing plays nothing and returns
    // false.
    if (!InkNoteStream::readObjectChunk(*chunk, 0, holder) || holder.voiceClips.empty())
        return false;
    return m_player->play(holder.voiceClips.front());
}

std::optional<int> SpeakerTaps::objectAt(QPoint viewportPoint) const
{
    QTextDocument &document = *m_editor.document();
    const int near = m_editor.cursorForPosition(viewportPoint).position();
    // The nearest cursor position lies after the object when its right half is hit: a speaker at
    // position 5 clicked on its right gives 6, so 5 is tried too.
    for (int position : {near, near - 1}) {
        if (position < 0 || !RichTextDocument::inkObjectAt(document, position))
            continue;
        QTextCursor before(&document), after(&document);
        before.setPosition(position);
        after.setPosition(position + 1);
        const QRect from = m_editor.cursorRect(before), to = m_editor.cursorRect(after);
        // Equal tops reject an object at a line's end, whose after-position starts the next line.
        if (from.top() == to.top() && viewportPoint.x() >= from.left() && viewportPoint.x() <= to.left() &&
            viewportPoint.y() >= from.top() && viewportPoint.y() <= from.bottom())
            return position;
    }
    return std::nullopt;
}

bool SpeakerTaps::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor.viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            // Manhattan distance: a move of 5 right and 3 down totals 8 and still counts as a tap.
            if (mouse->button() == Qt::LeftButton && (at - m_pressAt).manhattanLength() <= kTapSlop)
                if (const std::optional<int> clip = objectAt(at))
                    playClipAt(*clip);
        }
    }
    // Events are never consumed, so the editor still places its cursor and selects as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace lumarind
