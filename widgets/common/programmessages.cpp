/*
 * Routes questions and notices to one message port at a time. Each ProgramMessages puts its port
 * in a single static pointer and, when destroyed, puts back the one it replaced, so these objects
 * nest and must end in reverse order. While no port is set, current() falls back to PlainMessages:
 * message boxes over the active window, under the program caption.
 */
#include "widgets/common/programmessages.h"

#include "widgets/common/lifecycledialogs.h"
#include "widgets/common/programcaption.h"
#include "widgets/platform/qtext.h"

#include <QApplication>

namespace lumarind {

namespace {

/// Message boxes over the active window, under the program's caption.
class PlainMessages final : public MessagePort {
public:
    bool askYesNo(const Text &message, MessageIcon icon) override
    {
        return run(message, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    }
    bool askYesNoDefaultNo(const Text &message, MessageIcon icon) override
    {
        // The same question with No as the default button; only Yes counts as agreement.
        return run(message, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    }
    bool askOkCancel(const Text &message, MessageIcon icon) override
    {
        // Cancel is the default button, so a quick Enter does not confirm.
        return run(message, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
               QMessageBox::Ok;
    }
    void showMessage(const Text &message, MessageIcon icon) override
    {
        run(message, icon, QMessageBox::Ok, QMessageBox::Ok);
    }

private:
    static QMessageBox::StandardButton run(const Text &message, MessageIcon icon,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
    {
        return runMessageBox(QApplication::activeWindow(), programCaption(), qText(message), icon, buttons,
                             defaultButton);
    }
};

MessagePort *&currentPort()
{
    // Null until a ProgramMessages is constructed; current() treats null as the cue for the plain
    // message boxes.
    static MessagePort *port = nullptr;
    return port;
}

} // namespace

ProgramMessages::ProgramMessages(MessagePort &port) : m_previous(currentPort())
{
    currentPort() = &port;
}

ProgramMessages::~ProgramMessages()
{
    currentPort() = m_previous;
}

MessagePort &ProgramMessages::current()
{
    static PlainMessages plain;
    MessagePort *port = currentPort();
    return port ? *port : plain;
}

} // namespace lumarind
