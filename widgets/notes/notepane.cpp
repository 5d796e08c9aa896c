/*
 * Edits one note in a QTextEdit: plain notes load as text, and rich notes are read from RTF and
 * built by NotePartLoader in a fresh document that is swapped into the editor. While the loader
 * runs, undo is off and the editor is read-only; noteBytes and textDocument finish the load before
 * reading. NoteEditor passes clipboard, context-menu, tool-tip and link-click handling back to its
 * pane through the pane's members. Every command goes through run, which checks state; the same
 * state sets the enabled and checked marks in the context menu. UrlHighlighter draws addresses as
 * links in whichever document is current, and the Find dialog searches from the selection.
 */
#include "widgets/notes/notepane.h"

#include "core/model/colourpalette.h"
#include "core/richnote/noteconversion.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"
#include "widgets/notes/notefinddialog.h"
#include "widgets/platform/qtext.h"
#include "widgets/richtext/notepartloader.h"
#include "widgets/richtext/richtextdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFontDialog>
#include <QGridLayout>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace lumarind {

namespace {

/// The clipboard formats of RTF; the first is what other programs on this desktop offer.
const QStringList &rtfMimeTypes()
{
    // The order matters: rtfOf takes the first of these the data offers, and copying writes only
    // the first.
    static const QStringList types{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                   QStringLiteral("text/richtext")};
    return types;
}

// Returns the bytes of the first listed RTF format present, or nullopt when there is none; a
// source offering application/rtf and text/richtext yields the application/rtf bytes.
std::optional<QByteArray> rtfOf(const QMimeData &data)
{
    for (const QString &type : rtfMimeTypes())
        if (data.hasFormat(type))
            return data.data(type);
    return std::nullopt;
}

/// Addresses the editor recognises in the text, as the word processors of the desktop do.
const QRegularExpression &urlPattern()
{
    // Built once and shared by the highlighter and urlAt, so both agree on what a link is; a match
    // runs until whitespace, an angle bracket or a double quote.
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:(?:https?|ftp|file|gopher|nntp|telnet|news|wais|prospero)://[^\\s<>\"]+|"
                       "mailto:[^\\s<>\"]+|www\\.[^\\s<>\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

/// A match without the punctuation that ends the sentence around it.
int trimmedLength(const QString &url)
{
    int length = int(url.size());
    while (length > 0 && QStringLiteral(".,;:!?)]}'").contains(url[length - 1]))
        --length;
    return length;
}

/// Shows the addresses in the note as links without changing the note.
class UrlHighlighter final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    /// Links are blue, lightened as far as a dark background needs.
    void followBackground(const QColor &background)
    {
        // The background's alpha is ignored; readableOn picks the shown colour from the link blue
        // and the background.
        const Rgb shown = readableOn(kLinkBlue, Rgb{uint8_t(background.red()), uint8_t(background.green()),
                                                    uint8_t(background.blue())});
        const QColor colour(shown.red, shown.green, shown.blue);
        // An unchanged colour skips rehighlight, so a palette change that keeps the link colour
        // does not reformat the whole document.
        if (colour == m_colour)
            return;
        m_colour = colour;
        // Reformats every block with the new colour.
        rehighlight();
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // A cheap test that skips the regular expression for blocks that cannot hold a match.
        if (!text.contains(QLatin1String("://")) &&
            !text.contains(QLatin1String("www."), Qt::CaseInsensitive) &&
            !text.contains(QLatin1String("mailto:"), Qt::CaseInsensitive))
            return;
        QTextCharFormat link;
        link.setForeground(m_colour);
        link.setFontUnderline(true);
        auto it = urlPattern().globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // The trimmed length leaves trailing punctuation unformatted, matching the span urlAt
            // treats as clickable.
            setFormat(int(match.capturedStart()), trimmedLength(match.captured()), link);
        }
    }

private:
    static constexpr Rgb kLinkBlue{0, 0, 255};
    // Links stay plain blue until followBackground first runs.
    QColor m_colour{kLinkBlue.red, kLinkBlue.green, kLinkBlue.blue};
};

} // namespace

