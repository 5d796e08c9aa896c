/*
 * Implements the Note page: either an ink editor for rich notes or a plain text box, with a row of
 * tool buttons for Edit, Tools and, on rich notes, View, Draw, recording and the word processor.
 * The edit commands are shared templates that work on either editor and find their actions again
 * by object name. Import, export and word processor edits go through a NotePagePort, so setPort
 * must be called after construction to show those buttons. Note bytes are produced on demand by
 * noteBytes. currentNote falls back to the bytes the page opened with when conversion fails.
 */
#include "device/forms/notepage.h"

#include "core/richnote/noteconversion.h"
#include "device/forms/formframe.h"
#include "widgets/ink/inknoteeditor.h"
#include "widgets/ink/voicenotebar.h"
#include "widgets/platform/qtext.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace lumarind {

namespace {

/// Undo, Redo (when offered), Cut, Copy, Paste, Delete, Clear All and Select All over either
/// editor: the rich note's text and the plain box take the same text commands.
template<typename Editor>
void addTextCommands(QMenu &menu, Editor &text, bool redo, std::function<void()> clear)
{
    // The editor is the context object of every connection, so the actions stop acting on it once
    // it is destroyed.
    Editor *editor = &text;
    const auto add = [&](const QString &name, const QString &label, auto run) {
        QAction *action = menu.addAction(label);
        action->setObjectName(name);
        // Object names let updateTextCommands find each action without keeping pointers to them.
        QObject::connect(action, &QAction::triggered, editor, run);
    };
    add(QStringLiteral("undo"), NotePage::tr("Undo"), [editor] { editor->undo(); });
    if (redo)
        add(QStringLiteral("redo"), NotePage::tr("Redo"), [editor] { editor->redo(); });
    menu.addSeparator();
    add(QStringLiteral("cut"), NotePage::tr("Cut"), [editor] { editor->cut(); });
    add(QStringLiteral("copy"), NotePage::tr("Copy"), [editor] { editor->copy(); });
    add(QStringLiteral("paste"), NotePage::tr("Paste"), [editor] { editor->paste(); });
    // Removes the selection through a cursor on the same document, so it counts as an undoable
    // edit.
    add(QStringLiteral("delete"), NotePage::tr("Delete"),
        [editor] { editor->textCursor().removeSelectedText(); });
    menu.addSeparator();
    add(QStringLiteral("clearAll"), NotePage::tr("Clear All"), std::move(clear));
    add(QStringLiteral("selectAll"), NotePage::tr("Select All"), [editor] { editor->selectAll(); });
}

/// Grays what the editor cannot do now: undo and redo without a step, cut, copy and delete
/// without a selection, paste without text to paste, every change on a read-only note.
template<typename Editor> void updateTextCommands(QMenu &menu, const Editor &text)
{
    const bool readOnly = text.isReadOnly();
    const bool selected = text.textCursor().hasSelection();
    for (QAction *action : menu.actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("undo"))
            action->setEnabled(text.document()->isUndoAvailable() && !readOnly);
        else if (name == QLatin1String("redo"))
            action->setEnabled(text.document()->isRedoAvailable() && !readOnly);
        else if (name == QLatin1String("cut") || name == QLatin1String("delete"))
            action->setEnabled(selected && !readOnly);
        else if (name == QLatin1String("copy"))
            action->setEnabled(selected);
        else if (name == QLatin1String("paste"))
            action->setEnabled(text.canPaste() && !readOnly);
        else if (!action->isSeparator())
            action->setEnabled(!readOnly);
    }
}

} // namespace

NotePage::NotePage(NoteKind kind, const std::vector<uint8_t> &note, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_original(note)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tools = new QWidget(this);
    auto *tools = new QHBoxLayout(m_tools);
    tools->setContentsMargins(2, 2, 2, 2);
    if (kind == NoteKind::Rich)
        buildRich(note);
    else
        buildPlain(note);
    // Buttons with menus open them at the first tap instead of waiting for a press and hold.
    for (QToolButton *button : m_tools->findChildren<QToolButton *>())
        if (button->menu())
            button->setPopupMode(QToolButton::InstantPopup);
    tools->addStretch(1);
    layout->addWidget(m_tools);
    if (kind == NoteKind::Rich) {
        // The device's record button, while the page shows in the active window.
        auto *record = new QShortcut(QKeySequence(VoiceNoteBar::kRecordKey), this);
        // Active while the page's window is active, not only when the page has focus.
        record->setContext(Qt::WindowShortcut);
        connect(record, &QShortcut::activated, this, &NotePage::recordButtonPressed);
    }
}

NotePage::~NotePage() = default;

