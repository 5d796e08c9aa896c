#pragma once

#include "core/lifecycle/lifecycleports.h"

namespace lumarind {

/// The message port of the running program, for the shared windows: they ask and tell
/// through it, so that each program shows its own message boxes and tests answer them. A
/// program sets its port for as long as an object of this class lives (its main window
/// holds one); until then, plain message boxes under programCaption() stand in.
class ProgramMessages {
public:
    explicit ProgramMessages(MessagePort &port);
    /// The port set before comes back.
    ~ProgramMessages();
    ProgramMessages(const ProgramMessages &) = delete;
    ProgramMessages &operator=(const ProgramMessages &) = delete;

    static MessagePort &current();

private:
    MessagePort *m_previous;
};

} // namespace lumarind
