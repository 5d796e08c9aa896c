#include "core/lifecycle/passwordprompt.h"

namespace lumarind {

namespace {

/// The dialog's edits hold at most kPasswordMaxLength characters; a longer entry is cut as
/// the edit would cut it, so a password set here can always be typed again.
std::optional<PasswordEntry> limited(std::optional<PasswordEntry> entry)
{
    if (entry) {
        for (Text *field : {&entry->password, &entry->newPassword, &entry->confirmPassword})
            if (field->size() > kPasswordMaxLength)
                field->resize(kPasswordMaxLength);
    }
    return entry;
}

} // namespace

bool PasswordPrompt::verify(const Text &filePassword)
{
    const PasswordDialogSetup setup{PasswordMode::Verify, m_texts.passwordVerify, true, false};
    for (;;) {
        std::optional<PasswordEntry> entry = limited(m_ui.askPassword(setup));
        if (!entry)
            return false;
        if (entry->password == filePassword)
            return true;
        m_ui.showMessage(m_texts.passwordWrong, MessageIcon::Stop);
    }
}

std::optional<Text> PasswordPrompt::change(const Text &currentPassword)
{
    const bool protectedNow = !currentPassword.empty();
    const PasswordDialogSetup setup{PasswordMode::Set, m_texts.passwordSet, protectedNow, true};
    for (;;) {
        std::optional<PasswordEntry> entry = limited(m_ui.askPassword(setup));
        if (!entry)
            return std::nullopt;
        if (protectedNow && entry->password != currentPassword) {
            m_ui.showMessage(m_texts.passwordWrong, MessageIcon::Stop);
            continue;
        }
        if (entry->newPassword != entry->confirmPassword) {
            m_ui.showMessage(m_texts.passwordMismatch, MessageIcon::Stop);
            continue;
        }
        return entry->newPassword;
    }
}

} // namespace lumarind