/// The editor of the pane: pasting limited to RTF, text and (in rich notes) pictures, its
/// own context menu and links opened by a click.
class NoteEditor final : public QTextEdit {
public:
    // The pane is the editor's parent, so the reference outlives the editor; mouse tracking
    // delivers moves with no button held, which drive the pointer shape.
    explicit NoteEditor(NotePane &pane) : QTextEdit(&pane), m_pane(pane)
    {
        viewport()->setMouseTracking(true);
    }

protected:
    // Plain notes take text only, so an image-only clipboard cannot be pasted there; rich notes
    // also take RTF or an image.
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        if (m_pane.m_kind == NoteKind::Rich && (rtfOf(*source) || source->hasImage()))
            return true;
        return source->hasText();
    }

    // Tried in order: RTF, then an image, then text. RTF that RtfReader cannot read falls through
    // to the image and text flavours; a source with none of them leaves the document unchanged.
    void insertFromMimeData(const QMimeData *source) override
    {
        QTextCursor cursor = textCursor();
        if (m_pane.m_kind == NoteKind::Rich) {
            if (std::optional<QByteArray> rtf = rtfOf(*source)) {
                if (auto text = RtfReader::read(std::string_view(rtf->constData(), size_t(rtf->size())))) {
                    RichTextDocument::insert(*text, cursor);
                    setTextCursor(cursor);
                    return;
                }
            }
            if (source->hasImage()) {
                // One edit block makes removing the selection and inserting the picture a single
                // undo step.
                cursor.beginEditBlock();
                cursor.removeSelectedText();
                RichTextDocument::insertPicture(qvariant_cast<QImage>(source->imageData()), cursor);
                cursor.endEditBlock();
                setTextCursor(cursor);
                return;
            }
        }
        if (source->hasText())
            cursor.insertText(source->text());
        setTextCursor(cursor);
    }

    // selectedText marks paragraph and line breaks with Unicode separators and objects with the
    // replacement character, so the text flavour maps the breaks to newlines and drops objects;
    // rich notes add RTF of the same selection under the first RTF type.
    QMimeData *createMimeDataFromSelection() const override
    {
        auto *mime = new QMimeData;
        const QTextCursor cursor = textCursor();
        QString text = cursor.selectedText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text.remove(QChar::ObjectReplacementCharacter);
        mime->setText(text);
        if (m_pane.m_kind == NoteKind::Rich) {
            const std::string rtf = RtfWriter::write(RichTextDocument::readSelection(cursor));
            mime->setData(rtfMimeTypes().front(), QByteArray(rtf.data(), qsizetype(rtf.size())));
        }
        return mime;
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QPoint at = event->globalPos();
        // A keyboard-opened menu has no useful mouse position, so it opens under the text cursor.
        if (event->reason() == QContextMenuEvent::Keyboard)
            at = viewport()->mapToGlobal(cursorRect().bottomLeft());
        m_pane.showContextMenu(at);
    }

    bool viewportEvent(QEvent *event) override
    {
        // Only tool-tip events are handled here; returning true consumes them, and an empty tip
        // hides any tip still shown.
        if (event->type() != QEvent::ToolTip)
            return QTextEdit::viewportEvent(event);
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = m_pane.toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QTextEdit::mouseMoveEvent(event);
        // Updated only with no button held, so a drag selection keeps its current pointer.
        if (!event->buttons())
            viewport()->setCursor(m_pane.urlAt(event->position().toPoint()) ? Qt::PointingHandCursor
                                                                            : Qt::IBeamCursor);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Remembered so release can tell a click from a drag.
        m_pressedAt = event->position().toPoint();
        QTextEdit::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QTextEdit::mouseReleaseEvent(event);
        // A click on an address opens it; a drag that selects text does not.
        const QPoint at = event->position().toPoint();
        // Needs the left button, no selection after release and a movement shorter than the drag
        // distance: with a drag distance of 10, pressing at (10,10) and releasing at (12,11) moves
        // 3 and counts as a click.
        if (event->button() == Qt::LeftButton && !textCursor().hasSelection() &&
            (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            if (std::optional<QUrl> url = m_pane.urlAt(at))
                m_pane.openLink(*url);
    }

private:
    NotePane &m_pane;
    QPoint m_pressedAt;
};

// The order matters: the highlighter is attached to the editor's first document and coloured
// before any palette event; actions exist before the kind is set; showNote(nullptr) leaves the
// editor empty and disabled until a note is shown.
NotePane::NotePane(QWidget *parent) : QWidget(parent), m_editor(new NoteEditor(*this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
    m_editor->setAccessibleName(tr("Note"));
    m_editor->setFrameShape(QFrame::StyledPanel);
    m_editor->setTabChangesFocus(false);
    // Owned by the pane: the editor's documents come and go.
    m_highlighter = new UrlHighlighter(static_cast<QObject *>(this));
    m_highlighter->setDocument(m_editor->document());
    followPalette();
    m_loader = new NotePartLoader(this);
    // When a background load ends, undo comes back and the editor becomes writable unless the note
    // is damaged.
    connect(m_loader, &NotePartLoader::finished, this, [this] {
        m_editor->document()->setUndoRedoEnabled(true);
        m_editor->setReadOnly(m_damaged);
    });
    // The default way to open a link; openLink calls whatever m_openLink holds.
    m_openLink = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    // Runs on every cursor move so typing next to an object takes the surrounding text's format.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &NotePane::followNeighbouringFormat);
    createActions();
    setNoteKind(NoteKind::Rich);
    showNote(nullptr);
}

NotePane::~NotePane() = default;

void NotePane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new palette can change the base colour, so the link colour is worked out again.
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

void NotePane::followPalette()
{
    // The constructor always stores a UrlHighlighter here, which makes the downcast valid.
    static_cast<UrlHighlighter *>(m_highlighter)->followBackground(m_editor->palette().color(QPalette::Base));
}

// Only actions with a key are added to the editor, so their WidgetShortcut fires only while the
// editor has focus. Triggering always goes through run, which checks state. m_actions keeps
// creation order; contextMenu looks actions up by command.
QAction *NotePane::addCommand(Command command, const QString &text, const QKeySequence &key)
{
    auto *action = new QAction(text, this);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The keys belong to the editor: Ctrl+B in the tree is not Bold.
        action->setShortcutContext(Qt::WidgetShortcut);
        m_editor->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, command] { run(command); });
    m_actions.emplace_back(command, action);
    return action;
}