QToolButton *NotePage::toolButton(const QString &text, const char *icon, QStyle::StandardPixmap fallback)
{
    auto *button = new QToolButton(m_tools);
    button->setText(text);
    button->setAccessibleName(text);
    if (icon) {
        // A picture button, square, with its name as the tooltip: the row holds six of them.
        button->setIcon(QIcon::fromTheme(QLatin1String(icon), style()->standardIcon(fallback)));
        // 40 * 3 / 5 gives 24-pixel icons on 40-pixel square buttons. Text buttons get twice the
        // width.
        button->setIconSize(QSize(kTapHeight * 3 / 5, kTapHeight * 3 / 5));
        button->setToolTip(text);
        button->setMinimumSize(kTapHeight, kTapHeight);
    } else {
        button->setMinimumSize(kTapHeight * 2, kTapHeight);
    }
    static_cast<QHBoxLayout *>(m_tools->layout())->addWidget(button);
    return button;
}

void NotePage::buildRich(const std::vector<uint8_t> &note)
{
    m_ink = new InkNoteEditor(this);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_ink, 1);
    // A note that cannot be read shows why in the editor and stays as it is in the item.
    (void)m_ink->load(note);
    m_ink->setWrapToWindow(true);
    m_ink->setView(InkNoteEditor::View::Typing);
    // Focus given to the page goes to the typing view, which showEvent relies on.
    setFocusProxy(m_ink->typingView());

    buildEditMenu();
    m_view = new QMenu(tr("View"), this);
    // The zoom entries are grouped so that one is checked at a time; updateViewMenu picks which
    // one.
    m_zooms = new QActionGroup(this);
    for (int percent : InkNoteEditor::kZoomSteps) {
        QAction *zoom = m_view->addAction(tr("%1%").arg(percent));
        zoom->setCheckable(true);
        zoom->setData(percent);
        m_zooms->addAction(zoom);
        connect(zoom, &QAction::triggered, this, [this, percent] { m_ink->setZoom(percent); });
    }
    m_view->addSeparator();
    m_wrap = m_view->addAction(tr("Wrap To Window"));
    m_wrap->setCheckable(true);
    connect(m_wrap, &QAction::triggered, this, [this](bool on) { m_ink->setWrapToWindow(on); });
    connect(m_view, &QMenu::aboutToShow, this, &NotePage::updateViewMenu);
    toolButton(tr("View"))->setMenu(m_view);
    buildToolsMenu();

    m_draw = toolButton(tr("Draw"), "input-tablet", QStyle::SP_DialogResetButton);
    m_draw->setCheckable(true);
    connect(m_draw, &QToolButton::toggled, this, [this](bool on) {
        m_ink->setView(on ? InkNoteEditor::View::Drawing : InkNoteEditor::View::Typing);
    });
    // Keeps Draw in step when the editor changes view by itself. Setting the check box to its
    // current state emits nothing, so the two connections do not loop.
    connect(m_ink, &InkNoteEditor::viewChanged, this, [this](InkNoteEditor::View view) {
        const bool drawing = view == InkNoteEditor::View::Drawing;
        m_draw->setChecked(drawing);
        // The pen writes on the page itself: the input panel would only cover it.
        QGuiApplication::inputMethod()->setVisible(!drawing);
    });
    m_recording = toolButton(tr("Recording Toolbar"), "audio-input-microphone", QStyle::SP_MediaVolume);
    m_recording->setCheckable(true);
    connect(m_recording, &QToolButton::toggled, m_ink, &InkNoteEditor::setVoiceBarVisible);
    static_cast<QHBoxLayout *>(m_tools->layout())->addSpacing(kTapHeight / 4); // the separator
    m_word = toolButton(tr("Edit In Word"), "x-office-document", QStyle::SP_FileIcon);
    m_word->setAccessibleName(tr("Edit In Word Processor"));
    // Hidden until setPort supplies a port.
    m_word->hide();
    connect(m_word, &QToolButton::clicked, this, &NotePage::editInWordProcessor);
}

void NotePage::buildPlain(const std::vector<uint8_t> &note)
{
    m_plain = new QPlainTextEdit(this);
    m_plain->setAccessibleName(tr("Note"));
    NoteItem holder;
    holder.setNote(note);
    // The bytes are decoded through a NoteItem, and clearing the modified flag afterwards makes
    // isModified report only user edits.
    m_plain->setPlainText(plainNoteShownText(holder.plainNoteText()));
    m_plain->document()->setModified(false);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_plain, 1);
    setFocusProxy(m_plain);
    buildEditMenu();
    buildToolsMenu();
}

void NotePage::buildEditMenu()
{
    m_edit = new QMenu(tr("Edit"), this);
    if (m_ink) {
        QTextEdit *text = m_ink->typingView();
        // The rich editor offers Redo and clears through the ink editor. The plain box offers no
        // Redo and clears with an undoable edit.
        addTextCommands(*m_edit, *text, true, [this] { m_ink->clearAll(); });
        connect(m_edit, &QMenu::aboutToShow, this, [this, text] { updateTextCommands(*m_edit, *text); });
    } else {
        QPlainTextEdit *text = m_plain;
        // As an edit, so that Undo brings the text back and OK stores the empty note.
        addTextCommands(*m_edit, *text, false, [text] {
            QTextCursor all = text->textCursor();
            all.select(QTextCursor::Document);
            all.removeSelectedText();
        });
        connect(m_edit, &QMenu::aboutToShow, this, [this, text] { updateTextCommands(*m_edit, *text); });
    }
    toolButton(tr("Edit"))->setMenu(m_edit);
}

