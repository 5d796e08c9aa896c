#include "desktop/lifecycledialogs.h"

#include "widgets/filedialog.h"
#include "widgets/helpwindow.h"
#include "widgets/qtext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumarind {

namespace {

/// A dialog's top row, its standard picture at the left; the caller adds the text.
QHBoxLayout *pictureRow(QWidget *dialog, QStyle::StandardPixmap picture)
{
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(dialog);
    icon->setPixmap(dialog->style()->standardIcon(picture).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    return row;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton runBox(QWidget *parent, const QString &text, MessageIcon icon,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(boxIcon(icon), QString::fromLatin1(kDesktopCaption), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

/// "Note Type...": plain or rich notes for a new file.
class NoteTypeDialog final : public QDialog {
    // Without its own tr() the class would translate under QDialog's name.
    Q_DECLARE_TR_FUNCTIONS(lumarind::NoteTypeDialog)
public:
    NoteTypeDialog(NoteKind preset, QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(tr("Note Type..."));
        auto *layout = new QVBoxLayout(this);
        m_plain = new QRadioButton(tr("&Plain Text Note"), this);
        m_rich = new QRadioButton(tr("&Rich Text Note"), this);
        const auto explain = [this](const char *text) {
            auto *label = new QLabel(tr(text), this);
            label->setWordWrap(true);
            label->setContentsMargins(24, 0, 0, 8);
            return label;
        };
        layout->addWidget(m_plain);
        layout->addWidget(explain(
            QT_TR_NOOP("This type of note does not support voice, and drawing.  It can be edited using "
                       "the desktop version, and it uses less storage.")));
        layout->addWidget(m_rich);
        layout->addWidget(explain(
            QT_TR_NOOP("This type of note supports voice, and drawing.  It can be edited using the "
                       "desktop version but editing notes with voice recordings are NOT supported.")));
        (preset == NoteKind::Rich ? m_rich : m_plain)->setChecked(true);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        setMinimumWidth(420);
    }
    NoteKind kind() const { return m_rich->isChecked() ? NoteKind::Rich : NoteKind::Plain; }

private:
    QRadioButton *m_plain;
    QRadioButton *m_rich;
};

/// The question shown when the file changed on disk since it was loaded. One of the three
/// buttons must be chosen: Esc and the close box do nothing.
class ExternalChangeDialog final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(lumarind::ExternalChangeDialog)
public:
    explicit ExternalChangeDialog(QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(tr("Lumarind"));
        setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
        auto *layout = new QVBoxLayout(this);
        QHBoxLayout *top = pictureRow(this, QStyle::SP_MessageBoxQuestion);
        auto *texts = new QVBoxLayout;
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
        saveAs->setDefault(true);
        saveAs->setFocus();
        layout->addLayout(row);
        setMinimumWidth(440);
    }
    ExternalChangeChoice choice() const { return m_choice; }
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }

private:
    ExternalChangeChoice m_choice = ExternalChangeChoice::SaveAs;
};

/// "Password...": verify a file's password, or set, change or remove it. An OK that the
/// rules refuse shows their message and leaves the dialog open with what was typed.
class PasswordDialog final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(lumarind::PasswordDialog)
public:
    PasswordDialog(const PasswordDialogSetup &setup, QWidget *parent)
        : QDialog(parent), m_refusal(setup.refusal)
    {
        setWindowTitle(tr("Password..."));
        auto *layout = new QVBoxLayout(this);
        QHBoxLayout *top = pictureRow(this, QStyle::SP_MessageBoxInformation);
        auto *message = new QLabel(qText(setup.message), this);
        message->setWordWrap(true);
        top->addWidget(message, 1);
        layout->addLayout(top);
        auto *form = new QFormLayout;
        const auto field = [&](const char *label, bool enabled) {
            auto *edit = new QLineEdit(this);
            edit->setEchoMode(QLineEdit::Password);
            edit->setMaxLength(int(kPasswordMaxLength));
            edit->setEnabled(enabled);
            auto *l = new QLabel(tr(label), this);
            l->setBuddy(edit);
            l->setEnabled(enabled);
            form->addRow(l, edit);
            return edit;
        };
        m_password = field(QT_TR_NOOP("&Password:"), setup.passwordEnabled);
        m_new = field(QT_TR_NOOP("&New Password:"), setup.newFieldsEnabled);
        m_confirm = field(QT_TR_NOOP("&Confirm Password:"), setup.newFieldsEnabled);
        layout->addLayout(form);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The help page says what the password does and does not protect.
        buttons->addButton(QDialogButtonBox::Help);
        connect(buttons, &QDialogButtonBox::helpRequested, this,
                [this] { HelpWindow::showTopic(QStringLiteral("Password.html"), this); });
        layout->addWidget(buttons);
        (setup.passwordEnabled ? m_password : m_new)->setFocus();
        setMinimumWidth(400);
    }
    PasswordEntry entry() const
    {
        return PasswordEntry{toText(m_password->text()), toText(m_new->text()), toText(m_confirm->text())};
    }
    void accept() override
    {
        if (m_refusal)
            if (std::optional<Text> refused = m_refusal(entry())) {
                showDesktopMessage(this, qText(*refused), MessageIcon::Stop);
                return;
            }
        QDialog::accept();
    }

private:
    std::function<std::optional<Text>(const PasswordEntry &)> m_refusal;
    QLineEdit *m_password;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};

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
    return runBox(parent, text, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool DesktopLifecycleUi::askYesNo(const Text &message, MessageIcon icon)
{
    return askDesktopYesNo(m_parent, qText(message), icon);
}

bool DesktopLifecycleUi::askOkCancel(const Text &message, MessageIcon icon)
{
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
    NoteTypeDialog dialog(preset, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.kind();
}

ExternalChangeChoice DesktopLifecycleUi::askExternalChange()
{
    ExternalChangeDialog dialog(m_parent);
    dialog.exec();
    return dialog.choice();
}

std::optional<PasswordEntry> DesktopLifecycleUi::askPassword(const PasswordDialogSetup &setup)
{
    PasswordDialog dialog(setup, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

void DesktopLifecycleUi::setWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace lumarind