void NotePane::createActions()
{
    addCommand(Command::Undo, tr("&Undo"));
    addCommand(Command::Redo, tr("&Redo"));
    addCommand(Command::Cut, tr("Cu&t"));
    addCommand(Command::Copy, tr("&Copy"));
    addCommand(Command::Paste, tr("&Paste"));
    addCommand(Command::Delete, tr("&Delete"));
    addCommand(Command::SelectAll, tr("Select &All"));
    addCommand(Command::ClearAll, tr("Cl&ear All"));
    addCommand(Command::Format, tr("&Format...") + QLatin1Char('\t') + tr("F12"), QKeySequence(Qt::Key_F12));
    addCommand(Command::Bold, tr("&Bold"), QKeySequence(Qt::CTRL | Qt::Key_B))->setCheckable(true);
    addCommand(Command::Italic, tr("&Italic"), QKeySequence(Qt::CTRL | Qt::Key_I))->setCheckable(true);
    addCommand(Command::Underline, tr("U&nderline"), QKeySequence(Qt::CTRL | Qt::Key_U))->setCheckable(true);
    addCommand(Command::Highlight, tr("&Highlight"))->setCheckable(true);
    addCommand(Command::Bullet, tr("Bu&llet"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B))
        ->setCheckable(true);
    addCommand(Command::FindText, tr("Find Te&xt..."));
    // The menu shows the key after the tab; the action's own shortcut does the work.
    for (auto &[command, action] : m_actions)
        if (action->text().contains(QLatin1Char('\t')))
            action->setText(action->text().section(QLatin1Char('\t'), 0, 0));
}

void NotePane::setNoteKind(NoteKind kind)
{
    // Also decides whether QTextEdit itself accepts rich text, and loadText and noteBytes pick
    // their format from m_kind, so set the kind before showing a note.
    m_kind = kind;
    m_editor->setAcceptRichText(kind == NoteKind::Rich);
}

void NotePane::setDefaultFont(const QFont &font, bool clearAllBold)
{
    m_defaultFont = font;
    // The document's default font is never bold; whether Clear All types bold is kept apart in
    // m_clearAllBold.
    m_defaultFont.setBold(false);
    m_clearAllBold = clearAllBold;
    // startLoading copies this default to each fresh document.
    m_editor->document()->setDefaultFont(m_defaultFont);
}