void NotePage::buildToolsMenu()
{
    m_toolsMenu = new QMenu(tr("Tools"), this);
    QAction *import = m_toolsMenu->addAction(tr("Import..."));
    import->setObjectName(QStringLiteral("import"));
    connect(import, &QAction::triggered, this, &NotePage::importNote);
    QAction *exporting = m_toolsMenu->addAction(tr("Export..."));
    exporting->setObjectName(QStringLiteral("export"));
    connect(exporting, &QAction::triggered, this, &NotePage::exportNote);
    m_toolsButton = toolButton(tr("Tools"));
    m_toolsButton->setMenu(m_toolsMenu);
    // Hidden until setPort supplies a port, since import and export both need it.
    m_toolsButton->hide();
}

void NotePage::setPort(NotePagePort *port)
{
    m_port = port;
    m_toolsButton->setVisible(port != nullptr);
    if (m_word)
        m_word->setVisible(port != nullptr);
}

void NotePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show focuses the editor and starts a word-direct edit.
    if (m_shown)
        return;
    m_shown = true;
    setFocus(); // the editor, through the focus proxy
    // Straight into the word processor, once the sheet is on the screen.
    if (m_wordDirect && m_ink && m_port)
        QMetaObject::invokeMethod(this, &NotePage::editInWordProcessor, Qt::QueuedConnection);
}

std::vector<uint8_t> NotePage::currentNote()
{
    auto bytes = noteBytes();
    // When conversion fails, the bytes the page opened with are returned, so the item keeps its
    // note.
    return bytes ? std::move(*bytes) : m_original;
}

void NotePage::replaceNote(const std::vector<uint8_t> &note)
{
    if (m_ink) {
        // The note as it came, byte for byte, until the user edits it.
        if (m_ink->load(note))
            m_replaced = true;
        return;
    }
    NoteItem holder;
    holder.setNote(note);
    // As an edit, so that Undo brings the text back.
    QTextCursor all(m_plain->document());
    all.select(QTextCursor::Document);
    // Inserting over the selected document makes the replacement one step that Undo can revert.
    all.insertText(plainNoteShownText(holder.plainNoteText()));
}

void NotePage::importNote()
{
    if (!m_port)
        return;
    // An empty result, such as a cancelled import, leaves the note unchanged.
    if (std::optional<std::vector<uint8_t>> note = m_port->importNote(m_kind, window()))
        replaceNote(*note);
}

void NotePage::exportNote()
{
    if (m_port)
        m_port->exportNote(currentNote(), m_kind, window());
}

void NotePage::editInWordProcessor()
{
    if (!m_port || !m_ink)
        return;
    const WordHandOver handOver = m_port->editInWordProcessor(currentNote(), window());
    // NotStarted leaves the page as it is. Edited loads the returned note. Any other outcome only
    // returns to typing.
    if (handOver.outcome == WordHandOver::Outcome::NotStarted)
        return;
    if (handOver.outcome == WordHandOver::Outcome::Edited)
        replaceNote(handOver.note);
    m_ink->setView(InkNoteEditor::View::Typing);
    // The sheet connects closeRequested to its accept, so a word-direct edit closes the sheet as
    // OK.
    if (m_wordDirect)
        emit closeRequested();
}

void NotePage::recordButtonPressed()
{
    if (!m_ink)
        return;
    // The device button toggles recording: a press while recording stops it.
    if (m_ink->isRecording()) {
        m_ink->stopRecording();
        return;
    }
    // The bar shows either way: it holds the recording's state or why there is none.
    m_recording->setChecked(true);
    (void)m_ink->startRecording();
}

void NotePage::updateViewMenu()
{
    // Any zoom the menu does not offer marks 100 %.
    const int zoom = m_ink->zoom();
    const bool offered = std::find(std::begin(InkNoteEditor::kZoomSteps), std::end(InkNoteEditor::kZoomSteps),
                                   zoom) != std::end(InkNoteEditor::kZoomSteps);
    for (QAction *action : m_zooms->actions())
        action->setChecked(action->data().toInt() == (offered ? zoom : 100));
    m_wrap->setChecked(m_ink->wrapsToWindow());
}

bool NotePage::isModified() const
{
    // Plain notes rely on the document's modified flag, which buildPlain clears after loading.
    return m_ink ? m_replaced || m_ink->isModified() : m_plain->document()->isModified();
}

Result<std::vector<uint8_t>, ConversionError> NotePage::noteBytes()
{
    if (m_ink)
        return m_ink->bytes();
    // The shown text is turned back into stored text before conversion to bytes.
    return NoteConversion::plainNoteBytes(plainNoteStoredText(m_plain->toPlainText()));
}

} // namespace lumarind
