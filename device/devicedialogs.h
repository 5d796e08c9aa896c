#pragma once

#include "core/lifecycle/lifecycleports.h"

#include <QString>

class QWidget;

namespace lumarind {

/// Caption of every message box of the handheld program.
inline constexpr const char *kDeviceCaption = "Lumarind";

/// A message box with the program's caption and the icon's standard picture.
void showDeviceMessage(QWidget *parent, const QString &text, MessageIcon icon);

/// The lifecycle's questions answered with the handheld's dialogs: message boxes, the note
/// file dialogs over the documents folder, "Note Type..." and the password dialog.
class DeviceLifecycleUi final : public LifecycleUi {
public:
    DeviceLifecycleUi(QWidget *parent, QString documentsFolder)
        : m_parent(parent), m_folder(std::move(documentsFolder))
    {}

    bool askYesNo(const Text &message, MessageIcon icon) override;
    bool askYesNoDefaultNo(const Text &message, MessageIcon icon) override;
    bool askOkCancel(const Text &message, MessageIcon icon) override;
    void showMessage(const Text &message, MessageIcon icon) override;
    std::optional<std::string> chooseSavePath() override;
    std::optional<std::string> chooseOpenPath() override;
    std::optional<NoteKind> chooseNoteKind(NoteKind preset) override;
    /// The handheld never checks a file for changes made behind its back; the open copy wins.
    ExternalChangeChoice askExternalChange() override { return ExternalChangeChoice::Overwrite; }
    std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &setup) override;
    void setWaitCursor(bool on) override;

private:
    QWidget *m_parent;
    QString m_folder;
};

} // namespace lumarind