// damaged must not be null. An empty rich note loads as an empty document, not a damaged one;
// bytes that neither convert to RTF nor parse as RTF leave an empty document and set *damaged.
void NotePane::loadText(const std::vector<uint8_t> &note, bool *damaged)
{
    *damaged = false;
    QTextDocument &document = *m_editor->document();
    document.setUndoRedoEnabled(false);
    if (m_kind == NoteKind::Plain) {
        NoteItem holder;
        holder.setNote(note);
        document.setPlainText(plainNoteShownText(holder.plainNoteText()));
    } else if (note.empty()) {
        document.clear();
    } else {
        auto rtf = RichNoteConverter::toRtf(note);
        // A failed conversion is turned into the NotRtf failure so both failures take the same
        // branch below.
        auto text = rtf ? RtfReader::read(*rtf) : Result<RichText, RtfError>::failure(RtfError::NotRtf);
        if (text) {
            // After this the editor shows the loader's new document, so the steps below act on it.
            startLoading(std::move(*text));
        } else {
            document.clear();
            *damaged = true;
        }
    }
    // While the loader runs, its finished signal turns undo back on instead.
    if (!m_loader->isLoading())
        m_editor->document()->setUndoRedoEnabled(true);
    // Clears the typing format so the previous note's format does not carry into this one.
    m_editor->setCurrentCharFormat(QTextCharFormat());
    m_editor->moveCursor(QTextCursor::Start);
}

namespace {} // namespace

// The pane parents the document, so swapDocument deletes it when a later one replaces it; the
// loader is started before the swap so the editor shows the document being filled.
void NotePane::startLoading(RichText text)
{
    // A fresh document is laid out lazily by the editor: only what is in sight at first.
    auto *document = new QTextDocument(this);
    document->setDefaultFont(m_editor->document()->defaultFont());
    document->setUndoRedoEnabled(false);
    m_loader->start(std::move(text), *document);
    swapDocument(document);
}

bool NotePane::isLoading() const
{
    return m_loader->isLoading();
}

void NotePane::finishLoading()
{
    m_loader->finish();
}

void NotePane::cancelLoading()
{
    m_loader->cancel();
}

void NotePane::swapDocument(QTextDocument *document)
{
    // The editor deletes its own first document itself; the later ones are the pane's.
    QTextDocument *old = m_editor->document();
    // The old document is deleted only if the pane created it, after the editor and highlighter
    // have moved to the new one, so neither ever points at a freed document.
    const bool ours = old->parent() == this;
    m_editor->setDocument(document);
    m_highlighter->setDocument(document);
    // Each new document needs its own connection; the old one's connections end with that
    // document.
    connect(document, &QTextDocument::modificationChanged, this, &NotePane::modificationChanged);
    if (ours)
        delete old;
}

void NotePane::followNeighbouringFormat()
{
    // Text typed beside a picture, drawing, voice clip or footnote mark looks like the text
    // around it, not like the object.
    const QTextCursor cursor = m_editor->textCursor();
    // Only in rich notes, with no selection and the cursor next to an object.
    if (m_kind == NoteKind::Rich && !cursor.hasSelection() && RichTextDocument::atObject(cursor))
        m_editor->setCurrentCharFormat(RichTextDocument::typingFormat(cursor));
}

void NotePane::showDamaged(bool damaged)
{
    m_damaged = damaged;
    // Read-only while damaged or while a load is still running.
    m_editor->setReadOnly(damaged || m_loader->isLoading());
    // A damaged note's document is cleared, so the placeholder shows in it.
    m_editor->setPlaceholderText(damaged ? tr("This note cannot be read. It is kept unchanged in the item.")
                                         : QString());
}

// Cancels any running load before anything else. With no item, the document is emptied without an
// undo step and the editor is disabled. Returns false only for a damaged note.
bool NotePane::showNote(const NoteItem *item)
{
    cancelLoading();
    bool damaged = false;
    if (item) {
        loadText(item->note(), &damaged);
    } else {
        m_editor->document()->setUndoRedoEnabled(false);
        m_editor->document()->clear();
        m_editor->document()->setUndoRedoEnabled(true);
    }
    showDamaged(damaged);
    // Loading is not an edit, so the document starts unmodified.
    m_editor->document()->setModified(false);
    m_editor->setEnabled(item != nullptr);
    return !damaged;
}

// Loads synchronously and marks the result modified so it gets saved; a damaged replacement
// returns false before anything is marked modified.
bool NotePane::replaceNote(const std::vector<uint8_t> &note)
{
    cancelLoading();
    bool damaged = false;
    loadText(note, &damaged);
    finishLoading();
    if (damaged)
        return false;
    showDamaged(false);
    m_editor->document()->setModified(true);
    return true;
}

