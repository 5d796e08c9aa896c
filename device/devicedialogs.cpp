/*
 * Answers the document lifecycle's questions with the handheld's dialogs. Every message box goes
 * through runBox, so every box carries the program caption. The yes/no and ok/cancel questions
 * differ only in their buttons and in which button is the default. The file choosers offer only
 * .lrx files and start in the documents folder given at construction. The wait cursor uses the
 * application's override-cursor stack.
 */
#include "device/devicedialogs.h"

#include "device/forms/smalldialogs.h"
#include "widgets/common/filedialog.h"
#include "widgets/common/lifecycledialogs.h"
#include "widgets/common/programcaption.h"
#include "widgets/platform/qtext.h"

#include <QApplication>
#include <QMessageBox>

namespace lumarind {

namespace {

// This is the single route to runMessageBox, so the caption and the icon handling stay the same
// for every box.
QMessageBox::StandardButton runBox(QWidget *parent, const QString &text, MessageIcon icon,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    return runMessageBox(parent, programCaption(), text, icon, buttons, defaultButton);
}

} // namespace

void showDeviceMessage(QWidget *parent, const QString &text, MessageIcon icon)
{
    runBox(parent, text, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool DeviceLifecycleUi::askYesNo(const Text &message, MessageIcon icon)
{
    // Yes is the default button, so Enter agrees. Any answer other than Yes counts as no.
    return runBox(m_parent, qText(message), icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool DeviceLifecycleUi::askYesNoDefaultNo(const Text &message, MessageIcon icon)
{
    // The same question with No as the default, for choices where Enter should decline.
    return runBox(m_parent, qText(message), icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool DeviceLifecycleUi::askOkCancel(const Text &message, MessageIcon icon)
{
    // Cancel is the default button, and only an explicit Ok gives true.
    return runBox(m_parent, qText(message), icon, QMessageBox::Ok | QMessageBox::Cancel,
                  QMessageBox::Cancel) == QMessageBox::Ok;
}

void DeviceLifecycleUi::showMessage(const Text &message, MessageIcon icon)
{
    showDeviceMessage(m_parent, qText(message), icon);
}

std::optional<std::string> DeviceLifecycleUi::chooseSavePath()
{
    // There is one filter for Lumarind files, the "lrx" suffix and, as the starting folder, the
    // documents folder stored at construction.
    const FileDialogSetup setup{{}, {QObject::tr("Lumarind Files (*.lrx)")}, QStringLiteral("lrx"), m_folder};
    std::optional<ChosenFile> chosen = runFileDialog(m_parent, setup, FileDialogMode::Save);
    // A cancelled dialog gives nullopt, which the lifecycle treats as the user giving up.
    if (!chosen)
        return std::nullopt;
    return std::move(chosen->path);
}

std::optional<std::string> DeviceLifecycleUi::chooseOpenPath()
{
    const FileDialogSetup setup{{}, {QObject::tr("Lumarind Files (*.lrx)")}, QStringLiteral("lrx"), m_folder};
    std::optional<ChosenFile> chosen = runFileDialog(m_parent, setup, FileDialogMode::Open);
    if (!chosen)
        return std::nullopt;
    return std::move(chosen->path);
}

std::optional<NoteKind> DeviceLifecycleUi::chooseNoteKind(NoteKind preset)
{
    // The touch form has no Cancel: it always answers.
    NoteTypeDialog dialog(preset, m_parent);
    // The result of exec is ignored. Whatever way the dialog closes, the kind it shows at that
    // moment is returned.
    dialog.exec();
    return dialog.kind();
}

std::optional<PasswordEntry> DeviceLifecycleUi::askPassword(const PasswordDialogSetup &setup)
{
    PasswordDialog dialog(setup, m_parent);
    // Any close other than Accepted, such as Cancel or the window's close button, gives no entry.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

void DeviceLifecycleUi::setWaitCursor(bool on)
{
    // Override cursors stack in Qt. Each call with true needs its own later call with false, or
    // the wait cursor stays on.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace lumarind
