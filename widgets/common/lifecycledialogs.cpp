/*
 * Provides the modal dialogs of the file commands: a message box that maps the core's icon kinds
 * onto Qt's, a choice between plain and rich notes, and the password dialog. Each run function
 * builds its dialog on the stack and runs it with exec. It returns nullopt when the dialog is not
 * accepted, and otherwise what was chosen or typed. The password dialog checks its fields with the
 * caller's refusal function before it closes.
 */
#include "widgets/common/lifecycledialogs.h"

#include "widgets/common/helpwindow.h"
#include "widgets/common/programcaption.h"
#include "widgets/platform/qtext.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumarind {

namespace {

/// "Note Type...": plain or rich notes for a new file.
class NoteTypeDialog final : public QDialog {
    // Without its own tr() the class would translate under QDialog's name.
    Q_DECLARE_TR_FUNCTIONS(lumarind::NoteTypeDialog)
public:
    // The preset decides the checked button: Rich checks the rich button, and any other kind
    // checks the plain one.
    NoteTypeDialog(NoteKind preset, QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(tr("Note Type..."));
        auto *layout = new QVBoxLayout(this);
        m_plain = new QRadioButton(tr("&Plain Text Note"), this);
        m_rich = new QRadioButton(tr("&Rich Text Note"), this);
        // explain receives untranslated source text, marked with QT_TR_NOOP at the call sites, and
        // translates it through this class's tr. The 24-pixel left margin indents each explanation
        // under its radio button.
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
    // Both radio buttons share this dialog as parent, so exactly one is checked; kind() gives Rich
    // only when the rich button is the checked one.
    NoteKind kind() const { return m_rich->isChecked() ? NoteKind::Rich : NoteKind::Plain; }

private:
    QRadioButton *m_plain;
    QRadioButton *m_rich;
};

/// "Password...": verify a file's password, or set, change or remove it. An OK that the
/// rules refuse shows their message and leaves the dialog open with what was typed.
class PasswordDialog final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(lumarind::PasswordDialog)
public:
    // The refusal function is copied from the setup and may be empty.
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
        // field builds a masked line edit limited to kPasswordMaxLength, plus a label whose
        // mnemonic focuses that edit. It enables or disables both together.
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
        // The setup enables the current-password field and the pair of new-password fields
        // independently of each other.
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
        // All three fields are read and converted to the core's Text, including disabled ones,
        // which hold whatever they contain.
        return PasswordEntry{toText(m_password->text()), toText(m_new->text()), toText(m_confirm->text())};
    }
    void accept() override
    {
        // Without a refusal function every OK closes the dialog. When the function returns a
        // message, the message is shown and the dialog stays open with the typed text kept.
        if (m_refusal)
            if (std::optional<Text> refused = m_refusal(entry())) {
                QMessageBox::critical(this, programCaption(), qText(*refused));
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

} // namespace

// The picture label is parented to the dialog, but the row itself has no parent until the caller
// adds it to a layout. The caller appends the rest of the row's widgets after the 32x32 icon.
QHBoxLayout *pictureRow(QWidget *dialog, QStyle::StandardPixmap picture)
{
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(dialog);
    icon->setPixmap(dialog->style()->standardIcon(picture).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    return row;
}

QMessageBox::StandardButton runMessageBox(QWidget *parent, const QString &caption, const QString &text,
                                          MessageIcon icon, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton)
{
    // Each MessageIcon kind maps to the matching Qt icon. Any value not listed in the switch shows
    // no icon.
    QMessageBox::Icon picture = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::Stop:
        picture = QMessageBox::Critical;
        break;
    case MessageIcon::Exclamation:
        picture = QMessageBox::Warning;
        break;
    case MessageIcon::Question:
        picture = QMessageBox::Question;
        break;
    case MessageIcon::Information:
        picture = QMessageBox::Information;
        break;
    }
    QMessageBox box(picture, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec returns the clicked standard button as an int, which is converted back to the enum.
    return QMessageBox::StandardButton(box.exec());
}

std::optional<NoteKind> runNoteTypeDialog(NoteKind preset, QWidget *parent)
{
    NoteTypeDialog dialog(preset, parent);
    // Any result other than Accepted gives nullopt, including closing the dialog with Escape.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.kind();
}

std::optional<PasswordEntry> runPasswordDialog(const PasswordDialogSetup &setup, QWidget *parent)
{
    PasswordDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The entry is read after exec, while the dialog is still alive.
    return dialog.entry();
}

} // namespace lumarind