bool NotePane::isModified() const
{
    // A damaged or still-loading note never reports changes, so its stored bytes are not rewritten
    // from a partial or empty document.
    return !m_damaged && !m_loader->isLoading() && m_editor->document()->isModified();
}

Result<std::vector<uint8_t>, ConversionError> NotePane::noteBytes()
{
    // Completes any load first so the whole note is saved.
    finishLoading();
    const QTextDocument &document = *m_editor->document();
    if (m_kind == NoteKind::Plain)
        return NoteConversion::plainNoteBytes(plainNoteStoredText(document.toPlainText()));
    const RichText text = RichTextDocument::read(document);
    // A rich document with no paragraphs is saved as empty bytes, the same form loadText reads
    // back as an empty document.
    if (text.paragraphs().empty())
        return std::vector<uint8_t>();
    return RichNoteConverter::fromRtf(RtfWriter::write(text));
}

QTextEdit *NotePane::editor() const
{
    return m_editor;
}

QTextDocument *NotePane::textDocument()
{
    // Callers get the complete document, never one still being filled.
    finishLoading();
    return m_editor->document();
}

namespace {

/// Whether every character of the cursor's selection (or the insertion format without one)
/// satisfies test.
template<typename Test> bool uniformly(const QTextCursor &cursor, Test test)
{
    // Without a selection only the insertion format is tested. With one, each fragment overlapping
    // the selection is tested: for a selection of 5 to 8 and fragments 0 to 6 and 6 to 10, both
    // are tested, while a fragment ending exactly at 5 is skipped.
    if (!cursor.hasSelection())
        return test(cursor.charFormat());
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    for (QTextBlock block = cursor.document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            if (!test(fragment.charFormat()))
                return false;
        }
    return true;
}

// From the block of the selection start to the block of its end, inclusive; without a selection
// that is the cursor's one block, so the result always has at least one block.
std::vector<QTextBlock> selectedBlocks(const QTextCursor &cursor)
{
    std::vector<QTextBlock> blocks;
    const QTextDocument *document = cursor.document();
    QTextBlock last = document->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        blocks.push_back(block);
        if (block == last)
            break;
    }
    return blocks;
}

bool isBold(const QTextCharFormat &f)
{
    // DemiBold and heavier count as bold.
    return f.fontWeight() >= QFont::DemiBold;
}
bool isItalic(const QTextCharFormat &f)
{
    return f.fontItalic();
}
bool isUnderlined(const QTextCharFormat &f)
{
    return f.fontUnderline();
}
bool hasBackground(const QTextCharFormat &f)
{
    // A background property whose brush has no style counts as no background.
    return f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush;
}
bool isHighlighted(const QTextCharFormat &f)
{
    // Only the exact highlight colour counts, compared as an opaque RGB; any other background is a
    // background but not a highlight.
    return hasBackground(f) && f.background().color().rgb() == (0xFF000000 | NotePane::kHighlight);
}

} // namespace

// Returns enabled and checked; a disabled editor gives both false for every command. Formatting
// needs a rich, writable, focused editor, but its checked mark ignores focus. Copy needs only a
// selection, so it works in a read-only note.
NotePane::CommandState NotePane::state(Command command) const
{
    if (!m_editor->isEnabled())
        return {};
    const QTextCursor cursor = m_editor->textCursor();
    const bool writable = !m_editor->isReadOnly();
    const bool rich = m_kind == NoteKind::Rich && writable;
    const bool focused = m_editor->hasFocus();
    switch (command) {
    case Command::Undo:
        return {writable && m_editor->document()->isUndoAvailable()};
    case Command::Redo:
        return {writable && m_editor->document()->isRedoAvailable()};
    case Command::Cut:
    case Command::Delete:
        return {writable && cursor.hasSelection()};
    case Command::Copy:
        return {cursor.hasSelection()};
    case Command::Paste: {
        // The clipboard may hold no data, which is checked before asking the editor.
        return {writable && QApplication::clipboard()->mimeData() && m_editor->canPaste()};
    }
    case Command::SelectAll:
    case Command::FindText:
        return {true};
    case Command::ClearAll:
        return {writable};
    case Command::Format:
        return {rich && focused};
    case Command::Bold:
        return {rich && focused, rich && uniformly(cursor, isBold)};
    case Command::Italic:
        return {rich && focused, rich && uniformly(cursor, isItalic)};
    case Command::Underline:
        return {rich && focused, rich && uniformly(cursor, isUnderlined)};
    case Command::Highlight:
        return {rich && focused, rich && uniformly(cursor, isHighlighted)};
    case Command::Bullet: {
        // Checked only when every selected block is in a list.
        bool all = rich;
        if (rich)
            for (const QTextBlock &block : selectedBlocks(cursor))
                all = all && block.textList();
        return {rich && focused, all};
    }
    }
    return {};
}

