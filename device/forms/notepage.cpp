#include "device/forms/notepage.h"

#include "core/richnote/noteconversion.h"
#include "device/forms/formframe.h"
#include "widgets/inknoteeditor.h"
#include "widgets/qtext.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumarind {

NotePage::NotePage(NoteKind kind, const std::vector<uint8_t> &note, QWidget *parent)
    : QWidget(parent), m_kind(kind)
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
    tools->addStretch(1);
    layout->addWidget(m_tools);
}

NotePage::~NotePage() = default;

QToolButton *NotePage::toolButton(const QString &text)
{
    auto *button = new QToolButton(m_tools);
    button->setText(text);
    button->setAccessibleName(text);
    button->setMinimumSize(kTapHeight * 2, kTapHeight);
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
    setFocusProxy(m_ink->typingView());

    buildEditMenu(true);
    m_view = new QMenu(tr("View"), this);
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
    for (QToolButton *button : m_tools->findChildren<QToolButton *>())
        if (button->menu())
            button->setPopupMode(QToolButton::InstantPopup);

    m_draw = toolButton(tr("Draw"));
    m_draw->setCheckable(true);
    m_draw->setToolTip(tr("Draw"));
    connect(m_draw, &QToolButton::toggled, this, [this](bool on) {
        m_ink->setView(on ? InkNoteEditor::View::Drawing : InkNoteEditor::View::Typing);
    });
    connect(m_ink, &InkNoteEditor::viewChanged, this,
            [this](InkNoteEditor::View view) { m_draw->setChecked(view == InkNoteEditor::View::Drawing); });
    m_recording = toolButton(tr("Recording Toolbar"));
    m_recording->setCheckable(true);
    m_recording->setToolTip(tr("Recording Toolbar"));
    connect(m_recording, &QToolButton::toggled, m_ink, &InkNoteEditor::setVoiceBarVisible);
}

void NotePage::buildPlain(const std::vector<uint8_t> &note)
{
    m_plain = new QPlainTextEdit(this);
    m_plain->setAccessibleName(tr("Note"));
    NoteItem holder;
    holder.setNote(note);
    m_plain->setPlainText(plainNoteShownText(holder.plainNoteText()));
    m_plain->document()->setModified(false);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_plain, 1);
    setFocusProxy(m_plain);
    buildEditMenu(false);
    for (QToolButton *button : m_tools->findChildren<QToolButton *>())
        button->setPopupMode(QToolButton::InstantPopup);
}

void NotePage::buildEditMenu(bool rich)
{
    m_edit = new QMenu(tr("Edit"), this);
    QWidget *editor = rich ? static_cast<QWidget *>(m_ink->typingView()) : m_plain;
    auto add = [&](const QString &text, auto run) {
        QAction *action = m_edit->addAction(text);
        connect(action, &QAction::triggered, editor, run);
        return action;
    };
    if (rich) {
        QTextEdit *text = m_ink->typingView();
        add(tr("Undo"), [text] { text->undo(); })->setObjectName(QStringLiteral("undo"));
        add(tr("Redo"), [text] { text->redo(); })->setObjectName(QStringLiteral("redo"));
        m_edit->addSeparator();
        add(tr("Cut"), [text] { text->cut(); })->setObjectName(QStringLiteral("cut"));
        add(tr("Copy"), [text] { text->copy(); })->setObjectName(QStringLiteral("copy"));
        add(tr("Paste"), [text] { text->paste(); })->setObjectName(QStringLiteral("paste"));
        add(tr("Delete"), [text] {
            text->textCursor().removeSelectedText();
        })->setObjectName(QStringLiteral("delete"));
        m_edit->addSeparator();
        add(tr("Clear All"), [this] { m_ink->clearAll(); });
        add(tr("Select All"), [text] { text->selectAll(); });
    } else {
        QPlainTextEdit *text = m_plain;
        add(tr("Undo"), [text] { text->undo(); })->setObjectName(QStringLiteral("undo"));
        m_edit->addSeparator();
        add(tr("Cut"), [text] { text->cut(); })->setObjectName(QStringLiteral("cut"));
        add(tr("Copy"), [text] { text->copy(); })->setObjectName(QStringLiteral("copy"));
        add(tr("Paste"), [text] { text->paste(); })->setObjectName(QStringLiteral("paste"));
        add(tr("Delete"), [text] {
            text->textCursor().removeSelectedText();
        })->setObjectName(QStringLiteral("delete"));
        m_edit->addSeparator();
        // As an edit, so that Undo brings the text back and OK stores the empty note.
        add(tr("Clear All"), [text] {
            QTextCursor all = text->textCursor();
            all.select(QTextCursor::Document);
            all.removeSelectedText();
        });
        add(tr("Select All"), [text] { text->selectAll(); });
    }
    connect(m_edit, &QMenu::aboutToShow, this, &NotePage::updateEditMenu);
    toolButton(tr("Edit"))->setMenu(m_edit);
}

void NotePage::updateEditMenu()
{
    bool canUndo, canRedo, selected, canPaste, readOnly;
    if (m_ink) {
        QTextEdit *text = m_ink->typingView();
        canUndo = text->document()->isUndoAvailable();
        canRedo = text->document()->isRedoAvailable();
        selected = text->textCursor().hasSelection();
        canPaste = text->canPaste();
        readOnly = text->isReadOnly();
    } else {
        canUndo = m_plain->document()->isUndoAvailable();
        canRedo = false;
        selected = m_plain->textCursor().hasSelection();
        const QMimeData *clip = QApplication::clipboard()->mimeData();
        canPaste = clip && clip->hasText();
        readOnly = false;
    }
    for (QAction *action : m_edit->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("undo"))
            action->setEnabled(canUndo && !readOnly);
        else if (name == QLatin1String("redo"))
            action->setEnabled(canRedo && !readOnly);
        else if (name == QLatin1String("cut") || name == QLatin1String("delete"))
            action->setEnabled(selected && !readOnly);
        else if (name == QLatin1String("copy"))
            action->setEnabled(selected);
        else if (name == QLatin1String("paste"))
            action->setEnabled(canPaste && !readOnly);
        else if (!action->isSeparator())
            action->setEnabled(!readOnly);
    }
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
    return m_ink ? m_ink->isModified() : m_plain->document()->isModified();
}

Result<std::vector<uint8_t>, ConversionError> NotePage::noteBytes()
{
    if (m_ink)
        return m_ink->bytes();
    return NoteConversion::plainNoteBytes(plainNoteStoredText(m_plain->toPlainText()));
}

} // namespace lumarind
