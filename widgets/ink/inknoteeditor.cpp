/*
 * Edits one note as rich text in a QTextEdit, with an ink stroke layer over its viewport, a voice
 * bar, and speaker taps on the text. load() turns the stored bytes into RTF and then into
 * RichText, and NotePartLoader fills a fresh document part by part. bytes() finishes that loading
 * and places pending strokes into the text as ink objects before writing RTF back; it returns the
 * loaded bytes when nothing changed. Zoom comes from a ZoomDevice with scaled DPI set on the
 * document layout, and toNote and fromNote convert stroke points between viewport and unzoomed
 * note coordinates. A note that cannot be read stays read-only, is never reported as modified, and
 * is never written back.
 */
#include "widgets/ink/inknoteeditor.h"

#include "core/richnote/inknotestream.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"
#include "widgets/ink/inkstrokelayer.h"
#include "widgets/ink/speakertaps.h"
#include "widgets/ink/voicenotebar.h"
#include "widgets/richtext/notepartloader.h"
#include "widgets/richtext/richtextdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace lumarind {

namespace {

std::vector<uint8_t> toBytes(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace

/// Lays the text out as for a screen of zoom times the screen's resolution: text and the
/// pictures in it grow and shrink together, while the note itself stays as it is.
class InkNoteEditor::ZoomDevice final : public QPaintDevice {
public:
    ZoomDevice(int dpiX, int dpiY, int percent) : m_dpiX(dpiX), m_dpiY(dpiY), m_percent(percent) {}
    // The device is used only for its metrics; nothing is painted on it.
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmPhysicalDpiX:
            // For example, 96 dpi at 150 percent reports 144.
            return m_dpiX * m_percent / 100;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY * m_percent / 100;
        case PdmWidth:
        case PdmHeight:
            // A fixed, large surface; only the resolution changes with zoom.
            return 10000;
        case PdmWidthMM:
        case PdmHeightMM:
            // Millimetres follow from 10000 pixels at the scaled DPI: at 144 dpi, 2540000 / 1440
            // gives 1763. The max(1, ...) keeps a tiny DPI from dividing by zero.
            return 10000 * 254 / (10 * std::max(1, m_dpiX * m_percent / 100));
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int m_dpiX;
    int m_dpiY;
    int m_percent;
};

InkNoteEditor::InkNoteEditor(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_text = new QTextEdit(this);
    m_text->setAccessibleName(tr("Note"));
    m_text->setAcceptRichText(true);
    m_text->document()->setUndoRedoEnabled(true);
    m_voiceBar = new VoiceNoteBar(*m_text, this);
    m_voiceBar->hide();
    layout->addWidget(m_voiceBar);
    layout->addWidget(m_text, 1);
    // The filter catches viewport resizes so a visible layer keeps covering the viewport.
    m_text->viewport()->installEventFilter(this);
    m_taps = new SpeakerTaps(*m_text);

    // The layer gets callbacks rather than values, so each conversion reads the current scroll
    // position and zoom.
    m_layer =
        new InkStrokeLayer({[this](QPointF p) { return toNote(p); },
                            [this](QPointF p) { return fromNote(p); }, [this] { return m_zoom / 100.0; }},
                           m_text->viewport());
    m_layer->hide();
    // Pending strokes count as a change, so a finished stroke can switch the modified state.
    connect(m_layer, &InkStrokeLayer::strokeFinished, this, [this] {
        notifyModified();
        emit contentChanged();
    });

    // Signals are tied to one document, so followDocument runs again for each document
    // startLoading installs.
    followDocument(*m_text->document());
    m_loader = new NotePartLoader(this);
    connect(m_loader, &NotePartLoader::finished, this, [this] {
        // Once the whole note is in, undo returns and the text becomes editable unless the note is
        // damaged.
        m_text->document()->setUndoRedoEnabled(true);
        m_text->setReadOnly(m_damaged);
    });
    applyZoomAndWrap();
}

void InkNoteEditor::followDocument(QTextDocument &document)
{
    connect(&document, &QTextDocument::modificationChanged, this, [this] { notifyModified(); });
    connect(&document, &QTextDocument::contentsChanged, this, [this] {
        // contentChanged is emitted only while the document counts as modified.
        if (m_text->document()->isModified())
            emit contentChanged();
    });
}

void InkNoteEditor::startLoading(RichText text)
{
    // A fresh document is laid out lazily by the editor: only what is in sight at first. The
    // rest follows a part at a time while the program is idle, the text read-only meanwhile.
    auto *document = new QTextDocument(this);
    document->setDefaultFont(m_text->document()->defaultFont());
    // Undo is off while loading, so the loader's inserts cannot be undone piece by piece.
    document->setUndoRedoEnabled(false);
    m_loader->start(std::move(text), *document);
    QTextDocument *old = m_text->document();
    // The old layout is detached from the zoom device before the swap. The new document gets its
    // zoom device when load() calls setView.
    old->documentLayout()->setPaintDevice(nullptr);
    // The text edit deletes its own first document itself; the later ones are ours.
    const bool ours = old->parent() == this;
    m_text->setDocument(document);
    followDocument(*document);
    if (ours)
        delete old;
}

bool InkNoteEditor::isLoading() const
{
    return m_loader->isLoading();
}

void InkNoteEditor::finishLoading()
{
    m_loader->finish();
}

void InkNoteEditor::cancelLoading()
{
    m_loader->cancel();
}

InkNoteEditor::~InkNoteEditor()
{
    // The layout must not ask a device that is gone.
    m_text->document()->documentLayout()->setPaintDevice(nullptr);
}

Status<ConversionError> InkNoteEditor::load(const std::vector<uint8_t> &note)
{
    using S = Status<ConversionError>;
    // A half-finished earlier load is cancelled, and strokes not yet placed are discarded.
    cancelLoading();
    m_layer->takeStrokes();
    // The original bytes are kept; an unchanged or unreadable note is never re-encoded from them.
    m_loaded = note;
    m_damaged = false;
    m_text->document()->setUndoRedoEnabled(false);
    if (note.empty()) {
        m_text->document()->clear();
    } else {
        auto rtf = RichNoteConverter::toRtf(note);
        // Both a failed conversion and unreadable RTF lead to the damaged state.
        auto text = rtf ? RtfReader::read(*rtf) : Result<RichText, RtfError>::failure(RtfError::NotRtf);
        if (text) {
            startLoading(std::move(*text));
        } else {
            m_text->document()->clear();
            m_damaged = true;
        }
    }
    QTextDocument &document = *m_text->document();
    // When nothing is loading, undo is turned back on now; otherwise the loader's finished handler
    // does it.
    if (!m_loader->isLoading())
        document.setUndoRedoEnabled(true);
    m_text->setReadOnly(m_damaged || m_loader->isLoading());
    m_text->setPlaceholderText(m_damaged ? tr("This note cannot be read. It is kept unchanged in the item.")
                                         : QString());
    m_text->moveCursor(QTextCursor::Start);
    // The Typing view also resets the zoom to kTypingZoom.
    setView(View::Typing);
    // A freshly loaded note starts unmodified, whatever loading did to the flag.
    document.setModified(false);
    notifyModified();
    if (m_damaged)
        return S::failure(ConversionError::DamagedStream);
    return {};
}

Result<std::vector<uint8_t>, ConversionError> InkNoteEditor::bytes()
{
    using R = Result<std::vector<uint8_t>, ConversionError>;
    // A damaged note reports failure instead of bytes, so its stored content is never replaced.
    if (m_damaged)
        return R::failure(ConversionError::DamagedStream);
    // Loading must finish before the text is read, and strokes are placed before isModified,
    // because placing them edits the document.
    finishLoading();
    placeStrokes();
    if (!isModified())
        return m_loaded;
    const RichText text = RichTextDocument::read(*m_text->document());
    if (text.paragraphs().empty())
        return toBytes(InkNoteStream::write(InkNote{}));
    return RichNoteConverter::fromRtf(RtfWriter::write(text));
}

bool InkNoteEditor::isModified() const
{
    // Modified means the document's flag is set or strokes are waiting to be placed; a damaged
    // note never counts as modified.
    return !m_damaged && (m_text->document()->isModified() || !m_layer->strokes().empty());
}

void InkNoteEditor::setModified(bool modified)
{
    // Marking the note clean also drops pending strokes, since they alone would keep it modified.
    if (!modified)
        m_layer->takeStrokes();
    m_text->document()->setModified(modified);
    notifyModified();
}

void InkNoteEditor::notifyModified()
{
    const bool now = isModified();
    // The signal fires only when the combined state actually flips.
    if (now == m_lastModified)
        return;
    m_lastModified = now;
    emit modificationChanged(now);
}

void InkNoteEditor::clearAll()
{
    if (m_damaged)
        return;
    // Loading is finished first, so the selection covers the whole note.
    finishLoading();
    m_layer->takeStrokes();
    QTextCursor cursor(m_text->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    m_text->setFocus();
}

void InkNoteEditor::setView(View view)
{
    // Drawing goes into the whole note.
    if (view == View::Drawing)
        finishLoading();
    // Leaving for the Typing view puts any drawn strokes into the text.
    if (view == View::Typing)
        placeStrokes();
    const bool changed = view != m_view;
    m_view = view;
    // Each view has its own fixed zoom, which overrides any earlier setZoom.
    m_zoom = view == View::Typing ? kTypingZoom : kDrawingZoom;
    applyZoomAndWrap();
    // A damaged note never shows the drawing layer.
    const bool drawing = view == View::Drawing && !m_damaged;
    m_layer->setVisible(drawing);
    if (drawing) {
        m_layer->setGeometry(m_text->viewport()->rect());
        m_layer->raise();
        m_layer->setFocus();
    }
    if (changed)
        emit viewChanged(view);
}

void InkNoteEditor::setZoom(int percent)
{
    // Zoom stays between 25 and 400 percent; 500 becomes 400.
    m_zoom = std::clamp(percent, 25, 400);
    applyZoomAndWrap();
}

void InkNoteEditor::setWrapToWindow(bool wrap)
{
    m_wrap = wrap;
    applyZoomAndWrap();
}

void InkNoteEditor::setPen(QColor colour, int width)
{
    m_layer->setPen(colour, width);
}

void InkNoteEditor::applyZoomAndWrap()
{
    QAbstractTextDocumentLayout *layout = m_text->document()->documentLayout();
    if (m_zoom == 100) {
        // At 100 percent the layout uses the widget's own device, and the zoom device is released
        // only after the layout stops pointing at it.
        layout->setPaintDevice(nullptr);
        m_zoomDevice.reset();
    } else {
        auto device = std::make_unique<ZoomDevice>(logicalDpiX(), logicalDpiY(), m_zoom);
        layout->setPaintDevice(device.get());
        // The previous device is destroyed here, after the layout already uses the new one.
        m_zoomDevice = std::move(device);
    }
    if (m_wrap) {
        m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        m_text->setLineWrapMode(QTextEdit::FixedPixelWidth);
        // A fixed wrap width scales with zoom; at 200 percent lines wrap at twice kPageWidth.
        m_text->setLineWrapColumnOrWidth(kPageWidth * m_zoom / 100);
    }
    // A new paint device changes every size: the whole text is laid out again.
    m_text->document()->markContentsDirty(0, m_text->document()->characterCount());
    m_layer->update();
}

QPointF InkNoteEditor::toNote(QPointF viewportPoint) const
{
    const QPointF scrolled(viewportPoint.x() + m_text->horizontalScrollBar()->value(),
                           viewportPoint.y() + m_text->verticalScrollBar()->value());
    // For example, viewport (10, 20) with vertical scroll 100 at 200 percent gives note point (5,
    // 60).
    return scrolled * (100.0 / m_zoom);
}

QPointF InkNoteEditor::fromNote(QPointF notePoint) const
{
    // The inverse of toNote: scale by the zoom first, then subtract the scroll.
    const QPointF zoomed = notePoint * (m_zoom / 100.0);
    return {zoomed.x() - m_text->horizontalScrollBar()->value(),
            zoomed.y() - m_text->verticalScrollBar()->value()};
}

bool InkNoteEditor::placeStrokes()
{
    if (m_layer->strokes().empty())
        return false;
    // The whole note must be in the document before a cursor position is looked up.
    finishLoading();
    InkDrawing drawing;
    drawing.strokes = m_layer->takeStrokes();
    // Finds the top-left corner over every point of every stroke.
    int left = INT_MAX, top = INT_MAX;
    for (const InkStroke &stroke : drawing.strokes)
        for (const InkPoint &point : stroke.points) {
            left = std::min(left, point.x);
            top = std::min(top, point.y);
        }
    // The drawing stands in the text where it starts.
    QTextCursor cursor = m_text->cursorForPosition(fromNote(QPointF(left, top)).toPoint());
    RichTextDocument::insertInkObject(InkNoteStream::drawingChunk(drawing), cursor);
    // The strokes have left the layer and entered the document, so the modified state is checked
    // again.
    notifyModified();
    return true;
}

void InkNoteEditor::setVoiceBarVisible(bool visible)
{
    m_voiceBar->setVisible(visible);
}

bool InkNoteEditor::isVoiceBarVisible() const
{
    // isHidden reads the bar's own hidden flag, so a bar set visible counts even while its window
    // is not shown.
    return !m_voiceBar->isHidden();
}

Status<VoiceError> InkNoteEditor::startRecording()
{
    return m_voiceBar->startRecording();
}

void InkNoteEditor::stopRecording()
{
    m_voiceBar->stopRecording();
}

bool InkNoteEditor::isRecording() const
{
    return m_voiceBar->isRecording();
}

Status<VoiceError> InkNoteEditor::insertVoiceFile(const QString &path, uint32_t durationMs)
{
    return m_voiceBar->insertVoiceFile(path, durationMs);
}

bool InkNoteEditor::playClipAt(int position)
{
    return m_taps->playClipAt(position);
}

VoicePlayer &InkNoteEditor::player() const
{
    return m_taps->player();
}

QString InkNoteEditor::voiceMessage() const
{
    return m_voiceBar->message();
}

bool InkNoteEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The layer is resized only while it is visible; setView sets its geometry when it appears.
    if (watched == m_text->viewport() && event->type() == QEvent::Resize && m_layer->isVisible())
        m_layer->setGeometry(m_text->viewport()->rect());
    return QWidget::eventFilter(watched, event);
}

void InkNoteEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_layer->isVisible())
        m_layer->setGeometry(m_text->viewport()->rect());
}

} // namespace lumarind