bool NotePane::run(Command command)
{
    // Every command path, menu or key, is checked here, and a disabled command beeps instead of
    // running.
    if (!state(command).enabled) {
        QApplication::beep();
        return false;
    }
    switch (command) {
    case Command::Undo:
        m_editor->undo();
        break;
    case Command::Redo:
        m_editor->redo();
        break;
    case Command::Cut:
        m_editor->cut();
        break;
    case Command::Copy:
        m_editor->copy();
        break;
    case Command::Paste:
        m_editor->paste();
        break;
    case Command::Delete:
        // The copied cursor still edits the editor's document.
        m_editor->textCursor().removeSelectedText();
        break;
    case Command::SelectAll:
        m_editor->selectAll();
        break;
    case Command::ClearAll:
        clearAll();
        break;
    case Command::Format:
        chooseFont();
        break;
    case Command::Bold:
    case Command::Italic:
    case Command::Underline:
        toggleCharacterState(command);
        break;
    case Command::Highlight:
        toggleHighlight();
        break;
    case Command::Bullet:
        toggleBullet();
        break;
    case Command::FindText:
        openFind();
        break;
    }
    return true;
}

// The checked mark is read before the change; a selection that is half bold is not checked, so
// Bold sets bold over all of it.
void NotePane::toggleCharacterState(Command command)
{
    // Uniformly on turns it off; off or mixed turns it on for the whole selection.
    const bool on = state(command).checked;
    QTextCharFormat change;
    if (command == Command::Bold)
        change.setFontWeight(on ? QFont::Normal : QFont::Bold);
    else if (command == Command::Italic)
        change.setFontItalic(!on);
    else
        change.setFontUnderline(!on);
    m_editor->mergeCurrentCharFormat(change);
}

void NotePane::toggleHighlight()
{
    const QTextCursor cursor = m_editor->textCursor();
    // If no character has any background, the highlight is added; otherwise every background,
    // highlight or not, is removed, so a mixed selection loses them all.
    const bool none = uniformly(cursor, [](const QTextCharFormat &f) { return !hasBackground(f); });
    if (none) {
        QTextCharFormat change;
        change.setBackground(QColor::fromRgb(kHighlight));
        m_editor->mergeCurrentCharFormat(change);
        return;
    }
    // Removing a property needs the whole format of each piece: merging cannot remove.
    QTextCursor edit = m_editor->textCursor();
    edit.beginEditBlock();
    // Without a selection only the typing format loses its background.
    if (!edit.hasSelection()) {
        QTextCharFormat format = edit.charFormat();
        format.clearBackground();
        m_editor->setCurrentCharFormat(format);
    } else {
        const int from = edit.selectionStart(), to = edit.selectionEnd();
        // The selection is rewritten piece by piece, each piece reaching to the end of its
        // fragment or the selection end: for a selection of 3 to 9 over fragments 0 to 5 and 5 to
        // 12, the pieces are 3 to 5 and 5 to 9. setCharFormat replaces the piece's whole format,
        // which is why the fragment's own format is used.
        for (int pos = from; pos < to;) {
            QTextCursor piece(m_editor->document());
            piece.setPosition(pos);
            piece.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            QTextCharFormat format = piece.charFormat();
            // Extend over the characters of the same format.
            int end = pos + 1;
            const QTextBlock block = m_editor->document()->findBlock(pos);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.contains(pos)) {
                    end = std::min(to, fragment.position() + fragment.length());
                    format = fragment.charFormat();
                    break;
                }
            }
            // Guarantees the loop moves forward at least one character even if no fragment
            // matched.
            end = std::max(end, pos + 1);
            piece.setPosition(pos);
            piece.setPosition(end, QTextCursor::KeepAnchor);
            format.clearBackground();
            piece.setCharFormat(format);
            pos = end;
        }
    }
    // The whole removal is one undo step.
    edit.endEditBlock();
}

