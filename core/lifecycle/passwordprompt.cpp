#include "core/lifecycle/passwordprompt.h"

namespace lumarind {

namespace {

/// The dialog's edits hold at most kPasswordMaxLength characters; a longer entry is cut as
/// the edit would cut it, so a password set here can always be typed again.
PasswordEntry limited(PasswordEntry entry)
{
    for (Text *field : {&entry.password, &entry.newPassword, &entry.confirmPassword})
        if (field->size() > kPasswordMaxLength)
            field->resize(kPasswordMaxLength);
    return entry;
}

} // namespace

std::optional<PasswordEntry> PasswordPrompt::ask(const PasswordDialogSetup &setup)
{
    for (;;) {
        std::optional<PasswordEntry> entry = m_ui.askPassword(setup);
        if (!entry)
            return std::nullopt;
        *entry = limited(std::move(*entry));
        // The dialog keeps itself open on a refused entry; one that does not is asked again.
        std::optional<Text> refused = setup.refusal(*entry);
        if (!refused)
            return entry;
        m_ui.showMessage(*refused, MessageIcon::Stop);
    }
}

bool PasswordPrompt::verify(const Text &filePassword)
{
    PasswordDialogSetup setup{PasswordMode::Verify, m_texts.passwordVerify, true, false};
    // The rules copy what they need: the dialog may keep them.
    setup.refusal = [filePassword,
                     wrong = m_texts.passwordWrong](const PasswordEntry &typed) -> std::optional<Text> {
        if (limited(typed).password != filePassword)
            return wrong;
        return std::nullopt;
    };
    return ask(setup).has_value();
}

std::optional<Text> PasswordPrompt::change(const Text &currentPassword)
{
    const bool protectedNow = !currentPassword.empty();
    PasswordDialogSetup setup{PasswordMode::Set, m_texts.passwordSet, protectedNow, true};
    setup.refusal = [currentPassword, wrong = m_texts.passwordWrong,
                     mismatch = m_texts.passwordMismatch](const PasswordEntry &typed) -> std::optional<Text> {
        const PasswordEntry entry = limited(typed);
        if (!currentPassword.empty() && entry.password != currentPassword)
            return wrong;
        if (entry.newPassword != entry.confirmPassword)
            return mismatch;
        return std::nullopt;
    };
    std::optional<PasswordEntry> entry = ask(setup);
    if (!entry)
        return std::nullopt;
    return std::move(entry->newPassword);
}

} // namespace lumarind
