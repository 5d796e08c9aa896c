#pragma once

#include "cli/commands.h"

#include <string>
#include <vector>

namespace lumarind::test {

/// What a command did: its exit status and what it wrote to standard output and error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

/// Runs a command on the arguments after its name, capturing its standard output and error.
Outcome run(int (*command)(cli::Arguments &), std::vector<std::string> args);

} // namespace lumarind::test