// Every selected block is first taken out of any list and its indents reset; then, unless all were
// bulleted, they are joined into one disc list. A mixed selection therefore ends fully bulleted,
// and a fully bulleted one ends plain.
void NotePane::toggleBullet()
{
    QTextCursor cursor = m_editor->textCursor();
    const std::vector<QTextBlock> blocks = selectedBlocks(cursor);
    // Read before the edits, which change it.
    const bool bulleted = state(Command::Bullet).checked;
    cursor.beginEditBlock();
    for (const QTextBlock &block : blocks)
        if (QTextList *list = block.textList()) {
            list->remove(block);
            QTextCursor at(block);
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            format.setTextIndent(0);
            at.setBlockFormat(format);
        }
    if (!bulleted) {
        // One list level: the bullet hangs 360 twips before the text.
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(1);
        // The indent width applies to the whole document, in pixels.
        m_editor->document()->setIndentWidth(double(RichTextDocument::kListIndentTwips) /
                                             RichTextDocument::kTwipsPerPixel);
        QTextCursor first(blocks.front());
        QTextList *list = first.createList(format);
        for (size_t i = 1; i < blocks.size(); ++i)
            list->add(blocks[i]);
    }
    cursor.endEditBlock();
}

void NotePane::chooseFont()
{
    // The dialog starts from the selection's first character.
    QTextCursor first = m_editor->textCursor();
    if (first.hasSelection()) {
        first.setPosition(first.selectionStart());
        // A cursor reports the format of the character before it, so moving one past the start
        // gives the first selected character's format.
        first.movePosition(QTextCursor::NextCharacter);
    }
    const QTextCharFormat current = first.charFormat();
    // Properties the format leaves unset are taken from the document's default font.
    QFont initial = current.font().resolve(m_editor->document()->defaultFont());
    QFontDialog dialog(initial, this);
    dialog.setWindowTitle(tr("Font"));
    // Not the native dialog, so its layout can take the colour button; if the layout is not a
    // grid, the button is left out.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The text colour belongs to the font's effects; it changes only when chosen.
    std::optional<QColor> colour;
    auto *colourButton = new QPushButton(tr("Co&lour..."), &dialog);
    colourButton->setAccessibleName(tr("Text colour"));
    const auto showColour = [colourButton](const QColor &c) {
        QPixmap swatch(16, 16);
        swatch.fill(c);
        colourButton->setIcon(QIcon(swatch));
    };
    showColour(current.hasProperty(QTextFormat::ForegroundBrush) ? current.foreground().color()
                                                                 : palette().color(QPalette::Text));
    // Capturing by reference is sound because the dialog runs modally inside this function.
    connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(colour.value_or(current.foreground().color()), &dialog);
        if (chosen.isValid()) {
            colour = chosen;
            showColour(chosen);
        }
    });
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(colourButton, grid->rowCount(), 0, Qt::AlignLeft);
    // Cancelling leaves every format as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QFont font = dialog.selectedFont();
    QTextCharFormat change;
    change.setFontFamilies(QStringList{font.family()});
    change.setFontPointSize(font.pointSizeF());
    // Weight is reduced to bold or normal.
    change.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    change.setFontItalic(font.italic());
    change.setFontUnderline(font.underline());
    change.setFontStrikeOut(font.strikeOut());
    if (colour)
        change.setForeground(*colour);
    m_editor->mergeCurrentCharFormat(change);
}

// Removes all text, resets the remaining block's format and list membership in one undo step, then
// sets a typing format from the default font, bold only when m_clearAllBold is set. The document
// is marked modified even if it was already empty.
void NotePane::clearAll()
{
    QTextCursor cursor(m_editor->document());
    cursor.select(QTextCursor::Document);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    if (QTextList *list = cursor.currentList())
        list->remove(cursor.block());
    cursor.endEditBlock();
    QTextCharFormat format;
    format.setFontFamilies(QStringList{m_defaultFont.family()});
    format.setFontPointSize(m_defaultFont.pointSizeF());
    format.setFontWeight(m_clearAllBold ? QFont::Bold : QFont::Normal);
    m_editor->setTextCursor(cursor);
    m_editor->setCurrentCharFormat(format);
    m_editor->document()->setModified(true);
}

