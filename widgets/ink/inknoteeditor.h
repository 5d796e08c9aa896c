#pragma once

#include "core/platform/result.h"
#include "core/richnote/inknote.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/richtext.h"
#include "widgets/ink/voicerecorder.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;
class QTextEdit;
class QTimer;

namespace lumarind {

class NotePartLoader;

class InkStrokeLayer;
class SpeakerTaps;
class VoiceNoteBar;
class VoicePlayer;

/// Edits a rich note as its ink note stream: typed, formatted text in the typing view;
/// handwriting and drawings made with the pen, the mouse or a finger in the drawing view, kept
/// as strokes; voice clips recorded from the microphone and played by tapping their speaker.
///
/// Drawings and voice clips stand in the text at their place, so editing the text around
/// them keeps them. An unedited note gives back exactly the bytes it was loaded from; a note
/// that cannot be read is shown read-only with a message and is never given back as anything
/// else.
class InkNoteEditor final : public QWidget {
    Q_OBJECT
public:
    enum class View : uint8_t { Typing, Drawing };
    /// The zoom percent each view starts with.
    static constexpr int kTypingZoom = 100;
    static constexpr int kDrawingZoom = 150;
    /// The zoom percents the View menu offers.
    static constexpr int kZoomSteps[] = {75, 100, 150, 200};
    /// The line width when the text does not wrap to the window, in pixels at 100 %.
    static constexpr int kPageWidth = 480;

    explicit InkNoteEditor(QWidget *parent = nullptr);
    ~InkNoteEditor() override;

    /// Shows a note (empty bytes: an empty note), in the typing view, unmodified. A stream
    /// that cannot be read leaves the editor empty and read-only with a message; the
    /// failure says so.
    [[nodiscard]] Status<ConversionError> load(const std::vector<uint8_t> &note);
    /// The note's stream: the bytes loaded while nothing was edited, else the stream of what
    /// the editor holds (an empty note is the empty stream). Fails for a note that could not
    /// be read, so that it is never replaced.
    [[nodiscard]] Result<std::vector<uint8_t>, ConversionError> bytes();
    /// Edits not yet given back: typing, strokes or voice clips. Never for a damaged note.
    bool isModified() const;
    void setModified(bool modified);
    bool isDamaged() const { return m_damaged; }

    /// Clear All: an empty note (an edit).
    void clearAll();

    View view() const { return m_view; }
    /// Switches views; leaving the drawing view places what was drawn in the note.
    void setView(View view);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    bool wrapsToWindow() const { return m_wrap; }
    void setWrapToWindow(bool wrap);
    void setPen(QColor colour, int width);
    /// Places the strokes drawn so far in the note as one drawing, where they start in the
    /// text. False when there were none.
    bool placeStrokes();

    /// The voice recording bar.
    void setVoiceBarVisible(bool visible);
    bool isVoiceBarVisible() const;
    /// Starts or ends a recording from the voice bar or the record button. Fails, with the
    /// reason in the voice bar, when there is no microphone.
    [[nodiscard]] Status<VoiceError> startRecording();
    void stopRecording();
    bool isRecording() const;
    /// Puts a recorded sound file in the note as a voice clip at the cursor.
    [[nodiscard]] Status<VoiceError> insertVoiceFile(const QString &path, uint32_t durationMs);
    /// Plays the voice clip at a position of the text; false when none is there.
    bool playClipAt(int position);

    /// A long note shows its first part at once and the rest a part at a time while the
    /// program is idle, read-only until all is there. True while parts are still to come.
    bool isLoading() const;
    /// Loads what is still to come of the note now.
    void finishLoading();

    QTextEdit *typingView() const { return m_text; }
    InkStrokeLayer *strokeLayer() const { return m_layer; }
    VoicePlayer &player() const;
    /// What the voice bar says last (a recording's state or why it cannot record).
    QString voiceMessage() const;

signals:
    void modificationChanged(bool modified);
    /// The note's content changed (typing, a drawing, a clip, Clear All).
    void contentChanged();
    void viewChanged(View view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoomAndWrap();
    void followDocument(QTextDocument &document);
    void startLoading(RichText text);
    void cancelLoading();
    QPointF toNote(QPointF viewportPoint) const;
    QPointF fromNote(QPointF notePoint) const;
    void notifyModified();

    class ZoomDevice;
    QTextEdit *m_text = nullptr;
    InkStrokeLayer *m_layer = nullptr;
    VoiceNoteBar *m_voiceBar = nullptr;
    SpeakerTaps *m_taps = nullptr;
    std::unique_ptr<ZoomDevice> m_zoomDevice;
    std::vector<uint8_t> m_loaded;
    NotePartLoader *m_loader = nullptr; ///< a long note comes in parts
    View m_view = View::Typing;
    int m_zoom = kTypingZoom;
    bool m_wrap = false;
    bool m_damaged = false;
    bool m_lastModified = false;
};

} // namespace lumarind
