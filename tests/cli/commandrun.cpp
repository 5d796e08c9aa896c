/*
 * Runs a command with both standard streams captured; stdout is flushed first so buffered output
 * reaches the capture.
 */
#include "tests/cli/commandrun.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace lumarind::test {

Outcome run(int (*command)(cli::Arguments &), std::vector<std::string> args)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    cli::Arguments arguments(std::move(args));
    const int status = command(arguments);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    return {status, std::move(out), testing::internal::GetCapturedStderr()};
}

} // namespace lumarind::test
