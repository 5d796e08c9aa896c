#pragma once

#include "core/platform/text.h"

namespace lumarind {

/// Decisions of the note file import that need the user. The programs answer with their
/// password dialog; tests and the command line script the answers.
class ImportPrompt {
public:
    virtual ~ImportPrompt() = default;
    /// The file being imported has a password: true once the user has typed it correctly,
    /// false when the user cancels.
    virtual bool verifyPassword(const Text &filePassword) = 0;
};

} // namespace lumarind
