/*
 * Builds the handheld's small dialogs on FormFrame. Each constructor fills body() with labels,
 * edits or buttons, ends with a stretch so the controls sit at the top, and sets the first focus.
 * The text entry and password dialogs override accept, so a refused OK leaves the dialog open with
 * what was typed. The note type and file properties dialogs are built without a cancel choice.
 * Callers read the results back through the accessors once the dialog has closed.
 */
#include "device/forms/smalldialogs.h"

#include "core/platform/locale.h"
#include "widgets/common/applicationicon.h"
#include "widgets/common/programcaption.h"
#include "widgets/platform/qtext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumarind {

TextEntryDialog::TextEntryDialog(const QString &prompt, int maxLength, const QString &text, bool allowEmpty,
                                 QWidget *parent)
    : FormFrame(programCaption(), Cancel::Offered, parent), m_edit(new QLineEdit(this)),
      m_allowEmpty(allowEmpty)
{
    auto *label = new QLabel(prompt, this);
    label->setBuddy(m_edit);
    label->setWordWrap(true);
    // The edit holds one character fewer than maxLength, so a limit of 64 allows 63 characters;
    // std::max keeps a maxLength of 0 from giving -1.
    m_edit->setMaxLength(std::max(maxLength - 1, 0));
    m_edit->setText(text);
    body()->addWidget(label);
    body()->addWidget(m_edit);
    body()->addStretch(1);
    m_edit->setFocus();
}

QString TextEntryDialog::text() const
{
    return m_edit->text();
}

void TextEntryDialog::accept()
{
    // Only a completely empty edit is refused here: text made only of spaces passes this check.
    if (!m_allowEmpty && m_edit->text().isEmpty()) {
        QMessageBox::warning(this, programCaption(), tr("Please enter some text."));
        m_edit->setFocus();
        return;
    }
    FormFrame::accept();
}

PasswordDialog::PasswordDialog(const PasswordDialogSetup &setup, QWidget *parent)
    : FormFrame(programCaption(), Cancel::Offered, parent), m_refusal(setup.refusal),
      m_message(new QLabel(qText(setup.message), this))
{
    m_message->setWordWrap(true);
    body()->addWidget(m_message);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // Builds one password row. A disabled field greys its label too. The rows are made in the
    // order password, new, confirm, and entry() reads them back in that order.
    const auto field = [&](const QString &text, bool enabled) {
        auto *edit = new QLineEdit(this);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(int(kPasswordMaxLength));
        edit->setEnabled(enabled);
        auto *label = new QLabel(text, this);
        label->setBuddy(edit);
        label->setEnabled(enabled);
        form->addRow(label, edit);
        return edit;
    };
    m_password = field(tr("Password:"), setup.passwordEnabled);
    m_new = field(tr("New Password:"), setup.newFieldsEnabled);
    m_confirm = field(tr("Confirm Password:"), setup.newFieldsEnabled);
    body()->addLayout(form);
    body()->addStretch(1);
    (setup.passwordEnabled ? m_password : m_new)->setFocus();
}

PasswordEntry PasswordDialog::entry() const
{
    // Every field is taken as typed, disabled ones included, so the refusal sees the whole entry.
    return PasswordEntry{toText(m_password->text()), toText(m_new->text()), toText(m_confirm->text())};
}

void PasswordDialog::accept()
{
    // Without a refusal callback, every OK closes the dialog. With one, any text it returns is
    // shown as an error and the fields stay as typed.
    if (m_refusal)
        if (const std::optional<Text> refused = m_refusal(entry())) {
            QMessageBox::critical(this, programCaption(), qText(*refused));
            return;
        }
    FormFrame::accept();
}

NoteTypeDialog::NoteTypeDialog(NoteKind preset, QWidget *parent)
    : FormFrame(programCaption(), Cancel::None, parent),
      m_plain(new QRadioButton(tr("Plain Text Note"), this)),
      m_rich(new QRadioButton(tr("Rich Text Note"), this))
{
    // Each explanation is indented 28 pixels so that it reads as part of the radio button above
    // it.
    const auto explanation = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setIndent(28);
        return label;
    };
    auto *intro = new QLabel(tr("Select the type of note to be used in this file:"), this);
    intro->setWordWrap(true);
    body()->addWidget(intro);
    body()->addWidget(m_plain);
    body()->addWidget(explanation(tr("Notes hold plain text only. The file stays small and every note can "
                                     "be searched.")));
    body()->addWidget(m_rich);
    body()->addWidget(explanation(tr("Notes hold formatted text, drawings and voice recordings.")));
    body()->addStretch(1);
    (preset == NoteKind::Plain ? m_plain : m_rich)->setChecked(true);
}

NoteKind NoteTypeDialog::kind() const
{
    // Anything other than the rich button being checked counts as plain.
    return m_rich->isChecked() ? NoteKind::Rich : NoteKind::Plain;
}

FilePropertiesDialog::FilePropertiesDialog(const NoteDocument &document, QWidget *parent)
    : FormFrame(programCaption(), Cancel::None, parent)
{
    // The document's path is read as UTF-8 through fromStdString.
    const QFileInfo file(QString::fromStdString(document.path()));
    auto *icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(32, 32));
    const auto readOnly = [this](const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setReadOnly(true);
        return edit;
    };
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // The application icon stands as the label of the file name row.
    form->addRow(icon, readOnly(file.fileName()));
    form->addRow(
        tr("Note Type:"),
        new QLabel(document.noteKind() == NoteKind::Rich ? tr("Rich Text") : tr("Plain Text"), this));
    form->addRow(tr("Location:"), readOnly(QDir::toNativeSeparators(file.absolutePath())));
    QString modified;
    // A file that does not exist on disk leaves the Modified row blank.
    if (file.exists()) {
        // The modification time is turned into local time before its parts are copied into the
        // locale's calendar time.
        const QDateTime when = file.lastModified().toLocalTime();
        const Locale &locale = Locale::current();
        const QDate d = when.date();
        const QTime t = when.time();
        CalendarTime time;
        time.year = uint16_t(d.year());
        time.month = uint16_t(d.month());
        time.day = uint16_t(d.day());
        // QDate numbers Monday 1 through Sunday 7. The % 7 turns Sunday into 0, while Monday stays
        // 1 and Saturday stays 6.
        time.dayOfWeek = uint16_t(d.dayOfWeek() % 7);
        time.hour = uint16_t(t.hour());
        time.minute = uint16_t(t.minute());
        time.second = uint16_t(t.second());
        modified = qText(locale.longDate(time)) + QLatin1Char(' ') + qText(locale.timeText(time));
    }
    auto *modifiedLabel = new QLabel(modified, this);
    modifiedLabel->setWordWrap(true);
    form->addRow(tr("Modified:"), modifiedLabel);
    body()->addLayout(form);
    body()->addStretch(1);
}

} // namespace lumarind
