/*
 * Answers the document lifecycle's questions with Qt dialogs on the desktop. DesktopLifecycleUi
 * passes each port call to one of several places: a message box, a note-file dialog, the shared
 * note-type and password dialogs, or a local modal dialog about a file changed on disk. Every
 * message box goes through runBox, so all of them carry kDesktopCaption. The yes/no and OK/cancel
 * questions differ only in their buttons and default button, and each turns the pressed button
 * into a bool. The wait cursor uses Qt's application-wide override stack, so on and off calls must
 * pair up.
 */
#include "desktop/lifecycledialogs.h"

#include "widgets/common/filedialog.h"
#include "widgets/common/lifecycledialogs.h"
#include "widgets/platform/qtext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumarind {

namespace {

// Every box of this file is funnelled through runMessageBox with the fixed caption, so the free
// functions and the port methods look alike; the pressed button is returned.
QMessageBox::StandardButton runBox(QWidget *parent, const QString &text, MessageIcon icon,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    return runMessageBox(parent, QString::fromLatin1(kDesktopCaption), text, icon, buttons, defaultButton);
}

/// The question shown when the file changed on disk since it was loaded. One of the three
/// buttons must be chosen: Esc and the close box do nothing.
class ExternalChangeDialog final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(lumarind::ExternalChangeDialog)
public:
    explicit ExternalChangeDialog(QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(tr("Lumarind"));
        // Clearing the hint takes the close box off the title bar; closeEvent and reject below
        // cover the other ways of closing.
        setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
        auto *layout = new QVBoxLayout(this);
        QHBoxLayout *top = pictureRow(this, QStyle::SP_MessageBoxQuestion);
        auto *texts = new QVBoxLayout;
        // QT_TR_NOOP only marks the texts for extraction; tr(text) in the loop translates them at
        // run time.
        for (const char *text :
             {QT_TR_NOOP("The file has been updated externally such as by ActiveSync.\n\nClick Reload will "
                         "load the updated file but changes made on the desktop version will be lost."),
              QT_TR_NOOP("Click Save As to save changes to a new file."),
              QT_TR_NOOP("Click Overwrite to overwrite changes made externally.")}) {
            auto *label = new QLabel(tr(text), this);
            label->setWordWrap(true);
            texts->addWidget(label);
        }
        top->addLayout(texts, 1);
        layout->addLayout(top);
        auto *row = new QHBoxLayout;
        row->addStretch();
        // Each button stores its choice and then accepts, so the dialog only ends through one of
        // the three buttons.
        const auto button = [&](const char *text, ExternalChangeChoice choice) {
            auto *b = new QPushButton(tr(text), this);
            connect(b, &QPushButton::clicked, this, [this, choice] {
                m_choice = choice;
                accept();
            });
            row->addWidget(b);
            return b;
        };
        button(QT_TR_NOOP("&Reload"), ExternalChangeChoice::Reload);
        QPushButton *saveAs = button(QT_TR_NOOP("Save &As..."), ExternalChangeChoice::SaveAs);
        button(QT_TR_NOOP("&Overwrite"), ExternalChangeChoice::Overwrite);
        // Enter picks Save As, the only one of the three that neither reloads nor overwrites.
        saveAs->setDefault(true);
        saveAs->setFocus();
        layout->addLayout(row);
        setMinimumWidth(440);
    }
    ExternalChangeChoice choice() const { return m_choice; }
    // An empty reject makes Esc do nothing; QDialog's own reject would close the dialog.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }

private:
    // Starts equal to the default button's choice; choice() returns this if exec ended without a
    // click.
    ExternalChangeChoice m_choice = ExternalChangeChoice::SaveAs;
};

// Both note-file dialogs use the same filter and default suffix, and only mode tells Save from
// Open. Only the path of the ChosenFile is kept; Cancel gives nullopt.
std::optional<std::string> chooseNoteFile(QWidget *parent, FileDialogMode mode)
{
    const FileDialogSetup setup{{}, {QObject::tr(kNoteFileFilter)}, QString::fromLatin1(kNoteFileSuffix), {}};
    std::optional<ChosenFile> chosen = runFileDialog(parent, setup, mode);
    if (!chosen)
        return std::nullopt;
    return std::move(chosen->path);
}

} // namespace

void showDesktopMessage(QWidget *parent, const QString &text, MessageIcon icon)
{
    runBox(parent, text, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool askDesktopYesNo(QWidget *parent, const QString &text, MessageIcon icon)
{
    // Yes is the default button here; askYesNoDefaultNo below is the variant where Enter answers
    // No.
    return runBox(parent, text, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool DesktopLifecycleUi::askYesNo(const Text &message, MessageIcon icon)
{
    return askDesktopYesNo(m_parent, qText(message), icon);
}

bool DesktopLifecycleUi::askYesNoDefaultNo(const Text &message, MessageIcon icon)
{
    return runBox(m_parent, qText(message), icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool DesktopLifecycleUi::askOkCancel(const Text &message, MessageIcon icon)
{
    // Cancel is the default button, so Enter answers false.
    return runBox(m_parent, qText(message), icon, QMessageBox::Ok | QMessageBox::Cancel,
                  QMessageBox::Cancel) == QMessageBox::Ok;
}

void DesktopLifecycleUi::showMessage(const Text &message, MessageIcon icon)
{
    showDesktopMessage(m_parent, qText(message), icon);
}

std::optional<std::string> DesktopLifecycleUi::chooseSavePath()
{
    return chooseNoteFile(m_parent, FileDialogMode::Save);
}

std::optional<std::string> DesktopLifecycleUi::chooseOpenPath()
{
    return chooseNoteFile(m_parent, FileDialogMode::Open);
}

std::optional<NoteKind> DesktopLifecycleUi::chooseNoteKind(NoteKind preset)
{
    return runNoteTypeDialog(preset, m_parent);
}

ExternalChangeChoice DesktopLifecycleUi::askExternalChange()
{
    ExternalChangeDialog dialog(m_parent);
    // exec's result is not used: the choice is read from the dialog, which can only close through
    // its buttons.
    dialog.exec();
    return dialog.choice();
}

std::optional<PasswordEntry> DesktopLifecycleUi::askPassword(const PasswordDialogSetup &setup)
{
    return runPasswordDialog(setup, m_parent);
}

void DesktopLifecycleUi::setWaitCursor(bool on)
{
    // QApplication keeps a stack of override cursors; each on must be matched by exactly one off,
    // or the wait cursor stays.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace lumarind
