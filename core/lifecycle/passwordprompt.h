#pragma once

#include "core/lifecycle/lifecycleports.h"
#include "core/lifecycle/lifecycletexts.h"

#include <optional>

namespace lumarind {

/// The rules of the password dialog: which fields are open and when an OK is refused (the
/// dialog then stays open). Passwords are compared exactly, character by character; each
/// field counts only its first kPasswordMaxLength characters, as the dialog's edits do.
class PasswordPrompt {
public:
    PasswordPrompt(LifecycleUi &ui, const LifecycleTexts &texts) : m_ui(ui), m_texts(texts) {}
    /// The texts are kept by reference: they must outlive the prompt.
    PasswordPrompt(LifecycleUi &ui, LifecycleTexts &&texts) = delete;

    /// Verify mode: true once the typed password equals filePassword, false on Cancel.
    bool verify(const Text &filePassword);
    /// Set mode: the new password (empty removes the protection), or nullopt on Cancel. A
    /// current password must be typed correctly first; New and Confirm must match.
    std::optional<Text> change(const Text &currentPassword);

private:
    /// Opens the dialog under the rules of setup until an entry passes them or Cancel.
    std::optional<PasswordEntry> ask(const PasswordDialogSetup &setup);

    LifecycleUi &m_ui;
    const LifecycleTexts &m_texts;
};

} // namespace lumarind