void NotePane::openFind()
{
    // An open dialog is brought forward instead of creating a second one.
    if (m_find) {
        m_find->show();
        m_find->raise();
        m_find->activateWindow();
        return;
    }
    m_find = new NoteFindDialog(kMaxFindText, m_editor);
    // The dialog deletes itself when closed.
    m_find->setAttribute(Qt::WA_DeleteOnClose);
    const QString selected = m_editor->textCursor().selectedText();
    // Only a selection within one paragraph seeds the search, cut to the dialog's length limit.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        m_find->setText(selected.left(kMaxFindText));
    connect(m_find, &NoteFindDialog::findNext, this, &NotePane::findNext);
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void NotePane::findNext()
{
    if (!m_find || m_find->text().isEmpty())
        return;
    const QTextCursor current = m_editor->textCursor();
    // Searching down starts after the selection and up before it, so the current match is not
    // found again.
    const int from = m_find->downwards() ? current.selectionEnd() : current.selectionStart();
    const QTextCursor match = m_editor->document()->find(m_find->text(), from, m_find->flags());
    // Without a match the selection stays where it was; nothing wraps round.
    if (!match.isNull())
        m_editor->setTextCursor(match);
}

// Each entry refreshes its action's enabled and checked marks from state just before showing; the
// formatting group appears only for rich notes. The caller owns the returned menu.
QMenu *NotePane::contextMenu(QWidget *parent)
{
    auto *menu = new QMenu(m_kind == NoteKind::Rich ? tr("Rich Edit") : tr("Text Edit"), parent);
    auto entry = [&](Command command) {
        for (auto &[c, action] : m_actions)
            if (c == command) {
                const CommandState s = state(command);
                action->setEnabled(s.enabled);
                if (action->isCheckable())
                    action->setChecked(s.checked);
                menu->addAction(action);
            }
    };
    for (Command c : {Command::Undo, Command::Redo})
        entry(c);
    menu->addSeparator();
    for (Command c : {Command::Cut, Command::Copy, Command::Paste, Command::Delete})
        entry(c);
    menu->addSeparator();
    entry(Command::SelectAll);
    entry(Command::ClearAll);
    menu->addSeparator();
    if (m_kind == NoteKind::Rich) {
        entry(Command::Format);
        for (Command c :
             {Command::Bold, Command::Italic, Command::Underline, Command::Highlight, Command::Bullet})
            entry(c);
        menu->addSeparator();
    }
    entry(Command::FindText);
    return menu;
}

void NotePane::showContextMenu(const QPoint &globalPos)
{
    // The formatting commands work on the focused editor.
    m_editor->setFocus();
    QMenu *menu = contextMenu(this);
    menu->exec(globalPos);
    delete menu;
    // The menu may have disabled actions; re-enabling them keeps their shortcuts reaching run,
    // which checks state itself.
    for (auto &[c, action] : m_actions)
        action->setEnabled(true); // the keys work by the rules of run()
}

QString NotePane::toolTipAt(const QPoint &viewportPos) const
{
    // Viewport points are turned into document points by adding the scroll offsets; an exact hit
    // test gives -1 away from text.
    const QPoint docPos = viewportPos + QPoint(m_editor->horizontalScrollBar()->value(),
                                               m_editor->verticalScrollBar()->value());
    const int position = m_editor->document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (position < 0)
        return QString();
    return RichTextDocument::toolTipAt(*m_editor->document(), position);
}

std::optional<QUrl> NotePane::urlAt(const QPoint &viewportPos) const
{
    const QPoint docPos = viewportPos + QPoint(m_editor->horizontalScrollBar()->value(),
                                               m_editor->verticalScrollBar()->value());
    const int position = m_editor->document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = m_editor->document()->findBlock(position);
    const int column = position - block.position();
    // Links the note's rich text carries.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(position) && it.fragment().charFormat().isAnchor()) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && !href.startsWith(QLatin1Char('#')))
                return QUrl(href);
        }
    auto matches = urlPattern().globalMatch(block.text());
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int start = int(match.capturedStart());
        const int length = trimmedLength(match.captured());
        if (column >= start && column < start + length) {
            QString url = match.captured().left(length);
            if (url.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
                url.prepend(QLatin1String("http://"));
            const QUrl result(url);
            if (result.isValid())
                return result;
        }
    }
    return std::nullopt;
}

void NotePane::openLink(const QUrl &url)
{
    // Does nothing when no opener is set.
    if (m_openLink)
        m_openLink(url);
}

} // namespace lumarind
