#pragma once

#include "core/lifecycle/lifecycleports.h"
#include "core/model/notedocument.h"
#include "device/forms/formframe.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace lumarind {

/// The text entry dialog: the caller's prompt over one edit.
class TextEntryDialog : public FormFrame {
    Q_OBJECT
public:
    /// The edit takes at most maxLength - 1 characters and starts with text.
    TextEntryDialog(const QString &prompt, int maxLength, const QString &text, bool allowEmpty,
                    QWidget *parent = nullptr);

    QString text() const;
    QLineEdit *edit() const { return m_edit; }
    /// OK with an empty edit is refused with a message unless empty text is allowed.
    void accept() override;

private:
    QLineEdit *m_edit;
    bool m_allowEmpty;
};

/// The password dialog, to open a protected file or to set its password. Which fields are
/// open and which entries are refused comes with the setup; a refused OK shows why and the
/// dialog stays open with what was typed.
class PasswordDialog : public FormFrame {
    Q_OBJECT
public:
    explicit PasswordDialog(const PasswordDialogSetup &setup, QWidget *parent = nullptr);

    PasswordEntry entry() const;
    void accept() override;

    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *newEdit() const { return m_new; }
    QLineEdit *confirmEdit() const { return m_confirm; }
    QLabel *message() const { return m_message; }

private:
    std::function<std::optional<Text>(const PasswordEntry &)> m_refusal;
    QLabel *m_message;
    QLineEdit *m_password;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};

/// The note type of a new file: plain or rich text notes, each explained. No cancel.
class NoteTypeDialog : public FormFrame {
    Q_OBJECT
public:
    explicit NoteTypeDialog(NoteKind preset, QWidget *parent = nullptr);

    NoteKind kind() const;
    QRadioButton *plainButton() const { return m_plain; }
    QRadioButton *richButton() const { return m_rich; }

private:
    QRadioButton *m_plain;
    QRadioButton *m_rich;
};

/// The facts of the open file: its name, note type, folder and last change.
class FilePropertiesDialog : public FormFrame {
    Q_OBJECT
public:
    FilePropertiesDialog(const NoteDocument &document, QWidget *parent = nullptr);
};

} // namespace lumarind
